// One RefreshList of the real main window against the floor: the same rows
// (texts, count, order, columns) put into a list view of the same kind by
// plain list-view messages, with no query at all, in the same run.
//
// Usage: bench_refresh_list.exe [runs]    (default 21)
#include "bench/ui/bench_common.h"

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/platform.h"
#include "app/shell.h"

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
    auto& list = w->as<FontListView>(L"超级列表框1");
    auto& box = w->as<ui::EditBox>(L"编辑框_搜索");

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
    HWND store = CreateWindowExW(WS_EX_STATICEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_SINGLESEL,
                                 2, 112, 580, 409, w->hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(store, WM_SETFONT, SendMessageW(list.hwnd(), WM_GETFONT, 0, 0), FALSE);

    std::printf("RefreshList against the floor, median of %d runs (ms)\n", runs);
    std::printf("%-12s %6s %9s %9s %9s %9s %8s %8s\n", "case", "rows", "Refresh", "floor", "query", "store",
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
        double r = median(refresh), f = median(floorT), q = median(query), st = median(storeT);
        std::printf("%-12s %6zu %9.2f %9.2f %9.2f %9.2f %7.2fx %7.2fx\n", s.label, rows.size(), r, f, q, st, r / f,
                    st / f);
        worst = std::max(worst, r / f);
    }
    std::printf("floor: the same rows into the same list, no query; store: the rows in the platform's own\n"
                "item store instead (3 runs), for comparison\n");
    std::printf("goal: RefreshList at most 1.20x the floor; worst %.2fx: %s\n", worst,
                worst <= 1.2 ? "met" : "NOT met");
    return 0;
}

}  // namespace
}  // namespace morvane::bench

int wmain(int argc, wchar_t** argv) { return morvane::bench::run(morvane::bench::argumentOr(argc, argv, 1, 21)); }
