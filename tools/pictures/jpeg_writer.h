// Baseline JPEG through libjpeg, from 24-bit RGB rows.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pictures/canvas.h"

namespace tools::pictures {

// Baseline, fixed quality, no chroma subsampling (small pictures with sharp
// red-on-orange edges would bleed otherwise), standard Huffman tables.
std::vector<std::uint8_t> encodeJpeg(int width, int height, const std::vector<Rgb8>& pixels);

}  // namespace tools::pictures
