// What the main window's tests share: one real MainWindow on the
// program's own resources, driven by messages and by real input, the spies
// on it, and the catalogue read a second time, straight from the database
// file with the Jet reader, as the oracle for what the list must hold.
//
// Creating and destroying a top-level window under Wine without a window
// manager costs seconds, so one window serves the tests in turn: each test
// starts from the state a user sees after clearing the search and opening
// the help panel again. Tests that need the window exactly as it was
// created ask for a fresh one.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "catalogue/catalogue_queries.h"
#include "jet/format/database.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "tests/support/catalogue_records.h"
#include "tests/support/message_pump.h"
#include "tests/support/pixels.h"
#include "ui/controls/edit_box.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_impl.h"

namespace tests::main_window {

inline constexpr int kWidth = 585, kHeight = 527;
inline constexpr int kCatalogueSize = 2055;
inline const std::wstring kHint = L"  请输入CAD字体名称查询";

// ---------------------------------------------------------------------------
// What the window hands to the outside world.

inline std::vector<std::wstring> opened;  // addresses given to the shell, in order
inline int messageBoxes = 0;

inline void recordOpen(const std::wstring& address) { opened.push_back(address); }
inline int recordMessageBox(HWND, const wchar_t*, const wchar_t*, UINT) {
    ++messageBoxes;
    return IDOK;
}

// ---------------------------------------------------------------------------
// The catalogue as the Jet reader sees it.

using tests::support::asciiLower;
using tests::support::besideTheTest;
using tests::support::Record;

inline std::wstring wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

inline const std::vector<Record>& catalogueRecords() {
    static const std::vector<Record> records =
        tests::support::readCatalogueRecords(besideTheTest(L"main_window_catalogue.mdb"));
    return records;
}

// The records whose name contains `text`, letter case aside, as a sorted multiset.
inline std::vector<Record> recordsContaining(const std::wstring& text) {
    std::vector<Record> out;
    for (const auto& r : catalogueRecords())
        if (asciiLower(r.name).find(asciiLower(text)) != std::wstring::npos) out.push_back(r);
    std::sort(out.begin(), out.end());
    return out;
}

inline std::wstring withoutLeadingBlanks(const std::wstring& s) {
    size_t at = s.find_first_not_of(L" \t");
    return at == std::wstring::npos ? std::wstring() : s.substr(at);
}

// ---------------------------------------------------------------------------
// Message pumps. Keys go through the window's keyboard rules first, as in
// the program's own loop.

using tests::support::pump;
using tests::support::pumpUntil;

inline void settle() {
    for (int i = 0; i < 5; ++i) {
        pump();
        Sleep(10);
    }
}

inline void sendInputs(std::vector<INPUT> in) { SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)); }

inline INPUT key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

inline INPUT mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

inline void pressKey(WORD vk) { sendInputs({key(vk, false), key(vk, true)}); }

// A left click as the user makes it, at a point of `hwnd`'s client area.
inline void clickAt(HWND hwnd, POINT client) {
    POINT p = client;
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
    sendInputs({mouse(MOUSEEVENTF_MOVE)});
    settle();
    sendInputs({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
}

// ---------------------------------------------------------------------------
// Spies: rows deleted (one per refresh) on the list, close requests on the window.

inline int listClears = 0;
inline int closeRequests = 0;
inline bool swallowClose = false;

inline LRESULT CALLBACK listSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == LVM_DELETEALLITEMS) ++listClears;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

inline LRESULT CALLBACK windowSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_CLOSE) {
        ++closeRequests;
        if (swallowClose) return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------
// The window under test.

inline ui::main::MainWindow* window = nullptr;
inline HWND windowHandle = nullptr;
inline bool touched = false;  // used since it was created
inline int clicks = 0, activations = 0;

inline bool alive() {
    return windowHandle && IsWindow(windowHandle) && platform::programWindowFor(windowHandle) == window;
}

inline void closeWindow() {
    if (alive()) {
        swallowClose = false;
        DestroyWindow(windowHandle);
        pump();
    }
    window = nullptr;
    windowHandle = nullptr;
}

struct FoundWindow {
    platform::Window* wanted;
    HWND found;
};

inline BOOL CALLBACK findProgramWindow(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FoundWindow*>(lp);
    if (platform::programWindowFor(h) != f->wanted) return TRUE;
    f->found = h;
    return FALSE;
}

inline bool openWindow() {
    closeWindow();
    auto owned = std::make_unique<ui::main::MainWindow>();
    ui::main::MainWindow* w = owned.get();
    listClears = 0;
    if (!platform::loadWindow(std::move(owned), false)) return false;
    // This thread's own window: another program on the display may carry the same title.
    FoundWindow find{w, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), findProgramWindow, reinterpret_cast<LPARAM>(&find));
    HWND h = find.found;
    if (!h) return false;
    window = w;
    windowHandle = h;
    touched = false;
    SetWindowSubclass(h, windowSpy, 1, 0);
    SetWindowSubclass(w->control(L"超级列表框1"), listSpy, 1, 0);
    // Count the list's events while keeping the window's own handlers.
    auto& list = w->fontList();
    list.onClick = [w] {
        ++clicks;
        w->OnFontListClicked();
    };
    list.onRowActivated = [w] {
        ++activations;
        w->OnFontListActivated();
    };
    pump();
    return true;
}

inline HWND ctl(const wchar_t* name) { return window->control(name); }
inline ui::controls::EditBox& searchBox() { return window->searchBox(); }
inline ui::controls::FontListView& fontList() { return window->fontList(); }
inline std::wstring textOf(HWND h) { return platform::readText(h); }
inline std::wstring countLabel() { return textOf(ctl(L"透明标签_记录数")); }
inline std::wstring countText(int n) { return L"共 " + std::to_wstring(n) + L" 条记录"; }
inline bool shown(const wchar_t* name) { return IsWindowVisible(ctl(name)) != FALSE; }

inline std::wstring nameOf(HWND h) {
    for (const auto& c : window->controls())
        if (c.hwnd == h) return c.name;
    if (h == windowHandle) return L"(window)";
    return h ? L"(other)" : L"(none)";
}
inline std::string utf8(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}
inline std::string focusName() { return utf8(nameOf(GetFocus())); }

// User changes to the search box, through the edit control itself.
inline void typeChar(wchar_t c) { SendMessageW(ctl(L"编辑框_搜索"), WM_CHAR, c, 1); }
inline void replaceSelection(HWND edit, const std::wstring& text) {
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
inline void userTypes(const std::wstring& text) {
    SetFocus(ctl(L"编辑框_搜索"));
    SendMessageW(ctl(L"编辑框_搜索"), EM_SETSEL, 0, -1);
    replaceSelection(ctl(L"编辑框_搜索"), text);
    pump();
}
inline void userDeletesAll() {
    SendMessageW(ctl(L"编辑框_搜索"), EM_SETSEL, 0, -1);
    typeChar(VK_BACK);
    pump();
}

inline void clickButton(const wchar_t* name) {
    SendMessageW(ctl(name), BM_CLICK, 0, 0);
    pump();
}

// A press on a transparent label, which acts on the press.
inline void pressLabel(const wchar_t* name) {
    SendMessageW(ctl(name), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(ctl(name), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pump();
}

inline RECT placeIn(HWND control) {
    RECT w{}, c{};
    GetWindowRect(windowHandle, &w);
    GetWindowRect(control, &c);
    return {c.left - w.left, c.top - w.top, c.right - w.left, c.bottom - w.top};
}

// The list row `k`, scrolled into view, and the middle of its label.
inline POINT rowPoint(int k) {
    HWND list = ctl(L"超级列表框1");
    ListView_EnsureVisible(list, k, FALSE);
    pump();
    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks row `k` with the mouse; what the shell was given, or "(nothing)".
inline std::wstring clickRow(int k) {
    HWND list = ctl(L"超级列表框1");
    POINT p = rowPoint(k);
    size_t before = opened.size();
    int clicksBefore = clicks;
    clickAt(list, p);
    pumpUntil([&] { return clicks > clicksBefore; });
    settle();
    // A later click on the same spot must not count as a double click.
    Sleep(GetDoubleClickTime() + 50);
    if (opened.size() == before + 1) return opened.back();
    return opened.size() == before ? L"(nothing)" : L"(more than one)";
}

// Row k of the list holds record n − 1 − k of 记录集1's open result.
inline ::testing::AssertionResult listMirrorsRecordSet() {
    auto& rs = window->recordSet();
    auto& list = fontList();
    int n = rs.RecordCount();
    int rows = list.rowCount();
    if (rows != std::max(n, 0)) return ::testing::AssertionFailure() << rows << " rows for a result of " << n;
    for (int k = 0; k < rows; ++k) {
        rs.MoveToIndex(n - 1 - k);
        std::wstring name = rs.ReadFieldText(L"字体名"), address = rs.ReadFieldText(L"下载地址");
        if (list.cell(k, 0) != name || list.cell(k, 1) != address)
            return ::testing::AssertionFailure() << "row " << k << " shows \"" << utf8(list.cell(k, 0)) << "\", record "
                                                 << n - 1 - k << " is \"" << utf8(name) << "\"";
    }
    if (list.selectedRow() != -1) return ::testing::AssertionFailure() << "row " << list.selectedRow() << " selected";
    return ::testing::AssertionSuccess();
}

inline std::vector<Record> listRecords() {
    std::vector<Record> out;
    auto& list = fontList();
    for (int k = 0; k < list.rowCount(); ++k) out.push_back({list.cell(k, 0), list.cell(k, 1)});
    return out;
}

// ---------------------------------------------------------------------------
// Fixtures.

// The window exactly as it was created.
class FreshMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests of the fresh window only look at it.
        if (!alive() || touched) {
            ASSERT_TRUE(openWindow());
        }
        opened.clear();
        messageBoxes = 0;
    }
};

// The window in its everyday state: whole catalogue, grey hint, help panel
// shown, focus in the list.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!alive()) {
            ASSERT_TRUE(openWindow());
        }
        touched = true;
        swallowClose = false;
        if (!shown(L"编辑框1")) window->showInstructions();
        std::wstring help = platform::loadTextResource(IDR_HELP_TEXT);
        if (textOf(ctl(L"编辑框1")) != help) SetWindowTextW(ctl(L"编辑框1"), help.c_str());
        SetForegroundWindow(windowHandle);
        // Back to the grey hint the way a user gets there, without a refresh:
        // the list may still show the last result (a refresh of the whole
        // catalogue costs seconds under Wine; tests that need it ask).
        if (searchBox().text() != kHint || searchBox().textColor() != COLORREF(0x808080)) {
            SetFocus(ctl(L"编辑框_搜索"));
            pump();
            if (!searchBox().text().empty()) userDeletesAll();
        }
        SetFocus(ctl(L"超级列表框1"));
        settle();
        opened.clear();
        messageBoxes = 0;
        listClears = 0;
        clicks = activations = 0;
    }
    void TearDown() override { swallowClose = false; }

    // The list as at start: the whole catalogue, 按钮_X hidden.
    void wholeCatalogue() {
        if (shown(L"按钮_X") || fontList().rowCount() != kCatalogueSize) {
            clickButton(L"按钮_X");
            SetFocus(ctl(L"超级列表框1"));
            pump();
        }
        ASSERT_FALSE(shown(L"按钮_X"));
        ASSERT_EQ(fontList().rowCount(), kCatalogueSize);
        listClears = 0;
    }

    // A search text that finds nothing: 按钮_X shows, the refresh is cheap.
    void clearButtonShown() {
        userTypes(L"zzzzqq");
        ASSERT_TRUE(shown(L"按钮_X"));
        SetFocus(ctl(L"超级列表框1"));
        pump();
        listClears = 0;
    }

    void hidePanel() {
        clickButton(L"按钮1");
        ASSERT_FALSE(shown(L"编辑框1"));
    }
};

}  // namespace tests::main_window
