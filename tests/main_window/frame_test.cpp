// The main window's frame as a person first sees it: size, place and look
// of the window, where every control lies and how they stack, the shape cut
// from the background picture, and the header links.
#include "tests/main_window/main_window_fixture.h"

namespace tests::main_window {
namespace {

// ---------------------------------------------------------------------------
// Start state and control table (fresh window).

TEST_F(FreshMainWindow, OpensWithTheHelpOverTheWholeCatalogueAndTheGreyHint) {
    // A fresh window is opened only when none is alive or an earlier test has used it, so tests of
    // this fixture can share one window. They must therefore only read its state and send it no
    // input.
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_TRUE(shown(L"按钮1"));
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_TRUE(shown(L"图片框_搜索"));
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
    EXPECT_EQ(GetActiveWindow(), windowHandle);

    EXPECT_EQ(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(utf8(countLabel()), utf8(L"共 2055 条记录"));
    // Walks the open result as well as the list: row 0 is compared with record 2054, row 2054 with
    // record 0. It also fails if a row is selected, so this covers the start selection too.
    EXPECT_TRUE(listMirrorsRecordSet());
    std::vector<Record> rows = listRecords();
    // recordsContaining returns its records sorted, so the rows must be sorted the same way.
    // Comparing whole vectors keeps duplicates significant: a name stored twice must be listed
    // twice.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, recordsContaining(L"")) << "the list holds the catalogue's rows";
    // openWindow zeroes the counter and attaches the spy only after loading, so the filling done
    // during creation is not counted. Any later clearing of the list would be.
    EXPECT_EQ(listClears, 0) << "no refresh after the window was shown";
    EXPECT_EQ(messageBoxes, 0);
    EXPECT_TRUE(opened.empty());

    // The help text stands at its top, with the caret at its start.
    EXPECT_EQ(textOf(ctl(L"编辑框1")), platform::loadTextResource(IDR_HELP_TEXT));
    EXPECT_EQ(SendMessageW(ctl(L"编辑框1"), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Both start at 1 so that a message that fills in nothing cannot pass for a caret at 0.
    DWORD from = 1, to = 1;
    SendMessageW(ctl(L"编辑框1"), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
}

TEST_F(FreshMainWindow, IsABorderlessCentredWindowWithTheProgramIcon) {
    EXPECT_EQ(textOf(windowHandle), L"Morvane");
    RECT r{};
    GetWindowRect(windowHandle, &r);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);
    // Integer division rounds the odd remainder down: on a 1024 by 768 screen the window stands at
    // (219, 120), from 439 / 2 and 241 / 2.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
    // A client area as large as the window leaves no room for a frame, so positions measured from
    // the window's corner are client positions as well.
    RECT c{};
    GetClientRect(windowHandle, &c);
    EXPECT_EQ(c.right, kWidth);
    EXPECT_EQ(c.bottom, kHeight);

    LONG style = GetWindowLongW(windowHandle, GWL_STYLE);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; a result of zero needs both to be
    // clear.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & (WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(GetWindowLongW(windowHandle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(windowHandle, GW_OWNER), nullptr);
    // The icons come right after the first paint, which does not show them.
    EXPECT_TRUE(tests::support::pumpUntil([] {
        return SendMessageW(windowHandle, WM_GETICON, ICON_BIG, 0) &&
               SendMessageW(windowHandle, WM_GETICON, ICON_SMALL, 0);
    }));
}

struct ControlCase {
    const wchar_t* name;
    // Pixels from the window's top left corner, as placeIn measures them.
    int x, y, width, height;
    bool visible, tabStop;
    const wchar_t* text;  // null: not compared (pictures, the help text, the list)
};

// From the top of the stacking order to the bottom, as created.
const ControlCase kControlTable[] = {
    {L"按钮1", 424, 472, 144, 40, true, true, L"显示字体列表"},
    {L"透明标签_保存报告", 350, 483, 58, 18, false, false, L"保存报告"},
    {L"编辑框1", 3, 112, 579, 409, true, true, nullptr},
    {L"透明标签_关于1", 496, 4, 29, 18, true, false, L"说明"},
    {L"透明标签_记录数", 22, 71, 96, 16, true, false, L"共 2055 条记录"},
    {L"透明标签_cad", 31, 5, 169, 18, true, false, L"Morvane  2011.8月"},
    {L"透明标签_官网1", 412, 4, 29, 18, true, false, L"留言"},
    {L"透明标签_官网", 370, 4, 29, 18, true, false, L"官网"},
    {L"透明标签_打开图纸", 299, 4, 58, 18, true, false, L"打开图纸"},
    {L"透明标签_打开文件夹", 214, 4, 72, 18, true, false, L"打开文件夹"},
    {L"图形按钮1", 552, 1, 28, 28, true, false, nullptr},
    {L"透明标签_关于", 454, 4, 29, 18, true, false, L"关于"},
    {L"图片框_搜索", 568, 96, 13, 13, true, false, nullptr},
    {L"按钮_X", 564, 94, 18, 18, false, true, L"╳"},
    {L"编辑框_搜索", 2, 93, 579, 20, true, true, L"  请输入CAD字体名称查询"},
    {L"透明标签_标题", 5, 6, 571, 82, true, false, L""},
    {L"超级列表框1", 2, 112, 580, 409, true, true, nullptr},
};

TEST_F(FreshMainWindow, ShowsEveryControlWhereTheTableSays) {
    // With the names in the table all different, an equal count plus a successful lookup of each
    // name means that the window has no control the table leaves out.
    ASSERT_EQ(window->controls().size(), std::size(kControlTable));
    for (const auto& c : kControlTable) {
        SCOPED_TRACE(utf8(c.name));
        ASSERT_NE(window->control(c.name), nullptr);
        HWND h = ctl(c.name);
        RECT r = placeIn(h);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        // IsWindowVisible also needs the parent to be visible, so a true entry fails if the main
        // window itself is hidden.
        EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visible);
        EXPECT_TRUE(IsWindowEnabled(h));
        if (c.text) {
            EXPECT_EQ(utf8(textOf(h)), utf8(c.text));
        }
    }
    // The clear button's caption in the program's code page.
    std::wstring x = textOf(ctl(L"按钮_X"));
    char bytes[8] = {};
    // The length is passed explicitly, so no terminator is converted or counted: 2 means exactly
    // one double-byte character.
    int n = WideCharToMultiByte(936, 0, x.c_str(), static_cast<int>(x.size()), bytes, sizeof bytes, nullptr, nullptr);
    ASSERT_EQ(n, 2);
    // Plain char may be signed, in which case 0xA8 would compare as a negative number without the
    // cast.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x77);
}

TEST_F(FreshMainWindow, StacksItsControlsInTableOrderWithTheClearButtonOnTop) {
    // The table's order, with 按钮_X raised once when the creation handler
    // wrote the hint.
    std::vector<std::string> expected{utf8(L"按钮_X")};
    for (const auto& c : kControlTable)
        if (std::wstring(c.name) != L"按钮_X") expected.push_back(utf8(c.name));
    std::vector<std::string> actual;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the names are gathered
    // from top to bottom. A child that is not among the window's controls appears as "(other)" and
    // breaks the match.
    for (HWND h = GetWindow(windowHandle, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        actual.push_back(utf8(nameOf(h)));
    EXPECT_EQ(actual, expected);
}

// The header links: a press opens the address behind the link, once.
struct LinkCase {
    const wchar_t* label;
    std::wstring address;
};

class HeaderLinks : public MainWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(HeaderLinks, APressOpensItsAddress) {
    // Sends the button down and up again, so a link that acted on both would leave two entries in
    // the record.
    pressLabel(GetParam().label);
    // A build without an account has no chat page: the link opens nothing.
    if (GetParam().address.empty()) {
        EXPECT_TRUE(opened.empty());
        return;
    }
    // Stops here on a wrong count, since the next line reads the first entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(utf8(opened[0]), utf8(GetParam().address));
}

INSTANTIATE_TEST_SUITE_P(Links, HeaderLinks,
                         ::testing::Values(LinkCase{L"透明标签_官网", resources::homePageAddress},
                                           LinkCase{L"透明标签_官网1",
                                                    resources::chatAccount[0] == L'\0'
                                                        ? std::wstring()
                                                        : std::wstring(L"http://") + resources::chatHost +
                                                              L"/msgrd?V=1&Uin=" + resources::chatAccount + L"&Site=" +
                                                              resources::chatSiteLabel + L"&Menu=yes"}));

TEST_F(MainWindowTest, PressesOnTheTitleAndTheCountOpenNothing) {
    for (const wchar_t* label : {L"透明标签_cad", L"透明标签_记录数"}) pressLabel(label);
    EXPECT_TRUE(opened.empty());
}

// ---------------------------------------------------------------------------
// Shape.

TEST_F(MainWindowTest, ThePicturesGreenCornersAreSeeThrough) {
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
    // returns ERROR for a window without a region, which would mean that no shape was set.
    platform::Region region(CreateRectRgn(0, 0, 0, 0));
    HRGN rgn = region.get();
    ASSERT_NE(GetWindowRgn(windowHandle, rgn), ERROR);
    // Points on both sides of the edge, in window coordinates. The corners differ: the left one
    // lacks (0, 0), (1, 0) and (0, 1), while the right one also lacks (584, 2), so its edge column
    // begins at y = 3. The last pixel inside is (584, 526), one less than the width and the
    // height.
    struct Pixel {
        int x, y;
        bool inside;
    } pixels[] = {{0, 0, false},   {1, 0, false},   {0, 1, false},  {583, 0, false},  {584, 0, false},
                  {584, 1, false}, {584, 2, false}, {2, 0, true},   {582, 0, true},   {1, 1, true},
                  {583, 1, true},  {0, 2, true},    {584, 3, true}, {292, 263, true}, {584, 526, true},
                  {0, 526, true},  {585, 0, false}, {0, 527, false}};
    for (const auto& p : pixels)
        EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != FALSE, p.inside) << "(" << p.x << ", " << p.y << ")";
}

}  // namespace
}  // namespace tests::main_window
