// The program's one rule for "the same file name": Windows compares file
// names unit by unit after upper-casing each UTF-16 unit by a fixed table
// of its own (not by the user's locale, and not by Unicode's case folding).
// The drawing reader merges font names by it, the font search finds files
// by it, and the catalogue's answer is matched to the names asked by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The upper case Windows gives `c` in a file name; `c` itself where the
// table has none.
char16_t upperForFileName(char16_t c) noexcept;

// True when `a` and `b` name the same file to Windows.
bool sameFileName(std::u16string_view a, std::u16string_view b) noexcept;

// `name` upper-cased unit by unit: two names are the same file name exactly
// when their folded forms are equal, so a folded name is a hash key.
std::u16string foldedFileName(std::u16string_view name);

}  // namespace base
