/*
 * Upper-cases UTF-16 units through a sorted table of lower and upper pairs. Comparison and folding
 * share that one lookup, so they agree on which names are equal.
 */
#include "base/file_name.h"

#include <algorithm>
#include <iterator>

namespace base {

namespace {

struct FileNameCase {
    char16_t lower;
    char16_t upper;
};

#include "base/file_name_case.inc"

}  // namespace

char16_t upperForFileName(char16_t c) noexcept {
    // Most units of most names are ASCII: no search for them.
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    const auto* end = std::end(kFileNameCases);
    // The search needs the table in ascending order of lower; a unit it lacks lands on a larger
    // entry or the end.
    const auto* at = std::lower_bound(std::begin(kFileNameCases), end, c,
                                      [](const FileNameCase& p, char16_t unit) { return p.lower < unit; });
    return at != end && at->lower == c ? at->upper : c;
}

bool sameFileName(std::u16string_view a, std::u16string_view b) noexcept {
    // Each unit maps to exactly one unit, so lengths must match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && upperForFileName(a[i]) != upperForFileName(b[i])) return false;
    return true;
}

std::u16string foldedFileName(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = upperForFileName(c);
    return out;
}

}  // namespace base
