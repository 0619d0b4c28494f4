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

// The colour of the background pictures' pixels that lie outside the
// window they give their shape.
inline constexpr COLORREF kShapeKeyColor = RGB(0, 255, 0);
// The colour of the texts on the pictures' header band (titles, links).
inline constexpr COLORREF kHeaderTextColor = RGB(236, 236, 236);

// The background picture of a program window, carried by the program file
// (programPicture): it gives the window its look and its outline. A picture
// that does not decode paints nothing and leaves the window rectangular.
class WindowBackground {
public:
    explicit WindowBackground(int resource) : picture_(programPicture(resource)) {}

    // Draws it with its top-left corner at the window's.
    void paint(HDC dc) const { picture_->drawAt(dc, 0, 0); }
    // Cuts the pixels of kShapeKeyColor out of the window's outline.
    bool shapeWindow(HWND window) const { return setWindowShape(window, *picture_, kShapeKeyColor); }

private:
    std::shared_ptr<const Picture> picture_;
};

}  // namespace ui::controls
