// morvane.exe: finds the download page of a missing SHX font.
#include <windows.h>

#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/dropped_files.h"
#include "ui/main/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The command line's only arguments are drawings (one dragged onto the
    // program's icon, "Open with"): each is read, never run or written.
    // Taken before the start-up makes the program's own folder current, so
    // that a relative path names a file of the folder the program was
    // started in.
    std::vector<std::wstring> drawings = platform::commandLineFiles({L".dwg", L".dxf"});
    return app::runProgram([&] { return ui::main::createMainWindow(std::move(drawings)); },
                           ui::main::releaseSearchPlaceholder);
}
