// 打开图纸 and Ctrl+O: the way to a drawing's report for a user who does not
// think of dragging one onto the window. The standard Open dialog picks one
// or several drawings, which are then reported as a drop is.
#include "platform/file_dialog.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

void MainWindow::openDrawings() {
    platform::OpenDialogArgs args;
    args.owner = hwnd();
    args.title = L"打开图纸";
    args.filters = {{L"图纸 (*.dwg;*.dxf)", L"*.dwg;*.dxf"}, {L"所有文件 (*.*)", L"*.*"}};
    // The dialog starts where the last pick of this run came from.
    args.startFolder = drawingFolder_;
    const platform::FilePick pick = platform::pickFiles(args);
    if (pick.paths.empty()) return;
    drawingFolder_ = pick.folder;
    showDrawingFonts(pick.paths);
}

}  // namespace ui::main
