#include "ui/controls/label.h"

#include "platform/owners.h"

namespace ui::controls {

bool TransparentLabel::create(const LabelArgs& args) {
    if (!registerOwnClass(kClassName)) return false;
    textColor_ = args.textColor;
    layout_ = args.layout;
    font_ = Font(args.font);
    // The transparent style makes the parent and the siblings beneath paint
    // first and leaves the label out of their clipping, so the text lands
    // on the picture behind it.
    return createWindow(args, kClassName, 0, WS_EX_TRANSPARENT);
}

void TransparentLabel::setTextColor(COLORREF color) {
    textColor_ = color;
    if (hwnd_) repaintWithBackground();
}

namespace {

// `area` (screen coordinates) in the client coordinates of `hwnd`.
RECT clientArea(HWND hwnd, RECT area) {
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

}  // namespace

bool TransparentLabel::captureBackground() {
    HWND parent = GetParent(hwnd_);
    if (!parent || !visible()) return false;
    RECT screenArea;
    GetWindowRect(hwnd_, &screenArea);
    const RECT area = clientArea(parent, screenArea);
    auto picture = std::make_unique<Picture>(
        Picture::filled(area.right - area.left, area.bottom - area.top, GetSysColor(COLOR_BTNFACE)));
    if (picture->empty()) return false;
    platform::MemoryDc canvas(nullptr);
    if (!canvas) return false;
    platform::Selection drawing(canvas.get(), picture->bitmap());
    // The parent paints its background as at a repaint, shifted so that the
    // label's corner lands on the copy's.
    SetViewportOrgEx(canvas.get(), -area.left, -area.top, nullptr);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.get()), 0);
    // Then the siblings beneath, the lowest first, each where it stands.
    HWND lowest = GetWindow(hwnd_, GW_HWNDLAST);
    for (HWND sibling = lowest; sibling && sibling != hwnd_; sibling = GetWindow(sibling, GW_HWNDPREV)) {
        if (!(GetWindowLongW(sibling, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT box, overlap;
        GetWindowRect(sibling, &box);
        if (!IntersectRect(&overlap, &box, &screenArea)) continue;
        SetViewportOrgEx(canvas.get(), box.left - screenArea.left, box.top - screenArea.top, nullptr);
        SendMessageW(sibling, WM_PRINT, reinterpret_cast<WPARAM>(canvas.get()),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    }
    beneath_ = std::move(picture);
    return true;
}

void TransparentLabel::repaintSiblingsAbove(const RECT& screenArea) {
    HWND parent = GetParent(hwnd_);
    if (!parent) return;
    // The lowest of them first, so upper ones end on top.
    for (HWND sibling = GetWindow(hwnd_, GW_HWNDPREV); sibling; sibling = GetWindow(sibling, GW_HWNDPREV)) {
        if (!(GetWindowLongW(sibling, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT box, overlap;
        GetWindowRect(sibling, &box);
        if (!IntersectRect(&overlap, &box, &screenArea)) continue;
        // Client coordinates of the sibling; a border lies at negative ones.
        const RECT area = clientArea(sibling, overlap);
        RedrawWindow(sibling, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

// Without a background of its own the label cannot erase its old text: it
// paints the copy of what lies beneath it, its new text over that, and the
// siblings above it over both. Where no copy can be taken, the parent and
// every sibling over the area repaint it first, as a window uncovered does.
void TransparentLabel::repaintWithBackground() {
    // Off the screen (its window not shown yet, as while the creation
    // handler writes the count) the paint that shows it draws the new text:
    // nothing to repaint, and no copy is taken of a background not yet there.
    if (!IsWindowVisible(hwnd_)) return;
    RECT screenArea;
    GetWindowRect(hwnd_, &screenArea);
    if ((beneath_ || captureBackground())) {
        if (platform::WindowDc dc(hwnd_); dc) {
            paint(dc.get());
            ValidateRect(hwnd_, nullptr);
            repaintSiblingsAbove(screenArea);
            return;
        }
    }
    HWND parent = GetParent(hwnd_);
    if (parent) {
        const RECT area = clientArea(parent, screenArea);
        RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Bottom of the stacking order first, so upper siblings end on top.
        HWND first = GetWindow(parent, GW_CHILD);
        for (HWND sibling = first ? GetWindow(first, GW_HWNDLAST) : nullptr; sibling;
             sibling = GetWindow(sibling, GW_HWNDPREV)) {
            if (sibling == hwnd_ || !(GetWindowLongW(sibling, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT box, overlap;
            GetWindowRect(sibling, &box);
            if (!IntersectRect(&overlap, &box, &screenArea)) continue;
            const RECT part = clientArea(sibling, overlap);
            RedrawWindow(sibling, &part, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    repaintNow(hwnd_);
}

void TransparentLabel::paint(HDC dc) {
    // The copy stands for what the parent and the siblings beneath have just
    // painted, so it changes no pixel where they have.
    if (beneath_) beneath_->drawAt(dc, 0, 0);
    drawText(dc);
}

void TransparentLabel::drawText(HDC dc) {
    std::wstring content = text();
    if (content.empty()) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    platform::Selection selected(dc, font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, resolveColor(textColor_));
    UINT format = DT_LEFT | DT_NOPREFIX;
    format |= layout_ == LabelLayout::SingleLine ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
    DrawTextW(dc, content.c_str(), static_cast<int>(content.size()), &client, format);
}

LRESULT TransparentLabel::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETTEXT: {
        // Whoever writes the text, the old one must not stay visible. The
        // same text again leaves the picture as it is: the count label is
        // rewritten at every refresh, and the repaint of the parent beneath
        // is the dearest part of a refresh that finds the same count.
        const auto* wanted = reinterpret_cast<const wchar_t*>(lp);
        const bool same = text() == std::wstring_view(wanted ? wanted : L"");
        LRESULT stored = DefWindowProcW(hwnd_, msg, wp, lp);
        if (!same) repaintWithBackground();
        return stored;
    }
    case WM_NCHITTEST:
        // Presses count wherever they fall on the label, text or not.
        return HTCLIENT;
    case WM_WINDOWPOSCHANGED:
        // Elsewhere or of another size, other pixels lie beneath.
        if (!(reinterpret_cast<const WINDOWPOS*>(lp)->flags & SWP_NOMOVE) ||
            !(reinterpret_cast<const WINDOWPOS*>(lp)->flags & SWP_NOSIZE))
            beneath_.reset();
        return Control::handleMessage(msg, wp, lp);
    default:
        return Control::handleMessage(msg, wp, lp);
    }
}

}  // namespace ui::controls
