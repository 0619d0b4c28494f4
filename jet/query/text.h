// UTF-8 / UTF-16 conversion at the edges of the query layer (file paths,
// the reader's messages): the reader's own, where ill-formed input becomes
// U+FFFD, never an error.
#pragma once

#include <string>
#include <string_view>

#include "jet/format/text.h"

namespace jet::query {

using format::fromUtf8;
using format::toUtf8;

// A UTF-16 literal from an ASCII / UTF-8 message, for descriptions.
inline std::u16string u16(std::string_view utf8) { return fromUtf8(utf8); }

}  // namespace jet::query
