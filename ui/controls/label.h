// Transparent label: text drawn straight onto whatever lies beneath it (the
// window's background picture); the label itself paints no background.
#pragma once

#include "ui/controls/control.h"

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
    void repaintWithBackground();

    COLORREF textColor_ = RGB(0, 0, 0);
    LabelLayout layout_ = LabelLayout::SingleLine;
};

}  // namespace ui::controls
