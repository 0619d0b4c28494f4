#include "platform/window.h"

#include <algorithm>

#include "platform/events.h"
#include "platform/program.h"

namespace platform {
namespace {

constexpr wchar_t kWindowClass[] = L"MorvaneWindow";
// Posted once the window has painted for the first time, with its icon's
// resource: only the taskbar and the Alt+Tab switcher show a window's icons, so
// loading them is no part of that paint.
constexpr UINT kSetIcons = WM_APP + 0x700;

std::vector<Window*> liveWindows;   // in creation order
std::vector<Window*> modalWindows;  // innermost last
Window* creating = nullptr;         // handed to the window procedure by CreateWindowEx

void registerClass(WNDPROC proc) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    registered = RegisterClassExW(&wc) != 0;
}

bool modifierDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

void setIcons(HWND hwnd, int icon) {
    struct Size {
        WPARAM which;
        int width, height;
    };
    for (Size size : {Size{ICON_BIG, SM_CXICON, SM_CYICON}, Size{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
        // Shared: the system keeps one copy however often a window opens.
        HANDLE image = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon), IMAGE_ICON,
                                  GetSystemMetrics(size.width), GetSystemMetrics(size.height), LR_SHARED);
        if (image) SendMessageW(hwnd, WM_SETICON, size.which, reinterpret_cast<LPARAM>(image));
    }
}

}  // namespace

Window::~Window() = default;

HWND Window::control(std::wstring_view name) const {
    for (const auto& c : controls_)
        if (c.name == name) return c.hwnd;
    return nullptr;
}

void Window::addControl(ControlEntry entry) { controls_.push_back(std::move(entry)); }

bool Window::ownsControl(HWND hwnd) const {
    if (!hwnd || !hwnd_) return false;
    return hwnd != hwnd_ && (IsChild(hwnd_, hwnd) != FALSE);
}

std::vector<HWND> Window::focusOrder() const {
    std::vector<const ControlEntry*> stops;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if (it->tabStop && it->hwnd && IsWindowVisible(it->hwnd) && IsWindowEnabled(it->hwnd)) stops.push_back(&*it);
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ControlEntry* a, const ControlEntry* b) { return a->tabOrder < b->tabOrder; });
    std::vector<HWND> order;
    for (auto* s : stops) order.push_back(s->hwnd);
    return order;
}

void Window::moveFocus(bool forward) {
    auto order = focusOrder();
    if (order.empty()) return;
    HWND focus = GetFocus();
    auto it = std::find_if(order.begin(), order.end(), [&](HWND h) { return h == focus || IsChild(h, focus); });
    size_t next;
    if (it == order.end()) {
        next = forward ? 0 : order.size() - 1;
    } else {
        size_t i = static_cast<size_t>(it - order.begin());
        next = forward ? (i + 1) % order.size() : (i + order.size() - 1) % order.size();
    }
    SetFocus(order[next]);
}

void Window::focusControl(HWND preferred) {
    if (preferred && ownsControl(preferred) && IsWindowVisible(preferred) && IsWindowEnabled(preferred)) {
        SetFocus(preferred);
        return;
    }
    auto order = focusOrder();
    if (!order.empty()) SetFocus(order.front());
}

bool Window::preTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    bool ctrl = modifierDown(VK_CONTROL), shift = modifierDown(VK_SHIFT), alt = modifierDown(VK_MENU);
    if (msg.wParam == VK_ESCAPE && !ctrl && !shift && !alt) {
        if (!onEscape()) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return true;
    }
    if (msg.wParam == VK_TAB && !ctrl && !alt) {
        moveFocus(!shift);
        return true;
    }
    return onKeyDown(msg.wParam, ctrl, shift, alt);
}

void Window::giveBackDisabledWindows() {
    for (HWND h : disabled_)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    disabled_.clear();
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return calledByWindows([&] {
        auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self && creating) {
            self = creating;
            creating = nullptr;  // the window owns the object from here on
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
        return self->handle(message, wParam, lParam);
    });
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        paintBackground(dc);
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (ownsControl(focus)) lastFocus_ = focus;
        } else if (!IsWindowEnabled(hwnd_) && !modalWindows.empty() && modalWindows.back() != this) {
            // A modal window is open: it takes the activation instead.
            SetActiveWindow(modalWindows.back()->hwnd_);
        } else if (!IsIconic(hwnd_)) {
            focusControl(lastFocus_);
        }
        return 0;
    case WM_SETFOCUS: {
        HWND previous = reinterpret_cast<HWND>(wParam);
        focusControl(ownsControl(previous) ? previous : lastFocus_);
        return 0;
    }
    case kSetIcons:
        setIcons(hwnd_, static_cast<int>(wParam));
        return 0;
    case WM_CLOSE:
        // Nothing vetoes the close; like any destroy it waits for the
        // running handlers (the close may come from a message box's loop
        // inside one).
        destroyWindow(*this);
        return 0;
    case WM_DESTROY:
        if (modal_) giveBackDisabledWindows();
        break;
    case WM_NCDESTROY: {
        HWND gone = hwnd_;
        liveWindows.erase(std::remove(liveWindows.begin(), liveWindows.end(), this), liveWindows.end());
        modalWindows.erase(std::remove(modalWindows.begin(), modalWindows.end(), this), modalWindows.end());
        onDestroyed();
        SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
        delete this;
        programWindowDestroyed();
        return DefWindowProcW(gone, message, wParam, lParam);
    }
    default:
        break;
    }
    if (onMessage(message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool loadWindow(std::unique_ptr<Window> window, bool modal) {
    if (!window) return false;
    registerClass(&Window::windowProc);
    WindowFrame f = window->frame();
    DWORD style = WS_POPUP | WS_CLIPSIBLINGS | (f.minimizeBox ? WS_MINIMIZEBOX : 0);
    int x = (GetSystemMetrics(SM_CXSCREEN) - f.width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - f.height) / 2;
    HWND owner = modal ? hiddenOwnerWindow() : nullptr;

    Window* w = window.get();
    w->modal_ = modal;
    w->activeBefore_ = modal ? GetActiveWindow() : nullptr;
    // A modal window's loop runs inside the handler that opened it: its
    // destroy waits only for the handlers run from that loop.
    w->destroyDepth_ = modal ? handlerDepth() : 0;
    {
        EventHold hold;
        window.release();
        creating = w;
        HWND hwnd = CreateWindowExW(0, kWindowClass, f.title.c_str(), style, x, y, f.width, f.height, owner, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        // A window that took the object deletes it when it goes, also when
        // its creation fails half-way; one that never took it leaves it here.
        bool neverTaken = creating == w;
        creating = nullptr;
        if (!hwnd) {
            if (neverTaken) delete w;
            return false;
        }
        liveWindows.push_back(w);
        startStepDone(L"frame created");
        // Some platforms add a frame on creation: take it away and restore the size.
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
        SetWindowPos(hwnd, nullptr, x, y, f.width, f.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        startStepDone(L"frame styled");

        if (!w->createControls()) {
            DestroyWindow(hwnd);  // deletes the object
            return false;
        }
        startStepDone(L"controls created");
        // Each control is moved only where it does not stand already.
        HWND above = HWND_TOP;
        for (const auto& c : w->controls_) {
            const HWND now = above == HWND_TOP ? GetWindow(hwnd, GW_CHILD) : GetWindow(above, GW_HWNDNEXT);
            if (now != c.hwnd) SetWindowPos(c.hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            above = c.hwnd;
        }
        startStepDone(L"controls stacked");
        for (const auto& c : w->controls_)
            if (c.visibleAtStart) ShowWindow(c.hwnd, SW_SHOWNA);
        startStepDone(L"controls shown");
    }
    HWND hwnd = w->hwnd_;
    raiseEvent([w] { w->onCreated(); });
    if (!IsWindow(hwnd)) return true;  // the creation handler destroyed it
    startStepDone(L"creation handler returned");

    if (modal) {
        for (Window* other : liveWindows) {
            if (other == w || GetParent(other->hwnd_) != nullptr) continue;
            if (IsWindowEnabled(other->hwnd_)) {
                EnableWindow(other->hwnd_, FALSE);
                w->disabled_.push_back(other->hwnd_);
            }
        }
        modalWindows.push_back(w);
    }
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    if (GetActiveWindow() == hwnd && !w->ownsControl(GetFocus())) w->focusControl(nullptr);
    startStepDone(L"window shown and activated");
    UpdateWindow(hwnd);
    startStepDone(L"window's own paint");
    if (f.icon) PostMessageW(hwnd, kSetIcons, static_cast<WPARAM>(f.icon), 0);

    if (modal) {
        HWND before = w->activeBefore_;
        runMessageLoop(hwnd);
        // The modal window's owner is the hidden owner window, which the
        // system would activate next: give the activation back to the
        // window that had it, and with it that window's focus.
        if (before && IsWindow(before) && IsWindowEnabled(before)) {
            SetForegroundWindow(before);
            SetActiveWindow(before);
        }
    }
    return true;
}

void destroyWindow(Window& window) {
    HWND hwnd = window.hwnd_;
    deferUntilHandlersReturn(
        [hwnd] {
            if (!IsWindow(hwnd)) return;
            if (auto* w = programWindowFor(hwnd); w && w->modal_) w->giveBackDisabledWindows();
            DestroyWindow(hwnd);
        },
        window.destroyDepth_);
}

bool anyProgramWindow() { return !liveWindows.empty(); }

Window* programWindowFor(HWND hwnd) {
    for (Window* w : liveWindows)
        if (w->hwnd() == hwnd) return w;
    return nullptr;
}

int runMessageLoop(HWND until) {
    MSG msg;
    for (;;) {
        if (until && !IsWindow(until)) return 0;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Idle: nothing to do between messages.
            WaitMessage();
            continue;
        }
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            if (until) PostQuitMessage(static_cast<int>(msg.wParam));
            return static_cast<int>(msg.wParam);
        }
        if (got < 0) return 0;
        dispatchMessage(msg);
    }
}

void dispatchMessage(const MSG& msg) {
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (Window* w = top ? programWindowFor(top) : nullptr; w && IsWindowEnabled(top) && w->preTranslate(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace platform
