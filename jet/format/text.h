// Jet 4 text: UCS-2, optionally in the "Unicode compression" form.
#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"
#include "jet/format/bytes.h"

namespace jet::format {

// Decodes a stored text value. `what` names the value in error messages.
std::u16string decodeText(const Bytes& stored, const char* what);
// appendText() of a compressed text or of one of odd length (an error).
void appendCompressedOrOddText(const Bytes& stored, const char* what, std::u16string& out);

// A compressed text begins with this marker. From there it alternates
// between runs of one byte a character (the high byte is zero) and runs of
// plain UCS-2, starting with a one-byte run; a zero byte where a character
// would begin switches to the other kind of run.
constexpr uint8_t kCompressedMarker[2] = {0xFF, 0xFE};

inline bool isCompressedText(const uint8_t* p, size_t n) {
    return n >= 2 && p[0] == kCompressedMarker[0] && p[1] == kCompressedMarker[1];
}

// How a walk of a compressed text ended.
enum class CompressedWalk : uint8_t { End, Stopped, Cut };

// Hands the characters of the compressed text in `p` (marker included) to
// `put` in turn until it returns true (Stopped); Cut when the text ends
// inside a two-byte character.
template <class Put>
CompressedWalk walkCompressedUnits(const uint8_t* p, size_t n, Put put) {
    constexpr uint8_t kRunToggle = 0x00;  // see kCompressedMarker
    bool oneByte = true;
    for (size_t i = 2; i < n;) {
        if (p[i] == kRunToggle) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            if (put(char16_t(p[i]))) return CompressedWalk::Stopped;
            ++i;
        } else {
            if (n - i < 2) return CompressedWalk::Cut;
            if (put(char16_t(p[i] | p[i + 1] << 8))) return CompressedWalk::Stopped;
            i += 2;
        }
    }
    return CompressedWalk::End;
}

// Hands the UTF-16 units of a stored text, plain or compressed, to `put`
// in turn, where the text lies, until it returns true; true when it did.
// A text that checkText() refuses gives its units up to where it breaks.
template <class Put>
bool findTextUnit(const uint8_t* p, size_t n, Put put) {
    if (isCompressedText(p, n)) return walkCompressedUnits(p, n, put) == CompressedWalk::Stopped;
    for (size_t i = 0; i + 1 < n; i += 2)
        if (put(char16_t(p[i] | p[i + 1] << 8))) return true;
    return false;
}

// Throws the error that decoding `stored` would throw, if any; else gives
// the UTF-16 units that it decodes to.
size_t checkCompressedOrOddText(const Bytes& stored, const char* what);
// The same. Inline: it runs for every text of every row, and a plain text
// of even length, as most are, needs no more than a look at its size and
// start.
inline size_t checkText(const Bytes& stored, const char* what) {
    if (stored.size() % 2 != 0 || isCompressedText(stored.data(), stored.size()))
        return checkCompressedOrOddText(stored, what);
    return stored.size() / 2;
}

// decodeText(), appended to `out`. Inline: a scan appends every text it
// keeps, and most are plain UCS-2, copied as they lie.
inline void appendText(const Bytes& stored, const char* what, std::u16string& out) {
    const uint8_t* p = stored.data();
    const size_t n = stored.size();
    if (n % 2 != 0 || isCompressedText(p, n)) return appendCompressedOrOddText(stored, what, out);
    if (n == 0) return;  // an empty slice may have no bytes to point at
    const size_t at = out.size();
    out.resize(at + n / 2);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + at, p, n);
    } else {
        for (size_t i = 0; i < n / 2; ++i) out[at + i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    }
}

// The program's one conversion between UTF-8 and the UTF-16 that Jet 4
// stores lives beneath every layer (base/text.h).
using base::fromUtf8;
using base::toUtf8;
using base::Utf8Error;

}  // namespace jet::format
