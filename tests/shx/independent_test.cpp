// The tests' fonts read by an independent SHX reader (npm's
// @mlightcad/shx-parser, which scripts/setup.sh installs): for every font
// it must find the same kind and the same shapes as this reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/shx/shx.h"
#include "tests/jet/support.h"
#include "tests/shx/shx_writer.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;
using drawing::shx::Kind;
using tests::shx::FontSpec;

namespace {

// The text may hold no single quote of its own, since that would end the quoting in the shell.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The words must match the script's output letter for letter, for the two lists are compared as
// strings. A text font and a shape file share one signature in the writer, so the +0 marks the
// kind that carries shape 0.
std::string kindName(Kind kind) {
    switch (kind) {
    case Kind::textFont:
        return "shapes+0";
    case Kind::shapeFile:
        return "shapes";
    case Kind::unicodeFont:
        return "unifont";
    case Kind::bigFont:
        return "bigfont";
    }
    return "";
}

TEST(IndependentReader, ReadsEveryTestFontAsTheSameKindWithTheSameShapes) {
    ASSERT_TRUE(fs::exists(fs::path(SHX_NODE_MODULES) / "@mlightcad" / "shx-parser" / "package.json"))
        << "the independent reader is not installed: run scripts/setup.sh";
    std::vector<uint16_t> wide;
    // Every third code from 0x4E00 to 0x4FF2, 167 in all, so the codes leave gaps and form no
    // unbroken run.
    for (uint16_t c = 0x4E00; c < 0x4E00 + 500; c += 3) wide.push_back(c);
    std::vector<uint16_t> gbk;
    for (char16_t c : std::u16string(u"中文字体钢筋直径")) gbk.push_back(tests::shx::gbkCode(c));
    const FontSpec fonts[] = {
        {Kind::textFont, {'A', 'B', 'a', 10, 130, 131, 132, 133, 255, 256, 257, 258}},
        {Kind::textFont, {'0'}, {}, false},
        {Kind::shapeFile, {1, 2, 3, 140}},
        {Kind::unicodeFont, {'A', 0xB0, 0xB1, 0x2205, 0x4E2D}},
        {Kind::unicodeFont, wide, {}, false},
        {Kind::bigFont, gbk, {{0x81, 0xFE}}},
        {Kind::bigFont, {0x8140, 0x9FFC, 0xE040}, {{0x81, 0x9F}, {0xE0, 0xFC}}, false},
    };
    const tests::support::ScratchFolder scratch("shx_independent");
    const fs::path& folder = scratch.path;
    // The font files follow the two fixed arguments in table order, and one line is expected back
    // for each, in that order.
    std::string command = "node " + quoted(SHX_GLYPHS_SCRIPT) + " " + quoted(SHX_NODE_MODULES);
    std::vector<std::string> ours;
    for (size_t i = 0; i < std::size(fonts); ++i) {
        const std::vector<uint8_t> bytes = tests::shx::writeFont(fonts[i]);
        std::string name = "font";
        name += std::to_string(i);
        name += ".shx";
        const fs::path file = folder / name;
        ASSERT_TRUE(tests::shx::writeFile(file.string(), bytes));
        command += ' ';
        command += quoted(file.string());
        const drawing::shx::Font font = drawing::shx::readFont(bytes);
        ASSERT_TRUE(font.usable()) << i;
        std::string line = kindName(font.kind);
        line += '\t';
        // Font 2 gives shapes, a tab and 1,2,3,140; font 1 gives shapes+0, a tab and 48, the code
        // of '0'. Shape 0 itself is not among the codes.
        for (size_t k = 0; k < font.codes.size(); ++k) {
            if (k) line += ',';
            line += std::to_string(font.codes[k]);
        }
        ours.push_back(line);
    }
    int status = 0;
    const std::string out = tests::jet::run(command + " 2>/dev/null", &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> theirs;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) theirs.push_back(line);
    // The lists are compared line by line, so a missing, extra or reordered line fails as well as
    // a wrong one.
    EXPECT_EQ(ours, theirs);
}

}  // namespace
