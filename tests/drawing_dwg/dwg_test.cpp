// The DWG reader on drawings written by the tests' own writer, in the
// containers of 2000, 2004 and 2018: every role a font can have, names
// outside ASCII and without extension, and files cut, damaged or locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/dwg/dwg.h"
#include "drawing/font_references.h"
#include "jet/format/text.h"
#include "tests/drawing/support.h"
#include "tests/drawing_dwg/dwg_writer.h"
#include "tests/drawing_dwg/fixtures.h"

namespace {

using tests::drawing_dwg::Container;
using tests::drawing_dwg::everyRole;
using tests::drawing_dwg::kEveryRole;

struct ContainerCase {
    Container container;
    const char* format;
};

const ContainerCase kContainers[] = {
    {Container::r2000, "DWG AC1015"},
    {Container::r2004, "DWG AC1018"},
    {Container::r2007, "DWG AC1021"},
    {Container::r2018, "DWG AC1032"},
};

class EveryContainer : public testing::TestWithParam<ContainerCase> {};

TEST_P(EveryContainer, ReadsStylesAndTextsAsWritten) {
    tests::drawing_dwg::Drawing d = everyRole(GetParam().container);
    drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
    EXPECT_EQ(contents.format, GetParam().format);
    ASSERT_EQ(contents.styles.size(), d.styles.size());
    for (size_t i = 0; i < d.styles.size(); ++i) {
        const auto& got = contents.styles[i];
        const auto& want = d.styles[i];
        EXPECT_EQ(got.name, want.name) << i;
        EXPECT_EQ(got.flags, (want.shapeFile ? 1u : 0u) | (want.vertical ? 4u : 0u)) << i;
        EXPECT_EQ(got.fontFile, want.font) << i;
        EXPECT_EQ(got.bigFontFile, want.bigFont) << i;
        EXPECT_EQ(got.trueTypeFamily, want.trueTypeFamily) << i;
    }
    ASSERT_EQ(contents.texts.size(), d.texts.size());
    for (size_t i = 0; i < d.texts.size(); ++i) {
        EXPECT_EQ(contents.texts[i].styleName, d.texts[i].style) << i;
        // Before 2007 a text keeps what its code page lacks escaped, as
        // stored, for the collector to decode.
        EXPECT_EQ(drawing::decodeUnicodeEscapes(contents.texts[i].text), d.texts[i].text) << i;
    }
}

TEST_P(EveryContainer, GivesEveryFontWithItsRoleAndStyles) {
    drawing::DrawingFonts fonts =
        drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(everyRole(GetParam().container)));
    EXPECT_EQ(fonts.format, GetParam().format);
    EXPECT_EQ(tests::drawing::show(fonts), kEveryRole);
}

TEST_P(EveryContainer, ATextWhoseStyleIsMissingStillGivesItsCodes) {
    tests::drawing_dwg::Drawing d;
    d.container = GetParam().container;
    d.styles = {{u"Standard", false, false, u"txt", u"", u""}};
    d.texts = {{u"Gone", u"\\Fsimplex;x"}};
    drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
    ASSERT_EQ(contents.texts.size(), 1u);
    EXPECT_EQ(contents.texts[0].styleName, u"");
    EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(d))),
              (std::vector<std::string>{"primary txt.shx <- txt [Standard]", "inline simplex.shx <- simplex []"}));
}

// The blocks that stand for other drawings give their saved paths, once
// each (letter case aside); an ordinary block's path names nothing.
TEST_P(EveryContainer, GivesExternalReferencesByTheirSavedPaths) {
    drawing::DrawingFonts fonts = drawing::readDrawingFonts(
        tests::drawing_dwg::writeDwg(tests::drawing_dwg::withExternalReferences(GetParam().container)));
    EXPECT_EQ(fonts.externalReferences, tests::drawing_dwg::kExternalReferences);
    EXPECT_EQ(tests::drawing::show(fonts), kEveryRole);
}

// Entities that name no font, between and after the texts, are stepped
// over: the answer is the same.
TEST_P(EveryContainer, StepsOverEntitiesThatNameNoFont) {
    tests::drawing_dwg::Drawing d = everyRole(GetParam().container);
    d.lines = 40;
    d.textEvery = 7;
    drawing::DrawingFonts fonts = drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(d));
    EXPECT_EQ(tests::drawing::show(fonts), kEveryRole);
}

// Sections larger than a page (0x7400 bytes from 2004 on, 0xF800 in 2007)
// are read across their pages, and the object map across its sections.
TEST_P(EveryContainer, ReadsSectionsOfSeveralPages) {
    tests::drawing_dwg::Drawing d = everyRole(GetParam().container);
    for (int i = 0; i < 400; ++i) d.texts.push_back({u"Arial", u"\\fnot a code" + std::u16string(300, u'x')});
    drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
    ASSERT_EQ(contents.texts.size(), d.texts.size());
    EXPECT_EQ(contents.texts.back().styleName, u"Arial");
    EXPECT_EQ(contents.texts.back().text, d.texts.back().text);
    EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(d))), kEveryRole);
}

std::vector<std::string> shownTexts(const drawing::dwg::Contents& contents) {
    std::vector<std::string> out;
    for (const auto& t : contents.texts)
        out.push_back(std::to_string(int(t.entity)) + " [" + jet::format::toUtf8(t.styleName) + "] " +
                      jet::format::toUtf8(t.text));
    return out;
}

// Objects laid out in the data in another order than the map's (last
// first here), across many pages: read as the map orders them, styles
// before texts, each text with its style.
TEST_P(EveryContainer, ReadsObjectsLaidOutInAnyOrderInTheMapsOrder) {
    tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyTextEntity(GetParam().container);
    for (int i = 0; i < 300; ++i)
        d.texts.push_back({i % 2 ? u"Notes" : u"Standard", u"{\\Fpage" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                                               u";" + std::u16string(200, u'x') + u"}"});
    d.lines = 6000;
    d.textEvery = 20;
    const std::vector<uint8_t> inOrder = tests::drawing_dwg::writeDwg(d);
    d.objectsLastFirst = true;
    const std::vector<uint8_t> lastFirst = tests::drawing_dwg::writeDwg(d);
    drawing::dwg::Contents want = drawing::dwg::readContents(inOrder);
    drawing::dwg::Contents got = drawing::dwg::readContents(lastFirst);
    ASSERT_EQ(got.styles.size(), want.styles.size());
    for (size_t i = 0; i < want.styles.size(); ++i) EXPECT_EQ(got.styles[i].name, want.styles[i].name) << i;
    EXPECT_EQ(shownTexts(got), shownTexts(want));
    EXPECT_EQ(got.unreadTexts, want.unreadTexts);
    EXPECT_EQ(got.externalReferences, want.externalReferences);
    EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(lastFirst)),
              tests::drawing::show(drawing::readDrawingFonts(inOrder)));
}

// Every cut of the file fails with a DrawingError naming the format, or
// (cut in the padding after the last page) reads all of it; none crashes,
// hangs or reads outside the bytes (the sanitizers watch).
TEST_P(EveryContainer, EveryCutFileFailsCleanly) {
    std::vector<uint8_t> whole = tests::drawing_dwg::writeDwg(everyRole(GetParam().container));
    drawing::dwg::Contents all = drawing::dwg::readContents(whole);
    for (size_t size = 0; size < whole.size(); ++size) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        try {
            drawing::dwg::Contents read = drawing::dwg::readContents(cut);
            EXPECT_EQ(read.styles.size(), all.styles.size()) << size;
            EXPECT_EQ(read.texts.size(), all.texts.size()) << size;
        } catch (const drawing::DrawingError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, 4), "DWG:") << e.what();
        }
    }
}

// Each byte in turn set to a hostile value: an error or an answer, never a
// crash.
TEST_P(EveryContainer, EveryDamagedByteFailsCleanlyOrReads) {
    std::vector<uint8_t> whole = tests::drawing_dwg::writeDwg(everyRole(GetParam().container));
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x80)}) {
        for (size_t at = 0; at < whole.size(); ++at) {
            std::vector<uint8_t> damaged = whole;
            damaged[at] = value;
            try {
                drawing::dwg::readContents(damaged);
            } catch (const drawing::DrawingError&) {
            }
        }
    }
}

TEST_P(EveryContainer, ReadsEveryEntityThatHoldsTextWithItsStyle) {
    std::vector<uint8_t> file = tests::drawing_dwg::writeDwg(tests::drawing_dwg::everyTextEntity(GetParam().container));
    drawing::dwg::Contents contents = drawing::dwg::readContents(file);
    EXPECT_EQ(shownTexts(contents), tests::drawing_dwg::kEveryTextEntity);
    EXPECT_TRUE(contents.unreadTexts.empty());
    EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(file)), tests::drawing_dwg::kEveryTextEntityFonts);
}

// An entity whose text cannot be decoded loses only its own fonts: the
// styles and the other texts are read.
TEST_P(EveryContainer, AnEntityItCannotDecodeLosesOnlyItsOwnFonts) {
    for (auto kind : {tests::drawing_dwg::TextEntity::text, tests::drawing_dwg::TextEntity::dimension,
                      tests::drawing_dwg::TextEntity::tolerance}) {
        tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyTextEntity(GetParam().container);
        d.entityTexts.insert(d.entityTexts.begin() + 1, {kind, u"Notes", u"\\Flost;", true});
        drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
        EXPECT_EQ(shownTexts(contents), tests::drawing_dwg::kEveryTextEntity) << int(kind);
        EXPECT_EQ(contents.unreadTexts.size(), 1u) << int(kind);
    }
    tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyTextEntity(GetParam().container);
    d.multileaders.insert(d.multileaders.begin() + 1, {u"Notes", u"", u"\\Flost;", true});
    drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
    EXPECT_EQ(shownTexts(contents), tests::drawing_dwg::kEveryTextEntity) << "multileader";
    EXPECT_EQ(contents.unreadTexts.size(), 1u) << "multileader";
    // The report is told how many were not read.
    EXPECT_EQ(drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(d)).unreadTexts, 1u);
}

// 2018 keeps a multi-line attribute's text in an MTEXT of its own, whose
// codes name fonts as an MTEXT's do.
TEST(Dwg2018, ReadsTheMultiLineTextsOfAttributes) {
    tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyTextEntity(Container::r2018);
    d.entityTexts = {
        {tests::drawing_dwg::TextEntity::attribute, u"Notes", u"one line", false, u"{\\Fmulti;a}\\Pb"},
        {tests::drawing_dwg::TextEntity::attributeDefinition, u"Standard", u"default", false, u"\\Fdefinition;c"},
    };
    d.multileaders.clear();
    std::vector<uint8_t> file = tests::drawing_dwg::writeDwg(d);
    drawing::dwg::Contents contents = drawing::dwg::readContents(file);
    EXPECT_EQ(shownTexts(contents), (std::vector<std::string>{"0 [Notes] {\\Fmtext;m}", "2 [Notes] {\\Fmulti;a}\\Pb",
                                                              "3 [Standard] \\Fdefinition;c"}));
    EXPECT_TRUE(contents.unreadTexts.empty());
    EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(file)),
              (std::vector<std::string>{"primary txt.shx <- txt [Standard]", "primary romans.shx <- romans [Notes]",
                                        "inline mtext.shx <- mtext [Notes]", "inline multi.shx <- multi [Notes]",
                                        "inline definition.shx <- definition [Standard]"}));
}

// A class section cut short names no class: the objects of class types
// (the MLEADERSTYLE and the multileaders) count as unread, the rest is read.
TEST_P(EveryContainer, ADamagedClassSectionLosesOnlyTheObjectsOfClassTypes) {
    tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyTextEntity(GetParam().container);
    d.damage.classDataSize = 3;
    drawing::dwg::Contents contents = drawing::dwg::readContents(tests::drawing_dwg::writeDwg(d));
    std::vector<std::string> expected = tests::drawing_dwg::kEveryTextEntity;
    expected.resize(expected.size() - d.multileaders.size());
    EXPECT_EQ(shownTexts(contents), expected);
    EXPECT_EQ(contents.unreadTexts.size(), 1 + d.multileaders.size());
}

INSTANTIATE_TEST_SUITE_P(Dwg, EveryContainer, testing::ValuesIn(kContainers),
                         [](const auto& info) { return std::string(info.param.format + 4); });

struct BrokenCase {
    const char* name;
    Container container;
    size_t at;
    std::vector<uint8_t> bytes;
    const char* message;
    drawing::DrawingErrorKind kind;
    const char* detail;  // the place, or the version code
};

// Each error names what went wrong in the reader's terms and carries the
// kind of fault, by which the user is told, with its place or version.
TEST(DwgErrors, NameWhatCouldNotBeRead) {
    using Kind = drawing::DrawingErrorKind;
    // clang-format off
    const BrokenCase cases[] = {
        {"unknown release", Container::r2000, 0, {'A', 'C', '1', '0', '0', '9'}, "version AC1009",
         Kind::unsupportedVersion, "AC1009"},
        {"no object map", Container::r2000, 0x19 + 2 * 9, {9}, "no object map", Kind::damaged, "DWG file header"},
        {"object map outside the file", Container::r2000, 0x19 + 2 * 9 + 1, {0xFF, 0xFF, 0xFF, 0x7F}, "object map",
         Kind::damaged, nullptr},
        {"password", Container::r2004, 0x18, {1}, "password", Kind::passwordProtected, "DWG file header"},
        {"encrypted header", Container::r2004, 0x80, {0}, "AcFssFcAJMB", Kind::damaged, nullptr},
        {"password", Container::r2018, 0x18, {2}, "password", Kind::passwordProtected, "DWG file header"},
        {"password", Container::r2007, 0x18, {1}, "password", Kind::passwordProtected, "DWG file header"},
    };
    // clang-format on
    for (const BrokenCase& c : cases) {
        std::vector<uint8_t> file = tests::drawing_dwg::writeDwg(everyRole(c.container));
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<ptrdiff_t>(c.at));
        try {
            drawing::readDrawingFonts(file);
            ADD_FAILURE() << c.name << ": read";
        } catch (const drawing::DrawingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
            if (c.detail)
                EXPECT_EQ(e.detail(), c.detail) << c.name << ": " << e.what();
            else
                EXPECT_TRUE(e.detail().starts_with("DWG ")) << c.name << ": " << e.detail();
        }
    }
}

// A drawing cut short is a damaged drawing, never one of the kinds told by
// a signature or a flag that the cut left whole.
TEST(DwgErrors, EveryCutIsADamagedDrawing) {
    for (Container container : {Container::r2000, Container::r2004, Container::r2007}) {
        std::vector<uint8_t> whole = tests::drawing_dwg::writeDwg(everyRole(container));
        for (size_t size = 6; size < whole.size(); size += 7) {
            try {
                drawing::readDrawingFonts(std::span<const uint8_t>(whole).first(size));
            } catch (const drawing::DrawingError& e) {
                EXPECT_EQ(e.kind(), drawing::DrawingErrorKind::damaged) << size << ": " << e.what();
            }
        }
    }
}

// A hostile file: what it asks the reader to do (read a page again and
// again, read an object again and again) or what it lacks (an object map
// that ends as maps end) makes it damaged, for any container.
struct HostileCase {
    const char* name;
    Container container;
    tests::drawing_dwg::Damage damage;
    const char* message;
};

TEST(DwgErrors, HostileMapsAreDamage) {
    auto pages = [](uint32_t repeats) { return tests::drawing_dwg::Damage{.objectMapPageRepeats = repeats}; };
    auto entries = [](size_t repeats) { return tests::drawing_dwg::Damage{.objectMapRepeats = repeats}; };
    auto cut = [](size_t size) { return tests::drawing_dwg::Damage{.objectMapSize = size}; };
    std::vector<HostileCase> cases = {
        // Each listing of the page expands to 1 MiB: 4 GiB to write for a
        // file of 70 KB (2007: 230 KB).
        {"map page listed 4,000 times", Container::r2004, pages(4000), "more decompressed data"},
        {"map page listed 4,000 times", Container::r2018, pages(4000), "more decompressed data"},
        {"map page listed 4,000 times", Container::r2007, pages(4000), "more decompressed data"},
    };
    for (const ContainerCase& c : kContainers) {
        cases.push_back({"entries twice", c.container, entries(2), "more object data than the drawing holds"});
        cases.push_back({"entries 30,000 times", c.container, entries(30000), "object map"});
        cases.push_back({"empty map", c.container, cut(0), "object map: it ends before its last section"});
        cases.push_back({"map of one byte", c.container, cut(1), "object map: it ends before its last section"});
        cases.push_back({"map without its last section", c.container,
                         tests::drawing_dwg::Damage{.lastMapSection = false},
                         "object map: it ends before its last section"});
    }
    for (const HostileCase& c : cases) {
        tests::drawing_dwg::Drawing d = everyRole(c.container);
        d.damage = c.damage;
        std::vector<uint8_t> file = tests::drawing_dwg::writeDwg(d);
        try {
            drawing::dwg::readContents(file);
            ADD_FAILURE() << c.name << " (container " << int(c.container) << "): read";
        } catch (const drawing::DrawingError& e) {
            EXPECT_EQ(e.kind(), drawing::DrawingErrorKind::damaged) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << " (container " << int(c.container) << "): " << e.what();
        }
    }
}

// A page listed once, expanding to 1 MiB, reads: what fails above is the
// repeats.
TEST(DwgErrors, AnExpandingMapPageListedOnceReads) {
    for (Container container : {Container::r2004, Container::r2007, Container::r2018}) {
        tests::drawing_dwg::Drawing d = everyRole(container);
        d.damage.objectMapPageRepeats = 1;
        EXPECT_EQ(tests::drawing::show(drawing::readDrawingFonts(tests::drawing_dwg::writeDwg(d))), kEveryRole);
    }
}

TEST(DwgErrors, NotADwgFile) {
    EXPECT_FALSE(drawing::dwg::looksLikeDwg(std::vector<uint8_t>{'A', 'C', '1', '0', 'x', '5'}));
    EXPECT_TRUE(drawing::dwg::looksLikeDwg(std::vector<uint8_t>{'A', 'C', '1', '0', '1', '5'}));
    EXPECT_THROW(drawing::dwg::readContents(std::vector<uint8_t>{'A', 'C'}), drawing::DrawingError);
}

}  // namespace
