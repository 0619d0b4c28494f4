// One RefreshList of the real main window against the floor: the same rows
// (texts, count, order, columns) handed to a plain list control of the same
// kind, with no query and no measuring, in the same run.
//
// Usage: bench_refresh_list.exe [runs]    (default 31)
#include "platform/owners.h"
#include "bench/ui/bench_common.h"

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"

namespace bench::ui {
namespace {

using ::ui::controls::FontListView;
using ::ui::main::MainWindow;

struct Row {
    std::wstring name, address;
};

std::vector<Row> rowsOf(const FontListView& list) {
    std::vector<Row> rows(static_cast<size_t>(list.rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {list.cell(static_cast<int>(i), 0), list.cell(static_cast<int>(i), 1)};
    return rows;
}

// The floor: a plain list control of the same kind as the font list
// (virtual, list arrangement, same styles, font, colours and columns), told
// the same rows with no query and no measuring of names. Its column width is
// set once, before the timed runs, to the font list's, so both draw the same
// picture.
struct PlainList {
    HWND hwnd = nullptr;
    std::vector<Row> rows;

    void create(HWND parent, const FontListView& like) {
        hwnd = CreateWindowExW(WS_EX_STATICEDGE, WC_LISTVIEWW, L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL | LVS_OWNERDATA, 2, 112,
                               580, 409, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(hwnd, WM_SETFONT, SendMessageW(like.hwnd(), WM_GETFONT, 0, 0), FALSE);
        ListView_SetTextColor(hwnd, ListView_GetTextColor(like.hwnd()));
        ListView_SetTextBkColor(hwnd, ListView_GetTextBkColor(like.hwnd()));
        ListView_SetBkColor(hwnd, ListView_GetBkColor(like.hwnd()));
        const wchar_t* captions[] = {L"   CAD字体名", L"                  下载地址"};
        for (int i = 0; i < 2; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            column.cx = i ? 400 : 140;
            column.pszText = const_cast<wchar_t*>(captions[i]);
            column.iSubItem = i;
            SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        }
    }

    void fill(const std::vector<Row>& source) {
        SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(hwnd);
        rows = source;
        ListView_SetItemCountEx(hwnd, static_cast<int>(rows.size()), 0);
        SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    bool answer(const NMHDR& header) const {
        if (header.hwndFrom != hwnd || header.code != LVN_GETDISPINFOW) return false;
        auto& item = reinterpret_cast<const NMLVDISPINFOW&>(header).item;
        if ((item.mask & LVIF_TEXT) && item.iItem >= 0 && static_cast<size_t>(item.iItem) < rows.size())
            const_cast<LVITEMW&>(item).pszText =
                const_cast<wchar_t*>(item.iSubItem == 0 ? rows[static_cast<size_t>(item.iItem)].name.c_str()
                                                        : rows[static_cast<size_t>(item.iItem)].address.c_str());
        return true;
    }
};

// For comparison: the rows in the platform's own item store of a list view
// with the same styles otherwise (one insert with the name, one address write).
void platformStoreFill(HWND list, const std::vector<Row>& rows) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<wchar_t*>(rows[i].name.c_str());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        LVITEMW sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<wchar_t*>(rows[i].address.c_str());
        SendMessageW(list, LVM_SETITEMTEXTW, i, reinterpret_cast<LPARAM>(&sub));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// RefreshList's catalogue work alone: open, count, every positioned read.
size_t queryOnly(MainWindow& w, const std::wstring& text) {
    auto& rs = w.recordSet();
    if (::ui::main::IsSearchText(text))
        rs.OpenNameSearch(text);
    else
        rs.OpenSorted(catalogue::kCatalogueTable, catalogue::kFullListingOrder);
    size_t chars = platform::integerToText(rs.RecordCount()).size();
    const int32_t n = rs.RecordCount();
    for (int32_t k = n - 1; k >= 0; --k) {
        rs.MoveToIndex(k);
        chars += rs.ReadFieldText(catalogue::kNameColumn).size();
        chars += rs.ReadFieldText(catalogue::kAddressColumn).size();
    }
    return chars;
}

// The floor's list sits in the main window, which answers only its own
// list's notifications; this hands the floor's requests to the floor.
LRESULT CALLBACK routeFloorNotifications(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR floorList) {
    if (message == WM_NOTIFY && lParam &&
        reinterpret_cast<PlainList*>(floorList)->answer(*reinterpret_cast<NMHDR*>(lParam)))
        return 0;
    return DefSubclassProc(window, message, wParam, lParam);
}

// What measuring every name of the rows once costs, as a list that measured
// at each refresh would pay: one device context, the list's font.
double measureAllNames(HWND list, const std::vector<Row>& rows) {
    double t0 = nowMs();
    platform::WindowDc window(list);
    HDC dc = window.get();
    platform::Selection selected(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    volatile LONG widest = 0;
    for (const auto& r : rows) {
        SIZE size{};
        GetTextExtentPoint32W(dc, r.name.c_str(), static_cast<int>(r.name.size()), &size);
        if (size.cx > widest) widest = size.cx;
    }
    return nowMs() - t0;
}

// The name a list control itself reports for a row.
std::wstring shownName(HWND list, int row) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

struct Timing {
    double work = 0;   // the step itself
    double paint = 0;  // the list's paint that the step asked for
};

// One step with the list on top, from a quiet queue; the list's paint is
// then run at once and timed apart.
Timing timed(HWND list, const std::function<void()>& step) {
    SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pumpMessages();
    Timing t;
    double t0 = nowMs();
    step();
    double t1 = nowMs();
    UpdateWindow(list);
    double t2 = nowMs();
    pumpMessages();
    t.work = t1 - t0;
    t.paint = t2 - t1;
    return t;
}

struct Series {
    std::vector<double> work, total;
    void add(const Timing& t) {
        work.push_back(t.work);
        total.push_back(t.work + t.paint);
    }
};

// The texts that the search box holds while RefreshList runs, taken in
// turn; two texts of different counts make every refresh change the count
// label, as almost every keystroke does.
struct Scenario {
    const char* label;
    std::vector<std::wstring> texts;
};

int run(int runs) {
    MainWindow* w = loadMainWindow();
    if (!w) {
        std::fprintf(stderr, "bench_refresh_list: the main window did not load\n");
        return 1;
    }
    w->hideInstructions();
    pumpMessages();
    auto& list = w->fontList();
    auto& box = w->searchBox();

    PlainList floor;
    floor.create(w->hwnd(), list);
    SetWindowSubclass(w->hwnd(), routeFloorNotifications, 1, reinterpret_cast<DWORD_PTR>(&floor));
    HWND store = CreateWindowExW(WS_EX_STATICEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_SINGLESEL,
                                 2, 112, 580, 409, w->hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(store, WM_SETFONT, SendMessageW(list.hwnd(), WM_GETFONT, 0, 0), FALSE);

    std::printf("RefreshList against the floor, median of %d runs, rounds interleaved (ms)\n", runs);
    std::printf("%-13s %5s | %8s %8s %7s | %8s %8s %7s | %6s %7s %8s\n", "case", "rows", "Refresh", "floor", "R/floor",
                "+paint", "+paint", "R/floor", "query", "measure", "store");
    const Scenario scenarios[] = {
        {"catalogue", {::ui::main::searchPlaceholder}}, {"search \"a\"", {L"a"}}, {"count changes", {L"a", L"b"}}};
    double worst = 0, worstPainted = 0, worstQueryShare = 0;
    for (const auto& s : scenarios) {
        // Each text's rows, as the font list shows them, for the floor.
        std::vector<std::vector<Row>> rows;
        for (const std::wstring& text : s.texts) {
            box.setText(text);  // a search text refreshes here already: a warm-up
            w->RefreshList();
            pumpMessages();
            rows.push_back(rowsOf(list));
        }
        // Once, untimed: the floor draws its names as wide as the font list does.
        floor.fill(rows.back());
        ListView_SetColumnWidth(floor.hwnd, 0, ListView_GetColumnWidth(list.hwnd(), 0));
        pumpMessages();
        Series refresh, floorT;
        std::vector<double> query, measure, storeT;
        volatile size_t sink = 0;
        for (int i = 0; i < runs; ++i) {
            const size_t k = static_cast<size_t>(i) % s.texts.size();
            // The text is in place before the timing starts, as the edit box
            // holds it before it raises its change; held back, the change
            // does not refresh here.
            {
                platform::EventHold hold;
                SetWindowTextW(box.hwnd(), s.texts[k].c_str());
            }
            refresh.add(timed(list.hwnd(), [&] { w->RefreshList(); }));
            floorT.add(timed(floor.hwnd, [&] { floor.fill(rows[k]); }));
            query.push_back(timed(list.hwnd(), [&] { sink = sink + queryOnly(*w, s.texts[k]); }).work);
            measure.push_back(measureAllNames(list.hwnd(), rows[k]));
            if (i < 3) storeT.push_back(timed(store, [&] { platformStoreFill(store, rows[k]); }).work);
        }
        // The last refresh's rows are on show in both lists.
        const std::vector<Row>& shown = rows[static_cast<size_t>(runs - 1) % s.texts.size()];
        if (static_cast<size_t>(list.rowCount()) != shown.size() ||
            static_cast<size_t>(ListView_GetItemCount(floor.hwnd)) != shown.size())
            std::fprintf(stderr, "bench_refresh_list: row counts differ\n");
        if (shown.empty() || shownName(floor.hwnd, 0) != shown[0].name || shownName(list.hwnd(), 0) != shown[0].name)
            std::fprintf(stderr, "bench_refresh_list: a list does not show the rows' names\n");
        if (ListView_GetColumnWidth(floor.hwnd, 0) != ListView_GetColumnWidth(list.hwnd(), 0))
            std::fprintf(stderr, "bench_refresh_list: the lists' names are not as wide\n");
        double r = median(refresh.work), f = median(floorT.work);
        double rp = median(refresh.total), fp = median(floorT.total);
        std::printf("%-13s %5zu | %8.2f %8.2f %6.2fx | %8.2f %8.2f %6.2fx | %6.2f %7.2f %8.2f\n", s.label, shown.size(),
                    r, f, r / f, rp, fp, rp / fp, median(query), median(measure), median(storeT));
        worst = std::max(worst, r / f);
        worstQueryShare = std::max(worstQueryShare, median(query) / f);
        worstPainted = std::max(worstPainted, rp / fp);
    }
    RemoveWindowSubclass(w->hwnd(), routeFloorNotifications, 1);

    // The count label's own share of a refresh that changes the count.
    auto& count = w->countLabel();
    const std::wstring counts[] = {count.text(), L"共 0 条记录"};
    std::vector<double> countT;
    for (int i = 0; i < runs; ++i)
        countT.push_back(timed(count.hwnd(), [&] { count.setText(counts[(i + 1) % 2]); }).work);
    count.setText(counts[0]);
    std::printf(
        "Refresh: MainWindow::RefreshList (catalogue query, rows told, count label, clear button, list told);\n"
        "floor: a plain virtual list control of the same kind told the same rows (a copy), no query, no\n"
        "measuring; +paint: the same with the list's paint that follows; query: RefreshList's catalogue\n"
        "reads alone; measure: measuring every name once (what a refresh no longer does); store: the rows\n"
        "put into the platform's own item store instead (3 runs), for comparison. \"count changes\": the\n"
        "search box holds \"a\" and \"b\" in turn, so that every refresh writes a new count.\n"
        "the count label's new text alone: %.2f ms (median)\n",
        median(countT));
    std::printf("goal: RefreshList at most 1.10x the floor; worst %.2fx (with the paint %.2fx): %s\n", worst,
                worstPainted, std::max(worst, worstPainted) <= 1.1 ? "met" : "NOT met");
    std::printf("the catalogue query alone, which the floor does not do, is up to %.0f%% of the floor\n",
                100 * worstQueryShare);
    return 0;
}

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) { return bench::ui::run(bench::ui::argumentOr(argc, argv, 1, 31)); }
