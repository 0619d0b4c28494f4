/*
 * Turns mouse messages into a state and raises onClick when the left button is released over the
 * enabled control. Mouse capture ties the steps together: taken on hover or press, it keeps moves
 * and the release coming here, and losing it returns the state to Normal. A changed state repaints
 * through currentPicture.
 */
#include "ui/controls/picture_button.h"

#include <windowsx.h>

#include "platform/events.h"

namespace ui::controls {

bool PictureButton::create(const PictureButtonArgs& args) {
    if (!registerOwnClass(kClassName)) return false;
    normal_ = args.normal;
    hot_ = args.hot;
    return createWindow(args, kClassName, 0, 0);
}

const Picture* PictureButton::currentPicture() const {
    // Pressed and disabled both fall back to the normal picture, which may itself be null.
    const Picture* chosen = IsWindowEnabled(hwnd_) && state_ == State::Hot ? hot_.get() : nullptr;
    return chosen && !chosen->empty() ? chosen : normal_.get();
}

void PictureButton::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    int saved = SaveDC(dc);
    if (const Picture* picture = currentPicture(); picture && !picture->empty()) {
        picture->drawAt(dc, 0, 0);
        // Keeps the black fill off the picture: a 20-pixel-wide picture in a 30-pixel client
        // leaves 10 columns to fill. RestoreDC drops the clipping.
        ExcludeClipRect(dc, 0, 0, picture->width(), picture->height());
    }
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
}

void PictureButton::setState(State state) {
    if (state == state_) return;
    state_ = state;
    repaintNow(hwnd_);
}

bool PictureButton::isOver(LPARAM lp) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    return PtInRect(&client, p) != FALSE;
}

// The capture is taken as soon as the pointer comes over the button, so the
// move that leaves it is seen and the hot look does not linger.
LRESULT PictureButton::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE:
        if (!IsWindowEnabled(hwnd_)) return 0;
        if (isOver(lp)) {
            if (GetCapture() != hwnd_) SetCapture(hwnd_);
            setState((wp & MK_LBUTTON) ? State::Pressed : State::Hot);
        } else {
            setState(State::Normal);
            // With the left button held the capture stays, so dragging back shows Pressed again.
            if (!(wp & MK_LBUTTON) && GetCapture() == hwnd_) ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        LRESULT ignored;
        if (handleCommonMessage(msg, wp, lp, ignored) || !IsWindowEnabled(hwnd_)) return 0;
        if (GetCapture() != hwnd_) SetCapture(hwnd_);
        setState(State::Pressed);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Decided before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so resets the
        // state.
        bool clicked = isOver(lp) && IsWindowEnabled(hwnd_);
        if (GetCapture() == hwnd_) ReleaseCapture();
        if (!clicked) return 0;
        setState(State::Normal);
        platform::raiseEvent(onClick);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Taken away by someone else (a menu, another window): no press
        // survives that.
        if (reinterpret_cast<HWND>(lp) != hwnd_) setState(State::Normal);
        return 0;
    case WM_ENABLE:
        if (GetCapture() == hwnd_) ReleaseCapture();
        // Set directly, since setState would skip the repaint when the state is already Normal.
        state_ = State::Normal;
        repaintNow(hwnd_);
        return 0;
    default:
        return Control::handleMessage(msg, wp, lp);
    }
}

}  // namespace ui::controls
