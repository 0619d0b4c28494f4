// Drawings dropped on the main window or named on its command line: which
// fonts each needs, where this computer has them, and the catalogue's rows
// for the SHX files it lacks.
//
// The way through: each path is checked once (drawing_check.h: read, its
// fonts read and looked for), the catalogue is asked once which of the
// missing names it holds, and font_search writes the report from what came
// back; this file only shows it. The report takes the help panel's place in
// 编辑框1 and stays there until the list shows something else; the rows
// come through 记录集1 like every list, so a click opens a row's page by the
// list's one rule. A drop is handled only while the window is enabled:
// while a message box or the about window is up the drop is given back
// unread, as Windows refuses a drop on a disabled window.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "font_search/font_search.h"
#include "platform/dropped_files.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "ui/main/drawing_check.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

namespace {

// Posted to itself by the creation handler: the command line's drawings wait
// until the start-up is over and the window is shown.
constexpr UINT kShowStartDrawings = WM_APP + 21;

std::wstring_view fileNameOf(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void MainWindow::acceptDrawings() {
    platform::acceptDroppedFiles(hwnd());
    if (!startDrawings_.empty()) PostMessageW(hwnd(), kShowStartDrawings, 0, 0);
}

bool MainWindow::handleDrawingMessage(UINT message, WPARAM wParam) {
    if (message == WM_DROPFILES) {
        const platform::DroppedFiles drop(reinterpret_cast<HDROP>(wParam));
        if (IsWindowEnabled(hwnd())) showDrawingFonts(drop.paths());
        return true;
    }
    if (message == kShowStartDrawings) {
        std::vector<std::wstring> drawings = std::move(startDrawings_);
        startDrawings_.clear();
        if (!drawings.empty()) showDrawingFonts(drawings);
        return true;
    }
    return false;
}

void MainWindow::showDrawingFonts(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    const std::vector<font_search::Place> shared = sharedFontPlaces();
    std::vector<DrawingCheck> checks;
    checks.reserve(paths.size());
    for (const std::wstring& path : paths) checks.push_back(checkDrawing(path, shared));

    std::vector<font_search::DrawingStanding> readable;
    for (DrawingCheck& c : checks)
        if (c.readable) readable.push_back(std::move(c.fonts));
    int32_t rows = 0;
    {
        // The union of every readable drawing's missing SHX files, in the
        // list's usual order, as a search result shows: none when nothing
        // was readable, so that the list never shows an earlier drop's.
        controls::FontListView::RedrawPause pause(fontList_);
        fontList_.deleteAllRows();
        const std::optional<std::vector<std::u16string>> held =
            记录集1.openFontNames(font_search::catalogueQuestions(readable));
        if (held) font_search::catalogueAnswer(readable, *held);
        platform::setVisible(clearButton_.hwnd(), true);
        listRecords(nullptr);
        platform::raiseControl(clearButton_.hwnd());
        rows = shownRecords_;
    }

    std::u16string report;
    size_t next = 0;
    for (const DrawingCheck& c : checks) {
        if (!report.empty()) report += u"\r\n";
        const std::u16string name = base::fromWide(fileNameOf(c.path));
        report += c.readable ? font_search::drawingReport(name, readable[next++])
                             : font_search::unreadableReport(name, c.why);
    }
    const std::u16string hint = font_search::listHint(rows);
    if (!hint.empty()) report += u"\r\n" + hint;
    helpText_.setText(base::toWide(font_search::shownText(std::move(report))));
    drawingReportShown_ = true;
    showInstructions();
}

void MainWindow::endDrawingReport() {
    if (!drawingReportShown_) return;
    drawingReportShown_ = false;
    helpText_.setText(platform::loadTextResource(IDR_HELP_TEXT));
}

}  // namespace ui::main
