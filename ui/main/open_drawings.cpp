// 打开图纸 and Ctrl+O, 打开文件夹 and Ctrl+Shift+O: the ways to a report for
// a user who does not think of dragging drawings or a project folder onto
// the window. The standard Open dialog picks one or several drawings, the
// standard folder picker a folder, which are then checked as a drop is. And
// 保存报告 or Ctrl+S: a report shown saved as a text file, the one file the
// program writes beside its catalogue, and only when asked.
#include "base/text.h"
#include "platform/file_dialog.h"
#include "platform/platform.h"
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

void MainWindow::openFolder() {
    platform::FolderDialogArgs args;
    args.owner = hwnd();
    args.title = L"打开文件夹";
    args.startFolder = drawingFolder_;
    const std::wstring folder = platform::pickFolder(args);
    if (folder.empty()) return;
    drawingFolder_ = folder;
    showDrawingFonts({folder});
}

bool MainWindow::saveDrawingReport() {
    if (!drawingReportShown_ || check_) return false;
    const std::wstring report = helpText_.text();
    platform::SaveDialogArgs args;
    args.owner = hwnd();
    args.title = L"保存报告";
    args.filters = {{L"文本文件 (*.txt)", L"*.txt"}, {L"所有文件 (*.*)", L"*.*"}};
    args.fileName = L"字体检查报告.txt";
    args.extension = L"txt";
    args.startFolder = drawingFolder_;
    const std::wstring path = platform::pickSaveFile(args);
    if (path.empty()) return true;
    // UTF-8 with its mark, so that every Notepad reads the Chinese right.
    std::string bytes = "\xEF\xBB\xBF" + base::toUtf8(base::fromWide(report));
    if (!platform::writeFile(path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}))
        platform::messageBox(L"报告无法保存：" + path, MB_OK | MB_ICONWARNING);
    return true;
}

}  // namespace ui::main
