#pragma once

class QPalette;

// The stand-in host's light and dark appearance: Qt's Fusion palettes, the dark one with the
// colours the narrator's menu style sheet expects around it.
QPalette hostPalette(bool dark);
