// Set window shape: the window keeps exactly the pixels of a picture that
// are not of the key colour, picture pixel (x, y) at window position (x, y).
#pragma once

#include <windows.h>

#include "ui/controls/picture.h"

namespace morvane::app {

// An empty picture leaves the shape unchanged. Returns whether it changed.
bool setWindowShape(HWND window, const ui::Picture& picture, COLORREF keyColor = 0xFFFFFF);

}  // namespace morvane::app
