// A program on the shell whose start window does what its command line says:
//   close     - the window destroys itself from a handler (the normal end)
//   end       - the creation handler ends the program with code 0
//   fatal     - the start window cannot be created
//   hold      - the window stays until closed from outside
// It writes what ran into the file named by MORVANE_PROBE_LOG.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "app/shell.h"
#include "platform/window.h"

using namespace morvane;

namespace {

std::wstring mode;

void note(const char* what) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"MORVANE_PROBE_LOG", path, MAX_PATH)) return;
    if (FILE* f = _wfopen(path, L"a")) {
        std::fprintf(f, "%s\n", what);
        std::fclose(f);
    }
}

int silentBox(HWND, const wchar_t*, const wchar_t*, UINT) {
    note("message box");
    return IDOK;
}

class ProbeWindow : public app::Window {
    app::WindowFrame frame() const override { return {L"Shell probe", 200, 100}; }
    bool createControls() override { return true; }
    void onCreated() override {
        app::searchPlaceholder = L"hint";
        if (mode == L"end") {
            note("ending");
            app::endProgram(0);
        }
        if (mode == L"close") SetTimer(hwnd(), 1, 50, nullptr);
    }
    bool onMessage(UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message == WM_TIMER) {
            KillTimer(hwnd(), 1);
            app::raiseEvent([this] { app::destroyWindow(*this); note("handler returned"); });
            return true;
        }
        return false;
    }
    void onDestroyed() override { note("destroyed"); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    mode = commandLine ? commandLine : L"";
    app::setMessageBoxFunction(silentBox);
    int code = app::runProgram([]() -> std::unique_ptr<app::Window> {
        if (mode == L"fatal") return nullptr;
        return std::make_unique<ProbeWindow>();
    });
    note(app::searchPlaceholder.empty() ? "placeholder released" : "placeholder kept");
    app::raiseEvent([] { note("event after exit"); });
    return code;
}
