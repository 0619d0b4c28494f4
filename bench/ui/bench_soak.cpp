// Soak: the real main window in this process, the panel hidden, then a long
// run of user changes in the search box (characters typed and deleted
// through the edit control, so EN_CHANGE comes from the control) and clicks
// on list rows (the shell's "open" replaced by a counter). Prints GDI and
// USER objects and private bytes before and after, and per-operation times.
//
// Usage: bench_soak.exe [operations]    (default 10000)
#include "bench/ui/bench_common.h"

#include <commctrl.h>
#include <psapi.h>

#include <string>

#include "platform/platform.h"

namespace bench::ui {
namespace {

int opened = 0;
void countOpen(const std::wstring&) { ++opened; }

// Wine answers GetGuiResources with 0. There a GDI handle with a zero high
// word matches any generation, so the live objects can be counted by index;
// for USER objects the windows of the thread are counted instead.
BOOL CALLBACK countChild(HWND, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    return TRUE;
}
BOOL CALLBACK countTop(HWND hwnd, LPARAM lp) {
    ++*reinterpret_cast<int*>(lp);
    EnumChildWindows(hwnd, countChild, lp);
    return TRUE;
}

struct Sample {
    DWORD gdi = 0, user = 0;
    bool probed = false;
    SIZE_T privateBytes = 0, workingSet = 0;
};

Sample sample() {
    Sample s;
    s.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    s.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (s.gdi == 0) {
        s.probed = true;
        for (UINT_PTR i = 1; i < 0x10000; ++i)
            if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++s.gdi;
        int windows = 0;
        EnumThreadWindows(GetCurrentThreadId(), countTop, reinterpret_cast<LPARAM>(&windows));
        s.user = static_cast<DWORD>(windows);
    }
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof pmc)) {
        // Wine leaves PrivateUsage at 0; its commit charge is the same figure.
        s.privateBytes = pmc.PrivateUsage ? pmc.PrivateUsage : pmc.PagefileUsage;
        s.workingSet = pmc.WorkingSetSize;
    }
    return s;
}

void clickRow(HWND list, int row) {
    RECT rc{};
    POINT p{4, 4};
    if (row >= 0 && ListView_GetItemRect(list, row, &rc, LVIR_LABEL))
        p = {rc.left + 3, (rc.top + rc.bottom) / 2};
    else
        p = {570, 400};  // below or beside every name: a click that hits no row
    LPARAM at = MAKELPARAM(p.x, p.y);
    // The up is queued first: a list view that waits for it inside the down finds it.
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    pumpMessages();
}

int run(int operations) {
    platform::setShellOpenFunction(countOpen);
    ::ui::main::MainWindow* w = loadMainWindow();
    if (!w) {
        std::fprintf(stderr, "bench_soak: the main window did not load\n");
        return 1;
    }
    w->hideInstructions();
    pumpMessages();
    HWND box = w->searchBox().hwnd();
    HWND list = w->fontList().hwnd();

    // Words typed and deleted again letter by letter; a click on a row once
    // each word stands complete.
    const wchar_t* words[] = {L"hz", L"txt", L"gb", L"sim", L"ro", L"x", L"com", L"1", L"big", L"qq"};
    Sample before = sample();
    std::vector<double> typed, deleted, clicked, firstK, lastK;
    int ops = 0, clicks = 0, word = 0;
    // The first and the last tenth (at most 1000 operations each) show any drift.
    const int window = std::max(1, std::min(1000, operations / 10));
    double t0All = nowMs();
    auto record = [&](std::vector<double>& kind, double t) {
        kind.push_back(t);
        if (ops < window) firstK.push_back(t);
        if (ops >= operations - window) lastK.push_back(t);
        ++ops;
    };
    while (ops < operations) {
        SetFocus(box);  // as a user clicks into the box: the hint goes
        pumpMessages();
        const wchar_t* wd = words[word++ % std::size(words)];
        size_t len = wcslen(wd);
        for (size_t i = 0; i < len && ops < operations; ++i) {
            double t = nowMs();
            SendMessageW(box, WM_CHAR, wd[i], 1);
            pumpMessages();
            record(typed, nowMs() - t);
        }
        if (ops < operations) {
            int rows = ListView_GetItemCount(list);
            double t = nowMs();
            clickRow(list, rows ? (word * 7) % std::min(rows, 20) : -1);
            record(clicked, nowMs() - t);
            ++clicks;
            SetFocus(box);
            pumpMessages();
        }
        for (size_t i = 0; i < len && ops < operations; ++i) {
            double t = nowMs();
            SendMessageW(box, WM_CHAR, VK_BACK, 1);
            pumpMessages();
            record(deleted, nowMs() - t);
        }
    }
    double total = nowMs() - t0All;
    SetFocus(list);
    pumpMessages();
    Sample after = sample();

    std::printf("soak: %d operations in %.1f s (%zu typed, %zu deleted, %d clicks, %d pages opened)\n", ops,
                total / 1000, typed.size(), deleted.size(), clicks, opened);
    std::printf("%-22s %12s %12s %10s\n", "", "before", "after", "change");
    const char* how = before.probed ? " (probe)" : "";
    std::printf("GDI objects%-11s %12lu %12lu %+10ld\n", how, before.gdi, after.gdi,
                static_cast<long>(after.gdi) - static_cast<long>(before.gdi));
    std::printf("%-22s %12lu %12lu %+10ld\n", before.probed ? "USER (windows)" : "USER objects", before.user,
                after.user, static_cast<long>(after.user) - static_cast<long>(before.user));
    std::printf("%-22s %12.1f %12.1f %+10.1f\n", "private KiB", before.privateBytes / 1024.0,
                after.privateBytes / 1024.0, (static_cast<double>(after.privateBytes) - before.privateBytes) / 1024.0);
    std::printf("%-22s %12.1f %12.1f %+10.1f\n", "working set KiB", before.workingSet / 1024.0,
                after.workingSet / 1024.0, (static_cast<double>(after.workingSet) - before.workingSet) / 1024.0);
    std::printf("%-22s %10s %10s %10s\n", "time per op (ms)", "median", "p95", "max");
    auto line = [](const char* label, const std::vector<double>& v) {
        std::printf("%-22s %10.2f %10.2f %10.2f\n", label, median(v), percentile(v, 0.95), percentile(v, 1));
    };
    line("type a character", typed);
    line("delete a character", deleted);
    line("click a row", clicked);
    line("first tenth of ops", firstK);
    line("last tenth of ops", lastK);
    std::printf("last/first tenth median: %.2fx\n", median(lastK) / median(firstK));
    return 0;
}

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) { return bench::ui::run(bench::ui::argumentOr(argc, argv, 1, 10000)); }
