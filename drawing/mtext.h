// A text entity's contents read as AutoCAD draws them: the characters, the
// shapes that %% codes name, and the inline codes that switch fonts.
//
// Every text knows the %% codes (`%%d` degree, `%%p` plus/minus, `%%c`
// diameter, `%%nnn` the font's shape nnn, `%%%` a percent sign; `%%u`,
// `%%o`, `%%k` only toggle lines) and the escapes of characters that the
// drawing's code page lacks (`\U+XXXX`, `\M+nXXXX`). Formatted text (MTEXT
// and the like) also carries formatting codes: `\F...;` switches to SHX
// files, `\f...;` to a TrueType family, braces scope a switch, and a dozen
// others change height, colour, stacking and the like. Every code must be
// stepped over exactly as AutoCAD reads it, or a `;` inside one would end a
// font name early, or a literal `\\F` would be taken for a code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drawing {

// How a text entity's contents are written: plain single-line text (TEXT,
// ATTRIB, ATTDEF) knows only the %% codes; formatted text (MTEXT, a
// multileader's contents, a dimension's override, a tolerance, an
// attribute's embedded MTEXT, a table cell) also carries MTEXT's codes,
// \F and \f among them.
enum class TextForm : uint8_t { plain, formatted };

// One thing a text draws.
struct Glyph {
    enum class Kind : uint8_t {
        character,  // `value` is a Unicode code point
        shape,      // %%nnn: `value` is the shape number nnn of the font
        degree,     // %%d
        plusMinus,  // %%p
        diameter,   // %%c
    };
    Kind kind = Kind::character;
    char32_t value = 0;
};

// What readText meets, in the text's order.
class TextVisitor {
public:
    virtual ~TextVisitor() = default;
    virtual void glyph(Glyph glyph) = 0;
    // A run of characters with no code and no surrogate among them, handed
    // over at once: each unit above a space is drawn, a glyph of its own.
    // By default, glyph() for each.
    virtual void characters(std::u16string_view run);
    // A `\F` code (`trueType` false: an SHX file, and its big font when the
    // code names one) or a `\f` code (a TrueType family), names as written
    // with their escapes decoded: the fonts of what follows, to the end of
    // the group.
    virtual void fontCode(std::u16string_view font, std::u16string_view bigFont, bool trueType) {
        (void)font, (void)bigFont, (void)trueType;
    }
    // `{` and `}`: a group opens or closes.
    virtual void group(bool opens) { (void)opens; }
};

// Reads `text` as AutoCAD draws it. Line breaks, spaces and the formatting
// codes draw nothing; both parts of a stacked text (`\S...;`) are drawn,
// without the character that stacks them. Work and memory are bounded by
// the text's length.
void readText(std::u16string_view text, TextForm form, TextVisitor& visitor);

struct MTextFont {
    std::u16string name;  // as the code writes it, escapes decoded
    bool trueType = false;
};

// The fonts that the codes of `text` name, in order: for `\F`, the primary
// file and then the big font file when the code gives one.
std::vector<MTextFont> fontsInMText(std::u16string_view text);

// When text[at] begins the escape of a character that the drawing's code
// page lacks, the character, and `length` is set to the escape's; otherwise
// 0. The escapes are `\U+XXXX`, a Unicode character, and `\M+nXXXX`, the
// double-byte character XXXX of an Asian code page n (1 Japanese, 2
// Traditional Chinese, 3 Korean Wansung, 4 Korean Johab, 5 Simplified
// Chinese), as AutoCAD R14 wrote them.
char16_t escapedCharacterAt(std::u16string_view text, size_t at, size_t& length);

// Replaces every `\U+XXXX` and `\M+nXXXX` escape by its character (see
// escapedCharacterAt): how drawings before AutoCAD 2007 store what their
// code page lacks. Anything else is kept as it is.
std::u16string decodeUnicodeEscapes(std::u16string_view text);

}  // namespace drawing
