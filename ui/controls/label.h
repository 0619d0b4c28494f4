// Transparent label: text drawn straight onto whatever lies beneath it (the
// window's background picture); the label itself paints no background.
//
// A new text must wipe the old one off. Rather than have the parent and the
// siblings beneath repaint the label's area at every change (the dearest
// part of a keystroke's refresh), the label keeps a copy of what lies
// beneath it, taken once from them the first time its text changes, and
// paints its new text over that copy. Labels lie on the window's fixed
// background picture, which does not change under them; a move or a resize
// of the label takes the copy again.
#pragma once

#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/picture.h"

namespace ui::controls {

enum class LabelLayout {
    SingleLine,  // vertically centred, cut at the label's edges
    Wrapped,     // from the top-left, broken at CR LF and at word boundaries
};

// What a label sets beyond the settings of every kind.
struct LabelLook {
    COLORREF textColor = RGB(0, 0, 0);
    FontSpec font = {};
    LabelLayout layout = LabelLayout::SingleLine;
};

struct LabelArgs : ControlArgs, LabelLook {};

class TransparentLabel : public Control {
public:
    TransparentLabel() = default;
    bool create(const LabelArgs& args);

    // Writing the text (setText, or WM_SETTEXT by anyone) repaints what lies
    // beneath, so that no trace of the old text stays.
    COLORREF textColor() const { return textColor_; }
    void setTextColor(COLORREF color);

    static constexpr wchar_t kClassName[] = L"Morvane.TransparentLabel";

private:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void paint(HDC dc) override;
    void drawText(HDC dc);
    void repaintWithBackground();
    // What the parent and the siblings beneath paint under the label; false
    // when it cannot be taken (no parent, hidden, out of memory).
    bool captureBackground();
    // The siblings above the label that overlap it, repainted over it.
    void repaintSiblingsAbove(const RECT& screenArea);

    std::unique_ptr<Picture> beneath_;

    COLORREF textColor_ = RGB(0, 0, 0);
    LabelLayout layout_ = LabelLayout::SingleLine;
};

}  // namespace ui::controls
