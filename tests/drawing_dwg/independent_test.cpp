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
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What the independent reader prints of `bytes`, one line each, after
// writing them to `file`.
std::vector<std::string> theirs(const std::vector<uint8_t>& bytes, const fs::path& file) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    int status = 0;
    std::string out = tests::jet::run(std::string("node ") + quoted(DWG_STYLES_SCRIPT) + " " +
                                          quoted(DWG_NODE_MODULES) + " " + quoted(file.string()) + " 2>/dev/null",
                                      &status);
    fs::remove(file);
    EXPECT_EQ(status, 0) << file;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(IndependentReader, FindsTheSameStylesInEveryFixture) {
    ASSERT_TRUE(fs::exists(fs::path(DWG_NODE_MODULES) / "@mlightcad" / "libredwg-web" / "package.json"))
        << "the independent reader is not installed: run scripts/setup.sh";
    const tests::support::ScratchFolder scratch("dwg_independent");
    const fs::path& folder = scratch.path;
    for (const auto& [container, name] : tests::drawing_dwg::kFixtureFiles) {
        std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(tests::drawing_dwg::everyRole(container));
        fs::path file = folder / name;

        std::vector<std::string> ours;
        for (const auto& s : drawing::dwg::readContents(bytes).styles) {
            // The independent reader gives every style of a file from 2007
            // on the flags 64, whatever its bits; the bits of earlier files
            // it reads as this reader does.
            bool late =
                container == tests::drawing_dwg::Container::r2007 || container == tests::drawing_dwg::Container::r2018;
            std::string flags = late ? "64" : std::to_string(s.flags);
            ours.push_back(jet::format::toUtf8(s.name) + "\t" + flags + "\t" + jet::format::toUtf8(s.fontFile) + "\t" +
                           jet::format::toUtf8(s.bigFontFile));
        }
        // Its MTEXTs the independent reader does not see: it finds entities
        // through the block of the model space, which this drawing lacks.
        EXPECT_EQ(ours, theirs(bytes, file)) << name;
    }
}

// The entities that hold text: their kind, style and text. The independent
// reader gives an attribute only with the INSERT that owns it, and no
// attribute definition's default value.
TEST(IndependentReader, FindsTheSameTextsInEveryFixture) {
    const tests::support::ScratchFolder scratch("dwg_independent");
    const fs::path& folder = scratch.path;
    constexpr const char* kKinds[] = {"MTEXT", "TEXT", "ATTRIB", "ATTDEF", "DIMENSION", "TOLERANCE", "MULTILEADER"};
    for (const auto& [container, name] : tests::drawing_dwg::kFixtureFiles) {
        std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(tests::drawing_dwg::everyTextEntity(container));
        drawing::dwg::Contents contents = drawing::dwg::readContents(bytes);
        std::vector<std::string> ours(contents.styles.size());
        size_t unseen = 1;  // the attribute
        for (const auto& t : contents.texts) {
            if (t.entity == drawing::dwg::TextEntity::attribute) continue;
            bool definition = t.entity == drawing::dwg::TextEntity::attributeDefinition;
            bool leader = t.entity == drawing::dwg::TextEntity::multileader;
            // The independent reader refuses the class section of this
            // writer's 2007 files (it reads those of 2000, 2004 and 2018),
            // and with it the multileaders.
            if (leader && container == tests::drawing_dwg::Container::r2007) {
                ++unseen;
                continue;
            }
            ours.push_back(std::string("entity\t") + kKinds[int(t.entity)] + "\t" +
                           (leader ? "" : jet::format::toUtf8(t.styleName)) + "\t" +
                           (definition ? "" : jet::format::toUtf8(t.text)));
        }
        std::vector<std::string> read = theirs(bytes, folder / name);
        // The style lines are the other test's.
        ASSERT_GE(read.size(), contents.styles.size()) << name;
        for (size_t i = 0; i < contents.styles.size(); ++i) read[i].clear();
        EXPECT_EQ(ours, read) << name;
        EXPECT_EQ(ours.size() + unseen, contents.styles.size() + tests::drawing_dwg::kEveryTextEntity.size()) << name;
    }
}

// The same reader finds the same block headers, flagged as this reader
// flags them and with the same saved paths, as far as it reads them: the
// paths of a 2004 file's external references it gives empty, and from 2007
// on it gives no block the flag (as it gives every style the flags 64).
TEST(IndependentReader, FindsTheSameExternalReferences) {
    const tests::support::ScratchFolder scratch("dwg_independent_xrefs");
    const fs::path& folder = scratch.path;
    for (const auto& [container, name] : tests::drawing_dwg::kFixtureFiles) {
        const tests::drawing_dwg::Drawing d = tests::drawing_dwg::withExternalReferences(container);
        std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(d);
        fs::path file = folder / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::vector<std::string> ours;
        for (const auto& x : drawing::dwg::readContents(bytes).externalReferences)
            ours.push_back(jet::format::toUtf8(x));
        int status = 0;
        std::string out = tests::jet::run(std::string("node ") + quoted(DWG_XREFS_SCRIPT) + " " +
                                              quoted(DWG_NODE_MODULES) + " " + quoted(file.string()) + " 2>/dev/null",
                                          &status);
        ASSERT_EQ(status, 0) << name;
        const bool flags =
            container != tests::drawing_dwg::Container::r2007 && container != tests::drawing_dwg::Container::r2018;
        const bool paths = container != tests::drawing_dwg::Container::r2004;
        std::vector<std::string> theirs, written;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string block, external, path;
            std::getline(fields, block, '\t');
            std::getline(fields, external, '\t');
            std::getline(fields, path);
            if (flags && external != "1") continue;
            theirs.push_back(block + "\t" + (paths ? path : ""));
        }
        std::vector<std::string> external;
        for (const auto& x : d.externalReferences) {
            if (x.external) external.push_back(jet::format::toUtf8(x.path));
            if (x.external || !flags)
                written.push_back(jet::format::toUtf8(x.block) + "\t" + (paths ? jet::format::toUtf8(x.path) : ""));
        }
        EXPECT_EQ(theirs, written) << name;
        EXPECT_EQ(ours, external) << name;
        fs::remove(file);
    }
}

}  // namespace
