#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "tests/win/imports.h"

using namespace platform;

namespace {

std::vector<std::wstring> opened;
void recordOpen(const std::wstring& address) { opened.push_back(address); }

// The pointers own nothing, so they need strings that last for the whole run: literals, or the two
// addresses kept at namespace scope.
struct OpenCase {
    const wchar_t* given;
    const wchar_t* handedOver;  // null: nothing is opened
};

class OpenAddressTest : public ::testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override {
        opened.clear();
        previous = setShellOpenFunction(recordOpen);
    }
    void TearDown() override { setShellOpenFunction(previous); }
    ShellOpenFunction previous = nullptr;
};

}  // namespace

TEST_P(OpenAddressTest, OnlyWebAddressesReachTheShell) {
    openAddress(GetParam().given);
    if (GetParam().handedOver) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], GetParam().handedOver);
    } else {
        EXPECT_TRUE(opened.empty()) << "opened " << opened.size();
    }
}

// The longest address the shell is handed, and one character more.
const std::wstring kLongestAddress = L"http://fonts.example/?" + std::wstring(2083 - 22, L'a');
// The fixed part has 22 characters, so the longest address has 22 + 2061 = 2083 and this one 2084.
const std::wstring kTooLongAddress = kLongestAddress + L"a";

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenAddressTest,
    ::testing::Values(
        OpenCase{L"http://fonts.example/soft/show.asp?id=7", L"http://fonts.example/soft/show.asp?id=7"},
        OpenCase{L" http://fonts.example/soft/show.asp?id=12", L"http://fonts.example/soft/show.asp?id=12"},
        OpenCase{L"  \thttps://example.org/a b", L"https://example.org/a b"},
        OpenCase{L"HTTP://EXAMPLE.ORG/", L"HTTP://EXAMPLE.ORG/"}, OpenCase{L"hTtPs://x", L"hTtPs://x"},
        OpenCase{L"http://x/trailing ", L"http://x/trailing "}, OpenCase{L"", nullptr}, OpenCase{L"   ", nullptr},
        OpenCase{L"http:/x", nullptr}, OpenCase{L"ftp://example.org/", nullptr},
        OpenCase{L"file:///C:/windows/system32/calc.exe", nullptr},
        OpenCase{L"C:\\windows\\system32\\calc.exe", nullptr}, OpenCase{L"calc", nullptr},
        OpenCase{L"mailto:a@b", nullptr}, OpenCase{L"xhttp://x", nullptr},
        OpenCase{kLongestAddress.c_str(), kLongestAddress.c_str()}, OpenCase{kTooLongAddress.c_str(), nullptr}));

// The real shell: Wine hands web addresses to xdg-open, which the test
// environment replaces by a recorder.
TEST(OpenAddress, ReachesTheBrowserUnchanged) {
    wchar_t log[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"MORVANE_BROWSER_LOG", log, MAX_PATH)) GTEST_SKIP() << "no browser recorder";
    char unixLog[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, log, -1, unixLog, sizeof unixLog, nullptr, nullptr);
    // The recorder writes a Unix path; reach it through Wine's Z: drive.
    std::wstring path = std::wstring(L"Z:") + log;
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    // Opens the log anew on each call, so it sees what the recorder, another process, has added
    // since. A log not there yet reads as no lines.
    auto lines = [&] {
        std::vector<std::string> out;
        std::ifstream in(path.c_str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    // The log may hold lines of earlier runs, so only the growth counts.
    size_t before = lines().size();
    const std::string address = "http://fonts.example/soft/show.asp?id=1999";
    openAddress(L" http://fonts.example/soft/show.asp?id=1999");
    openAddress(L"C:\\windows\\notepad.exe");
    std::vector<std::string> now;
    for (int i = 0; i < 100; ++i) {
        now = lines();
        if (now.size() > before) break;
        Sleep(100);
    }
    Sleep(500);  // anything else that was (wrongly) opened would arrive meanwhile
    now = lines();
    ASSERT_EQ(now.size(), before + 1);
    EXPECT_EQ(now.back(), address);
}

// A message box is modal for the thread: the thread's top-level windows
// that took input are disabled while it is up (a click or a key on them
// cannot start a second handler inside the one that shows the box), and
// afterwards exactly those are enabled again and the active one is active.
namespace modalBox {

// The text is copied, since its buffer need not outlive the call. The caption stays a pointer, so
// that null can be told from an empty string.
struct Seen {
    bool shownEnabled, hiddenEnabled, alreadyDisabledEnabled;
    HWND owner;
    std::wstring text;
    const wchar_t* caption;
    UINT flags;
};
std::vector<Seen> seen;
HWND shown = nullptr, hidden = nullptr, alreadyDisabled = nullptr;

// Called where the box would be up, so the windows' states are read at that very moment, not
// before or after. Answers at once, with no message loop.
int recordBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
    seen.push_back({IsWindowEnabled(shown) != FALSE, IsWindowEnabled(hidden) != FALSE,
                    IsWindowEnabled(alreadyDisabled) != FALSE, owner, text, caption, flags});
    return IDOK;
}

HWND topLevel(bool visible) {
    HWND h = CreateWindowExW(0, L"STATIC", L"box test", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 50, 50, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(h, nullptr);
    return h;
}

}  // namespace modalBox

TEST(MessageBoxes, DisablesTheThreadsWindowsWhileUpAndGivesBackExactlyThoseEnabled) {
    using namespace modalBox;
    shown = topLevel(true);
    hidden = topLevel(false);
    alreadyDisabled = topLevel(true);
    // Disabled beforehand, it must still be so at the end: enabling every window of the thread
    // afterwards would fail here.
    EnableWindow(alreadyDisabled, FALSE);
    SetForegroundWindow(shown);
    SetActiveWindow(shown);
    ASSERT_EQ(GetActiveWindow(), shown);
    seen.clear();
    MessageBoxFunction previous = setMessageBoxFunction(recordBox);

    // Without a third argument the caption is 信息：; the next call's explicit null is handed on as
    // null.
    EXPECT_EQ(messageBox(L"数据库连接失败！！", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(messageBox(L"provider text", MB_OK, nullptr), IDOK);
    setMessageBoxFunction(previous);

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_FALSE(s.shownEnabled);
        EXPECT_FALSE(s.hiddenEnabled);
        EXPECT_FALSE(s.alreadyDisabledEnabled);
        EXPECT_EQ(s.owner, nullptr);
    }
    EXPECT_EQ(seen[0].text, L"数据库连接失败！！");
    EXPECT_STREQ(seen[0].caption, L"信息：");
    EXPECT_EQ(seen[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(seen[1].caption, nullptr) << "a null caption reaches the platform, which shows its default";
    EXPECT_EQ(seen[1].flags, static_cast<UINT>(MB_OK));

    EXPECT_TRUE(IsWindowEnabled(shown));
    EXPECT_TRUE(IsWindowEnabled(hidden));
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled));
    EXPECT_EQ(GetActiveWindow(), shown);
    // Left open, shown would be counted by closeShown in a later test, which looks at every
    // top-level window of this thread.
    for (HWND h : {shown, hidden, alreadyDisabled}) DestroyWindow(h);
}

// A link that cannot be opened shows nothing: the shell is asked for the
// "open" verb in a normal window with its own error messages switched off
// (the platform's ShellExecute would show one when no browser is
// registered), and with no browser registered nothing appears.
namespace shellRequest {

struct Request {
    ULONG mask;
    std::wstring verb, file;
    int show;
    HWND owner;
};
std::vector<Request> requests;

// Answers as the shell does when no program is registered for the address: false, with the error
// both in hInstApp and as the last error.
BOOL WINAPI recordShellExecuteEx(SHELLEXECUTEINFOW* info) {
    requests.push_back({info->fMask, info->lpVerb ? info->lpVerb : L"(null)", info->lpFile ? info->lpFile : L"(null)",
                        info->nShow, info->hwnd});
    info->hInstApp = reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
    SetLastError(ERROR_NO_ASSOCIATION);
    return FALSE;
}

// Any window of this thread that shows up while the shell works: closed and counted.
int windowsShown = 0;
BOOL CALLBACK closeShown(HWND hwnd, LPARAM) {
    if (IsWindowVisible(hwnd)) {
        ++windowsShown;
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
}
// A thread timer's procedure runs whenever this thread dispatches messages, also in a dialog's own
// loop, so a dialog that held openAddress up would be closed and counted.
void CALLBACK lookForWindows(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), closeShown, 0); }

}  // namespace shellRequest

TEST(OpenAddress, TheShellShowsNothingWhenTheAddressCannotBeOpened) {
    using namespace shellRequest;
    ShellOpenFunction previous = setShellOpenFunction(nullptr);  // the real shell

    requests.clear();
    void* real =
        tests::win::redirectImport("shell32.dll", "ShellExecuteExW", reinterpret_cast<void*>(recordShellExecuteEx));
    ASSERT_NE(real, nullptr) << "the platform does not ask the shell through ShellExecuteExW";
    openAddress(L"http://fonts.example/soft/show.asp?id=7");
    // Put back before the first check on the requests, so a failed assertion cannot leave the
    // recorder in the import.
    tests::win::redirectImport("shell32.dll", "ShellExecuteExW", real);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].mask & SEE_MASK_FLAG_NO_UI, 0u);
    EXPECT_EQ(requests[0].verb, L"open");
    EXPECT_EQ(requests[0].file, L"http://fonts.example/soft/show.asp?id=7");
    EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(requests[0].owner, nullptr);

    // No program registered for web addresses: this process's classes
    // stand on an empty key for the while.
    HKEY empty = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Morvane tests\\No classes", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    platform::RegistryHandle emptyKey(empty);
    // For this process only, HKEY_CLASSES_ROOT now leads to the empty key, so the real call finds
    // no program for http.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, empty), ERROR_SUCCESS);
    windowsShown = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, lookForWindows);
    openAddress(L"http://fonts.example/soft/show.asp?id=8");
    // Pumps messages for about 20 * 25 = 500 ms, time for the 50 ms timer to fire several times
    // and catch a window that comes up after openAddress has returned.
    for (int i = 0; i < 20; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(25);
    }
    KillTimer(nullptr, timer);
    // A null key ends the override. It comes first, then the handle is closed and the key deleted,
    // so nothing stands on the key when it goes.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    emptyKey.reset();
    SHDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Morvane tests");
    EXPECT_EQ(windowsShown, 0);
    setShellOpenFunction(previous);
}

TEST(TemporaryDirectory, EndsInOneSeparator) {
    wchar_t saved[MAX_PATH] = {};
    DWORD had = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    for (const wchar_t* tmp : {L"C:\\windows\\temp", L"C:\\windows\\temp\\"}) {
        SetEnvironmentVariableW(L"TMP", tmp);
        std::wstring dir = temporaryDirectory();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(dir.back(), L'\\');
        // With a backslash already at the end of TMP, none may be added: the last two characters
        // must not both be one.
        EXPECT_NE(dir.substr(dir.size() - 2), L"\\\\");
    }
    SetEnvironmentVariableW(L"TMP", had ? saved : nullptr);
}

TEST(IntegerToText, DecimalWithoutGrouping) {
    EXPECT_EQ(integerToText(0), L"0");
    EXPECT_EQ(integerToText(2055), L"2055");
    EXPECT_EQ(integerToText(-1), L"-1");
    // The lowest value has no positive counterpart in 32 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(integerToText(INT32_MIN), L"-2147483648");
}

TEST(Events, HeldBackWhileAWindowIsBuilt) {
    int runs = 0;
    auto handler = [&] { ++runs; };
    raiseEvent(handler);
    {
        EventHold hold;
        raiseEvent(handler);
        {
            EventHold nested;
            raiseEvent(handler);
        }
        raiseEvent(handler);
    }
    raiseEvent(handler);
    // Five events raised, two run: the first and the last. The three held back are dropped, not
    // run once the hold ends.
    EXPECT_EQ(runs, 2);
}

TEST(Events, DeferredWorkWaitsForTheOutermostHandler) {
    std::vector<std::string> trace;
    raiseEvent([&] {
        raiseEvent([&] {
            // Runs when the outer handler returns, not the inner one that deferred it; it comes
            // before the outer handler's own because it was deferred first.
            deferUntilHandlersReturn([&] { trace.push_back("inner deferred"); });
            trace.push_back("inner end");
        });
        deferUntilHandlersReturn([&] { trace.push_back("outer deferred"); });
        trace.push_back("outer end");
    });
    deferUntilHandlersReturn([&] { trace.push_back("no handler: at once"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"inner end", "outer end", "inner deferred", "outer deferred",
                                               "no handler: at once"}));
    EXPECT_FALSE(handlerRunning());
}

TEST(Events, DeferredWorkCanWaitForTheHandlersAboveALevel) {
    // As a modal window's destroy does: it waits only for the handlers run
    // from its own loop, which runs inside the handler that opened it.
    std::vector<std::string> trace;
    raiseEvent([&] {
        // The depth inside the outer handler. Work deferred to it runs when the handlers above
        // have returned, here as the middle one ends, while the outer one is still running.
        const int level = handlerDepth();
        raiseEvent([&] {
            raiseEvent([&] {
                deferUntilHandlersReturn([&] { trace.push_back("deferred to level"); }, level);
                deferUntilHandlersReturn([&] { trace.push_back("deferred to the end"); });
                trace.push_back("innermost end");
            });
            trace.push_back("middle end");
        });
        deferUntilHandlersReturn([&] { trace.push_back("at level: at once"); }, level);
        trace.push_back("outer end");
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"innermost end", "middle end", "deferred to level", "at level: at once",
                                               "outer end", "deferred to the end"}));
    EXPECT_EQ(handlerDepth(), 0);
}

TEST(Events, AHandlerThatThrowsLeavesNothingToRun) {
    std::vector<std::string> trace;
    try {
        raiseEvent([&] {
            // The exception passes through raiseEvent and the pending work is thrown away:
            // "deferred" appears neither before "caught" nor when the next handler ends.
            deferUntilHandlersReturn([&] { trace.push_back("deferred"); });
            throw std::runtime_error("failed");
        });
    } catch (const std::runtime_error&) {
        trace.push_back("caught");
    }
    EXPECT_FALSE(handlerRunning());
    raiseEvent([&] { trace.push_back("next handler"); });
    EXPECT_EQ(trace, (std::vector<std::string>{"caught", "next handler"}));
}
