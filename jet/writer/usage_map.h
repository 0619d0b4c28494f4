// Usage maps: the bitmaps that say which pages a table owns, which of them
// have room for another row, and which pages of the file are free.
#pragma once

#include <string_view>
#include <vector>

#include "jet/writer/page.h"

namespace jet::writer {

// An inline map (stored whole in one row) of the given pages, which must be
// ascending.  Throws WriteError when they span more than one inline map covers.
ByteBuffer inlineUsageMap(const std::vector<uint32_t>& pages, std::string_view what);

}  // namespace jet::writer
