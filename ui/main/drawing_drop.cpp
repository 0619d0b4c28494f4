// Drawings dropped on the main window, chosen in the Open dialog or named on
// its command line, and folders of them: which fonts each needs (with the
// drawings it attaches as external references), where this computer has
// them, and the catalogue's rows for the SHX files it lacks.
//
// The drop's folders are listed and its drawings read off the window's
// thread, each drawing whole by one worker (platform::Workers), so that the
// window keeps answering: a worker never touches a window, it hands its
// result over under the run's lock and posts a message to say so (a check
// only to an empty outbox: the window takes every check waiting at once).
// The window takes the checks into its project_check::Project, which names
// the references met for the first time, for the workers to read too; the
// panel shows the progress at most ten times a second. Esc or the clear button stops a check (its report says after how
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
// Posted by a worker: checks wait in the run's outbox.
constexpr UINT kDrawingChecked = WM_APP + 22;
// Posted by a worker: the drop's contents wait in the run's outbox.
constexpr UINT kDropListed = WM_APP + 23;
// The panel's progress line is written at most this often.
constexpr UINT_PTR kProgressTimer = 30;
constexpr DWORD kProgressInterval = 100;

using base::fromWide;
using base::toWide;

std::function<void()> checkJob(std::shared_ptr<CheckShared> shared, std::u16string path) {
    return [shared = std::move(shared), path = std::move(path)] {
        if (shared->stopped) return;
        project_check::DrawingCheck check = checkDrawing(path, shared->places, shared->answers);
        bool first = false;
        {
            platform::Lock held(shared->lock);
            first = shared->done.empty();
            shared->done.push_back(std::move(check));
        }
        if (first) PostMessageW(shared->window, kDrawingChecked, 0, 0);
    };
}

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

std::function<void()> listJob(std::shared_ptr<CheckShared> shared, std::vector<std::wstring> paths) {
    return [shared = std::move(shared), paths = std::move(paths)] {
        if (shared->stopped) return;
        DropContents contents = contentsOf(paths);
        {
            platform::Lock held(shared->lock);
            shared->listed = std::move(contents);
        }
        PostMessageW(shared->window, kDropListed, 0, 0);
    };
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
    if (message == kDropListed) {
        startDrawingChecks();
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
    auto run = std::make_unique<DrawingCheckRun>();
    CheckShared& shared = *run->shared;
    shared.window = hwnd();
    shared.places = sharedFontPlaces();
    if (!workers_) workers_ = std::make_unique<platform::Workers>();
    // A folder of thousands of drawings takes a while to list: a worker
    // lists what was dropped, and the checks start when it is done.
    workers_->post(listJob(run->shared, paths));
    check_ = std::move(run);
    helpText_.setText(toWide(project_check::progressText(0, 0)));
    drawingReportShown_ = true;
    showInstructions();
    platform::setVisible(clearButton_.hwnd(), true);
    platform::raiseControl(clearButton_.hwnd());
    check_->lastProgress = GetTickCount();
}

void MainWindow::startDrawingChecks() {
    if (!check_ || check_->listed) return;
    std::optional<DropContents> contents;
    {
        platform::Lock held(check_->shared->lock);
        contents.swap(check_->shared->listed);
    }
    // A replaced check's listing: the current one's is still to come.
    if (!contents) return;
    check_->listed = true;
    check_->project = project_check::Project(std::move(contents->drawings), std::move(contents->folder));
    std::vector<std::function<void()>> jobs;
    for (const std::u16string& path : check_->project.drawings()) jobs.push_back(checkJob(check_->shared, path));
    workers_->post(std::move(jobs));
    if (check_->project.complete()) {
        finishDrawingCheck(false);
        return;
    }
    showDrawingCheckProgress();
}

void MainWindow::takeDrawingChecks() {
    if (!check_ || !check_->listed) return;
    std::vector<project_check::DrawingCheck> done;
    {
        platform::Lock held(check_->shared->lock);
        done.swap(check_->shared->done);
    }
    std::vector<std::function<void()>> jobs;
    for (project_check::DrawingCheck& check : done)
        for (std::u16string& path : check_->project.add(std::move(check)))
            jobs.push_back(checkJob(check_->shared, std::move(path)));
    if (!jobs.empty()) workers_->post(std::move(jobs));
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
    showReport(toWide(font_search::shownText(std::move(report))));
}

bool MainWindow::onEscape() { return stopDrawingCheck(true); }

}  // namespace ui::main
