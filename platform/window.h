// A program window: its frame, its control table and its handlers.
//
// The life of a window, told here and nowhere else. The platform owns
// every loaded window object from loadWindow on and deletes it when its
// window has gone.
//
//   state      what moves it to the next state            done by
//   ---------  -----------------------------------------  -------------------------
//   Building   frame made, controls created hidden in     loadWindow, with events
//              table order (createControls), stacked in   held back (EventHold)
//              that order (the first row on top), those
//              visible at start shown. A failure here:
//              the window is destroyed, never shown.
//   Created    the creation handler (onCreated) runs, as  loadWindow (raiseEvent)
//              an event; it may destroy the window or
//              end the program, and the window is then
//              never shown.
//   Open       shown and activated, the focus by the      loadWindow; a modal
//              focus rule, painted; its icons are set by  window runs its own
//              the first message after that paint. A      message loop
//              modal window disables the other program
//              windows and runs a loop of its own until
//              it is destroyed.
//   Closing    asked to go (destroyWindow, WM_CLOSE,      destroyWindow, through
//              Esc): waits until the running handlers     deferUntilHandlersReturn
//              have returned (for a modal window, those   (platform/events.h)
//              run from its own loop).
//   Destroyed  a modal window enables again the windows   WM_DESTROY and
//              it disabled; onDestroyed releases what     WM_NCDESTROY in the
//              the window owns, the object is deleted,    window procedure
//              and the program ends after its last
//              window (platform/program.h).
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
    // Building: creates every control hidden, in the order of the control
    // table, and registers each with addControl. False when a control could
    // not be created.
    virtual bool createControls() = 0;
    // Created: the creation handler.
    virtual void onCreated() {}
    // Draws the window's background (after the background colour).
    virtual void paintBackground(HDC /*dc*/) {}
    // A key pressed in the window or any of its controls that no keyboard
    // rule of every window took (Esc, Tab); true when the window used it up.
    virtual bool onKeyDown(WPARAM /*key*/, bool /*ctrl*/, bool /*shift*/, bool /*alt*/) { return false; }
    // Messages the window itself handles (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR...).
    virtual bool onMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }
    // Destroyed: release what the window owns.
    virtual void onDestroyed() {}
    // Esc pressed in the window: true when the window used it; otherwise
    // it closes the window.
    virtual bool onEscape() { return false; }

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

// Takes a window from Building to Open (see the top of this file). A modal
// window is owned by the hidden owner window, and the call returns once it
// is destroyed. False when the window or one of its controls could not be
// created.
bool loadWindow(std::unique_ptr<Window> window, bool modal);

// Moves the window to Closing; returns at once.
void destroyWindow(Window& window);

// The program's windows, the hidden owner window not included.
bool anyProgramWindow();
Window* programWindowFor(HWND hwnd);

// Hands a message taken from the queue on: the keyboard rules of the
// enabled program window it is for first, then translated and dispatched.
void dispatchMessage(const MSG& msg);

// The message loop of the GUI thread, until the quit request, or, with
// `until`, until that window is gone. Returns the quit request's code.
int runMessageLoop(HWND until = nullptr);

}  // namespace platform
