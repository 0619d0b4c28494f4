// One RefreshList of the real main window against the floor: the same rows
// (texts, count, order, columns) put into a list view of the same kind by
// plain list-view messages, with no query at all, in the same run.
//
// Usage: bench_refresh_list.exe [runs]    (default 31)
#include "bench/ui/bench_common.h"

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/program.h"

namespace morvane::bench {
namespace {

using ui::FontListView;
using ui::MainWindow;

struct Row {
    std::wstring name, address;
};

std::vector<Row> rowsOf(const FontListView& list) {
    std::vector<Row> rows(static_cast<size_t>(list.rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {list.cell(static_cast<int>(i), 0), list.cell(static_cast<int>(i), 1)};
    return rows;
}

// The floor: the same rows into the same kind of list, as RefreshList
// appends them, with no query.
void floorFill(FontListView& list, const std::vector<Row>& rows) {
    FontListView::RedrawPause pause(list);
    list.deleteAllRows();
    for (const auto& r : rows) {
        int row = list.appendRow();
        list.setCell(row, 0, r.name);
        list.setCell(row, 1, r.address);
    }
}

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
    if (ui::IsSearchText(text))
        rs.OpenNameSearch(text);
    else
        rs.OpenSorted(ui::kCatalogueTable, ui::kFullListingOrder);
    size_t chars = app::integerToText(rs.RecordCount()).size();
    const int32_t n = rs.RecordCount();
    for (int32_t k = n - 1; k >= 0; --k) {
        rs.MoveToIndex(k);
        chars += rs.ReadFieldText(ui::kNameColumn).size();
        chars += rs.ReadFieldText(ui::kAddressColumn).size();
    }
    return chars;
}

// The floor's list sits in the main window, which answers only its own
// list's notifications; this hands the floor's requests to the floor, so that
// its list measures and draws the same texts.
LRESULT CALLBACK routeFloorNotifications(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR floorList) {
    if (message == WM_NOTIFY && lParam) {
        LRESULT result = 0;
        if (reinterpret_cast<FontListView*>(floorList)->handleNotify(*reinterpret_cast<NMHDR*>(lParam), result))
            return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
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

double timed(HWND raise, const std::function<void()>& step) {
    SetWindowPos(raise, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pumpMessages();
    double t0 = nowMs();
    step();
    double dt = nowMs() - t0;
    pumpMessages();  // the paint that follows is not counted, for either side
    return dt;
}

struct Scenario {
    const char* label;
    std::wstring text;  // the search box text while RefreshList runs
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

    // A list of the same kind, at the same place, with the same columns.
    ui::ListViewArgs args;
    args.parent = w->hwnd();
    args.id = 4000;
    args.x = 2;
    args.y = 112;
    args.width = 580;
    args.height = 409;
    args.tabStop = true;
    args.font = {L"宋体", 16, FW_NORMAL};
    args.textColor = 0x002776ED;
    args.backColor = RGB(255, 255, 255);
    FontListView floor;
    floor.create(args);
    floor.insertColumn(0, L"   CAD字体名", 140);
    floor.insertColumn(1, L"                  下载地址", 400);
    ShowWindow(floor.hwnd(), SW_SHOWNA);
    SetWindowSubclass(w->hwnd(), routeFloorNotifications, 1, reinterpret_cast<DWORD_PTR>(&floor));
    HWND store = CreateWindowExW(WS_EX_STATICEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_SINGLESEL,
                                 2, 112, 580, 409, w->hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(store, WM_SETFONT, SendMessageW(list.hwnd(), WM_GETFONT, 0, 0), FALSE);

    std::printf("RefreshList against the floor, median of %d runs (ms; the fastest run in brackets)\n", runs);
    std::printf("%-12s %6s %17s %17s %7s %9s %8s %8s\n", "case", "rows", "Refresh", "floor", "query", "store",
                "R/floor", "S/floor");
    Scenario scenarios[] = {{"catalogue", app::searchPlaceholder}, {"search \"a\"", L"a"}};
    double worst = 0;
    for (const auto& s : scenarios) {
        box.setText(s.text);  // "a" refreshes here already: a warm-up
        w->RefreshList();
        pumpMessages();
        std::vector<Row> rows = rowsOf(list);
        std::vector<double> refresh, floorT, query, storeT;
        volatile size_t sink = 0;
        for (int i = 0; i < runs; ++i) {
            refresh.push_back(timed(list.hwnd(), [&] { w->RefreshList(); }));
            floorT.push_back(timed(floor.hwnd(), [&] { floorFill(floor, rows); }));
            query.push_back(timed(list.hwnd(), [&] { sink = sink + queryOnly(*w, s.text); }));
            if (i < 3) storeT.push_back(timed(store, [&] { platformStoreFill(store, rows); }));
        }
        if (static_cast<size_t>(list.rowCount()) != rows.size() || rowsOf(floor).size() != rows.size())
            std::fprintf(stderr, "bench_refresh_list: row counts differ\n");
        if (rows.empty() || shownName(floor.hwnd(), 0) != rows[0].name || shownName(list.hwnd(), 0) != rows[0].name)
            std::fprintf(stderr, "bench_refresh_list: a list does not show the rows' names\n");
        double r = median(refresh), f = median(floorT), q = median(query), st = median(storeT);
        std::printf("%-12s %6zu %8.2f (%6.2f) %8.2f (%6.2f) %7.2f %9.2f %7.2fx %7.2fx\n", s.label, rows.size(), r,
                    fastest(refresh), f, fastest(floorT), q, st, r / f, st / f);
        worst = std::max(worst, r / f);
    }
    RemoveWindowSubclass(w->hwnd(), routeFloorNotifications, 1);

    // The runs above refresh to the same count again, which leaves the count
    // label as it is; a refresh that changes the count also repaints it.
    auto& count = w->countLabel();
    const std::wstring counts[] = {count.text(), L"共 0 条记录"};
    std::vector<double> countT;
    for (int i = 0; i < runs; ++i) countT.push_back(timed(count.hwnd(), [&] { count.setText(counts[(i + 1) % 2]); }));
    count.setText(counts[0]);
    std::printf("floor: the same rows into the same list, no query; store: the rows in the platform's own\n"
                "item store instead (3 runs), for comparison\n"
                "a refresh that changes the count also repaints the count label: %.2f ms (median)\n",
                median(countT));
    std::printf("goal: RefreshList at most 1.20x the floor; worst %.2fx: %s\n", worst,
                worst <= 1.2 ? "met" : "NOT met");
    return 0;
}

}  // namespace
}  // namespace morvane::bench

int wmain(int argc, wchar_t** argv) { return morvane::bench::run(morvane::bench::argumentOr(argc, argv, 1, 31)); }
