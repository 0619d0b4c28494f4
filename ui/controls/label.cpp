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

// Without a background of its own the label cannot erase its old text: the
// parent repaints the area first, then the siblings over it that the
// parent's painting covered, and the label's new text comes last.
void TransparentLabel::repaintWithBackground() {
    if (!visible()) return;
    HWND parent = GetParent(hwnd_);
    RECT screenArea;
    GetWindowRect(hwnd_, &screenArea);
    if (parent) {
        RECT area = screenArea;
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&area), 2);
        RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Bottom of the stacking order first, so upper siblings end on top.
        HWND first = GetWindow(parent, GW_CHILD);
        for (HWND sibling = first ? GetWindow(first, GW_HWNDLAST) : nullptr; sibling;
             sibling = GetWindow(sibling, GW_HWNDPREV)) {
            if (sibling == hwnd_ || !(GetWindowLongW(sibling, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT box, overlap;
            GetWindowRect(sibling, &box);
            if (!IntersectRect(&overlap, &box, &screenArea)) continue;
            // Client coordinates of the sibling; a border lies at negative ones.
            MapWindowPoints(HWND_DESKTOP, sibling, reinterpret_cast<POINT*>(&overlap), 2);
            RedrawWindow(sibling, &overlap, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    repaintNow(hwnd_);
}

void TransparentLabel::paint(HDC dc) {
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
    default:
        return Control::handleMessage(msg, wp, lp);
    }
}

}  // namespace ui::controls
