// A top-level window that hosts the controls under test: white background,
// no WS_CLIPCHILDREN (like the program's windows, whose background must reach
// beneath the transparent labels),
// parent notifications routed to the controls, pixels read back from what
// the window shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/owners.h"
#include "tests/support/message_pump.h"
#include "tests/support/pixels.h"
#include "ui/controls/control.h"

namespace testhost {

using tests::support::closeTo;
using tests::support::colorNear;
using tests::support::pixelOf;
using tests::support::pump;
using tests::support::pumpUntil;
using tests::support::windowPixelOf;

// One top-level window serves every test of a program: destroying a
// top-level window under Wine without a window manager waits for the X
// server for seconds. Each Host resizes it and clears its children.
class Host {
public:
    explicit Host(int width = 320, int height = 200, COLORREF background = RGB(255, 255, 255)) {
        static HWND shared = nullptr;
        if (!shared) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = L"Morvane.TestHost";
            RegisterClassExW(&wc);
            shared = CreateWindowExW(WS_EX_TOPMOST, L"Morvane.TestHost", L"host", WS_POPUP, 40, 40, width, height,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            ShowWindow(shared, SW_SHOW);
        }
        hwnd_ = shared;
        brush_.reset(CreateSolidBrush(background));
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowPos(hwnd_, HWND_TOPMOST, 40, 40, width, height, SWP_SHOWWINDOW);
        SetForegroundWindow(hwnd_);
        SetFocus(hwnd_);
        InvalidateRect(hwnd_, nullptr, TRUE);
        UpdateWindow(hwnd_);
        pump();
    }
    ~Host() {
        // Children go now; the objects that owned them see them gone.
        while (HWND child = GetWindow(hwnd_, GW_CHILD)) DestroyWindow(child);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        pump();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    HWND hwnd() const { return hwnd_; }

    // Paints everything that is pending, children included.
    void settle() const {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump();
    }
    COLORREF pixel(int x, int y) const { return pixelOf(hwnd_, x, y); }

    std::function<void(HDC)> extraPaint;
    // Sees every message first; true when it was handled, with `result`.
    std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)> extraMessage;

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        LRESULT result = 0;
        if (self && self->extraMessage && self->extraMessage(msg, wp, lp, result)) return result;
        if (ui::controls::handleParentMessage(msg, wp, lp, result)) return result;
        if (self && msg == WM_ERASEBKGND) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillRect(reinterpret_cast<HDC>(wp), &rc, self->brush_.get());
            return 1;
        }
        if (self && msg == WM_PAINT) {
            platform::PaintScope painting(hwnd);
            if (painting.erase()) FillRect(painting.get(), &painting.area(), self->brush_.get());
            if (self->extraPaint) self->extraPaint(painting.get());
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
    platform::Brush brush_;
};

}  // namespace testhost
