// The search box 编辑框_搜索 and its clear button 按钮_X.
//
// Every text the program writes itself (the empty text and the hint) fails
// IsSearchText, so no program write refreshes the list: only user changes
// to a search text do, and the clear button, which refreshes once itself.
#include "platform/platform.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

void MainWindow::OnSearchBoxGotFocus() {
    if (searchBox_.text() == searchPlaceholder) {
        searchBox_.setText(L"");
        searchBox_.setTextColor(kTypingColor);
    }
}

void MainWindow::OnSearchBoxLostFocus() {
    if (searchBox_.text().empty()) {
        searchBox_.setTextColor(kHintColor);
        searchBox_.setText(searchPlaceholder);
    }
}

void MainWindow::OnSearchBoxTextChanged() {
    if (IsSearchText(searchBox_.text())) RefreshList();
    platform::raiseControl(clearButton_.hwnd());
}

void MainWindow::OnClearButtonClicked() {
    // During a drawing check the button stops it, and its report stays.
    if (stopDrawingCheck(true)) return;
    searchBox_.setText(L"");
    RefreshList();
    clearButton_.setVisible(false);
    OnSearchBoxLostFocus();
}

}  // namespace ui::main
