// The search box 编辑框_搜索 and its clear button 按钮_X.
//
// Every text the program writes itself (the empty text and the hint) fails
// IsSearchText, so no program write refreshes the list: only user changes
// to a search text do, and the clear button, which refreshes once itself.
#include "app/platform.h"
#include "app/shell.h"
#include "ui/main/main_window_impl.h"

namespace morvane::ui {

void MainWindow::OnSearchBoxGotFocus() {
    auto& box = as<EditBox>(L"编辑框_搜索");
    if (box.text() == app::searchPlaceholder) {
        box.setText(L"");
        box.setTextColor(kTypingColor);
    }
}

void MainWindow::OnSearchBoxLostFocus() {
    auto& box = as<EditBox>(L"编辑框_搜索");
    if (box.text().empty()) {
        box.setTextColor(kHintColor);
        box.setText(app::searchPlaceholder);
    }
}

void MainWindow::OnSearchBoxTextChanged() {
    if (IsSearchText(as<EditBox>(L"编辑框_搜索").text())) RefreshList();
    app::raiseControl(control(L"按钮_X")->hwnd());
}

void MainWindow::OnClearButtonClicked() {
    as<EditBox>(L"编辑框_搜索").setText(L"");
    RefreshList();
    app::setVisible(control(L"按钮_X")->hwnd(), false);
    OnSearchBoxLostFocus();
}

}  // namespace morvane::ui
