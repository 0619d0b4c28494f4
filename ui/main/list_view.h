// The platform's list-view control in its list arrangement: names run top
// to bottom and continue in further columns, one selection at a time, drawn
// only while the list has the focus.
#pragma once

#include <string>
#include <string_view>

#include "ui/controls/control.h"

namespace morvane::ui {

struct ListViewArgs : ControlArgs {
    FontSpec font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
};

class FontListView : public Control {
public:
    FontListView() { standardKind_ = true; }
    bool create(const ListViewArgs& args);

    void deleteAllRows();
    void insertColumn(int position, const std::wstring& caption, int width);
    // Appends a row and returns its index.
    int appendRow();
    void setCell(int row, int column, const std::wstring& text);
    std::wstring cell(int row, int column) const;
    int rowCount() const;
    // The selected row, or -1.
    int selectedRow() const;

    // A left click anywhere inside the list, raised once the click has
    // selected the row under the pointer (or cleared the selection).
    std::function<void()> onClick;
    // A double click on a row, or Enter.
    std::function<void()> onRowActivated;

    // Holds the list's painting back while it lives; the list repaints once
    // at the end.
    class RedrawPause {
    public:
        explicit RedrawPause(FontListView& list);
        ~RedrawPause();
        RedrawPause(const RedrawPause&) = delete;
        RedrawPause& operator=(const RedrawPause&) = delete;

    private:
        HWND hwnd_;
    };

    // The parent's WM_NOTIFY goes through here; true when it was ours.
    bool handleNotify(const NMHDR& header);
};

}  // namespace morvane::ui
