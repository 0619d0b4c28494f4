// Jet 4 text: UCS-2, optionally in the "Unicode compression" form.
#pragma once

#include <string>
#include <string_view>

#include "jet/format/bytes.h"

namespace jet::format {

// Decodes a stored text value. `what` names the value in error messages.
std::u16string decodeText(const Bytes& stored, const char* what);
// The same, appended to `out`.
void appendText(const Bytes& stored, const char* what, std::u16string& out);

// A compressed text begins with this marker. From there it alternates
// between runs of one byte a character (the high byte is zero) and runs of
// plain UCS-2, starting with a one-byte run; a zero byte where a character
// would begin switches to the other kind of run.
constexpr uint8_t kCompressedMarker[2] = {0xFF, 0xFE};

inline bool isCompressedText(const uint8_t* p, size_t n) {
    return n >= 2 && p[0] == kCompressedMarker[0] && p[1] == kCompressedMarker[1];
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

// The program's one conversion between UTF-8 (file paths, messages, the
// catalogue source) and the UTF-16 that Jet 4 stores.

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// Where and why a UTF-8 text is ill-formed; `why` stays null while it is not.
struct Utf8Error {
    size_t byte = 0;
    const char* why = nullptr;
};

// UTF-8 to UTF-16. An ill-formed sequence (bad lead or continuation byte,
// truncated, overlong, a surrogate or beyond U+10FFFF) becomes U+FFFD and
// the conversion goes on at its next byte; given `error`, the first one
// instead ends the conversion and is described there, and the result is
// then incomplete.
std::u16string fromUtf8(std::string_view text, Utf8Error* error = nullptr);

}  // namespace jet::format
