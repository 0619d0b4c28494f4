// Pictures of the program (backgrounds, button faces, the magnifier),
// decoded from bytes in memory into a 32-bit top-down DIB section; the
// program's own are decoded once and shared (programPicture).
//
// GIF is decoded here, JPEG through libjpeg. A
// picture that cannot be decoded is empty: it has no size, draws nothing and
// nothing is reported.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/owners.h"

namespace ui::controls {

class Picture {
public:
    Picture() = default;
    ~Picture();
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Decodes a GIF or a JPEG, told apart by their signatures.
    static Picture fromBytes(const void* data, size_t size);
    // The picture the program file carries as RCDATA resource `id`,
    // decoded afresh.
    static Picture fromResource(int id);
    // A picture of one colour, to be painted with setPixel.
    static Picture filled(int width, int height, COLORREF color);

    bool empty() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The colour of a pixel as RGB(r, g, b); 0 outside the picture.
    COLORREF pixel(int x, int y) const;
    void setPixel(int x, int y, COLORREF color);
    // Row y as 0x00RRGGBB values (the DIB's own layout), width() of them.
    const std::uint32_t* row(int y) const;

    // Natural size with its top-left corner at (x, y).
    void drawAt(HDC dc, int x, int y) const;
    // The picture's own bitmap, to be selected into a device context that
    // draws into it; the picture keeps it.
    HBITMAP bitmap() const { return bitmap_.get(); }
    // Stretched to fill `rect`.
    void drawStretched(HDC dc, const RECT& rect) const;

private:
    bool allocate(int width, int height);
    void release();

    platform::Bitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;

    friend bool decodeGif(const void*, size_t, Picture&);
};

// The picture the program file carries as RCDATA resource `id`, decoded on
// its first use and from then on shared by every control and window that
// shows it (the close button's faces in both windows, the about window's
// background at each opening); the program holds it to the end.
std::shared_ptr<const Picture> programPicture(int id);

}  // namespace ui::controls
