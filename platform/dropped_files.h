// Files handed to the program from outside: dropped on a window (the shell's
// WM_DROPFILES), named on the command line (a file dragged onto the
// program's icon, "Open with"), and read whole. They are only ever read:
// never executed, never written.
#pragma once

#include "platform/owners.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lets `window` take files dropped from the shell (WM_DROPFILES).
void acceptDroppedFiles(HWND window);

// The drop that a WM_DROPFILES carries; its memory is given back to the
// shell with its owner, as the receiver of the message must.
class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop) : drop_(drop) {}

    // The full paths, in the order of the drop.
    std::vector<std::wstring> paths() const;

private:
    DropHandle drop_;
};

// The arguments after the program's own name, as Windows splits a command
// line (quotes group, backslashes before a quote escape it).
std::vector<std::wstring> commandLineArguments();

// True when `path` is a folder; a file.
bool isFolder(const std::wstring& path);
bool isFile(const std::wstring& path);

// Every file in `folder` and its subfolders (links to folders not
// followed), in no particular order; none when it cannot be listed.
std::vector<std::wstring> filesUnder(const std::wstring& folder);
// The arguments that name files: each one that names an existing file or
// folder, or ends in one of `extensions` (".dwg", letter case aside), made a
// full path against the current folder, so that it keeps naming the same
// file once another folder is made current. Anything else (an option such
// as "--help") is left out.
std::vector<std::wstring> commandLineFiles(std::initializer_list<std::wstring_view> extensions);

struct FileBytes {
    std::vector<uint8_t> bytes;
    DWORD error = ERROR_SUCCESS;  // why it could not be read
    bool tooLarge = false;        // larger than the limit: nothing read
    uint64_t size = 0;            // the file's size, when it could be asked
};

// The whole file, opened for reading only and shared with every other
// reader and writer.
FileBytes readWholeFile(const std::wstring& path, uint64_t limit);

// The file's first `count` bytes (all of it when it is shorter) and its
// size, opened as readWholeFile opens it.
FileBytes readFileStart(const std::wstring& path, uint64_t count);

}  // namespace platform
