// morvane.exe: finds the download page of a missing SHX font.
#include <windows.h>

#include "app/shell.h"
#include "ui/main/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The command line is ignored: the program has no arguments.
    return app::runProgram([] { return ui::main::createMainWindow(); }, ui::main::releaseSearchPlaceholder);
}
