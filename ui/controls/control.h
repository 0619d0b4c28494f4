// What every control kind of the program shares: the window handle, the
// creation settings common to all kinds, the pointer rule, visibility and
// the left-button-pressed event.
//
// A control object owns its window: destroying the object destroys the
// window, and a window destroyed first (with its parent) leaves the object
// harmlessly empty. Objects never move once created, so they are neither
// copied nor moved; hold them by std::unique_ptr or as members.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/controls/font.h"

namespace ui::controls {

// A colour that stands for the system's button-face colour, resolved when
// used so that a change of system colours is followed.
// (Not a valid RGB value: the top byte is set.)
inline constexpr COLORREF kButtonFaceColor = 0xFF000000u;
COLORREF resolveColor(COLORREF color);

enum class Pointer { Usual, Hand };

// Settings every kind takes. Kinds derive their own argument structs.
struct ControlArgs {
    HWND parent = nullptr;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::wstring text;
    bool visible = true;  // false: created hidden, shown later by the window
    bool enabled = true;
    bool tabStop = false;
    Pointer pointer = Pointer::Usual;
};

// The creation arguments of any kind with its place filled in.
template <class Args>
Args placedAt(HWND parent, int x, int y, int width, int height) {
    Args a;
    a.parent = parent;
    a.x = x;
    a.y = y;
    a.width = width;
    a.height = height;
    return a;
}

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND hwnd() const { return hwnd_; }
    int id() const;

    // The window text, which is also what WM_GETTEXT answers.
    std::wstring text() const;
    virtual void setText(std::wstring_view text);

    // platform::isVisible and platform::setVisible: at once, without
    // activating; a control hidden with the focus hands it to its window.
    bool visible() const;
    void setVisible(bool visible);
    void setEnabled(bool enabled);

    // Left button went down over the control: position in client
    // coordinates and the MK_* key state. Raised before the control's own
    // handling of the press.
    std::function<void(int x, int y, unsigned keys)> onLeftButtonDown;

    // The control object of a window made by this library, or null.
    static Control* fromWindow(HWND hwnd);

protected:
    Control() = default;

    // Creates the window with the common settings applied and attaches it to
    // this object. `style` and `exStyle` carry the kind's own bits.
    bool createWindow(const ControlArgs& args, const wchar_t* className, DWORD style, DWORD exStyle);
    // Standard kinds: gives the window its font; the object keeps it alive.
    void applyFont(const FontSpec& wanted);
    // Hands the font the object already holds to the window.
    void sendFontToWindow();
    HFONT font() const { return font_.handle(); }
    // Detaches the object from its window, then destroys the window, so that
    // nothing the window does while going reaches a half-destroyed object.
    void destroyWindow();

    // Handling shared by all kinds: pointer shape and the press event.
    // Returns true when the message was consumed with `result`; also when a
    // press handler destroyed the control, which must then not be touched.
    bool handleCommonMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // Own kinds: the window procedure of their class. Own kinds paint their
    // whole area (or leave it) in paint(): the background is never erased.
    virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
    virtual void paint(HDC /*dc*/) {}
    static bool registerOwnClass(const wchar_t* className);

    // Standard kinds: notifications that reach the parent (WM_COMMAND) and
    // the colours asked of it at paint (WM_CTLCOLOR*), routed back here.
    virtual void handleNotification(WORD /*code*/) {}
    virtual HBRUSH controlColor(HDC /*dc*/) { return nullptr; }
    friend bool handleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    friend bool handleCommand(WPARAM wp, LPARAM lp);

    // Standard kinds: messages of the platform's class pass here first
    // (a comctl32 subclass); return DefSubclassProc's result when unhandled.
    virtual LRESULT handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp);
    void attachSubclass();

    HWND hwnd_ = nullptr;
    Pointer pointer_ = Pointer::Usual;
    Font font_;
    bool standardKind_ = false;

private:
    void detach();
    static LRESULT CALLBACK ownClassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
};

// The parent window's procedure passes every message here first: WM_COMMAND
// notifications of the standard kinds (clicked, focus, text changed) and
// their WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC colours. True when handled, with
// the value to return in `result`.
bool handleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// The WM_COMMAND part of it alone.
bool handleCommand(WPARAM wp, LPARAM lp);

// Run repainting now: invalidate `rect` of `hwnd` (client coordinates, null
// for all) and paint it before returning.
void repaintNow(HWND hwnd, const RECT* rect = nullptr);

// The transparent controls above `control` that lie on it (a link on a
// panel) painted again where `control` has just painted (`painted`, in its
// client coordinates): Windows clips no control against the transparent
// ones above it, so its own painting covers them there. Only there: a
// transparent control drawn twice over the same pixels would thicken.
void repaintTransparentControlsOn(HWND control, HRGN painted);

}  // namespace ui::controls
