// The program's own control kinds: transparent label, picture button,
// picture box, drawn on a host window and driven by mouse messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/events.h"
#include "tests/controls/test_host.h"
#include "ui/controls/label.h"
#include "ui/controls/picture_box.h"
#include "ui/controls/picture_button.h"

using namespace ui::controls;
using testhost::colorNear;
using testhost::Host;

namespace {

// Pixels of a DC's area, copied in one go.
struct Snapshot {
    // Declared before the pixels and set first, as the constructor sizes the buffer from them.
    int width = 0, height = 0;
    // Row after row from the top, without padding: the pixel at (x, y) is at y * width + x.
    std::vector<std::uint32_t> bits;

    // The right and bottom edges of the rectangle are outside the copy, as is usual for a RECT.
    // The pixels go through a DIB section because its memory can be read directly, which spares a
    // GetPixel call for each one.
    Snapshot(HDC dc, const RECT& r) : width(r.right - r.left), height(r.bottom - r.top) {
        bits.resize(size_t(width) * height);
        platform::MemoryDc mem(dc);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height asks for rows from the top down; a positive one would put the bottom
        // row first.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* raw = nullptr;
        // GDI sets raw to memory that belongs to this bitmap, so it is good only as long as the
        // bitmap lives and has to be copied out before the constructor ends.
        platform::Bitmap bmp(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0));
        platform::Selection selected(mem.get(), bmp.get());
        BitBlt(mem.get(), 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
        // GDI may still hold the copy in its batch; without the flush the memory could be read
        // before the pixels arrive.
        GdiFlush();
        // Pixels of 32 bits leave no padding at the row ends, so one copy takes the whole picture.
        memcpy(bits.data(), raw, bits.size() * 4);
    }
    // The client area of a window as it shows now.
    Snapshot(HWND hwnd, const RECT& r) : Snapshot(platform::WindowDc(hwnd).get(), r) {}

    // Pixels whose colour is near `color` (0x00RRGGBB in the DIB).
    int count(COLORREF color, int tolerance = 60) const {
        int n = 0;
        // The DIB keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte, so the
        // channels are put in order before the comparison.
        for (std::uint32_t px : bits)
            n += testhost::closeTo(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF), color, tolerance);
        return n;
    }
};

// What DrawText gives for `text` in `font`, black on white, in a box of the
// label's size: the reference for the label's own drawing.
Snapshot reference(HFONT font, const std::wstring& text, RECT box, UINT format) {
    // A null window gives the DC of the screen, needed here just to make a bitmap with the
    // screen's colour format; nothing is drawn on it.
    platform::WindowDc screen(nullptr);
    platform::MemoryDc mem(screen.get());
    // Sized by the right and bottom edges, so the box is expected to start at (0, 0).
    platform::Bitmap bmp(CreateCompatibleBitmap(screen.get(), box.right, box.bottom));
    platform::Selection selectedBitmap(mem.get(), bmp.get());
    FillRect(mem.get(), &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        // The inner scope takes the font out of the DC again before the result is copied.
        platform::Selection selectedFont(mem.get(), font);
        SetBkMode(mem.get(), TRANSPARENT);
        SetTextColor(mem.get(), RGB(0, 0, 0));
        DrawTextW(mem.get(), text.c_str(), -1, &box, format);
    }
    return Snapshot(mem.get(), box);
}

// Compares which pixels are dark, not their exact shade, with the green channel standing for
// brightness. Values of 100 and 140 differ because 128 lies between them, while 140 and 250 do
// not. If the sizes differ, the pixels beyond the shorter snapshot are ignored.
int darkDifferences(const Snapshot& a, const Snapshot& b) {
    int n = 0;
    for (size_t i = 0; i < a.bits.size() && i < b.bits.size(); ++i)
        n += ((a.bits[i] >> 8 & 0xFF) < 128) != ((b.bits[i] >> 8 & 0xFF) < 128);
    return n;
}

// The tests count pixels, so they share one font; bold strokes leave enough pixels of the full
// text colour to count.
LabelArgs labelArgs(HWND parent, int x, int y, int w, int h, const wchar_t* text) {
    auto a = placedAt<LabelArgs>(parent, x, y, w, h);
    a.text = text;
    a.font = FontSpec{L"Tahoma", 14, FW_BOLD};
    return a;
}

TEST(TransparentLabel, ShorterTextLeavesNoTraceAndKeepsOverlappingSiblings) {
    Host host;
    // A red label beneath the right part of the black one must survive the
    // black label's repaint. Text edges are blended, so drawing twice over
    // itself changes them: compare with one clean drawing.
    TransparentLabel under;
    // Covers x from 200 to 260, which is inside the area measured below and beneath the part of
    // the long text that must disappear.
    LabelArgs ua = labelArgs(host.hwnd(), 200, 10, 60, 20, L"IIII");
    ua.textColor = RGB(255, 0, 0);
    ASSERT_TRUE(under.create(ua));
    host.settle();
    const RECT tail{120, 10, 290, 30};
    // Counted before the black label exists. The same number is demanded after the repaint, so
    // both a lost red letter and one drawn twice show up.
    const int red = Snapshot(host.hwnd(), tail).count(RGB(255, 0, 0));
    ASSERT_GT(red, 0);
    TransparentLabel label;
    ASSERT_TRUE(label.create(labelArgs(host.hwnd(), 10, 10, 280, 20, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")));
    host.settle();
    ASSERT_GT(Snapshot(host.hwnd(), tail).count(RGB(0, 0, 0)), 50) << "the long text is drawn";
    label.setText(L"W");
    // Read at once: the repaint is part of the write.
    Snapshot after(host.hwnd(), tail);
    EXPECT_EQ(after.count(RGB(0, 0, 0)), 0);
    EXPECT_EQ(after.count(RGB(255, 0, 0)), red);
    EXPECT_GT(Snapshot(host.hwnd(), RECT{10, 10, 30, 30}).count(RGB(0, 0, 0)), 5) << "the short text is drawn";
    EXPECT_EQ(label.text(), L"W");
    wchar_t buffer[8] = {};
    // The return value is the number of characters copied, not counting the terminator.
    EXPECT_EQ(GetWindowTextW(label.hwnd(), buffer, 8), 1);  // WM_GETTEXT answers the text
    // A write that bypasses the object repaints the same way.
    label.setText(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // This sends WM_SETTEXT straight to the window, so setText is not involved and the window
    // procedure has to do the wiping itself.
    SetWindowTextW(label.hwnd(), L"W");
    EXPECT_EQ(Snapshot(host.hwnd(), tail).count(RGB(0, 0, 0)), 0);
}

// A parent whose background is not one colour: a new text wipes the old
// one off with the very pixels beneath it, where the label stands and,
// once it has moved, where it stands then.
TEST(TransparentLabel, NewTextLiesOnThePixelsBeneathWhereverTheLabelStands) {
    Host host;
    // Left of x = 100 blue, right of it green.
    host.extraMessage = [&](UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
        // Returning false leaves the message to the host's normal handling.
        if (msg != WM_ERASEBKGND) return false;
        HDC dc = reinterpret_cast<HDC>(wp);
        const RECT left{0, 0, 100, 200}, right{100, 0, 320, 200};
        const platform::Brush blue(CreateSolidBrush(RGB(0, 0, 255))), green(CreateSolidBrush(RGB(0, 255, 0)));
        FillRect(dc, &left, blue.get());
        FillRect(dc, &right, green.get());
        // A nonzero answer tells Windows that the background is already erased.
        result = 1;
        return true;
    };
    // The host was created before the handler was set, so it has to be erased once more to get the
    // two colours.
    InvalidateRect(host.hwnd(), nullptr, TRUE);
    host.settle();
    TransparentLabel label;
    ASSERT_TRUE(label.create(labelArgs(host.hwnd(), 40, 10, 240, 20, L"WWWWWWWWWWWWWWWWWWWWWWWW")));
    host.settle();
    // Every pixel must be one of the two background colours, each on its own side of x = 100. For
    // the area from (70, 10) to (280, 30) that is 30 * 20 = 600 blue and 180 * 20 = 3600 green.
    // The tolerance of 8 is narrow, so a blended edge left by old text makes the count fall short.
    auto expectBackground = [&](const RECT& area, const char* where) {
        const Snapshot shot(host.hwnd(), area);
        const int blue = Snapshot(host.hwnd(), RECT{area.left, area.top, std::min<LONG>(area.right, 100), area.bottom})
                             .count(RGB(0, 0, 255), 8);
        EXPECT_EQ(shot.count(RGB(0, 0, 0)), 0) << where << ": no trace of an old text";
        EXPECT_EQ(blue, (std::min<LONG>(area.right, 100) - area.left) * (area.bottom - area.top)) << where;
        EXPECT_EQ(shot.count(RGB(0, 255, 0), 8),
                  (area.right - std::max<LONG>(area.left, 100)) * (area.bottom - area.top))
            << where;
    };
    // The second round starts with a label that has been moved and brought back, and moves it to y
    // = 70 instead of 40, so pixels remembered from an earlier place would show.
    for (int round = 0; round < 2; ++round) {
        label.setText(L"W");
        // Starts 30 pixels into the label, past the one letter that is still there.
        expectBackground(RECT{70, 10, 280, 30}, "after the shorter text");
        EXPECT_GT(Snapshot(host.hwnd(), RECT{40, 10, 70, 30}).count(RGB(0, 0, 0)), 5) << "the short text is drawn";
        label.setText(L"WWWWWWWWWWWWWWWWWWWWWWWW");
        EXPECT_GT(Snapshot(host.hwnd(), RECT{150, 10, 280, 30}).count(RGB(0, 0, 0)), 20) << "the long text is drawn";
        // Elsewhere, the label lies on other pixels; its old place shows the
        // parent's again once painted.
        SetWindowPos(label.hwnd(), nullptr, 20, 40 + 30 * round, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Lets the host repaint the place the label has left and the label draw itself at the new
        // one.
        host.settle();
        // The long text is written again at the new place so that the next, shorter one has
        // something to wipe off there.
        label.setText(L"WWWWWWWWWWWWWWWWWWWWWWWW");
        label.setText(L"W");
        // The label now covers x from 20 to 260; the area again begins 30 pixels into it and still
        // crosses the border between the colours.
        expectBackground(RECT{50, 40 + 30 * LONG(round), 260, 60 + 30 * LONG(round)}, "moved, after the shorter text");
        SetWindowPos(label.hwnd(), nullptr, 40, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        label.setText(L"WWWWWWWWWWWWWWWWWWWWWWWW");
        host.settle();
    }
}

// Written while its window is hidden (as the creation handler writes the
// count), a label shows the text once the window shows, and its next text
// wipes that one off with the pixels beneath.
TEST(TransparentLabel, WrittenWhileItsWindowIsHiddenShowsTheTextOnceShown) {
    Host host;
    TransparentLabel label;
    ASSERT_TRUE(label.create(labelArgs(host.hwnd(), 10, 10, 280, 20, L"W")));
    host.settle();
    const RECT tail{120, 10, 290, 30};
    ShowWindow(host.hwnd(), SW_HIDE);
    // Nothing can be drawn at this moment, so the text has to be kept and painted when the window
    // appears.
    label.setText(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Shows the window without activating it, so the test does not take the focus.
    ShowWindow(host.hwnd(), SW_SHOWNA);
    host.settle();
    EXPECT_GT(Snapshot(host.hwnd(), tail).count(RGB(0, 0, 0)), 50) << "the text written while hidden is drawn";
    label.setText(L"W");
    EXPECT_EQ(Snapshot(host.hwnd(), tail).count(RGB(0, 0, 0)), 0) << "no trace of it after the next text";
    // The area is 170 by 20 pixels and all 3400 must be white again, which also rules out faint
    // remains that are too light to count as black.
    EXPECT_EQ(Snapshot(host.hwnd(), tail).count(RGB(255, 255, 255)), 170 * 20);
}

// DrawText normally takes "&" as the mark of an underlined letter and "&&" as one ampersand, which
// would turn this text into "AB & C". The label's pixels are compared with a reference drawn with
// DT_NOPREFIX, in the same font and with the layout's own flags.
TEST(TransparentLabel, DrawsAmpersandAsItselfInBothLayouts) {
    Host host;
    const std::wstring text = L"A&B && C";
    for (LabelLayout layout : {LabelLayout::SingleLine, LabelLayout::Wrapped}) {
        LabelArgs a = labelArgs(host.hwnd(), 10, 40, 150, 24, text.c_str());
        a.layout = layout;
        TransparentLabel label;
        ASSERT_TRUE(label.create(a));
        host.settle();
        Font font(a.font);
        UINT base = layout == LabelLayout::SingleLine ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
        RECT box{0, 0, 150, 24};
        Snapshot shown(host.hwnd(), RECT{10, 40, 160, 64});
        Snapshot plain = reference(font.handle(), text, box, base | DT_NOPREFIX);
        Snapshot prefixed = reference(font.handle(), text, box, base);
        // If both references looked alike, the comparison below would pass whichever way the label
        // draws.
        ASSERT_GT(darkDifferences(plain, prefixed), 0) << "the reference tells the two apart";
        EXPECT_EQ(darkDifferences(shown, plain), 0);
    }
}

TEST(TransparentLabel, WrappedLayoutBreaksAtLineBreaks) {
    Host host;
    LabelArgs a = labelArgs(host.hwnd(), 10, 10, 200, 60, L"I\r\nI");
    // The text is far narrower than the label, so a second line can come only from the line break
    // in it.
    a.layout = LabelLayout::Wrapped;
    TransparentLabel label;
    ASSERT_TRUE(label.create(a));
    host.settle();
    // Two lines at the left edge, nothing to the right of the first letter.
    EXPECT_GT(Snapshot(host.hwnd(), RECT{10, 10, 30, 26}).count(RGB(0, 0, 0)), 3);
    // The second letter is looked for below the first one's line and at the same left edge.
    EXPECT_GT(Snapshot(host.hwnd(), RECT{10, 27, 30, 45}).count(RGB(0, 0, 0)), 3);
    // Drawn on a single line, the break or the second letter could leave marks further right.
    EXPECT_EQ(Snapshot(host.hwnd(), RECT{40, 10, 210, 70}).count(RGB(0, 0, 0)), 0);
}

// The position starts at -1, which no press inside a label reports, so a handler that was not
// called cannot be mistaken for a press at (0, 0).
struct PressRecord {
    int count = 0, x = -1, y = -1;
    unsigned keys = 0;
};

TEST(TransparentLabel, PressOnEmptyLabelRaisesItsEvent) {
    Host host;
    TransparentLabel label;
    ASSERT_TRUE(label.create(labelArgs(host.hwnd(), 50, 50, 100, 40, L"")));
    PressRecord rec;
    label.onLeftButtonDown = [&](int x, int y, unsigned keys) {
        ++rec.count;
        rec.x = x;
        rec.y = y;
        rec.keys = keys;
    };
    host.settle();
    // The label takes the press although it draws nothing there.
    POINT p{50 + 30, 50 + 12};
    // Cursor position and hit testing work in screen coordinates, while the label was placed in
    // the host's.
    ClientToScreen(host.hwnd(), &p);
    // An empty transparent window might let the mouse through to its parent; the label has to be
    // the window that is hit.
    EXPECT_EQ(WindowFromPoint(p), label.hwnd());
    SetCursorPos(p.x, p.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // This is real input and goes through the system's queue, unlike the messages sent directly in
    // other tests. The handler therefore runs only while messages are pumped, which the next line
    // does.
    SendInput(2, inputs, sizeof(INPUT));
    EXPECT_TRUE(testhost::pumpUntil([&] { return rec.count > 0; }));
    EXPECT_EQ(rec.count, 1);
    // The position is relative to the label: the press is at (80, 62) in the host and the label
    // stands at (50, 50).
    EXPECT_EQ(rec.x, 30);
    EXPECT_EQ(rec.y, 12);
    EXPECT_TRUE(rec.keys & MK_LBUTTON);
}

TEST(TransparentLabel, PressesAreDroppedWhileEventsAreHeld) {
    Host host;
    TransparentLabel label;
    ASSERT_TRUE(label.create(labelArgs(host.hwnd(), 50, 50, 100, 40, L"text")));
    int presses = 0;
    label.onLeftButtonDown = [&](int, int, unsigned) { ++presses; };
    {
        // SendMessage returns after the window has handled the press, so the hold covers it
        // completely and ends with the scope.
        platform::EventHold hold;
        SendMessageW(label.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    }
    EXPECT_EQ(presses, 0);
    SendMessageW(label.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Exactly one: the press made during the hold was dropped and not kept for later.
    EXPECT_EQ(presses, 1);
}

TEST(Controls, HandlerMayDestroyItsOwnControl) {
    Host host;
    auto label = std::make_unique<TransparentLabel>();
    ASSERT_TRUE(label->create(labelArgs(host.hwnd(), 10, 10, 60, 20, L"close")));
    // Kept apart from the object, which will be gone when the window is checked.
    HWND labelWindow = label->hwnd();
    // The handler deletes the label while the label's own window procedure is still on the stack,
    // so after raising the event the control must not touch its members.
    label->onLeftButtonDown = [&](int, int, unsigned) { label.reset(); };
    SendMessageW(labelWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(label, nullptr);
    EXPECT_FALSE(IsWindow(labelWindow));

    auto button = std::make_unique<PictureButton>();
    auto a = placedAt<PictureButtonArgs>(host.hwnd(), 10, 40, 28, 28);
    a.normal = std::make_shared<const Picture>(Picture::filled(28, 28, RGB(1, 2, 3)));
    ASSERT_TRUE(button->create(a));
    HWND buttonWindow = button->hwnd();
    // The button also has capture and state to look after on a press, so it has more that could be
    // touched too late.
    button->onLeftButtonDown = [&](int, int, unsigned) { button.reset(); };
    SendMessageW(buttonWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(button, nullptr);
    // A pressed button holds the mouse capture; it must not outlive the button, or mouse input
    // would go on to a window that no longer exists.
    EXPECT_NE(GetCapture(), buttonWindow);
}

TEST(TransparentLabel, HandPointerWhereSet) {
    Host host;
    LabelArgs a = labelArgs(host.hwnd(), 10, 10, 60, 20, L"link");
    a.pointer = Pointer::Hand;
    TransparentLabel link;
    ASSERT_TRUE(link.create(a));
    // The low word says the pointer is over the client area and the high word which mouse message
    // caused the question, as Windows itself would send it.
    SendMessageW(link.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading one again gives the same handle and the two can be
    // compared.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    TransparentLabel plain;
    ASSERT_TRUE(plain.create(labelArgs(host.hwnd(), 10, 40, 60, 20, L"plain")));
    SendMessageW(plain.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(plain.hwnd()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // The hand was the current cursor until now, so the plain label must have set the arrow
    // itself.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST(Controls, CreatedHiddenThenShownAndDestroyedWithTheirParent) {
    Host host;
    // A panel between host and label allows the label's parent to be destroyed while the host
    // stays.
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host.hwnd(), nullptr,
                                 nullptr, nullptr);
    LabelArgs a = labelArgs(panel, 10, 10, 60, 20, L"x");
    a.visible = false;
    TransparentLabel label;
    ASSERT_TRUE(label.create(a));
    EXPECT_FALSE(label.visible());
    // The window leads back to its object even while it is hidden.
    EXPECT_EQ(Control::fromWindow(label.hwnd()), &label);
    label.setVisible(true);
    EXPECT_TRUE(label.visible());
    DestroyWindow(panel);  // the label's window goes with it; the object stays usable
    EXPECT_EQ(label.hwnd(), nullptr);
    // Without a window a write has no effect and raises no error, and the text reads as empty
    // instead of "x" or "y".
    label.setText(L"y");
    EXPECT_EQ(label.text(), L"");
}

// Picture button ---------------------------------------------------------

std::shared_ptr<const Picture> solid(COLORREF c) { return std::make_shared<const Picture>(Picture::filled(28, 28, c)); }

// Full-strength, clearly different colours, compared exactly, so one pixel tells which face is
// shown.
constexpr COLORREF kNormal = RGB(200, 0, 0), kHot = RGB(0, 200, 0);

// Every test gets a new host and a click count of 0. The buttons are local to the test bodies and
// so are destroyed before the host that is their parent.
class PictureButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1200, 1000);  // keep the real pointer out of the way
    }
    // The window is 40 by 40 but the pictures are 28 by 28, which leaves a margin to check.
    // Without a hot picture the button has to fall back on the normal one. A failed ASSERT leaves
    // this helper but not the test that called it.
    void make(PictureButton& button, bool withHot) {
        auto a = placedAt<PictureButtonArgs>(host.hwnd(), 20, 20, 40, 40);
        a.normal = solid(kNormal);
        if (withHot) a.hot = solid(kHot);
        ASSERT_TRUE(button.create(a));
        button.onClick = [this] { ++clicks; };
        host.settle();
    }
    void send(PictureButton& b, UINT msg, WPARAM keys, int x, int y) {
        // Coordinates are packed into 16 bits each, so -10 travels as 0xFFF6 and stands for a
        // point to the left once it is read as signed.
        SendMessageW(b.hwnd(), msg, keys, MAKELPARAM(x, y));
    }
    // The point (5, 5) is inside the picture, not in the margin around it.
    COLORREF shown(PictureButton& b) { return testhost::pixelOf(b.hwnd(), 5, 5); }

    Host host;
    int clicks = 0;
};

// Follows the button from Normal through Hot, Pressed, Normal and Pressed back to Normal. A click
// needs both the press and the release on the button; leaving in between suspends the press
// without cancelling it.
TEST_F(PictureButtonTest, PressMoveOffMoveBackReleaseClicksOnce) {
    PictureButton b;
    make(b, true);
    EXPECT_EQ(shown(b), kNormal);
    EXPECT_EQ(testhost::pixelOf(b.hwnd(), 35, 35), RGB(0, 0, 0)) << "black beyond the picture";
    send(b, WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_EQ(b.state(), PictureButton::State::Hot);
    EXPECT_EQ(shown(b), kHot);
    // The capture is taken on hovering, since otherwise moves outside the window would not arrive
    // and the button could not tell that the pointer has left.
    EXPECT_EQ(GetCapture(), b.hwnd());
    // Held down, it shows its normal face.
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_EQ(b.state(), PictureButton::State::Pressed);
    EXPECT_EQ(shown(b), kNormal);
    // The point lies outside the 40 by 40 window, with the button still held down.
    send(b, WM_MOUSEMOVE, MK_LBUTTON, 70, 70);
    EXPECT_EQ(b.state(), PictureButton::State::Normal);
    EXPECT_EQ(shown(b), kNormal);
    EXPECT_EQ(GetCapture(), b.hwnd()) << "held while the button is down";
    send(b, WM_MOUSEMOVE, MK_LBUTTON, 6, 6);
    EXPECT_EQ(b.state(), PictureButton::State::Pressed);
    EXPECT_EQ(shown(b), kNormal);
    EXPECT_EQ(clicks, 0);
    send(b, WM_LBUTTONUP, 0, 6, 6);
    EXPECT_EQ(clicks, 1);
    // The pointer is still over the button, yet it is not Hot; that takes another move.
    EXPECT_EQ(b.state(), PictureButton::State::Normal);
    EXPECT_EQ(shown(b), kNormal);
    EXPECT_NE(GetCapture(), b.hwnd());
}

TEST_F(PictureButtonTest, ReleaseOutsideRaisesNothing) {
    PictureButton b;
    make(b, true);
    send(b, WM_MOUSEMOVE, 0, 5, 5);
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    send(b, WM_MOUSEMOVE, MK_LBUTTON, -10, 5);
    // Released to the left of the button: the press ends without a click and the capture is given
    // back.
    send(b, WM_LBUTTONUP, 0, -10, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(shown(b), kNormal);
    EXPECT_NE(GetCapture(), b.hwnd());
    // Moving away without a button held lets the capture go.
    send(b, WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_EQ(GetCapture(), b.hwnd());
    // x = 50 is past the right edge at 40. No mouse button is down, so there is no press to keep
    // the capture for.
    send(b, WM_MOUSEMOVE, 0, 50, 5);
    EXPECT_NE(GetCapture(), b.hwnd());
    EXPECT_EQ(shown(b), kNormal);
}

TEST_F(PictureButtonTest, MissingPicturesShowTheNormalOne) {
    PictureButton b;
    make(b, false);
    send(b, WM_MOUSEMOVE, 0, 5, 5);
    // The state changes as usual; just the face falls back to the normal picture.
    EXPECT_EQ(b.state(), PictureButton::State::Hot);
    EXPECT_EQ(shown(b), kNormal);
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_EQ(b.state(), PictureButton::State::Pressed);
    EXPECT_EQ(shown(b), kNormal);
    send(b, WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(clicks, 1);
    b.setEnabled(false);
    EXPECT_EQ(shown(b), kNormal);
}

TEST_F(PictureButtonTest, DisabledButtonStaysNormalAndNeverClicks) {
    PictureButton b;
    make(b, true);
    b.setEnabled(false);
    EXPECT_EQ(shown(b), kNormal);
    // Windows keeps real mouse input from a disabled window, but a sent message still reaches the
    // window procedure, so the button has to ignore it by its own check.
    send(b, WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_EQ(shown(b), kNormal) << "no hot face while disabled";
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    send(b, WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.state(), PictureButton::State::Normal);
    EXPECT_EQ(shown(b), kNormal);
}

TEST_F(PictureButtonTest, ClickIsDroppedWhileEventsAreHeld) {
    PictureButton b;
    make(b, true);
    // Held from before the press to the end of the test, so the release that would raise the click
    // falls within it.
    platform::EventHold hold;
    send(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    send(b, WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(clicks, 0);
}

// Picture box ------------------------------------------------------------

TEST(PictureBox, StretchesItsPictureOverTheBackground) {
    Host host;
    // Four pixels of different colours, so a stretch that is mirrored or turned puts a wrong
    // colour in some corner.
    auto picture = std::make_shared<Picture>(Picture::filled(2, 2, RGB(255, 0, 0)));
    picture->setPixel(1, 0, RGB(0, 0, 255));
    picture->setPixel(0, 1, RGB(0, 255, 0));
    picture->setPixel(1, 1, RGB(0, 0, 0));
    auto a = placedAt<PictureBoxArgs>(host.hwnd(), 10, 10, 40, 40);
    a.picture = picture;
    PictureBox box;
    ASSERT_TRUE(box.create(a));
    // The first box ends at x = 50, so the second stands beside it. Its arguments are the same
    // except for the place, the missing picture and the background colour, which then fills the
    // box.
    a.x = 60;
    a.picture = nullptr;
    a.backColor = RGB(12, 34, 56);
    PictureBox empty;
    ASSERT_TRUE(empty.create(a));
    host.settle();
    // In a box of 40 by 40 each source pixel covers about 20 by 20. The points at 3 and 36 are
    // close to the corners, away from the middle where stretching may blend neighbours.
    EXPECT_TRUE(colorNear(testhost::pixelOf(box.hwnd(), 3, 3), RGB(255, 0, 0), 8));
    EXPECT_TRUE(colorNear(testhost::pixelOf(box.hwnd(), 36, 3), RGB(0, 0, 255), 8));
    EXPECT_TRUE(colorNear(testhost::pixelOf(box.hwnd(), 3, 36), RGB(0, 255, 0), 8));
    EXPECT_TRUE(colorNear(testhost::pixelOf(box.hwnd(), 36, 36), RGB(0, 0, 0), 8));
    EXPECT_EQ(testhost::pixelOf(empty.hwnd(), 20, 20), RGB(12, 34, 56));
}

}  // namespace
