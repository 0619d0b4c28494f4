// GIF89a writer: one image, a 256-entry global colour table, LZW data and,
// when asked for, a Graphic Control Extension naming a transparent index.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/pictures/quantize.h"

namespace tools::pictures {

// `image.palette` may hold up to 256 entries; the table is padded with black.
std::vector<std::uint8_t> encodeGif(const Indexed& image, std::optional<std::uint8_t> transparent = std::nullopt);

// The LZW code stream for 8-bit indices, packed into bytes (no sub-blocks).
std::vector<std::uint8_t> lzwCompress(const std::vector<std::uint8_t>& indices);

}  // namespace tools::pictures
