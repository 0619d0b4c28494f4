// The program's one conversion between UTF-8 (file paths, messages, the
// catalogue source), the UTF-16 that Jet 4 stores and the wchar_t text of
// the Windows API, and its one reading of surrogate pairs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The code point that begins at text[i], which must exist; `i` moves past
// it. A surrogate pair is one code point; a lone surrogate counts as its
// own value (the collation sorts it so; toUtf8 replaces it).
inline char32_t nextCodePoint(std::u16string_view text, size_t& i) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}

inline bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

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

#ifdef _WIN32
// wchar_t is UTF-16 on Windows: the units pass over unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline std::wstring toWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string fromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }
#endif

}  // namespace base
