// One drawing checked: its bytes read, its fonts read and looked for on this
// computer, its external references found. Nothing here touches a window,
// so that worker threads check drawings while the window's thread goes on
// answering; the catalogue's part and the report come after, on the
// window's thread (drawing_drop.cpp). And a check under way: what the
// window and its workers share, and what the window keeps of it.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "font_search/font_search.h"
#include "platform/owners.h"
#include "project_check/project_check.h"

namespace ui::main {

// The places every drawing shares (support paths, AutoCAD's and Windows'
// fonts folders), looked up afresh: an installation or a profile may have
// changed since the last drop.
std::vector<font_search::Place> sharedFontPlaces();

// Reads the drawing at `path` and looks its fonts up in its own folder and
// in `shared`, and its external references where AutoCAD finds them (the
// support path being `shared`'s). Never throws: whatever goes wrong is the
// check's `why`.
project_check::DrawingCheck checkDrawing(const std::u16string& path,
                                         std::span<const font_search::Place> shared) noexcept;

// What one check shares between the window and its workers: what they read
// (set before the first job, then only read) and the checks done, which
// wait under the lock until the window takes them.
struct CheckShared {
    HWND window = nullptr;
    std::vector<font_search::Place> places;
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
