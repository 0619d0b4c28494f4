// The program's start-up window.
#pragma once

#include <memory>

#include "platform/window.h"

namespace morvane::ui {

std::unique_ptr<platform::Window> createMainWindow();

}  // namespace morvane::ui
