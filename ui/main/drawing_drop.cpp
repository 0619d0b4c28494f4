// Drawings dropped on the main window, chosen in the Open dialog or named on
// its command line, and folders of them: which fonts each needs (with the
// drawings it attaches as external references), where this computer has
// them, and the catalogue's rows for the SHX files it lacks.
//
// The drawings are read off the window's thread, each whole by one worker
// (platform::Workers), so that the window keeps answering: a worker never
// touches a window, it hands its check over under the run's lock and posts
// kDrawingChecked. The window takes the checks into its project_check::
// Project, which names the references met for the first time, for the
// workers to read too; the panel shows the progress at most ten times a
// second. Esc or the clear button stops a check (its report says after how
// many drawings), and a new drop replaces it.
//
// The report takes the help panel's place in 编辑框1 and stays there until
// the list shows something else; the rows come through 记录集1 like every
// list, so a click opens a row's page by the list's one rule. A drop is
// handled only while the window is enabled: while a message box or the
// about window is up the drop is given back unread, as Windows refuses a
// drop on a disabled window.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "font_search/font_search.h"
#include "platform/dropped_files.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/workers.h"
#include "project_check/project_check.h"
#include "resources/resource_ids.h"
#include "ui/main/drawing_check.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

namespace {

// Posted to itself by the creation handler: the command line's drawings wait
// until the start-up is over and the window is shown.
constexpr UINT kShowStartDrawings = WM_APP + 21;
// Posted by a worker: a drawing's check waits in the run's outbox.
constexpr UINT kDrawingChecked = WM_APP + 22;
// The panel's progress line is written at most this often.
constexpr UINT_PTR kProgressTimer = 30;
constexpr DWORD kProgressInterval = 100;

using base::fromWide;
using base::toWide;

std::function<void()> checkJob(std::shared_ptr<CheckShared> shared, std::u16string path) {
    return [shared = std::move(shared), path = std::move(path)] {
        if (shared->stopped) return;
        project_check::DrawingCheck check = checkDrawing(path, shared->places);
        {
            platform::Lock held(shared->lock);
            shared->done.push_back(std::move(check));
        }
        PostMessageW(shared->window, kDrawingChecked, 0, 0);
    };
}

// What a drop stands for: its files, and every drawing of its folders in
// path order; the folder the report names them from, when it holds them all.
struct DropContents {
    std::vector<std::u16string> drawings;
    std::u16string folder;
};

DropContents contentsOf(const std::vector<std::wstring>& paths) {
    DropContents out;
    bool anyFolder = false;
    std::vector<std::u16string> inFolders;
    for (const std::wstring& path : paths) {
        if (!platform::isFolder(path)) {
            out.drawings.push_back(fromWide(path));
            continue;
        }
        anyFolder = true;
        std::vector<std::u16string> found;
        for (const std::wstring& file : platform::filesUnder(path))
            if (project_check::isDrawingFile(fromWide(file))) found.push_back(fromWide(file));
        project_check::sortInPathOrder(found);
        inFolders.insert(inFolders.end(), found.begin(), found.end());
        if (out.folder.empty()) {
            out.folder = fromWide(path);
            while (out.folder.size() > 3 && (out.folder.back() == u'\\' || out.folder.back() == u'/'))
                out.folder.pop_back();
        }
    }
    if (!anyFolder) return out;
    // Several things dropped, a folder among them: named from their folder.
    if (paths.size() > 1) out.folder = std::u16string(project_check::folderOf(fromWide(paths.front())));
    out.drawings.insert(out.drawings.end(), inFolders.begin(), inFolders.end());
    return out;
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
    if (message == kDrawingChecked) {
        takeDrawingChecks();
        return true;
    }
    if (message == WM_TIMER && wParam == kProgressTimer) {
        showDrawingCheckProgress();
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
    stopDrawingCheck(false);
    DropContents contents = contentsOf(paths);
    auto run = std::make_unique<DrawingCheckRun>(std::move(contents.drawings), std::move(contents.folder));
    CheckShared& shared = *run->shared;
    shared.window = hwnd();
    shared.places = sharedFontPlaces();
    if (!workers_) workers_ = std::make_unique<platform::Workers>();
    for (const std::u16string& path : run->project.drawings()) workers_->post(checkJob(run->shared, path));
    check_ = std::move(run);
    helpText_.setText(toWide(project_check::progressText(0, check_->project.known())));
    drawingReportShown_ = true;
    showInstructions();
    platform::setVisible(clearButton_.hwnd(), true);
    platform::raiseControl(clearButton_.hwnd());
    check_->lastProgress = GetTickCount();
    if (check_->project.complete()) finishDrawingCheck(false);
}

void MainWindow::takeDrawingChecks() {
    if (!check_) return;
    std::vector<project_check::DrawingCheck> done;
    {
        platform::Lock held(check_->shared->lock);
        done.swap(check_->shared->done);
    }
    for (project_check::DrawingCheck& check : done)
        for (std::u16string& path : check_->project.add(std::move(check)))
            workers_->post(checkJob(check_->shared, std::move(path)));
    if (check_->project.complete()) {
        finishDrawingCheck(false);
        return;
    }
    const DWORD now = GetTickCount();
    if (now - check_->lastProgress >= kProgressInterval) {
        showDrawingCheckProgress();
    } else if (!check_->progressDue) {
        check_->progressDue = true;
        SetTimer(hwnd(), kProgressTimer, kProgressInterval - (now - check_->lastProgress), nullptr);
    }
}

void MainWindow::showDrawingCheckProgress() {
    KillTimer(hwnd(), kProgressTimer);
    if (!check_) return;
    check_->progressDue = false;
    check_->lastProgress = GetTickCount();
    helpText_.setText(toWide(project_check::progressText(check_->project.checked(), check_->project.known())));
}

bool MainWindow::stopDrawingCheck(bool report) {
    if (!check_) return false;
    check_->shared->stopped = true;
    if (workers_) workers_->dropPending();
    if (report) {
        finishDrawingCheck(true);
    } else {
        KillTimer(hwnd(), kProgressTimer);
        check_.reset();
    }
    return true;
}

void MainWindow::finishDrawingCheck(bool stoppedEarly) {
    KillTimer(hwnd(), kProgressTimer);
    std::unique_ptr<DrawingCheckRun> run = std::move(check_);
    project_check::Project& project = run->project;
    int32_t rows = 0;
    {
        // The union of every readable drawing's missing SHX files, in the
        // list's usual order, as a search result shows: none when nothing
        // was readable, so that the list never shows an earlier drop's.
        controls::FontListView::RedrawPause pause(fontList_);
        fontList_.deleteAllRows();
        const std::optional<std::vector<std::u16string>> held = 记录集1.openFontNames(project.catalogueQuestions());
        if (held) project.catalogueAnswer(*held);
        platform::setVisible(clearButton_.hwnd(), true);
        listRecords(nullptr);
        platform::raiseControl(clearButton_.hwnd());
        rows = shownRecords_;
    }
    std::u16string report = project.report(stoppedEarly);
    const std::u16string hint = font_search::listHint(rows);
    if (!hint.empty()) report += u"\r\n" + hint;
    helpText_.setText(toWide(font_search::shownText(std::move(report))));
    drawingReportShown_ = true;
    showInstructions();
}

bool MainWindow::onEscape() { return stopDrawingCheck(true); }

void MainWindow::endDrawingReport() {
    stopDrawingCheck(false);
    if (!drawingReportShown_) return;
    drawingReportShown_ = false;
    helpText_.setText(platform::loadTextResource(IDR_HELP_TEXT));
}

}  // namespace ui::main
