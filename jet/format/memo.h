// Long values (Memo and OLE): a 12-byte reference in the row, the value
// itself inline after it, in one LVAL row, or in a chain of LVAL rows.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/pages.h"

namespace jet::format {

// The long value rows that the values of one scan have read, each with the
// value that read it first. A row belongs to one value, so no scan reads a
// row for two of them, and the work of a scan stays bounded by the rows the
// file holds, however many values point into one chain.
class LongValueRows {
public:
    // Records that value `value` reads the row at `pointer`; FormatError
    // when another value has read it before.
    void claim(uint32_t pointer, uint64_t value);

private:
    std::unordered_map<uint32_t, uint64_t> owners_;
};

// The value that reads a long value: its number within its scan, and the
// scan's record; `rows` may be null for a value read alone.
struct LongValueOwner {
    LongValueRows* rows = nullptr;
    uint64_t value = 0;
};

// The bytes of the long value whose reference is `stored` (as found in the
// row's variable area). The value is no longer than the file, and its chain
// visits no row twice.
std::vector<uint8_t> readLongValue(const Pages& pages, const Bytes& stored, LongValueOwner owner = {});

}  // namespace jet::format
