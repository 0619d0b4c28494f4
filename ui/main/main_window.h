// The program's start-up window.
#pragma once

#include <memory>

#include "platform/window.h"

namespace ui::main {

std::unique_ptr<platform::Window> createMainWindow();

}  // namespace ui::main
