// The keyboard: Tab and Shift+Tab walk the focus order, Esc closes the
// window from every control. Linked last, so that the real close, which
// ends the shared window, runs after every other suite.
#include "tests/main_window/main_window_fixture.h"

namespace tests::main_window {
namespace {

// ---------------------------------------------------------------------------
// Focus order.

struct TabCase {
    const char* label;
    bool panel, clearButton;
    std::vector<const wchar_t*> order;
};

class TabOrder : public MainWindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, TabAndShiftTabWalkTheFocusOrder) {
    const TabCase& c = GetParam();
    if (c.clearButton) {
        ASSERT_NO_FATAL_FAILURE(clearButtonShown());
    } else {
        ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    }
    if (!c.panel) hidePanel();
    std::vector<std::string> expected;
    for (auto* n : c.order) expected.push_back(utf8(n));

    std::vector<std::string> order;
    for (HWND h : window->focusOrder()) order.push_back(utf8(nameOf(h)));
    EXPECT_EQ(order, expected);

    SetFocus(ctl(L"超级列表框1"));
    pump();
    std::vector<std::string> forward{focusName()};
    for (size_t i = 0; i < expected.size(); ++i) {
        pressKey(VK_TAB);
        settle();
        forward.push_back(focusName());
    }
    std::vector<std::string> wrapped = expected;
    wrapped.push_back(expected.front());
    EXPECT_EQ(forward, wrapped);

    std::vector<std::string> backward{focusName()};
    for (size_t i = 0; i < expected.size(); ++i) {
        sendInputs({key(VK_SHIFT, false), key(VK_TAB, false), key(VK_TAB, true), key(VK_SHIFT, true)});
        settle();
        backward.push_back(focusName());
    }
    std::vector<std::string> reversed(wrapped.rbegin(), wrapped.rend());
    EXPECT_EQ(backward, reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabOrder,
    ::testing::Values(
        TabCase{"PanelShownClearButton", true, true, {L"超级列表框1", L"按钮_X", L"编辑框1", L"按钮1", L"编辑框_搜索"}},
        TabCase{"PanelHiddenClearButton", false, true, {L"超级列表框1", L"按钮_X", L"编辑框_搜索"}},
        TabCase{"PanelShown", true, false, {L"超级列表框1", L"编辑框1", L"按钮1", L"编辑框_搜索"}},
        TabCase{"PanelHidden", false, false, {L"超级列表框1", L"编辑框_搜索"}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Esc.

class EscCloses : public MainWindowTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(EscCloses, FromEveryFocusableControl) {
    const wchar_t* name = GetParam();
    if (std::wstring(name) == L"按钮_X") {
        ASSERT_NO_FATAL_FAILURE(clearButtonShown());
    }
    ASSERT_TRUE(shown(name));
    SetFocus(ctl(name));
    pump();
    ASSERT_EQ(GetFocus(), ctl(name));
    swallowClose = true;
    closeRequests = 0;
    // Posted to the focused control and taken by the window's keyboard rules
    // in the pump, as the program's loop does.
    PostMessageW(ctl(name), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(ctl(name), WM_KEYUP, VK_ESCAPE, 0xC0010001);
    EXPECT_TRUE(pumpUntil([] { return closeRequests > 0; }));
    settle();
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(alive());
    swallowClose = false;
}

INSTANTIATE_TEST_SUITE_P(Controls, EscCloses,
                         ::testing::Values(L"超级列表框1", L"编辑框1", L"按钮1", L"编辑框_搜索", L"按钮_X"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             const wchar_t* n = info.param;
                             std::wstring s(n);
                             if (s == L"超级列表框1") return std::string("FontList");
                             if (s == L"编辑框1") return std::string("HelpText");
                             if (s == L"按钮1") return std::string("ShowFontListButton");
                             if (s == L"编辑框_搜索") return std::string("SearchBox");
                             return std::string("ClearButton");
                         });

// The real close, last: it ends the shared window. The program's own loop
// returns once the window is gone; a timer ends a loop that would not.
bool watchdogFired = false;
void CALLBACK escWatchdog(HWND, UINT, UINT_PTR, DWORD) {
    watchdogFired = true;
    if (IsWindow(windowHandle)) DestroyWindow(windowHandle);
}

// Parameterised only so that it runs after every other suite.
class Closing : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Closing, EscDestroysTheWindowThroughTheMessageLoop) {
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    HWND h = windowHandle;
    pressKey(VK_ESCAPE);
    watchdogFired = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 5000, escWatchdog);
    platform::runMessageLoop(h);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(watchdogFired);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(alive());
    EXPECT_EQ(platform::programWindowFor(h), nullptr);
    window = nullptr;
    windowHandle = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Last, Closing, ::testing::Values(0));

}  // namespace
}  // namespace tests::main_window
