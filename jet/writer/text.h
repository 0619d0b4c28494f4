// Conversions between the UTF-8 of callers and the UTF-16 that Jet 4 stores.
#pragma once

#include <string>
#include <string_view>

namespace jet::writer {

// Throws std::invalid_argument on malformed UTF-8 (overlong forms,
// surrogates, truncated sequences), saying at which byte.
std::u16string utf16FromUtf8(std::string_view utf8);

// Unpaired surrogates come out as U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);

}  // namespace jet::writer
