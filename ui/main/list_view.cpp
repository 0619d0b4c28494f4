/*
 * Wraps the system list view: the row and column methods turn into messages to the control, which
 * holds the texts itself, and handleNotify turns its notifications into the two callbacks. create
 * has to succeed first, since the other methods work on the window it makes.
 */
#include "ui/main/list_view.h"

#include <commctrl.h>

#include "app/events.h"

namespace morvane::ui {

bool FontListView::create(const ListViewArgs& args) {
    // The static makes the class registration run once, at the first create, ahead of the window
    // that needs it.
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    // No LVS_SHOWSELALWAYS: the selection shows only while the list has the focus.
    DWORD style = LVS_LIST | LVS_SINGLESEL;
    if (!createWindow(args, WC_LISTVIEWW, style, WS_EX_STATICEDGE)) return false;
    applyFont(args.font);
    ListView_SetTextColor(hwnd_, args.textColor);
    ListView_SetTextBkColor(hwnd_, args.backColor);
    ListView_SetBkColor(hwnd_, args.backColor);
    return true;
}

FontListView::RedrawPause::RedrawPause(FontListView& list) : hwnd_(list.hwnd()) {
    SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
}

// Switching redraw back on does not repaint what changed meanwhile, so the whole list is
// invalidated, frame included. The switch is not counted: of two nested pauses, the inner one's
// end already resumes painting.
FontListView::RedrawPause::~RedrawPause() {
    SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FontListView::deleteAllRows() { ListView_DeleteAllItems(hwnd_); }

void FontListView::insertColumn(int position, const std::wstring& caption, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.iSubItem = position;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column));
}

// The row count is the index after the last row: with three rows the new one gets index 3. A
// failed insertion returns -1.
int FontListView::appendRow() {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = rowCount();
    item.pszText = const_cast<wchar_t*>(L"");
    return static_cast<int>(SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void FontListView::setCell(int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Text beyond 1023 characters is cut, as the buffer's last place holds the terminator.
std::wstring FontListView::cell(int row, int column) const {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(hwnd_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

int FontListView::rowCount() const { return ListView_GetItemCount(hwnd_); }

int FontListView::selectedRow() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); }

bool FontListView::handleNotify(const NMHDR& header) {
    if (header.hwndFrom != hwnd_) return false;
    switch (header.code) {
    case NM_CLICK:
        app::raiseEvent(onClick);
        break;
    case LVN_ITEMACTIVATE:
        app::raiseEvent(onRowActivated);
        break;
    default:
        break;
    }
    // Notifications from this list with other codes count as handled too, though they raise no
    // event.
    return true;
}

}  // namespace morvane::ui
