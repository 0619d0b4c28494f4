// Edit box: the platform's standard edit control, single-line (scrolling
// sideways) or multi-line (wrapping, Enter breaks the line, no scroll bars).
//
// A multi-line box can also be turned into a reader of a long text (a
// report) and back: read-only, with a vertical scroll bar while its text is
// longer than it shows. The platform's edit control takes its scroll bars
// from its style at creation only, so the box keeps this bar itself: it
// shows and hides it and, after every message that may have moved the view,
// sets it from the view; the bar's own scrolling is turned into whole lines.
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

    // Multi-line boxes: read-only, the scroll bar while the text is longer
    // than the box shows, and no line drawn below `linesEndAt` pixels from
    // the box's top (where a control lying over the box would hide it; 0:
    // the box's bottom). The mode stays while the text is written.
    void setReading(int linesEndAt);
    // Back to the box as created: editable, no scroll bar, lines to its bottom.
    void setEditable();
    bool reading() const { return reading_; }
    void setText(std::wstring_view text) override;

private:
    void handleNotification(WORD code) override;
    HBRUSH controlColor(HDC dc) override;
    LRESULT handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Reading: the lines' rectangle, the bar shown or hidden and set from the view.
    void fitReadingView();
    void fitLinesRect();
    void scrollByBar(WORD action);
    int visibleLines() const;

    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF backColor_ = kButtonFaceColor;
    platform::Brush backBrush_;
    COLORREF backBrushColor_ = 0;
    int programWrites_ = 0;

    bool reading_ = false;
    int linesEndAt_ = 0;
    bool barShown_ = false;
    bool fitting_ = false;
    RECT linesRect_{};     // the rectangle last given to the control
    SCROLLINFO barSet_{};  // what the bar was last set to
};

}  // namespace ui::controls
