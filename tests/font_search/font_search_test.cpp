// The search order over the places, what counts as found and where, and the
// report's lines, on a computer whose folders and families the test lists.
#include <gtest/gtest.h>

#include <map>

#include "font_search/font_search.h"

using namespace font_search;
using drawing::FontReference;
using drawing::FontRole;

namespace {

// Folders and the files they hold, and the families Windows has; names
// compared as Windows compares them.
class FakeComputer : public Computer {
public:
    // A multimap, because one folder holds several files and the same file name may stand in
    // several folders.
    std::multimap<std::u16string, std::u16string> files;  // folder -> file name
    std::vector<std::u16string> families;

    // Scans every pair instead of looking up the key: the map orders folders by exact spelling,
    // while a match here must ignore letter case in both folder and file name. The fake therefore
    // leans on sameFileName, which has its own test below.
    bool hasFile(std::u16string_view folder, std::u16string_view fileName) const override {
        for (const auto& [f, name] : files)
            if (sameFileName(f, folder) && sameFileName(name, fileName)) return true;
        return false;
    }
    // Answers only yes or no, so the folder reported for a family has to come from the list of
    // places.
    bool hasFamily(std::u16string_view family) const override {
        for (const auto& f : families)
            if (sameFileName(f, family)) return true;
        return false;
    }
};

// Builds a reference as a drawing would give it, with the written and the resolved name alike.
// `written` must be copied before `fileName` is moved from; swapping the two lines would leave it
// without the name.
FontReference ref(std::u16string fileName, FontRole role) {
    FontReference r;
    r.written = fileName;
    r.fileName = std::move(fileName);
    r.role = role;
    r.styles = {u"Standard"};
    return r;
}

// Listed out of search order on purpose. The sixth entry repeats the first in another letter case
// and the last has no folder; neither may survive the ordering.
const std::vector<Place> kPlaces = {
    {u"C:\\Program Files\\AutoCAD 2018\\Fonts", PlaceKind::autocadFonts},
    {u"C:\\windows\\Fonts", PlaceKind::windowsFonts},
    {u"D:\\support", PlaceKind::supportPath},
    {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", PlaceKind::autocadFonts},
    {u"D:\\drawings", PlaceKind::drawingFolder},
    {u"c:\\program files\\autocad 2018\\fonts", PlaceKind::autocadFonts},
    {u"", PlaceKind::supportPath},
};

// Seven places go in and five come out. The two installations keep their order from the list, the
// repeated one keeps its first spelling, and Windows' own folder comes last although it was listed
// second.
TEST(SearchOrder, DrawingFolderThenSupportPathThenInstallationsEachFolderOnce) {
    const std::vector<Place> order = searchOrder(kPlaces);
    std::vector<std::u16string> folders;
    for (const Place& p : order) folders.push_back(p.folder);
    EXPECT_EQ(folders,
              (std::vector<std::u16string>{u"D:\\drawings", u"D:\\support", u"C:\\Program Files\\AutoCAD 2018\\Fonts",
                                           u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"C:\\windows\\Fonts"}));
}

// One reference and the standing expected for it. `folder` is empty when the font is not found;
// `shx` is expected even then, since it tells the kind of font and not whether it exists.
struct LocateCase {
    const char* what;
    FontReference reference;
    bool found;
    std::u16string folder;
    bool shx;
};

TEST(LocateFonts, EachFontStandsInTheFirstPlaceThatHoldsIt) {
    FakeComputer computer;
    // txt.shx stands in two folders so that the order decides: the support path must win over the
    // 2018 installation. Each other file stands in one folder only, which shows that its kind of
    // place is searched at all.
    computer.files = {
        {u"D:\\drawings", u"own.shx"},
        {u"D:\\support", u"txt.shx"},
        {u"C:\\Program Files\\AutoCAD 2018\\Fonts", u"txt.shx"},
        {u"C:\\Program Files\\AutoCAD 2018\\Fonts", u"GBCBIG.SHX"},
        {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"ltypeshp.shx"},
        {u"C:\\windows\\Fonts", u"simsun.ttc"},
        {u"C:\\windows\\Fonts", u"hztxt.shx"},  // SHX files there are not AutoCAD's
        {u"D:\\support", u"arial.ttf"},
    };
    // Families are known apart from files: no file listed above is named after SimSun in a way the
    // fake connects, yet the reference "simsun" must be found.
    computer.families = {u"SimSun", u"Arial"};
    const LocateCase cases[] = {
        {"in the drawing's folder", ref(u"own.shx", FontRole::primaryFont), true, u"D:\\drawings", true},
        {"support path before the installation", ref(u"TXT.SHX", FontRole::primaryFont), true, u"D:\\support", true},
        {"an installation, letter case aside", ref(u"gbcbig.shx", FontRole::bigFont), true,
         u"C:\\Program Files\\AutoCAD 2018\\Fonts", true},
        {"the 32-bit installation", ref(u"ltypeshp.shx", FontRole::shapeFile), true,
         u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", true},
        {"an SHX file only in Windows' fonts", ref(u"hztxt.shx", FontRole::bigFont), false, u"", true},
        {"nowhere", ref(u"chineset.shx", FontRole::inlineInText), false, u"", true},
        {"a TrueType file in Windows' fonts", ref(u"simsun.ttc", FontRole::primaryFont), true, u"C:\\windows\\Fonts",
         false},
        {"a TrueType file on the support path", ref(u"ARIAL.TTF", FontRole::primaryFont), true, u"D:\\support", false},
        {"a family Windows has", ref(u"simsun", FontRole::trueTypeFamily), true, u"C:\\windows\\Fonts", false},
        {"a family Windows lacks", ref(u"Morvane Sans", FontRole::trueTypeFamily), false, u"", false},
        {"a file of another kind", ref(u"old.fnt", FontRole::primaryFont), false, u"", false},
        {"no name", ref(u"", FontRole::primaryFont), false, u"", false},
    };
    drawing::DrawingFonts fonts;
    for (const auto& c : cases) fonts.references.push_back(c.reference);
    const std::vector<FontStanding> standings = locateFonts(fonts, kPlaces, computer);
    // Fatal on a mismatch, because the loop below pairs standings with cases by index and would
    // read past the array if there were more standings than cases.
    ASSERT_EQ(standings.size(), std::size(cases));
    for (size_t i = 0; i < standings.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(standings[i].reference.fileName, cases[i].reference.fileName);
        EXPECT_EQ(standings[i].found, cases[i].found);
        EXPECT_EQ(standings[i].folder, cases[i].folder);
        EXPECT_EQ(standings[i].shx, cases[i].shx);
    }
}

// The counterpart of the family case above: with an empty list of places there is no Windows
// folder to name, but the family still counts as found because the computer has it.
TEST(LocateFonts, WithoutWindowsFontsFolderAFamilyIsFoundWithoutAFolder) {
    FakeComputer computer;
    computer.families = {u"SimSun"};
    drawing::DrawingFonts fonts;
    fonts.references = {ref(u"SimSun", FontRole::trueTypeFamily)};
    const std::vector<Place> none;
    const auto standings = locateFonts(fonts, none, computer);
    ASSERT_EQ(standings.size(), 1u);
    EXPECT_TRUE(standings[0].found);
    EXPECT_EQ(standings[0].folder, u"");
}

FontStanding standing(std::u16string name, FontRole role, bool found, bool inCatalogue = false,
                      std::u16string folder = {}) {
    FontStanding s;
    s.reference = ref(name, role);
    s.shx = role != FontRole::trueTypeFamily;
    s.found = found;
    s.inCatalogue = inCatalogue;
    s.folder = std::move(folder);
    return s;
}

// The first drawing gives only txt.shx, as SimHei is no SHX font and romans.shx is found. The
// second adds gbcbig.shx, while TXT.SHX is a repeat in another letter case, so the first spelling
// stays. The empty drawing adds nothing.
TEST(MissingShxNames, OnceEachOverAllDrawingsInTheOrderFirstMet) {
    const std::vector<std::vector<FontStanding>> drawings = {
        {standing(u"txt.shx", FontRole::primaryFont, false), standing(u"SimHei", FontRole::trueTypeFamily, false),
         standing(u"romans.shx", FontRole::primaryFont, true)},
        {standing(u"gbcbig.shx", FontRole::bigFont, false), standing(u"TXT.SHX", FontRole::inlineInText, false)},
        {},
    };
    EXPECT_EQ(missingShxNames(drawings), (std::vector<std::u16string>{u"txt.shx", u"gbcbig.shx"}));
}

// Each reference keeps its own line, even when a font recurs in another role, but the closing
// count takes each missing font once. Four lines say missing, yet gbcbig.shx and GBCBIG.SHX are
// one font, which leaves three, one of them in the catalogue. A missing family counts here, unlike
// in missingShxNames.
TEST(DrawingReport, NamesTheDrawingEachFontItsRoleAndWhereItStands) {
    const std::vector<FontStanding> fonts = {
        standing(u"romans.shx", FontRole::primaryFont, true, false, u"D:\\support"),
        standing(u"gbcbig.shx", FontRole::bigFont, false, true),
        standing(u"ltypeshp.shx", FontRole::shapeFile, false, false),
        standing(u"GBCBIG.SHX", FontRole::inlineInText, false, true),
        standing(u"SimSun", FontRole::trueTypeFamily, true, false, u"C:\\windows\\Fonts"),
        standing(u"Morvane Sans", FontRole::trueTypeFamily, false, false),
    };
    EXPECT_EQ(drawingReport(u"plan.dwg", fonts),
              u"plan.dwg\r\n"
              u"  romans.shx  字体  已安装：D:\\support\r\n"
              u"  gbcbig.shx  大字体  缺少，可在列表中下载\r\n"
              u"  ltypeshp.shx  形文件  缺少，目录中没有\r\n"
              u"  GBCBIG.SHX  文字中指定  缺少，可在列表中下载\r\n"
              u"  SimSun  TrueType 字体  已安装：C:\\windows\\Fonts\r\n"
              u"  Morvane Sans  TrueType 字体  缺少，目录中没有\r\n"
              u"缺少 3 个字体，其中 1 个可在列表中下载。\r\n");
}

// The closing count is written even when both numbers are zero.
TEST(DrawingReport, ADrawingWithoutFontsSaysSo) {
    EXPECT_EQ(drawingReport(u"empty.dxf", {}),
              u"empty.dxf\r\n"
              u"  图纸中没有指定字体。\r\n"
              u"缺少 0 个字体，其中 0 个可在列表中下载。\r\n");
}

TEST(UnreadableReport, OneLineNamingTheFileAndWhy) {
    EXPECT_EQ(unreadableReport(u"notes.txt", u"not a DXF or DWG drawing"),
              u"图纸无法读取：notes.txt（not a DXF or DWG drawing）\r\n");
    // With no reason given, the brackets go too, not just the text between them.
    EXPECT_EQ(unreadableReport(u"a.dwg", u""), u"图纸无法读取：a.dwg\r\n");
}

TEST(SameFileName, AsWindowsComparesNames) {
    EXPECT_TRUE(sameFileName(u"TXT.SHX", u"txt.shx"));
    EXPECT_TRUE(sameFileName(u"Ärger.shx", u"ärger.SHX"));
    // Full-width letters fold their case as well, so comparing with ASCII rules only would fail
    // here.
    EXPECT_TRUE(sameFileName(u"ＡＢ.shx", u"ａｂ.shx"));
    // A trailing space is part of the name and is not trimmed before comparing.
    EXPECT_FALSE(sameFileName(u"txt.shx", u"txt.shx "));
    EXPECT_FALSE(sameFileName(u"宋体.shx", u"黑体.shx"));
}

}  // namespace
