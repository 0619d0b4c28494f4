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
// Throws the error that decoding `stored` would throw, if any.
void checkText(const Bytes& stored, const char* what);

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
