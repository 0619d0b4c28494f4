// Waiting for a window to get somewhere, for the tests that drive real windows.
#pragma once

#include <windows.h>

#include <functional>

namespace morvane::testing {

// Runs `pump` until `done` holds; false if it never did within about five
// seconds (a safety net against a broken build, not a timing).
template <class Pump>
bool pumpUntil(Pump pump, const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        pump();
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace morvane::testing
