// The folder picker of platform/file_dialog.h. Windows' Open dialog picks
// folders from Vista on; its interfaces are declared only for Vista and
// later, so this file alone is compiled for Vista. It reaches the dialog
// through COM and Vista's functions through GetProcAddress, importing
// nothing that Windows XP lacks (the release tests check every import), and
// falls back on XP's folder tree where COM has no such dialog.
#undef _WIN32_WINNT
#undef WINVER
#define _WIN32_WINNT 0x0600
#define WINVER 0x0600

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <optional>

#include "platform/file_dialog.h"
#include "platform/owners.h"

namespace platform {

namespace {

// Windows' own shell item of a folder, for the dialog to start in. The
// function is Vista's, so it is looked up rather than imported: the program
// still starts on XP, whose folder tree needs none.
ComObject<IShellItem> shellItemOf(const std::wstring& folder) {
    using CreateItem = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, REFIID, void**);
    const HMODULE shell = GetModuleHandleW(L"shell32.dll");
    // Through void*: a FARPROC is a function of no arguments to the compiler.
    const auto create = reinterpret_cast<CreateItem>(
        reinterpret_cast<void*>(shell ? GetProcAddress(shell, "SHCreateItemFromParsingName") : nullptr));
    IShellItem* item = nullptr;
    if (!create || folder.empty() ||
        FAILED(create(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item))))
        return {};
    return ComObject<IShellItem>(item);
}

// The Open dialog picking folders; nothing when Windows has none (XP), an
// empty path when the user cancelled.
std::optional<std::wstring> pickWithOpenDialog(const FolderDialogArgs& args) {
    IFileOpenDialog* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&made))))
        return std::nullopt;
    const ComObject<IFileOpenDialog> dialog(made);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.get()->GetOptions(&options);
    // The current folder stays the program's, as with the file dialogs.
    if (FAILED(dialog.get()->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                                        FOS_NOCHANGEDIR)))
        return std::nullopt;
    if (!args.title.empty()) dialog.get()->SetTitle(args.title.c_str());
    if (const ComObject<IShellItem> start = shellItemOf(args.startFolder)) dialog.get()->SetFolder(start.get());
    const HRESULT shown = dialog.get()->Show(args.owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::wstring();
    if (FAILED(shown)) return std::nullopt;
    IShellItem* picked = nullptr;
    if (FAILED(dialog.get()->GetResult(&picked))) return std::wstring();
    const ComObject<IShellItem> item(picked);
    wchar_t* path = nullptr;
    if (FAILED(item.get()->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::wstring();
    const TaskMemory<wchar_t*> held(path);
    return std::wstring(path);
}

// The folder tree starts at the start folder once it is up.
int CALLBACK selectStartFolder(HWND tree, UINT message, LPARAM, LPARAM startFolder) {
    if (message == BFFM_INITIALIZED && startFolder) SendMessageW(tree, BFFM_SETSELECTIONW, TRUE, startFolder);
    return 0;
}

std::wstring pickWithFolderTree(const FolderDialogArgs& args) {
    BROWSEINFOW browse{};
    browse.hwndOwner = args.owner;
    browse.lpszTitle = args.title.empty() ? nullptr : args.title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    browse.lpfn = selectStartFolder;
    browse.lParam = args.startFolder.empty() ? 0 : reinterpret_cast<LPARAM>(args.startFolder.c_str());
    const TaskMemory<PIDLIST_ABSOLUTE> picked(SHBrowseForFolderW(&browse));
    if (!picked) return {};
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(picked.get(), path)) return {};
    return path;
}

}  // namespace

std::wstring pickFolder(const FolderDialogArgs& args) {
    // The dialogs are COM objects, which need COM on this thread (the
    // program's OLE has it already; the scope keeps the calls balanced).
    const ComScope com;
    if (std::optional<std::wstring> picked = pickWithOpenDialog(args)) return *picked;
    return pickWithFolderTree(args);
}

}  // namespace platform
