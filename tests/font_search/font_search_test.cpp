// The search order over the places, what counts as found and where, and the
// report's lines, on a computer whose folders and families the test lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "font_search/font_search.h"
#include "tests/shx/shx_writer.h"

using namespace font_search;
using drawing::FontReference;
using drawing::FontRole;

namespace {

using drawing::shx::Kind;
using tests::shx::FontSpec;

std::vector<uint8_t> font(Kind kind, std::vector<uint16_t> codes = {'A'}) {
    return tests::shx::writeFont(FontSpec{kind, std::move(codes)});
}

// Folders and the files they hold, and the families Windows has; names
// compared as Windows compares them. A file's bytes are its name's in
// `contents`; a file without any there cannot be read.
class FakeComputer : public Computer {
public:
    std::multimap<std::u16string, std::u16string> files;      // folder -> file name
    std::map<std::u16string, std::vector<uint8_t>> contents;  // file name -> bytes
    std::vector<std::u16string> families;
    // Every read asked for: the file's name and how many bytes.
    mutable std::vector<std::pair<std::u16string, uint64_t>> reads;

    bool readFileStart(std::u16string_view, std::u16string_view fileName, uint64_t count, std::vector<uint8_t>& bytes,
                       uint64_t& fileSize) const override {
        reads.emplace_back(fileName, count);
        for (const auto& [name, b] : contents)
            if (sameFileName(name, fileName)) {
                bytes.assign(b.begin(), b.begin() + static_cast<ptrdiff_t>(std::min<uint64_t>(count, b.size())));
                fileSize = b.size();
                return true;
            }
        return false;
    }

    bool hasFile(std::u16string_view folder, std::u16string_view fileName) const override {
        for (const auto& [f, name] : files)
            if (sameFileName(f, folder) && sameFileName(name, fileName)) return true;
        return false;
    }
    bool hasFamily(std::u16string_view family) const override {
        for (const auto& f : families)
            if (sameFileName(f, family)) return true;
        return false;
    }
};

FontReference ref(std::u16string fileName, FontRole role) {
    FontReference r;
    r.written = fileName;
    r.fileName = std::move(fileName);
    r.role = role;
    r.styles = {u"Standard"};
    return r;
}

const std::vector<Place> kPlaces = {
    {u"C:\\Program Files\\AutoCAD 2018\\Fonts", PlaceKind::autocadFonts},
    {u"C:\\windows\\Fonts", PlaceKind::windowsFonts},
    {u"D:\\support", PlaceKind::supportPath},
    {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", PlaceKind::autocadFonts},
    {u"D:\\drawings", PlaceKind::drawingFolder},
    {u"c:\\program files\\autocad 2018\\fonts", PlaceKind::autocadFonts},
    {u"", PlaceKind::supportPath},
};

TEST(SearchOrder, DrawingFolderThenSupportPathThenInstallationsEachFolderOnce) {
    const std::vector<Place> order = searchOrder(kPlaces);
    std::vector<std::u16string> folders;
    for (const Place& p : order) folders.push_back(p.folder);
    EXPECT_EQ(folders,
              (std::vector<std::u16string>{u"D:\\drawings", u"D:\\support", u"C:\\Program Files\\AutoCAD 2018\\Fonts",
                                           u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"C:\\windows\\Fonts"}));
}

struct LocateCase {
    const char* what;
    FontReference reference;
    bool found;
    std::u16string folder;
    bool shx;
};

TEST(LocateFonts, EachFontStandsInTheFirstPlaceThatHoldsIt) {
    FakeComputer computer;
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
    computer.families = {u"SimSun", u"Arial"};
    computer.contents = {
        {u"own.shx", font(Kind::textFont)},
        {u"txt.shx", font(Kind::textFont)},
        {u"gbcbig.shx", font(Kind::bigFont, {0xB0A1})},
        {u"ltypeshp.shx", font(Kind::shapeFile)},
        {u"simsun.ttc", {'t', 't', 'c', 'f', 0, 2}},
        {u"arial.ttf", {0, 1, 0, 0, 0, 0x10}},
    };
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
    ASSERT_EQ(standings.size(), std::size(cases));
    for (size_t i = 0; i < standings.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(standings[i].reference.fileName, cases[i].reference.fileName);
        EXPECT_EQ(standings[i].found, cases[i].found);
        EXPECT_EQ(standings[i].folder, cases[i].folder);
        EXPECT_EQ(standings[i].shx, cases[i].shx);
        EXPECT_EQ(standings[i].fault, FileFault::none);
    }
}

struct CheckCase {
    const char* what;
    std::vector<uint8_t> file;  // no file when empty and `readable` is false
    bool readable;
    FontRole role;
    FileFault fault;
};

TEST(LocateFonts, AFileFoundServesOnlyWhenItIsUsableAndOfTheKindItsRoleNeeds) {
    auto cut = [](std::vector<uint8_t> b) {
        b.resize(b.size() - 8);
        return b;
    };
    std::vector<uint8_t> trueType = {0, 1, 0, 0, 0, 0x10, 0, 0x80};
    trueType.resize(200, 7);
    const CheckCase cases[] = {
        {"a text font as a font", font(Kind::textFont), true, FontRole::primaryFont, FileFault::none},
        {"a Unicode font as a font", font(Kind::unicodeFont), true, FontRole::primaryFont, FileFault::none},
        {"a big font as a big font", font(Kind::bigFont, {0xB0A1}), true, FontRole::bigFont, FileFault::none},
        {"a shape file as a shape file", font(Kind::shapeFile), true, FontRole::shapeFile, FileFault::none},
        {"a text font as a shape file", font(Kind::textFont), true, FontRole::shapeFile, FileFault::none},
        {"a big font named in a text", font(Kind::bigFont, {0xB0A1}), true, FontRole::inlineInText, FileFault::none},
        {"a big font as a font", font(Kind::bigFont, {0xB0A1}), true, FontRole::primaryFont, FileFault::wrongKind},
        {"a text font as a big font", font(Kind::textFont), true, FontRole::bigFont, FileFault::wrongKind},
        {"a Unicode font as a big font", font(Kind::unicodeFont), true, FontRole::bigFont, FileFault::wrongKind},
        {"a shape file as a font", font(Kind::shapeFile), true, FontRole::primaryFont, FileFault::wrongKind},
        {"a shape file named in a text", font(Kind::shapeFile), true, FontRole::inlineInText, FileFault::wrongKind},
        {"a big font as a shape file", font(Kind::bigFont, {0xB0A1}), true, FontRole::shapeFile, FileFault::wrongKind},
        {"a TrueType file renamed", trueType, true, FontRole::primaryFont, FileFault::notShx},
        {"an empty file", {}, true, FontRole::primaryFont, FileFault::empty},
        {"a font cut short", cut(font(Kind::textFont, {'A', 'B', 'C'})), true, FontRole::primaryFont,
         FileFault::cutShort},
        {"a file that cannot be read", {}, false, FontRole::bigFont, FileFault::unreadable},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeComputer computer;
        computer.files = {{u"D:\\fonts", u"f.shx"}};
        if (c.readable) computer.contents = {{u"f.shx", c.file}};
        drawing::DrawingFonts fonts;
        fonts.references = {ref(u"f.shx", c.role)};
        const std::vector<Place> places = {{u"D:\\fonts", PlaceKind::autocadFonts}};
        const auto standings = locateFonts(fonts, places, computer);
        ASSERT_EQ(standings.size(), 1u);
        EXPECT_TRUE(standings[0].found);
        EXPECT_EQ(standings[0].folder, u"D:\\fonts");
        EXPECT_EQ(standings[0].fault, c.fault);
        EXPECT_EQ(standings[0].usable(), c.fault == FileFault::none);
        EXPECT_EQ(standings[0].shapes != nullptr, c.fault == FileFault::none);
        // Counted missing, and so looked up in the catalogue.
        const std::vector<std::vector<FontStanding>> drawings = {standings};
        EXPECT_EQ(missingShxNames(drawings).size(), c.fault == FileFault::none ? 0u : 1u);
    }
}

TEST(LocateFonts, ATrueTypeFileFoundIsCheckedByItsSignature) {
    FakeComputer computer;
    computer.files = {{u"C:\\windows\\Fonts", u"simsun.ttc"}, {u"C:\\windows\\Fonts", u"fake.ttf"}};
    computer.contents = {{u"simsun.ttc", {'t', 't', 'c', 'f', 0, 2}}, {u"fake.ttf", font(Kind::textFont)}};
    drawing::DrawingFonts fonts;
    fonts.references = {ref(u"simsun.ttc", FontRole::primaryFont), ref(u"fake.ttf", FontRole::primaryFont)};
    const auto standings = locateFonts(fonts, kPlaces, computer);
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_TRUE(standings[0].usable());
    EXPECT_EQ(standings[1].fault, FileFault::notTrueType);
}

TEST(LocateFonts, EachFileIsReadOnceAndOnlyAsFarAsItsTablesReach) {
    std::vector<uint16_t> many;
    for (uint16_t c = 33; c < 256; ++c) many.push_back(c);
    const std::vector<uint8_t> big = font(Kind::textFont, many);
    FakeComputer computer;
    computer.files = {{u"D:\\fonts", u"romans.shx"}};
    computer.contents = {{u"romans.shx", big}};
    drawing::DrawingFonts fonts;
    fonts.references = {ref(u"romans.shx", FontRole::primaryFont), ref(u"ROMANS.SHX", FontRole::inlineInText),
                        ref(u"romans.shx", FontRole::bigFont)};
    const std::vector<Place> places = {{u"D:\\fonts", PlaceKind::autocadFonts}};
    const auto standings = locateFonts(fonts, places, computer);
    ASSERT_EQ(standings.size(), 3u);
    EXPECT_TRUE(standings[0].usable());
    EXPECT_TRUE(standings[1].usable());
    EXPECT_EQ(standings[2].fault, FileFault::wrongKind);
    ASSERT_FALSE(computer.reads.empty());
    uint64_t largest = 0;
    for (const auto& [name, count] : computer.reads) {
        EXPECT_EQ(name, u"romans.shx");
        largest = std::max(largest, count);
    }
    EXPECT_LE(computer.reads.size(), 3u) << "one file, read in up to three steps";
    EXPECT_LT(largest, big.size() / 2);
}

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

TEST(MissingShxNames, OnceEachOverAllDrawingsInTheOrderFirstMet) {
    const std::vector<std::vector<FontStanding>> drawings = {
        {standing(u"txt.shx", FontRole::primaryFont, false), standing(u"SimHei", FontRole::trueTypeFamily, false),
         standing(u"romans.shx", FontRole::primaryFont, true)},
        {standing(u"gbcbig.shx", FontRole::bigFont, false), standing(u"TXT.SHX", FontRole::inlineInText, false)},
        {},
    };
    EXPECT_EQ(missingShxNames(drawings), (std::vector<std::u16string>{u"txt.shx", u"gbcbig.shx"}));
}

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

TEST(DrawingReport, AFileFoundThatCannotServeIsMissingAndSaysWhy) {
    auto unusable = [](std::u16string name, FontRole role, FileFault fault, bool inCatalogue,
                       Kind kind = Kind::textFont) {
        FontStanding s = standing(std::move(name), role, true, inCatalogue, u"D:\\fonts");
        s.fault = fault;
        s.kind = kind;
        return s;
    };
    const std::vector<FontStanding> fonts = {
        unusable(u"hztxt.shx", FontRole::bigFont, FileFault::wrongKind, true, Kind::textFont),
        unusable(u"gbcbig.shx", FontRole::primaryFont, FileFault::wrongKind, true, Kind::bigFont),
        unusable(u"ltypeshp.shx", FontRole::primaryFont, FileFault::wrongKind, false, Kind::shapeFile),
        unusable(u"txt.shx", FontRole::primaryFont, FileFault::notShx, true),
        unusable(u"romans.shx", FontRole::primaryFont, FileFault::empty, true),
        unusable(u"simplex.shx", FontRole::primaryFont, FileFault::cutShort, false),
        unusable(u"isocp.shx", FontRole::primaryFont, FileFault::damaged, false),
        unusable(u"tssdeng.shx", FontRole::primaryFont, FileFault::unreadable, false),
        unusable(u"msyh.ttf", FontRole::primaryFont, FileFault::notTrueType, false),
    };
    EXPECT_EQ(drawingReport(u"plan.dwg", fonts),
              u"plan.dwg\r\n"
              u"  hztxt.shx  大字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是 SHX 字体，不能用作大字体）\r\n"
              u"  gbcbig.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是大字体，不能用作字体）\r\n"
              u"  ltypeshp.shx  字体  缺少，目录中没有（D:\\fonts 中的同名文件是形文件，不能用作字体）\r\n"
              u"  txt.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件不是 SHX 字体文件）\r\n"
              u"  romans.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是空文件）\r\n"
              u"  simplex.shx  字体  缺少，目录中没有（D:\\fonts 中的同名文件不完整，已被截断）\r\n"
              u"  isocp.shx  字体  缺少，目录中没有（D:\\fonts 中的同名文件已损坏）\r\n"
              u"  tssdeng.shx  字体  缺少，目录中没有（D:\\fonts 中的同名文件无法读取）\r\n"
              u"  msyh.ttf  字体  缺少，目录中没有（D:\\fonts 中的同名文件不是 TrueType 字体文件）\r\n"
              u"缺少 9 个字体，其中 4 个可在列表中下载。\r\n");
}

TEST(DrawingReport, ADrawingWithoutFontsSaysSo) {
    EXPECT_EQ(drawingReport(u"empty.dxf", {}),
              u"empty.dxf\r\n"
              u"  图纸中没有指定字体。\r\n"
              u"缺少 0 个字体，其中 0 个可在列表中下载。\r\n");
}

TEST(UnreadableReport, OneLineNamingTheFileAndWhy) {
    EXPECT_EQ(unreadableReport(u"notes.txt", u"not a DXF or DWG drawing"),
              u"图纸无法读取：notes.txt（not a DXF or DWG drawing）\r\n");
    EXPECT_EQ(unreadableReport(u"a.dwg", u""), u"图纸无法读取：a.dwg\r\n");
}

TEST(SameFileName, AsWindowsComparesNames) {
    EXPECT_TRUE(sameFileName(u"TXT.SHX", u"txt.shx"));
    EXPECT_TRUE(sameFileName(u"Ärger.shx", u"ärger.SHX"));
    EXPECT_TRUE(sameFileName(u"ＡＢ.shx", u"ａｂ.shx"));
    EXPECT_FALSE(sameFileName(u"txt.shx", u"txt.shx "));
    EXPECT_FALSE(sameFileName(u"宋体.shx", u"黑体.shx"));
}

}  // namespace
