// Drops files on a window as the shell does when files are dragged from
// Explorer: a WM_DROPFILES whose HDROP holds a DROPFILES block (wide paths,
// each ended by NUL, the list by another NUL, the point of the drop) in the
// receiving process, which gives it back with DragFinish.
//
// A global memory handle means nothing in another process, so the shell
// hands the receiver a block in the receiver's own memory; this helper does
// the same by writing the block into the window's process and posting its
// address, which the receiver's DragQueryFile reads as a fixed block.
//   drop_files.exe <window title> <path>...
// Exit code 0 once the message is posted; 1 when no such window exists.
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/owners.h"

namespace {

using ProcessHandle = platform::KernelHandle;

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HWND target = FindWindowW(nullptr, argv[1]);
    if (!target) return 1;
    std::wstring list;
    for (int i = 2; i < argc; ++i) {
        list += argv[i];
        list += L'\0';
    }
    list += L'\0';
    std::vector<char> block(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    // Where a person lets go: over the middle of the window's body.
    header.pt = {290, 300};
    header.fNC = FALSE;
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, list.data(), list.size() * sizeof(wchar_t));

    DWORD processId = 0;
    GetWindowThreadProcessId(target, &processId);
    const ProcessHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    if (!process.get()) return 3;
    // The receiver owns the block from here on: DragFinish gives it back.
    void* remote = VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) return 3;
    SIZE_T written = 0;
    if (!WriteProcessMemory(process.get(), remote, block.data(), block.size(), &written) || written != block.size())
        return 3;
    if (!PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0)) return 4;
    return 0;
}
