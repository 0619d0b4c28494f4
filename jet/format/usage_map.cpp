/*
 * Expands a table's usage map into a list of page numbers. Both map types end in addMarked, which
 * turns set bits into pages; they differ in where the bitmap lies and which page its first bit
 * stands for.
 */
#include "jet/format/usage_map.h"

#include "jet/format/data_page.h"

namespace jet::format {
using namespace usage_map_layout;

namespace {

// With 4096-byte pages this is 4092 * 8 = 32,736.
constexpr uint32_t kPagesPerMapPage = (kPageSize - kMapPageBitmapOffset) * 8;

void addMarked(const Pages& pages, const Bytes& bitmap, uint64_t firstPage, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < bitmap.size(); ++i) {
        uint8_t bits = bitmap.data()[i];
        for (int b = 0; bits != 0 && b < 8; ++b, bits >>= 1) {
            if (!(bits & 1)) continue;
            // With firstPage 100, bit 3 of byte 2 is page 100 + 16 + 3 = 119. The 64-bit sum keeps
            // a high start page from wrapping round to a valid number.
            uint64_t page = firstPage + i * 8 + b;
            if (page >= pages.count())
                fail(bitmap.where(), "usage map marks page " + std::to_string(page) + ", past the file's " +
                                         std::to_string(pages.count()) + " pages");
            out.push_back(static_cast<uint32_t>(page));
        }
    }
}

}  // namespace

std::vector<uint32_t> readUsageMap(const Pages& pages, uint32_t pointer, const char* what) {
    Bytes row = pointedRow(pages, pointer, what);
    std::vector<uint32_t> out;
    uint8_t type = row.u8(0, "usage map type");
    if (type == kInlineMap) {
        uint32_t first = row.u32(kInlineStartOffset, "usage map start page");
        if (row.size() > kInlineBitmapOffset)
            addMarked(pages, row.sub(kInlineBitmapOffset, row.size() - kInlineBitmapOffset, "usage bitmap"), first,
                      out);
    } else if (type == kReferenceMap) {
        for (size_t off = kReferenceListOffset, n = 0; off + 4 <= row.size(); off += 4, ++n) {
            uint32_t mapPage = row.u32(off);
            // An empty entry marks nothing, but n still advances, so later entries keep their own
            // range of pages: entry 2 starts at 2 * kPagesPerMapPage whether or not entry 1 is
            // present.
            if (mapPage == 0) continue;
            Bytes p = pages.page(mapPage, PageType::UsageMap, "usage map reference");
            addMarked(pages, p.sub(kMapPageBitmapOffset, p.size() - kMapPageBitmapOffset, "usage bitmap"),
                      uint64_t(n) * kPagesPerMapPage, out);
        }
    } else {
        fail(row.where(), std::string(what) + ": unknown usage map type " + std::to_string(type));
    }
    return out;
}

}  // namespace jet::format
