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
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "font_search/font_search.h"
#include "platform/owners.h"
#include "project_check/project_check.h"

namespace ui::main {

// The places every drawing shares (support paths, AutoCAD's and Windows'
// fonts folders), looked up afresh: an installation or a profile may have
// changed since the last drop.
std::vector<font_search::Place> sharedFontPlaces();

// What the drawings of one check ask of this computer again and again,
// asked once a check and shared by its workers: each folder's listing and
// whether a font family is installed. A check is one look at the computer,
// as a drawing's is: a font copied in while it runs is found by the next.
class ComputerAnswers {
public:
    std::vector<std::u16string> filesIn(std::u16string_view folder);
    bool hasFamily(std::u16string_view family);

private:
    platform::CriticalSection lock_;
    // By folded folder and family names.
    std::unordered_map<std::u16string, std::vector<std::u16string>> listings_;
    std::unordered_map<std::u16string, bool> families_;
};

// Reads the drawing at `path` and looks its fonts up in its own folder and
// in `shared`, and its external references where AutoCAD finds them (the
// support path being `shared`'s), asking the computer through `answers`.
// Never throws: whatever goes wrong is the check's `why`.
project_check::DrawingCheck checkDrawing(const std::u16string& path, std::span<const font_search::Place> shared,
                                         ComputerAnswers& answers) noexcept;

// What a drop stands for: its files, and every drawing of its folders in
// path order; the folder the report names them from, when it holds them all.
struct DropContents {
    std::vector<std::u16string> drawings;
    std::u16string folder;
};

// What one check shares between the window and its workers: what they read
// (set before the first job, then only read), what the computer answered,
// and the drop's contents and the checks done, which wait under the lock
// until the window takes them.
struct CheckShared {
    HWND window = nullptr;
    std::vector<font_search::Place> places;
    ComputerAnswers answers;
    std::atomic<bool> stopped{false};
    platform::CriticalSection lock;
    std::optional<DropContents> listed;
    std::vector<project_check::DrawingCheck> done;
};

// The window's side: the project the checks go into once the drop's
// folders are listed, and when the panel last showed the progress.
struct DrawingCheckRun {
    std::shared_ptr<CheckShared> shared = std::make_shared<CheckShared>();
    bool listed = false;
    project_check::Project project{{}, {}};
    DWORD lastProgress = 0;
    bool progressDue = false;
};

}  // namespace ui::main
