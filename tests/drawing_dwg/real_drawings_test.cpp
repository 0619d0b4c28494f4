// A developer's collection of real DWG drawings, in the folder
// MORVANE_DRAWINGS names (run only when asked): every one must read, give what its
// DXF twin gives, and those without a twin what was checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "drawing/font_references.h"
#include "tests/drawing/support.h"

namespace fs = std::filesystem;

namespace {

// Walks the .dwg files that lie directly in the collection's folder, or skips itself when there is
// no such folder, and turns each drawing's fonts into printable lines. Those lines are compared
// with the ones the .dxf file of the same name gives, or failing that with the table kept by hand.
// A drawing that has neither is a failure, so a file added to the folder cannot pass unchecked. A
// drawing that cannot be read is noted and the walk goes on, so one run names every bad file.
TEST(RealDwgDrawings, EachReadsAndGivesWhatItsDxfTwinGives) {
    fs::path folder = tests::drawing::realDrawingsFolder();
    if (folder.empty() || !fs::is_directory(folder)) GTEST_SKIP() << "MORVANE_DRAWINGS names no folder of drawings";
    const std::map<std::string, std::vector<std::string>> checked = {
        {"Text_2013.dwg", {"truetype Arial <- Arial [Standard, Annotative]"}},
    };
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".dwg") continue;
        ++files;
        std::string name = entry.path().filename().string();
        std::vector<uint8_t> bytes = tests::drawing::fileBytes(entry.path());
        // The min keeps a file of under six bytes from being read past its end.
        std::string magic(bytes.begin(), bytes.begin() + std::min<size_t>(6, bytes.size()));
        drawing::DrawingFonts fonts;
        try {
            fonts = drawing::readDrawingFonts(bytes);
        } catch (const drawing::DrawingError& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        EXPECT_EQ(fonts.format, "DWG " + magic) << name;
        std::vector<std::string> shown = tests::drawing::show(fonts);
        EXPECT_FALSE(shown.empty()) << name;
        fs::path twin = entry.path();
        twin.replace_extension(".dxf");
        if (fs::exists(twin)) {
            EXPECT_EQ(shown, tests::drawing::show(drawing::readDrawingFonts(tests::drawing::fileBytes(twin))))
                << name << " and " << twin;
        } else if (auto it = checked.find(name); it != checked.end()) {
            EXPECT_EQ(shown, it->second) << name;
        } else {
            ADD_FAILURE() << name << " has no DXF twin and was not checked by hand";
        }
    }
    // Without this a folder holding no DWG at all would pass.
    EXPECT_GT(files, 0u) << "no DWG file in " << folder;
}

}  // namespace
