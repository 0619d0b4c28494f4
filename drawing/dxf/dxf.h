// The DXF reader: from a .dxf file's bytes, ASCII or binary, R12 to 2018,
// to the text styles and multi-line texts that name fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "drawing/font_references.h"

namespace drawing::dxf {

// True when the bytes begin with the binary DXF sentinel.
bool isBinaryDxf(std::span<const uint8_t> bytes);

// True when the bytes begin as an ASCII DXF file does: a SECTION (or the
// EOF of an empty file) after any comments, in lines a DXF reader reads.
bool looksLikeAsciiDxf(std::span<const uint8_t> bytes);

// Hand every text style and MTEXT entity to `out`; return the format read
// ("DXF AC1015"). Throw DrawingError naming the line or the byte offset.
std::string readAsciiFonts(std::span<const uint8_t> bytes, FontCollector& out);
std::string readBinaryFonts(std::span<const uint8_t> bytes, FontCollector& out);

}  // namespace drawing::dxf
