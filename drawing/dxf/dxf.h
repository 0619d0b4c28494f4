// The DXF reader: from a .dxf file's bytes, ASCII or binary, R12 to 2018,
// to the text styles and multi-line texts that name fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "drawing/code_pages.h"
#include "drawing/font_references.h"

namespace drawing::dxf {

// True when the bytes begin with the binary DXF sentinel.
bool isBinaryDxf(std::span<const uint8_t> bytes);

// True when the bytes begin as an ASCII DXF file does: a SECTION (or the
// EOF of an empty file) after any comments, in lines a DXF reader reads.
bool looksLikeAsciiDxf(std::span<const uint8_t> bytes);

// Hand every text style and MTEXT entity to `out`; return the format read
// ("DXF AC1015"). Throw DrawingError naming the line or the byte offset.
// `ansi` is the code page of a file before AutoCAD 2007 that names none:
// AutoCAD reads such a file in the computer's own.
std::string readAsciiFonts(std::span<const uint8_t> bytes, FontCollector& out,
                           const CodePage& ansi = defaultCodePage());
std::string readBinaryFonts(std::span<const uint8_t> bytes, FontCollector& out,
                            const CodePage& ansi = defaultCodePage());

}  // namespace drawing::dxf
