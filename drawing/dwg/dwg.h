// The DWG reader: from a .dwg file's bytes to the styles and multi-line texts
// that name fonts, for every release from R13 (AC1012) to 2018 (AC1032).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drawing/dwg/objects.h"
#include "drawing/font_references.h"

namespace drawing::dwg {

// True when the bytes begin as a DWG file does ("AC10" and two digits).
bool looksLikeDwg(std::span<const uint8_t> bytes);

// Throws DrawingError (unsupportedVersion) when the bytes begin as a DWG
// file of a release before AC1001 does, whose codes are shorter.
void rejectOlderDwg(std::span<const uint8_t> bytes);

// The release that writes `versionCode` ("R12" for "AC1009"), or empty.
std::string_view releaseName(std::string_view versionCode);

// Hands every text style and MTEXT entity of the drawing to `out`; returns
// the format read ("DWG AC1015"). Throws DrawingError naming the place.
std::string readFonts(std::span<const uint8_t> bytes, FontCollector& out);

// The styles and multi-line texts of the drawing as the file holds them,
// before any merging. Throws DrawingError naming the place.
Contents readContents(std::span<const uint8_t> bytes);

}  // namespace drawing::dwg
