// Start to first paint: morvane.exe against a bare window program, both
// started by this driver under the same system.
//
// "Painted" is what an outside observer can see: from CreateProcess until a
// top-level window of the child with the expected title is visible, has no
// update region left, and has answered a WM_NULL round trip (so the paint
// handler that emptied the region has returned). At that moment the driver
// also reads the child's working set and commit charge; it then closes the
// window with WM_CLOSE and waits for the process to end.
//
// The same source built as bench_bare_libraries.exe is the bare program
// with the platform libraries that morvane.exe cannot start without: the
// common controls of version 6 (by the same manifest), OLE initialised, the
// shell and the image library linked. The driver starts it too, when it
// lies next to the driver, to show what the platform alone costs.
//
// Usage: bench_bare_window.exe [runs] [morvane.exe]   the driver (default 11)
//        bench_bare_window.exe --window [--stay]      the bare program: class,
//            window, show, first WM_PAINT, then exit (or, with --stay, wait
//            for WM_CLOSE)
#include "platform/owners.h"
#include "bench/ui/bench_timing.h"

#include <psapi.h>
#ifdef MORVANE_BARE_LIBRARIES
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#endif

#include <cstdio>
#include <string>

namespace bench::ui {
namespace {

// The goals: start to first paint over the bare window with the same
// libraries, and the working set at first paint over the bare window's.
constexpr double kStartGoal = 1.25, kWorkingSetGoal = 1.3;

constexpr wchar_t kBareTitle[] = L"Morvane bare window";
constexpr wchar_t kMainTitle[] = L"Morvane";
bool stay = false;

LRESULT CALLBACK bareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        {
            platform::PaintScope painting(hwnd);
        }
        if (!stay) DestroyWindow(hwnd);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

#ifdef MORVANE_BARE_LIBRARIES
// What morvane.exe does with its libraries before its first window, and no
// more; the other calls only make the linker keep the libraries.
void startLibraries() {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    if (GetCurrentProcessId() == 0) {
        ShellExecuteW(nullptr, L"open", L"", nullptr, nullptr, SW_SHOWNORMAL);
        GradientFill(nullptr, nullptr, 0, nullptr, 0, 0);
    }
}
#endif

// The same frame as the main window: borderless, 585 x 527, centred.
int bareWindow() {
#ifdef MORVANE_BARE_LIBRARIES
    startLibraries();
#endif
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = bareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"MorvaneBareWindow";
    RegisterClassExW(&wc);
    int x = (GetSystemMetrics(SM_CXSCREEN) - 585) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 527) / 2;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, kBareTitle, WS_POPUP | WS_MINIMIZEBOX, x, y, 585, 527, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

struct Find {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK findWindow(HWND hwnd, LPARAM lp) {
    auto* f = reinterpret_cast<Find*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t title[64] = {};
    if (pid == f->pid && IsWindowVisible(hwnd) && GetWindowTextW(hwnd, title, 64) && !wcscmp(title, f->title)) {
        f->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct Start {
    double painted = -1;                        // ms from CreateProcess to first paint seen
    double ended = -1;                          // ms from CreateProcess to the end of the process
    double workingSetKiB = -1, commitKiB = -1;  // at first paint
};

// Wine leaves PrivateUsage at 0; its commit charge is the same figure.
void readMemory(HANDLE process, Start& s) {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) return;
    s.workingSetKiB = static_cast<double>(pmc.WorkingSetSize) / 1024.0;
    s.commitKiB = static_cast<double>(pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage) / 1024.0;
}

Start startOnce(const std::wstring& commandLine, const wchar_t* title, bool close) {
    Start s;
    std::wstring cl = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double t0 = nowMs();
    if (!CreateProcessW(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return s;
    platform::KernelHandle thread(pi.hThread), process(pi.hProcess);
    const double limit = t0 + 30000;
    Find f{pi.dwProcessId, title, nullptr};
    while (nowMs() < limit && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        f.found = nullptr;
        EnumWindows(findWindow, reinterpret_cast<LPARAM>(&f));
        RECT update;
        DWORD_PTR answer;
        if (f.found && !GetUpdateRect(f.found, &update, FALSE) &&
            SendMessageTimeoutW(f.found, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer)) {
            s.painted = nowMs() - t0;
            readMemory(pi.hProcess, s);
            break;
        }
        Sleep(1);
    }
    if (close && f.found) PostMessageW(f.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_TIMEOUT) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    } else {
        s.ended = nowMs() - t0;
    }
    return s;
}

std::wstring quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

int drive(int runs, const std::wstring& morvane) {
    wchar_t self[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    const std::wstring bareStay = quoted(self) + L" --window --stay";
    const std::wstring bareExit = quoted(self) + L" --window";
    const std::wstring main = quoted(morvane);
    std::wstring libraries = self;
    libraries.replace(libraries.find_last_of(L"\\/") + 1, std::wstring::npos, L"bench_bare_libraries.exe");
    const bool withLibraries = GetFileAttributesW(libraries.c_str()) != INVALID_FILE_ATTRIBUTES;
    const std::wstring librariesStay = quoted(libraries) + L" --window --stay";

    // One unmeasured start of each warms the file cache and the Wine server.
    startOnce(bareStay, kBareTitle, true);
    startOnce(main, kMainTitle, true);
    if (withLibraries) startOnce(librariesStay, kBareTitle, true);
    std::vector<double> bare, mainPaint, bareSelfExit, mainEnd;
    std::vector<double> bareSet, mainSet, bareCommit, mainCommit;
    std::vector<double> libPaint, libSet, libCommit;
    int missed = 0;
    for (int i = 0; i < runs; ++i) {
        Start b = startOnce(bareStay, kBareTitle, true);
        Start m = startOnce(main, kMainTitle, true);
        Start e = startOnce(bareExit, kBareTitle, false);
        if (withLibraries) {
            Start l = startOnce(librariesStay, kBareTitle, true);
            if (l.painted >= 0) libPaint.push_back(l.painted);
            if (l.workingSetKiB >= 0) libSet.push_back(l.workingSetKiB), libCommit.push_back(l.commitKiB);
        }
        if (b.painted < 0 || m.painted < 0) ++missed;
        if (b.painted >= 0) bare.push_back(b.painted);
        if (m.painted >= 0) mainPaint.push_back(m.painted);
        if (b.workingSetKiB >= 0) bareSet.push_back(b.workingSetKiB), bareCommit.push_back(b.commitKiB);
        if (m.workingSetKiB >= 0) mainSet.push_back(m.workingSetKiB), mainCommit.push_back(m.commitKiB);
        if (m.ended >= 0) mainEnd.push_back(m.ended);
        if (e.ended >= 0) bareSelfExit.push_back(e.ended);
    }
    std::printf("start to first paint, median of %d runs, rounds interleaved (ms)\n", runs);
    std::printf("%-38s %9s %9s %9s\n", "program", "median", "min", "max");
    auto line = [](const char* label, const std::vector<double>& v) {
        std::printf("%-38s %9.1f %9.1f %9.1f\n", label, median(v), percentile(v, 0), percentile(v, 1));
    };
    line("bare window (first paint)", bare);
    if (withLibraries) line("bare window + libraries (first paint)", libPaint);
    line("morvane.exe (first paint)", mainPaint);
    line("bare window (self exit at paint)", bareSelfExit);
    line("morvane.exe (until WM_CLOSE ends)", mainEnd);
    double ratio = median(mainPaint) / median(bare);
    std::printf("ratio morvane/bare first paint: %.2fx (fastest runs: %.2fx)\n", ratio,
                percentile(mainPaint, 0) / percentile(bare, 0));
    if (withLibraries) {
        // The goal counts against the bare window that loads what the
        // program loads: the libraries' own start is not the program's.
        const double againstLibraries = median(mainPaint) / median(libPaint);
        std::printf(
            "of which the platform libraries alone: bare + libraries/bare %.2fx; morvane/(bare + libraries) "
            "%.2fx; goal at most %.2fx: %s\n",
            median(libPaint) / median(bare), againstLibraries, kStartGoal,
            againstLibraries <= kStartGoal ? "met" : "NOT met");
    }
    std::printf("%-28s %9s %9s %9s %11s\n", "at first paint (KiB, median)", "bare", "morvane", "ratio", "bare+libs");
    auto memory = [&](const char* label, const std::vector<double>& b, const std::vector<double>& m,
                      const std::vector<double>& l) {
        std::printf("%-28s %9.0f %9.0f %8.2fx", label, median(b), median(m), median(m) / median(b));
        if (withLibraries) std::printf(" %11.0f", median(l));
        std::printf("\n");
    };
    memory("working set", bareSet, mainSet, libSet);
    memory("commit charge", bareCommit, mainCommit, libCommit);
    std::printf("working set at first paint over bare: goal at most %.2fx: %s\n", kWorkingSetGoal,
                median(mainSet) / median(bareSet) <= kWorkingSetGoal ? "met" : "NOT met");
    std::printf(
        "bare: registers a class, creates a borderless 585 x 527 window, shows it and paints nothing;\n"
        "bare + libraries: the same after OleInitialize and InitCommonControlsEx, with the common\n"
        "controls 6 manifest and the shell and image libraries linked, as morvane.exe has them;\n"
        "morvane.exe: the whole start-up up to the main window's first paint.\n");
    std::printf(
        "where a goal is not met, bench_start_steps names the steps of the start that the time and the\n"
        "working set go to, and what the bare window with the libraries pays as well.\n");
    if (missed) std::printf("(%d runs saw no painted window within 30 s)\n", missed);
    return 0;
}

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) {
    using namespace bench::ui;
    if (argc > 1 && !wcscmp(argv[1], L"--window")) {
        stay = argc > 2 && !wcscmp(argv[2], L"--stay");
        return bareWindow();
    }
    std::wstring morvane = argc > 2 ? argv[2] : L"morvane.exe";
    return drive(argumentOr(argc, argv, 1, 11), morvane);
}
