// Message pumping for the Windows tests that drive real windows.
#pragma once

#include <windows.h>

#include <functional>

#include "app/window.h"
#include "tests/support/pump_until.h"

namespace morvane::testing {

// Dispatches everything queued for this thread, with the keyboard rules of
// program windows applied first, as the program's own loop does.
inline void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (app::Window* w = top ? app::programWindowFor(top) : nullptr; w && w->preTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps until `done` holds.
inline bool pumpUntil(const std::function<bool()>& done) { return pumpUntil(pump, done); }

}  // namespace morvane::testing
