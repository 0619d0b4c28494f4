// The texts' glyphs as this reader decodes them against an independent
// decoding of the same DXF file's groups (tests/drawing/decode_texts.py):
// for each style, the same set. Over drawings the test writes, and the
// real drawings beside the repository when there are any.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/font_references.h"
#include "jet/format/text.h"
#include "tests/drawing/support.h"
#include "tests/jet/support.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;
using tests::drawing::Group;

namespace {

using Drawn = std::map<std::string, std::set<std::string>>;

// The spelling must be the one the script prints, as the two are compared as strings. A character
// of value 0x41 becomes "U+0041" and a shape of value 132 becomes "S132". The longest a 32-bit
// value can give is "S4294967295", 11 characters and the terminator, which fits the buffer.
std::string token(drawing::Glyph g) {
    char buffer[16];
    switch (g.kind) {
    case drawing::Glyph::Kind::character:
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(g.value));
        return buffer;
    case drawing::Glyph::Kind::shape:
        std::snprintf(buffer, sizeof buffer, "S%u", static_cast<unsigned>(g.value));
        return buffer;
    case drawing::Glyph::Kind::degree:
        return "d";
    case drawing::Glyph::Kind::plusMinus:
        return "p";
    case drawing::Glyph::Kind::diameter:
        return "c";
    }
    // Reached only by a kind outside the enumeration. An empty token can match nothing from the
    // script, whose tokens are split at white space and so never empty.
    return "";
}

// Gathers the glyphs by style, merging entries whose style names differ only in ASCII case. A
// style gets an entry only with its first glyph, so one that draws nothing is absent, as it is in
// theirs().
Drawn ours(const std::vector<uint8_t>& bytes) {
    Drawn drawn;
    const drawing::DrawingFonts fonts = drawing::readDrawingFonts(bytes);
    for (const drawing::TextGlyphs& t : fonts.texts) {
        std::string style = jet::format::toUtf8(t.style.empty() ? u"Standard" : t.style);
        // Only a to z are changed: "Standard" becomes "STANDARD", while the bytes of other UTF-8
        // characters lie outside that range and stay whole.
        std::transform(style.begin(), style.end(), style.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
        for (uint32_t key : t.glyphs) drawn[style].insert(token(drawing::glyphOfKey(key)));
    }
    return drawn;
}

// Runs the script and reads lines of a style, a tab and tokens parted by spaces: "HZ", tab, "S130
// S131" gives HZ two glyphs. A failed run is recorded, and whatever was printed is still returned.
Drawn theirs(const fs::path& file) {
    int status = 0;
    const std::string out = tests::jet::run("python3 '" DECODE_TEXTS_SCRIPT "' '" + file.string() + "'", &status);
    EXPECT_EQ(status, 0) << file;
    Drawn drawn;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // Lines without a tab name no style and are passed over.
        if (tab == std::string::npos) continue;
        std::istringstream tokens(line.substr(tab + 1));
        for (std::string t; tokens >> t;) drawn[line.substr(0, tab)].insert(t);
    }
    return drawn;
}

// Writes seven texts in code page 936, of which only those in Standard, HZ and Dim are expected to
// draw anything.
std::vector<Group> drawingWithTexts() {
    std::vector<Group> g = {{0, "SECTION"},      {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1015"},
                            {9, "$DWGCODEPAGE"}, {3, "ANSI_936"}, {0, "ENDSEC"},   {0, "SECTION"},
                            {2, "TABLES"},       {0, "TABLE"},    {2, "STYLE"},    {70, "4"}};
    // Two styles with a big font, one without, and one whose flag 1 marks a shape file rather than
    // a text style. The table's group 70 above gives the number of rows.
    const struct {
        const char* name;
        const char* flags;
        const char* font;
        const char* bigFont;
    } styles[] = {{"Standard", "0", "txt", "gbcbig"},
                  {"HZ", "0", "tssdeng", "hztxt"},
                  {"Dim", "0", "romans", ""},
                  {"Shapes", "1", "ltypeshp.shx", ""}};
    for (const auto& s : styles)
        g.insert(g.end(), {{0, "STYLE"}, {2, s.name}, {70, s.flags}, {40, "0.0"}, {3, s.font}, {4, s.bigFont}});
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    // An entity of `type`: its subclass, a place and height, its text (the
    // chunks of an MTEXT as groups 3, the last as group 1), then its style.
    auto text = [&](const char* type, const char* style, std::vector<std::string> chunks, bool attribute = false) {
        g.insert(g.end(), {{0, type},
                           {5, "1F0"},
                           {100, "AcDbEntity"},
                           {8, "0"},
                           {100, std::string(type) == "MTEXT" ? "AcDbMText" : "AcDbText"},
                           {10, "0"},
                           {20, "0"},
                           {40, "2.5"}});
        // All chunks but the last; a single chunk writes no group 3. The list must not be empty,
        // as back() is taken next.
        for (size_t i = 0; i + 1 < chunks.size(); ++i) g.push_back({3, chunks[i]});
        g.push_back({1, chunks.back()});
        // With a null style no group 7 is written, which leaves the text in the default style,
        // Standard.
        if (style) g.push_back({7, style});
        // Follows the text and style, so the prompt, also a group 3, comes where it must not be
        // taken for a chunk of text.
        if (attribute) g.insert(g.end(), {{100, "AcDbAttributeDefinition"}, {3, "Prompt?"}, {2, "TAG"}, {70, "0"}});
    };
    // In GBK, as the code page says: 钢筋 直径 说明.
    text("TEXT", "HZ", {"4%%1322 \xB8\xD6\xBD\xEE %%c20"});
    // Five percent signs in a row: the first three are the code for a percent sign, and the other
    // two with the d are the degree sign.
    text("TEXT", nullptr, {"a^Jb 100%%%%%d"});
    text("ATTDEF", "Dim", {"%%p0.5\\U+2300"}, true);
    // The codes for font, height, line break and underline draw nothing themselves, while the
    // escaped backslash and braces do. The underline is switched on at the end of one chunk and
    // off at the start of the next.
    text("MTEXT", "Standard",
         {"{\\Fromans|c0;\\H2.5;\xD6\xB1\xBE\xB6}\\P\\S1^2;\\L", "\\lx\\\\y\\{z\\}\\M+5CBCE\xCB\xB5\xC3\xF7"});
    text("MTEXT", "HZ", {"\\A1;%%130\\~%%131{\\C1;Q}"});
    // This text and the next must leave no entry: one style is a shape file, the other is not in
    // the table.
    text("TEXT", "Shapes", {"nothing drawn in a font"});
    text("TEXT", "Nowhere", {"no such style"});
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return g;
}

TEST(IndependentDecoding, EveryStyleDrawsTheSameGlyphsInATestDrawing) {
    const tests::support::ScratchFolder scratch("independent_texts");
    const fs::path file = scratch.path / "independent_texts.dxf";
    const std::vector<uint8_t> bytes = tests::drawing::writeDxf(drawingWithTexts(), tests::drawing::DxfForm::ascii);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the script opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const Drawn mine = ours(bytes);
    // Keeps the comparison below from passing when both sides are empty or share a wrong style.
    EXPECT_EQ(mine.size(), 3u) << "Standard, HZ and Dim draw something";
    EXPECT_EQ(mine, theirs(file));
}

// The real drawings hold texts of kinds the script does not read
// (dimensions, multileaders, tables): what it finds, this reader finds too.
TEST(IndependentDecoding, EveryGlyphTheScriptFindsInARealDrawingThisReaderFindsToo) {
    const fs::path folder = tests::drawing::realDrawingsFolder();
    if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "MORVANE_DRAWINGS names no folder of drawings";
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Passes over .dxfb as well, since the extension must match exactly.
        if (entry.path().extension() != ".dxf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<uint8_t> bytes = tests::drawing::fileBytes(entry.path());
        static constexpr std::string_view kBinary = "AutoCAD Binary DXF";
        // A binary drawing may also be named .dxf, so the first 18 bytes decide. The length is
        // checked first because std::equal reads that many bytes whatever the file holds.
        if (bytes.size() >= kBinary.size() && std::equal(kBinary.begin(), kBinary.end(), bytes.begin())) continue;
        const Drawn mine = ours(bytes);
        for (const auto& [style, glyphs] : theirs(entry.path())) {
            const auto found = mine.find(style);
            // Stops the test here, as the next line uses what was found; missing glyphs are each
            // reported and the loop goes on.
            ASSERT_NE(found, mine.end()) << style;
            for (const std::string& g : glyphs) EXPECT_TRUE(found->second.count(g)) << style << " " << g;
        }
    }
}

}  // namespace
