// The program's lifetime as every window sees it: the hidden owner window,
// the exit clean-up, ending the program (the fatal way too), and the rule
// that the program ends once its last window has gone. The start-up
// (app/shell) sets these going; how one window lives is told in
// platform/window.h.
#pragma once

#include <windows.h>

namespace platform {

// Initialises OLE (and with it COM) on the GUI thread for the program's
// life; the exit clean-up uninitialises it.
void startOle();

// The invisible tool window that owns the windows that are to have no
// taskbar button of their own; made on first use.
HWND hiddenOwnerWindow();

// The one routine that the exit clean-up runs, once, before anything else
// goes: the start-up registers it, a failed start-up cancels it.
void registerExitRoutine(void (*routine)());
void cancelExitRoutine();

// From here on, the destruction of the last program window asks the message
// loop to end.
void messageLoopStarting();

// Stops events for good, runs the exit routine once if it is registered,
// destroys the hidden owner window and uninitialises OLE.
void exitCleanup();

// Runs the exit clean-up at once and ends the process with `code`.
[[noreturn]] void endProgram(int code);

// The fatal-error path (memory cannot be obtained, the start window cannot
// be made, anything else thrown that reaches Windows' side): event delivery
// off, a message box with an error icon, the clean-up without the exit
// routine, exit code -1.
[[noreturn]] void fatalError() noexcept;

// Runs `work` where Windows calls into the program: a window or subclass
// procedure, a hook, an enumeration callback. An exception cannot pass
// through Windows' own frames (a 32-bit program simply ends, without a
// word), so whatever reaches such a place takes the fatal-error path.
template <class Work>
auto calledByWindows(Work&& work) noexcept -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        fatalError();
    }
}

// Told by the platform after any program window has been destroyed.
void programWindowDestroyed();

// The steps of a start, named as each ends, for a benchmark that loads the
// main window in its own process and wants to know where the time goes. The
// program itself installs no recorder, so a step costs it one test.
using StartStepRecorder = void (*)(const wchar_t* step);
inline StartStepRecorder startStepRecorder = nullptr;
inline void startStepDone(const wchar_t* step) {
    if (startStepRecorder) startStepRecorder(step);
}

}  // namespace platform
