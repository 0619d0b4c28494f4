// The collector: names turned into the files AutoCAD looks for, duplicates
// merged as Windows compares file names, and the font codes of MTEXT found
// among all the other codes.
#include <gtest/gtest.h>

#include "drawing/font_references.h"
#include "drawing/mtext.h"
#include "jet/format/text.h"
#include "tests/drawing/support.h"

using drawing::FontCollector;
using tests::drawing::show;

namespace {

std::vector<std::string> collectedFromTexts(const std::vector<std::u16string>& texts) {
    FontCollector c;
    for (const std::u16string& t : texts) c.addMText(u"Notes", t);
    return show(c.finish("test"));
}

}  // namespace

TEST(LookupFileName, DropsTheFolderAndAddsShxOnlyWithoutAnExtension) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"txt", u"txt.shx"},
        {u"GBCBIG", u"GBCBIG.shx"},
        {u"romans.shx", u"romans.shx"},
        {u"SimSun.TTC", u"SimSun.TTC"},
        {u"C:\\Fonts\\hztxt", u"hztxt.shx"},
        {u"C:hztxt.SHX", u"hztxt.SHX"},
        {u"../fonts/ltypeshp.shx", u"ltypeshp.shx"},
        {u"fonts.v2\\gbenor", u"gbenor.shx"},
        {u"宋体", u"宋体.shx"},
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ(jet::format::toUtf8(drawing::lookupFileName(written)), jet::format::toUtf8(expected))
            << jet::format::toUtf8(written);
}

TEST(FontCollector, GivesEachRoleOfAStyle) {
    FontCollector c;
    c.addStyle(u"Standard", 0, u"txt", u"", u"");
    c.addStyle(u"Chinese", 0, u"gbenor.shx", u"GBCBIG", u"");
    c.addStyle(u"", 1, u"ltypeshp.shx", u"ignored.shx", u"");
    // A TrueType style naming its file and its family: the family decides.
    c.addStyle(u"Song", 0, u"simsun.ttc", u"", u"宋体");
    c.addStyle(u"YaHei", 0, u"C:\\Windows\\Fonts\\msyh.TTF", u"", u"Microsoft YaHei");
    c.addStyle(u"Arial", 0, u"", u"", u"Arial");
    // A TrueType file without a family, and an SHX file beside a family, stay.
    c.addStyle(u"File", 0, u"arialuni.ttf", u"", u"");
    c.addStyle(u"Odd", 0, u"romans", u"", u"Odd Sans");
    const std::vector<std::string> expected = {
        "primary txt.shx <- txt [Standard]",  "primary gbenor.shx <- gbenor.shx [Chinese]",
        "big GBCBIG.shx <- GBCBIG [Chinese]", "shape ltypeshp.shx <- ltypeshp.shx []",
        "truetype 宋体 <- 宋体 [Song]",       "truetype Microsoft YaHei <- Microsoft YaHei [YaHei]",
        "truetype Arial <- Arial [Arial]",    "primary arialuni.ttf <- arialuni.ttf [File]",
        "primary romans.shx <- romans [Odd]", "truetype Odd Sans <- Odd Sans [Odd]",
    };
    EXPECT_EQ(show(c.finish("test")), expected);
}

TEST(FontCollector, MergesByFileNameAndRoleKeepingEveryStyleAndTheFirstSpelling) {
    FontCollector c;
    c.addStyle(u"Hebrew", 0, u"hebtxt", u"", u"");
    c.addStyle(u"Hebrew2", 0, u"HEBTXT.SHX", u"", u"");
    c.addStyle(u"hebrew", 0, u"C:\\fonts\\hebtxt.shx", u"", u"");  // the same style, named in another case
    c.addStyle(u"Big", 0, u"txt", u"hebtxt", u"");                 // the same file in another role
    c.addMText(u"Notes", u"\\Fhebtxt;שלום");
    const drawing::DrawingFonts fonts = c.finish("DXF AC1024");
    EXPECT_EQ(fonts.format, "DXF AC1024");
    const std::vector<std::string> expected = {
        "primary hebtxt.shx <- hebtxt [Hebrew, Hebrew2]",
        "primary txt.shx <- txt [Big]",
        "big hebtxt.shx <- hebtxt [Big]",
        "inline hebtxt.shx <- hebtxt [Notes]",
    };
    EXPECT_EQ(show(fonts), expected);
}

TEST(FontCollector, KeepsAtMostTheBoundOfNamesAndSaysSo) {
    FontCollector c;
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += u"\\Fname" + jet::format::fromUtf8(std::to_string(i)) + u";x";
    c.addMText(u"Notes", text);
    // A name kept gains its style past the bound, and a code met again
    // names the same as the first time, whether its name was kept or not.
    for (const char16_t* style : {u"Other", u"Other", u"Third"})
        c.addMText(style, u"\\Fname7;x\\Fname99999;y\\Fname7,name99998;z");
    const drawing::DrawingFonts fonts = c.finish("test");
    ASSERT_EQ(fonts.references.size(), drawing::kMaxFontReferences);
    EXPECT_TRUE(fonts.moreNotKept);
    EXPECT_EQ(show(fonts.references[7]), "inline name7.shx <- name7 [Notes, Other, Third]");
    std::vector<std::string> drawn;
    for (const drawing::TextGlyphs& t : fonts.texts)
        if (t.style != u"Notes")
            drawn.push_back(jet::format::toUtf8(t.style) + " " + std::to_string(t.font) + "," +
                            std::to_string(t.bigFont == drawing::kNoFont ? -1 : int(t.bigFont)) + " " +
                            std::to_string(t.glyphs.size()));
    EXPECT_EQ(drawn, (std::vector<std::string>{"Other 7,-1 1", "Other 7,-1 1", "Third 7,-1 1", "Third 7,-1 1"}));
    FontCollector few;
    few.addStyle(u"Standard", 0, u"txt", u"", u"");
    EXPECT_FALSE(few.finish("test").moreNotKept);
}

TEST(FontCollector, ShapeFileCountsOnlyItsFontFile) {
    FontCollector c;
    c.addStyle(u"", 1, u"", u"", u"");
    c.addStyle(u"", 1 | 4, u"C:\\acad\\support\\gdt", u"bigfont.shx", u"Arial");
    EXPECT_EQ(show(c.finish("test")), std::vector<std::string>{"shape gdt.shx <- C:\\acad\\support\\gdt []"});
}

TEST(FontCollector, StyleWithoutFontsNamesNothing) {
    FontCollector c;
    c.addStyle(u"Empty", 0, u"", u"", u"");
    c.addMText(u"Standard", u"plain text, {braces} and %%c%%d%%p");
    EXPECT_TRUE(c.finish("test").references.empty());
}

TEST(MTextCodes, FontCodesAmongEveryOtherCode) {
    // clang-format off
    const std::pair<std::u16string, std::vector<std::string>> cases[] = {
        {u"\\Ftxt;abc", {"inline txt.shx <- txt [Notes]"}},
        {u"\\Fromans.shx,hztxt.shx|c134;中文", {"inline romans.shx <- romans.shx [Notes]",
                                               "inline hztxt.shx <- hztxt.shx [Notes]"}},
        {u"\\Fgbenor,gbcbig;", {"inline gbenor.shx <- gbenor [Notes]", "inline gbcbig.shx <- gbcbig [Notes]"}},
        {u"\\fArial|b0|i0|c0|p34;Hello", {"truetype Arial <- Arial [Notes]"}},
        {u"{\\fSimSun|b1|i0|c134|p2;宋}", {"truetype SimSun <- SimSun [Notes]"}},
        // A literal backslash before F is text, not a code; the next one is.
        {u"C:\\\\Fonts \\Fisocp;", {"inline isocp.shx <- isocp [Notes]"}},
        {u"\\\\\\Fiso;", {"inline iso.shx <- iso [Notes]"}},
        // Codes with arguments are stepped over whole, whatever they hold.
        {u"\\H2.5x;\\C1;\\c16711680;\\Q15;\\T1.2;\\W0.8;\\A1;\\pi1,l2,t3;\\Fa;", {"inline a.shx <- a [Notes]"}},
        {u"\\S1/2;\\S\\;F^x;\\Fb;", {"inline b.shx <- b [Notes]"}},
        {u"\\P\\~\\{\\}\\L\\l\\O\\o\\K\\k\\N\\X\\Fc;", {"inline c.shx <- c [Notes]"}},
        // A height argument that holds "\F" is no font code.
        {u"\\H\\Fnot;\\Fyes;", {"inline yes.shx <- yes [Notes]"}},
        // %% codes are text to MTEXT.
        {u"%%\\Fd;%%c", {"inline d.shx <- d [Notes]"}},
        // Escapes of the code page's missing characters, in codes and out.
        {u"\\U+5B8B\\Fx\\U+4F53;", {"inline x体.shx <- x体 [Notes]"}},
        {u"\\f\\U+5B8B\\U+4F53|b0;", {"truetype 宋体 <- 宋体 [Notes]"}},
        {u"\\M+5CBCE\\F\\M+5CBCE\\M+5CCE5;", {"inline 宋体.shx <- 宋体 [Notes]"}},
        // Empty names, options without a name, a code cut off by the text's end.
        {u"\\F;\\f|b1;\\F,;", {}},
        {u"\\Ftxt", {}},
        {u"\\", {}},
        {u"\\S1^2", {}},
    };
    // clang-format on
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(collectedFromTexts({text}), expected) << jet::format::toUtf8(text);
}

TEST(MTextCodes, OneTextsFontsMergeWithTheStyleOfTheText) {
    FontCollector c;
    c.addMText(u"A", u"\\Ftxt;x\\FTXT.shx;");
    c.addMText(u"B", u"\\Ftxt.SHX;");
    EXPECT_EQ(show(c.finish("test")), std::vector<std::string>{"inline txt.shx <- txt [A, B]"});
}

TEST(UnicodeEscapes, DecodeFourHexDigitsOnly) {
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\U+5B8B\\U+4f53.shx"), u"宋体.shx");
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\U+5B8"), u"\\U+5B8");
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\U+GGGG\\u+0041\\U0041"), u"\\U+GGGG\\u+0041\\U0041");
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"a\\U+0000b"), u"a\\U+0000b");
}

TEST(UnicodeEscapes, DoubleByteCharactersOfTheAsianCodePages) {
    // \M+n and the two bytes of the character in code page n.
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\M+5CBCE\\M+5CCE5.shx"), u"宋体.shx");
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\M+1955C"), u"表");
    EXPECT_EQ(drawing::decodeUnicodeEscapes(u"\\M+2B2D3\\M+3B1BC"), u"細굴");
    // No such page, a single byte, an undefined pair, too short: as written.
    for (std::u16string kept : {u"\\M+6CBCE", u"\\M+50041", u"\\M+5A2A0", u"\\M+5CBC", u"\\M5CBCE"})
        EXPECT_EQ(drawing::decodeUnicodeEscapes(kept), kept) << jet::format::toUtf8(kept);
}
