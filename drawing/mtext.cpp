#include "drawing/mtext.h"

#include "drawing/code_pages.h"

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

// The argument of a code that starts at `from`, up to its `;`, with escapes
// decoded; `end` is set past the `;`. An argument that the text ends before
// its `;` is no code: `terminated` says which it was.
std::u16string argument(std::u16string_view text, size_t from, size_t& end, bool& terminated) {
    std::u16string out;
    size_t i = from;
    while (i < text.size() && text[i] != u';') {
        size_t length = 0;
        if (char16_t c = escapedCharacterAt(text, i, length)) {
            out += c;
            i += length;
        } else {
            out += text[i++];
        }
    }
    terminated = i < text.size();
    end = terminated ? i + 1 : i;
    return out;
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

std::vector<MTextFont> fontsInMText(std::u16string_view text) {
    std::vector<MTextFont> out;
    size_t i = 0;
    while (i < text.size()) {
        // Braces group formatting and name nothing; plain characters neither.
        if (text[i] != u'\\' || i + 1 == text.size()) {
            ++i;
            continue;
        }
        char16_t code = text[i + 1];
        if (code == u'F' || code == u'f') {
            size_t end = 0;
            bool terminated = false;
            std::u16string value = argument(text, i + 2, end, terminated);
            i = end;
            if (!terminated) break;
            // "name[,bigfont]|b0|i0|c0|p34": the options after `|` name
            // nothing; only an SHX code has a big font.
            std::u16string_view files(value);
            files = files.substr(0, files.find(u'|'));
            if (code == u'f') {
                if (!files.empty()) out.push_back({std::u16string(files), true});
                continue;
            }
            size_t comma = files.find(u',');
            std::u16string_view primary = files.substr(0, comma);
            if (!primary.empty()) out.push_back({std::u16string(primary), false});
            if (comma != std::u16string_view::npos && comma + 1 < files.size())
                out.push_back({std::u16string(files.substr(comma + 1)), false});
        } else if (code == u'S') {
            // Stacked text: inside it a backslash makes `^`, `/`, `#` and
            // `;` literal, so a `\;` does not end the code.
            size_t j = i + 2;
            while (j < text.size() && text[j] != u';') j += text[j] == u'\\' ? 2 : 1;
            i = j < text.size() ? j + 1 : text.size();
        } else if (takesArgument(code)) {
            size_t j = text.find(u';', i + 2);
            i = j == std::u16string_view::npos ? text.size() : j + 1;
        } else if (size_t length = 0; escapedCharacterAt(text, i, length)) {
            i += length;
        } else {
            // `\\`, `\{`, `\}`, `\P`, `\N`, `\~`, the toggles `\L \l \O \o
            // \K \k`, and anything unknown: the backslash and one character.
            i += 2;
        }
    }
    return out;
}

}  // namespace drawing
