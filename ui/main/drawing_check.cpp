#include "ui/main/drawing_check.h"

#include <windows.h>

#include <exception>
#include <new>

#include "base/file_name.h"
#include "base/text.h"
#include "drawing/font_references.h"
#include "font_search/unreadable.h"
#include "platform/dropped_files.h"
#include "platform/font_places.h"
#include "platform/platform.h"

namespace ui::main {

namespace {

// The largest drawing read: more than any real drawing, and little enough
// that a 32-bit program can hold it.
constexpr uint64_t kDrawingSizeLimit = uint64_t(256) << 20;

using base::fromWide;
using base::toWide;

class TheseFiles : public project_check::Files {
public:
    bool isFile(std::u16string_view path) const override { return platform::isFile(toWide(path)); }
};

// What this computer holds, asked of Windows, the listings and families
// through the check's answers.
class ThisComputer : public font_search::Computer {
public:
    explicit ThisComputer(ComputerAnswers& answers) : answers_(answers) {}
    std::vector<std::u16string> filesIn(std::u16string_view folder) const override { return answers_.filesIn(folder); }
    font_search::FileStart readStart(std::u16string_view path, size_t limit) const override {
        platform::FileBytes start = platform::readFileStart(toWide(path), limit);
        return {start.error == ERROR_SUCCESS, start.size, std::move(start.bytes)};
    }
    bool hasFamily(std::u16string_view family) const override { return answers_.hasFamily(family); }
    std::vector<char32_t> charactersMissingFrom(std::u16string_view family,
                                                const std::vector<char32_t>& characters) const override {
        return platform::charactersMissingFrom(toWide(family), characters);
    }

private:
    ComputerAnswers& answers_;
};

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

}  // namespace

std::vector<std::u16string> ComputerAnswers::filesIn(std::u16string_view folder) {
    const std::u16string key = base::foldedFileName(folder);
    {
        platform::Lock held(lock_);
        if (auto at = listings_.find(key); at != listings_.end()) return at->second;
    }
    // Listed without the lock, so that the other workers go on meanwhile; two
    // that ask at once both list it, and the first listing is kept.
    std::vector<std::u16string> names;
    for (const std::wstring& name : platform::filesInFolder(toWide(folder))) names.push_back(fromWide(name));
    platform::Lock held(lock_);
    return listings_.try_emplace(key, std::move(names)).first->second;
}

bool ComputerAnswers::hasFamily(std::u16string_view family) {
    const std::u16string key = base::foldedFileName(family);
    {
        platform::Lock held(lock_);
        if (auto at = families_.find(key); at != families_.end()) return at->second;
    }
    const bool installed = platform::hasFontFamily(toWide(family));
    platform::Lock held(lock_);
    return families_.try_emplace(key, installed).first->second;
}

std::vector<font_search::Place> sharedFontPlaces() {
    std::vector<font_search::Place> places;
    for (const std::wstring& f : platform::supportPathFolders())
        places.push_back({fromWide(f), font_search::PlaceKind::supportPath});
    for (const std::wstring& f : platform::autocadFontFolders())
        places.push_back({fromWide(f), font_search::PlaceKind::autocadFonts});
    places.push_back({fromWide(platform::windowsFontsFolder()), font_search::PlaceKind::windowsFonts});
    return places;
}

project_check::DrawingCheck checkDrawing(const std::u16string& path16, std::span<const font_search::Place> shared,
                                         ComputerAnswers& answers) noexcept {
    project_check::DrawingCheck check;
    try {
        check.path = path16;
        const std::wstring path = toWide(path16);
        const platform::FileBytes file = platform::readWholeFile(path, kDrawingSizeLimit);
        if (file.tooLarge || file.error != ERROR_SUCCESS) {
            check.why = whyUnread(path, file);
            return check;
        }
        // A drawing that names no code page is in the computer's, as
        // AutoCAD reads it.
        const drawing::DrawingFonts fonts = drawing::readDrawingFonts(file.bytes, GetACP());
        std::vector<font_search::Place> places(shared.begin(), shared.end());
        places.push_back({fromWide(folderOf(path)), font_search::PlaceKind::drawingFolder});
        check.fonts = font_search::locateFonts(fonts, places, ThisComputer(answers));
        // A font's shapes are not kept past its drawing's check: a folder's
        // checks would otherwise hold a copy of every font for each drawing.
        for (font_search::FontFile& f : check.fonts.files) f.shapes.reset();
        std::vector<std::u16string> support;
        for (const font_search::Place& p : shared)
            if (p.kind == font_search::PlaceKind::supportPath) support.push_back(p.folder);
        const TheseFiles files;
        for (const std::u16string& saved : fonts.externalReferences)
            check.references.push_back({saved, project_check::findExternalReference(saved, path16, support, files)});
        check.readable = true;
    } catch (const drawing::DrawingError& e) {
        check.why = font_search::unreadableReason(e);
    } catch (const std::bad_alloc&) {
        check.why = u"内存不足，无法读取";
    } catch (...) {
        // No file may end the program: whatever else the reader meets is
        // this drawing's error line too.
        check.why = font_search::unreadableReason(drawing::DrawingError("unexpected"));
    }
    if (!check.readable) {
        check.fonts = {};
        check.references.clear();
    }
    return check;
}

}  // namespace ui::main
