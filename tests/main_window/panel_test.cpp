// The instructions panel: the help text over the list, hidden by "显示字体列表"
// and shown again by "说明", and the help text itself.
#include "tests/main_window/main_window_fixture.h"

namespace tests::main_window {
namespace {

// The instructions panel.

TEST_F(MainWindowTest, ShowFontListHidesThePanelAndFocusesTheList) {
    // The focus starts on the button about to be hidden, so the later check proves that the click
    // moved it to the list.
    SetFocus(ctl(L"按钮1"));
    pump();
    clickButton(L"按钮1");
    EXPECT_FALSE(shown(L"编辑框1"));
    EXPECT_FALSE(shown(L"按钮1"));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
    // Showing or hiding the panel is no reason to refill the list, so the counter stays at 0.
    EXPECT_EQ(listClears, 0);

    pressLabel(L"透明标签_关于1");
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_TRUE(shown(L"按钮1"));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1")) << "showing moves no focus";

    // Once more while shown: nothing changes.
    pressLabel(L"透明标签_关于1");
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_TRUE(shown(L"按钮1"));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
}

TEST_F(MainWindowTest, TextTypedIntoThePanelSurvivesHideAndShow) {
    HWND help = ctl(L"编辑框1");
    SetFocus(help);
    pump();
    int end = GetWindowTextLengthW(help);
    // Equal start and end make an empty selection behind the last character, so the note is
    // appended and overwrites nothing.
    SendMessageW(help, EM_SETSEL, end, end);
    replaceSelection(help, L"my note");
    std::wstring edited = textOf(help);
    ASSERT_EQ(edited, platform::loadTextResource(IDR_HELP_TEXT) + L"my note");
    clickButton(L"按钮1");
    ASSERT_FALSE(shown(L"编辑框1"));
    pressLabel(L"透明标签_关于1");
    ASSERT_TRUE(shown(L"编辑框1"));
    // The comparison is with the edited text, so loading the resource again on show would fail
    // here.
    EXPECT_EQ(textOf(help), edited);
}

// The help text's 24 lines of its two sections as they always were, then a
// third on checking the fonts of drawings and project folders and saving
// the report, then the empty lines that ended it:
// 36 lines, 855 bytes in code page 936. The third's lines are short enough
// that 按钮1, over the panel's lower right, hides none of them.
TEST(HelpText, ItsSectionsThenTheDrawingSectionIn855BytesOfCodePage936) {
    std::wstring text = platform::loadTextResource(IDR_HELP_TEXT);
    BOOL lossy = FALSE;
    int bytes = WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
    EXPECT_EQ(bytes, 855);
    EXPECT_FALSE(lossy) << "every character exists in code page 936";
    std::vector<std::wstring> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L"\r\n", at);
        ASSERT_NE(end, std::wstring::npos) << "a line without CR LF at " << at;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 36u);
    const std::map<int, std::wstring> filled{
        {5, L"一.软件说明："},
        {7, L"  此软件搜集了2055个CAD字体文件。"},
        {9, L"  当别人的图纸在你的电脑里打开的时候，由于别人的图纸中所用的字体在你的电脑"},
        {10, L"  里没有，就出现了提示指定替代字体的对话窗，有时替换后出现乱码，那就只能"},
        {11, L"  用原来的字体了，这时就从这个软件中搜索吧。"},
        {14, L"二.使用方法："},
        {16, L"  1、点击列表里的字体名，就会跳转到该字体的下载页面，请自行下载。"},
        {18, L"  2、你所下载得到的是RAR压缩文件，要想得到所需要的“.shx”文件，请用WinRAR  解压，谢谢你的支持。"},
        {20, L"  3、关闭AutoCAD；"},
        {22, L"  4、将字体文件复制到AutoCAD安装目录下面的fonts目录下；"},
        {24, L"  5、重新打开图纸。"},
        {26, L"三.检查图纸的字体："},
        {27, L"  把DWG或DXF图纸拖到窗口上，或点“打开图纸”（Ctrl+O），"},
        {28, L"  这里会列出图纸用到的每个字体和它在本机的情况；"},
        {29, L"  整个项目文件夹也可以拖进来，或点“打开文件夹”（Ctrl+Shift+O）；"},
        {30, L"  缺少的字体点“显示字体列表”即可看到并下载。"},
        {31, L"  报告可点“保存报告”或按Ctrl+S存为文本文件。"},
    };
    for (int i = 1; i <= 36; ++i) {
        auto it = filled.find(i);
        EXPECT_EQ(utf8(lines[i - 1]), utf8(it == filled.end() ? L"" : it->second)) << "line " << i;
    }
    for (int i = 27; i <= 31; ++i)
        EXPECT_LE(WideCharToMultiByte(936, 0, lines[i - 1].c_str(), static_cast<int>(lines[i - 1].size()), nullptr, 0,
                                      nullptr, nullptr),
                  70)
            << "line " << i << " reaches under 按钮1 (6 pixels a byte, the button 421 pixels in)";
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 36) << "no line break but CR LF";
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\r'), 36);
}

}  // namespace
}  // namespace tests::main_window
