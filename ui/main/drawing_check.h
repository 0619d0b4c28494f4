// A drawing check under way (drawing_drop.cpp): what the window and its
// workers share, and what the window keeps of it.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "font_search/font_search.h"
#include "platform/owners.h"
#include "project_check/project_check.h"

namespace ui::main {

// What one check shares between the window and its workers: what they read
// (set before the first job, then only read) and the checks done, which
// wait under the lock until the window takes them.
struct CheckShared {
    HWND window = nullptr;
    std::vector<font_search::Place> places;
    std::vector<std::u16string> supportFolders;
    std::atomic<bool> stopped{false};
    platform::CriticalSection lock;
    std::vector<project_check::DrawingCheck> done;
};

// The window's side: the project the checks go into, and when the panel
// last showed the progress.
struct DrawingCheckRun {
    DrawingCheckRun(std::vector<std::u16string> drawings, std::u16string folder)
        : project(std::move(drawings), std::move(folder)) {}
    std::shared_ptr<CheckShared> shared = std::make_shared<CheckShared>();
    project_check::Project project;
    DWORD lastProgress = 0;
    bool progressDue = false;
};

}  // namespace ui::main
