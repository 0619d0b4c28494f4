#include "ui/controls/list_view.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>

#include "platform/events.h"
#include "platform/owners.h"
#include "platform/platform.h"

namespace ui::controls {

bool FontListView::create(const ListViewArgs& args) {
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    // No LVS_SHOWSELALWAYS: the selection shows only while the list has the focus.
    DWORD style = LVS_LIST | LVS_SINGLESEL | LVS_OWNERDATA;
    if (!createWindow(args, WC_LISTVIEWW, style, WS_EX_STATICEDGE)) return false;
    applyFont(args.font);
    ListView_SetTextColor(hwnd_, args.textColor);
    ListView_SetTextBkColor(hwnd_, args.backColor);
    ListView_SetBkColor(hwnd_, args.backColor);
    takeOverColumnWidth();
    return true;
}

// In the list arrangement every column is as wide as the list's item width.
// Left to itself, the platform's list sets it on its first paint with rows
// by measuring every row's name through a device context of its own per
// row (under Wine a third of a second for the catalogue, on every start).
// A list that has painted once with a row and been given its width keeps
// that width, so paint it once off screen with one empty row; the rows'
// names are then measured here, through one device context.
void FontListView::takeOverColumnWidth() {
    ListView_SetItemCountEx(hwnd_, 1, LVSICF_NOSCROLL);
    if (platform::WindowDc screen(nullptr); screen) {
        platform::MemoryDc dc(screen.get());
        platform::Bitmap canvas(CreateCompatibleBitmap(screen.get(), 1, 1));
        if (dc && canvas) {
            platform::Selection selected(dc.get(), canvas.get());
            SendMessageW(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
        }
    }
    ListView_SetItemCountEx(hwnd_, 0, LVSICF_NOSCROLL);
    columnWidth_ = 0;
    fitColumnWidth();
}

// Widens the columns so that the widest name of rows [from, to) fits; never
// narrows them, so the columns keep their places while a search narrows the
// rows. Nothing is measured twice in the list's life: a refresh brings back
// names the list has held before, and measuring them all again cost a
// quarter of a keystroke under Wine. A name of ASCII characters is as wide
// as the sum of its characters' advances, which are measured in one call on
// first use; any other name is measured whole, once.
void FontListView::fitColumnWidth(size_t from, size_t to) {
    // The room the platform's list leaves around a name in this arrangement.
    constexpr int kNamePadding = 12;
    constexpr int kLeastWidth = 64;
    // Got on the first name that needs measuring, if any does.
    std::optional<platform::WindowDc> window;
    std::optional<platform::Selection> selected;
    HDC dc = nullptr;
    auto measuring = [&] {
        if (!window) {
            window.emplace(hwnd_);
            dc = window->get();
            selected.emplace(dc, font() ? font() : GetStockObject(DEFAULT_GUI_FONT));
        }
        return dc != nullptr;
    };
    if (!asciiMeasured_ && measuring()) {
        INT advances[kAsciiCount];
        asciiMeasured_ = GetCharWidth32W(dc, 0, kAsciiCount - 1, advances) != FALSE;
        for (size_t c = 0; c < kAsciiCount; ++c) asciiAdvances_[c] = asciiMeasured_ ? advances[c] : 0;
    }
    int widest = 0;
    for (size_t i = from; i < std::min(to, count_); ++i) {
        const std::u16string_view shown = name(i);
        int width = 0;
        bool ascii = asciiMeasured_;
        for (size_t c = 0; ascii && c < shown.size(); ++c) {
            if (static_cast<unsigned>(shown[c]) >= kAsciiCount)
                ascii = false;
            else
                width += asciiAdvances_[shown[c]];
        }
        if (!ascii) {
            const std::wstring text(shown.begin(), shown.end());
            auto known = nameWidths_.find(text);
            if (known == nameWidths_.end()) {
                SIZE size{};
                if (!measuring() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
                    continue;
                known = nameWidths_.emplace(text, static_cast<int>(size.cx)).first;
            }
            width = known->second;
        }
        widest = std::max(widest, width);
    }
    selected.reset();
    window.reset();
    const int wanted = std::max(kLeastWidth, widest + kNamePadding);
    if (wanted <= columnWidth_) return;
    columnWidth_ = wanted;
    ListView_SetColumnWidth(hwnd_, 0, wanted);
}

void FontListView::syncRowCount() {
    fitColumnWidth();
    // Deleting first clears the selection and the scroll position, as a
    // list emptied and filled again has neither.
    ListView_DeleteAllItems(hwnd_);
    ListView_SetItemCountEx(hwnd_, static_cast<int>(count_), 0);
}

FontListView::RedrawPause::RedrawPause(FontListView& list) : list_(list) {
    if (list_.paused_++ == 0) SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
}

FontListView::RedrawPause::~RedrawPause() {
    if (--list_.paused_ != 0) return;
    list_.syncRowCount();
    SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FontListView::deleteAllRows() {
    own_.rows.clear();
    rows_ = &own_;
    count_ = 0;
    if (!paused_) syncRowCount();
}

void FontListView::showRows(size_t count, const ListRows& rows) {
    own_.rows.clear();
    rows_ = &rows;
    count_ = count;
    if (!paused_) syncRowCount();
}

void FontListView::insertColumn(int position, const std::wstring& caption, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.iSubItem = position;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column));
}

int FontListView::appendRow() {
    if (rows_ != &own_) {
        rows_ = &own_;
        count_ = 0;
    }
    own_.rows.emplace_back();
    count_ = own_.rows.size();
    if (!paused_) ListView_SetItemCountEx(hwnd_, static_cast<int>(count_), LVSICF_NOSCROLL);
    return static_cast<int>(count_) - 1;
}

void FontListView::setCell(int row, int column, std::wstring text) {
    if (rows_ != &own_ || row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return;
    own_.rows[static_cast<size_t>(row)][static_cast<size_t>(column)].assign(text.begin(), text.end());
    if (paused_) return;
    if (column == 0) fitColumnWidth(static_cast<size_t>(row), static_cast<size_t>(row) + 1);
    ListView_RedrawItems(hwnd_, row, row);
}

std::wstring FontListView::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return {};
    const std::u16string_view text = rows_->text(static_cast<size_t>(row), column);
    return std::wstring(text.begin(), text.end());
}

int FontListView::selectedRow() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED); }

namespace {

// Letter case aside, as the platform's list compares names: by the system's
// case table, which is the same in every locale (the C library's towlower
// folds only ASCII in the "C" locale).
std::wstring folded(std::wstring_view text) {
    std::wstring out(text);
    if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

}  // namespace

// What a find asks of a name, as the platform's own list reads its flags:
// LVFI_PARTIAL or LVFI_SUBSTRING its beginning, LVFI_STRING alone the whole
// name, letter case aside; with none of the three every row answers (so Wine's
// list, the reference of the tests; Windows by its documentation takes
// LVFI_WRAP alone as a search for the whole name). With LVFI_PARAM the item
// data alone decides, and these rows carry none, which reads as 0: a find
// for 0 takes the next row, any other value none. LVFI_NEARESTXY means
// nothing in the list arrangement and is passed over.
int FontListView::findRow(const LVFINDINFOW& find, int from, int wrapTo) const {
    const UINT flags = find.flags;
    const bool byParam = (flags & LVFI_PARAM) != 0;
    if (byParam && find.lParam != 0) return -1;
    const bool beginning = !byParam && (flags & (LVFI_PARTIAL | kFindSubstring)) != 0;
    const bool byText = beginning || (!byParam && (flags & LVFI_STRING));
    if (byText && !find.psz) return -1;
    const std::wstring wanted = byText ? folded(find.psz) : std::wstring();
    auto matches = [&](int row) {
        if (!byText) return true;
        const std::u16string_view shown = name(static_cast<size_t>(row));
        if (shown.size() < wanted.size() || (!beginning && shown.size() != wanted.size())) return false;
        return folded(std::wstring(shown.begin(), shown.begin() + static_cast<ptrdiff_t>(wanted.size()))) == wanted;
    };
    const int n = rowCount();
    for (int row = std::max(from, 0); row < n; ++row)
        if (matches(row)) return row;
    for (int row = 0; row < std::min(wrapTo, n); ++row)
        if (matches(row)) return row;
    return -1;
}

// Typing letters in the list moves to the next name that begins with them.
// The control asks with the row to look at first: for a new letter the row
// after the focused one, while a word is being typed the focused row itself,
// so that the selection stays on a name as long as it still matches; -1 and
// indexes past the last row start at the top. With LVFI_WRAP the search goes
// on from the top to the row before the start.
int FontListView::findTypedRow(const NMLVFINDITEMW& find) const {
    const int start = find.iStart >= 0 && find.iStart < rowCount() ? find.iStart : 0;
    return findRow(find.lvfi, start, (find.lvfi.flags & LVFI_WRAP) ? start : 0);
}

// LVM_FINDITEM, as automation and screen readers send it, answered as the
// platform's own list answers it: the search begins after the start row
// (-1: at the top; below -1 nothing is found), and LVFI_WRAP goes on from
// the top up to the start row itself, which is looked at last.
int FontListView::findRowAfter(int start, const LVFINDINFOW& find) const {
    if (start < -1) return -1;
    return findRow(find, start + 1, (find.flags & LVFI_WRAP) ? start + 1 : 0);
}

// The control would pass LVM_FINDITEM on as LVN_ODFINDITEM with the same
// start, which its type-ahead uses as the first row to look at: the message
// is answered here instead, so that each keeps its own meaning.
LRESULT FontListView::handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const int start = static_cast<int>(static_cast<INT_PTR>(wp));
    if (msg == LVM_FINDITEMW) {
        if (!lp) return -1;
        return findRowAfter(start, *reinterpret_cast<const LVFINDINFOW*>(lp));
    }
    if (msg == LVM_FINDITEMA) {
        if (!lp) return -1;
        // The text in the system's code page, as the platform's list takes it.
        const auto& ansi = *reinterpret_cast<const LVFINDINFOA*>(lp);
        LVFINDINFOW find{ansi.flags, nullptr, ansi.lParam, ansi.pt, ansi.vkDirection};
        std::wstring text;
        if (ansi.psz) {
            const int chars = MultiByteToWideChar(CP_ACP, 0, ansi.psz, -1, nullptr, 0);
            if (chars <= 0) return -1;
            text.resize(static_cast<size_t>(chars));
            MultiByteToWideChar(CP_ACP, 0, ansi.psz, -1, text.data(), chars);
            text.resize(static_cast<size_t>(chars) - 1);  // the terminating zero
            find.psz = text.c_str();
        }
        return findRowAfter(start, find);
    }
    return Control::handleSubclassMessage(msg, wp, lp);
}

void FontListView::copySelectedName() const {
    const int row = selectedRow();
    if (row < 0 || row >= rowCount()) return;
    const std::u16string_view shown = name(static_cast<size_t>(row));
    platform::copyText(hwnd_, std::wstring(shown.begin(), shown.end()));
}

bool FontListView::handleNotify(NMHDR& header, LRESULT& result) {
    if (header.hwndFrom != hwnd_) return false;
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        if ((info.mask & LVIF_TEXT) && info.iItem >= 0 && info.iItem < rowCount() && info.iSubItem >= 0 &&
            info.iSubItem < kColumns) {
            // The control copies the text before the next notification.
            const std::u16string_view text = rows_->text(static_cast<size_t>(info.iItem), info.iSubItem);
            shown_.assign(text.begin(), text.end());
            info.pszText = shown_.data();
        }
        break;
    }
    case LVN_ODFINDITEMW:
        result = findTypedRow(reinterpret_cast<NMLVFINDITEMW&>(header));
        break;
    case NM_CLICK:
        platform::raiseEvent(onClick);
        break;
    case LVN_ITEMACTIVATE:
        platform::raiseEvent(onRowActivated);
        break;
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == 'C' && GetKeyState(VK_CONTROL) < 0 &&
            GetKeyState(VK_MENU) >= 0)
            copySelectedName();
        break;
    default:
        break;
    }
    return true;
}

}  // namespace ui::controls
