#include "ui/controls/control.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/events.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "platform/program.h"

namespace ui::controls {
namespace {

// Links a window to its control object, for the parent's notification
// dispatch and for lookups by handle.
constexpr wchar_t kObjectProperty[] = L"Morvane.Control";
constexpr UINT_PTR kSubclassId = 0x4D52;  // 'MR'

}  // namespace

// The marker colour is looked up at each call, so a changed system colour takes effect at the next
// use.
COLORREF resolveColor(COLORREF color) { return color == kButtonFaceColor ? GetSysColor(COLOR_BTNFACE) : color; }

// True means that result holds the answer; on false the window should go on with its own handling.
// A control that returns no brush counts as false.
bool handleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        if (!handleCommand(wp, lp)) return false;
        result = 0;
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:  // read-only and disabled edit boxes ask this one
        if (Control* control = Control::fromWindow(reinterpret_cast<HWND>(lp))) {
            if (HBRUSH brush = control->controlColor(reinterpret_cast<HDC>(wp))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool handleCommand(WPARAM wp, LPARAM lp) {
    // lp is zero for menu and accelerator commands, which are left to the caller, as are commands
    // from own kinds.
    Control* control = lp ? Control::fromWindow(reinterpret_cast<HWND>(lp)) : nullptr;
    if (!control || !control->standardKind_) return false;
    control->handleNotification(HIWORD(wp));
    return true;
}

void repaintNow(HWND hwnd, const RECT* rect) {
    RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void repaintTransparentControlsOn(HWND control, HRGN painted) {
    POINT origin{};
    ClientToScreen(control, &origin);
    for (HWND above = GetWindow(control, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || !(GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
        POINT aboveOrigin{};
        ClientToScreen(above, &aboveOrigin);
        RECT client;
        GetClientRect(above, &client);
        platform::Region part(CreateRectRgn(0, 0, 0, 0));
        platform::Region box(CreateRectRgnIndirect(&client));
        if (!part || !box) continue;
        CombineRgn(part.get(), painted, nullptr, RGN_COPY);
        OffsetRgn(part.get(), origin.x - aboveOrigin.x, origin.y - aboveOrigin.y);
        if (CombineRgn(part.get(), part.get(), box.get(), RGN_AND) == NULLREGION) continue;
        RedrawWindow(above, nullptr, part.get(), RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

Control::~Control() { destroyWindow(); }

void Control::destroyWindow() {
    HWND hwnd = hwnd_;
    // Detaching comes first because DestroyWindow sends messages before it returns, and these must
    // not reach an object that may already be in its destructor. The handle is copied beforehand,
    // since detach clears it.
    detach();
    if (hwnd) DestroyWindow(hwnd);
}

// May run twice, from WM_NCDESTROY and from the destructor; the second call finds no handle and
// does nothing.
void Control::detach() {
    if (!hwnd_) return;
    RemovePropW(hwnd_, kObjectProperty);
    if (standardKind_) RemoveWindowSubclass(hwnd_, subclassProc, kSubclassId);
    hwnd_ = nullptr;
}

Control* Control::fromWindow(HWND hwnd) {
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

int Control::id() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }

std::wstring Control::text() const { return platform::readText(hwnd_); }

void Control::setText(std::wstring_view text) {
    if (hwnd_) SetWindowTextW(hwnd_, std::wstring(text).c_str());
}

bool Control::visible() const { return platform::isVisible(hwnd_); }

void Control::setVisible(bool visible) { platform::setVisible(hwnd_, visible); }

void Control::setEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Control::createWindow(const ControlArgs& args, const wchar_t* className, DWORD style, DWORD exStyle) {
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (args.visible) style |= WS_VISIBLE;
    if (!args.enabled) style |= WS_DISABLED;
    if (args.tabStop) style |= WS_TABSTOP;
    pointer_ = args.pointer;
    // For a child window the menu argument carries the control id. Own kinds pass this along so
    // that ownClassProc can link them during WM_NCCREATE; standard kinds are linked only after the
    // call, so their creation messages bypass the object.
    HWND hwnd = CreateWindowExW(exStyle, className, args.text.c_str(), style, args.x, args.y, args.width, args.height,
                                args.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                                GetModuleHandleW(nullptr), standardKind_ ? nullptr : this);
    if (!hwnd) return false;
    hwnd_ = hwnd;
    SetPropW(hwnd, kObjectProperty, this);
    if (standardKind_) attachSubclass();
    return true;
}

void Control::applyFont(const FontSpec& wanted) {
    font_ = Font(wanted);
    sendFontToWindow();
}

void Control::sendFontToWindow() {
    // WM_SETFONT does not hand over ownership, so font_ has to stay alive while the window uses
    // the handle.
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
}

bool Control::handleCommonMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_SETCURSOR:
        // A child window's WM_SETCURSOR can arrive here through its parent, hence the comparison
        // of wp with this window.
        if (pointer_ == Pointer::Hand && reinterpret_cast<HWND>(wp) == hwnd_ && LOWORD(lp) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            result = TRUE;
            return true;
        }
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Not consumed: the kind still handles the press afterwards, unless
        // the handler closed the window and the control is gone.
        const HWND hwnd = hwnd_;
        platform::raiseEvent(onLeftButtonDown, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), static_cast<unsigned>(wp));
        // The handler may have deleted this object, so the test uses the copied handle and only
        // compares the address of this, without reading a member. The property check also catches
        // a window that still exists but has been detached.
        if (!IsWindow(hwnd) || fromWindow(hwnd) != this) {
            result = 0;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

LRESULT Control::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (handleCommonMessage(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_ERASEBKGND:
        // Reports the background as erased; paint() covers the area, and erasing first would
        // flicker.
        return 1;
    case WM_PAINT: {
        platform::PaintScope painting(hwnd_);
        paint(painting.get());
        return 0;
    }
    case WM_PRINTCLIENT:
        // The caller supplies the device context here, so there is no paint scope to open.
        paint(reinterpret_cast<HDC>(wp));
        return 0;
    default:
        break;
    }
    if (msg == WM_SETCURSOR && LOWORD(lp) == HTCLIENT) {
        // Own classes have no class cursor, so every pointer shape is set here.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT Control::handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (handleCommonMessage(msg, wp, lp, result)) return result;
    return DefSubclassProc(hwnd_, msg, wp, lp);
}

bool Control::registerOwnClass(const wchar_t* className) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Registering a name twice fails, so a class that already exists counts as success and every
    // control of a kind may call this.
    if (GetClassInfoExW(instance, className, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ownClassProc;
    wc.hInstance = instance;
    wc.hCursor = nullptr;
    wc.hbrBackground = nullptr;  // own kinds paint (or leave) their whole area themselves
    wc.lpszClassName = className;
    return RegisterClassExW(&wc) != 0;
}

LRESULT CALLBACK Control::ownClassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return platform::calledByWindows([&] {
        // Links the object at WM_NCCREATE, so that the rest of the creation messages already reach
        // handleMessage. Until then the default procedure answers.
        if (msg == WM_NCCREATE) {
            auto* self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            if (self) {
                self->hwnd_ = hwnd;
                SetPropW(hwnd, kObjectProperty, self);
            }
        }
        Control* self = fromWindow(hwnd);
        if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
        if (msg == WM_NCDESTROY) {
            // The last message of the window. The object is unlinked before the default handling,
            // which therefore takes the hwnd parameter, as hwnd_ is now null.
            self->detach();
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        return self->handleMessage(msg, wp, lp);
    });
}

void Control::attachSubclass() {
    SetWindowSubclass(hwnd_, subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Control::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    return platform::calledByWindows([&] {
        // The object comes from the subclass data, not from the property, so the subclass must be
        // removed before the object dies; detach() does both.
        auto* self = reinterpret_cast<Control*>(data);
        if (msg == WM_NCDESTROY) {
            self->detach();
            return DefSubclassProc(hwnd, msg, wp, lp);
        }
        return self->handleSubclassMessage(msg, wp, lp);
    });
}

}  // namespace ui::controls
