// The size of the whole screen, which the main window takes as its own.
#pragma once

#include "platform/gui/geometry.h"

// Width and height of the primary screen in pixels, each taken as a 16-bit signed number;
// 0 × 0 when there is no screen.
DIMENSION FULLWINSIZE();
