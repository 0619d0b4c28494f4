// Usage maps: the bitmaps that say which pages a table owns, which of them
// have room for another row, and which pages of the file are free.
#pragma once

#include <string_view>
#include <vector>

#include "jet/writer/page.h"

namespace jet::writer {

// A page of bitmaps that a map in the reference form points to.
struct MapPage {
    uint32_t number = 0;
    ByteBuffer bytes;
};

struct UsageMap {
    ByteBuffer row;              // what the map's row holds
    std::vector<MapPage> pages;  // the reference form's map pages, ascending; none for an inline map
};

// A map of the given pages, which must be ascending: inline (stored whole in
// its row) when one inline map covers them, else in the reference form, whose
// map pages take the page numbers from `nextPage` on; `nextPage` then stands
// past them.
UsageMap usageMap(const std::vector<uint32_t>& pages, uint32_t& nextPage);

// The map pages that usageMap() would take for these pages: 0 for an inline map.
size_t mapPagesNeeded(const std::vector<uint32_t>& pages);

}  // namespace jet::writer
