// Paths as Windows writes them, external references found where AutoCAD
// looks, and a project's report over drawing checks made by the test: each
// drawing read once however the references loop, fonts counted for the
// drawings that need them through their references.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "base/file_name.h"
#include "project_check/project_check.h"

using namespace project_check;

namespace {

// Checks path handling, the search for external references and the project report without touching
// a disk. FakeFiles answers isFile from a set in memory, and font, readable and linesOf build and
// take apart what Project reads and writes. A project hands out drawings, takes a DrawingCheck for
// each through add, which returns further drawings to check, and reports once complete. The two
// kinds of report are chosen by Project's second argument: a folder gives one summary over the
// project, an empty string gives a part per drawing.
class FakeFiles : public Files {
public:
    std::set<std::u16string> files;  // folded full paths
    void add(std::u16string_view path) { files.insert(base::foldedFileName(path)); }
    // Both add and isFile fold the path, so a lookup in another letter case still finds the file,
    // as on Windows.
    bool isFile(std::u16string_view path) const override { return files.contains(base::foldedFileName(path)); }
};

TEST(Paths, JoinTakesStepsAndKeepsRoots) {
    struct Case {
        std::u16string folder, relative, joined;
    };
    // Steps above the root are dropped: three ".." from D:\proj stop at D:\. For a network path
    // the root is \\server\share, so ".." never removes the share. A path starting with one
    // backslash keeps only the folder's drive, and a full path ignores the folder altogether.
    const Case cases[] = {
        {u"D:\\proj\\a", u"b.dwg", u"D:\\proj\\a\\b.dwg"},
        {u"D:\\proj\\a", u"..\\xref\\b.dwg", u"D:\\proj\\xref\\b.dwg"},
        {u"D:\\proj\\a", u".\\x/./y\\..\\b.dwg", u"D:\\proj\\a\\x\\b.dwg"},
        {u"D:\\proj", u"..\\..\\..\\b.dwg", u"D:\\b.dwg"},
        {u"D:\\proj", u"C:\\other\\b.dwg", u"C:\\other\\b.dwg"},
        {u"D:\\proj", u"C:/other//b.dwg", u"C:\\other\\b.dwg"},
        {u"D:\\proj", u"\\top\\b.dwg", u"D:\\top\\b.dwg"},
        {u"D:\\proj", u"\\\\server\\share\\x\\..\\b.dwg", u"\\\\server\\share\\b.dwg"},
        {u"\\\\server\\share\\proj", u"..\\..\\b.dwg", u"\\\\server\\share\\b.dwg"},
        {u"D:\\", u"b.dwg", u"D:\\b.dwg"},
    };
    // The paths are plain ASCII, so cutting each char16_t to a char loses nothing in the failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.folder, c.relative), c.joined) << std::string(c.relative.begin(), c.relative.end());
    EXPECT_EQ(folderOf(u"D:\\proj\\a.dwg"), u"D:\\proj");
    EXPECT_EQ(fileNameOf(u"D:\\proj/a.dwg"), u"a.dwg");
    EXPECT_EQ(fileNameOf(u"a.dwg"), u"a.dwg");
}

TEST(Paths, DrawingFilesAndPathOrder) {
    // Letter case of the extension is ignored and only the last extension counts, so a.dwg.bak is
    // no drawing.
    EXPECT_TRUE(isDrawingFile(u"a.DWG"));
    EXPECT_TRUE(isDrawingFile(u"x\\b.Dxf"));
    EXPECT_FALSE(isDrawingFile(u"a.dwl"));
    EXPECT_FALSE(isDrawingFile(u"a.dwg.bak"));
    std::vector<std::u16string> paths = {u"D:\\p\\b.dwg", u"D:\\p\\a-b.dwg", u"D:\\p\\A\\z.dwg", u"D:\\p\\a\\Y.dxf",
                                         u"D:\\p\\B\\a.dwg"};
    sortInPathOrder(paths);
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"D:\\p\\a\\Y.dxf", u"D:\\p\\A\\z.dwg", u"D:\\p\\a-b.dwg",
                                                  u"D:\\p\\B\\a.dwg", u"D:\\p\\b.dwg"}));
}

TEST(Paths, CountsAndProgress) {
    EXPECT_EQ(groupedDecimal(0), u"0");
    EXPECT_EQ(groupedDecimal(999), u"999");
    EXPECT_EQ(groupedDecimal(1000), u"1,000");
    EXPECT_EQ(groupedDecimal(1234567), u"1,234,567");
    EXPECT_EQ(progressText(120, 1000), u"正在检查 120 / 1,000 张图纸…");
}

// The saved path first (relative to the referring drawing), then the bare
// name in the referring drawing's folder, then in each support folder.
TEST(ExternalReferences, FoundWhereAutoCADLooks) {
    FakeFiles files;
    files.add(u"D:\\proj\\xref\\B.dwg");
    files.add(u"D:\\proj\\plans\\C.dwg");
    files.add(u"E:\\support\\D.dwg");
    // C.dwg also lies in the referring drawing's folder, which must win over this support folder.
    files.add(u"E:\\support2\\C.dwg");
    files.add(u"D:\\proj\\plans\\noext.dwg");
    const std::vector<std::u16string> support = {u"E:\\missing", u"E:\\support", u"E:\\support2"};
    const std::u16string referrer = u"D:\\proj\\plans\\A.dwg";
    struct Case {
        std::u16string saved, found;
    };
    // A hit is returned as the reference spells it, not as the file is stored: b.DWG stays b.DWG.
    // A name without an extension is tried with .dwg, and an empty or unfound reference gives an
    // empty string.
    const Case cases[] = {
        {u"..\\xref\\B.dwg", u"D:\\proj\\xref\\B.dwg"},
        {u"D:\\proj\\xref\\b.DWG", u"D:\\proj\\xref\\b.DWG"},
        {u"C:\\old place\\C.dwg", u"D:\\proj\\plans\\C.dwg"},  // moved with the drawing
        {u"X:\\gone\\D.dwg", u"E:\\support\\D.dwg"},
        {u"noext", u"D:\\proj\\plans\\noext.dwg"},
        {u"..\\gone\\E.dwg", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findExternalReference(c.saved, referrer, support, files), c.found)
            << std::string(c.saved.begin(), c.saved.end());
}

// A found font gets a folder, a font not found keeps it empty. The trueTypeFamily role makes the
// file a family and any other role makes it an SHX file, never both.
font_search::FontFile font(std::u16string name, bool found, drawing::FontRole role = drawing::FontRole::primaryFont,
                           std::u16string folder = u"C:\\ACAD\\Fonts") {
    font_search::FontFile f;
    f.name = std::move(name);
    f.roles = {role};
    f.styles = {u"Standard"};
    f.found = found;
    if (found) f.folder = std::move(folder);
    f.family = role == drawing::FontRole::trueTypeFamily;
    f.trueType = f.family;
    f.shx = !f.family;
    return f;
}

DrawingCheck readable(std::u16string path, std::vector<font_search::FontFile> fonts,
                      std::vector<Reference> references = {}) {
    DrawingCheck c;
    c.path = std::move(path);
    c.readable = true;
    c.fonts.files = std::move(fonts);
    c.references = std::move(references);
    return c;
}

std::vector<std::u16string> linesOf(const std::u16string& report) {
    std::vector<std::u16string> lines;
    size_t at = 0;
    while (at < report.size()) {
        size_t end = report.find(u"\r\n", at);
        EXPECT_NE(end, std::u16string::npos) << "a line without its CR LF";
        // EXPECT_NE only records the failure. Without this break, npos + 2 would wrap to 1 and the
        // loop would read the same text again.
        if (end == std::u16string::npos) break;
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A folder of four drawings: A refers to B (in the folder) and to X
// (outside it), B refers back to A (a loop) and to a drawing that is
// nowhere, X to Y; D cannot be read. Every drawing is asked for once.
class FolderProject : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::u16string> asked = project.drawings();
        // asked grows inside the loop as references are met, so it is walked by index and path is
        // a copy: the insert may move the strings. Each check is erased once handed over, so a
        // second request for the same drawing fails the contains test, and an empty map at the end
        // shows that none was left out.
        for (size_t i = 0; i < asked.size(); ++i) {
            const std::u16string path = asked[i];
            EXPECT_TRUE(checks.contains(path)) << "asked for a drawing twice or one not met";
            std::vector<std::u16string> met = project.add(std::move(checks[path]));
            checks.erase(path);
            asked.insert(asked.end(), met.begin(), met.end());
        }
        EXPECT_TRUE(checks.empty());
        EXPECT_TRUE(project.complete());
    }

    // The last path is A.dwg again in other letter case. It must be merged with the first, since
    // checks holds only the first spelling.
    Project project{{u"D:\\p\\A.dwg", u"D:\\p\\sub\\B.dxf", u"D:\\p\\C.dwg", u"D:\\p\\D.dwg", u"d:\\P\\a.DWG"},
                    u"D:\\p"};
    std::map<std::u16string, DrawingCheck> checks = [] {
        std::map<std::u16string, DrawingCheck> c;
        // std::move is only a cast here, so check.path is still intact when it serves as the key.
        auto put = [&](DrawingCheck check) { c[check.path] = std::move(check); };
        put(readable(u"D:\\p\\A.dwg", {font(u"txt.shx", true), font(u"hztxt.shx", false)},
                     {{u"sub\\B.dxf", u"D:\\p\\sub\\B.dxf"}, {u"E:\\lib\\X.dwg", u"E:\\lib\\X.dwg"}}));
        // In a Reference the first string is the path as saved, the second the file it was
        // resolved to, empty when there is none.
        put(readable(u"D:\\p\\sub\\B.dxf", {font(u"gbcbig.shx", false, drawing::FontRole::bigFont)},
                     {{u"..\\A.dwg", u"D:\\p\\A.dwg"}, {u"..\\gone.dwg", u""}}));
        put(readable(u"D:\\p\\C.dwg",
                     {font(u"HZTXT.SHX", false),
                      font(u"SimSun", true, drawing::FontRole::trueTypeFamily, u"C:\\windows\\Fonts")}));
        DrawingCheck d;
        d.path = u"D:\\p\\D.dwg";
        d.why = u"不是 DWG 或 DXF 图纸";
        put(std::move(d));
        put(readable(u"E:\\lib\\X.dwg", {font(u"txt.shx", true)}, {{u"Y.dwg", u"E:\\lib\\Y.dwg"}}));
        put(readable(u"E:\\lib\\Y.dwg",
                     {font(u"rare.shx", false), font(u"Missing Sans", false, drawing::FontRole::trueTypeFamily)}));
        return c;
    }();
};

TEST_F(FolderProject, EveryDrawingOnceAndEveryMissingFontWithTheDrawingsThatNeedIt) {
    // A, B, C and D from the folder, plus X and Y met through references.
    EXPECT_EQ(project.checked(), 6u);
    // Only SHX files not found are asked about: txt.shx is installed and Missing Sans is TrueType.
    // Sorting keeps the test independent of the order of the questions.
    std::vector<std::u16string> asked = project.catalogueQuestions();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"gbcbig.shx", u"hztxt.shx", u"rare.shx"}));
    // The answer differs in letter case from the drawings' names and must still match hztxt.shx.
    const std::vector<std::u16string> held = {u"HZTXT.shx"};
    project.catalogueAnswer(held);
    // A drawing needs the fonts of all it reaches: rare.shx is in Y, reached as A, X, Y and as B,
    // A, X, Y, and the report names Y, where the font is used, not the steps between. X and Y lie
    // outside the folder, so they are not counted as drawings needing it. hztxt.shx counts three:
    // A and C directly, B through A.
    const std::vector<std::u16string> expected = {
        u"文件夹：D:\\p",
        u"检查了 6 张图纸（其中外部参照 2 张），1 张无法读取，1 个外部参照找不到。",
        u"缺少 4 个字体，其中 1 个可在列表中下载。",
        u"",
        u"缺少的字体：",
        u"  hztxt.shx  字体  缺少，可在列表中下载  3 张图纸：A.dwg、sub\\B.dxf（外部参照 A.dwg）、C.dwg",
        u"  gbcbig.shx  大字体  缺少，本软件未收录  2 张图纸：A.dwg（外部参照 B.dxf）、sub\\B.dxf",
        u"  rare.shx  字体  缺少，本软件未收录  2 张图纸：A.dwg（外部参照 Y.dwg）、sub\\B.dxf（外部参照 Y.dwg）",
        u"  Missing Sans  TrueType 字体  缺少，请在 Windows 中安装此 TrueType 字体  2 张图纸：A.dwg（外部参照 Y.dwg）、"
        u"sub\\B.dxf（外部参照 Y.dwg）",
        u"",
        u"已安装的字体：",
        u"  txt.shx  字体  已安装：C:\\ACAD\\Fonts",
        u"  SimSun  TrueType 字体  已安装：C:\\windows\\Fonts",
        u"",
        u"找不到的外部参照：",
        u"  sub\\B.dxf  外部参照 ..\\gone.dwg",
        u"",
        u"无法读取的图纸：",
        u"  图纸无法读取：D.dwg（不是 DWG 或 DXF 图纸）",
    };
    EXPECT_EQ(linesOf(project.report()), expected);
}

TEST_F(FolderProject, AStoppedCheckSaysSo) {
    // The argument alone decides the wording, since all six drawings have been checked here.
    EXPECT_EQ(linesOf(project.report(true)).front(), u"检查已取消：检查了 6 张图纸。");
}

// Drawings handed over one by one: each has its part, and the drawings it
// refers to follow it, named as references, each once.
TEST(DroppedDrawings, EachDrawingThenItsReferences) {
    Project project({u"D:\\p\\A.dwg"}, u"");
    ASSERT_EQ(project.drawings().size(), 1u);
    auto met = project.add(
        readable(u"D:\\p\\A.dwg", {font(u"txt.shx", true)}, {{u"B.dwg", u"D:\\p\\B.dwg"}, {u"lost.dwg", u""}}));
    // lost.dwg resolved to nothing, so it is not handed out for checking but still gets a line in
    // A's part.
    EXPECT_EQ(met, (std::vector<std::u16string>{u"D:\\p\\B.dwg"}));
    EXPECT_FALSE(project.complete());
    EXPECT_EQ(progressText(project.checked(), project.known()), u"正在检查 1 / 2 张图纸…");
    met = project.add(readable(u"D:\\p\\B.dwg", {font(u"gbcbig.shx", false, drawing::FontRole::bigFont)},
                               {{u"A.dwg", u"D:\\p\\A.dwg"}}));
    // B refers back to A, which is already known, so nothing new is met and the loop ends.
    EXPECT_TRUE(met.empty());
    EXPECT_TRUE(project.complete());
    // No catalogue answer was given, so gbcbig.shx counts as not held and the downloadable count
    // is 0.
    const std::vector<std::u16string> lines = linesOf(project.report());
    const std::vector<std::u16string> expected = {
        u"A.dwg",
        u"  txt.shx  字体  样式 Standard  已安装：C:\\ACAD\\Fonts",
        u"所需字体均已找到。",
        u"  外部参照 lost.dwg  找不到",
        u"",
        u"外部参照 B.dwg",
        u"  gbcbig.shx  大字体  样式 Standard  缺少，本软件未收录",
        u"缺少 1 个字体，其中 0 个可在列表中下载。",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
