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
//
// Nor does the list need the texts copied in: shown rows are read where
// their owner keeps them (a record set's answer), row by row as the control
// draws them, so that a refresh hands over a count and nothing per row.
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

// LVFI_SUBSTRING: from Vista on, LVM_FINDITEM's second name for a search by
// the names' beginning (LVFI_PARTIAL); the headers the program builds with,
// which speak of XP, lack it.
inline constexpr UINT kFindSubstring = 0x0004;

// What a list sets beyond the settings of every kind.
struct ListViewLook {
    FontSpec font = {};
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);
};

struct ListViewArgs : ControlArgs, ListViewLook {};

// Where the texts of shown rows live; asked whenever the list draws,
// measures, searches or copies a row.
class ListRows {
public:
    virtual std::u16string_view text(size_t row, int column) const = 0;

protected:
    ~ListRows() = default;
};

class FontListView : public Control {
public:
    static constexpr int kColumns = 2;

    FontListView() { standardKind_ = true; }
    bool create(const ListViewArgs& args);

    void deleteAllRows();
    void insertColumn(int position, const std::wstring& caption, int width);
    // Shows rows 0 to count − 1 of `rows`, which stay where they are and
    // must not change until the list is told other rows or emptied.
    void showRows(size_t count, const ListRows& rows);
    // Appends a row that the list holds itself and returns its index; rows
    // shown from elsewhere go first.
    int appendRow();
    void setCell(int row, int column, std::wstring text);
    std::wstring cell(int row, int column) const;
    int rowCount() const { return static_cast<int>(count_); }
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
    // The first row from `from` to the last, then (`wrapTo` > 0) from the
    // top to the row before `wrapTo`, whose name `find` asks for; or -1.
    int findRow(const LVFINDINFOW& find, int from, int wrapTo) const;
    // LVN_ODFINDITEM from the control's own type-ahead: `start` first.
    int findTypedRow(const NMLVFINDITEMW& find) const;
    // LVM_FINDITEM: the rows after `start`.
    int findRowAfter(int start, const LVFINDINFOW& find) const;
    LRESULT handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    // Rows held by the list itself (appendRow, setCell).
    class OwnRows final : public ListRows {
    public:
        std::u16string_view text(size_t row, int column) const override {
            return rows[row][static_cast<size_t>(column)];
        }
        std::vector<std::array<std::u16string, kColumns>> rows;
    };
    std::u16string_view name(size_t row) const { return rows_->text(row, 0); }

    OwnRows own_;
    const ListRows* rows_ = &own_;
    size_t count_ = 0;
    // The text last handed to the control, which copies it before it asks again.
    std::wstring shown_;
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
