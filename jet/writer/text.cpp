/*
 * Converts between UTF-8 and UTF-16 one code point at a time, each passing through a 32-bit value.
 * The directions treat bad input differently: utf16FromUtf8 throws at the first malformed
 * sequence, while utf8FromUtf16 puts in a replacement character and goes on.
 */
#include "jet/writer/text.h"

#include <stdexcept>

namespace jet::writer {

std::u16string utf16FromUtf8(std::string_view s) {
    std::u16string out;
    size_t i = 0;
    // The position given is that of the sequence's lead byte, even when a later byte is the bad
    // one, because i moves only after a whole sequence.
    auto fail = [&](const char* why) {
        throw std::invalid_argument("malformed UTF-8 at byte " + std::to_string(i) + ": " + why);
    };
    while (i < s.size()) {
        const auto lead = uint8_t(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07;
        } else {
            fail("invalid lead byte");
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) fail("truncated sequence");
            const auto c = uint8_t(s[i + k]);
            if ((c & 0xC0) != 0x80) fail("invalid continuation byte");
            cp = (cp << 6) | (c & 0x3F);
        }
        // The least code point that needs each number of continuation bytes, indexed by extra. C0
        // 80 decodes to 0, below 0x80, and is refused.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra]) fail("overlong form");
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("not a Unicode scalar value");
        if (cp >= 0x10000) {
            // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += extra + 1;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Undoes the split: D83D and DE00 give 0x10000 + 0xF400 + 0x200, or U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace jet::writer
