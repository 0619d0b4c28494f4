// The process: start-up, the event loop and the end of the program.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace morvane::app {

class Window;

// The search hint shared by the main window's parts; set by its creation
// handler and released by the exit routine.
extern std::wstring searchPlaceholder;

// The invisible tool window that owns the windows that are to have no
// taskbar button of their own.
HWND hiddenOwnerWindow();

// Start-up, event loop and exit clean-up; returns the exit code.
int runProgram(const std::function<std::unique_ptr<Window>()>& createStartWindow);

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

}  // namespace morvane::app
