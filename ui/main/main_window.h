// The program's start-up window.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace ui::main {

std::unique_ptr<platform::Window> createMainWindow();

// The search hint while the main window shows one: empty until its
// creation handler sets it, read by the search box's handlers and the
// refresh, released at exit by the program's exit routine.
extern std::wstring searchPlaceholder;
void releaseSearchPlaceholder();

}  // namespace ui::main
