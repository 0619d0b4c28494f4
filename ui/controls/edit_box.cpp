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
    if (reading_ && msg == WM_VSCROLL) {
        scrollByBar(LOWORD(wp));
        return 0;
    }
    // A new size gives the control its full rectangle back.
    if (msg == WM_SIZE) linesRect_ = {};
    // What a paint of its own (not one into a caller's context) covers.
    platform::Region painted;
    if (msg == WM_PAINT && wp == 0) {
        painted.reset(CreateRectRgn(0, 0, 0, 0));
        if (painted && GetUpdateRgn(hwnd_, painted.get(), FALSE) == ERROR) painted.reset();
    }
    LRESULT result = 0;
    if (msg == WM_SETTEXT) {
        ++programWrites_;
        result = DefSubclassProc(hwnd_, msg, wp, lp);
        --programWrites_;
        if (result && hwnd_) platform::raiseEvent(onTextChanged);
    } else {
        result = Control::handleSubclassMessage(msg, wp, lp);
    }
    if (painted && hwnd_) repaintTransparentControlsOn(hwnd_, painted.get());
    // Keys, the wheel, a drag, a new text or size may each have moved the
    // view; painting does not.
    if (reading_ && hwnd_ && msg != WM_PAINT && msg != WM_NCPAINT && msg != WM_ERASEBKGND && msg != WM_NCHITTEST &&
        msg != WM_SETCURSOR && msg != WM_GETTEXT && msg != WM_GETTEXTLENGTH)
        fitReadingView();
    return result;
}

void EditBox::setReading(int linesEndAt) {
    if (!hwnd_) return;
    reading_ = true;
    linesEndAt_ = linesEndAt;
    linesRect_ = {};
    SendMessageW(hwnd_, EM_SETREADONLY, TRUE, 0);
    fitReadingView();
}

void EditBox::setEditable() {
    if (!hwnd_ || !reading_) return;
    reading_ = false;
    SendMessageW(hwnd_, EM_SETREADONLY, FALSE, 0);
    if (barShown_) {
        ShowScrollBar(hwnd_, SB_VERT, FALSE);
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    barShown_ = false;
    barSet_ = {};
    RECT client{};
    GetClientRect(hwnd_, &client);
    SendMessageW(hwnd_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));
    linesRect_ = {};
}

int EditBox::visibleLines() const {
    RECT lines{};
    SendMessageW(hwnd_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines));
    platform::WindowDc dc(hwnd_);
    platform::Selection selected(dc.get(), font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return metrics.tmHeight > 0 ? std::max(1, static_cast<int>((lines.bottom - lines.top) / metrics.tmHeight)) : 1;
}

void EditBox::fitReadingView() {
    if (fitting_) return;
    fitting_ = true;
    // Showing the bar narrows the lines, so that they may wrap into more:
    // the bar is decided again once, with the lines in their new width.
    // Narrower lines are never fewer, so one change settles it.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        if (linesEndAt_ > 0) client.bottom = std::min<LONG>(client.bottom, linesEndAt_);
        if (!EqualRect(&client, &linesRect_)) {
            linesRect_ = client;
            SendMessageW(hwnd_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));
        }
        const bool longer = SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0) > visibleLines();
        if (longer == barShown_) break;
        barShown_ = longer;
        ShowScrollBar(hwnd_, SB_VERT, longer);
        // The control repaints its lines' rectangle only: the strip the bar
        // leaves, or the edge it narrows the lines by, is painted afresh.
        InvalidateRect(hwnd_, nullptr, TRUE);
    }
    if (barShown_) {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        bar.nMin = 0;
        bar.nMax = static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0)) - 1;
        bar.nPage = static_cast<UINT>(visibleLines());
        bar.nPos = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
        if (bar.nMax != barSet_.nMax || bar.nPage != barSet_.nPage || bar.nPos != barSet_.nPos) {
            barSet_ = bar;
            SetScrollInfo(hwnd_, SB_VERT, &bar, TRUE);
        }
    }
    fitting_ = false;
}

void EditBox::scrollByBar(WORD action) {
    const int first = static_cast<int>(SendMessageW(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0));
    const int page = visibleLines();
    const int last = std::max(0, static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0)) - page);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_TRACKPOS;
    int wanted = first;
    switch (action) {
    case SB_LINEUP:
        wanted = first - 1;
        break;
    case SB_LINEDOWN:
        wanted = first + 1;
        break;
    case SB_PAGEUP:
        wanted = first - page;
        break;
    case SB_PAGEDOWN:
        wanted = first + page;
        break;
    case SB_TOP:
        wanted = 0;
        break;
    case SB_BOTTOM:
        wanted = last;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The bar's 32-bit place: the message's own is cut to 16 bits.
        if (GetScrollInfo(hwnd_, SB_VERT, &bar)) wanted = bar.nTrackPos;
        break;
    default:
        return;
    }
    wanted = std::clamp(wanted, 0, last);
    if (wanted != first) SendMessageW(hwnd_, EM_LINESCROLL, 0, wanted - first);
    fitReadingView();
}

}  // namespace ui::controls
