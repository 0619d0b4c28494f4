#include "platform/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
namespace platform {

namespace {

// Room for the picked names: the dialog writes the folder once and then the
// names, so this holds several hundred files of any real folder.
constexpr size_t kPickedChars = 1 << 16;

// The filter list as the dialog takes it: label and patterns in turn, each
// ended by a NUL, the list by one more.
std::wstring filterList(const std::vector<FileFilter>& filters) {
    std::wstring out;
    for (const FileFilter& f : filters) {
        out += f.label;
        out += L'\0';
        out += f.patterns;
        out += L'\0';
    }
    out += L'\0';
    return out;
}

// What both dialogs are told alike. The dialog keeps pointers into
// `filters`, `startFolder`, `title` and `picked`, which must outlive it; an
// empty filter list (a lone NUL) or text means the system's default.
OPENFILENAMEW dialogOf(HWND owner, const std::wstring& title, const std::wstring& filters,
                       const std::wstring& startFolder, std::wstring& picked) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.size() <= 1 ? nullptr : filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = picked.data();
    dialog.nMaxFile = static_cast<DWORD>(picked.size());
    dialog.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    return dialog;
}

}  // namespace

FilePick pickFiles(const OpenDialogArgs& args) {
    std::wstring picked(kPickedChars, L'\0');
    const std::wstring filters = filterList(args.filters);
    OPENFILENAMEW dialog = dialogOf(args.owner, args.title, filters, args.startFolder, picked);
    // The current folder stays the program's: the dialog would otherwise
    // make the picked one current.
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   (args.severalFiles ? OFN_ALLOWMULTISELECT : 0);
    FilePick pick;
    if (!GetOpenFileNameW(&dialog) || dialog.nFileOffset == 0 || dialog.nFileOffset >= picked.size()) return pick;
    // One file: its full path. Several: the folder, then each name, every
    // one ended by a NUL, the list by one more.
    const wchar_t* at = picked.c_str();
    if (picked[dialog.nFileOffset - 1] != L'\0') {
        pick.paths.emplace_back(at);
        pick.folder.assign(at, dialog.nFileOffset);
        if (pick.folder.size() > 3 && (pick.folder.back() == L'\\' || pick.folder.back() == L'/'))
            pick.folder.pop_back();
        return pick;
    }
    pick.folder = at;
    at += pick.folder.size() + 1;
    const bool rooted = !pick.folder.empty() && (pick.folder.back() == L'\\' || pick.folder.back() == L'/');
    while (*at) {
        const std::wstring name(at);
        pick.paths.push_back(pick.folder + (rooted ? L"" : L"\\") + name);
        at += name.size() + 1;
    }
    return pick;
}

std::wstring pickSaveFile(const SaveDialogArgs& args) {
    std::wstring picked(kPickedChars, L'\0');
    picked.replace(0, std::min(args.fileName.size(), picked.size() - 1), args.fileName);
    const std::wstring filters = filterList(args.filters);
    OPENFILENAMEW dialog = dialogOf(args.owner, args.title, filters, args.startFolder, picked);
    dialog.lpstrDefExt = args.extension.empty() ? nullptr : args.extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog)) return {};
    return picked.c_str();
}

}  // namespace platform
