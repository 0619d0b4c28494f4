// Reading DXF drawings that the tests write: every form (ASCII, binary with
// R12's one-byte codes and with two-byte codes) from R12 to 2018, texts in
// several code pages and in UTF-8, MTEXT codes across chunks, and broken
// files, which must fail with an error that names the place.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "drawing/font_references.h"
#include "tests/drawing/support.h"

using tests::drawing::DxfForm;
using tests::drawing::Group;
using tests::drawing::MText;
using tests::drawing::show;
using tests::drawing::Style;

namespace {

struct Form {
    const char* name;
    DxfForm form;
    const char* version;
    const char* format;  // what the reader says it read
};

// clang-format off
const Form kForms[] = {
    {"ascii R12", DxfForm::ascii, "AC1009", "DXF AC1009"},
    {"ascii R14", DxfForm::ascii, "AC1014", "DXF AC1014"},
    {"ascii 2000", DxfForm::ascii, "AC1015", "DXF AC1015"},
    {"ascii 2004", DxfForm::ascii, "AC1018", "DXF AC1018"},
    {"ascii 2010", DxfForm::ascii, "AC1024", "DXF AC1024"},
    {"ascii 2018", DxfForm::ascii, "AC1032", "DXF AC1032"},
    {"binary R12", DxfForm::binaryR12, "AC1009", "binary DXF AC1009"},
    {"binary 2000", DxfForm::binary, "AC1015", "binary DXF AC1015"},
    {"binary 2007", DxfForm::binary, "AC1021", "binary DXF AC1021"},
    {"binary 2018", DxfForm::binary, "AC1032", "binary DXF AC1032"},
};
// clang-format on

drawing::DrawingFonts read(const std::vector<uint8_t>& bytes) { return drawing::readDrawingFonts(bytes); }

std::vector<uint8_t> drawingOf(DxfForm form, const std::string& version, const std::string& codePage,
                               const std::vector<Style>& styles, const std::vector<MText>& texts = {}) {
    return tests::drawing::writeDxf(tests::drawing::drawingGroups(version, codePage, styles, texts), form);
}

// The message of the error that reading `bytes` gives, or "" when it reads.
std::string errorOf(const std::vector<uint8_t>& bytes) {
    try {
        (void)read(bytes);
    } catch (const drawing::DrawingError& e) {
        return e.what();
    }
    return "";
}

// The kind and detail of the error that reading `bytes` gives.
struct Failure {
    drawing::DrawingErrorKind kind;
    std::string detail;
    bool operator==(const Failure&) const = default;
    friend void PrintTo(const Failure& f, std::ostream* out) {
        *out << "kind " << static_cast<int>(f.kind) << ", detail \"" << f.detail << "\"";
    }
};
std::optional<Failure> failureOf(const std::vector<uint8_t>& bytes) {
    try {
        (void)read(bytes);
    } catch (const drawing::DrawingError& e) {
        return Failure{e.kind(), e.detail()};
    }
    return std::nullopt;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(DxfReader, EveryFormAndReleaseGivesEveryRole) {
    const std::vector<Style> styles = {
        {"Standard", 0, "txt", "", ""},         {"Chinese", 0, "gbenor.shx", "GBCBIG", ""},
        {"", 1, "ltypeshp.shx", "", ""},        {"Song", 0, "", "", "SimSun"},
        {"Arial", 0, "arial.ttf", "", "Arial"}, {"Pathed", 0, "C:\\Fonts\\ROMANS.SHX", "", ""},
        {"STANDARD2", 0, "TXT", "", ""},
    };
    const std::vector<MText> texts = {
        {"Chinese", {"{\\Fhztxt,hzfs;中}"}},
        {"Song", {"\\fSimHei|b0|i0|c134|p2;黑"}},
        {"", {"\\Ftxt;plain"}},
    };
    // R12 has no MTEXT; its files read the same without them.
    const std::vector<std::string> styleLines = {
        "primary txt.shx <- txt [Standard, STANDARD2]",
        "primary gbenor.shx <- gbenor.shx [Chinese]",
        "big GBCBIG.shx <- GBCBIG [Chinese]",
        "shape ltypeshp.shx <- ltypeshp.shx []",
        "truetype SimSun <- SimSun [Song]",
        "truetype Arial <- Arial [Arial]",  // the family decides, not arial.ttf
        "primary ROMANS.SHX <- C:\\Fonts\\ROMANS.SHX [Pathed]",
    };
    std::vector<std::string> withTexts = styleLines;
    // The block's texts come first: the first and the third.
    withTexts.insert(withTexts.end(), {"inline hztxt.shx <- hztxt [Chinese]", "inline hzfs.shx <- hzfs [Chinese]",
                                       "inline txt.shx <- txt [Standard]", "truetype SimHei <- SimHei [Song]"});
    for (const Form& f : kForms) {
        bool r12 = std::string(f.version) == "AC1009";
        // The UTF-8 texts of the MTEXT stand for themselves from 2007; before,
        // in ANSI_1252, the reader sees other characters but the same codes.
        drawing::DrawingFonts fonts =
            read(drawingOf(f.form, f.version, "ANSI_1252", styles, r12 ? std::vector<MText>{} : texts));
        EXPECT_EQ(fonts.format, f.format) << f.name;
        EXPECT_EQ(show(fonts), r12 ? styleLines : withTexts) << f.name;
    }
}

TEST(DxfReader, NamesInTheDrawingsCodePage) {
    struct Case {
        const char* codePage;
        std::string bytes;  // a style name and a font file name, as stored
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"ANSI_936", "\xCB\xCE\xCC\xE5", "宋体"},
        {"ansi_936", "\xBA\xDA\xCC\xE5", "黑体"},
        {"GB2312", "\xCB\xCE\xCC\xE5", "宋体"},
        {"ANSI_932", "\x82\x6C\x82\x72\x96\xBE\x92\xA9", "ＭＳ明朝"},
        // The trail byte of 表 is a backslash; it stays one character.
        {"ANSI_932", "\x95\x5C", "表"},
        {"ANSI_949", "\xB1\xBC\xB8\xB2", "굴림"},
        {"ANSI_950", "\xB2\xD3\xA9\xFA\xC5\xE9", "細明體"},
        {"ANSI_1252", "\xC9\x63rit", "Écrit"},
        {"ANSI_1251", "\xF8\xF0\xE8\xF4\xF2", "шрифт"},
        {"ANSI_1253", "\xD9mega", "Ωmega"},
        {"DOS437", "\x82t\x82", "été"},
        // A lead byte without its trail byte, and a pair the page leaves empty.
        {"ANSI_936", "a\xCB", "a\xEF\xBF\xBD"},
        {"ANSI_936", "\xA2\xA0", "\xEF\xBF\xBD"},
        // What the code page lacks is escaped, before 2007.
        {"ANSI_1252", "\\U+5B8B\\U+4F53", "宋体"},
    };
    // clang-format on
    for (const Case& c : cases) {
        for (DxfForm form : {DxfForm::ascii, DxfForm::binary}) {
            drawing::DrawingFonts fonts =
                read(drawingOf(form, "AC1018", c.codePage, {{c.bytes, 0, c.bytes + ".shx", c.bytes, ""}}));
            std::string name = c.expected;
            EXPECT_EQ(show(fonts),
                      (std::vector<std::string>{"primary " + name + ".shx <- " + name + ".shx [" + name + "]",
                                                "big " + name + ".shx <- " + name + " [" + name + "]"}))
                << c.codePage << " " << c.expected;
        }
    }
}

TEST(DxfReader, ADrawingThatNamesNoCodePageIsInTheComputersAnsiCodePage) {
    // An R12 file of a Chinese computer, as AutoCAD R12 wrote it: no $DWGCODEPAGE.
    for (DxfForm form : {DxfForm::ascii, DxfForm::binary}) {
        std::vector<tests::drawing::Group> groups =
            tests::drawing::drawingGroups("AC1009", "", {{"\xCB\xCE\xCC\xE5", 0, "\xBA\xDA\xCC\xE5", "", ""}}, {});
        for (size_t i = 0; i + 1 < groups.size(); ++i)
            if (groups[i].value == "$DWGCODEPAGE") groups.erase(groups.begin() + long(i), groups.begin() + long(i) + 2);
        const std::vector<uint8_t> bytes = tests::drawing::writeDxf(groups, form);
        EXPECT_EQ(show(drawing::readDrawingFonts(bytes, 936)),
                  std::vector<std::string>{"primary 黑体.shx <- 黑体 [宋体]"});
        EXPECT_EQ(show(drawing::readDrawingFonts(bytes, 1251)),
                  std::vector<std::string>{"primary єЪМе.shx <- єЪМе [ЛОМе]"});
        // A page this reader has no table of: Windows' Western page.
        EXPECT_EQ(show(drawing::readDrawingFonts(bytes, 65001)),
                  std::vector<std::string>{"primary ºÚÌå.shx <- ºÚÌå [ËÎÌå]"});
    }
    // A file that names its page is read in it, whatever the computer's.
    EXPECT_EQ(show(drawing::readDrawingFonts(
                  drawingOf(DxfForm::ascii, "AC1015", "ANSI_1252", {{"\xC9", 0, "\xC9", "", ""}}), 936)),
              std::vector<std::string>{"primary É.shx <- É [É]"});
}

TEST(DxfReader, TextsAreUtf8From2007WhateverTheCodePage) {
    drawing::DrawingFonts fonts = read(
        drawingOf(DxfForm::ascii, "AC1021", "ANSI_936", {{"样式", 0, "宋体.shx", "", ""}}, {{"样式", {"\\F黑体;"}}}));
    EXPECT_EQ(show(fonts),
              (std::vector<std::string>{"primary 宋体.shx <- 宋体.shx [样式]", "inline 黑体.shx <- 黑体 [样式]"}));
    // An ill-formed sequence is one replacement character; the rest reads.
    fonts = read(drawingOf(DxfForm::binary, "AC1032", "ANSI_1252",
                           {{"S", 0,
                             "a\xFF"
                             "b",
                             "", ""}}));
    EXPECT_EQ(show(fonts), std::vector<std::string>{"primary a\xEF\xBF\xBD"
                                                    "b.shx <- a\xEF\xBF\xBD"
                                                    "b [S]"});
}

TEST(DxfReader, MTextCodesStraddleChunks) {
    // "\F" cut between its backslash and its letter, a name cut in two, a
    // literal backslash whose pair is in the next chunk, a \U+ escape cut,
    // and a double-byte character of GBK cut between its bytes. The texts
    // come in the file's order: the block's (first, third), then the others.
    const std::vector<MText> texts = {
        {"A", {"x\\", "Fgbenor,gb", "cbig;y"}},
        {"A", {"\\\\", "\\", "\\Fnot;", "\\Fyes;"}},
        {"A", {"\\F\\U+5B", "8B\\U+4F53;"}},
        {"A", {"\\F\xCB", "\xCE;"}},
    };
    drawing::DrawingFonts fonts = read(drawingOf(DxfForm::ascii, "AC1015", "ANSI_936", {}, texts));
    EXPECT_EQ(show(fonts), (std::vector<std::string>{"inline gbenor.shx <- gbenor [A]",
                                                     "inline gbcbig.shx <- gbcbig [A]", "inline 宋体.shx <- 宋体 [A]",
                                                     "inline yes.shx <- yes [A]", "inline 宋.shx <- 宋 [A]"}));
}

TEST(DxfReader, DoubleByteTrailBackslashIsNoCode) {
    // In Shift-JIS "表" ends in the byte of '\'; "表Fx;" is text, not a code.
    std::vector<MText> texts = {{"A",
                                 {"\x95\x5C"
                                  "Fx;\\Fy;"}}};
    EXPECT_EQ(show(read(drawingOf(DxfForm::binary, "AC1015", "ANSI_932", {}, texts))),
              std::vector<std::string>{"inline y.shx <- y [A]"});
    // The same bytes in a single-byte page hold a code.
    EXPECT_EQ(show(read(drawingOf(DxfForm::binary, "AC1015", "ANSI_1252", {}, texts))),
              (std::vector<std::string>{"inline x.shx <- x [A]", "inline y.shx <- y [A]"}));
}

TEST(DxfReader, AsciiLayoutsThatWritersUse) {
    // LF or CR LF lines, codes padded on either side, a UTF-8 byte order
    // mark, blank lines after EOF, no header at all (then ANSI_1252).
    const std::string lf =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nS\n70\n  0  "
        "\n3\nt\xE9\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
    const std::string crlf =
        "\xEF\xBB\xBF  0 \r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nSTYLE\r\n  0\r\nSTYLE\r\n"
        "  2\r\nS\r\n 70\r\n     0\r\n  3\r\nt\xE9\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n\r\n\n";
    for (const std::string& text : {lf, crlf}) {
        drawing::DrawingFonts fonts = read(bytesOf(text));
        EXPECT_EQ(fonts.format, "DXF");
        EXPECT_EQ(show(fonts), std::vector<std::string>{"primary té.shx <- té [S]"});
    }
}

TEST(DxfReader, BrokenFilesNameThePlace) {
    auto ascii = [](const std::vector<Group>& groups) { return tests::drawing::writeDxf(groups, DxfForm::ascii); };
    std::vector<uint8_t> binary =
        tests::drawing::writeDxf({{0, "SECTION"}, {2, "TABLES"}, {0, "EOF"}}, DxfForm::binary);
    // After the 22 bytes of the sentinel: code 0, "SECTION" to byte 31, code 2
    // at byte 32, "TABLES" to byte 40, code 0 at byte 41.
    std::vector<uint8_t> unknownCode = binary;
    unknownCode[32] = 0xB4;  // code 180, which no range holds
    std::vector<uint8_t> noNul = binary;
    noNul.resize(noNul.size() - 1);
    std::vector<uint8_t> cutNumber = tests::drawing::writeDxf({{0, "SECTION"}, {70, "3"}}, DxfForm::binary);
    cutNumber.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"not a code", bytesOf("  0\nSECTION\nabc\nx\n"), "DXF line 3: \"abc\" is not a group code"},
        {"code too large", bytesOf("  0\nSECTION\n70000\nx\n"), "DXF line 3: \"70000\" is not a group code"},
        {"no value", bytesOf("  0\nSECTION\n  2\n"), "DXF line 3: the file ends after a group code, before its value"},
        {"no EOF", ascii({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}), "DXF line 7: the file ends before its EOF record"},
        {"flags not a number", ascii({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {70, "x1"}}),
         "DXF line 11: \"x1\" is not a whole number"},
        {"unknown code page", ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_9999"}, {0, "ENDSEC"},
                                     {0, "MTEXT"}, {1, "\xE9"}, {0, "EOF"}}),
         "DXF line 13: the drawing's code page \"ANSI_9999\" is not one this reader knows"},
        {"binary unknown code", unknownCode, "binary DXF byte 32: 180 is not a group code"},
        {"binary text without NUL", noNul, "binary DXF byte 41: the text of group 0 runs to the end of the file"},
        {"binary number cut", cutNumber, "binary DXF byte 32: the file ends inside a value"},
        {"binary sentinel alone", tests::drawing::writeDxf({}, DxfForm::binary), "binary DXF byte 22: the file ends before its EOF record"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.bytes), c.message) << c.what;
        // The place alone, as the user is told it.
        const std::string message = c.message;
        const Failure damaged{drawing::DrawingErrorKind::damaged, message.substr(0, message.find(':'))};
        EXPECT_EQ(failureOf(c.bytes), damaged) << c.what;
    }
}

// What is not a drawing is told by its first bytes, before any reader takes
// it: no DXF line or DWG object is named for a picture, an archive or a
// letter. A drawing's signature followed by nonsense is a damaged drawing.
TEST(DrawingDispatch, EachKindOfUnreadableFileIsToldApart) {
    using Kind = drawing::DrawingErrorKind;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Failure failure;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", {}, {Kind::empty, ""}},
        {"a PNG picture", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, {Kind::notADrawing, ""}},
        {"a zip archive", {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0}, {Kind::notADrawing, ""}},
        {"a letter", bytesOf("Dear colleague,\r\nthe drawing follows.\r\n"), {Kind::notADrawing, ""}},
        {"a list of numbers", bytesOf("70000\nx\n"), {Kind::notADrawing, ""}},
        {"numbers that are not a section", bytesOf("  0\nLINE\n  8\n0\n"), {Kind::notADrawing, ""}},
        {"UTF-16 text", {0xFF, 0xFE, '0', 0, '\n', 0}, {Kind::notADrawing, ""}},
        {"one blank line", bytesOf("\n"), {Kind::notADrawing, ""}},
        {"the binary sentinel without its NUL", bytesOf("AutoCAD Binary DXF\r\n\x1a"), {Kind::notADrawing, ""}},
        {"a DXF cut after its signature", bytesOf("  0\r\nSECTION\r\n"), {Kind::damaged, "DXF line 3"}},
        {"a DXF after comments, cut", bytesOf("999\r\nby hand\r\n  0\r\nSECTION\r\n  2\r\n"),
         {Kind::damaged, "DXF line 5"}},
        {"a DWG of R12", bytesOf("AC1009\0\0\0\0\0"), {Kind::unsupportedVersion, "AC1009"}},
        {"a DWG of R2.5", bytesOf("AC1002"), {Kind::unsupportedVersion, "AC1002"}},
        {"a DWG of R2.05", bytesOf("AC1.50\0\0"), {Kind::unsupportedVersion, "AC1.50"}},
        {"a DWG of R1.2", bytesOf("AC1.2"), {Kind::unsupportedVersion, "AC1.2"}},
        {"a DWG of a release to come", bytesOf("AC1040\0\0\0"), {Kind::unsupportedVersion, "AC1040"}},
        {"AC1.2 followed by a digit is no release", bytesOf("AC1.25 and more"), {Kind::notADrawing, ""}},
        {"a DWG of 2000 cut short", bytesOf("AC1015"), {Kind::damaged, "DWG file header"}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(failureOf(c.bytes), c.failure) << c.what << ": " << errorOf(c.bytes);
}

// The start of the TABLES section or of its STYLE table lost (zeroed, as a
// damaged disk gives it back): the styles after it are no table's, and the
// drawing is damaged rather than one without styles.
TEST(DxfReader, StylesWithoutTheirTableStartAreDamage) {
    const std::string zeroed(6, '\0');
    const std::vector<Group> whole = tests::drawing::drawingGroups("AC1018", "ANSI_936", {{"S", 0, "txt", "", ""}}, {});
    auto at = [&](int code, const std::string& value, const std::string& next) {
        for (size_t i = 0; i + 1 < whole.size(); ++i)
            if (whole[i].code == code && whole[i].value == value && (next.empty() || whole[i + 1].value == next))
                return i;
        ADD_FAILURE() << value << " not in the drawing";
        return size_t(0);
    };
    struct Case {
        const char* what;
        size_t group;
    };
    const Case cases[] = {
        {"the TABLES section's start", at(0, "SECTION", "TABLES")},
        {"the TABLES section's name", at(2, "TABLES", "")},
        {"the STYLE table's start", at(0, "TABLE", "STYLE")},
        {"the STYLE table's name", at(0, "TABLE", "STYLE") + 1},
    };
    for (DxfForm form : {DxfForm::ascii, DxfForm::binary}) {
        ASSERT_EQ(errorOf(tests::drawing::writeDxf(whole, form)), "");
        for (const Case& c : cases) {
            std::vector<Group> damaged = whole;
            damaged[c.group].value = zeroed;
            EXPECT_NE(errorOf(tests::drawing::writeDxf(damaged, form)).find("a STYLE record outside the STYLE table"),
                      std::string::npos)
                << c.what << ": " << errorOf(tests::drawing::writeDxf(damaged, form));
        }
    }
    EXPECT_EQ(errorOf(tests::drawing::writeDxf(
                  {{0, "SECTION"}, {2, "TABLES"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}}, DxfForm::ascii)),
              "DXF line 5: the end of a table that never began");
}

TEST(DxfReader, EveryCutOfADrawingFailsCleanly) {
    // Cut anywhere, a drawing never reads as if whole, and never crashes.
    const std::vector<Style> styles = {{"Standard", 0, "txt", "gbcbig", ""}, {"T", 0, "", "", "SimSun"}};
    const std::vector<MText> texts = {{"Standard", {"\\Fa;", "\\Fb;"}}};
    for (DxfForm form : {DxfForm::ascii, DxfForm::binaryR12, DxfForm::binary}) {
        std::vector<uint8_t> whole = drawingOf(form, "AC1018", "ANSI_936", styles, texts);
        ASSERT_EQ(errorOf(whole), "");
        // The last line's end may go without changing anything.
        size_t keep = form == DxfForm::ascii ? 2 : 0;
        for (size_t n = 0; n + keep < whole.size(); ++n) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
            EXPECT_NE(errorOf(cut), "") << "cut at " << n;
        }
    }
}

TEST(DxfReader, ReleaseNotWrittenAsAutoCADWritesItIsLeftOut) {
    // Neither named in the format nor taken for a release that writes UTF-8.
    for (const char* version : {"AC1032x", "ACAD2018", "", "AC10a2"}) {
        drawing::DrawingFonts fonts = read(drawingOf(DxfForm::ascii, version, "ANSI_1252", {{"S", 0, "\xE9", "", ""}}));
        EXPECT_EQ(fonts.format, "DXF") << version;
        EXPECT_EQ(show(fonts), std::vector<std::string>{"primary é.shx <- é [S]"}) << version;
    }
}

// The BLOCKS section's blocks flagged as external references give the
// paths they were saved with, in the drawing's code page before 2007; an
// ordinary block, or a BLOCK record outside that section, gives none.
TEST(DxfReader, ExternalReferencesInEveryForm) {
    auto block = [](const std::string& name, const std::string& flags, const std::string& path) {
        return std::vector<Group>{
            {0, "BLOCK"}, {8, "0"},    {2, name}, {70, flags}, {10, "0.0"},
            {20, "0.0"},  {30, "0.0"}, {3, name}, {1, path},   {0, "ENDBLK"},
        };
    };
    for (const Form& f : kForms) {
        const bool utf8 = std::string(f.version) >= "AC1021";
        // 项目 in GBK, or in UTF-8 from 2007 on.
        const std::string project = utf8 ? "\xE9\xA1\xB9\xE7\x9B\xAE" : "\xCF\xEE\xC4\xBF";
        std::vector<Group> groups =
            tests::drawing::drawingGroups(f.version, "ANSI_936", {{"Standard", 0, "txt", "", ""}}, {});
        std::vector<Group> blocks;
        for (const auto& b :
             {block("B", "4", "..\\xref\\B.dwg"), block("Plain", "0", "plain.dwg"),
              block("C", "36", "C:\\" + project + "\\C.dwg"), block("D", "12", "..\\XREF\\b.DWG"), block("E", "4", "")})
            blocks.insert(blocks.end(), b.begin(), b.end());
        auto at = std::find_if(groups.begin(), groups.end(), [](const Group& g) { return g.value == "BLOCKS"; });
        ASSERT_NE(at, groups.end());
        groups.insert(at + 1, blocks.begin(), blocks.end());
        // In the entities a BLOCK record is no block definition.
        auto entities =
            std::find_if(groups.begin(), groups.end(), [](const Group& g) { return g.value == "ENTITIES"; });
        const auto stray = block("F", "4", "stray.dwg");
        groups.insert(entities + 1, stray.begin(), stray.end() - 1);

        const drawing::DrawingFonts fonts = read(tests::drawing::writeDxf(groups, f.form));
        EXPECT_EQ(fonts.externalReferences, (std::vector<std::u16string>{u"..\\xref\\B.dwg", u"C:\\项目\\C.dwg"}))
            << f.name;
        EXPECT_EQ(show(fonts), (std::vector<std::string>{"primary txt.shx <- txt [Standard]"})) << f.name;
    }
}

TEST(DrawingDispatch, ByContentNotByName) {
    // DWG files begin with their release; binary DXF with the sentinel;
    // ASCII DXF with a section. Each broken file's error comes from the
    // reader it went to.
    const std::string notDxf = "AC1015 but nothing of a drawing";
    EXPECT_FALSE(errorOf(bytesOf(notDxf)).starts_with("DXF")) << errorOf(bytesOf(notDxf));
    EXPECT_FALSE(errorOf(bytesOf(notDxf)).starts_with("binary DXF"));
    EXPECT_EQ(errorOf(bytesOf(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x01")),
              "binary DXF byte 22: the text of group 1 runs to the end of the file");
}
