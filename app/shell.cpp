/*
 * Takes the process from set-up through the message loop to clean-up; the exit routine is
 * registered before the start window is created, and an exception from creating, loading or the
 * loop ends in fatalError.
 */
#include "app/shell.h"

#include <string>

#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/window.h"

namespace app {

using namespace platform;

namespace {

void makeProgramFolderCurrent() {
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    // A result equal to the buffer size means a truncated path; the current folder then stays as
    // it was.
    if (length == 0 || length >= std::size(path)) return;
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    // The slash stays, since "C:" without it would not mean the drive's root.
    folder.resize(slash + 1);
    SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

int runProgram(const std::function<std::unique_ptr<Window>()>& createStartWindow, void (*exitRoutine)()) {
    startOle();
    makeProgramFolderCurrent();
    hiddenOwnerWindow();
    registerExitRoutine(exitRoutine);
    int code = 0;
    try {
        if (!loadWindow(createStartWindow(), false)) fatalError();
        messageLoopStarting();
        if (anyProgramWindow()) code = runMessageLoop();
    } catch (...) {
        fatalError();
    }
    exitCleanup();
    return code;
}

}  // namespace app
