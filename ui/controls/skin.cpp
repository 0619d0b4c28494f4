#include "ui/controls/skin.h"

#include <commctrl.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/owners.h"
#include "platform/platform.h"
#include "platform/program.h"

namespace ui::controls {
namespace {

constexpr UINT_PTR kSkinSubclassId = 0x534B;      // 'SK'
constexpr UINT_PTR kCreationSubclassId = 0x534C;  // 'SL': waits for WM_CREATE

struct Band {
    COLORREF top, bottom;
};

struct Scheme {
    COLORREF buttonFrame;
    COLORREF editFrame;
    Band pressedBand, hotBand, focusBand, normalBand;
    COLORREF checkedTopLeft, checkedTopRight, checkedBottom;
    Band pressedFace, normalFace;
};

// By SkinScheme, Blue first. The program uses only olive green; the other
// two keep their fixed frame colours with gradients in the same spirit.
const Scheme kSchemes[3] = {
    {RGB(0, 60, 115),
     RGB(123, 158, 189),
     {RGB(226, 225, 218), RGB(226, 225, 218)},
     {RGB(255, 240, 207), RGB(248, 179, 48)},
     {RGB(206, 231, 255), RGB(105, 130, 238)},
     {RGB(255, 255, 255), RGB(214, 208, 197)},
     RGB(205, 204, 198),
     RGB(210, 208, 200),
     RGB(244, 243, 238),
     {RGB(226, 225, 218), RGB(226, 225, 218)},
     {RGB(252, 252, 251), RGB(236, 235, 230)}},
    {RGB(55, 98, 6),
     RGB(164, 185, 127),
     {RGB(239, 227, 206), RGB(239, 227, 206)},
     {RGB(255, 240, 207), RGB(229, 151, 0)},
     {RGB(255, 240, 207), RGB(229, 151, 0)},
     {RGB(255, 255, 255), RGB(226, 223, 214)},
     RGB(214, 203, 189),
     RGB(214, 207, 198),
     RGB(247, 243, 239),
     {RGB(239, 227, 206), RGB(239, 227, 206)},
     {RGB(252, 252, 251), RGB(236, 225, 201)}},
    {RGB(0, 60, 116),
     RGB(198, 197, 215),
     {RGB(212, 212, 222), RGB(212, 212, 222)},
     {RGB(255, 240, 207), RGB(229, 151, 0)},
     {RGB(198, 211, 247), RGB(126, 151, 206)},
     {RGB(255, 255, 255), RGB(214, 214, 224)},
     RGB(205, 205, 215),
     RGB(210, 210, 220),
     RGB(245, 245, 250),
     {RGB(212, 212, 222), RGB(212, 212, 222)},
     {RGB(255, 255, 255), RGB(220, 220, 232)}},
};

constexpr COLORREF kDisabledButtonFill = RGB(245, 244, 234);
constexpr COLORREF kButtonText = RGB(0, 0, 0);
constexpr COLORREF kDisabledButtonText = RGB(165, 162, 148);
// A disabled frame is the button face darkened by this much per channel.
constexpr int kDisabledFrameShade = 32;

enum class Kind {
    PushButton,   // drawn by the skin
    OtherButton,  // check box, radio button, group box: the platform's look
    Edit,         // frame drawn by the skin when the box has a border
    Other,        // combo boxes, their lists, spin controls: the platform's look
};

struct Skinned {
    HWND hwnd;
    Kind kind;
    bool disabled = false;
    bool focused = false;
    bool hot = false;
    bool pressed = false;
    bool checked = false;
    bool indeterminate = false;
    bool defaultButton = false;
    bool readOnly = false;
};

SkinScheme currentScheme = SkinScheme::Off;
platform::WindowsHook hook;
DWORD skinThread = 0;
// Never freed: a window destroyed during the program's static destruction
// still reaches the skin's handling and must find its registry intact.
std::map<HWND, std::unique_ptr<Skinned>>& skinned = *new std::map<HWND, std::unique_ptr<Skinned>>;

const Scheme& scheme() { return kSchemes[static_cast<int>(currentScheme) - static_cast<int>(SkinScheme::Blue)]; }

COLORREF shade(COLORREF c, int by) {
    auto channel = [by](int v) { return v - by < 0 ? 0 : v - by; };
    return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

COLORREF blend(COLORREF a, COLORREF b, int percentOfA) {
    auto mix = [percentOfA](int x, int y) { return (x * percentOfA + y * (100 - percentOfA) + 50) / 100; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

bool classIs(const wchar_t* name, const wchar_t* expected) { return lstrcmpiW(name, expected) == 0; }

bool className(HWND hwnd, wchar_t (&name)[64]) { return GetClassNameW(hwnd, name, 64) > 0; }

// Which controls the skin takes over, by the platform's class and style.
bool classify(HWND hwnd, Kind& kind) {
    wchar_t name[64];
    if (!className(hwnd, name)) return false;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (classIs(name, WC_BUTTONW)) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_OWNERDRAW || (style & (BS_BITMAP | BS_ICON))) return false;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            // A textless button styled exactly child plus tab stop is some
            // other component's private part; leave it alone.
            if (GetWindowTextLengthW(hwnd) == 0 && (style & ~WS_VISIBLE) == (WS_CHILD | WS_TABSTOP)) return false;
            kind = Kind::PushButton;
            return true;
        }
        switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
        case BS_GROUPBOX:
            kind = Kind::OtherButton;
            return true;
        default:
            return false;
        }
    }
    if (classIs(name, WC_EDITW)) {
        wchar_t parentName[64];
        HWND parent = GetParent(hwnd);
        if (parent && className(parent, parentName) && classIs(parentName, WC_IPADDRESSW)) return false;
        kind = Kind::Edit;
        return true;
    }
    if (classIs(name, WC_COMBOBOXW)) {
        // The low two bits of a combo box's style say which of the three kinds it is.
        constexpr LONG kComboKindBits = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;
        if ((style & kComboKindBits) == CBS_SIMPLE) return false;
        kind = Kind::Other;
        return true;
    }
    if (classIs(name, L"ComboLBox") || classIs(name, UPDOWN_CLASSW)) {
        kind = Kind::Other;
        return true;
    }
    return false;
}

bool editHasBorder(HWND hwnd) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    return (style & (WS_BORDER | WS_DLGFRAME)) || (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// Drawing ----------------------------------------------------------------

TRIVERTEX vertex(LONG x, LONG y, COLORREF c) {
    TRIVERTEX v;
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(GetRValue(c) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(c) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
    v.Alpha = 0;
    return v;
}

void fillSolid(HDC dc, const RECT& r, COLORREF c) {
    COLORREF old = SetBkColor(dc, c);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

void frame(HDC dc, const RECT& r, COLORREF c) {
    platform::Brush brush(CreateSolidBrush(c));
    FrameRect(dc, &r, brush.get());
}

// Top edge to bottom edge.
void fillBand(HDC dc, const RECT& r, const Band& band) {
    if (band.top == band.bottom) {
        fillSolid(dc, r, band.top);
        return;
    }
    TRIVERTEX v[2] = {vertex(r.left, r.top, band.top), vertex(r.right, r.bottom, band.bottom)};
    GRADIENT_RECT mesh = {0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// Two top colours and one bottom colour: two triangles.
void fillFourCorner(HDC dc, const RECT& r, COLORREF topLeft, COLORREF topRight, COLORREF bottom) {
    TRIVERTEX v[4] = {vertex(r.left, r.top, topLeft), vertex(r.right, r.top, topRight),
                      vertex(r.right, r.bottom, bottom), vertex(r.left, r.bottom, bottom)};
    GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {0, 2, 3}};
    GradientFill(dc, v, 4, mesh, 2, GRADIENT_FILL_TRIANGLE);
}

RECT inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The pixels at and next to each corner of the frame take blends of the
// face colour and the frame, so the corners look rounded.
void softenCorners(HDC dc, int w, int h, COLORREF frameColor, COLORREF face) {
    if (w < 6 || h < 6) return;
    const COLORREF corner = blend(face, frameColor, 70);
    const COLORREF edge = blend(frameColor, face, 55);
    const POINT corners[4] = {{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}};
    for (const POINT& c : corners) {
        const int dx = c.x == 1 ? 1 : -1, dy = c.y == 1 ? 1 : -1;
        SetPixelV(dc, c.x, c.y, corner);
        SetPixelV(dc, c.x + dx, c.y, edge);
        SetPixelV(dc, c.x, c.y + dy, edge);
        COLORREF inner = GetPixel(dc, c.x + dx, c.y + dy);
        SetPixelV(dc, c.x + dx, c.y + dy, blend(frameColor, inner, 35));
    }
}

UINT textFormat(LONG style) {
    UINT format = DT_WORDBREAK;
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format |= DT_LEFT;
        break;
    case BS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        format |= DT_CENTER;  // push buttons centre unless told otherwise
        break;
    }
    return format;
}

void drawButtonText(HWND hwnd, HDC dc, const Skinned& s, RECT area) {
    const std::wstring text = platform::readText(hwnd);
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    platform::Selection selected(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, (s.disabled || s.indeterminate) ? kDisabledButtonText : kButtonText);
    if (s.pressed) OffsetRect(&area, 1, 1);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const UINT format = textFormat(style);
    // Word-broken text cannot be centred vertically by DrawText itself:
    // measure it, then place the block.
    RECT measured = area;
    DrawTextW(dc, text.data(), length, &measured, format | DT_CALCRECT);
    const int textHeight = measured.bottom - measured.top;
    const int room = (area.bottom - area.top) - textHeight;
    switch (style & BS_VCENTER) {
    case BS_TOP:
        break;
    case BS_BOTTOM:
        area.top += room;
        break;
    default:
        area.top += room / 2;
        break;
    }
    DrawTextW(dc, text.data(), length, &area, format);
}

void drawPushButton(HWND hwnd, HDC target, const Skinned& s) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;
    // Drawn off screen and copied in one go, so no step ever shows.
    platform::MemoryDc canvas(target);
    platform::Bitmap bitmap(CreateCompatibleBitmap(target, w, h));
    platform::Selection selected(canvas.get(), bitmap.get());
    HDC dc = canvas.get();

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    HBRUSH parentBrush = nullptr;
    if (HWND parent = GetParent(hwnd))
        parentBrush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    FillRect(dc, &client, parentBrush ? parentBrush : GetSysColorBrush(COLOR_BTNFACE));
    frame(dc, client, face);

    const Scheme& sc = scheme();
    const COLORREF frameColor = s.disabled ? shade(face, kDisabledFrameShade) : sc.buttonFrame;
    frame(dc, inset(client, 1), frameColor);

    const RECT inside = inset(client, 2);
    if (s.disabled) {
        fillSolid(dc, inside, kDisabledButtonFill);
    } else {
        if (s.pressed)
            fillBand(dc, inside, sc.pressedBand);
        else if (s.hot)
            fillBand(dc, inside, sc.hotBand);
        else if (s.checked || s.indeterminate)
            fillFourCorner(dc, inside, sc.checkedTopLeft, sc.checkedTopRight, sc.checkedBottom);
        else if (s.focused || s.defaultButton)
            fillBand(dc, inside, sc.focusBand);
        else
            fillBand(dc, inside, sc.normalBand);
        const RECT innerFace = inset(client, 4);
        if (innerFace.right > innerFace.left && innerFace.bottom > innerFace.top)
            fillBand(dc, innerFace, (s.pressed || s.checked || s.indeterminate) ? sc.pressedFace : sc.normalFace);
    }
    softenCorners(dc, w, h, frameColor, face);
    if (s.focused) {
        RECT focus = inset(client, 3);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &focus);
    }
    // The text may use everything inside the frame: a small button (such as
    // an 18-pixel clear button) would otherwise cut its glyph.
    drawButtonText(hwnd, dc, s, inside);

    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
}

void drawEditFrame(HWND hwnd, const Skinned& s) {
    if (!editHasBorder(hwnd) || !IsWindowVisible(hwnd)) return;
    RECT window;
    GetWindowRect(hwnd, &window);
    OffsetRect(&window, -window.left, -window.top);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF outer = s.disabled ? shade(face, kDisabledFrameShade) : scheme().editFrame;
    const COLORREF inner = (s.disabled || s.readOnly) ? face : GetSysColor(COLOR_WINDOW);
    platform::WindowDc dc(hwnd, platform::WindowDc::Area::WholeWindow);
    frame(dc.get(), window, outer);
    frame(dc.get(), inset(window, 1), inner);
}

void redraw(HWND hwnd, const Skinned& s) {
    if (!IsWindowVisible(hwnd)) return;
    if (s.kind == Kind::PushButton) {
        platform::WindowDc dc(hwnd);
        drawPushButton(hwnd, dc.get(), s);
    } else if (s.kind == Kind::Edit) {
        drawEditFrame(hwnd, s);
    }
}

// Runs the platform's handling of a message that makes a push button draw
// itself on the spot, with drawing switched off, then draws the skin's look:
// the platform's own picture of the button never reaches the screen.
// Only for messages that run no code of others: while drawing is off the
// button reads as hidden, which a handler must never see. A button that
// notifies its parent of focus and highlight changes is drawn over instead.
LRESULT withoutPlatformDrawing(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const bool shown = IsWindowVisible(hwnd) && !(GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY);
    if (shown) DefSubclassProc(hwnd, WM_SETREDRAW, FALSE, 0);
    LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
    if (shown && IsWindow(hwnd)) {
        DefSubclassProc(hwnd, WM_SETREDRAW, TRUE, 0);
        // Turning redraw off hid the button from the painting meanwhile:
        // whatever it drew then, and what the parent painted over it, is
        // put right by one repaint of its own.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return result;
}

void unskin(HWND hwnd);

LRESULT skinMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Skinned& s) {
    const bool push = s.kind == Kind::PushButton;
    switch (msg) {
    case WM_NCDESTROY: {
        unskin(hwnd);  // frees `s`
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
    case WM_MOUSEMOVE:
        if (!s.hot && !(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            s.hot = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            redraw(hwnd, s);
        }
        break;
    case WM_MOUSELEAVE:
        s.hot = false;
        redraw(hwnd, s);
        break;
    default:
        break;
    }

    LRESULT result = 0;
    if (push) {
        switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            platform::PaintScope painting(hwnd);
            drawPushButton(hwnd, painting.get(), s);
            return 0;
        }
        case WM_PRINTCLIENT:
            drawPushButton(hwnd, reinterpret_cast<HDC>(wp), s);
            return 0;
        case BM_SETSTATE:
        case BM_SETCHECK:
        case BM_SETSTYLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_SETFONT:
        case WM_UPDATEUISTATE:
            result = withoutPlatformDrawing(hwnd, msg, wp, lp);
            break;  // state updates and the redraw follow below
        case BM_CLICK:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CAPTURECHANGED:
        case WM_MOUSEMOVE:
            // These reach the program's handlers (focus moves, clicks), so
            // drawing is not switched off around them; the state changes
            // they cause arrive as the messages above.
            result = DefSubclassProc(hwnd, msg, wp, lp);
            break;
        default:
            return DefSubclassProc(hwnd, msg, wp, lp);
        }
    } else {
        result = DefSubclassProc(hwnd, msg, wp, lp);
    }
    // The handling may have destroyed the control (and its state with it).
    if (!IsWindow(hwnd) || skinned.find(hwnd) == skinned.end()) return result;

    bool changed = false;
    switch (msg) {
    case WM_SETFOCUS:
        s.focused = true;
        changed = true;
        break;
    case WM_KILLFOCUS:
        s.focused = false;
        changed = true;
        break;
    case WM_ENABLE:
        s.disabled = !wp;
        changed = true;
        break;
    case BM_SETSTATE:
        s.pressed = wp != 0;
        changed = true;
        break;
    case BM_SETCHECK:
        s.checked = wp == BST_CHECKED;
        s.indeterminate = wp == BST_INDETERMINATE;
        changed = true;
        break;
    case BM_SETSTYLE:
        // Read back: another layer may have refused the default style.
        s.defaultButton = (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        changed = true;
        break;
    case EM_SETREADONLY:
        s.readOnly = (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
        changed = true;
        break;
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_SIZE:
        changed = s.kind == Kind::Edit;  // the frame goes back over what the platform drew
        break;
    case WM_MOUSEMOVE:
        break;  // the look changed above, or through the messages it caused
    default:
        changed = push;  // the platform's handling may have drawn the button
        break;
    }
    if (changed) redraw(hwnd, s);
    return result;
}

LRESULT CALLBACK skinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    return platform::calledByWindows([&] { return skinMessage(hwnd, msg, wp, lp, *reinterpret_cast<Skinned*>(data)); });
}

void restyle(HWND hwnd) {
    if (skinned.count(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != skinThread) return;
    Kind kind;
    if (!classify(hwnd, kind)) return;
    auto state = std::make_unique<Skinned>();
    Skinned& s = *state;
    s.hwnd = hwnd;
    s.kind = kind;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    s.disabled = !IsWindowEnabled(hwnd);
    s.focused = GetFocus() == hwnd;
    if (kind == Kind::PushButton || kind == Kind::OtherButton) {
        const LRESULT check = SendMessageW(hwnd, BM_GETCHECK, 0, 0);
        s.checked = check == BST_CHECKED;
        s.indeterminate = check == BST_INDETERMINATE;
        s.pressed = (SendMessageW(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        s.defaultButton = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }
    if (kind == Kind::Edit) s.readOnly = (style & ES_READONLY) != 0;
    if (!SetWindowSubclass(hwnd, skinProc, kSkinSubclassId, reinterpret_cast<DWORD_PTR>(&s))) return;
    skinned.emplace(hwnd, std::move(state));
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void unskin(HWND hwnd) {
    RemoveWindowSubclass(hwnd, skinProc, kSkinSubclassId);
    skinned.erase(hwnd);
}

// A new window of the thread carries this until its WM_CREATE, and nothing
// afterwards: by WM_CREATE the window has its class, style and text, and
// has not drawn anything yet. So the skin costs no message of any window
// but the first few of a new one.
LRESULT CALLBACK creationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    return platform::calledByWindows([&] {
        if (msg == WM_CREATE || msg == WM_NCDESTROY) {
            RemoveWindowSubclass(hwnd, creationProc, kCreationSubclassId);
            if (msg == WM_CREATE && currentScheme != SkinScheme::Off) restyle(hwnd);
        }
        return DefSubclassProc(hwnd, msg, wp, lp);
    });
}

// Told of every window the thread creates, before its first message.
LRESULT CALLBACK creationHook(int code, WPARAM wp, LPARAM lp) {
    return platform::calledByWindows([&] {
        if (code == HCBT_CREATEWND && currentScheme != SkinScheme::Off)
            SetWindowSubclass(reinterpret_cast<HWND>(wp), creationProc, kCreationSubclassId, 0);
        return CallNextHookEx(hook.get(), code, wp, lp);
    });
}

BOOL CALLBACK restyleChild(HWND hwnd, LPARAM) {
    return platform::calledByWindows([&] {
        restyle(hwnd);
        return TRUE;
    });
}

BOOL CALLBACK restyleTopLevel(HWND hwnd, LPARAM) {
    return platform::calledByWindows([&] {
        restyle(hwnd);
        EnumChildWindows(hwnd, restyleChild, 0);  // every depth
        return TRUE;
    });
}

void removeSkin() {
    hook.reset();
    auto all = std::move(skinned);
    skinned.clear();  // a moved-from map is not promised to be empty
    for (auto& [hwnd, state] : all) {
        RemoveWindowSubclass(hwnd, skinProc, kSkinSubclassId);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    currentScheme = SkinScheme::Off;
}

}  // namespace

void switchSkinOn(SkinScheme wanted) {
    removeSkin();
    if (wanted == SkinScheme::Off) return;
    currentScheme = wanted;
    skinThread = GetCurrentThreadId();
    EnumThreadWindows(skinThread, restyleTopLevel, 0);
    hook.reset(SetWindowsHookExW(WH_CBT, creationHook, nullptr, skinThread));
}

SkinScheme skinScheme() { return currentScheme; }

bool skinRestyles(HWND hwnd) { return skinned.count(hwnd) != 0; }

}  // namespace ui::controls
