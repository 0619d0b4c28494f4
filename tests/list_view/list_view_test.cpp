// The font list's control under Wine, on a list of a few names. The list
// holds its rows itself, so the control asks it which row typed letters lead
// to (LVN_ODFINDITEM); the list answers from its own rows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/controls/test_host.h"
#include "ui/controls/control.h"
#include "ui/controls/list_view.h"

using morvane::ui::FontListView;

namespace {

const std::vector<std::wstring> kNames = {L"romans.shx", L"hztxt.shx", L"gbcbig.shx", L"hzfs.shx", L"txt.shx"};

class FontListFind : public ::testing::Test {
protected:
    void SetUp() override {
        host_.extraMessage = [this](UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
            return msg == WM_NOTIFY && list_.handleNotify(*reinterpret_cast<NMHDR*>(lp), result);
        };
        ASSERT_TRUE(list_.create(morvane::ui::placedAt<morvane::ui::ListViewArgs>(host_.hwnd(), 0, 0, 380, 280)));
        for (const auto& name : kNames) list_.setCell(list_.appendRow(), 0, name);
    }
    // The list's window goes with the list, before the host's is cleared.
    void TearDown() override { host_.extraMessage = nullptr; }

    // Asks as the control's own type-ahead does.
    int find(int start, const wchar_t* text, UINT flags) {
        NMLVFINDITEMW note{};
        note.hdr.hwndFrom = list_.hwnd();
        note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list_.hwnd()));
        note.hdr.code = LVN_ODFINDITEMW;
        note.iStart = start;
        note.lvfi.flags = flags;
        note.lvfi.psz = text;
        return static_cast<int>(
            SendMessageW(host_.hwnd(), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note)));
    }

    testhost::Host host_{400, 300};
    FontListView list_;
};

struct FindCase {
    int start;
    const wchar_t* text;
    UINT flags;
    int row;
    const char* what;
};

TEST_F(FontListFind, LooksFromTheStartRowDownAndWrapsWhenAsked) {
    const int n = static_cast<int>(kNames.size());
    constexpr UINT prefix = LVFI_PARTIAL, prefixWrap = LVFI_PARTIAL | LVFI_WRAP;
    const FindCase cases[] = {
        {-1, L"txt", prefixWrap, n - 1, "-1 starts at the top and reaches the last row"},
        {-1, L"romans.shx", LVFI_STRING, 0, "-1 starts at the top"},
        {0, L"romans", prefix, 0, "the start row is looked at first"},
        {0, L"hz", prefixWrap, 1, "the first match at or below the start"},
        {2, L"HZ", prefixWrap, 3, "letter case aside"},
        {n - 1, L"txt", prefix, n - 1, "the last row as the start"},
        {n - 1, L"hz", prefixWrap, 1, "wraps to the top"},
        {n - 1, L"hz", prefix, -1, "without LVFI_WRAP nothing below the last row"},
        {n, L"txt", prefixWrap, n - 1, "past the last row starts at the top"},
        {n, L"romans", prefix, 0, "past the last row starts at the top"},
        {0, L"hztxt", LVFI_STRING | LVFI_WRAP, -1, "LVFI_STRING alone wants the whole name"},
        {3, L"hztxt.shx", LVFI_STRING | LVFI_WRAP, 1, "the whole name, wrapping"},
        {0, L"x", prefixWrap, -1, "no name begins so"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << ": " << c.what);
        EXPECT_EQ(find(c.start, c.text, c.flags), c.row);
    }
    list_.deleteAllRows();
    EXPECT_EQ(find(-1, L"r", prefixWrap), -1) << "an empty list";
}

// The control's own type-ahead: the letters of a word typed in one go stay
// on the first name that begins with them; a letter more moves on only when
// that name no longer matches.
TEST_F(FontListFind, TypingAWordStaysOnTheNameWhileItMatches) {
    SetFocus(list_.hwnd());
    for (wchar_t c : std::wstring(L"hz")) SendMessageW(list_.hwnd(), WM_CHAR, c, 1);
    EXPECT_EQ(list_.selectedRow(), 1);
    SendMessageW(list_.hwnd(), WM_CHAR, L'f', 1);
    EXPECT_EQ(list_.selectedRow(), 3);
}

// Ctrl+C in the list: the selected row's name, column 0, replaces the
// clipboard's text; any other key or modifier, or no selection, leaves the
// clipboard as it was.
class FontListCopy : public FontListFind {
protected:
    void SetUp() override {
        FontListFind::SetUp();
        list_.setCell(1, 1, L"https://example.com/hztxt");
        ASSERT_TRUE(morvane::platform::copyText(host_.hwnd(), kBefore));
    }

    static std::wstring clipboardText() {
        std::wstring text = L"(no text)";
        if (!OpenClipboard(nullptr)) return L"(not opened)";
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }

    // Presses `key` in the list with the modifiers held, as the thread's
    // keyboard state says, for the control to ask.
    void press(WPARAM key, std::initializer_list<int> held) {
        BYTE keys[256] = {};
        for (int k : held) keys[k] = 0x80;
        SetKeyboardState(keys);
        SendMessageW(list_.hwnd(), WM_KEYDOWN, key, 1);
        SendMessageW(list_.hwnd(), WM_KEYUP, key, 0xC0000001);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    static constexpr const wchar_t* kBefore = L"剪贴板原有的文字";
};

TEST_F(FontListCopy, CtrlCCopiesTheSelectedNameAndNothingElseDoes) {
    struct Case {
        int selected;
        WPARAM key;
        std::initializer_list<int> held;
        const wchar_t* expected;
        const char* what;
    };
    const Case cases[] = {
        {1, 'C', {VK_CONTROL}, L"hztxt.shx", "the name, not the address beside it"},
        {4, 'C', {VK_CONTROL, VK_SHIFT}, L"txt.shx", "the last row, Shift aside"},
        {-1, 'C', {VK_CONTROL}, kBefore, "no row selected"},
        {1, 'C', {}, kBefore, "C alone"},
        {1, 'C', {VK_CONTROL, VK_MENU}, kBefore, "Ctrl+Alt+C"},
        {1, 'V', {VK_CONTROL}, kBefore, "Ctrl+V"},
    };
    SetFocus(list_.hwnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(morvane::platform::copyText(host_.hwnd(), kBefore));
        ListView_SetItemState(list_.hwnd(), -1, 0, LVIS_SELECTED);
        if (c.selected >= 0)
            ListView_SetItemState(list_.hwnd(), c.selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_EQ(list_.selectedRow(), c.selected);
        press(c.key, c.held);
        EXPECT_EQ(clipboardText(), c.expected);
        EXPECT_EQ(list_.selectedRow(), c.selected) << "the key moved the selection";
    }
}

}  // namespace
