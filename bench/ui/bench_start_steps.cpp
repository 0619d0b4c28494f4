// Start to first paint, step by step: where the main window's start spends
// its time and its memory. The driver starts this program again and again;
// each start loads the real main window as morvane.exe does (OLE, the
// hidden owner window, the window object, loadWindow with its creation
// handler), with the platform's start-step recorder installed, so that every
// step the program names (platform::startStepDone) is stamped with the clock
// and the working set as it ends. The paints that follow are dispatched here
// one by one and stamped with the control they were for, until nothing is
// left to paint: that moment is the first paint.
//
// The clock is the system's performance counter, the same in every process,
// so each stamp counts from the driver's CreateProcess. Reading the working
// set at each step costs a server round trip under Wine (some 50 us a step),
// which the stamps after it include.
//
// Usage: bench_start_steps.exe [runs]     the driver (default 11)
//        bench_start_steps.exe --once     one start, its stamps on stdout
#include "platform/owners.h"
#include "bench/ui/bench_common.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "base/text.h"

namespace bench::ui {
namespace {

struct Stamp {
    double ms;
    double workingSetKiB;
    std::wstring step;
};

std::vector<Stamp> stamps;

double workingSetKiB() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) return -1;
    return static_cast<double>(pmc.WorkingSetSize) / 1024.0;
}

void stamp(const wchar_t* step) {
    const double t = nowMs();
    stamps.push_back({t, workingSetKiB(), step});
}

// What the paints were for: the main window itself or one of its controls.
std::wstring paintedName(HWND hwnd, ::ui::main::MainWindow& main) {
    if (hwnd == main.hwnd()) return L"main window";
    for (const auto& c : main.controls())
        if (c.hwnd == hwnd) return c.name;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return std::wstring(L"window of class ") + cls;
}

::ui::main::MainWindow* loading = nullptr;

// Paints come as sent messages (the window's UpdateWindow paints its
// children too), so they are seen as they return.
LRESULT CALLBACK paintReturned(int code, WPARAM wp, LPARAM lp) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    if (code == HC_ACTION && sent && sent->message == WM_PAINT && loading)
        stamp((L"paint: " + paintedName(sent->hwnd, *loading)).c_str());
    return CallNextHookEx(nullptr, code, wp, lp);
}

int startOnce() {
    stamp(L"program entered");
    platform::startStepRecorder = stamp;
    platform::startOle();
    stamp(L"OLE started");
    platform::hiddenOwnerWindow();
    stamp(L"hidden owner window");
    auto window = ::ui::main::createMainWindow();
    loading = static_cast<::ui::main::MainWindow*>(window.get());
    stamp(L"window object (its background picture)");
    platform::WindowsHook hook(SetWindowsHookExW(WH_CALLWNDPROCRET, paintReturned, nullptr, GetCurrentThreadId()));
    if (!platform::loadWindow(std::move(window), false)) return 1;
    platform::startStepRecorder = nullptr;
    // Whatever is left to paint, as the message loop would run it.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const bool paint = msg.message == WM_PAINT;
        const std::wstring name = paint ? L"paint: " + paintedName(msg.hwnd, *loading) : std::wstring();
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (paint) stamp(name.c_str());
    }
    stamp(L"first paint complete");
    hook.reset();
    for (const Stamp& s : stamps)
        std::printf("%.4f\t%.0f\t%s\n", s.ms, s.workingSetKiB, base::toUtf8(base::fromWide(s.step)).c_str());
    std::fflush(stdout);
    ExitProcess(0);
}

// One start of `self --once`, its stamps counted from just before CreateProcess.
std::vector<Stamp> measureOnce(const std::wstring& self) {
    std::vector<Stamp> out;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return out;
    platform::KernelHandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring commandLine = L"\"" + self + L"\" --once";
    PROCESS_INFORMATION pi{};
    const double t0 = nowMs();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return out;
    platform::KernelHandle thread(pi.hThread), process(pi.hProcess);
    writer.close();
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got) text.append(buffer, got);
    if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_TIMEOUT) {
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();  // stdout is in text mode
        double ms = 0, kib = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%lf\t%lf\t%n", &ms, &kib, &used) < 2 || used <= 0) continue;
        out.push_back({ms - t0, kib, base::toWide(base::fromUtf8(line.substr(static_cast<size_t>(used))))});
    }
    return out;
}

int drive(int runs) {
    wchar_t self[MAX_PATH * 2];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    measureOnce(self);  // warms the file cache and the catalogue's place in the temporary folder
    // Per step, in the order of the first run: when it ended, what it took
    // itself (since the step before), the working set after it.
    std::vector<std::wstring> order;
    std::map<std::wstring, std::vector<double>> endsAt, took, setAfter, setGrowth;
    int complete = 0;
    for (int i = 0; i < runs; ++i) {
        const std::vector<Stamp> run = measureOnce(self);
        if (run.empty() || run.back().step != L"first paint complete") continue;
        ++complete;
        // A step that repeats in a run (two paints of one control) adds up.
        std::map<std::wstring, double> tookHere, growthHere;
        double before = 0, setBefore = 0;
        for (const Stamp& s : run) {
            if (!endsAt.count(s.step) && !tookHere.count(s.step)) order.push_back(s.step);
            tookHere[s.step] += s.ms - before;
            growthHere[s.step] += s.step == L"program entered" ? s.workingSetKiB : s.workingSetKiB - setBefore;
            before = s.ms;
            setBefore = s.workingSetKiB;
            endsAt[s.step].push_back(s.ms);
            setAfter[s.step].push_back(s.workingSetKiB);
        }
        for (auto& [step, ms] : tookHere) took[step].push_back(ms);
        for (auto& [step, kib] : growthHere) setGrowth[step].push_back(kib);
    }
    std::printf("start to first paint step by step, medians of %d starts (ms from CreateProcess; KiB)\n", complete);
    std::printf("%-44s %9s %9s %10s %9s\n", "step (ends)", "ends at", "took", "work set", "grew");
    for (const std::wstring& step : order) {
        // Padded by the columns a terminal gives the name: two for a Chinese character.
        std::string name = base::toUtf8(base::fromWide(step));
        size_t columns = 0;
        for (wchar_t c : step) columns += c >= 0x1100 ? 2 : 1;
        if (columns < 44) name.append(44 - columns, ' ');
        std::printf("%s %9.2f %9.2f %10.0f %9.0f\n", name.c_str(), median(endsAt[step]), median(took[step]),
                    median(setAfter[step]), median(setGrowth[step]));
    }
    // What the bare window with the platform libraries does too: the
    // process and its libraries, OLE, the thread's first window.
    const std::wstring shared[] = {L"program entered", L"OLE started", L"hidden owner window"};
    auto isShared = [&](const std::wstring& step) {
        return std::find(std::begin(shared), std::end(shared), step) != std::end(shared);
    };
    auto largest = [&](std::map<std::wstring, std::vector<double>>& of, const char* what, const char* unit) {
        std::vector<std::pair<double, std::wstring>> steps;
        double sum = 0;
        for (const std::wstring& step : order)
            if (!isShared(step)) {
                steps.push_back({median(of[step]), step});
                sum += steps.back().first;
            }
        std::sort(steps.rbegin(), steps.rend());
        std::printf("beyond the process, OLE and the first window, the program's own steps %s %.1f %s; the most:", what,
                    sum, unit);
        for (size_t i = 0; i < std::min<size_t>(6, steps.size()); ++i)
            std::printf("%s %s %.1f", i ? "," : "", base::toUtf8(base::fromWide(steps[i].second)).c_str(),
                        steps[i].first);
        std::printf("\n");
    };
    largest(took, "took", "ms");
    largest(setGrowth, "grew the working set by", "KiB");
    std::printf(
        "each start: this program loads the main window as morvane.exe does, with the platform's start-step\n"
        "recorder on; a control's line ends with its creation; \"paint: X\" is X's WM_PAINT, dispatched\n"
        "here; \"took\" is the time since the step before (summed where a step comes twice), \"grew\" what\n"
        "the working set grew by in it. \"program entered\": the process made and its libraries loaded.\n");
    return complete ? 0 : 1;
}

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) {
    using namespace bench::ui;
    if (argc > 1 && !wcscmp(argv[1], L"--once")) return startOnce();
    return drive(argumentOr(argc, argv, 1, 11));
}
