// morvane.exe: finds the download page of a missing SHX font.
#include <windows.h>

#include "app/shell.h"
#include "platform/dropped_files.h"
#include "ui/main/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The command line's only arguments are drawings (one dragged onto the
    // program's icon, "Open with"): each is read, never run or written.
    return app::runProgram([] { return ui::main::createMainWindow(platform::commandLineArguments()); },
                           ui::main::releaseSearchPlaceholder);
}
