// The standard dialogs that let the user pick what the program reads: files
// and folders to check, and where a report goes.
//
// Each is modal to its owner window (Windows disables the owner while it is
// up, so the window takes no drop meanwhile) and only names files: nothing
// is opened or written here. Where a dialog starts is the caller's: a window
// remembers the folder of its last pick and hands it to the next dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform {

// One entry of a dialog's file type list.
struct FileFilter {
    std::wstring label;     // what the list shows: "图纸 (*.dwg;*.dxf)"
    std::wstring patterns;  // what it matches, ";" between patterns: "*.dwg;*.dxf"
};

struct OpenDialogArgs {
    HWND owner = nullptr;
    std::wstring title;
    // In the order listed; the first is chosen when the dialog opens.
    std::vector<FileFilter> filters;
    bool severalFiles = true;
    // Where the dialog starts; empty for the system's choice.
    std::wstring startFolder;
};

// What the user picked: full paths in the dialog's order, and the folder
// they are in; both empty when the user cancelled or the dialog failed.
struct FilePick {
    std::vector<std::wstring> paths;
    std::wstring folder;
};

// The standard Open dialog, for existing files only; returns once it is closed.
FilePick pickFiles(const OpenDialogArgs& args);

struct SaveDialogArgs {
    HWND owner = nullptr;
    std::wstring title;
    std::vector<FileFilter> filters;
    // The name the dialog proposes, and the extension it adds to a name
    // typed without one ("txt", no dot).
    std::wstring fileName;
    std::wstring extension;
    std::wstring startFolder;
};

// The standard Save dialog, which asks before a file is replaced; the full
// path chosen, or empty when the user cancelled or the dialog failed.
std::wstring pickSaveFile(const SaveDialogArgs& args);

struct FolderDialogArgs {
    HWND owner = nullptr;
    std::wstring title;
    // Where the dialog starts; empty for the system's choice.
    std::wstring startFolder;
};

// The standard folder picker: Windows' Open dialog picking folders where
// Windows has it (Vista and later, reached through COM), else the folder
// tree of Windows XP. The full path of the folder picked, or empty when the
// user cancelled or no dialog could be shown.
std::wstring pickFolder(const FolderDialogArgs& args);

}  // namespace platform
