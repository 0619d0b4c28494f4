// Pixels read back from what a window shows, and colours compared with a
// tolerance, for the Windows tests.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/owners.h"

namespace tests::support {

// The colour of a pixel of `hwnd`'s client area.
inline COLORREF pixelOf(HWND hwnd, int x, int y) { return GetPixel(platform::WindowDc(hwnd).get(), x, y); }

// The colour of a window-relative pixel (border included).
inline COLORREF windowPixelOf(HWND hwnd, int x, int y) {
    return GetPixel(platform::WindowDc(hwnd, platform::WindowDc::Area::WholeWindow).get(), x, y);
}

// True when every channel of `a` lies within `tolerance` of `b`'s.
inline bool closeTo(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

inline ::testing::AssertionResult colorNear(COLORREF actual, COLORREF expected, int tolerance = 2) {
    if (closeTo(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "RGB(" << int(GetRValue(actual)) << ", " << int(GetGValue(actual)) << ", "
                                         << int(GetBValue(actual)) << "), expected RGB(" << int(GetRValue(expected))
                                         << ", " << int(GetGValue(expected)) << ", " << int(GetBValue(expected))
                                         << ") within " << tolerance;
}

}  // namespace tests::support
