// Long values (Memo and OLE): a 12-byte reference in the row, the value
// itself inline after it, in one LVAL row, or in a chain of LVAL rows.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/pages.h"

namespace jet::format {

// The bytes of the long value whose reference is `stored` (as found in the
// row's variable area).
std::vector<uint8_t> readLongValue(const Pages& pages, const Bytes& stored);

}  // namespace jet::format
