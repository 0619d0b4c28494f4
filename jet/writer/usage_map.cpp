#include "jet/writer/usage_map.h"

#include <string>

#include "jet/writer/schema.h"

namespace jet::writer {
namespace {

// Type 0: the bitmap follows in the row itself, bit i standing for page
// first + i, lowest bit first.  Access gives every such row the same size.
constexpr uint8_t kInlineMap = 0x00;
constexpr size_t kInlineMapBytes = 64;
constexpr size_t kBitmapAt = 5;
constexpr size_t kBitmapPages = (kInlineMapBytes - kBitmapAt) * 8;

}  // namespace

Bytes inlineUsageMap(const std::vector<uint32_t>& pages, std::string_view what) {
    const uint32_t first = pages.empty() ? 0 : pages.front();
    Bytes map;
    append8(map, kInlineMap);
    append32(map, first);
    map.resize(kInlineMapBytes, 0);
    for (uint32_t page : pages) {
        const uint32_t bit = page - first;
        if (page < first || bit >= kBitmapPages)
            throw WriteError(std::string(what) + ": page " + std::to_string(page) +
                             " lies beyond the " + std::to_string(kBitmapPages) +
                             " pages that an inline usage map covers");
        map[kBitmapAt + bit / 8] |= uint8_t(1u << (bit % 8));
    }
    return map;
}

}  // namespace jet::writer
