// The search box: when the list is refreshed (only on the user's changes to
// a search text, and by the clear button), the grey hint, and which names a
// search finds.
#include "tests/main_window/main_window_fixture.h"

namespace tests::main_window {
namespace {

// ---------------------------------------------------------------------------
// When the list is refreshed.

TEST_F(MainWindowTest, GotFocusOnTheHintEmptiesTheBoxWithoutRefresh) {
    // A fatal assertion inside a helper only returns from that helper. This wrapper ends the test
    // as well, so the checks below never run on an incomplete list.
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    // The program empties the box here, not the user. That must not count as a change to the
    // search text, so the list, the count label and the hidden clear button stay as they were.
    EXPECT_EQ(searchBox().text(), L"");
    EXPECT_EQ(searchBox().textColor(), COLORREF(0));
    EXPECT_EQ(listClears, 0);
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_EQ(countLabel(), countText(kCatalogueSize));
}

TEST_F(MainWindowTest, LostFocusOnTheEmptyTextBringsTheGreyHintWithoutRefresh) {
    // Entering the box first removes the hint, so the hint found after leaving was written anew.
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    SetFocus(ctl(L"超级列表框1"));
    pump();
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(fontList().rowCount(), kCatalogueSize);
}

TEST_F(MainWindowTest, EachUserChangeToASearchTextRefreshesOnce) {
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    const wchar_t typed[] = L"wht";
    // Each character is pumped through before the next one, so "w", "wh" and "wht" are three
    // separate searches and the counter must read 1, 2 and 3.
    for (int i = 0; typed[i]; ++i) {
        typeChar(typed[i]);
        pump();
        std::wstring text(typed, typed + i + 1);
        SCOPED_TRACE(utf8(text));
        EXPECT_EQ(listClears, i + 1);
        EXPECT_EQ(searchBox().text(), text);
        EXPECT_EQ(searchBox().textColor(), COLORREF(0));
        EXPECT_TRUE(shown(L"按钮_X"));
        EXPECT_EQ(fontList().rowCount(), static_cast<int>(recordsContaining(text).size()));
        EXPECT_EQ(countLabel(), countText(static_cast<int>(recordsContaining(text).size())));
        EXPECT_TRUE(listMirrorsRecordSet());
    }
    // A paste is one change, one refresh.
    SendMessageW(ctl(L"编辑框_搜索"), EM_SETSEL, 0, -1);
    // The selection covers the whole text, so "wht" is swapped for "txt.shx" in one step. The
    // counter goes from 3 to 4, not up by one for each of the seven characters.
    replaceSelection(ctl(L"编辑框_搜索"), L"txt.shx");
    pump();
    EXPECT_EQ(listClears, 4);
    EXPECT_EQ(fontList().rowCount(), static_cast<int>(recordsContaining(L"txt.shx").size()));
}

TEST_F(MainWindowTest, UserChangeToTheEmptyTextKeepsTheLastResult) {
    userTypes(L"Kai");
    int rows = fontList().rowCount();
    // The search must have narrowed the list. Otherwise an unchanged row count could not tell a
    // kept result from a reloaded catalogue.
    ASSERT_LT(rows, kCatalogueSize);
    std::wstring label = countLabel();
    // Typing has already raised the counter, so it is reset to count only what the deletion and
    // the focus change cause.
    listClears = 0;
    userDeletesAll();
    EXPECT_EQ(searchBox().text(), L"");
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(fontList().rowCount(), rows);
    EXPECT_EQ(countLabel(), label);
    EXPECT_TRUE(shown(L"按钮_X"));
    // Leaving the box shows the hint above that result.
    SetFocus(ctl(L"超级列表框1"));
    pump();
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(fontList().rowCount(), rows);
    EXPECT_TRUE(shown(L"按钮_X"));
}

TEST_F(MainWindowTest, UserChangeToExactlyTheHintIsNoSearch) {
    // The state before typing is recorded and compared afterwards, so the test shows that typing
    // the hint alters neither the button nor the rows.
    bool clearButton = shown(L"按钮_X");
    int rows = fontList().rowCount();
    userTypes(kHint);
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(shown(L"按钮_X"), clearButton);
    EXPECT_EQ(fontList().rowCount(), rows);
    // The colour is what sets this typed text apart from the program's own hint, which is grey
    // with the same wording.
    EXPECT_EQ(searchBox().textColor(), COLORREF(0));
    // The text stays black when the box is left, and goes as a hint would
    // the next time the box gets the focus.
    SetFocus(ctl(L"超级列表框1"));
    pump();
    EXPECT_EQ(searchBox().textColor(), COLORREF(0));
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    EXPECT_EQ(searchBox().text(), L"");
    EXPECT_EQ(listClears, 0);
}

TEST_F(MainWindowTest, LeavingAndEnteringWithASearchTextChangesNothing) {
    userTypes(L"gb");
    int rows = fontList().rowCount();
    listClears = 0;
    // Only an empty box gets the hint on leaving, and only the hint is removed on entering. A real
    // search text has to pass through both steps untouched.
    SetFocus(ctl(L"超级列表框1"));
    pump();
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    EXPECT_EQ(searchBox().text(), L"gb");
    EXPECT_EQ(searchBox().textColor(), COLORREF(0));
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(fontList().rowCount(), rows);
    EXPECT_TRUE(shown(L"按钮_X"));
}

struct ClearCase {
    const char* label;
    bool focusInBoxEmpty;  // the box empty and focused, otherwise a search text with the focus in the list
};

class ClearButton : public MainWindowTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearButton, BringsBackTheWholeCatalogueAndTheHint) {
    userTypes(L"Kai");
    // Both starting states show the clear button over a narrowed list. They differ in what the box
    // holds and where the focus is, which are the two things the click has to put right.
    if (GetParam().focusInBoxEmpty)
        userDeletesAll();
    else
        SetFocus(ctl(L"超级列表框1"));
    pump();
    ASSERT_TRUE(shown(L"按钮_X"));
    listClears = 0;
    clickButton(L"按钮_X");
    // Exactly one refresh is allowed. Writing the hint into the box also changes its text, and
    // that must not start a second one.
    EXPECT_EQ(listClears, 1);
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_TRUE(shown(L"图片框_搜索"));
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    // Gaining the focus is what empties the box of its hint, so the focus must not remain in the
    // box when the hint comes back. The case that starts with the box focused is the one that puts
    // this to the test.
    EXPECT_NE(GetFocus(), ctl(L"编辑框_搜索"));
    EXPECT_EQ(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(countLabel(), countText(kCatalogueSize));
    EXPECT_TRUE(listMirrorsRecordSet());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearButton,
                         ::testing::Values(ClearCase{"AfterASearch", false}, ClearCase{"BoxEmptyAndFocused", true}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, TypingWhileThePanelIsShownRefreshesBehindIt) {
    // The panel is still up at this point, since nothing has hidden it. The search must neither
    // wait for the list to be visible nor close the panel.
    userTypes(L"hz");
    EXPECT_EQ(listClears, 1);
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_TRUE(shown(L"按钮1"));
    EXPECT_EQ(fontList().rowCount(), static_cast<int>(recordsContaining(L"hz").size()));
}

// ---------------------------------------------------------------------------
// Search results.

struct SearchCase {
    const char* label;
    const wchar_t* text;
    int expected;  // -1: the names that contain the text, letter case aside
};

class Search : public MainWindowTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, FindsTheNamesThatContainTheText) {
    const SearchCase& c = GetParam();
    // For an expected count of 0 the vector simply stays empty, which is already the right set of
    // rows.
    std::vector<Record> expected = c.expected < 0 ? recordsContaining(c.text) : std::vector<Record>{};
    int count = c.expected < 0 ? static_cast<int>(expected.size()) : c.expected;
    // Every name contains the empty text, so this yields all the records for the cases that expect
    // the whole catalogue.
    if (c.expected == kCatalogueSize) expected = recordsContaining(L"");
    userTypes(c.text);
    EXPECT_EQ(searchBox().text(), c.text) << "searched unchanged";
    // The whole text arrives as one change, so even a long one such as "Single-line FangSong"
    // costs a single refresh.
    EXPECT_EQ(listClears, 1);
    EXPECT_TRUE(shown(L"按钮_X"));
    EXPECT_EQ(countLabel(), countText(count));
    EXPECT_EQ(fontList().rowCount(), count);
    EXPECT_TRUE(listMirrorsRecordSet());
    std::vector<Record> rows = listRecords();
    // The order of the rows in the list is not under test. Sorting them allows a direct
    // comparison, which relies on recordsContaining returning its records in sorted order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected);
    // A text such as a lone quote must end in an empty list, not in an error message.
    EXPECT_EQ(messageBoxes, 0);
    if (std::wstring(c.text) == L"shx") {
        // The find call respects letter case, so the two checks below need separate names, or one
        // name with both spellings, to prove that "shx" matches either case.
        auto has = [&](const wchar_t* part) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const Record& r) { return r.name.find(part) != std::wstring::npos; });
        };
        EXPECT_TRUE(has(L".SHX"));
        EXPECT_TRUE(has(L".shx"));
    }
}

// "%" and "_" are expected to match every name, as pattern characters do, so they carry a fixed
// count instead of -1. The quotes must be taken as plain text that no name contains.
INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    ::testing::Values(SearchCase{"Shx", L"shx", -1}, SearchCase{"UpperCase", L"KAI", -1},
                      SearchCase{"Single", L"Single-line FangSong", -1}, SearchCase{"Quote", L"'", 0},
                      SearchCase{"DoubleQuote", L"\"", 0}, SearchCase{"Percent", L"%", kCatalogueSize},
                      SearchCase{"Underscore", L"_", kCatalogueSize}, SearchCase{"OneBlank", L" ", -1},
                      SearchCase{"TwoBlanks", L"  ", -1}, SearchCase{"NoMatch", L"zzzzqq", 0}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, BlanksOnlyAreSearchedUntrimmed) {
    // One blank finds the names with a blank, not the whole catalogue.
    size_t withBlank = recordsContaining(L" ").size();
    // Both bounds matter. If no name or every name had a blank, the row count could not tell a
    // search for the blank from one that trimmed it away.
    ASSERT_GT(withBlank, 0u);
    ASSERT_LT(withBlank, static_cast<size_t>(kCatalogueSize));
    userTypes(L" ");
    EXPECT_EQ(fontList().rowCount(), static_cast<int>(withBlank));
}

}  // namespace
}  // namespace tests::main_window
