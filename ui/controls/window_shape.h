// Set window shape: the window keeps exactly the pixels of a picture that
// are not of the key colour, picture pixel (x, y) at window position (x, y).
// A window's background picture gives it both its look and its outline.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/controls/picture.h"

namespace ui::controls {

// An empty picture leaves the shape unchanged. Returns whether it changed.
bool setWindowShape(HWND window, const Picture& picture, COLORREF keyColor = 0xFFFFFF);

// The background picture of a program window, carried by the program file:
// decoded on first use, then reused by every paint. A picture that does not
// decode paints nothing and leaves the window rectangular.
class WindowBackground {
public:
    explicit WindowBackground(int resource) : resource_(resource) {}

    const Picture& picture();
    // Draws it with its top-left corner at the window's.
    void paint(HDC dc) { picture().drawAt(dc, 0, 0); }
    // Cuts the pixels of `keyColor` out of the window's outline.
    bool shapeWindow(HWND window, COLORREF keyColor) { return setWindowShape(window, picture(), keyColor); }

private:
    int resource_;
    std::unique_ptr<Picture> picture_;
};

}  // namespace ui::controls
