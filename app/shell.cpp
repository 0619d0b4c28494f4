#include "app/shell.h"

#include <ole2.h>

#include "app/events.h"
#include "app/platform.h"
#include "app/window.h"

namespace morvane::app {

std::wstring searchPlaceholder;

namespace {

constexpr wchar_t kOwnerClass[] = L"MorvaneOwner";
constexpr wchar_t kFatalMessage[] = L"Morvane 发生严重错误（内存不足或窗口无法创建），必须退出。";

HWND ownerWindow = nullptr;
bool loopRunning = false;
bool exitRoutineRegistered = false;

void exitRoutine() {
    searchPlaceholder.clear();
    searchPlaceholder.shrink_to_fit();
}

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

void createOwnerWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kOwnerClass;
    RegisterClassExW(&wc);
    ownerWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
}

void exitCleanup() {
    stopEventsForGood();
    if (exitRoutineRegistered) {
        exitRoutineRegistered = false;
        exitRoutine();
    }
    if (ownerWindow) {
        DestroyWindow(ownerWindow);
        ownerWindow = nullptr;
    }
    OleUninitialize();
}

}  // namespace

void fatalError() noexcept {
    // A second failure while the first is being reported (a paint of the
    // windows behind the box, say) ends the process on the spot.
    static bool failing = false;
    if (failing) ExitProcess(static_cast<UINT>(-1));
    failing = true;
    stopEventsForGood();
    finalMessageBox(kFatalMessage, MB_OK | MB_ICONERROR, L"Morvane");
    exitRoutineRegistered = false;
    exitCleanup();
    ExitProcess(static_cast<UINT>(-1));
}

HWND hiddenOwnerWindow() {
    if (!ownerWindow) createOwnerWindow();
    return ownerWindow;
}

int runProgram(const std::function<std::unique_ptr<Window>()>& createStartWindow) {
    OleInitialize(nullptr);
    makeProgramFolderCurrent();
    createOwnerWindow();
    exitRoutineRegistered = true;
    int code = 0;
    try {
        if (!loadWindow(createStartWindow(), false)) fatalError();
        loopRunning = true;
        if (anyProgramWindow()) code = runMessageLoop();
    } catch (...) {
        fatalError();
    }
    exitCleanup();
    return code;
}

void endProgram(int code) {
    exitCleanup();
    ExitProcess(static_cast<UINT>(code));
}

void programWindowDestroyed() {
    if (loopRunning && !anyProgramWindow()) PostQuitMessage(0);
}

}  // namespace morvane::app
