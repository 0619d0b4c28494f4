#include "drawing/mtext.h"

#include "drawing/code_pages.h"

#include <algorithm>
#include <cstring>

namespace drawing {

namespace {

// What a code page gives for a pair it leaves undefined.
constexpr char16_t kNoCharacter = 0xFFFD;

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Codes whose argument runs to the next `;`: height, colour (index and true
// colour), oblique angle, tracking, width factor, alignment, paragraph.
bool takesArgument(char16_t code) {
    switch (code) {
    case u'H':
    case u'C':
    case u'c':
    case u'Q':
    case u'T':
    case u'W':
    case u'A':
    case u'p':
        return true;
    default:
        return false;
    }
}

// The codes after `%%` that toggle underline, overline and strike-through.
bool isLineToggle(char16_t c) {
    switch (c) {
    case u'u':
    case u'U':
    case u'o':
    case u'O':
    case u'k':
    case u'K':
        return true;
    default:
        return false;
    }
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Four UTF-16 units in one word: whether any of them is `c`, or a
// surrogate. Nonzero for yes.
constexpr uint64_t kEveryUnit = 0x0001000100010001ull;
constexpr uint64_t kUnitTops = 0x8000800080008000ull;
uint64_t anyZeroUnit(uint64_t units) { return (units - kEveryUnit) & ~units & kUnitTops; }
uint64_t anyUnitIs(uint64_t units, char16_t c) { return anyZeroUnit(units ^ (kEveryUnit * c)); }
uint64_t anySurrogate(uint64_t units) { return anyZeroUnit((units & (kEveryUnit * 0xF800)) ^ (kEveryUnit * 0xD800)); }

// Hands the characters of `text` from `at` on to `visitor`, a surrogate
// pair as one code point; returns how many units it took.
size_t characterAt(std::u16string_view text, size_t at, TextVisitor& visitor) {
    const char16_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
        const char32_t point = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00);
        visitor.glyph({Glyph::Kind::character, point});
        return 2;
    }
    // Spaces and line ends draw nothing a font could lack.
    if (c > u' ') visitor.glyph({Glyph::Kind::character, c});
    return 1;
}

// A `%%` code at text[at]: what it draws, and how long it is; 0 when the
// `%%` begins no code and is drawn as it stands.
size_t percentCodeAt(std::u16string_view text, size_t at, TextVisitor& visitor) {
    if (text.size() - at < 3 || text[at] != u'%' || text[at + 1] != u'%') return 0;
    const char16_t code = text[at + 2];
    switch (code) {
    case u'd':
    case u'D':
        visitor.glyph({Glyph::Kind::degree, 0});
        return 3;
    case u'p':
    case u'P':
        visitor.glyph({Glyph::Kind::plusMinus, 0});
        return 3;
    case u'c':
    case u'C':
        visitor.glyph({Glyph::Kind::diameter, 0});
        return 3;
    case u'%':
        visitor.glyph({Glyph::Kind::character, u'%'});
        return 3;
    default:
        break;
    }
    if (isLineToggle(code)) return 3;
    // %%nnn: exactly three digits, the shape's number.
    if (text.size() - at >= 5 && isDigit(code) && isDigit(text[at + 3]) && isDigit(text[at + 4])) {
        const char32_t n = char32_t(code - u'0') * 100 + char32_t(text[at + 3] - u'0') * 10 + (text[at + 4] - u'0');
        visitor.glyph({Glyph::Kind::shape, n});
        return 5;
    }
    return 0;
}

// The font a `\F` or `\f` code's argument names: "name[,bigfont]|b0|i0|c0|p34";
// the options after `|` name nothing, and only an SHX code has a big font.
void fontCode(std::u16string_view value, bool trueType, TextVisitor& visitor) {
    std::u16string_view files = value.substr(0, value.find(u'|'));
    if (trueType) {
        visitor.fontCode(files, {}, true);
        return;
    }
    const size_t comma = files.find(u',');
    if (comma == std::u16string_view::npos)
        visitor.fontCode(files, {}, false);
    else
        visitor.fontCode(files.substr(0, comma), files.substr(comma + 1), false);
}

// A stacked text's argument from `from` to its `;`: both parts drawn,
// without the `^`, `/` or `#` that stacks them; inside it a backslash makes
// the next character literal, so a `\;` does not end the code. Returns
// where the code ends.
size_t stackedText(std::u16string_view text, size_t from, TextVisitor& visitor) {
    size_t j = from;
    while (j < text.size() && text[j] != u';') {
        if (text[j] == u'\\' && j + 1 < text.size()) {
            j += 1 + characterAt(text, j + 1, visitor);
        } else if (text[j] == u'^' || text[j] == u'/' || text[j] == u'#') {
            ++j;
        } else {
            j += characterAt(text, j, visitor);
        }
    }
    return j < text.size() ? j + 1 : text.size();
}

}  // namespace

char16_t escapedCharacterAt(std::u16string_view text, size_t at, size_t& length) {
    constexpr size_t kUnicodeLength = 7;    // \U+XXXX
    constexpr size_t kMultibyteLength = 8;  // \M+nXXXX
    // The code pages of \M+1 to \M+5.
    static const char* const kPages[] = {"ANSI_932", "ANSI_950", "ANSI_949", "ANSI_1361", "ANSI_936"};
    if (at >= text.size() || text.size() - at < kUnicodeLength || text[at] != u'\\' || text[at + 2] != u'+') return 0;
    auto hexValue = [&](size_t from) {
        int value = 0;
        for (size_t k = from; k < from + 4; ++k) {
            int d = hexDigit(text[k]);
            if (d < 0) return -1;
            value = value << 4 | d;
        }
        return value;
    };
    if (text[at + 1] == u'U') {
        int value = hexValue(at + 3);
        // U+0000 would end the text where it stands; it is kept as written.
        if (value <= 0) return 0;
        length = kUnicodeLength;
        return static_cast<char16_t>(value);
    }
    if (text[at + 1] != u'M' || text.size() - at < kMultibyteLength) return 0;
    char16_t n = text[at + 3];
    int value = hexValue(at + 4);
    if (n < u'1' || n > u'5' || value < 0x8000) return 0;
    const CodePage* page = findCodePage(kPages[n - u'1']);
    if (!page) return 0;
    const uint8_t pair[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
    std::u16string decoded;
    appendDecoded(*page, pair, decoded);
    if (decoded.size() != 1 || decoded[0] == kNoCharacter) return 0;
    length = kMultibyteLength;
    return decoded[0];
}

std::u16string decodeUnicodeEscapes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        if (char16_t c = escapedCharacterAt(text, i, length)) {
            out += c;
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void TextVisitor::characters(std::u16string_view run) {
    for (char16_t c : run)
        if (c > u' ') glyph({Glyph::Kind::character, c});
}

void readText(std::u16string_view text, TextForm form, TextVisitor& visitor) {
    const bool formatted = form == TextForm::formatted;
    // What begins a code, or a character of two units: anything else is
    // drawn as it stands, and handed over in runs.
    auto plain = [formatted](char16_t c) {
        return c != u'%' && c != u'\\' && (c < 0xD800 || c > 0xDFFF) && (!formatted || (c != u'{' && c != u'}'));
    };
    const uint64_t braces = formatted ? ~uint64_t(0) : 0;
    size_t i = 0;
    while (i < text.size()) {
        if (plain(text[i])) {
            size_t end = i + 1;
            // Four units at a time while none of them begins a code.
            while (text.size() - end >= 4) {
                uint64_t units;
                std::memcpy(&units, text.data() + end, 8);
                if (anyUnitIs(units, u'%') | anyUnitIs(units, u'\\') | anySurrogate(units) |
                    ((anyUnitIs(units, u'{') | anyUnitIs(units, u'}')) & braces))
                    break;
                end += 4;
            }
            while (end < text.size() && plain(text[end])) ++end;
            visitor.characters(text.substr(i, end - i));
            i = end;
            continue;
        }
        const char16_t c = text[i];
        if (c == u'%') {
            if (size_t length = percentCodeAt(text, i, visitor)) {
                i += length;
                continue;
            }
        }
        if (c == u'\\') {
            size_t length = 0;
            if (char16_t e = escapedCharacterAt(text, i, length)) {
                visitor.glyph({Glyph::Kind::character, e});
                i += length;
                continue;
            }
        }
        if (!formatted || (c != u'\\' && c != u'{' && c != u'}')) {
            i += characterAt(text, i, visitor);
            continue;
        }
        if (c != u'\\') {
            visitor.group(c == u'{');
            ++i;
            continue;
        }
        if (i + 1 == text.size()) break;  // a lone backslash at the end draws nothing
        const char16_t code = text[i + 1];
        if (code == u'F' || code == u'f') {
            // The argument runs to the next `;`; one that the text ends
            // before its `;` is no code.
            const size_t end = text.find(u';', i + 2);
            if (end == std::u16string_view::npos) break;
            const std::u16string_view value = text.substr(i + 2, end - (i + 2));
            // Most names hold no escape, and are handed over where they lie.
            if (value.find(u'\\') == std::u16string_view::npos)
                fontCode(value, code == u'f', visitor);
            else
                fontCode(decodeUnicodeEscapes(value), code == u'f', visitor);
            i = end + 1;
        } else if (code == u'S') {
            i = stackedText(text, i + 2, visitor);
        } else if (takesArgument(code)) {
            const size_t j = text.find(u';', i + 2);
            i = j == std::u16string_view::npos ? text.size() : j + 1;
        } else if (code == u'\\' || code == u'{' || code == u'}') {
            visitor.glyph({Glyph::Kind::character, code});
            i += 2;
        } else {
            // `\P`, `\N`, `\~`, the toggles `\L \l \O \o \K \k`, and
            // anything unknown: the backslash and one character.
            i += 2;
        }
    }
}

std::vector<MTextFont> fontsInMText(std::u16string_view text) {
    class Fonts : public TextVisitor {
    public:
        std::vector<MTextFont> found;
        void glyph(Glyph) override {}
        void fontCode(std::u16string_view font, std::u16string_view bigFont, bool trueType) override {
            if (!font.empty()) found.push_back({std::u16string(font), trueType});
            if (!bigFont.empty()) found.push_back({std::u16string(bigFont), false});
        }
    } fonts;
    readText(text, TextForm::formatted, fonts);
    return std::move(fonts.found);
}

}  // namespace drawing
