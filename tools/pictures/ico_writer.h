// Windows icon file: a directory of images, each a headerless BMP (a
// BITMAPINFOHEADER of twice the height, the colour bitmap, then the 1-bit AND
// mask), bottom-up rows padded to four bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/canvas.h"

namespace tools::pictures {

struct IconImage {
    int size = 0;               // square
    int bits = 32;              // 4, 8 or 32
    std::vector<Rgba8> pixels;  // top-down, straight alpha
};

// The 4- and 8-bit images are quantised here: a pixel is opaque in them when
// its alpha is at least half, and transparent pixels are black in the colour
// bitmap so that the mask-and-xor display leaves the screen untouched.
std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images);

}  // namespace tools::pictures
