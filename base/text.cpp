/*
 * Converts text between UTF-16 and UTF-8 one code point at a time. Both directions compute the
 * scalar value first and then encode it, so surrogates are caught in one place each way and never
 * reach the output unpaired.
 */
#include "base/text.h"

#include <cstdint>

namespace base {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (isSurrogate(c)) c = kReplacementCharacter;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            // The shift binds tighter than the OR: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 =
            // A9.
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text, Utf8Error* error) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        const char* why = nullptr;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        if (extra < 0) why = "invalid lead byte";
        for (int k = 1; !why && k <= extra; ++k) {
            if (i + k >= text.size()) {
                why = "truncated sequence";
                break;
            }
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) why = "invalid continuation byte";
            c = c << 6 | (next & 0x3F);
        }
        // The smallest value each sequence length may carry, indexed by the number of continuation
        // bytes. C0 80 decodes to 0, below 0x80, and is refused as overlong.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (!why && c < kLeast[extra]) why = "overlong form";
        if (!why && (c > 0x10FFFF || isSurrogate(c))) why = "not a Unicode scalar value";
        if (why) {
            // What was converted before the bad sequence is still returned, so the caller has to
            // look at `why` to tell a complete result.
            if (error) {
                *error = {i, why};
                return out;
            }
            out.push_back(char16_t(kReplacementCharacter));
            // Only the lead byte is skipped, so the bytes after it are tried again as leads: a
            // text ending in E4 BD yields two replacement characters.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, whose halves 0x3D
            // and 0x200 give D83D DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 | c >> 10));
            out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace base
