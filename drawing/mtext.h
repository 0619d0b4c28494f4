// The inline codes of multi-line text that switch fonts.
//
// An MTEXT entity's text carries formatting codes: `\F...;` switches to SHX
// files, `\f...;` to a TrueType family, and a dozen others change height,
// colour, stacking and the like. Only the font codes matter here, but every
// other code must be stepped over exactly as AutoCAD reads it, or a `;`
// inside one would end a font name early, or a literal `\\F` would be taken
// for a code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drawing {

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

}  // namespace drawing
