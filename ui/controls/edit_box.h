// Edit box: the platform's standard edit control, single-line (scrolling
// sideways) or multi-line (wrapping, Enter breaks the line, no scroll bars).
#pragma once

#include "platform/owners.h"
#include "ui/controls/control.h"

namespace ui::controls {

// What an edit box sets beyond the settings of every kind.
struct EditBoxLook {
    FontSpec font = {};
    bool multiLine = false;
    bool sunkenBorder = false;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = kButtonFaceColor;
};

struct EditBoxArgs : ControlArgs, EditBoxLook {};

class EditBox : public Control {
public:
    EditBox() { standardKind_ = true; }
    ~EditBox() override;
    bool create(const EditBoxArgs& args);

    COLORREF textColor() const { return textColor_; }
    void setTextColor(COLORREF color);
    COLORREF backColor() const { return backColor_; }
    void setBackColor(COLORREF color);

    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    // Once for every change by the user, and exactly once for every write of
    // the text by the program (setText, or WM_SETTEXT by anyone), inside the
    // write once the new text is in place, even when it is unchanged.
    std::function<void()> onTextChanged;

    // The height a single-line box needs for `font`: its text height plus
    // twice the platform's edge height.
    static int singleLineHeight(HFONT font);

private:
    void handleNotification(WORD code) override;
    HBRUSH controlColor(HDC dc) override;
    LRESULT handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF backColor_ = kButtonFaceColor;
    platform::Brush backBrush_;
    COLORREF backBrushColor_ = 0;
    int programWrites_ = 0;
};

}  // namespace ui::controls
