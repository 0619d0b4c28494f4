// Clock, medians, message pumping and arguments for the main-window benchmarks.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace bench::ui {

inline double nowMs() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perMs;
}

// p in [0, 1]; the nearest-rank value of a copy.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
inline double median(const std::vector<double>& v) { return percentile(v, 0.5); }
inline double fastest(const std::vector<double>& v) { return percentile(v, 0); }

// Runs everything queued for this thread (paints included), so that the
// next timed step starts from a quiet queue. Bounded: a window that never
// validates its update region would otherwise keep the queue busy forever.
inline void pumpMessages() {
    MSG msg;
    for (int i = 0; i < 5000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (i == 4999) {
            wchar_t name[64] = {};
            GetClassNameW(msg.hwnd, name, 64);
            std::fwprintf(stderr, L"pumpMessages: queue never empties (message 0x%x to %ls)\n", msg.message, name);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline int argumentOr(int argc, wchar_t** argv, int index, int fallback) {
    if (argc <= index) return fallback;
    int v = _wtoi(argv[index]);
    return v > 0 ? v : fallback;
}

}  // namespace bench::ui
