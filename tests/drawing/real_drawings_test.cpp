// A developer's collection of real drawings, in the folder MORVANE_DRAWINGS
// names (the suite's own drawings are written by the tests; real ones are
// not ours to carry, so this runs only when asked): every DXF among them
// must read,
// the ASCII and binary forms of one drawing must agree, and the drawings
// whose fonts were checked by hand must give just those.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "drawing/font_references.h"
#include "tests/drawing/support.h"

namespace fs = std::filesystem;
using tests::drawing::show;

namespace {

// The styles of the small drawings of a DXF library, written in every form.
const std::vector<std::string> kStyles = {
    "primary txt.shx <- txt [Standard]",           "big gbcbig.shx <- gbcbig.shx [Standard]",
    "primary tssdeng.shx <- tssdeng.shx [样式一]", "big hztxt.shx <- hztxt.shx [样式一]",
    "primary ROMANS.SHX <- ROMANS.SHX [Romans]",   "truetype SimSun <- SimSun [TTF]",
    "primary arial.ttf <- arial.ttf [Arial]",
};
// From R13 on they also hold a shape file and MTEXT codes, one of them in a
// literal backslash ("\\Fnot_a_font;") and one across two chunks.
std::vector<std::string> withShapeAndTexts() {
    std::vector<std::string> out = kStyles;
    out.insert(out.end(), {
                              "shape ltypeshp.shx <- ltypeshp.shx []",
                              "inline romand.shx <- romand [Standard]",
                              "inline complex.shx <- complex.shx [Standard]",
                              "inline hzfs.shx <- hzfs.shx [Standard]",
                              "truetype SimHei <- SimHei [Standard]",
                              "inline txt.shx <- txt [Standard]",
                              "inline @extfont2.shx <- @extfont2 [Standard]",
                          });
    return out;
}

}  // namespace

TEST(RealDrawings, EveryDxfReadsAndTheCheckedOnesGiveWhatWasChecked) {
    fs::path folder = tests::drawing::realDrawingsFolder();
    if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "MORVANE_DRAWINGS names no folder of drawings";

    const std::map<std::string, std::vector<std::string>> checked = {
        {"ez_R12_bin.dxf", kStyles},
        {"ez_R2000_asc.dxf", withShapeAndTexts()},
        {"ez_R2004_bin.dxf", withShapeAndTexts()},
        {"ez_R2010_asc.dxf", withShapeAndTexts()},
        {"ez_R2018_bin.dxf", withShapeAndTexts()},
        {"2010_gh209_1.dxf",
         {"primary hebtxt.shx <- hebtxt.shx [Standard, Hebtxt]", "truetype FrankRuehl <- FrankRuehl [1]"}},
        {"2013_gh109_1.dxf",
         {"primary txt.shx <- txt.shx [Standard, ASHADE]", "big hztxt.shx <- hztxt.shx [Standard]",
          "big chineset.shx <- chineset.shx [ASHADE]",
          "truetype SimSun <- SimSun [_TCH_DYN, _TCH_WINDOW, _TCH_SPACE, _TCH_DIM_T3]",
          "primary SIMPLEX.shx <- SIMPLEX [_TCH_DIM, DIM_FONT]",
          "big GBCBIG.shx <- GBCBIG [_TCH_DIM, _TCH_AXIS, DIM_FONT]", "primary COMPLEX.shx <- COMPLEX [_TCH_AXIS]",
          "inline simplex.shx <- simplex.shx [Standard]", "inline gbcbig.shx <- gbcbig.shx [Standard]"}},
        // Its tolerance frame names gdt.shx in its text; the binary 2018
        // file of that name is a smaller drawing, with no tolerance.
        {"example_r14.dxf", {"primary txt.shx <- txt [STANDARD]", "inline gdt.shx <- gdt [ISO-25]"}},
        {"example_2018.dxfb", {"primary txt.shx <- txt [Standard]"}},
    };
    const std::set<std::string> notTwins = {"example_2018"};

    std::map<std::string, std::vector<std::string>> read;  // by file name without its extension, for twins
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".dxf" && ext != ".dxfb") continue;
        ++files;
        std::string name = entry.path().filename().string();
        drawing::DrawingFonts fonts;
        try {
            fonts = drawing::readDrawingFonts(tests::drawing::fileBytes(entry.path()));
        } catch (const drawing::DrawingError& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        std::vector<std::string> shown = show(fonts);
        EXPECT_FALSE(shown.empty()) << name;
        if (auto it = checked.find(name); it != checked.end()) {
            EXPECT_EQ(shown, it->second) << name;
        }
        std::string stem = entry.path().stem().string();
        if (notTwins.count(stem)) continue;
        if (auto [twin, fresh] = read.try_emplace(stem, shown); !fresh) {
            EXPECT_EQ(shown, twin->second) << name << " and its twin in the other form";
        }
    }
    EXPECT_GT(files, 0u) << "no DXF file in " << folder;
}
