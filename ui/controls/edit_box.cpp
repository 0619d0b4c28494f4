/*
 * Runs the platform's edit control as an object with its own colours and events. After create(),
 * the parent's colour requests and WM_COMMAND notifications come back through controlColor() and
 * handleNotification(). WM_SETTEXT passes through handleSubclassMessage() first, which shares
 * programWrites_ with handleNotification() so that one write raises onTextChanged once.
 */
#include "ui/controls/edit_box.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/events.h"
#include "platform/owners.h"

namespace ui::controls {

int EditBox::singleLineHeight(HFONT font) {
    platform::WindowDc screen(nullptr);
    platform::Selection selected(screen.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.get(), &metrics);
    return metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE);
}

EditBox::~EditBox() {
    // The window may still ask for its colours while going: the brush must
    // outlive it.
    destroyWindow();
}

bool EditBox::create(const EditBoxArgs& args) {
    font_ = Font(args.font);
    textColor_ = args.textColor;
    backColor_ = args.backColor;
    DWORD style = ES_LEFT;
    EditBoxArgs sized = args;
    if (args.multiLine) {
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    } else {
        style |= ES_AUTOHSCROLL;
        // Measured with font_, so that must be set first. If the font needs 20, a requested 15
        // becomes 20 and 30 stays.
        sized.height = std::max(args.height, singleLineHeight(font()));
    }
    if (!createWindow(sized, WC_EDITW, style, args.sunkenBorder ? WS_EX_CLIENTEDGE : 0)) return false;
    sendFontToWindow();
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);  // 0: as long as the platform allows
    SendMessageW(hwnd_, EM_SETSEL, 0, 0);
    return true;
}

// Before creation this merely stores the colour, and create() then overwrites it from its
// arguments.
void EditBox::setTextColor(COLORREF color) {
    textColor_ = color;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void EditBox::setBackColor(COLORREF color) {
    backColor_ = color;
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH EditBox::controlColor(HDC dc) {
    COLORREF back = resolveColor(backColor_);
    // Compares the resolved colour, so a changed system button-face colour also replaces the
    // cached brush.
    if (!backBrush_ || backBrushColor_ != back) {
        backBrush_.reset(CreateSolidBrush(back));
        backBrushColor_ = back;
    }
    SetTextColor(dc, resolveColor(textColor_));
    SetBkColor(dc, back);
    return backBrush_.get();
}

void EditBox::handleNotification(WORD code) {
    switch (code) {
    case EN_SETFOCUS:
        platform::raiseEvent(onGotFocus);
        break;
    case EN_KILLFOCUS:
        platform::raiseEvent(onLostFocus);
        break;
    case EN_CHANGE:
        // A write by the program raises its own event once, whether or not
        // the platform reports a change for it.
        if (programWrites_ == 0) platform::raiseEvent(onTextChanged);
        break;
    default:
        break;
    }
}

LRESULT EditBox::handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_SETTEXT) return Control::handleSubclassMessage(msg, wp, lp);
    // EN_CHANGE may arrive inside DefSubclassProc and is muted while the count is above zero. A
    // count, unlike a flag, keeps the outer write muted after a nested one ends.
    ++programWrites_;
    LRESULT written = DefSubclassProc(hwnd_, msg, wp, lp);
    --programWrites_;
    // A failed write raises nothing.
    if (written && hwnd_) platform::raiseEvent(onTextChanged);
    return written;
}

}  // namespace ui::controls
