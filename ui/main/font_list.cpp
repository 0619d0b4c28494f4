// The font list 超级列表框1 and the record count 透明标签_记录数.
//
// The list never reads its own rows back: row k of a result of n records
// shows record n − 1 − k (the result is ascending, the list descending), and
// a click is resolved through 记录集1 by that rule.
#include "app/platform.h"
#include "ui/main/main_window_impl.h"

namespace morvane::ui {

void MainWindow::PrepareFontList() {
    auto& list = as<FontListView>(L"超级列表框1");
    list.insertColumn(0, L"   CAD字体名", 140);
    list.insertColumn(1, L"                  下载地址", 400);
    RefreshList();
}

void MainWindow::RefreshList() {
    auto& list = as<FontListView>(L"超级列表框1");
    // One repaint for the whole rebuild instead of one per row.
    FontListView::RedrawPause pause(list);
    list.deleteAllRows();
    std::wstring text = as<EditBox>(L"编辑框_搜索").text();
    HWND clearButton = control(L"按钮_X")->hwnd();
    if (IsSearchText(text)) {
        记录集1.OpenNameSearch(text);
        app::setVisible(clearButton, true);
    } else {
        记录集1.OpenSorted(kCatalogueTable, kFullListingOrder);
        app::setVisible(clearButton, false);
    }
    as<TransparentLabel>(L"透明标签_记录数")
        .setText(L"共 " + app::integerToText(记录集1.RecordCount()) + L" 条记录");

    const int32_t n = 记录集1.RecordCount();
    for (int32_t k = n - 1; k >= 0; --k) {
        记录集1.MoveToIndex(k);
        std::wstring name = 记录集1.ReadFieldText(kNameColumn);
        std::wstring address = 记录集1.ReadFieldText(kAddressColumn);
        int row = list.appendRow();
        list.setCell(row, 0, std::move(name));
        list.setCell(row, 1, std::move(address));
    }
}

void MainWindow::OnFontListClicked() {
    int i = as<FontListView>(L"超级列表框1").selectedRow();
    int32_t n = 记录集1.RecordCount();
    // No row selected: position n, after the last record, where none is current.
    记录集1.MoveToIndex(n - 1 - i);
    app::openAddress(记录集1.ReadFieldText(kAddressColumn));
}

void MainWindow::OnFontListActivated() { app::setFocus(control(L"超级列表框1")->hwnd()); }

}  // namespace morvane::ui
