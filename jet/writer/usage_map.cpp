#include "jet/writer/usage_map.h"

#include <string>

#include "jet/format/usage_map.h"
#include "jet/writer/schema.h"

namespace jet::writer {
using namespace format::usage_map_layout;

namespace {

// Access gives every inline map the same size.
constexpr size_t kInlineMapBytes = 64;
constexpr size_t kBitmapPages = (kInlineMapBytes - kInlineBitmapOffset) * 8;

}  // namespace

ByteBuffer inlineUsageMap(const std::vector<uint32_t>& pages, std::string_view what) {
    const uint32_t first = pages.empty() ? 0 : pages.front();
    ByteBuffer map;
    append8(map, kInlineMap);
    append32(map, first);
    map.resize(kInlineMapBytes, 0);
    for (uint32_t page : pages) {
        const uint32_t bit = page - first;
        if (page < first || bit >= kBitmapPages)
            throw WriteError(std::string(what) + ": page " + std::to_string(page) +
                             " lies beyond the " + std::to_string(kBitmapPages) +
                             " pages that an inline usage map covers");
        map[kInlineBitmapOffset + bit / 8] |= uint8_t(1u << (bit % 8));
    }
    return map;
}

}  // namespace jet::writer
