// Message pumping for the Windows tests that drive real windows.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/window.h"

namespace tests::support {

// Dispatches everything queued for this thread as the program's own loop
// does (platform::dispatchMessage); other windows (a test's host window)
// get their messages unchanged.
inline void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) platform::dispatchMessage(msg);
}

// Pumps until `done` holds; false if it never did within about five
// seconds (a safety net against a broken build, not a timing).
inline bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        pump();
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace tests::support
