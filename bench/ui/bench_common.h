// The real main window loaded in a benchmark's own process.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/program.h"
#include "platform/window.h"
#include "bench/ui/bench_timing.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_impl.h"

namespace bench::ui {

// The program's own main window, loaded as the shell loads it (COM first),
// shown and active; null when it could not be loaded.
inline ::ui::main::MainWindow* loadMainWindow() {
    platform::startOle();
    auto window = ::ui::main::createMainWindow();
    auto* main = static_cast<::ui::main::MainWindow*>(window.get());
    if (!platform::loadWindow(std::move(window), false)) return nullptr;
    pumpMessages();
    return main;
}

}  // namespace bench::ui
