// Jet 4 text: UCS-2, optionally in the "Unicode compression" form.
#pragma once

#include <string>

#include "jet/format/bytes.h"

namespace jet::format {

// Decodes a stored text value. `what` names the value in error messages.
std::u16string decodeText(const Bytes& stored, const char* what);
// The same, appended to `out`.
void appendText(const Bytes& stored, const char* what, std::u16string& out);
// Throws the error that decoding `stored` would throw, if any.
void checkText(const Bytes& stored, const char* what);

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD); for messages and tools.
std::string toUtf8(std::u16string_view text);

}  // namespace jet::format
