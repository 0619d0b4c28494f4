// Bounds-checked little-endian reads over a slice of a Jet file.
//
// Every structure in a Jet file is located by offsets that the file itself
// supplies, so no read may trust them: each accessor checks its range and
// raises FormatError naming the place (e.g. "page 12") instead of reading
// past the slice. The place is kept as a label and a page number, not as a
// formed text, because slices are made for every row and every value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/checked_bytes.h"
#include "jet/format/database.h"

namespace jet::format {

[[noreturn]] inline void fail(const std::string& where, const std::string& what) {
    throw FormatError(where.empty() ? what : where + ": " + what);
}

// The page a slice lies on, or the buffer it was read into ("table
// definition on page 2"); `label` must be a string literal (it is kept, not
// copied).
struct PagePlace {
    const char* label = "page";
    uint32_t page = 0;
    std::string text() const { return std::string(label) + " " + std::to_string(page); }
};

struct PageBytes {
    using Place = PagePlace;
    using Offset = size_t;
    [[noreturn]] static void outside(const PagePlace& place, size_t offset, size_t length, size_t size,
                                     const char* what);
};

using Bytes = base::CheckedBytes<PageBytes>;

inline std::string pageName(uint32_t page) { return "page " + std::to_string(page); }

}  // namespace jet::format
