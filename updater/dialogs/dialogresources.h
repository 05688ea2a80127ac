#pragma once

// Registers the dialogs' compiled-in images (":/res/..."). A static library's resources are
// not registered by themselves, so every dialog that shows one calls this before its form is
// built; calls after the first do nothing.
void initDialogResources();
