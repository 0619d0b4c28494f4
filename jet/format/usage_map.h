// Page usage maps: which pages belong to a table (or hold free space).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/pages.h"

namespace jet::format {

// How a usage map is laid out in its row; the writer makes its maps by the
// same numbers. Type 0 holds the bitmap in the row itself, after the number
// of the page its first bit stands for, lowest bit first. Type 1 holds page
// numbers of usage map pages (type 0x05), each a bitmap after a 4-byte page
// header; the n-th of them covers the n-th run of pages of the size one such
// page can map.
namespace usage_map_layout {
constexpr uint8_t kInlineMap = 0x00;
constexpr uint8_t kReferenceMap = 0x01;
constexpr size_t kInlineStartOffset = 1;
constexpr size_t kInlineBitmapOffset = 5;
constexpr size_t kReferenceListOffset = 1;
constexpr size_t kMapPageBitmapOffset = 4;
}  // namespace usage_map_layout

// The pages that the usage map stored in the row at `pointer` marks, in
// ascending order. Pages past the end of the file are an error.
std::vector<uint32_t> readUsageMap(const Pages& pages, uint32_t pointer, const char* what);

}  // namespace jet::format
