// The font list 超级列表框1 and the record count 透明标签_记录数.
//
// The list never reads its own rows back: row k of a result of n records
// shows record n − 1 − k (the result is ascending, the list descending), and
// a click is resolved through 记录集1 by that rule.
#include "platform/platform.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

void MainWindow::PrepareFontList() {
    fontList_.insertColumn(0, L"   CAD字体名", 140);
    fontList_.insertColumn(1, L"                  下载地址", 400);
    RefreshList();
}

void MainWindow::RefreshList() {
    // One repaint for the whole rebuild instead of one per row.
    controls::FontListView::RedrawPause pause(fontList_);
    fontList_.deleteAllRows();
    std::wstring text = searchBox_.text();
    if (IsSearchText(text)) {
        记录集1.OpenNameSearch(text);
        clearButton_.setVisible(true);
    } else {
        记录集1.OpenSorted(catalogue::kCatalogueTable, catalogue::kFullListingOrder);
        clearButton_.setVisible(false);
    }
    listRecords(nullptr);
    endDrawingReport();
}

void MainWindow::listRecords(std::vector<std::wstring>* names) {
    countLabel_.setText(L"共 " + platform::integerToText(记录集1.RecordCount()) + L" 条记录");

    // The list reads the answer where the record set keeps it, from the
    // last record to the first; nothing is copied row by row.
    const int32_t n = 记录集1.RecordCount();
    shownRecords_ = n > 0 ? n : 0;
    fontList_.showRows(size_t(shownRecords_), *this);
    if (names)
        for (int32_t k = 0; k < shownRecords_; ++k) {
            const std::u16string_view name = 记录集1.FieldTextAt(k, catalogue::kNameField);
            names->emplace_back(name.begin(), name.end());
        }
}

std::u16string_view MainWindow::text(size_t row, int column) const {
    return 记录集1.FieldTextAt(shownRecords_ - 1 - int32_t(row),
                               column == 0 ? catalogue::kNameField : catalogue::kAddressField);
}

void MainWindow::OnFontListClicked() {
    int i = fontList_.selectedRow();
    int32_t n = 记录集1.RecordCount();
    // No row selected: position n, after the last record, where none is current.
    记录集1.MoveToIndex(n - 1 - i);
    platform::openAddress(记录集1.ReadFieldText(catalogue::kAddressColumn));
}

void MainWindow::OnFontListActivated() { platform::setFocus(fontList_.hwnd()); }

}  // namespace ui::main
