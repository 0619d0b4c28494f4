// Drawings dropped on the main window or named on its command line: which
// fonts each needs, where this computer has them, and the catalogue's rows
// for the SHX files it lacks.
//
// The report takes the help panel's place in 编辑框1 and stays there until
// the list shows something else; the rows come through 记录集1 like every
// list, so a click opens a row's page by the list's one rule. A drop is
// handled only while the window is enabled: while a message box or the
// about window is up the drop is given back unread, as Windows refuses a
// drop on a disabled window.
#include <windows.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "base/text.h"
#include "drawing/font_references.h"
#include "font_search/font_search.h"
#include "font_search/unreadable.h"
#include "jet/query/collation.h"
#include "platform/dropped_files.h"
#include "platform/font_places.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {

namespace {

// Posted to itself by the creation handler: the command line's drawings wait
// until the start-up is over and the window is shown.
constexpr UINT kShowStartDrawings = WM_APP + 21;

// The largest drawing read: more than any real drawing, and little enough
// that a 32-bit program can hold it.
constexpr uint64_t kDrawingSizeLimit = uint64_t(256) << 20;

using base::fromWide;
using base::toWide;

// What this computer holds, asked of Windows.
class ThisComputer : public font_search::Computer {
public:
    bool hasFile(std::u16string_view folder, std::u16string_view fileName) const override {
        return platform::folderHasFile(toWide(folder), toWide(fileName));
    }
    bool hasFamily(std::u16string_view family) const override { return platform::hasFontFamily(toWide(family)); }
    bool readFileStart(std::u16string_view folder, std::u16string_view fileName, uint64_t count,
                       std::vector<uint8_t>& bytes, uint64_t& fileSize) const override {
        std::wstring path = toWide(folder);
        path += L'\\';
        path += toWide(fileName);
        platform::FileBytes file = platform::readFileStart(path, count);
        if (file.error != ERROR_SUCCESS || file.tooLarge) return false;
        bytes = std::move(file.bytes);
        fileSize = file.size;
        return true;
    }
    std::vector<char32_t> charactersMissingFrom(std::u16string_view family,
                                                const std::vector<char32_t>& characters) const override {
        return platform::charactersMissingFrom(toWide(family), characters);
    }
};

// The places every drawing shares, looked up afresh for each drop: an
// installation or a profile may have changed since the last one.
std::vector<font_search::Place> sharedPlaces() {
    std::vector<font_search::Place> places;
    for (const std::wstring& f : platform::supportPathFolders())
        places.push_back({fromWide(f), font_search::PlaceKind::supportPath});
    for (const std::wstring& f : platform::autocadFontFolders())
        places.push_back({fromWide(f), font_search::PlaceKind::autocadFonts});
    places.push_back({fromWide(platform::windowsFontsFolder()), font_search::PlaceKind::windowsFonts});
    return places;
}

std::wstring_view fileNameOf(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring_view folderOf(std::wstring_view path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash);
}

// Why a file could not be read, in the user's words.
std::u16string whyUnread(const std::wstring& path, const platform::FileBytes& file) {
    if (file.tooLarge) return u"文件太大，不是图纸";
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return u"这是文件夹，不是图纸";
    switch (file.error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return u"找不到文件";
    case ERROR_ACCESS_DENIED:
        return u"没有读取文件的权限";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return u"文件正被其他程序独占";
    default:
        return u"无法读取文件（错误 " + fromWide(platform::integerToText(static_cast<int32_t>(file.error))) + u"）";
    }
}

struct DrawingRead {
    std::wstring path;
    bool readable = false;
    std::vector<font_search::FontStanding> fonts;
    std::u16string why;
};

DrawingRead readDrawing(const std::wstring& path, const std::vector<font_search::Place>& shared,
                        const font_search::Computer& computer) {
    DrawingRead read;
    read.path = path;
    try {
        const platform::FileBytes file = platform::readWholeFile(path, kDrawingSizeLimit);
        if (file.tooLarge || file.error != ERROR_SUCCESS) {
            read.why = whyUnread(path, file);
            return read;
        }
        const drawing::DrawingFonts fonts = drawing::readDrawingFonts(file.bytes);
        std::vector<font_search::Place> places = shared;
        places.push_back({fromWide(folderOf(path)), font_search::PlaceKind::drawingFolder});
        read.fonts = font_search::locateFonts(fonts, places, computer);
        read.readable = true;
    } catch (const drawing::DrawingError& e) {
        read.why = font_search::unreadableReason(e);
    } catch (const std::bad_alloc&) {
        read.why = u"内存不足，无法读取";
    } catch (const std::exception&) {
        // No file may end the program: whatever else the reader meets is
        // this drawing's error line too.
        read.why = font_search::unreadableReason(drawing::DrawingError("unexpected"));
    }
    return read;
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
    const ThisComputer computer;
    const std::vector<font_search::Place> shared = sharedPlaces();
    std::vector<DrawingRead> drawings;
    for (const std::wstring& path : paths) drawings.push_back(readDrawing(path, shared, computer));

    std::vector<std::vector<font_search::FontStanding>> readable;
    for (const DrawingRead& d : drawings)
        if (d.readable) readable.push_back(d.fonts);
    {
        // The union of every readable drawing's missing SHX files, in the
        // list's usual order, as a search result shows: none when nothing
        // was readable, so that the list never shows an earlier drop's.
        std::vector<std::wstring> missing;
        for (const std::u16string& name : font_search::missingShxNames(readable)) missing.push_back(toWide(name));
        std::vector<std::wstring> held;
        controls::FontListView::RedrawPause pause(fontList_);
        fontList_.deleteAllRows();
        记录集1.openFontNames(missing);
        platform::setVisible(clearButton_.hwnd(), true);
        listRecords(&held);
        platform::raiseControl(clearButton_.hwnd());
        for (DrawingRead& d : drawings)
            for (font_search::FontStanding& s : d.fonts)
                for (const std::wstring& name : held)
                    s.inCatalogue =
                        s.inCatalogue || (!s.usable() && s.shx &&
                                          jet::query::collation::compare(fromWide(name), s.reference.fileName) == 0);
    }

    std::u16string report;
    for (const DrawingRead& d : drawings) {
        if (!report.empty()) report += u"\r\n";
        report += d.readable ? font_search::drawingReport(fromWide(fileNameOf(d.path)), d.fonts)
                             : font_search::unreadableReport(fromWide(fileNameOf(d.path)), d.why);
    }
    helpText_.setText(toWide(report));
    drawingReportShown_ = true;
    showInstructions();
}

void MainWindow::endDrawingReport() {
    if (!drawingReportShown_) return;
    drawingReportShown_ = false;
    helpText_.setText(platform::loadTextResource(IDR_HELP_TEXT));
}

}  // namespace ui::main
