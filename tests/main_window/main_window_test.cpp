// The main window under Wine, in process: frame, control table, focus order,
// the search box's refresh rules, search results, clicks on the font list,
// the instructions panel, the window shape and Esc.
//
// Creating and destroying a top-level window under Wine without a window
// manager costs seconds, so one window serves the tests in turn: each test
// starts from the state a user sees after clearing the search and opening
// the help panel again. Tests that need the window exactly as it was
// created ask for a fresh one.
//
// The catalogue itself is read a second time, straight from the database
// file with the Jet reader, as the oracle for what the list must hold.
#include <gtest/gtest.h>

#include "tests/support/message_pump.h"
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/program.h"
#include "platform/window.h"
#include "catalogue/catalogue_queries.h"
#include "jet/format/database.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "ui/controls/edit_box.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_impl.h"

namespace {

// The window has no frame area, so this is both its outer size and its client size, and Frame
// checks both against the same pair.
constexpr int kWidth = 585, kHeight = 527;
constexpr int kCatalogueSize = 2055;
// The two leading blanks belong to the hint. The box is compared with this text as a whole, and
// kControlTable repeats it literally.
const std::wstring kHint = L"  请输入CAD字体名称查询";

// ---------------------------------------------------------------------------
// What the window hands to the outside world.

std::vector<std::wstring> opened;  // addresses given to the shell, in order
// Counted instead of shown: a real modal box would wait for a user and hold the test. The fixtures
// set it back to zero before each test.
int messageBoxes = 0;

// Stands in for the shell, so no browser starts. The order is kept because clickRow compares the
// length before and after a click and then takes the last entry.
void recordOpen(const std::wstring& address) { opened.push_back(address); }
// Answers as if the user had pressed OK, so the calling code goes on at once.
int recordMessageBox(HWND, const wchar_t*, const wchar_t*, UINT) {
    ++messageBoxes;
    return IDOK;
}

// ---------------------------------------------------------------------------
// The catalogue as the Jet reader sees it.

struct Record {
    std::wstring name, address;
    // The address decides between equal names. The catalogue holds "txt.shx" twice with different
    // addresses, and without this second key two sorted vectors could hold the pair in different
    // orders and compare unequal.
    bool operator<(const Record& o) const { return name != o.name ? name < o.name : address < o.address; }
    bool operator==(const Record& o) const { return name == o.name && address == o.address; }
};

// On Windows wchar_t has 16 bits like char16_t, so the units are copied one to one, surrogate
// pairs included.
std::wstring wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// Looks in the folder of the running program, not in the current directory, so the tests can be
// started from anywhere. For "C:\t\a.exe" the last separator is at 4 and the first 5 characters
// are kept. With no separator, npos + 1 is 0 and the bare file name remains.
std::wstring besideTheTest(const wchar_t* file) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    return p.substr(0, p.find_last_of(L"\\/") + 1) + file;
}

// The file is read at the first call and the result kept for the rest of the run. If the table is
// not found the result is empty, and the comparison with the list's rows in StartState then fails.
const std::vector<Record>& catalogueRecords() {
    static const std::vector<Record> records = [] {
        std::wstring path = besideTheTest(L"main_window_catalogue.mdb");
        std::string utf8(path.begin(), path.end());  // the build tree's path is ASCII
        jet::Database db = jet::Database::fromFile(utf8);
        const jet::TableDef* table = db.findTable(u"数据表1");
        std::vector<Record> out;
        if (!table) return out;
        size_t nameAt = 0, addressAt = 0;
        // The columns are found by name and remembered as positions, because the rows come back as
        // plain sequences of values without names.
        for (size_t i = 0; i < table->columns.size(); ++i) {
            if (table->columns[i].name == u"字体名") nameAt = i;
            if (table->columns[i].name == u"下载地址") addressAt = i;
        }
        for (const auto& row : db.readRows(*table)) {
            auto text = [&](size_t i) {
                // A value that is not text gives a null pointer here and becomes an empty string,
                // so a field without text still yields a record and the number of records stays
                // that of the rows.
                const auto* s = std::get_if<std::u16string>(&row[i]);
                return s ? wide(*s) : std::wstring();
            };
            out.push_back({text(nameAt), text(addressAt)});
        }
        return out;
    }();
    return records;
}

// Changes A to Z and nothing else: 'K' (75) becomes 75 - 65 + 97 = 107, 'k'. Chinese and accented
// letters pass unchanged, whatever the locale.
std::wstring asciiLower(std::wstring s) {
    for (auto& c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

// The records whose name contains `text`, letter case aside, as a sorted multiset.
std::vector<Record> recordsContaining(const std::wstring& text) {
    // The empty text is found at position 0 of every name, so recordsContaining(L"") returns the
    // whole catalogue. StartState and the wildcard cases of Search use it that way.
    std::vector<Record> out;
    for (const auto& r : catalogueRecords())
        if (asciiLower(r.name).find(asciiLower(text)) != std::wstring::npos) out.push_back(r);
    std::sort(out.begin(), out.end());
    return out;
}

// Strips blanks and tabs at the front and leaves those inside or at the end. A text of nothing but
// blanks becomes empty. The click tests apply it to a stored address to get the one the shell
// should receive.
std::wstring withoutLeadingBlanks(const std::wstring& s) {
    size_t at = s.find_first_not_of(L" \t");
    return at == std::wstring::npos ? std::wstring() : s.substr(at);
}

// ---------------------------------------------------------------------------
// Message pumps. Keys go through the window's keyboard rules first, as in
// the program's own loop.

using tests::support::pump;
using tests::support::pumpUntil;

// Injected input reaches the thread's queue some time after SendInput returns, so one pump could
// find nothing yet. Five rounds with a pause of 10 ms between them leave it at least 50 ms.
void settle() {
    for (int i = 0; i < 5; ++i) {
        pump();
        Sleep(10);
    }
}

// All events go in with one call, which keeps other input from slipping between a press and its
// release. The vector comes by value because SendInput wants a pointer to non-const data.
void sendInputs(std::vector<INPUT> in) { SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)); }

INPUT key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The offsets stay zero, so a MOUSEEVENTF_MOVE event built here moves the pointer by nothing and
// just reports it where it stands.
INPUT mouse(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

void pressKey(WORD vk) { sendInputs({key(vk, false), key(vk, true)}); }

// A left click as the user makes it, at a point of `hwnd`'s client area.
void clickAt(HWND hwnd, POINT client) {
    // SetCursorPos and the injected events work in screen coordinates. The empty move and the
    // settle let the window see the pointer at its new place before the button goes down. The
    // press and release are still waiting when this returns, so the caller must pump.
    POINT p = client;
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
    sendInputs({mouse(MOUSEEVENTF_MOVE)});
    settle();
    sendInputs({mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)});
}

// ---------------------------------------------------------------------------
// Spies: rows deleted (one per refresh) on the list, close requests on the window.

int listClears = 0;
int closeRequests = 0;
// While this is set, windowSpy keeps WM_CLOSE to itself, so Esc can be tried from one control
// after another on the same window.
bool swallowClose = false;

// A refresh empties the list before filling it, so counting LVM_DELETEALLITEMS counts refreshes.
// The message is passed on, and the list behaves as it would without the spy.
LRESULT CALLBACK listSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == LVM_DELETEALLITEMS) ++listClears;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Counts the request first and then decides: swallowed, the window never hears of it; otherwise it
// goes on to the window's own procedure, which may destroy the window.
LRESULT CALLBACK windowSpy(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_CLOSE) {
        ++closeRequests;
        if (swallowClose) return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// ---------------------------------------------------------------------------
// The window under test.

ui::main::MainWindow* window = nullptr;
// Goes with the pointer above: both are set by a successful openWindow and both are cleared by
// closeWindow. The pointer does not own the window object, which openWindow hands to
// platform::loadWindow.
HWND windowHandle = nullptr;
// Set by MainWindowTest and read by FreshMainWindow, which then creates a new window instead of
// reusing this one.
bool touched = false;  // used since it was created
int clicks = 0, activations = 0;

// Windows may give the handle of a destroyed window to a new one, so IsWindow alone would not do.
// The program must also still connect the handle with this very window object.
bool alive() { return windowHandle && IsWindow(windowHandle) && platform::programWindowFor(windowHandle) == window; }

// DestroyWindow sends no WM_CLOSE, so windowSpy cannot stop it or count it. The globals are
// cleared even when the window was already gone, so a stale handle is not kept.
void closeWindow() {
    if (alive()) {
        swallowClose = false;
        DestroyWindow(windowHandle);
        pump();
    }
    window = nullptr;
    windowHandle = nullptr;
}

// Carries the question into the enumeration callback and the answer out of it. The handle stays
// null if no window matches.
struct FoundWindow {
    platform::Window* wanted;
    HWND found;
};

// Returning TRUE continues the enumeration, FALSE ends it at the match.
BOOL CALLBACK findProgramWindow(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<FoundWindow*>(lp);
    if (platform::programWindowFor(h) != f->wanted) return TRUE;
    f->found = h;
    return FALSE;
}

// Replaces the shared window. The globals are set after the last step that can fail, so after a
// false return they are still null from closeWindow, alive() is false, and the next fixture tries
// again.
bool openWindow() {
    closeWindow();
    auto owned = std::make_unique<ui::main::MainWindow>();
    // Taken before the move below, which leaves the unique_ptr empty.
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
    // The spies are attached after loading, so the filling of the list during creation is not
    // counted. From here on they see each message before the window's and the list's own
    // procedures.
    SetWindowSubclass(h, windowSpy, 1, 0);
    SetWindowSubclass(w->control(L"超级列表框1"), listSpy, 1, 0);
    // Count the list's events while keeping the window's own handlers.
    auto& list = w->fontList();
    // The assignment replaces the handler that was there, so the window's method has to be called
    // by hand. Without that call a click would be counted but open no address.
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

// This and the helpers below read the current window, so they need a successful openWindow before
// them. The fixtures see to that.
HWND ctl(const wchar_t* name) { return window->control(name); }
ui::controls::EditBox& searchBox() { return window->searchBox(); }
ui::controls::FontListView& fontList() { return window->fontList(); }
std::wstring textOf(HWND h) { return platform::readText(h); }
std::wstring countLabel() { return textOf(ctl(L"透明标签_记录数")); }
// Must match the label to the character, with a blank on each side of the number: 2055 gives "共
// 2055 条记录".
std::wstring countText(int n) { return L"共 " + std::to_wstring(n) + L" 条记录"; }
// IsWindowVisible also looks at the parents, so a control counts as shown when the main window is
// visible as well.
bool shown(const wchar_t* name) { return IsWindowVisible(ctl(name)) != FALSE; }

// Turns a handle into the control's name in the window's own table, so that focus and stacking can
// be compared as lists of names and a failure reads in words. The bracketed results cover the
// window itself, a foreign handle and null.
std::wstring nameOf(HWND h) {
    for (const auto& c : window->controls())
        if (c.hwnd == h) return c.name;
    if (h == windowHandle) return L"(window)";
    return h ? L"(other)" : L"(none)";
}
// The first call asks for the size and the second converts. For an empty text the size is 0 and
// the result is empty. Comparing in UTF-8 keeps Chinese text readable in failure messages.
std::string utf8(const std::wstring& s) {
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}
// GetFocus knows the calling thread's windows and no others. When the focus is in another program
// it returns null, and the result is "(none)".
std::string focusName() { return utf8(nameOf(GetFocus())); }

// User changes to the search box, through the edit control itself.
void typeChar(wchar_t c) { SendMessageW(ctl(L"编辑框_搜索"), WM_CHAR, c, 1); }
// Replaces the selection in a single step, so a text of any length is one change to the box, as a
// paste is.
void replaceSelection(HWND edit, const std::wstring& text) {
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
void userTypes(const std::wstring& text) {
    // Giving the box the focus first lets it drop the hint, as it does for a user. Then everything
    // is selected and overwritten in one step. Deleting separately would add a change in between,
    // and tests such as Search count on exactly one refresh.
    SetFocus(ctl(L"编辑框_搜索"));
    SendMessageW(ctl(L"编辑框_搜索"), EM_SETSEL, 0, -1);
    replaceSelection(ctl(L"编辑框_搜索"), text);
    pump();
}
// Selecting everything and pressing Backspace once goes straight to the empty text, with no
// shorter search text in between that would refresh the list. The callers have already given the
// box the focus.
void userDeletesAll() {
    SendMessageW(ctl(L"编辑框_搜索"), EM_SETSEL, 0, -1);
    typeChar(VK_BACK);
    pump();
}

void clickButton(const wchar_t* name) {
    // BM_CLICK is sent, not posted, so the button's handler has run before the pump begins.
    SendMessageW(ctl(name), BM_CLICK, 0, 0);
    pump();
}

// A press on a transparent label, which acts on the press.
void pressLabel(const wchar_t* name) {
    // The point (5, 5) is in the label's own client area. It lies inside every label, the smallest
    // in kControlTable being 29 by 18 and 96 by 16.
    SendMessageW(ctl(name), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(ctl(name), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    pump();
}

// Both rectangles are in screen coordinates, so the difference is the place relative to the
// window's outer corner. With the window at (100, 50), a control at screen (102, 162) gives (2,
// 112), as kControlTable states it.
RECT placeIn(HWND control) {
    RECT w{}, c{};
    GetWindowRect(windowHandle, &w);
    GetWindowRect(control, &c);
    return {c.left - w.left, c.top - w.top, c.right - w.left, c.bottom - w.top};
}

// The list row `k`, scrolled into view, and the middle of its label.
POINT rowPoint(int k) {
    HWND list = ctl(L"超级列表框1");
    // Scrolling has to come before measuring, since it moves the rows. FALSE asks for the whole
    // row to be visible and not just a part, so that its middle can be clicked.
    ListView_EnsureVisible(list, k, FALSE);
    pump();
    RECT r{};
    // LVM_GETITEMRECT reads from the left field which part of the row is wanted, and then
    // overwrites the rectangle with the answer in client coordinates.
    r.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks row `k` with the mouse; what the shell was given, or "(nothing)".
std::wstring clickRow(int k) {
    HWND list = ctl(L"超级列表框1");
    POINT p = rowPoint(k);
    size_t before = opened.size();
    int clicksBefore = clicks;
    clickAt(list, p);
    // Waits for the click event and not for an opened address, so a click that opens nothing also
    // ends the wait. The settle after it gives an unwanted second opening time to show up.
    pumpUntil([&] { return clicks > clicksBefore; });
    settle();
    // A later click on the same spot must not count as a double click.
    Sleep(GetDoubleClickTime() + 50);
    // Exactly one new entry is the good case. The two bracketed texts cannot be taken for an
    // address, so a comparison with the expected one fails and says why.
    if (opened.size() == before + 1) return opened.back();
    return opened.size() == before ? L"(nothing)" : L"(more than one)";
}

// Row k of the list holds record n − 1 − k of 记录集1's open result.
::testing::AssertionResult listMirrorsRecordSet() {
    // Compares the rows with the window's own result, whereas catalogueRecords compares them with
    // the database file. A count below zero is treated as an empty result.
    auto& rs = window->recordSet();
    auto& list = fontList();
    int n = rs.RecordCount();
    int rows = list.rowCount();
    if (rows != std::max(n, 0)) return ::testing::AssertionFailure() << rows << " rows for a result of " << n;
    for (int k = 0; k < rows; ++k) {
        // For 2055 records, row 0 must show record 2054 and row 2054 record 0. The check moves the
        // record set's current position and, after a full pass over a result that is not empty,
        // leaves it at index 0.
        rs.MoveToIndex(n - 1 - k);
        std::wstring name = rs.ReadFieldText(L"字体名"), address = rs.ReadFieldText(L"下载地址");
        if (list.cell(k, 0) != name || list.cell(k, 1) != address)
            return ::testing::AssertionFailure() << "row " << k << " shows \"" << utf8(list.cell(k, 0)) << "\", record "
                                                 << n - 1 - k << " is \"" << utf8(name) << "\"";
    }
    // A filled list must have no selection; -1 means none. This makes the check unsuitable after a
    // click on a row.
    if (list.selectedRow() != -1) return ::testing::AssertionFailure() << "row " << list.selectedRow() << " selected";
    return ::testing::AssertionSuccess();
}

// The rows come in list order, so a caller that compares them with recordsContaining has to sort
// them first.
std::vector<Record> listRecords() {
    std::vector<Record> out;
    auto& list = fontList();
    for (int k = 0; k < list.rowCount(); ++k) out.push_back({list.cell(k, 0), list.cell(k, 1)});
    return out;
}

// ---------------------------------------------------------------------------
// Fixtures.

// Bounds every test: a test that hangs in a message loop ends the program
// with a message instead of stopping the suite. The watch runs on a system
// thread: the program's runtime (the win32 thread model) has no std::thread.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    Watchdog() {
        // Closing the handle does not end the thread. It runs on until the process ends, and
        // nothing waits for it.
        if (HANDLE thread = CreateThread(nullptr, 0, watch, this, 0, nullptr)) CloseHandle(thread);
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        // The start time has to be written before the flag. The other way round, the watch could
        // see a running test with the previous test's start time and end the program at once.
        startedAt_ = GetTickCount();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { running_ = false; }

private:
    // Static because CreateThread takes a plain function; the object comes in through the
    // parameter. The check runs twice a second, so a hanging test is stopped about half a second
    // after the minute at the latest.
    static DWORD WINAPI watch(void* self) {
        auto* dog = static_cast<Watchdog*>(self);
        for (;;) {
            Sleep(500);
            // Unsigned: the difference holds across the tick count's wrap.
            if (dog->running_ && GetTickCount() - dog->startedAt_ > 60000) {
                fprintf(stderr, "main_window_tests: a test ran for a minute; stopping\n");
                fflush(stderr);
                // Ends the whole process from this thread even though the test thread is stuck.
                // The text is flushed before, and the exit code is not zero, so the run counts as
                // failed.
                ExitProcess(3);
            }
        }
    }

    // Both fields are written on the test thread and read on the watch thread, hence the atomics.
    std::atomic<bool> running_{false};
    std::atomic<DWORD> startedAt_{0};
};

class Environment : public ::testing::Environment {
public:
    // Runs before the first test and so before the first window, which means that no window ever
    // meets the real shell or a real message box.
    void SetUp() override {
        platform::setShellOpenFunction(recordOpen);
        platform::setMessageBoxFunction(recordMessageBox);
    }
    // No fixture closes the shared window when a test ends, so the last one open is destroyed
    // here, after all tests.
    void TearDown() override { closeWindow(); }
};

// The initialiser runs while the program's globals are set up, before main starts the tests.
// GoogleTest takes over both objects, so they are not deleted here.
const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new Environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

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
        // Set before the test does anything, so a test that fails halfway still marks the window
        // as used.
        touched = true;
        swallowClose = false;
        if (!shown(L"编辑框1")) window->showInstructions();
        std::wstring help = platform::loadTextResource(IDR_HELP_TEXT);
        // A test may have typed into the help text, and hiding and showing the panel keeps such
        // text, so it is put back here.
        if (textOf(ctl(L"编辑框1")) != help) SetWindowTextW(ctl(L"编辑框1"), help.c_str());
        // Injected keys go to the foreground window. Without this, Tab or Enter from SendInput
        // could land in another program.
        SetForegroundWindow(windowHandle);
        // Back to the grey hint the way a user gets there, without a refresh:
        // the list may still show the last result (a refresh of the whole
        // catalogue costs seconds under Wine; tests that need it ask).
        if (searchBox().text() != kHint || searchBox().textColor() != COLORREF(0x808080)) {
            SetFocus(ctl(L"编辑框_搜索"));
            pump();
            // Entering the box already removes the hint, so just a real search text is left to
            // delete. Going to the empty text does not refresh the list.
            if (!searchBox().text().empty()) userDeletesAll();
        }
        // Leaving the empty box is what brings the grey hint back, so this line completes the
        // reset as well as placing the focus.
        SetFocus(ctl(L"超级列表框1"));
        settle();
        // The counters are cleared last, after the settle, so that nothing done in this function
        // is charged to the test.
        opened.clear();
        messageBoxes = 0;
        listClears = 0;
        clicks = activations = 0;
    }
    // Needed when an assertion leaves a test early while closing is still blocked.
    void TearDown() override { swallowClose = false; }

    // The list as at start: the whole catalogue, 按钮_X hidden.
    void wholeCatalogue() {
        // Skips the refresh when the list is already full. Both conditions are needed: a search
        // for "%" also leaves 2055 rows, but with 按钮_X showing.
        if (shown(L"按钮_X") || fontList().rowCount() != kCatalogueSize) {
            clickButton(L"按钮_X");
            SetFocus(ctl(L"超级列表框1"));
            pump();
        }
        // A failed ASSERT returns from this helper and not from the test, so tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(shown(L"按钮_X"));
        ASSERT_EQ(fontList().rowCount(), kCatalogueSize);
        listClears = 0;
    }

    // A search text that finds nothing: 按钮_X shows, the refresh is cheap.
    void clearButtonShown() {
        // The search itself refreshes once, so the counter is cleared at the end. Moving the focus
        // away afterwards leaves the search text and the button as they are, because the box is
        // not empty.
        userTypes(L"zzzzqq");
        ASSERT_TRUE(shown(L"按钮_X"));
        SetFocus(ctl(L"超级列表框1"));
        pump();
        listClears = 0;
    }

    void hidePanel() {
        // The button hides the panel and itself and gives the focus to the list, without
        // refreshing it.
        clickButton(L"按钮1");
        ASSERT_FALSE(shown(L"编辑框1"));
    }
};

// ---------------------------------------------------------------------------
// Start state and control table (fresh window).

TEST_F(FreshMainWindow, StartState) {
    EXPECT_TRUE(shown(L"编辑框1"));
    EXPECT_TRUE(shown(L"按钮1"));
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_TRUE(shown(L"图片框_搜索"));
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(platform::searchPlaceholder, kHint);
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
    EXPECT_EQ(GetActiveWindow(), windowHandle);

    EXPECT_EQ(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(utf8(countLabel()), utf8(L"共 2055 条记录"));
    EXPECT_TRUE(listMirrorsRecordSet());
    std::vector<Record> rows = listRecords();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, recordsContaining(L"")) << "the list holds the catalogue's rows";
    EXPECT_EQ(listClears, 0) << "no refresh after the window was shown";
    EXPECT_EQ(messageBoxes, 0);
    EXPECT_TRUE(opened.empty());

    // The help text stands at its top, with the caret at its start.
    EXPECT_EQ(textOf(ctl(L"编辑框1")), platform::loadTextResource(IDR_HELP_TEXT));
    EXPECT_EQ(SendMessageW(ctl(L"编辑框1"), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Started at 1 so that the two checks for 0 cannot pass merely because the message left the
    // variables alone.
    DWORD from = 1, to = 1;
    SendMessageW(ctl(L"编辑框1"), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
}

TEST_F(FreshMainWindow, Frame) {
    EXPECT_EQ(textOf(windowHandle), L"Morvane");
    RECT r{};
    GetWindowRect(windowHandle, &r);
    EXPECT_EQ(r.right - r.left, kWidth);
    EXPECT_EQ(r.bottom - r.top, kHeight);
    // Centred on the whole screen, not on the area beside the taskbar. On a screen 1024 wide the
    // left edge is (1024 - 585) / 2 = 219, rounded down.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
    RECT c{};
    GetClientRect(windowHandle, &c);
    // A client area as large as the window means that Windows keeps no room for a border or
    // caption.
    EXPECT_EQ(c.right, kWidth);
    EXPECT_EQ(c.bottom, kHeight);

    LONG style = GetWindowLongW(windowHandle, GWL_STYLE);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing the masked value with
    // 0 demands that both are absent.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & (WS_BORDER | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(GetWindowLongW(windowHandle, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(windowHandle, GW_OWNER), nullptr);
    EXPECT_NE(SendMessageW(windowHandle, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(windowHandle, WM_GETICON, ICON_SMALL, 0), 0);
}

// The position is relative to the window's outer corner, as placeIn computes it, and visible means
// in the state right after creation.
struct ControlCase {
    const wchar_t* name;
    int x, y, width, height;
    bool visible, tabStop;
    const wchar_t* text;  // null: not compared (pictures, the help text, the list)
};

// From the top of the stacking order to the bottom, as created.
const ControlCase kControlTable[] = {
    {L"按钮1", 424, 472, 144, 40, true, true, L"显示字体列表"},
    {L"编辑框1", 3, 112, 579, 409, true, true, nullptr},
    {L"透明标签_关于1", 496, 4, 29, 18, true, false, L"说明"},
    {L"透明标签_记录数", 22, 71, 96, 16, true, false, L"共 2055 条记录"},
    {L"透明标签_cad", 31, 5, 169, 18, true, false, L"Morvane  2011.8月"},
    {L"透明标签_官网1", 412, 4, 29, 18, true, false, L"留言"},
    {L"透明标签_官网", 370, 4, 29, 18, true, false, L"官网"},
    {L"图形按钮1", 552, 1, 28, 28, true, false, nullptr},
    {L"透明标签_关于", 454, 4, 29, 18, true, false, L"关于"},
    {L"图片框_搜索", 568, 96, 13, 13, true, false, nullptr},
    {L"按钮_X", 564, 94, 18, 18, false, true, L"╳"},
    {L"编辑框_搜索", 2, 93, 579, 20, true, true, L"  请输入CAD字体名称查询"},
    {L"透明标签_标题", 5, 6, 571, 82, true, false, L""},
    {L"超级列表框1", 2, 112, 580, 409, true, true, nullptr},
};

TEST_F(FreshMainWindow, ControlTable) {
    // Equal counts together with a successful lookup of each name below show that the window has
    // no control beyond this table.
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
        EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visible);
        EXPECT_TRUE(IsWindowEnabled(h));
        if (c.text) {
            EXPECT_EQ(utf8(textOf(h)), utf8(c.text));
        }
    }
    // The clear button's caption in the program's code page.
    std::wstring x = textOf(ctl(L"按钮_X"));
    char bytes[8] = {};
    // The character must come out as one double-byte character of code page 936. One that the page
    // lacks would be replaced by a single default byte, and the check for 2 would fail.
    int n = WideCharToMultiByte(936, 0, x.c_str(), static_cast<int>(x.size()), bytes, sizeof bytes, nullptr, nullptr);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA8);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x77);
}

TEST_F(FreshMainWindow, StackingAtCreation) {
    // The table's order, with 按钮_X raised once when the creation handler
    // wrote the hint.
    std::vector<std::string> expected{utf8(L"按钮_X")};
    for (const auto& c : kControlTable)
        if (std::wstring(c.name) != L"按钮_X") expected.push_back(utf8(c.name));
    std::vector<std::string> actual;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the walk goes from top
    // to bottom like the table. A control missing from the window's own table would appear as
    // "(other)".
    for (HWND h = GetWindow(windowHandle, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        actual.push_back(utf8(nameOf(h)));
    EXPECT_EQ(actual, expected);
}

TEST_F(FreshMainWindow, FontListSettings) {
    HWND list = ctl(L"超级列表框1");
    LONG style = GetWindowLongW(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_LIST);
    EXPECT_NE(style & LVS_SINGLESEL, 0);
    EXPECT_EQ(style & (LVS_SHOWSELALWAYS | LVS_EDITLABELS), 0);
    // A COLORREF holds red in its lowest byte, so this is red 0xED, green 0x76, blue 0x27.
    EXPECT_EQ(ListView_GetTextColor(list), COLORREF(0x002776ED));
    EXPECT_EQ(ListView_GetTextBkColor(list), COLORREF(0xFFFFFF));
    EXPECT_EQ(ListView_GetBkColor(list), COLORREF(0xFFFFFF));

    struct Column {
        const wchar_t* caption;
        int width;
    } columns[] = {{L"   CAD字体名", 140}, {L"                  下载地址", 400}};
    for (int i = 0; i < 2; ++i) {
        wchar_t caption[64] = {};
        LVCOLUMNW col{};
        // The mask selects the fields the list fills in, and cchTextMax tells it how much room the
        // caption buffer has.
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = caption;
        col.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&col)));
        EXPECT_EQ(utf8(caption), utf8(columns[i].caption));
        EXPECT_EQ(col.cx, columns[i].width);
        EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
}

// Every name shows whole: the list's columns are at least as wide as the
// widest name drawn in the list's font, and keep their width while a search
// narrows the rows, so the names a search leaves stay where they were.
TEST_F(MainWindowTest, EveryNameFitsItsColumnAndSearchesKeepTheWidth) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    hidePanel();
    HWND list = ctl(L"超级列表框1");
    HDC dc = GetDC(list);
    // A device context does not start out with the control's font, so the list's own font is
    // selected before measuring. The old object goes back in before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0, widestRow = 0;
    for (int k = 0; k < fontList().rowCount(); ++k) {
        std::wstring name = fontList().cell(k, 0);
        SIZE size{};
        GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
        if (size.cx > widest) widest = size.cx, widestRow = k;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // If measuring failed and gave 0 throughout, the comparison below would pass without proving
    // anything. This stops the test instead.
    ASSERT_GT(widest, 100);
    auto labelWidth = [&](int k) {
        RECT r{};
        r.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&r));
        return static_cast<int>(r.right - r.left);
    };
    // The row with the widest name decides: if its label is wide enough, the narrower names fit as
    // well, since list view columns share one width.
    EXPECT_GE(labelWidth(widestRow), widest) << utf8(fontList().cell(widestRow, 0));
    const int columnWidth = ListView_GetColumnWidth(list, 0);

    userTypes(L"a");
    // Makes sure the search really took rows away, otherwise an unchanged width would say nothing.
    ASSERT_LT(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), columnWidth);
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), columnWidth);
}

// Names of any script fit, whether the list is given them in one refresh or
// row by row, and a name wider than all before widens the columns even when
// the narrower ones were measured already.
TEST(FontListWidth, EveryNameOfEveryScriptFits) {
    // The host is never shown. It gives the list a parent, so the control can be tested without
    // the main window.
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
        // One filling of the list. When paused is set, the rows are added under a RedrawPause as
        // one refresh, otherwise row by row.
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
    HDC dc = GetDC(list.hwnd());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list.hwnd(), WM_GETFONT, 0, 0)));
    int widestSoFar = 0;
    for (const Fill& f : fills) {
        {
            // The optional creates the guard for some fills and not for others. The inner block
            // ends its life before the widths are read, so the measuring happens after redrawing
            // has resumed.
            std::optional<ui::controls::FontListView::RedrawPause> pause;
            if (f.paused) pause.emplace(list);
            list.deleteAllRows();
            for (const auto& name : f.names) list.setCell(list.appendRow(), 0, name);
        }
        for (const auto& name : f.names) {
            SIZE size{};
            GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
            // Kept across the fills, because deleting the rows does not narrow the columns. The
            // last fill repeats the first one and may still find the width that the wider names
            // before it needed.
            widestSoFar = std::max(widestSoFar, static_cast<int>(size.cx));
            EXPECT_GE(ListView_GetColumnWidth(list.hwnd(), 0), size.cx) << f.label << ": " << utf8(name);
        }
        // Never narrower than the widest name held so far, and no wider than
        // the platform's padding around it.
        EXPECT_LE(ListView_GetColumnWidth(list.hwnd(), 0), widestSoFar + 12) << f.label;
    }
    SelectObject(dc, old);
    ReleaseDC(list.hwnd(), dc);
    DestroyWindow(host);
}

// ---------------------------------------------------------------------------
// Focus order.

struct TabCase {
    // One state of the window and the focus order it must give. The order starts with the list
    // because the test starts there.
    const char* label;
    bool panel, clearButton;
    std::vector<const wchar_t*> order;
};

class TabOrder : public MainWindowTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, TabAndShiftTabWalkTheFocusOrder) {
    const TabCase& c = GetParam();
    // 按钮_X is shown after a search and hidden with the whole catalogue, so the state of the list
    // is what brings the button into the order or takes it out.
    if (c.clearButton) {
        ASSERT_NO_FATAL_FAILURE(clearButtonShown());
    } else {
        ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    }
    if (!c.panel) hidePanel();
    std::vector<std::string> expected;
    for (auto* n : c.order) expected.push_back(utf8(n));

    // First the order as the window reports it, then the same order walked with real keys, so a
    // failure shows whether the list or the key handling is wrong.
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
    // One Tab per control must lead round to the start. For the order A, B, C the focus names are
    // A, B, C, A, one more than there are controls.
    std::vector<std::string> wrapped = expected;
    wrapped.push_back(expected.front());
    EXPECT_EQ(forward, wrapped);

    std::vector<std::string> backward{focusName()};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Shift goes down before Tab and comes up after it in the same batch, so it is not left
        // pressed for the next test.
        sendInputs({key(VK_SHIFT, false), key(VK_TAB, false), key(VK_TAB, true), key(VK_SHIFT, true)});
        settle();
        backward.push_back(focusName());
    }
    // The backward walk also starts and ends at the list: A, B, C, A reversed is A, C, B, A.
    std::vector<std::string> reversed(wrapped.rbegin(), wrapped.rend());
    EXPECT_EQ(backward, reversed);
}

// The labels serve as test names because GoogleTest accepts letters, digits and underscores there,
// which the Chinese control names are not in ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabOrder,
    ::testing::Values(
        TabCase{"PanelShownClearButton", true, true, {L"超级列表框1", L"按钮_X", L"编辑框1", L"按钮1", L"编辑框_搜索"}},
        TabCase{"PanelHiddenClearButton", false, true, {L"超级列表框1", L"按钮_X", L"编辑框_搜索"}},
        TabCase{"PanelShown", true, false, {L"超级列表框1", L"编辑框1", L"按钮1", L"编辑框_搜索"}},
        TabCase{"PanelHidden", false, false, {L"超级列表框1", L"编辑框_搜索"}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// When the list is refreshed.

TEST_F(MainWindowTest, GotFocusOnTheHintEmptiesTheBoxWithoutRefresh) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    EXPECT_EQ(searchBox().text(), L"");
    EXPECT_EQ(searchBox().textColor(), COLORREF(0));
    EXPECT_EQ(listClears, 0);
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_EQ(countLabel(), countText(kCatalogueSize));
}

TEST_F(MainWindowTest, LostFocusOnTheEmptyTextBringsTheGreyHintWithoutRefresh) {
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
    for (int i = 0; typed[i]; ++i) {
        typeChar(typed[i]);
        pump();
        std::wstring text(typed, typed + i + 1);
        SCOPED_TRACE(utf8(text));
        // The text grows from "w" to "wh" to "wht", and each key must add exactly one refresh.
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
    replaceSelection(ctl(L"编辑框_搜索"), L"txt.shx");
    pump();
    // Three typed letters and one paste make four.
    EXPECT_EQ(listClears, 4);
    EXPECT_EQ(fontList().rowCount(), static_cast<int>(recordsContaining(L"txt.shx").size()));
}

TEST_F(MainWindowTest, UserChangeToTheEmptyTextKeepsTheLastResult) {
    userTypes(L"Kai");
    int rows = fontList().rowCount();
    ASSERT_LT(rows, kCatalogueSize);
    std::wstring label = countLabel();
    // Clears the refresh that searching for "Kai" caused, so the checks below see just what the
    // deletion does.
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
    // The fixture may leave the result of an earlier search in the list, so the state is noted
    // first and compared, not assumed.
    bool clearButton = shown(L"按钮_X");
    int rows = fontList().rowCount();
    userTypes(kHint);
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(listClears, 0);
    EXPECT_EQ(shown(L"按钮_X"), clearButton);
    EXPECT_EQ(fontList().rowCount(), rows);
    // The black colour tells words that were typed from the hint the window writes itself.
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
    // Both ways leave the result of "Kai" in the list and 按钮_X visible, since neither deleting the
    // text nor leaving the box refreshes.
    if (GetParam().focusInBoxEmpty)
        userDeletesAll();
    else
        SetFocus(ctl(L"超级列表框1"));
    pump();
    ASSERT_TRUE(shown(L"按钮_X"));
    listClears = 0;
    clickButton(L"按钮_X");
    // Exactly one: putting the hint back into the box changes its text too, and that change must
    // not start a second refresh.
    EXPECT_EQ(listClears, 1);
    EXPECT_FALSE(shown(L"按钮_X"));
    EXPECT_TRUE(shown(L"图片框_搜索"));
    EXPECT_EQ(utf8(searchBox().text()), utf8(kHint));
    EXPECT_EQ(searchBox().textColor(), COLORREF(0x808080));
    // With the focus in the box the hint would be removed again at once, because entering the box
    // empties it.
    EXPECT_NE(GetFocus(), ctl(L"编辑框_搜索"));
    EXPECT_EQ(fontList().rowCount(), kCatalogueSize);
    EXPECT_EQ(countLabel(), countText(kCatalogueSize));
    EXPECT_TRUE(listMirrorsRecordSet());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearButton,
                         ::testing::Values(ClearCase{"AfterASearch", false}, ClearCase{"BoxEmptyAndFocused", true}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, TypingWhileThePanelIsShownRefreshesBehindIt) {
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
    // recordsContaining compares plain characters, so it can predict the -1 cases. "%" and "_"
    // match every name in the search, and their case gives the catalogue's size and takes all
    // records as expected. With 0, both the count and the records stay empty.
    std::vector<Record> expected = c.expected < 0 ? recordsContaining(c.text) : std::vector<Record>{};
    int count = c.expected < 0 ? static_cast<int>(expected.size()) : c.expected;
    if (c.expected == kCatalogueSize) expected = recordsContaining(L"");
    userTypes(c.text);
    EXPECT_EQ(searchBox().text(), c.text) << "searched unchanged";
    EXPECT_EQ(listClears, 1);
    EXPECT_TRUE(shown(L"按钮_X"));
    EXPECT_EQ(countLabel(), countText(count));
    EXPECT_EQ(fontList().rowCount(), count);
    EXPECT_TRUE(listMirrorsRecordSet());
    std::vector<Record> rows = listRecords();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(messageBoxes, 0);
    // Finding both spellings shows that the search ignores letter case; the sorted comparison
    // above already proves the rest.
    if (std::wstring(c.text) == L"shx") {
        auto has = [&](const wchar_t* part) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const Record& r) { return r.name.find(part) != std::wstring::npos; });
        };
        EXPECT_TRUE(has(L".SHX"));
        EXPECT_TRUE(has(L".shx"));
    }
}

// The quotes are there because they have a meaning in query text. They must be searched as
// ordinary characters, find nothing and bring up no message box.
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
    // The two limits give the test its force: if no name or every name had a blank, trimming the
    // search text could go unnoticed.
    ASSERT_GT(withBlank, 0u);
    ASSERT_LT(withBlank, static_cast<size_t>(kCatalogueSize));
    userTypes(L" ");
    EXPECT_EQ(fontList().rowCount(), static_cast<int>(withBlank));
}

// ---------------------------------------------------------------------------
// Clicks on the list.

class FontListClicks : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A failed assertion in the base SetUp returns from that function and not from this one,
        // so it has to be asked for here.
        if (HasFatalFailure()) return;
        // The panel starts at the same height as the list, 112, is 579 by 409 and lies above it,
        // so it would catch the clicks.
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
    // Rows show the records in reverse, so the two ends are where a mix-up of row and record
    // number shows most clearly: row 0 would open the address of row 2054.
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
        // The expected address is read from the row itself, so a lookup by name, which would find
        // the same record for both rows, fails here.
        for (int k : rows) {
            std::wstring expected = withoutLeadingBlanks(fontList().cell(k, 1));
            std::wstring actual = clickRow(k);
            EXPECT_EQ(utf8(actual), utf8(expected)) << "row " << k;
            got.push_back(actual);
        }
        // With equal addresses the check above could not tell the two records apart.
        EXPECT_NE(got[0], got[1]);
        // Both addresses are the catalogue's for that name.
        std::vector<std::wstring> stored;
        for (const auto& r : catalogueRecords())
            if (r.name == name) stored.push_back(withoutLeadingBlanks(r.address));
        // Rows and records run in opposite directions, so both sides are sorted before they are
        // compared.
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
    // Confirms that the catalogue still has the blank; without it the test would not exercise the
    // stripping.
    ASSERT_EQ(stored.substr(0, 1), L" ");
    EXPECT_EQ(utf8(clickRow(rows[0])), utf8(stored.substr(1)));
}

TEST_F(FontListClicks, ARepeatedClickOpensAgain) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    std::wstring first = clickRow(3);
    // The row is already selected by now, so an implementation that acted on a change of selection
    // would stay silent. The wait inside clickRow keeps the two clicks from becoming a double
    // click.
    std::wstring second = clickRow(3);
    EXPECT_EQ(first, withoutLeadingBlanks(fontList().cell(3, 1)));
    EXPECT_EQ(second, first);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(FontListClicks, EnterActivatesAndOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(wholeCatalogue());
    HWND list = ctl(L"超级列表框1");
    // Enter acts on the focused row, so one is set by message. A mouse click would have opened an
    // address and spoiled the check for none.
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
    // More than two rows, so that the first and the last are well apart in a result other than the
    // full list.
    ASSERT_GT(n, 2);
    for (int k : {0, n - 1}) EXPECT_EQ(utf8(clickRow(k)), utf8(withoutLeadingBlanks(fontList().cell(k, 1))));
}

TEST_F(FontListClicks, EmptySpaceBelowAShortResultOpensNothing) {
    userTypes(L"Single-line FangSong");
    ASSERT_EQ(fontList().rowCount(), 2);
    HWND list = ctl(L"超级列表框1");
    SetFocus(list);
    // A row is selected beforehand, so the -1 below shows that the click on empty space removed
    // the selection.
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pump();
    RECT last{};
    last.left = LVIR_BOUNDS;
    // The result has two rows, so index 1 is the last one.
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    RECT client{};
    GetClientRect(list, &client);
    POINT below{last.left + 10, last.bottom + 40};
    // A point outside the client area would not reach the list at all, so this is checked before
    // clicking.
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
    // Built by hand and sent to the main window, as the list itself does with its notifications.
    // The panel can stay shown this way, and no key or mouse event takes part that might move the
    // focus on its own.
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
    // Clicks the button directly instead of calling wholeCatalogue, since the test needs names
    // that begin with the letter but no particular row count.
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

// The header links: a press opens the address behind the link, once.
struct LinkCase {
    const wchar_t* label;
    std::wstring address;
};

class HeaderLinks : public MainWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(HeaderLinks, APressOpensItsAddress) {
    // Press and release are both sent, and exactly one opened address is expected, so a handler
    // reacting to both would fail.
    pressLabel(GetParam().label);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(utf8(opened[0]), utf8(GetParam().address));
}

// The expected addresses are put together from the resource constants, so the test checks how the
// parts are joined and not what they contain.
INSTANTIATE_TEST_SUITE_P(Links, HeaderLinks,
                         ::testing::Values(LinkCase{L"透明标签_官网", resources::homePageAddress},
                                           LinkCase{L"透明标签_官网1", std::wstring(L"http://") + resources::chatHost +
                                                                           L"/msgrd?V=1&Uin=" + resources::chatAccount +
                                                                           L"&Site=" + resources::chatSiteLabel +
                                                                           L"&Menu=yes"}));

TEST_F(MainWindowTest, PressesOnTheTitleAndTheCountOpenNothing) {
    for (const wchar_t* label : {L"透明标签_cad", L"透明标签_记录数"}) pressLabel(label);
    EXPECT_TRUE(opened.empty());
}

// The instructions panel.

TEST_F(MainWindowTest, ShowFontListHidesThePanelAndFocusesTheList) {
    // The button hides itself while it has the focus, which must then go to the list and not stay
    // on a hidden control.
    SetFocus(ctl(L"按钮1"));
    pump();
    clickButton(L"按钮1");
    EXPECT_FALSE(shown(L"编辑框1"));
    EXPECT_FALSE(shown(L"按钮1"));
    EXPECT_EQ(focusName(), utf8(L"超级列表框1"));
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
    // An empty selection at the end puts the caret there, so the note is appended and replaces
    // nothing.
    SendMessageW(help, EM_SETSEL, end, end);
    replaceSelection(help, L"my note");
    std::wstring edited = textOf(help);
    ASSERT_EQ(edited, platform::loadTextResource(IDR_HELP_TEXT) + L"my note");
    clickButton(L"按钮1");
    ASSERT_FALSE(shown(L"编辑框1"));
    pressLabel(L"透明标签_关于1");
    ASSERT_TRUE(shown(L"编辑框1"));
    EXPECT_EQ(textOf(help), edited);
}

TEST(HelpText, ThirtyOneLinesOf564BytesInCodePage936) {
    std::wstring text = platform::loadTextResource(IDR_HELP_TEXT);
    // In this code page an ASCII character takes one byte and a Chinese one two, so the count
    // differs from the number of characters in the string.
    int bytes = WideCharToMultiByte(936, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(bytes, 564);
    std::vector<std::wstring> lines;
    size_t at = 0;
    // Each turn takes the text up to the next CR LF and steps over its two characters.
    // "ab\r\n\r\n" gives the lines "ab" and "". The last line needs its CR LF as well, or the
    // assertion stops the loop.
    while (at < text.size()) {
        size_t end = text.find(L"\r\n", at);
        ASSERT_NE(end, std::wstring::npos) << "a line without CR LF at " << at;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 31u);
    // Line numbers count from 1. The table names 11 of the 31 lines, and the other 20 must be
    // empty.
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
    };
    for (int i = 1; i <= 31; ++i) {
        auto it = filled.find(i);
        EXPECT_EQ(utf8(lines[i - 1]), utf8(it == filled.end() ? L"" : it->second)) << "line " << i;
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 31) << "no line break but CR LF";
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\r'), 31);
}

// ---------------------------------------------------------------------------
// Shape.

TEST_F(MainWindowTest, KeyColourPixelsAreSeeThrough) {
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first. It
    // returns ERROR when the window has no region of its own.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(windowHandle, rgn), ERROR);
    // The points lie in pairs on both sides of the edge. At the top left (0, 0), (1, 0) and (0, 1)
    // are cut away while (2, 0), (1, 1) and (0, 2) remain. The bottom corners are square, and the
    // last two points lie just beyond the 585 by 527 window.
    struct Pixel {
        int x, y;
        bool inside;
    } pixels[] = {{0, 0, false},   {1, 0, false},   {0, 1, false},  {583, 0, false},  {584, 0, false},
                  {584, 1, false}, {584, 2, false}, {2, 0, true},   {582, 0, true},   {1, 1, true},
                  {583, 1, true},  {0, 2, true},    {584, 3, true}, {292, 263, true}, {584, 526, true},
                  {0, 526, true},  {585, 0, false}, {0, 527, false}};
    for (const auto& p : pixels)
        EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != FALSE, p.inside) << "(" << p.x << ", " << p.y << ")";
    DeleteObject(rgn);
}

// ---------------------------------------------------------------------------
// Esc.

class EscCloses : public MainWindowTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(EscCloses, FromEveryFocusableControl) {
    const wchar_t* name = GetParam();
    // The button cannot take the focus while it is hidden, so this case needs a search first.
    if (std::wstring(name) == L"按钮_X") {
        ASSERT_NO_FATAL_FAILURE(clearButtonShown());
    }
    ASSERT_TRUE(shown(name));
    SetFocus(ctl(name));
    pump();
    ASSERT_EQ(GetFocus(), ctl(name));
    swallowClose = true;
    // The fixture does not reset this counter, so it is done here.
    closeRequests = 0;
    // Posted to the focused control and taken by the window's keyboard rules
    // in the pump, as the program's loop does.
    PostMessageW(ctl(name), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // Sent after the key press as a keyboard would. The low word is the repeat count 1 and the
    // next byte the scan code 1 of Esc; the two top bits mark a release.
    PostMessageW(ctl(name), WM_KEYUP, VK_ESCAPE, 0xC0010001);
    EXPECT_TRUE(pumpUntil([] { return closeRequests > 0; }));
    settle();
    // The settle before this leaves time for a second request, for example one caused by the
    // release of the key.
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(alive());
    swallowClose = false;
}

INSTANTIATE_TEST_SUITE_P(Controls, EscCloses,
                         ::testing::Values(L"超级列表框1", L"编辑框1", L"按钮1", L"编辑框_搜索", L"按钮_X"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             // GoogleTest wants ASCII letters, digits or underscores in test
                             // names, so the control names are mapped by hand. A control added to
                             // the values above needs its own name here, as the last line would
                             // give a duplicate.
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
// Runs out of the message loop it guards. Destroying the window lets that loop end, and the flag
// turns the rescue into a failed test.
void CALLBACK escWatchdog(HWND, UINT, UINT_PTR, DWORD) {
    watchdogFired = true;
    if (IsWindow(windowHandle)) DestroyWindow(windowHandle);
}

// Parameterised only so that it runs after every other suite.
class Closing : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Closing, EscDestroysTheWindowThroughTheMessageLoop) {
    SetFocus(ctl(L"编辑框_搜索"));
    pump();
    // Kept in a local because the checks after the loop ask about the old handle.
    HWND h = windowHandle;
    // The key is sent before the loop starts and waits in the input queue. The fixture has
    // switched swallowClose off, so windowSpy lets this close request through.
    pressKey(VK_ESCAPE);
    watchdogFired = false;
    // Without a window the timer belongs to the thread, and its callback is called while the loop
    // dispatches messages. Windows chooses the id, which KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 5000, escWatchdog);
    platform::runMessageLoop(h);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(watchdogFired);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(alive());
    EXPECT_EQ(platform::programWindowFor(h), nullptr);
    // The window is gone, so the pair is cleared by hand and the final closeWindow of the
    // environment finds nothing left to destroy.
    window = nullptr;
    windowHandle = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Last, Closing, ::testing::Values(0));

}  // namespace
