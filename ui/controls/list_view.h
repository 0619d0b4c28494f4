// The platform's list-view control in its list arrangement: names run top
// to bottom and continue in further columns, one selection at a time, drawn
// only while the list has the focus.
//
// The rows live here, not in the control: the control is told how many
// there are and asks for the texts of the rows it draws. Filling the
// platform's own item store row by row costs time that grows with the
// square of the row count on some platforms (seconds for the catalogue
// under Wine); a list told its count at once draws the same picture. For
// the same reason the list measures its names itself, each once, and sets
// the width of its columns: as wide as the widest name it has held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "ui/controls/control.h"

namespace ui::controls {

// What a list sets beyond the settings of every kind.
struct ListViewLook {
    FontSpec font = {};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
};

struct ListViewArgs : ControlArgs, ListViewLook {};

class FontListView : public Control {
public:
    static constexpr int kColumns = 2;

    FontListView() { standardKind_ = true; }
    bool create(const ListViewArgs& args);

    void deleteAllRows();
    void insertColumn(int position, const std::wstring& caption, int width);
    // Appends a row and returns its index.
    int appendRow();
    void setCell(int row, int column, std::wstring text);
    std::wstring cell(int row, int column) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The selected row, or -1.
    int selectedRow() const;

    // A left click anywhere inside the list, raised once the click has
    // selected the row under the pointer (or cleared the selection).
    std::function<void()> onClick;
    // A double click on a row, or Enter.
    std::function<void()> onRowActivated;

    // Holds the list's painting back while it lives; the control learns the
    // new rows and repaints once at the end.
    class RedrawPause {
    public:
        explicit RedrawPause(FontListView& list);
        ~RedrawPause();
        RedrawPause(const RedrawPause&) = delete;
        RedrawPause& operator=(const RedrawPause&) = delete;

    private:
        FontListView& list_;
    };

    // The parent's WM_NOTIFY goes through here; true when it was ours.
    // Ctrl+C in the list puts the selected row's name on the clipboard.
    bool handleNotify(NMHDR& header, LRESULT& result);

private:
    // As Unicode text; without a selection the clipboard keeps what it holds.
    void copySelectedName() const;
    void takeOverColumnWidth();
    void fitColumnWidth(size_t from = 0, size_t to = SIZE_MAX);
    void syncRowCount();
    int findRow(const NMLVFINDITEMW& find) const;

    std::vector<std::array<std::wstring, kColumns>> rows_;
    // What names measure in the list's font: the advance of each ASCII
    // character, and the width of every other name the list has held.
    static constexpr size_t kAsciiCount = 128;
    std::array<int, kAsciiCount> asciiAdvances_{};
    bool asciiMeasured_ = false;
    std::unordered_map<std::wstring, int> nameWidths_;
    int paused_ = 0;
    int columnWidth_ = 0;
};

}  // namespace ui::controls
