// The process: start-up, the event loop and the end of the program. The
// composition root: it loads the start window it is given and runs the
// program until that window and every other has gone.
#pragma once

#include <functional>
#include <memory>

namespace platform {
class Window;
}

namespace app {

// Start-up, event loop and exit clean-up; returns the exit code.
// `exitRoutine` is the one routine the exit clean-up runs (it releases what
// the program's windows share), except on the fatal-error path.
int runProgram(const std::function<std::unique_ptr<platform::Window>()>& createStartWindow, void (*exitRoutine)());

}  // namespace app
