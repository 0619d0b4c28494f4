// A program on the shell whose start window does what its command line says:
//   close             - the window destroys itself from a handler (the normal end)
//   end               - the creation handler ends the program with code 0
//   fatal             - the start window cannot be created
//   hold              - the window stays until closed from outside
// and, for the fatal-error path, something thrown where Windows called in:
//   creation-throws   - the creation handler throws
//   handler-throws    - a handler run from the window procedure throws
//   out-of-memory     - that handler finds no memory (std::bad_alloc)
//   procedure-throws  - the window procedure throws outside any handler
//   label-throws      - a press handler of an own control kind (a label) throws
//   button-throws     - a press handler of a standard kind (a button) throws
// It writes what ran into the file named by MORVANE_PROBE_LOG.
#include <windows.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "base/file.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "app/shell.h"
#include "platform/window.h"
#include "ui/controls/label.h"
#include "ui/controls/push_button.h"

namespace {

std::wstring mode;
// A text the probe's windows share, as the program's search hint is;
// released by the exit routine.
std::wstring sharedText;
void releaseSharedText() {
    sharedText.clear();
    sharedText.shrink_to_fit();
}
HWND probeWindow = nullptr;

void note(const char* what) {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"MORVANE_PROBE_LOG", path, MAX_PATH)) return;
    if (base::File f(_wfopen(path, L"a")); f) std::fprintf(f.get(), "%s\n", what);
}

int silentBox(HWND, const wchar_t*, const wchar_t*, UINT flags) {
    std::string what = (flags & MB_ICONMASK) == MB_ICONERROR ? "error message box" : "message box";
    if (probeWindow) what += IsWindowEnabled(probeWindow) ? ", window enabled" : ", window disabled";
    note(what.c_str());
    return IDOK;
}

class ProbeWindow : public platform::Window {
    platform::WindowFrame frame() const override { return {L"Shell probe", 200, 100}; }
    bool createControls() override {
        auto labelArgs = ui::controls::placedAt<ui::controls::LabelArgs>(hwnd(), 0, 0, 100, 20);
        labelArgs.text = L"label";
        label_.create(labelArgs);
        label_.onLeftButtonDown = [](int, int, unsigned) { throw std::runtime_error("label"); };
        auto buttonArgs = ui::controls::placedAt<ui::controls::PushButtonArgs>(hwnd(), 0, 30, 100, 20);
        buttonArgs.text = L"button";
        button_.create(buttonArgs);
        button_.onLeftButtonDown = [](int, int, unsigned) { throw std::runtime_error("button"); };
        return label_.hwnd() && button_.hwnd();
    }
    void onCreated() override {
        probeWindow = hwnd();
        sharedText = L"hint";
        if (mode == L"end") {
            note("ending");
            platform::endProgram(0);
        }
        if (mode == L"creation-throws") throw std::runtime_error("creation");
        if (mode != L"hold") SetTimer(hwnd(), 1, 50, nullptr);
    }
    bool onMessage(UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message != WM_TIMER) return false;
        KillTimer(hwnd(), 1);
        if (mode == L"close") {
            platform::raiseEvent([this] {
                platform::destroyWindow(*this);
                note("handler returned");
            });
        } else if (mode == L"handler-throws") {
            platform::raiseEvent([] { throw std::runtime_error("handler"); });
        } else if (mode == L"out-of-memory") {
            platform::raiseEvent([] { throw std::bad_alloc(); });
        } else if (mode == L"procedure-throws") {
            throw std::logic_error("procedure");
        } else if (mode == L"label-throws") {
            SendMessageW(label_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        } else if (mode == L"button-throws") {
            SendMessageW(button_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        }
        if (mode != L"close") note("went on");
        return true;
    }
    void onDestroyed() override { note("destroyed"); }

    ui::controls::TransparentLabel label_;
    ui::controls::PushButton button_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    mode = commandLine ? commandLine : L"";
    platform::setMessageBoxFunction(silentBox);
    int code = app::runProgram(
        []() -> std::unique_ptr<platform::Window> {
            if (mode == L"fatal") return nullptr;
            return std::make_unique<ProbeWindow>();
        },
        releaseSharedText);
    note(sharedText.empty() ? "placeholder released" : "placeholder kept");
    platform::raiseEvent([] { note("event after exit"); });
    return code;
}
