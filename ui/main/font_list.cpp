// The font list 超级列表框1 and the record count 透明标签_记录数.
//
// The list never reads its own rows back: row k of a result of n records
// shows record n − 1 − k (the result is ascending, the list descending), and
// a click is resolved through 记录集1 by that rule.
#include "platform/platform.h"
#include "ui/main/main_window_impl.h"

namespace morvane::ui {

void MainWindow::PrepareFontList() {
    fontList_.insertColumn(0, L"   CAD字体名", 140);
    fontList_.insertColumn(1, L"                  下载地址", 400);
    RefreshList();
}

void MainWindow::RefreshList() {
    // One repaint for the whole rebuild instead of one per row.
    FontListView::RedrawPause pause(fontList_);
    fontList_.deleteAllRows();
    std::wstring text = searchBox_.text();
    if (IsSearchText(text)) {
        记录集1.OpenNameSearch(text);
        platform::setVisible(clearButton_.hwnd(), true);
    } else {
        记录集1.OpenSorted(kCatalogueTable, kFullListingOrder);
        platform::setVisible(clearButton_.hwnd(), false);
    }
    listRecords(nullptr);
    endDrawingReport();
}

void MainWindow::listRecords(std::vector<std::wstring>* names) {
    countLabel_.setText(L"共 " + platform::integerToText(记录集1.RecordCount()) + L" 条记录");

    const int32_t n = 记录集1.RecordCount();
    for (int32_t k = n - 1; k >= 0; --k) {
        记录集1.MoveToIndex(k);
        std::wstring name = 记录集1.ReadFieldText(kNameColumn);
        std::wstring address = 记录集1.ReadFieldText(kAddressColumn);
        if (names) names->push_back(name);
        int row = fontList_.appendRow();
        fontList_.setCell(row, 0, std::move(name));
        fontList_.setCell(row, 1, std::move(address));
    }
}

void MainWindow::OnFontListClicked() {
    int i = fontList_.selectedRow();
    int32_t n = 记录集1.RecordCount();
    // No row selected: position n, after the last record, where none is current.
    记录集1.MoveToIndex(n - 1 - i);
    platform::openAddress(记录集1.ReadFieldText(kAddressColumn));
}

void MainWindow::OnFontListActivated() { platform::setFocus(fontList_.hwnd()); }

}  // namespace morvane::ui
