// Palette reduction for the GIF and icon pictures.
//
// Median cut, splitting the box whose colours are spread widest (by summed
// squared error), so that long gradients get many entries and flat areas few.
// Everything is decided by sorting with full tie-breaks: the same pixels
// always give the same palette.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/canvas.h"

namespace tools::pictures {

// At most `count` colours representing `pixels`; exactly the distinct colours
// when there are no more than `count` of them.
std::vector<Rgb8> medianCut(const std::vector<Rgb8>& pixels, int count);

// Index of the palette entry nearest to `c`, searched in [first, palette.size());
// the lowest index wins a tie.
int nearestEntry(const std::vector<Rgb8>& palette, Rgb8 c, int first = 0);

struct Indexed {
    int width = 0, height = 0;
    std::vector<Rgb8> palette;
    std::vector<std::uint8_t> index;
};

// Quantises to `paletteSize` entries.  The `reserved` colours take the first
// entries; a pixel takes a reserved entry only when it has exactly that colour,
// and no other entry is given a reserved colour.  The palette is padded with
// black to `paletteSize` entries.
Indexed quantize(int width, int height, const std::vector<Rgb8>& pixels, const std::vector<Rgb8>& reserved,
                 int paletteSize);

}  // namespace tools::pictures
