// A program window: its frame, its control table and its handlers.
//
// A window is built with events held back: its controls are created hidden
// in the order of its control table, stacked in that order (the first row on
// top), those visible at start are shown, and only then does its creation
// handler run, before the window is first shown. The platform owns every
// loaded window object and deletes it when its window has been destroyed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct WindowFrame {
    std::wstring title;
    int width = 0;
    int height = 0;
    // Lets the taskbar button minimise and restore the window.
    bool minimizeBox = false;
    // The icon resource of the program file that the window shows as its
    // big and its small icon; 0 for none.
    int icon = 0;
};

struct ControlEntry {
    std::wstring name;
    HWND hwnd = nullptr;
    bool tabStop = false;
    int tabOrder = 0;
    bool visibleAtStart = true;
};

class Window {
public:
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool isModal() const { return modal_; }

    // The control of that name in the control table, or null.
    HWND control(std::wstring_view name) const;
    const std::vector<ControlEntry>& controls() const { return controls_; }

    // The visible, enabled tab stops by ascending tab order; equal tab orders
    // in the reverse order of the control table.
    std::vector<HWND> focusOrder() const;
    // Tab and Shift+Tab: the next or previous control of the focus order, wrapping.
    void moveFocus(bool forward);

    // Keyboard rules of program windows, applied before a message is
    // dispatched; true when the message was used up.
    bool preTranslate(const MSG& msg);

protected:
    Window() = default;

    virtual WindowFrame frame() const = 0;
    // Creates every control hidden, in the order of the control table, and
    // registers each with addControl. False when a control could not be
    // created: the window is then destroyed and not loaded.
    virtual bool createControls() = 0;
    // The creation handler.
    virtual void onCreated() {}
    // Draws the window's background (after the background colour).
    virtual void paintBackground(HDC /*dc*/) {}
    // Messages the window itself handles (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR...).
    virtual bool onMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }
    // The window is going: release what it owns.
    virtual void onDestroyed() {}

    void addControl(ControlEntry entry);

private:
    friend bool loadWindow(std::unique_ptr<Window> window, bool modal);
    friend void destroyWindow(Window& window);
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void focusControl(HWND preferred);
    void giveBackDisabledWindows();
    bool ownsControl(HWND hwnd) const;

    HWND hwnd_ = nullptr;
    bool modal_ = false;
    std::vector<ControlEntry> controls_;
    HWND lastFocus_ = nullptr;
    // The windows this modal window disabled on opening (those that were
    // enabled then); it enables them again when it goes.
    std::vector<HWND> disabled_;
    // Modal: the window that was active when this one opened.
    HWND activeBefore_ = nullptr;
    // Its destroy waits until no more handlers than this are running.
    int destroyDepth_ = 0;
};

// Loads a window: built, creation handler run, shown and activated. A modal
// window is owned by the hidden owner window, the other program windows are
// disabled, and the call returns once it is destroyed and they are enabled
// again. False when the window or one of its controls could not be created.
bool loadWindow(std::unique_ptr<Window> window, bool modal);

// Destroys the window once the handlers running have returned (all of them;
// for a modal window those run from its own loop); returns at once.
void destroyWindow(Window& window);

// The program's windows, the hidden owner window not included.
bool anyProgramWindow();
Window* programWindowFor(HWND hwnd);

// The message loop of the GUI thread, until the quit request, or, with
// `until`, until that window is gone. Returns the quit request's code.
int runMessageLoop(HWND until = nullptr);

}  // namespace platform
