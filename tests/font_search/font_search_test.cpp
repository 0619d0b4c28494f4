// The search order over the places, what counts as found and where, the
// catalogue's questions and answer, and the report's lines, on a computer
// whose folders, files and families the test lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/file_name.h"
#include "base/text.h"
#include "drawing/code_pages.h"
#include "drawing/font_references.h"
#include "font_search/font_search.h"
#include "tests/shx/shx_writer.h"

using namespace font_search;
using drawing::FontReference;
using drawing::FontRole;

namespace {

using drawing::shx::Kind;

// Checks the font search from a drawing's references to the finished report, on a computer that
// exists only in memory. References made by ref and fontsOf go with a list of places into
// locateFonts, which asks FakeComputer for folders, file starts and families and gives a standing
// with one FontFile per font. catalogueQuestions then lists the names still missing,
// catalogueAnswer writes what the catalogue holds back into the same standings, and drawingReport
// turns a standing into text. Tests of the last steps skip the search and fill standings by hand
// with file. SHX contents come from this helper, which writes a font of the wanted kind holding
// just the given codes.
std::vector<uint8_t> font(Kind kind, std::vector<uint16_t> codes = {'A'}) {
    return tests::shx::writeFont(tests::shx::FontSpec{kind, std::move(codes)});
}

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// The length is spelled out because the literal starts with a NUL: taken as a C string it would be
// empty. Four bytes of mark and eleven of filler make 15.
const std::vector<uint8_t> kTrueType = bytesOf(std::string_view("\x00\x01\x00\x00 the tables", 15));

// Folders and the files they hold (with their bytes: a text font unless
// said), and the families Windows has; names compared as Windows compares
// them. Counts how often each folder is listed, and every read asked for.
class FakeComputer : public Computer {
public:
    struct File {
        std::u16string folder, name;
        // Made afresh for each entry that leaves it out, so a folder and a name are enough to list
        // a usable text font that holds the letter A. Entries about another kind or a broken file
        // have to give their bytes.
        std::vector<uint8_t> bytes = font(Kind::textFont);
        bool readable = true;
    };
    std::vector<File> files;
    std::vector<std::u16string> families;
    // Mutable, like reads, because the interface's methods are const and still have to leave a
    // trace for the tests.
    mutable std::map<std::u16string, int> listed;
    mutable std::vector<std::pair<std::u16string, size_t>> reads;  // the path and how many bytes

    std::vector<std::u16string> filesIn(std::u16string_view folder) const override {
        // Counted under the folded name, so a folder asked for in two spellings shows as listed
        // twice instead of once under each.
        ++listed[base::foldedFileName(folder)];
        std::vector<std::u16string> names;
        // Unreadable files are listed too. That is how a file can be found by its name and still
        // fail when its bytes are asked for.
        for (const File& f : files)
            if (base::sameFileName(f.folder, folder)) names.push_back(f.name);
        return names;
    }
    FileStart readStart(std::u16string_view path, size_t limit) const override {
        // Noted before the lookup and with the limit as asked, not as cut to the file's size, so
        // failed reads and requests that go too far are both visible to the tests.
        reads.emplace_back(path, limit);
        for (const File& f : files)
            if (f.readable && base::sameFileName(f.folder + u'\\' + f.name, path)) {
                const size_t n = std::min(limit, f.bytes.size());
                // The file's full size goes along with the bytes, however few were asked for: with
                // a limit of 64, a file of 200 bytes gives the size 200 and 64 bytes. The caller
                // can so tell a short read from a short file.
                return {true, f.bytes.size(), std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + long(n))};
            }
        // A file marked unreadable and a path that names nothing give the same empty answer; only
        // the folder's listing tells them apart.
        return {};
    }
    bool hasFamily(std::u16string_view family) const override {
        for (const auto& f : families)
            if (base::sameFileName(f, family)) return true;
        return false;
    }
    // The characters each family lacks, by family name.
    std::map<std::u16string, std::u16string> familyLacks;
    // A family without an entry in familyLacks lacks nothing, whether Windows has it or not. The
    // cast keeps only the low 16 bits of a character, so the characters used here must fit one
    // UTF-16 unit, as 龘 does.
    std::vector<char32_t> charactersMissingFrom(std::u16string_view family,
                                                const std::vector<char32_t>& characters) const override {
        std::vector<char32_t> missing;
        for (const auto& [name, lacks] : familyLacks)
            if (base::sameFileName(name, family))
                for (char32_t c : characters)
                    if (lacks.find(static_cast<char16_t>(c)) != std::u16string::npos) missing.push_back(c);
        return missing;
    }
};

// Makes a reference whose file name is worked out from the written one. Names of SHX and TrueType
// files go through lookupFileName, which gives gbcbig the ending .shx, while a family's name stays
// as written because it names no file.
FontReference ref(std::u16string written, FontRole role, std::vector<std::u16string> styles = {u"Standard"}) {
    FontReference r;
    // This has to come before the move in the next statement, which leaves the parameter without
    // its text.
    r.fileName = role == FontRole::trueTypeFamily ? written : drawing::lookupFileName(written);
    r.written = std::move(written);
    r.role = role;
    r.styles = std::move(styles);
    return r;
}

drawing::DrawingFonts fontsOf(std::vector<FontReference> refs) {
    drawing::DrawingFonts fonts;
    fonts.references = std::move(refs);
    return fonts;
}

// Out of search order on purpose of the first test, with one folder given twice in different
// letter case and one place whose folder is empty. The other tests that use the list rely on
// D:\drawings being the drawing's own folder, since relative paths start there.
const std::vector<Place> kPlaces = {
    {u"C:\\Program Files\\AutoCAD 2018\\Fonts", PlaceKind::autocadFonts},
    {u"C:\\windows\\Fonts", PlaceKind::windowsFonts},
    {u"D:\\support", PlaceKind::supportPath},
    {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", PlaceKind::autocadFonts},
    {u"D:\\drawings", PlaceKind::drawingFolder},
    {u"c:\\program files\\autocad 2018\\fonts", PlaceKind::autocadFonts},
    {u"", PlaceKind::supportPath},
};

// Seven places become five. The second spelling of the 2018 folder and the empty folder drop out,
// the first spelling is the one kept, and the two installations stay in the order given. Windows'
// own fonts come last although they were second in the list.
TEST(SearchOrder, DrawingFolderThenSupportPathThenInstallationsEachFolderOnce) {
    const std::vector<Place> order = searchOrder(kPlaces);
    std::vector<std::u16string> folders;
    for (const Place& p : order) folders.push_back(p.folder);
    EXPECT_EQ(folders,
              (std::vector<std::u16string>{u"D:\\drawings", u"D:\\support", u"C:\\Program Files\\AutoCAD 2018\\Fonts",
                                           u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"C:\\windows\\Fonts"}));
}

// One reference and what the search must say of it. An empty folder goes with a font that was not
// found.
struct LocateCase {
    const char* what;
    FontReference reference;
    bool usable;
    std::u16string folder;
    // Follows from the name and role asked for, not from what was found: hztxt.shx is an SHX font
    // even when it is missing, while a family, a .ttf and an .fnt are not.
    bool shx = true;
    bool notAFileName = false;
};

TEST(LocateFonts, EachFontStandsInTheFirstPlaceThatHoldsIt) {
    FakeComputer computer;
    // Folders carry no backslash at their end because the fake joins folder and name with one, so
    // "D:" and "root.shx" make D:\root.shx. Several names stand in two folders, or in one the
    // search must not use, so that a wrong order or a wrongly resolved path gives a different
    // folder.
    computer.files = {
        {u"D:\\drawings", u"own.shx"},
        {u"D:\\support", u"txt.shx"},
        {u"C:\\Program Files\\AutoCAD 2018\\Fonts", u"txt.shx"},
        {u"C:\\Program Files\\AutoCAD 2018\\Fonts", u"GBCBIG.SHX", font(Kind::bigFont, {0xB0A1})},
        {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"ltypeshp.shx", font(Kind::shapeFile)},
        {u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts", u"Łódź.shx"},
        {u"C:\\windows\\Fonts", u"simsun.ttc", kTrueType},
        {u"C:\\windows\\Fonts", u"hztxt.shx"},  // SHX files there are not AutoCAD's
        {u"C:\\windows\\Fonts", u"renamed.ttf"},
        {u"D:\\support", u"arial.ttf", kTrueType},
        {u"C:\\fonts", u"hzfs.shx"},
        {u"D:\\lib", u"up.shx"},
        {u"D:\\drawings", u"path.shx"},
        {u"D:\\drawings", u"gone.shx"},
        {u"D:\\drawings\\fonts", u"sub.shx", font(Kind::bigFont, {0xB0A1})},
        {u"\\\\server\\share\\fonts", u"unc.shx"},
        {u"D:", u"root.shx"},
        {u"D:", u"root2.shx"},
        {u"D:\\drawings", u"cur.shx"},
        {u"C:\\fonts", u"cur.shx"},  // not where "C:fonts\\" leads
        {u"\\\\server\\share", u"top.shx"},
    };
    // Matched by name alone. The family simsun is reported in C:\windows\Fonts because that place
    // is in the list, not because a file of the family was looked for.
    computer.families = {u"SimSun", u"Arial"};
    const LocateCase cases[] = {
        {"in the drawing's folder", ref(u"own.shx", FontRole::primaryFont), true, u"D:\\drawings"},
        {"support path before the installation", ref(u"TXT.SHX", FontRole::primaryFont), true, u"D:\\support"},
        {"an installation, letter case aside", ref(u"gbcbig", FontRole::bigFont), true,
         u"C:\\Program Files\\AutoCAD 2018\\Fonts"},
        {"the 32-bit installation", ref(u"ltypeshp.shx", FontRole::shapeFile), true,
         u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts"},
        {"letter case aside beyond ASCII", ref(u"ŁÓDŹ.SHX", FontRole::primaryFont), true,
         u"C:\\Program Files (x86)\\AutoCAD 2010\\Fonts"},
        {"an SHX file only in Windows' fonts", ref(u"hztxt.shx", FontRole::bigFont), false, u""},
        {"nowhere", ref(u"chineset.shx", FontRole::inlineInText), false, u""},
        {"a TrueType file in Windows' fonts", ref(u"simsun.ttc", FontRole::primaryFont), true, u"C:\\windows\\Fonts",
         false},
        {"a TrueType file on the support path", ref(u"ARIAL.TTF", FontRole::primaryFont), true, u"D:\\support", false},
        {"a family Windows has", ref(u"simsun", FontRole::trueTypeFamily), true, u"C:\\windows\\Fonts", false},
        {"a family Windows lacks", ref(u"Morvane Sans", FontRole::trueTypeFamily), false, u"", false},
        {"a file of another kind", ref(u"old.fnt", FontRole::primaryFont), false, u"", false},
        {"an absolute path", ref(u"C:\\fonts\\hzfs.shx", FontRole::primaryFont), true, u"C:\\fonts"},
        {"a path relative to the drawing", ref(u"fonts/sub", FontRole::bigFont), true, u"D:\\drawings\\fonts"},
        {"a path going up", ref(u"..\\lib\\.\\up.shx", FontRole::primaryFont), true, u"D:\\lib"},
        {"a path that holds nothing, then the bare name", ref(u"E:\\gone\\gone.shx", FontRole::inlineInText), true,
         u"D:\\drawings"},
        {"a network share", ref(u"\\\\server\\share\\fonts\\unc.shx", FontRole::primaryFont), true,
         u"\\\\server\\share\\fonts"},
        {"a share's root, however far up", ref(u"\\\\server\\share\\..\\..\\top.shx", FontRole::primaryFont), true,
         u"\\\\server\\share"},
        {"the root of the drawing's drive", ref(u"\\root.shx", FontRole::primaryFont), true, u"D:"},
        {"the drive's root, however far up", ref(u"../../../root2.shx", FontRole::inlineInText), true, u"D:"},
        {"a drive's current folder, which a drop has none of", ref(u"C:fonts\\cur.shx", FontRole::primaryFont), true,
         u"D:\\drawings"},
        {"a path the drawing's folder holds too", ref(u"\\x\\path.shx", FontRole::primaryFont), true, u"D:\\drawings"},
        {"a name longer than any file name", ref(std::u16string(300, u'a'), FontRole::primaryFont), false, u"", true,
         true},
        {"a wildcard", ref(u"*.shx", FontRole::primaryFont), false, u"", true, true},
        {"a NUL", ref(std::u16string(u"own\0.shx", 8), FontRole::primaryFont), false, u"", true, true},
    };
    std::vector<FontReference> refs;
    for (const auto& c : cases) refs.push_back(c.reference);
    const DrawingStanding standing = locateFonts(fontsOf(refs), kPlaces, computer);
    // Results are paired with cases by index, and references to the same font are merged into one
    // file. A new case must therefore name a font no other case names, or this count stops the
    // test before the pairs slip.
    ASSERT_EQ(standing.files.size(), std::size(cases));
    for (size_t i = 0; i < standing.files.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const FontFile& f = standing.files[i];
        // The name stays the one the drawing asked for. The file on disk is GBCBIG.SHX, yet the
        // entry is still called gbcbig.shx.
        EXPECT_EQ(f.name, cases[i].reference.fileName);
        EXPECT_EQ(f.usable(), cases[i].usable);
        EXPECT_EQ(f.folder, cases[i].folder);
        EXPECT_EQ(f.shx, cases[i].shx);
        EXPECT_EQ(f.notAFileName, cases[i].notAFileName);
        // A fault speaks of a file that was found and cannot serve. A font that is nowhere, or
        // whose name can be no file name, has none, so the absence of a fault does not mean the
        // font is usable.
        EXPECT_EQ(f.fault, FileFault::none);
    }
    // However many names, each folder is listed once at most.
    for (const auto& [folder, times] : computer.listed) EXPECT_EQ(times, 1) << base::toUtf8(folder);
}

TEST(LocateFonts, ATrueTypeFileIsCheckedByItsFirstBytes) {
    FakeComputer computer;
    const std::u16string fonts = u"C:\\windows\\Fonts";
    // The first four start with the marks 00 01 00 00, OTTO, true and ttcf, and all are accepted.
    // Of the rest, one is an SHX font under a .ttf name, one has two bytes, too few for a mark,
    // and one has none, which is reported as empty and not as a file of another format.
    computer.files = {{fonts, u"good.ttf", kTrueType},
                      {fonts, u"open.otf", bytesOf("OTTO and more")},
                      {fonts, u"apple.ttf", bytesOf("true and more")},
                      {fonts, u"many.ttc", bytesOf("ttcf and more")},
                      {fonts, u"renamed.ttf", font(Kind::textFont)},
                      {fonts, u"cut.ttf", {0, 1}},
                      {fonts, u"empty.ttf", {}}};
    const DrawingStanding standing =
        locateFonts(fontsOf({ref(u"good.ttf", FontRole::primaryFont), ref(u"open.otf", FontRole::primaryFont),
                             ref(u"apple.ttf", FontRole::primaryFont), ref(u"many.ttc", FontRole::primaryFont),
                             ref(u"renamed.ttf", FontRole::primaryFont), ref(u"cut.ttf", FontRole::primaryFont),
                             ref(u"empty.ttf", FontRole::primaryFont)}),
                    kPlaces, computer);
    std::vector<FileFault> faults;
    for (const FontFile& f : standing.files) {
        faults.push_back(f.fault);
        // Being found and being TrueType are settled by the name. The contents change only the
        // fault, so a bad file is still found.
        EXPECT_TRUE(f.found);
        EXPECT_TRUE(f.trueType);
    }
    EXPECT_EQ(faults, (std::vector<FileFault>{FileFault::none, FileFault::none, FileFault::none, FileFault::none,
                                              FileFault::notTrueType, FileFault::notTrueType, FileFault::empty}));
}

// One file's bytes, the roles that name it, and the fault expected. Each role becomes a reference
// of its own to the same file.
struct CheckCase {
    const char* what;
    std::vector<uint8_t> file;
    bool readable;
    std::vector<FontRole> roles;
    FileFault fault;
};

// One file must suit all the roles that name it, so a text font that is wanted as a font and as a
// big font is at fault as a whole. A text names fonts without saying which kind it means, so text
// fonts and big fonts both pass there, while a shape file does not.
TEST(LocateFonts, AFileFoundServesOnlyWhenItIsUsableAndOfTheKindEachRoleNeeds) {
    // Takes a copy, so the font passed in stays whole. The font must have at least eight bytes, as
    // a smaller size would wrap around to a huge one.
    auto cut = [](std::vector<uint8_t> b) {
        b.resize(b.size() - 8);
        return b;
    };
    // A TrueType start under the name f.shx, filled up to 200 bytes so that it is neither empty
    // nor tiny. What counts is the ending of the name: the file is faulted as not being SHX,
    // though its mark would do for a .ttf.
    std::vector<uint8_t> trueType = {0, 1, 0, 0, 0, 0x10, 0, 0x80};
    trueType.resize(200, 7);
    using R = FontRole;
    const CheckCase cases[] = {
        {"a text font as a font", font(Kind::textFont), true, {R::primaryFont}, FileFault::none},
        {"a Unicode font as a font", font(Kind::unicodeFont), true, {R::primaryFont}, FileFault::none},
        {"a big font as a big font", font(Kind::bigFont, {0xB0A1}), true, {R::bigFont}, FileFault::none},
        {"a shape file as a shape file", font(Kind::shapeFile), true, {R::shapeFile}, FileFault::none},
        {"a text font as a shape file", font(Kind::textFont), true, {R::shapeFile}, FileFault::none},
        {"a big font named in a text", font(Kind::bigFont, {0xB0A1}), true, {R::inlineInText}, FileFault::none},
        {"a text font as a font and in a text",
         font(Kind::textFont),
         true,
         {R::primaryFont, R::inlineInText},
         FileFault::none},
        {"a big font as a font", font(Kind::bigFont, {0xB0A1}), true, {R::primaryFont}, FileFault::wrongKind},
        {"a text font as a big font", font(Kind::textFont), true, {R::bigFont}, FileFault::wrongKind},
        {"a text font as a font and a big font",
         font(Kind::textFont),
         true,
         {R::primaryFont, R::bigFont},
         FileFault::wrongKind},
        {"a Unicode font as a big font", font(Kind::unicodeFont), true, {R::bigFont}, FileFault::wrongKind},
        {"a shape file as a font", font(Kind::shapeFile), true, {R::primaryFont}, FileFault::wrongKind},
        {"a shape file named in a text", font(Kind::shapeFile), true, {R::inlineInText}, FileFault::wrongKind},
        {"a big font as a shape file", font(Kind::bigFont, {0xB0A1}), true, {R::shapeFile}, FileFault::wrongKind},
        {"a TrueType file renamed", trueType, true, {R::primaryFont}, FileFault::notShx},
        {"an empty file", {}, true, {R::primaryFont}, FileFault::empty},
        {"a font cut short", cut(font(Kind::textFont, {'A', 'B', 'C'})), true, {R::primaryFont}, FileFault::cutShort},
        {"a file that cannot be read", {}, false, {R::bigFont}, FileFault::unreadable},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeComputer computer;
        computer.files = {{u"D:\\fonts", u"f.shx", c.file, c.readable}};
        std::vector<FontReference> refs;
        for (FontRole role : c.roles) refs.push_back(ref(u"f.shx", role));
        const std::vector<Place> places = {{u"D:\\fonts", PlaceKind::autocadFonts}};
        // Kept in a list of one because the catalogue is asked about several drawings at a time.
        const std::vector<DrawingStanding> drawings = {locateFonts(fontsOf(refs), places, computer)};
        // Cases with two roles give two references but one file, since both name f.shx.
        ASSERT_EQ(drawings[0].files.size(), 1u);
        const FontFile& f = drawings[0].files[0];
        EXPECT_TRUE(f.found);
        EXPECT_EQ(f.folder, u"D:\\fonts");
        EXPECT_EQ(f.fault, c.fault);
        // The role at fault is compared with the case's last one, so a case with several roles has
        // to put the one that fails at the end, as the text font wanted as a font and a big font
        // does.
        if (c.fault == FileFault::wrongKind) {
            EXPECT_EQ(f.faultRole, c.roles.back());
        }
        EXPECT_EQ(f.usable(), c.fault == FileFault::none);
        // The shapes are there exactly when the file can serve; for a file with any fault the
        // pointer is null.
        EXPECT_EQ(f.shapes != nullptr, c.fault == FileFault::none);
        // Counted missing, and so asked of the catalogue.
        EXPECT_EQ(catalogueQuestions(drawings).size(), c.fault == FileFault::none ? 0u : 1u);
    }
}

// Two spellings of one name must lead to a single file and not to a second round of reads. The
// size of each read is bounded as well, so loading the whole font just to learn which characters
// it has would fail here.
TEST(LocateFonts, EachFileIsReadOnceAndOnlyAsFarAsItsTablesReach) {
    std::vector<uint16_t> many;
    // Codes 33 to 255 make 223 characters, which gives the file plenty of shape data behind its
    // tables.
    for (uint16_t c = 33; c < 256; ++c) many.push_back(c);
    const std::vector<uint8_t> big = font(Kind::textFont, many);
    FakeComputer computer;
    computer.files = {{u"D:\\fonts", u"romans.shx", big}};
    const std::vector<Place> places = {{u"D:\\fonts", PlaceKind::autocadFonts}};
    const DrawingStanding standing =
        locateFonts(fontsOf({ref(u"romans.shx", FontRole::primaryFont), ref(u"ROMANS.SHX", FontRole::inlineInText)}),
                    places, computer);
    ASSERT_EQ(standing.files.size(), 1u);
    EXPECT_TRUE(standing.files[0].usable());
    ASSERT_FALSE(computer.reads.empty());
    size_t largest = 0;
    for (const auto& [path, count] : computer.reads) {
        EXPECT_EQ(path, u"D:\\fonts\\romans.shx");
        largest = std::max(largest, count);
    }
    EXPECT_LE(computer.reads.size(), 3u) << "one file, read in up to three steps";
    // Compares the largest amount asked for in one read, not the sum of the reads.
    EXPECT_LT(largest, big.size() / 2);
}

// Five references become three files: the two spellings of simplex, the two of gbcbig, and the
// family Simplex. The first spelling gives the name, and style names are compared without letter
// case, so "standard" adds nothing to "Standard". The computer holds no files, which shows that
// merging does not depend on finding anything.
TEST(LocateFonts, OneFilePerNameWithEveryRoleAndStyleOnce) {
    FakeComputer computer;
    const DrawingStanding standing = locateFonts(
        fontsOf({ref(u"SIMPLEX", FontRole::primaryFont, {u"Standard"}),
                 ref(u"simplex.shx", FontRole::inlineInText, {u"Notes", u"standard"}),
                 ref(u"GBCBIG", FontRole::bigFont, {u"Standard"}), ref(u"gbcbig", FontRole::inlineInText, {u"HZ"}),
                 ref(u"Simplex", FontRole::trueTypeFamily, {u"TT"})}),
        kPlaces, computer);
    ASSERT_EQ(standing.files.size(), 3u);
    EXPECT_EQ(standing.files[0].name, u"SIMPLEX.shx");
    EXPECT_EQ(standing.files[0].roles, (std::vector<FontRole>{FontRole::primaryFont, FontRole::inlineInText}));
    EXPECT_EQ(standing.files[0].styles, (std::vector<std::u16string>{u"Standard", u"Notes"}));
    EXPECT_EQ(standing.files[1].name, u"GBCBIG.shx");
    EXPECT_EQ(standing.files[1].styles, (std::vector<std::u16string>{u"Standard", u"HZ"}));
    EXPECT_TRUE(standing.files[2].family);  // a family is not the file of the same name
}

// An empty folder does not always mean a missing font. With no place for Windows' fonts there is
// nothing to report as the folder, yet the family is usable, so found has to be asked and not the
// folder.
TEST(LocateFonts, WithoutWindowsFontsFolderAFamilyIsFoundWithoutAFolder) {
    FakeComputer computer;
    computer.families = {u"SimSun"};
    const std::vector<Place> none;
    const DrawingStanding standing = locateFonts(fontsOf({ref(u"SimSun", FontRole::trueTypeFamily)}), none, computer);
    ASSERT_EQ(standing.files.size(), 1u);
    EXPECT_TRUE(standing.files[0].usable());
    EXPECT_EQ(standing.files[0].folder, u"");
}

// Fills an entry directly, as if the search had run. The roles must not be empty, because the
// first one decides whether this is a family. Anything else is marked as SHX, so a test about a
// TrueType file has to change shx and trueType itself, and every entry starts with the style
// Standard.
FontFile file(std::u16string name, std::vector<FontRole> roles, bool found, std::u16string folder = {}) {
    FontFile f;
    f.name = std::move(name);
    f.roles = std::move(roles);
    f.family = f.roles[0] == FontRole::trueTypeFamily;
    f.trueType = f.family;
    f.shx = !f.family;
    f.found = found;
    f.folder = std::move(folder);
    f.styles = {u"Standard"};
    return f;
}

TEST(Catalogue, AsksEachMissingShxNameOnceAndTheCutFormOfALongOne) {
    // Two drawings, because a name missing in both must be asked about only once.
    std::vector<DrawingStanding> drawings(2);
    drawings[0].files = {file(u"txt.shx", {FontRole::primaryFont}, false),
                         file(u"SimHei", {FontRole::trueTypeFamily}, false),
                         file(u"romans.shx", {FontRole::primaryFont}, true, u"D:\\support"),
                         file(u"AGReverence-Roman.shx", {FontRole::primaryFont}, false)};
    drawings[1].files = {file(u"TXT.SHX", {FontRole::inlineInText}, false),
                         file(u"Single-line FangSong GB2312.shx", {FontRole::bigFont}, false),
                         file(u"Single-line FangSong GBK.shx", {FontRole::bigFont}, false)};
    // The cut form is the first 20 characters of a longer name: AGReverence-Roman.shx has 21 and
    // loses its x. Both FangSong names are cut to the same 20 characters, so the short form is
    // asked once, after the first of them. SimHei is a family and romans.shx was found, so neither
    // is asked, and TXT.SHX repeats txt.shx.
    EXPECT_EQ(catalogueQuestions(drawings),
              (std::vector<std::u16string>{u"txt.shx", u"AGReverence-Roman.shx", u"AGReverence-Roman.sh",
                                           u"Single-line FangSong GB2312.shx", u"Single-line FangSong",
                                           u"Single-line FangSong GBK.shx"}));

    // The catalogue holds a name in its own case, and long ones cut.
    const std::vector<std::u16string> held = {u"TXT.shx", u"agreverence-roman.sh", u"Single-line FangSong"};
    // Changes the drawings in place. A file takes the catalogue's own spelling of its name,
    // whether it matched in full or by its cut form.
    catalogueAnswer(drawings, held);
    EXPECT_EQ(drawings[0].files[0].catalogueName, u"TXT.shx");
    EXPECT_EQ(drawings[0].files[1].catalogueName, u"");  // a family: Windows installs it
    EXPECT_EQ(drawings[0].files[2].catalogueName, u"");  // found
    EXPECT_EQ(drawings[0].files[3].catalogueName, u"agreverence-roman.sh");
    EXPECT_EQ(drawings[1].files[0].catalogueName, u"TXT.shx");
    EXPECT_EQ(drawings[1].files[1].catalogueName, u"Single-line FangSong");
    // No entry holds this name in full, so the match comes from its first 20 characters.
    EXPECT_EQ(drawings[1].files[2].catalogueName, u"Single-line FangSong");
    // Two files, one name in the list.
    EXPECT_NE(drawingReport(u"b.dxf", drawings[1]).find(u"缺少 3 个字体，其中 2 个可在列表中下载。"),
              std::u16string::npos);
}

// A line gives the name, the roles, the styles and where the font stands, with lines ended by CR
// LF. A missing SHX font is either in the catalogue or not, while a missing TrueType font is left
// to the user to install in Windows.
TEST(DrawingReport, OneLinePerFileWithItsRolesStylesAndWhereItStands) {
    DrawingStanding standing;
    standing.files = {
        file(u"romans.shx", {FontRole::primaryFont, FontRole::inlineInText}, true, u"D:\\support"),
        file(u"gbcbig.shx", {FontRole::bigFont}, false),
        file(u"ltypeshp.shx", {FontRole::shapeFile}, false),
        file(u"SimSun", {FontRole::trueTypeFamily}, true, u"C:\\windows\\Fonts"),
        file(u"Morvane Sans", {FontRole::trueTypeFamily}, false),
        file(u"bad.ttf", {FontRole::primaryFont}, true, u"D:\\fonts"),
    };
    standing.files[0].styles = {u"Standard", u"Notes"};
    // A name here is what makes a missing font count as one that can be downloaded.
    standing.files[1].catalogueName = u"GBCBIG.SHX";
    // Without styles the part of the line about them is left out altogether.
    standing.files[2].styles = {};
    // The helper took bad.ttf for an SHX font because its role is not a family, so both flags are
    // turned round by hand.
    standing.files[5].trueType = true;
    standing.files[5].shx = false;
    standing.files[5].fault = FileFault::notTrueType;
    // Four of the six count as missing: gbcbig, ltypeshp, Morvane Sans and bad.ttf, which was
    // found but has a fault. Only gbcbig has a catalogue name, hence the one download.
    EXPECT_EQ(drawingReport(u"plan.dwg", standing),
              u"plan.dwg\r\n"
              u"  romans.shx  字体、文字中指定  样式 Standard、Notes  已安装：D:\\support\r\n"
              u"  gbcbig.shx  大字体  样式 Standard  缺少，可在列表中下载\r\n"
              u"  ltypeshp.shx  形文件  缺少，本软件未收录\r\n"
              u"  SimSun  TrueType 字体  样式 Standard  已安装：C:\\windows\\Fonts\r\n"
              u"  Morvane Sans  TrueType 字体  样式 Standard  缺少，请在 Windows 中安装此 TrueType 字体\r\n"
              u"  bad.ttf  字体  样式 Standard  缺少，请在 Windows 中安装此 TrueType 字体（D:\\fonts 中的同名文件不是 "
              u"TrueType 字体文件）\r\n"
              u"缺少 4 个字体，其中 1 个可在列表中下载。\r\n");
}

TEST(DrawingReport, AFileFoundThatCannotServeIsMissingAndSaysWhy) {
    // Makes an entry that was found in D:\fonts but has a fault, without styles so that the
    // expected lines stay short. The kind and the role matter only for a file of the wrong kind,
    // whose line names both what the file is and what it cannot be used as.
    auto unusable = [](std::u16string name, FontRole role, FileFault fault, bool inCatalogue,
                       Kind kind = Kind::textFont) {
        FontFile f = file(std::move(name), {role}, true, u"D:\\fonts");
        f.styles = {};
        f.fault = fault;
        f.kind = kind;
        f.faultRole = role;
        if (inCatalogue) f.catalogueName = f.name;
        return f;
    };
    DrawingStanding standing;
    standing.files = {
        unusable(u"hztxt.shx", FontRole::bigFont, FileFault::wrongKind, true, Kind::textFont),
        unusable(u"gbcbig.shx", FontRole::primaryFont, FileFault::wrongKind, true, Kind::bigFont),
        unusable(u"ltypeshp.shx", FontRole::primaryFont, FileFault::wrongKind, false, Kind::shapeFile),
        unusable(u"txt.shx", FontRole::primaryFont, FileFault::notShx, true),
        unusable(u"romans.shx", FontRole::primaryFont, FileFault::empty, true),
        unusable(u"simplex.shx", FontRole::primaryFont, FileFault::cutShort, false),
        unusable(u"isocp.shx", FontRole::primaryFont, FileFault::damaged, false),
        unusable(u"tssdeng.shx", FontRole::primaryFont, FileFault::unreadable, false),
    };
    // All eight were found and all eight count as missing. The four with a catalogue name are
    // hztxt, gbcbig, txt and romans. The reason in brackets follows the usual wording for a
    // missing font, so the reader learns both what to do and why the file already there does not
    // help.
    EXPECT_EQ(drawingReport(u"plan.dwg", standing),
              u"plan.dwg\r\n"
              u"  hztxt.shx  大字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是 SHX 字体，不能用作大字体）\r\n"
              u"  gbcbig.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是大字体，不能用作字体）\r\n"
              u"  ltypeshp.shx  字体  缺少，本软件未收录（D:\\fonts 中的同名文件是形文件，不能用作字体）\r\n"
              u"  txt.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件不是 SHX 字体文件）\r\n"
              u"  romans.shx  字体  缺少，可在列表中下载（D:\\fonts 中的同名文件是空文件）\r\n"
              u"  simplex.shx  字体  缺少，本软件未收录（D:\\fonts 中的同名文件不完整，已被截断）\r\n"
              u"  isocp.shx  字体  缺少，本软件未收录（D:\\fonts 中的同名文件已损坏）\r\n"
              u"  tssdeng.shx  字体  缺少，本软件未收录（D:\\fonts 中的同名文件无法读取）\r\n"
              u"缺少 8 个字体，其中 4 个可在列表中下载。\r\n");
}

TEST(DrawingReport, EveryFontFoundOrNoneNamed) {
    DrawingStanding found;
    found.files = {file(u"txt.shx", {FontRole::primaryFont}, true, u"D:\\support")};
    EXPECT_EQ(drawingReport(u"a.dxf", found),
              u"a.dxf\r\n"
              u"  txt.shx  字体  样式 Standard  已安装：D:\\support\r\n"
              u"所需字体均已找到。\r\n");
    // A drawing that names no fonts gets a line of its own and not the closing line that says all
    // fonts were found.
    EXPECT_EQ(drawingReport(u"empty.dxf", {}),
              u"empty.dxf\r\n"
              u"  图纸中没有指定字体。\r\n");
}

// Entities whose text the reader could not decode name fonts the report
// cannot list: it says how many, and only when there are any.
TEST(DrawingReport, SaysHowManyTextsCouldNotBeRead) {
    DrawingStanding standing;
    standing.files = {file(u"txt.shx", {FontRole::primaryFont}, true)};
    const std::u16string line = u"  有 2 个对象的文字无法读取，其中指定的字体未列出。\r\n";
    // The count starts at zero, and then the report must not mention unread texts.
    EXPECT_EQ(drawingReport(u"a.dwg", standing).find(u"无法读取"), std::u16string::npos);
    standing.unreadTexts = 2;
    EXPECT_NE(drawingReport(u"a.dwg", standing).find(line), std::u16string::npos);
}

// Names come from the drawing and can be of any length or hold any character, so the report has to
// shorten and clean them itself.
TEST(DrawingReport, HostileNamesGiveShortLinesWithoutNul) {
    DrawingStanding standing;
    // With its ending the name has 65004 characters. The line shows the first 60 and an ellipsis,
    // and gives the full length.
    FontFile huge = file(std::u16string(65000, u'x') + u".shx", {FontRole::primaryFont}, false);
    huge.notAFileName = true;
    // The length 7 keeps the NUL inside the name; without it the string would end after the a. The
    // report shows U+FFFD in its place.
    FontFile nul = file(std::u16string(u"a\0b.shx", 7), {FontRole::inlineInText}, false);
    nul.notAFileName = true;
    FontFile styled = file(u"many.shx", {FontRole::primaryFont}, false);
    // Twelve styles, of which the line names the first ten and then gives the total.
    styled.styles = {u"S0", u"S1", u"S2", u"S3", u"S4", u"S5", u"S6", u"S7", u"S8", u"S9", u"S10", u"S11"};
    standing.files = {huge, nul, styled};
    standing.moreNotListed = true;
    const std::u16string report = drawingReport(u"hostile.dxf", standing);
    EXPECT_EQ(report.find(u'\0'), std::u16string::npos);
    // Holds for the whole report, although one name alone has over 65,000 characters.
    EXPECT_LT(report.size(), 1000u);
    EXPECT_NE(report.find(u"  " + std::u16string(60, u'x') +
                          u"…  字体  样式 Standard  名称长 65004 个字符，不是字体文件名\r\n"),
              std::u16string::npos);
    EXPECT_NE(report.find(u"  a\uFFFDb.shx  文字中指定  样式 Standard  名称中有文件名不能有的字符，不是字体文件名\r\n"),
              std::u16string::npos);
    EXPECT_NE(report.find(u"样式 S0、S1、S2、S3、S4、S5、S6、S7、S8、S9 等 12 个  "), std::u16string::npos);
    EXPECT_NE(report.find(u"  图纸中的字体名超过 1000 个，只列出了前 1000 个。\r\n"), std::u16string::npos);
    EXPECT_NE(report.find(u"缺少 3 个字体，其中 0 个可在列表中下载。\r\n"), std::u16string::npos);
}

TEST(UnreadableReport, OneLineNamingTheFileAndWhy) {
    EXPECT_EQ(unreadableReport(u"notes.txt", u"not a DXF or DWG drawing"),
              u"图纸无法读取：notes.txt（not a DXF or DWG drawing）\r\n");
    EXPECT_EQ(unreadableReport(u"a.dwg", u""), u"图纸无法读取：a.dwg\r\n");
    // The file's own name is cleaned of NULs too. The 6 counts the NUL, which would otherwise end
    // the name after its first letter.
    EXPECT_EQ(unreadableReport(std::u16string(u"a\0.dwg", 6), u""), u"图纸无法读取：a\uFFFD.dwg\r\n");
}

TEST(ListHint, TellsWhereTheDownloadableFilesAreByTheListsRows) {
    EXPECT_EQ(listHint(0), u"");
    EXPECT_EQ(listHint(3), u"按“显示字体列表”查看可下载的字体（共 3 条记录）。\r\n");
}

// Follows texts all the way from the collector through the search to the report. Each style's text
// holds characters its fonts have and some they lack, and each font must be charged only with
// those drawn in it.
TEST(MissingGlyphs, EachFontFoundLacksWhatTheTextsDrawInItThatItHasNot) {
    drawing::FontCollector collector;
    // Fits the big fonts below, which are written with the GBK codes of their characters.
    collector.setCodePage(drawing::findCodePage("ANSI_936"));
    collector.addStyle(u"HZ", 0, u"tssdeng", u"hztxt", u"");
    collector.addStyle(u"Standard", 0, u"txt", u"gbcbig", u"");
    collector.addStyle(u"Uni", 0, u"hzfs", u"", u"");
    collector.addStyle(u"TT", 0, u"", u"", u"SimSun");
    collector.addStyle(u"Few", 0, u"few", u"", u"");
    collector.addText(u"HZ", u"AB%%130%%132中文", drawing::TextForm::plain);
    // Z is drawn in romans, which is not on the computer, so it must be charged neither to txt nor
    // to romans.
    collector.addText(u"Standard", u"AB%%d%%c中{\\Fromans;Z}", drawing::TextForm::formatted);
    collector.addText(u"Uni", u"中%%p", drawing::TextForm::plain);
    collector.addText(u"TT", u"宋龘", drawing::TextForm::plain);
    // This style has no big font, so 中 is charged to few.shx itself. The font holds only A, which
    // leaves B to J and 中, ten characters in all.
    collector.addText(u"Few", u"ABCDEFGHIJ中", drawing::TextForm::plain);
    const drawing::DrawingFonts fonts = collector.finish("test");

    std::vector<uint16_t> latin;
    for (uint16_t c = 'A'; c <= 'Z'; ++c) latin.push_back(c);
    std::vector<uint16_t> rebar = latin;
    // Code 130 is here and 132 is not, so of the two codes in the HZ text just %%132 is missing.
    rebar.insert(rebar.end(), {130, 131, 133});
    std::vector<uint16_t> withDegree = latin;
    // Code 256 serves %%d in this font, which leaves %%c as the one glyph txt.shx lacks.
    withDegree.push_back(256);
    FakeComputer computer;
    computer.files = {
        {u"D:\\fonts", u"tssdeng.shx", font(Kind::textFont, rebar)},
        {u"D:\\fonts", u"hztxt.shx", font(Kind::bigFont, {tests::shx::gbkCode(u'中')})},
        {u"D:\\fonts", u"txt.shx", font(Kind::textFont, withDegree)},
        {u"D:\\fonts", u"gbcbig.shx", font(Kind::bigFont, {tests::shx::gbkCode(u'中'), tests::shx::gbkCode(u'文')})},
        {u"D:\\fonts", u"hzfs.shx", font(Kind::unicodeFont, {0x4E2D, 0xB1})},
        {u"D:\\fonts", u"few.shx", font(Kind::textFont, {'A'})},
    };
    computer.families = {u"SimSun"};
    computer.familyLacks = {{u"SimSun", u"龘"}};
    const std::vector<Place> places = {{u"D:\\fonts", PlaceKind::autocadFonts}};
    const DrawingStanding standing = locateFonts(fonts, places, computer);

    struct Expected {
        const char16_t* name;
        size_t missing;
        std::u16string first;
        std::vector<std::u16string> styles;
    };
    // The number counts every missing glyph, but at most eight are kept to be shown: few.shx lacks
    // ten and shows B to I.
    const Expected expected[] = {
        {u"tssdeng.shx", 1, u"%%132", {u"HZ"}},
        {u"hztxt.shx", 1, u"文", {u"HZ"}},
        {u"txt.shx", 1, u"%%c", {u"Standard"}},
        {u"gbcbig.shx", 0, u"", {}},
        {u"hzfs.shx", 0, u"", {}},
        {u"SimSun", 1, u"龘", {u"TT"}},
        {u"few.shx", 10, u"BCDEFGHI", {u"Few"}},
        // Missing itself: nothing said of its characters.
        {u"romans.shx", 0, u"", {}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(base::toUtf8(e.name));
        // Looked up by name, so the table above need not follow the order of the files.
        const auto f = std::find_if(standing.files.begin(), standing.files.end(),
                                    [&](const FontFile& file) { return file.name == e.name; });
        ASSERT_NE(f, standing.files.end());
        EXPECT_EQ(f->missingGlyphs, e.missing);
        std::u16string first;
        // Codes and symbols come out as they are typed in a drawing, such as %%132 and %%c, and
        // characters as themselves.
        for (const drawing::Glyph& g : f->firstMissing) first += glyphText(g);
        EXPECT_EQ(first, e.first);
        EXPECT_EQ(f->missingStyles, e.styles);
    }

    const std::u16string report = drawingReport(u"plan.dxf", standing);
    // A font that lacks characters still counts as installed. Only romans is missing, and the five
    // with gaps, tssdeng, hztxt, txt, SimSun and few, are counted apart in the closing line.
    for (const char16_t* line : {
             u"  tssdeng.shx  字体  样式 HZ  已安装，但缺 1 个字符：%%132（样式：HZ）：D:\\fonts\r\n",
             u"  hztxt.shx  大字体  样式 HZ  已安装，但缺 1 个字符：文（样式：HZ）：D:\\fonts\r\n",
             u"  gbcbig.shx  大字体  样式 Standard  已安装：D:\\fonts\r\n",
             u"  few.shx  字体  样式 Few  已安装，但缺 10 个字符：B C D E F G H I …（样式：Few）：D:\\fonts\r\n",
             u"缺少 1 个字体，其中 0 个可在列表中下载。另有 5 个已安装的字体缺字符。\r\n",
         })
        EXPECT_NE(report.find(line), std::u16string::npos) << base::toUtf8(line) << base::toUtf8(report);
}

}  // namespace
