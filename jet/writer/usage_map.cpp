#include "jet/writer/usage_map.h"

#include "jet/format/pages.h"
#include "jet/format/usage_map.h"

namespace jet::writer {
using namespace format::usage_map_layout;

namespace {

// Access gives every inline map the same size.
constexpr size_t kInlineMapBytes = 64;
constexpr size_t kInlinePages = (kInlineMapBytes - kInlineBitmapOffset) * 8;
// The n-th map page of a reference map covers the n-th run of this many pages.
constexpr uint32_t kPagesPerMapPage = uint32_t(kPageSize - kMapPageBitmapOffset) * 8;

bool fitsInline(const std::vector<uint32_t>& pages) {
    return pages.empty() || pages.back() - pages.front() < kInlinePages;
}

void mark(ByteBuffer& bitmap, size_t at, uint32_t bit) { bitmap[at + bit / 8] |= uint8_t(1u << (bit % 8)); }

}  // namespace

size_t mapPagesNeeded(const std::vector<uint32_t>& pages) {
    if (fitsInline(pages)) return 0;
    size_t runs = 0;
    uint32_t last = UINT32_MAX;
    for (uint32_t page : pages)
        if (page / kPagesPerMapPage != last) ++runs, last = page / kPagesPerMapPage;
    return runs;
}

UsageMap usageMap(const std::vector<uint32_t>& pages, uint32_t& nextPage) {
    UsageMap map;
    if (fitsInline(pages)) {
        const uint32_t first = pages.empty() ? 0 : pages.front();
        map.row.assign(kInlineMapBytes, 0);
        map.row[0] = kInlineMap;
        store32(map.row, kInlineStartOffset, first);
        for (uint32_t page : pages) mark(map.row, kInlineBitmapOffset, page - first);
        return map;
    }
    // One entry for every run of pages up to the last one marked; a run
    // with no page marked gets no map page (its entry stays 0).
    const uint32_t runs = pages.back() / kPagesPerMapPage + 1;
    map.row.assign(kReferenceListOffset + size_t(runs) * 4, 0);
    map.row[0] = kReferenceMap;
    uint32_t current = UINT32_MAX;
    for (uint32_t page : pages) {
        const uint32_t run = page / kPagesPerMapPage;
        if (run != current) {
            current = run;
            MapPage p{nextPage++, blankPage()};
            p.bytes[0] = static_cast<uint8_t>(format::PageType::UsageMap);
            p.bytes[1] = kPageTypeVersion;
            store32(map.row, kReferenceListOffset + size_t(run) * 4, p.number);
            map.pages.push_back(std::move(p));
        }
        mark(map.pages.back().bytes, kMapPageBitmapOffset, page % kPagesPerMapPage);
    }
    return map;
}

}  // namespace jet::writer
