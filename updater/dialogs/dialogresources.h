#pragma once

// Registers the dialogs' compiled-in images (":/res/..."). A static library's resources are
// not registered by themselves, so every dialog that shows one calls this before its form is
// built; calls after the first do nothing.
void initDialogResources();

class QPixmap;
class QSize;

// The title image (the product's wordmark) for the light or the dark appearance, drawn at
// the given size in logical pixels from its 1x or 2x picture, whichever suits the screen.
QPixmap titleImage(bool dark, const QSize &size);
