// The instructions panel: the help text 编辑框1 with its button 按钮1, shown
// and hidden together over the font list, and the link 保存报告 while the
// panel holds a report.
#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

void MainWindow::hideInstructions() {
    // 按钮1 has the focus from the click; hiding it hands the focus to the
    // window, whose focus rule passes it to the font list.
    helpText_.setVisible(false);
    showListButton_.setVisible(false);
    showSaveLinkWithReport();
}

void MainWindow::showInstructions() {
    helpText_.setVisible(true);
    showListButton_.setVisible(true);
    showSaveLinkWithReport();
}

void MainWindow::showSaveLinkWithReport() {
    // The link lies on the panel, which draws it again whenever it paints
    // itself (the panel's edit box paints over it otherwise).
    saveReportLink_.setVisible(drawingReportShown_ && !check_ && helpText_.visible());
}

namespace {

int topOf(HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    return place.top;
}

}  // namespace

void MainWindow::showReport(const std::wstring& report) {
    // Read, not edited: a key typed into it would change what the drawing
    // is said to need. 按钮1 lies over the panel's lower right, so the lines
    // end above it, and the scroll bar leads to those below.
    helpText_.setText(report);
    helpText_.setReading(topOf(showListButton_.hwnd()) - topOf(helpText_.hwnd()));
    drawingReportShown_ = true;
    showInstructions();
}

void MainWindow::endDrawingReport() {
    stopDrawingCheck(false);
    if (!drawingReportShown_) return;
    drawingReportShown_ = false;
    showSaveLinkWithReport();
    helpText_.setEditable();
    helpText_.setText(platform::loadTextResource(IDR_HELP_TEXT));
}

}  // namespace ui::main
