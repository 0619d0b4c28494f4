// The program's start-up window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace morvane::ui {

// `drawings`: the paths named on the command line, whose fonts the window
// reports once it is shown, as for a drop.
std::unique_ptr<platform::Window> createMainWindow(std::vector<std::wstring> drawings = {});

}  // namespace morvane::ui
