// The instructions panel: the help text 编辑框1 with its button 按钮1, shown
// and hidden together over the font list.
#include "ui/main/main_window_impl.h"

namespace ui::main {

void MainWindow::hideInstructions() {
    // 按钮1 has the focus from the click; hiding it hands the focus to the
    // window, whose focus rule passes it to the font list.
    helpText_.setVisible(false);
    showListButton_.setVisible(false);
}

void MainWindow::showInstructions() {
    helpText_.setVisible(true);
    showListButton_.setVisible(true);
}

}  // namespace ui::main
