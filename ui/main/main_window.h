// The program's start-up window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace ui::main {

// `drawings`: the paths named on the command line, whose fonts the window
// reports once it is shown, as for a drop.
std::unique_ptr<platform::Window> createMainWindow(std::vector<std::wstring> drawings = {});

// The search hint while the main window shows one: empty until its
// creation handler sets it, read by the search box's handlers and the
// refresh, released at exit by the program's exit routine.
extern std::wstring searchPlaceholder;
void releaseSearchPlaceholder();

}  // namespace ui::main
