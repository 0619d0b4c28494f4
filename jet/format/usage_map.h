// Page usage maps: which pages belong to a table (or hold free space).
#pragma once

#include <cstdint>
#include <vector>

#include "jet/format/pages.h"

namespace jet::format {

// The pages that the usage map stored in the row at `pointer` marks, in
// ascending order. Pages past the end of the file are an error.
std::vector<uint32_t> readUsageMap(const Pages& pages, uint32_t pointer, const char* what);

}  // namespace jet::format
