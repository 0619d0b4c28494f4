// A text entity's contents read as AutoCAD draws them: every %% code,
// escape and formatting code in one table, and what the collector keeps of
// the texts: the glyphs of each style in each font that draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/font_references.h"
#include "drawing/mtext.h"
#include "jet/format/text.h"

using drawing::Glyph;
using drawing::TextForm;

namespace {

// What a text draws, written out: characters as they are, ⟨d⟩ ⟨p⟩ ⟨c⟩ for
// the symbols, ⟨nnn⟩ for a shape number, [F:font,big] and [f:family] for
// font codes, and the group's braces.
class Shown : public drawing::TextVisitor {
public:
    std::u16string text;
    void glyph(Glyph g) override {
        switch (g.kind) {
        case Glyph::Kind::character:
            if (g.value > 0xFFFF) {
                text += static_cast<char16_t>(0xD800 + ((g.value - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((g.value - 0x10000) & 0x3FF));
            } else {
                text += static_cast<char16_t>(g.value);
            }
            return;
        case Glyph::Kind::shape: {
            text += u"⟨";
            for (char c : std::to_string(g.value)) text += static_cast<char16_t>(c);
            text += u"⟩";
            return;
        }
        case Glyph::Kind::degree:
            text += u"⟨d⟩";
            return;
        case Glyph::Kind::plusMinus:
            text += u"⟨p⟩";
            return;
        case Glyph::Kind::diameter:
            text += u"⟨c⟩";
            return;
        }
    }
    void fontCode(std::u16string_view font, std::u16string_view bigFont, bool trueType) override {
        text += trueType ? u"[f:" : u"[F:";
        text += font;
        if (!bigFont.empty()) {
            text += u',';
            text += bigFont;
        }
        text += u"]";
    }
    void group(bool opens) override { text += opens ? u"{" : u"}"; }
};

struct Case {
    const char16_t* text;
    TextForm form;
    const char16_t* drawn;
};

constexpr TextForm kPlain = TextForm::plain, kFormatted = TextForm::formatted;

// clang-format off
const Case kCases[] = {
    // Every text: the %% codes, the escapes; spaces draw nothing.
    {u"A B\tC", kPlain, u"ABC"},
    {u"%%c20%%d%%p", kPlain, u"⟨c⟩20⟨d⟩⟨p⟩"},
    {u"%%C%%D%%P", kPlain, u"⟨c⟩⟨d⟩⟨p⟩"},
    {u"%%132%%130", kPlain, u"⟨132⟩⟨130⟩"},
    {u"%%%", kPlain, u"%"},
    {u"%%%%%", kPlain, u"%%%"},
    {u"50%", kPlain, u"50%"},
    {u"%%1", kPlain, u"%%1"},
    {u"%%12x", kPlain, u"%%12x"},
    {u"%%u下划线%%u%%o上%%O%%k删%%K", kPlain, u"下划线上删"},
    {u"%%q", kPlain, u"%%q"},
    {u"\\U+2205\\U+00b1", kPlain, u"∅±"},
    {u"\\M+5CBCE\\M+1955C", kPlain, u"宋表"},
    {u"\\U+12", kPlain, u"\\U+12"},
    {u"a\\Pb{c}", kPlain, u"a\\Pb{c}"},
    {u"\xD840\xDC00", kPlain, u"\xD840\xDC00"},
    // Formatted text: MTEXT's codes as well.
    {u"a\\Pb\\Nc\\~d", kFormatted, u"abcd"},
    {u"{\\Fgbenor,gbcbig;中}文", kFormatted, u"{[F:gbenor,gbcbig]中}文"},
    {u"\\Fromans|c0;A\\fSimSun|b0|i0|c134|p2;字", kFormatted, u"[F:romans]A[f:SimSun]字"},
    {u"\\F\\U+5B8B.shx;x", kFormatted, u"[F:宋.shx]x"},
    {u"\\H2.5;\\H0.7x;\\W0.8;\\Q15;\\T1.1;\\A1;\\C1;\\c255;\\pxi1,l2;x", kFormatted, u"x"},
    {u"\\S1^2;\\S3/4;\\S5#6;", kFormatted, u"123456"},
    {u"\\S+0.1^-0.2;", kFormatted, u"+0.1-0.2"},
    {u"\\S1\\;2\\^3;x", kFormatted, u"1;2^3x"},
    {u"\\L下\\l\\O上\\o\\K删\\k", kFormatted, u"下上删"},
    {u"\\\\\\{\\}", kFormatted, u"\\{}"},
    {u"%%c\\U+00B0%%142", kFormatted, u"⟨c⟩°⟨142⟩"},
    {u"\\Fnever_ends", kFormatted, u""},
    {u"ab\\", kFormatted, u"ab"},
    {u"{{a}b}}c", kFormatted, u"{{a}b}}c"},
    {u"\\Xunknown", kFormatted, u"unknown"},
};
// clang-format on

TEST(ReadText, DrawsAsAutoCadDraws) {
    for (const Case& c : kCases) {
        Shown shown;
        drawing::readText(c.text, c.form, shown);
        EXPECT_EQ(shown.text, c.drawn) << jet::format::toUtf8(c.text);
    }
}

TEST(ReadText, FindsEveryCodeWhereverItStandsInARunOfPlainCharacters) {
    // Plain characters are scanned several at a time: a code after any
    // number of them reads as it does alone.
    for (const Case& c : kCases) {
        for (size_t before = 1; before <= 9; ++before) {
            const std::u16string lead = std::u16string(u"abcdefghi").substr(0, before);
            Shown shown;
            drawing::readText(lead + c.text, c.form, shown);
            EXPECT_EQ(shown.text, lead + c.drawn) << jet::format::toUtf8(c.text) << " after " << before;
        }
    }
}

std::string shown(const drawing::DrawingFonts& fonts, const drawing::TextGlyphs& t) {
    std::string out = jet::format::toUtf8(t.style);
    for (size_t i : {t.font, t.bigFont}) {
        out += ' ';
        out += i == drawing::kNoFont ? std::string("-") : jet::format::toUtf8(fonts.references[i].fileName);
    }
    out += ' ';
    for (uint32_t key : t.glyphs) {
        const Glyph g = drawing::glyphOfKey(key);
        if (g.kind == Glyph::Kind::character) {
            out += jet::format::toUtf8(std::u16string(1, static_cast<char16_t>(g.value)));
            continue;
        }
        out += '<';
        out += std::to_string(static_cast<int>(g.kind));
        out += ':';
        out += std::to_string(g.value);
        out += '>';
    }
    return out;
}

// What a drawing's texts draw, one entry a line as `shown` gives it.
std::vector<std::string> shownTexts(const drawing::DrawingFonts& fonts) {
    std::vector<std::string> texts;
    for (const auto& t : fonts.texts) texts.push_back(shown(fonts, t));
    return texts;
}

TEST(FontCollector, KeepsTheGlyphsOfEachStyleInEachFontThatDrawsThem) {
    drawing::FontCollector collector;
    // Texts may come before their style (a DWG's objects have no order).
    collector.addText(u"hz", u"%%132钢", TextForm::plain);
    collector.addStyle(u"Standard", 0, u"txt", u"gbcbig.shx", u"");
    collector.addStyle(u"HZ", 0, u"tssdeng", u"hztxt", u"");
    collector.addStyle(u"TT", 0, u"simsun.ttf", u"", u"SimSun");
    collector.addStyle(u"Shapes", 1, u"ltypeshp.shx", u"", u"");
    collector.addText(u"", u"BA", TextForm::plain);
    collector.addText(u"Standard", u"A{\\Fromans;C}{\\Fcomplex,hzfs;D}{\\fSimHei|b0;E}F", TextForm::formatted);
    collector.addText(u"HZ", u"%%130", TextForm::plain);
    collector.addText(u"TT", u"宋", TextForm::plain);
    collector.addText(u"Shapes", u"S", TextForm::plain);
    collector.addText(u"Nowhere", u"N", TextForm::plain);
    collector.addText(u"Standard", u"\\P{}", TextForm::formatted);
    const drawing::DrawingFonts fonts = collector.finish("test");
    EXPECT_EQ(shownTexts(fonts), (std::vector<std::string>{
                                     "hz tssdeng.shx hztxt.shx 钢<1:130><1:132>",
                                     " txt.shx gbcbig.shx AB",
                                     "Standard txt.shx gbcbig.shx AF",
                                     // An inline font without a big font keeps the style's.
                                     "Standard romans.shx gbcbig.shx C",
                                     "Standard complex.shx hzfs.shx D",
                                     "Standard SimHei - E",
                                     // A style that names a family is drawn in it.
                                     "TT SimSun - 宋",
                                 }));
}

TEST(FontCollector, GivesACodeMetAgainTheRunAndStylesItGotTheFirstTime) {
    drawing::FontCollector collector;
    collector.addStyle(u"Standard", 0, u"txt", u"", u"");
    collector.addStyle(u"Notes", 0, u"txt", u"", u"");
    // A code that draws nothing makes no run; met again, it does.
    collector.addText(u"Standard", u"{\\Fromans;}A", TextForm::formatted);
    collector.addText(u"Standard", u"\\Fromans;B{\\FRomans;C}{\\Fhz;D}E", TextForm::formatted);
    collector.addText(u"notes", u"\\FROMANS;F{\\Fhz;}", TextForm::formatted);
    collector.addText(u"Standard", u"\\Fhz;G", TextForm::formatted);
    const drawing::DrawingFonts fonts = collector.finish("test");
    EXPECT_EQ(shownTexts(fonts), (std::vector<std::string>{
                                     "Standard txt.shx - A",
                                     "Standard romans.shx - BCE",
                                     "Standard hz.shx - DG",
                                     "notes romans.shx - F",
                                 }));
    std::vector<std::string> styles;
    for (const auto& r : fonts.references) {
        styles.push_back(jet::format::toUtf8(r.fileName) + ":");
        for (const auto& s : r.styles) {
            styles.back() += ' ';
            styles.back() += jet::format::toUtf8(s);
        }
    }
    EXPECT_EQ(styles, (std::vector<std::string>{"txt.shx: Standard Notes", "romans.shx: Standard notes",
                                                "hz.shx: Standard notes"}));
}

}  // namespace
