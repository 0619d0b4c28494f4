// UTF-8 / UTF-16 conversion at the edges of the query layer (file paths,
// the reader's messages). Ill-formed input becomes U+FFFD, never an error.
#pragma once

#include <string>
#include <string_view>

namespace jet::query {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// A UTF-16 literal from an ASCII / UTF-8 message, for descriptions.
inline std::u16string u16(std::string_view utf8) { return fromUtf8(utf8); }

}  // namespace jet::query
