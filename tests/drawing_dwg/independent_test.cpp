// The writer's drawings read by an independent DWG reader (npm's
// @mlightcad/libredwg-web, which scripts/setup.sh installs), one process a
// file: it must find the same text styles as this reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/dwg/dwg.h"
#include "jet/format/text.h"
#include "tests/drawing_dwg/fixtures.h"
#include "tests/jet/support.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(IndependentReader, FindsTheSameStylesInEveryFixture) {
    ASSERT_TRUE(fs::exists(fs::path(DWG_NODE_MODULES) / "@mlightcad" / "libredwg-web" / "package.json"))
        << "the independent reader is not installed: run scripts/setup.sh";
    fs::path folder = fs::path(testing::TempDir()) / "dwg_independent";
    fs::create_directories(folder);
    for (const auto& [container, name] : dwgtest::kFixtureFiles) {
        std::vector<uint8_t> bytes = dwgtest::writeDwg(dwgtest::everyRole(container));
        fs::path file = folder / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        std::vector<std::string> ours;
        for (const auto& s : drawing::dwg::readContents(bytes).styles) {
            // The independent reader gives every style of a file from 2007
            // on the flags 64, whatever its bits; the bits of earlier files
            // it reads as this reader does.
            bool late = container == dwgtest::Container::r2007 || container == dwgtest::Container::r2018;
            std::string flags = late ? "64" : std::to_string(s.flags);
            ours.push_back(jet::format::toUtf8(s.name) + "\t" + flags + "\t" + jet::format::toUtf8(s.fontFile) + "\t" +
                           jet::format::toUtf8(s.bigFontFile));
        }
        int status = 0;
        std::string out = jettest::run(std::string("node ") + quoted(DWG_STYLES_SCRIPT) + " " +
                                           quoted(DWG_NODE_MODULES) + " " + quoted(file.string()) + " 2>/dev/null",
                                       &status);
        ASSERT_EQ(status, 0) << name;
        std::vector<std::string> theirs;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) theirs.push_back(line);
        EXPECT_EQ(ours, theirs) << name;
        fs::remove(file);
    }
}

}  // namespace
