#include "app/shell.h"

#include <ole2.h>

#include <new>
#include <string>

#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/window.h"

namespace morvane::app {
namespace {

constexpr wchar_t kFatalMessage[] = L"Morvane 无法启动：内存不足或窗口无法创建。";

void makeProgramFolderCurrent() {
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return;
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return;
    folder.resize(slash + 1);
    SetCurrentDirectoryW(folder.c_str());
}

[[noreturn]] void fatalError() {
    stopEventsForGood();
    messageBox(kFatalMessage, MB_OK | MB_ICONERROR, L"Morvane");
    cancelExitRoutine();
    exitCleanup();
    ExitProcess(static_cast<UINT>(-1));
}

}  // namespace

int runProgram(const std::function<std::unique_ptr<Window>()>& createStartWindow) {
    OleInitialize(nullptr);
    makeProgramFolderCurrent();
    hiddenOwnerWindow();
    registerExitRoutine();
    try {
        if (!loadWindow(createStartWindow(), false)) fatalError();
    } catch (const std::bad_alloc&) {
        fatalError();
    }
    messageLoopStarting();
    int code = 0;
    if (anyProgramWindow()) code = runMessageLoop();
    exitCleanup();
    return code;
}

}  // namespace morvane::app
