// The font list: every name shows whole, a click on a row opens that row's
// download page, Enter and a double click only focus the list, and typing
// letters in the list selects a name.
#include "tests/main_window/main_window_fixture.h"

namespace tests::main_window {
namespace {

// Every name shows whole: the list's columns are at least as wide as the
// widest name drawn in the list's font, and keep their width while a search
// narrows the rows, so the names a search leaves stay where they were.
TEST_F(MainWindowTest, EveryNameFitsItsColumnAndSearchesKeepTheWidth) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    hidePanel();
    HWND list = ctl(L"超级列表框1");
    platform::WindowDc listDc(list);
    HDC dc = listDc.get();
    platform::Selection selected(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0, widestRow = 0;
    for (int k = 0; k < fontList().rowCount(); ++k) {
        std::wstring name = fontList().cell(k, 0);
        SIZE size{};
        GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
        if (size.cx > widest) widest = size.cx, widestRow = k;
    }
    ASSERT_GT(widest, 100);
    auto labelWidth = [&](int k) {
        RECT r{};
        r.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
        return static_cast<int>(r.right - r.left);
    };
    EXPECT_GE(labelWidth(widestRow), widest) << utf8(fontList().cell(widestRow, 0));
    const int columnWidth = ListView_GetColumnWidth(list, 0);

    userTypes(L"a");
    ASSERT_LT(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), columnWidth);
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), columnWidth);
}

// The list shows its names in orange on white, running down the first
// column and on in the next; the columns a report view would head are the
// catalogue's two.
TEST_F(MainWindowTest, TheListShowsOrangeNamesOnWhiteRunningDownItsColumns) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    hidePanel();
    HWND list = ctl(L"超级列表框1");
    auto labelOf = [&](int k) {
        RECT r{};
        r.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    ListView_EnsureVisible(list, 0, FALSE);
    settle();
    const RECT first = labelOf(0), second = labelOf(1);
    EXPECT_EQ(second.left, first.left);
    EXPECT_GT(second.top, first.top);
    const int perColumn = ListView_GetCountPerPage(list);
    ASSERT_GT(perColumn, 1);
    EXPECT_GT(labelOf(perColumn).left, first.left) << "the names go on in the next column";

    // The first row is not selected: its name is drawn in orange on white.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    int orange = 0;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x)
            orange += tests::support::closeTo(tests::support::pixelOf(list, x, y), RGB(237, 118, 39), 40);
    EXPECT_GT(orange, 10) << utf8(fontList().cell(0, 0));
    EXPECT_TRUE(tests::support::closeTo(tests::support::pixelOf(list, first.right - 1, first.bottom - 1),
                                        RGB(255, 255, 255), 2));

    struct Column {
        const wchar_t* caption;
        int width;
    } columns[] = {{L"   CAD字体名", 140}, {L"                  下载地址", 400}};
    for (int i = 0; i < 2; ++i) {
        wchar_t caption[64] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = caption;
        col.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&col)));
        EXPECT_EQ(utf8(caption), utf8(columns[i].caption));
    }
}

// Names of any script fit, whether the list is given them in one refresh or
// row by row, and a name wider than all before widens the columns even when
// the narrower ones were measured already.
TEST(FontListWidth, EveryNameOfEveryScriptFits) {
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 420, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    ui::controls::ListViewArgs args;
    args.parent = host;
    args.width = 580;
    args.height = 409;
    args.font = {L"宋体", 16, FW_NORMAL};
    ui::controls::FontListView list;
    ASSERT_TRUE(list.create(args));
    list.insertColumn(0, L"name", 140);
    list.insertColumn(1, L"address", 400);
    struct Fill {
        const char* label;
        std::vector<std::wstring> names;
        bool paused;
    };
    const Fill fills[] = {
        {"ASCII", {L"txt.shx", L"romans.shx", L"WWWWWWWWWWWW.shx"}, true},
        {"CJK", {L"汉字字体.shx", L"宋体宋体宋体宋体宋体宋体.shx"}, true},
        {"Latin beyond ASCII", {L"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"}, false},
        {"the first again", {L"txt.shx", L"romans.shx", L"WWWWWWWWWWWW.shx"}, false},
    };
    platform::WindowDc listDc(list.hwnd());
    HDC dc = listDc.get();
    platform::Selection selected(dc, reinterpret_cast<HFONT>(SendMessageW(list.hwnd(), WM_GETFONT, 0, 0)));
    int widestSoFar = 0;
    for (const Fill& f : fills) {
        {
            std::optional<ui::controls::FontListView::RedrawPause> pause;
            if (f.paused) pause.emplace(list);
            list.deleteAllRows();
            for (const auto& name : f.names) list.setCell(list.appendRow(), 0, name);
        }
        for (const auto& name : f.names) {
            SIZE size{};
            GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
            widestSoFar = std::max(widestSoFar, static_cast<int>(size.cx));
            EXPECT_GE(ListView_GetColumnWidth(list.hwnd(), 0), size.cx) << f.label << ": " << utf8(name);
        }
        // Never narrower than the widest name held so far, and no wider than
        // the platform's padding around it.
        EXPECT_LE(ListView_GetColumnWidth(list.hwnd(), 0), widestSoFar + 12) << f.label;
    }
    DestroyWindow(host);
}

// ---------------------------------------------------------------------------
// Clicks on the list.

class FontListClicks : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        hidePanel();
        ASSERT_EQ(focusName(), utf8(L"超级列表框1"));
    }

    // Rows whose name is `name`, in the full list.
    std::vector<int> rowsNamed(const std::wstring& name) {
        std::vector<int> out;
        for (int k = 0; k < fontList().rowCount(); ++k)
            if (fontList().cell(k, 0) == name) out.push_back(k);
        return out;
    }
};

TEST_F(FontListClicks, FirstAndLastRowOpenTheirOwnAddresses) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    const int n = fontList().rowCount();
    ASSERT_EQ(n, kCatalogueSize);
    for (int k : {0, n - 1}) {
        SCOPED_TRACE(k);
        std::wstring expected = withoutLeadingBlanks(fontList().cell(k, 1));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(utf8(clickRow(k)), utf8(expected));
        EXPECT_EQ(fontList().selectedRow(), k);
    }
}

TEST_F(FontListClicks, EachRowOfADuplicateNameOpensItsOwnRecord) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    for (const wchar_t* name : {L"Single-line FangSong", L"txt.shx"}) {
        SCOPED_TRACE(utf8(name));
        std::vector<int> rows = rowsNamed(name);
        ASSERT_EQ(rows.size(), 2u);
        std::vector<std::wstring> got;
        for (int k : rows) {
            std::wstring expected = withoutLeadingBlanks(fontList().cell(k, 1));
            std::wstring actual = clickRow(k);
            EXPECT_EQ(utf8(actual), utf8(expected)) << "row " << k;
            got.push_back(actual);
        }
        EXPECT_NE(got[0], got[1]);
        // Both addresses are the catalogue's for that name.
        std::vector<std::wstring> stored;
        for (const auto& r : catalogueRecords())
            if (r.name == name) stored.push_back(withoutLeadingBlanks(r.address));
        std::sort(got.begin(), got.end());
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(got, stored);
    }
}

TEST_F(FontListClicks, AnAddressWithALeadingBlankOpensWithoutIt) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    std::vector<int> rows = rowsNamed(L"Single-line Kai.shx");
    ASSERT_EQ(rows.size(), 1u);
    std::wstring stored = fontList().cell(rows[0], 1);
    ASSERT_EQ(stored.substr(0, 1), L" ");
    EXPECT_EQ(utf8(clickRow(rows[0])), utf8(stored.substr(1)));
}

TEST_F(FontListClicks, ARepeatedClickOpensAgain) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    std::wstring first = clickRow(3);
    std::wstring second = clickRow(3);
    EXPECT_EQ(first, withoutLeadingBlanks(fontList().cell(3, 1)));
    EXPECT_EQ(second, first);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(FontListClicks, EnterActivatesAndOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    HWND list = ctl(L"超级列表框1");
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pump();
    pressKey(VK_RETURN);
    EXPECT_TRUE(pumpUntil([] { return activations > 0; }));
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
    EXPECT_EQ(listClears, 0);
}

TEST_F(FontListClicks, ASearchResultRowOpensItsRecord) {
    userTypes(L"txt.shx");
    SetFocus(ctl(L"超级列表框1"));
    pump();
    int n = fontList().rowCount();
    ASSERT_GT(n, 2);
    for (int k : {0, n - 1}) EXPECT_EQ(utf8(clickRow(k)), utf8(withoutLeadingBlanks(fontList().cell(k, 1))));
}

TEST_F(FontListClicks, EmptySpaceBelowAShortResultOpensNothing) {
    userTypes(L"Single-line FangSong");
    ASSERT_EQ(fontList().rowCount(), 2);
    HWND list = ctl(L"超级列表框1");
    SetFocus(list);
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pump();
    RECT last{};
    last.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    RECT client{};
    GetClientRect(list, &client);
    POINT below{last.left + 10, last.bottom + 40};
    ASSERT_LT(below.y, client.bottom);
    int before = clicks;
    clickAt(list, below);
    EXPECT_TRUE(pumpUntil([&] { return clicks > before; })) << "the click event came";
    settle();
    EXPECT_EQ(fontList().selectedRow(), -1);
    EXPECT_TRUE(opened.empty()) << utf8(opened.empty() ? L"" : opened.front());
}

TEST_F(MainWindowTest, ActivationOnlyFocusesTheList) {
    // With the focus in the help text, an activation of the list takes the
    // focus there and does nothing else.
    HWND list = ctl(L"超级列表框1");
    SetFocus(ctl(L"编辑框1"));
    pump();
    NMITEMACTIVATE note{};
    note.hdr.hwndFrom = list;
    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    note.hdr.code = LVN_ITEMACTIVATE;
    note.iItem = 0;
    SendMessageW(windowHandle, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    pump();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_EQ(listClears, 0);
}

// ---------------------------------------------------------------------------
// Typing letters in the list moves the selection to a name that begins with
// them; moving the selection opens nothing.
TEST_F(MainWindowTest, TypingInTheListSelectsANameWithoutOpeningIt) {
    if (shown(L"按钮_X")) clickButton(L"按钮_X");  // the whole catalogue
    clickButton(L"按钮1");                         // hide the panel: the list has the focus
    HWND list = ctl(L"超级列表框1");
    SetFocus(list);
    pump();
    Sleep(1500);                           // letters typed longer ago than this begin a new search
    SendMessageW(list, WM_CHAR, L'y', 1);  // a repeat count of one, as a key press gives
    pump();
    int row = fontList().selectedRow();
    int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    ASSERT_GE(row, 0) << "focused row " << focused;
    std::wstring name = fontList().cell(row, 0);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(towlower(name[0]), L'y') << utf8(name);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace tests::main_window
