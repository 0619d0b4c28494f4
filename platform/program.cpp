#include "platform/program.h"

#include <ole2.h>

#include "platform/events.h"
#include "platform/window.h"

namespace morvane::app {

std::wstring searchPlaceholder;

namespace {

constexpr wchar_t kOwnerClass[] = L"MorvaneOwner";

HWND ownerWindow = nullptr;
bool loopRunning = false;
bool exitRoutineRegistered = false;

void exitRoutine() {
    searchPlaceholder.clear();
    searchPlaceholder.shrink_to_fit();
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

}  // namespace

HWND hiddenOwnerWindow() {
    if (!ownerWindow) createOwnerWindow();
    return ownerWindow;
}

void registerExitRoutine() { exitRoutineRegistered = true; }
void cancelExitRoutine() { exitRoutineRegistered = false; }
void messageLoopStarting() { loopRunning = true; }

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

void endProgram(int code) {
    exitCleanup();
    ExitProcess(static_cast<UINT>(code));
}

void programWindowDestroyed() {
    if (loopRunning && !anyProgramWindow()) PostQuitMessage(0);
}

}  // namespace morvane::app
