/*
 * Holds the process-wide state that start-up fills in and shutdown takes apart: the hidden owner
 * window, the loop flag, the exit routine and the OLE scope. Both endProgram and fatalError go
 * through exitCleanup before ExitProcess. Otherwise the destruction of the last window posts
 * WM_QUIT, which ends the message loop.
 */
#include "platform/program.h"

#include <optional>
#include <utility>

#include "platform/events.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr wchar_t kOwnerClass[] = L"MorvaneOwner";
constexpr wchar_t kFatalMessage[] = L"Morvane 发生严重错误（内存不足或窗口无法创建），必须退出。";

HWND ownerWindow = nullptr;
bool loopRunning = false;
void (*exitRoutine)() = nullptr;
std::optional<OleScope> programOle;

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

void startOle() { programOle.emplace(); }

void registerExitRoutine(void (*routine)()) { exitRoutine = routine; }
void cancelExitRoutine() { exitRoutine = nullptr; }
void messageLoopStarting() { loopRunning = true; }

void exitCleanup() {
    stopEventsForGood();
    // Cleared before the call, so a routine that re-enters exitCleanup is not run twice; the owner
    // window and OLE still exist while it runs.
    if (auto routine = std::exchange(exitRoutine, nullptr)) routine();
    if (ownerWindow) {
        DestroyWindow(ownerWindow);
        ownerWindow = nullptr;
    }
    programOle.reset();
}

void fatalError() noexcept {
    // A second failure while the first is being reported (a paint of the
    // windows behind the box, say) ends the process on the spot.
    static bool failing = false;
    if (failing) ExitProcess(static_cast<UINT>(-1));
    failing = true;
    // The message box pumps messages itself, so events must be off before it opens.
    stopEventsForGood();
    finalMessageBox(kFatalMessage, MB_OK | MB_ICONERROR, L"Morvane");
    cancelExitRoutine();
    exitCleanup();
    ExitProcess(static_cast<UINT>(-1));
}

void endProgram(int code) {
    exitCleanup();
    ExitProcess(static_cast<UINT>(code));
}

void programWindowDestroyed() {
    // Until the loop is marked as starting, nothing is posted; a WM_QUIT left queued by a window
    // closed during start-up would end the loop at once.
    if (loopRunning && !anyProgramWindow()) PostQuitMessage(0);
}

}  // namespace platform
