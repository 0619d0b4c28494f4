// The font list's control under Wine, on a list of a few names. The list
// holds its rows itself, so the control asks it which row typed letters lead
// to (LVN_ODFINDITEM); the list answers from its own rows, and answers
// LVM_FINDITEM from outside as an ordinary list view holding the same names.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "jet/format/text.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "tests/controls/test_host.h"
#include "ui/controls/control.h"
#include "ui/controls/list_view.h"

using ui::controls::FontListView;

namespace {

const std::vector<std::wstring> kNames = {L"romans.shx", L"hztxt.shx", L"gbcbig.shx", L"hzfs.shx", L"txt.shx"};

class FontListFind : public ::testing::Test {
protected:
    void SetUp() override {
        host_.extraMessage = [this](UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
            return msg == WM_NOTIFY && list_.handleNotify(*reinterpret_cast<NMHDR*>(lp), result);
        };
        ASSERT_TRUE(list_.create(ui::controls::placedAt<ui::controls::ListViewArgs>(host_.hwnd(), 0, 0, 380, 280)));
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

// LVM_FINDITEM, as automation and screen readers send it, answered by the
// font list and by an ordinary list view (the platform's own item store)
// that holds the same names: every start row, flag and text must get the
// same row from both. The texts are every row's name as it is, in capitals,
// cut to its first two letters, short of its last one and with a hyphen put
// in, so that the start row's own name is always among them; of the names
// one comes twice, one differs from another only in letter case, and two
// are in other scripts.
class FontListFindMessage : public ::testing::Test {
protected:
    static constexpr UINT kSubstring = ui::controls::kFindSubstring;
    const std::vector<std::wstring> names_ = {L"romans.shx", L"hztxt.shx", L"gbcbig.shx", L"HZFS.SHX", L"txt.shx",
                                              L"hztxt.shx",  L"宋体.shx",  L"шрифт.shx",  L"hzfs.shx"};

    void SetUp() override {
        host_.extraMessage = [this](UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
            return msg == WM_NOTIFY && list_.handleNotify(*reinterpret_cast<NMHDR*>(lp), result);
        };
        ASSERT_TRUE(list_.create(ui::controls::placedAt<ui::controls::ListViewArgs>(host_.hwnd(), 0, 0, 190, 280)));
        ordinary_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_SINGLESEL, 200, 0, 190,
                                    280, host_.hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(ordinary_, nullptr);
        for (const auto& name : names_) {
            list_.setCell(list_.appendRow(), 0, name);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = ListView_GetItemCount(ordinary_);
            item.pszText = const_cast<wchar_t*>(name.c_str());
            ASSERT_EQ(ListView_InsertItem(ordinary_, &item), item.iItem);
        }
    }
    void TearDown() override { host_.extraMessage = nullptr; }

    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> all = {L"", L"nothing.shx"};
        for (const auto& name : names_) {
            std::wstring upper = name;
            CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
            // A hyphen more, which a comparison by words would pass over.
            const std::wstring hyphened = name.substr(0, 2) + L"-" + name.substr(2);
            all.insert(all.end(), {name, upper, name.substr(0, 2), name.substr(0, name.size() - 1), hyphened});
        }
        return all;
    }
    std::vector<int> starts() const {
        const int n = static_cast<int>(names_.size());
        return {-2, -1, 0, 1, n / 2, n - 2, n - 1, n, n + 1};
    }
    static std::vector<UINT> flagSets() {
        std::vector<UINT> all;
        for (UINT kind : {0u, UINT{LVFI_STRING}, UINT{LVFI_PARTIAL}, UINT{LVFI_STRING | LVFI_PARTIAL}, kSubstring,
                          UINT{LVFI_PARAM}, UINT{LVFI_PARAM | LVFI_STRING}})
            for (UINT more : {0u, UINT{LVFI_WRAP}}) all.push_back(kind | more);
        return all;
    }
    static std::string flagNames(UINT flags) {
        std::string text;
        const std::pair<UINT, const char*> known[] = {{LVFI_STRING, "STRING"},
                                                      {LVFI_PARTIAL, "PARTIAL"},
                                                      {kSubstring, "SUBSTRING"},
                                                      {LVFI_WRAP, "WRAP"},
                                                      {LVFI_PARAM, "PARAM"}};
        for (const auto& [flag, name] : known) {
            if (!(flags & flag)) continue;
            if (!text.empty()) text += '|';
            text += name;
        }
        return text.empty() ? "0" : text;
    }

    static int findWide(HWND list, int start, UINT flags, const std::wstring& text) {
        LVFINDINFOW find{};
        find.flags = flags;
        find.psz = text.c_str();
        return static_cast<int>(
            SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
    }

    // Asks both lists every start, flag set and text with `ask(list, start,
    // flags, text)`; one line for each answer that differs.
    template <class Ask>
    std::string compare(Ask ask) const {
        std::string differences;
        for (int start : starts()) {
            for (UINT flags : flagSets()) {
                for (const auto& text : texts()) {
                    const int ours = ask(list_.hwnd(), start, flags, text), theirs = ask(ordinary_, start, flags, text);
                    if (ours == theirs) continue;
                    differences += "\n  start " + std::to_string(start) + ", " + flagNames(flags) + ", \"" +
                                   jet::format::toUtf8(std::u16string_view(
                                       reinterpret_cast<const char16_t*>(text.data()), text.size())) +
                                   "\": ours " + std::to_string(ours) + ", the ordinary list " + std::to_string(theirs);
                }
            }
        }
        return differences;
    }

    testhost::Host host_{400, 300};
    FontListView list_;
    HWND ordinary_ = nullptr;
};

TEST_F(FontListFindMessage, AnswersAsAnOrdinaryListViewForEveryStartFlagAndText) {
    int asked = 0;
    const std::string differences = compare([&](HWND list, int start, UINT flags, const std::wstring& text) {
        ++asked;
        return findWide(list, start, flags, text);
    });
    EXPECT_TRUE(differences.empty()) << "of " << asked / 2 << " finds:" << differences;

    list_.deleteAllRows();
    ListView_DeleteAllItems(ordinary_);
    const std::string whenEmpty = compare(findWide);
    EXPECT_TRUE(whenEmpty.empty()) << "the lists emptied:" << whenEmpty;
}

// LVFI_PARAM: the ordinary list's rows carry item data 0, as they do when
// inserted with their text alone; the font list answers alike for every
// value, start and flag, the text given or not.
TEST_F(FontListFindMessage, ItemDataFindsAnswerAsTheOrdinaryListDoes) {
    std::string differences;
    for (LPARAM value : {LPARAM{0}, LPARAM{1}, LPARAM{-1}}) {
        for (int start : starts()) {
            for (UINT more : {0u, UINT{LVFI_WRAP}, UINT{LVFI_STRING}, UINT{LVFI_PARTIAL | LVFI_WRAP}}) {
                auto ask = [&](HWND list) {
                    LVFINDINFOW find{};
                    find.flags = LVFI_PARAM | more;
                    find.lParam = value;
                    find.psz = L"hztxt.shx";
                    return static_cast<int>(
                        SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
                };
                const int ours = ask(list_.hwnd()), theirs = ask(ordinary_);
                if (ours != theirs)
                    differences += "\n  item data " + std::to_string(value) + ", start " + std::to_string(start) +
                                   ", PARAM|" + flagNames(more) + ": ours " + std::to_string(ours) +
                                   ", the ordinary list " + std::to_string(theirs);
            }
        }
    }
    EXPECT_TRUE(differences.empty()) << differences;
}

// The ANSI form of the message, as a program of the system's code page sends
// it: the text in that code page, which the ordinary list converts.
TEST_F(FontListFindMessage, AnsiFindsAnswerAsTheOrdinaryListDoes) {
    const std::string differences = compare([](HWND list, int start, UINT flags, const std::wstring& text) {
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
        LVFINDINFOA find{};
        find.flags = flags;
        find.psz = ansi.c_str();
        return static_cast<int>(
            SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&find)));
    });
    EXPECT_TRUE(differences.empty()) << differences;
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
        ASSERT_TRUE(platform::copyText(host_.hwnd(), kBefore));
    }

    static std::wstring clipboardText() {
        std::wstring text = L"(no text)";
        const platform::ClipboardScope clipboard(nullptr);
        if (!clipboard) return L"(not opened)";
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            const platform::GlobalLockScope<const wchar_t> chars(data);
            if (chars.get()) text = chars.get();
        }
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
        ASSERT_TRUE(platform::copyText(host_.hwnd(), kBefore));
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
