// The control skin, olive-green scheme: push-button looks by state, the
// edit-box frame, which controls it takes over, and the buttons of message
// boxes created after it was switched on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/controls/test_host.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/push_button.h"
#include "ui/controls/skin.h"

using namespace ui::controls;
using testhost::colorNear;
using testhost::Host;
using testhost::pixelOf;
using testhost::windowPixelOf;

namespace {

constexpr COLORREF kOliveFrame = RGB(55, 98, 6);
constexpr COLORREF kOliveEditFrame = RGB(164, 185, 127);

COLORREF buttonFace() { return GetSysColor(COLOR_BTNFACE); }
// Each channel is lowered by 32 and stops at 0, so 240 becomes 208 and 20 becomes 0 rather than
// wrapping round.
COLORREF faceLess32() {
    COLORREF f = buttonFace();
    auto c = [](int v) { return v < 32 ? 0 : v - 32; };
    return RGB(c(GetRValue(f)), c(GetGValue(f)), c(GetBValue(f)));
}

// Equal ends describe a flat fill, which lets expectLook check plain and graded looks in the same
// way.
struct Gradient {
    COLORREF top, bottom;
};

// The last row of a gradient over `rows` rows may stop one step short of
// its bottom colour, depending on how the platform rounds.
::testing::AssertionResult nearBottom(COLORREF actual, Gradient g, int rows) {
    // Takes the largest change of any channel and allows one row's share of it, rounded up, plus
    // 2. For kNormalBand blue changes most, 255 to 214, so step is 41; over 26 rows that is 2, and
    // the tolerance becomes 4. A flat gradient keeps just the 2.
    int step = 0;
    for (int shift : {0, 8, 16})
        step = std::max(step, std::abs(int((g.top >> shift) & 0xFF) - int((g.bottom >> shift) & 0xFF)));
    return colorNear(actual, g.bottom, 2 + (step + rows - 1) / rows);
}

// Each test starts with the olive scheme on and ends with it off, because the setting is not tied
// to a window and would carry over into the next test. TearDown runs before the members are
// destroyed, so the skin is switched off while the buttons in `buttons` still exist.
class SkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parks the pointer away from the button, since a pointer resting over it would give the
        // hot band where the normal one is expected.
        SetCursorPos(1200, 1000);
        switchSkinOn(SkinScheme::OliveGreen);
    }
    void TearDown() override { switchSkinOn(SkinScheme::Off); }

    // The fixture keeps the PushButton, so the returned handle stays usable until the test ends. A
    // failed creation is only recorded, because a fatal assertion cannot be used in a function
    // that returns a value.
    HWND makeButton(const wchar_t* text, int x = 10, int y = 10, int w = kWidth, int h = kHeight) {
        auto a = placedAt<PushButtonArgs>(host.hwnd(), x, y, w, h);
        a.text = text;
        a.tabStop = true;
        auto button = std::make_unique<PushButton>();
        EXPECT_TRUE(button->create(a));
        HWND hwnd = button->hwnd();
        buttons.push_back(std::move(button));
        host.settle();
        return hwnd;
    }

    // Frame, band and inner face sampled left of the (centred) text.
    void expectLook(HWND b, Gradient band, Gradient face, const char* state) {
        SCOPED_TRACE(state);
        // From the outside in, the look is a ring at 0, a frame at 1, a band from 2 and the face
        // from 4. With a height of 30 the band covers rows 2 to 27 (26 rows) and the face rows 4
        // to 25 (22 rows), which gives the h - 4 and h - 8 below.
        const int h = kHeight;
        EXPECT_TRUE(colorNear(pixelOf(b, 0, h / 2), buttonFace(), 0)) << "ring";
        EXPECT_TRUE(colorNear(pixelOf(b, 6, 0), buttonFace(), 0)) << "ring";
        EXPECT_TRUE(colorNear(pixelOf(b, 1, h / 2), kOliveFrame, 0)) << "frame";
        EXPECT_TRUE(colorNear(pixelOf(b, 6, 1), kOliveFrame, 0)) << "frame";
        EXPECT_TRUE(colorNear(pixelOf(b, 6, 2), band.top)) << "band top";
        EXPECT_TRUE(nearBottom(pixelOf(b, 6, h - 3), band, h - 4)) << "band bottom";
        EXPECT_TRUE(colorNear(pixelOf(b, 6, 4), face.top)) << "face top";
        EXPECT_TRUE(nearBottom(pixelOf(b, 6, h - 5), face, h - 8)) << "face bottom";
    }

    static constexpr int kWidth = 100, kHeight = 30;
    static constexpr Gradient kNormalBand{RGB(255, 255, 255), RGB(226, 223, 214)};
    static constexpr Gradient kHotBand{RGB(255, 240, 207), RGB(229, 151, 0)};
    // Both ends are equal, and the tests pass this for band and face alike: a pressed button is
    // one flat colour inside its frame.
    static constexpr Gradient kPressed{RGB(239, 227, 206), RGB(239, 227, 206)};
    static constexpr Gradient kNormalFace{RGB(252, 252, 251), RGB(236, 225, 201)};

    // Declared before `buttons`, so it is destroyed after them and the parent window outlives the
    // button objects.
    Host host;
    std::vector<std::unique_ptr<PushButton>> buttons;
};

TEST_F(SkinTest, PushButtonLookByState) {
    HWND b = makeButton(L"OK");
    ASSERT_TRUE(skinRestyles(b));
    expectLook(b, kNormalBand, kNormalFace, "normal");

    // Sets the pressed state directly, with no mouse capture and no click, so the look is tested
    // apart from input handling.
    SendMessageW(b, BM_SETSTATE, TRUE, 0);
    expectLook(b, kPressed, kPressed, "pressed");
    SendMessageW(b, BM_SETSTATE, FALSE, 0);
    expectLook(b, kNormalBand, kNormalFace, "released");

    SetFocus(b);
    expectLook(b, kHotBand, kNormalFace, "focused");
    // The dotted focus rectangle runs on the band's inner row.
    int dots = 0;
    // Compares each pixel with the one above it in the same column, so the band's own colour does
    // not matter. The scan covers 30 columns, and asking for more than 5 differing ones leaves
    // room for the spacing and phase of the dots.
    for (int x = 10; x < 40; ++x) dots += !colorNear(pixelOf(b, x, 3), pixelOf(b, x, 2), 40);
    EXPECT_GT(dots, 5);
    SetFocus(host.hwnd());
    expectLook(b, kNormalBand, kNormalFace, "focus gone");

    EnableWindow(b, FALSE);
    EXPECT_TRUE(colorNear(pixelOf(b, 1, kHeight / 2), faceLess32(), 0)) << "disabled frame";
    // The points lie in the band's top, the face's top, the band's bottom and below the text. One
    // colour at all four shows that a disabled button has neither gradient nor separate band.
    for (POINT p : {POINT{6, 2}, POINT{6, 4}, POINT{6, kHeight - 3}, POINT{kWidth / 2, kHeight - 6}})
        EXPECT_TRUE(colorNear(pixelOf(b, p.x, p.y), RGB(245, 244, 234), 0)) << "disabled fill " << p.x << "," << p.y;
}

TEST_F(SkinTest, CheckedLookIsAFourCornerBand) {
    HWND b = makeButton(L"OK");
    SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
    // The top row differs between left and right, which a plain vertical gradient could not give.
    // The bottom sample sits midway between two corners, so it is a blend and gets its own
    // tolerance.
    EXPECT_TRUE(colorNear(pixelOf(b, 3, 2), RGB(214, 203, 189)));
    EXPECT_TRUE(colorNear(pixelOf(b, kWidth - 4, 2), RGB(214, 207, 198)));
    EXPECT_TRUE(colorNear(pixelOf(b, kWidth / 2, kHeight - 3), RGB(247, 243, 239), 3));
    EXPECT_TRUE(colorNear(pixelOf(b, 6, 4), kPressed.top)) << "pressed face";
    // Pressed wins over checked.
    SendMessageW(b, BM_SETSTATE, TRUE, 0);
    // Both states are set here, and the band must be the flat pressed one. They are then cleared
    // one after the other, and the normal look returns once neither is left.
    expectLook(b, kPressed, kPressed, "pressed and checked");
    SendMessageW(b, BM_SETSTATE, FALSE, 0);
    SendMessageW(b, BM_SETCHECK, BST_UNCHECKED, 0);
    expectLook(b, kNormalBand, kNormalFace, "unchecked");
}

TEST_F(SkinTest, SkinnedButtonStillClicksAndShowsThePress) {
    HWND b = makeButton(L"OK");
    int clicks = 0;
    buttons.back()->onClick = [&] { ++clicks; };
    // The point (50, 15) is the middle of the 100 x 30 button. SendMessageW returns once the press
    // is handled, so the look can be sampled while the button is still held.
    SendMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 15));
    expectLook(b, kPressed, kPressed, "held down");
    EXPECT_EQ(GetFocus(), b);
    SendMessageW(b, WM_LBUTTONUP, 0, MAKELPARAM(50, 15));
    EXPECT_EQ(clicks, 1);
    // The press gave the button the focus and the release does not take it away, so the hot band
    // is expected here rather than the normal one.
    expectLook(b, kHotBand, kNormalFace, "released, focused");
    EXPECT_TRUE(IsWindowVisible(b));
}

TEST_F(SkinTest, PointerOverAndAwayWithoutAClick) {
    HWND b = makeButton(L"OK");
    RECT r;
    GetWindowRect(b, &r);
    // The real pointer has to move too: Windows reports a leave at once when tracking starts while
    // the pointer is elsewhere, so the message alone would not hold the hot look.
    SetCursorPos(r.left + 50, r.top + 15);
    SendMessageW(b, WM_MOUSEMOVE, 0, MAKELPARAM(50, 15));
    expectLook(b, kHotBand, kNormalFace, "pointer over");
    SetCursorPos(1200, 1000);
    // The leave notice arrives through the message queue, so messages are pumped until the band's
    // top row turns normal; the full look is checked after that.
    EXPECT_TRUE(testhost::pumpUntil([&] { return colorNear(pixelOf(b, 6, 2), kNormalBand.top); }));
    expectLook(b, kNormalBand, kNormalFace, "pointer gone");
}

TEST_F(SkinTest, DisabledTextIsGreyAndPressedTextMoves) {
    auto a = placedAt<PushButtonArgs>(host.hwnd(), 10, 10, kWidth, kHeight);
    a.text = L"\x2588\x2588";  // solid blocks: whole pixels of text colour
    a.font = FontSpec{L"Tahoma", 16, FW_BOLD};
    PushButton button;
    ASSERT_TRUE(button.create(a));
    host.settle();
    // Counts the columns of the middle row that show the ink colour and stores the leftmost in
    // `first`, or -1 if there is none. Starting at 4 and ending 4 short of the right edge keeps
    // frame and band out of the count.
    auto inkColumns = [&](COLORREF ink, int& first) {
        int n = 0;
        first = -1;
        for (int x = 4; x < kWidth - 4; ++x)
            if (colorNear(pixelOf(button.hwnd(), x, kHeight / 2), ink, 10)) {
                if (first < 0) first = x;
                ++n;
            }
        return n;
    };
    int first = 0, pressedFirst = 0, disabledFirst = 0;
    // Stops the test if no text was found, as `first` would then be -1 and the position
    // comparisons below would mean nothing.
    ASSERT_GT(inkColumns(RGB(0, 0, 0), first), 4);
    SendMessageW(button.hwnd(), BM_SETSTATE, TRUE, 0);
    ASSERT_GT(inkColumns(RGB(0, 0, 0), pressedFirst), 4);
    // Pressing shifts the text one pixel to the right. Only the sideways shift is measured, since
    // a single row is scanned.
    EXPECT_EQ(pressedFirst, first + 1);
    SendMessageW(button.hwnd(), BM_SETSTATE, FALSE, 0);
    EnableWindow(button.hwnd(), FALSE);
    EXPECT_GT(inkColumns(RGB(165, 162, 148), disabledFirst), 4);
    EXPECT_EQ(disabledFirst, first);
}

TEST_F(SkinTest, EditFrameOnBorderedBoxesOnly) {
    auto a = placedAt<EditBoxArgs>(host.hwnd(), 10, 60, 150, 24);
    a.sunkenBorder = true;
    a.backColor = RGB(255, 255, 255);
    EditBox bordered;
    ASSERT_TRUE(bordered.create(a));
    host.settle();
    const HWND e = bordered.hwnd();
    ASSERT_TRUE(skinRestyles(e));
    // Sampled in window coordinates because an edit box's border lies outside its client area. The
    // box is 150 x 24, so x = 149 is its last column and y = 22 the row just inside the bottom
    // frame.
    EXPECT_EQ(windowPixelOf(e, 0, 12), kOliveEditFrame);
    EXPECT_EQ(windowPixelOf(e, 75, 0), kOliveEditFrame);
    EXPECT_EQ(windowPixelOf(e, 149, 12), kOliveEditFrame);
    EXPECT_EQ(windowPixelOf(e, 1, 12), RGB(255, 255, 255));
    EXPECT_EQ(windowPixelOf(e, 75, 22), RGB(255, 255, 255));

    // Read-only changes just the fill to the button face and keeps the olive frame; disabling,
    // tested next, changes the frame as well.
    SendMessageW(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_EQ(windowPixelOf(e, 0, 12), kOliveEditFrame);
    EXPECT_EQ(windowPixelOf(e, 1, 12), buttonFace());
    SendMessageW(e, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(windowPixelOf(e, 1, 12), RGB(255, 255, 255));
    EnableWindow(e, FALSE);
    EXPECT_EQ(windowPixelOf(e, 0, 12), faceLess32());
    EXPECT_EQ(windowPixelOf(e, 1, 12), buttonFace());
    // Enabled again before the typing, because a disabled window cannot take the keyboard focus.
    EnableWindow(e, TRUE);
    // Typing (and the scrolling it brings) keeps the frame.
    SetFocus(e);
    for (int i = 0; i < 40; ++i) SendMessageW(e, WM_CHAR, L'w', 1);
    host.settle();
    EXPECT_EQ(windowPixelOf(e, 0, 12), kOliveEditFrame);
    EXPECT_EQ(windowPixelOf(e, 1, 12), RGB(255, 255, 255));
}

TEST_F(SkinTest, BorderlessEditLooksAsWithoutTheSkin) {
    auto a = placedAt<EditBoxArgs>(host.hwnd(), 10, 100, 150, 40);
    a.multiLine = true;
    a.backColor = RGB(255, 255, 255);
    a.text = L"help";
    // Builds a fresh box on each call and destroys it on return, so the second one is created with
    // the skin off instead of being converted. A grid of every third pixel gives 14 rows of 50, or
    // 700 samples.
    auto look = [&] {
        EditBox box;
        EXPECT_TRUE(box.create(a));
        host.settle();
        std::vector<COLORREF> px;
        for (int y = 0; y < 40; y += 3)
            for (int x = 0; x < 150; x += 3) px.push_back(windowPixelOf(box.hwnd(), x, y));
        return px;
    };
    const auto skinnedLook = look();
    switchSkinOn(SkinScheme::Off);
    const auto plainLook = look();
    EXPECT_EQ(skinnedLook, plainLook);
}

TEST_F(SkinTest, ExistingControlsAreRestyledAndSwitchingOffRestoresThem) {
    // SetUp has already switched the skin on, so it goes off first; otherwise the button would be
    // skinned from its creation and the takeover would not be tested.
    switchSkinOn(SkinScheme::Off);
    HWND before = makeButton(L"Before");
    ASSERT_FALSE(skinRestyles(before));
    EXPECT_FALSE(colorNear(pixelOf(before, 1, kHeight / 2), kOliveFrame, 0));
    // A button nested two levels down is found as well.
    HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 120, 10, 150, 80, host.hwnd(), nullptr,
                                 nullptr, nullptr);
    HWND inner =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 150, 80, panel, nullptr, nullptr, nullptr);
    // Created straight from the window class, not through PushButton, so the takeover cannot
    // depend on the wrapper.
    HWND nested = CreateWindowExW(0, L"BUTTON", L"Nested", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, kWidth, kHeight,
                                  inner, nullptr, nullptr, nullptr);
    switchSkinOn(SkinScheme::OliveGreen);
    EXPECT_EQ(skinScheme(), SkinScheme::OliveGreen);
    EXPECT_TRUE(skinRestyles(before));
    EXPECT_TRUE(skinRestyles(nested));
    host.settle();
    EXPECT_EQ(pixelOf(before, 1, kHeight / 2), kOliveFrame);
    EXPECT_EQ(pixelOf(nested, 1, kHeight / 2), kOliveFrame);
    switchSkinOn(SkinScheme::Off);
    EXPECT_EQ(skinScheme(), SkinScheme::Off);
    EXPECT_FALSE(skinRestyles(before));
    host.settle();
    EXPECT_FALSE(colorNear(pixelOf(before, 1, kHeight / 2), kOliveFrame, 0));
    // Destroys `inner` and `nested` along with it; `before` belongs to the fixture.
    DestroyWindow(panel);
}

TEST_F(SkinTest, ClassificationByClassAndStyle) {
    struct Case {
        const wchar_t* cls;
        DWORD style;
        const wchar_t* text;
        bool restyled;
    } cases[] = {
        {L"BUTTON", BS_PUSHBUTTON, L"Push", true},
        {L"BUTTON", BS_DEFPUSHBUTTON, L"Default", true},
        {L"BUTTON", BS_AUTOCHECKBOX, L"Check", true},
        {L"BUTTON", BS_AUTORADIOBUTTON, L"Radio", true},
        {L"BUTTON", BS_GROUPBOX, L"Group", true},
        {L"BUTTON", BS_OWNERDRAW, L"Owner", false},
        {L"BUTTON", BS_PUSHBUTTON | BS_BITMAP, L"", false},
        {L"BUTTON", WS_TABSTOP, L"", false},  // textless, exactly child plus tab stop
        {L"BUTTON", WS_TABSTOP | BS_CENTER, L"", true},
        {L"EDIT", WS_BORDER, L"", true},
        {L"COMBOBOX", CBS_DROPDOWNLIST, L"", true},
        {L"COMBOBOX", CBS_SIMPLE, L"", false},
        {L"STATIC", 0, L"Static", false},
        {L"SysListView32", 0, L"", false},
        {L"SCROLLBAR", 0, L"", false},
    };
    // The controls are never shown, so the decision must already stand after creation, without any
    // painting. WS_CHILD is added to each style, which makes the bare WS_TABSTOP row exactly child
    // plus tab stop; adding BS_CENTER to it flips the answer.
    for (const Case& c : cases) {
        HWND hwnd =
            CreateWindowExW(0, c.cls, c.text, WS_CHILD | c.style, 0, 0, 60, 20, host.hwnd(), nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(skinRestyles(hwnd), c.restyled) << std::string(c.cls, c.cls + wcslen(c.cls)) << " " << c.style;
        DestroyWindow(hwnd);
        // Windows can reuse handle values, so an entry that outlived its control could be taken
        // for a later window.
        EXPECT_FALSE(skinRestyles(hwnd)) << "removed with the control";
    }
}

// A message box runs its own loop; a thread timer looks at its button from
// inside that loop and then closes it.
struct MessageBoxProbe {
    bool found = false;
    bool restyled = false;
    COLORREF frame = 0, ring = 0;
    int height = 0;
};
// A timer callback gets no pointer of the caller's, so the results travel through this global; the
// test resets it before starting the timer.
MessageBoxProbe probe;

// Returns TRUE to go on to the next window and FALSE to stop at the match, whose handle it writes
// through `found`. Without a match the caller's handle stays null.
BOOL CALLBACK findMessageBox(HWND hwnd, LPARAM found) {
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (std::wstring(title) != L"Skin probe") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

void CALLBACK inspectMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMessageBox, reinterpret_cast<LPARAM>(&box));
    // Returning with the timer still running makes the next tick try again until the box is up.
    if (!box || !IsWindowVisible(box)) return;
    // Stopped before the inspection, so no later tick repeats it. The id comes from the callback
    // because Windows picks one itself for a timer without a window.
    KillTimer(nullptr, id);
    HWND button = FindWindowExW(box, nullptr, L"Button", nullptr);
    probe.found = button != nullptr;
    if (button) {
        // Forces the box and its button to paint now, before the pixels are read.
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT r;
        // The system chooses the size of this button, so the middle row is worked out from its
        // real height instead of kHeight.
        GetClientRect(button, &r);
        probe.height = r.bottom;
        probe.restyled = skinRestyles(button);
        probe.frame = pixelOf(button, 1, r.bottom / 2);
        probe.ring = pixelOf(button, 0, r.bottom / 2);
    }
    // Posted rather than sent, so the callback returns first and the box's own loop then closes
    // it. It is done even when no button was found, as MessageBoxW would otherwise not return.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(SkinTest, MessageBoxButtonIsSkinned) {
    probe = {};
    // Must come before MessageBoxW, which blocks until the box is closed; the box's loop is what
    // delivers the ticks.
    SetTimer(nullptr, 0, 50, inspectMessageBox);
    MessageBoxW(nullptr, L"Probe", L"Skin probe", MB_OK);
    ASSERT_TRUE(probe.found);
    EXPECT_TRUE(probe.restyled);
    EXPECT_GT(probe.height, 6);
    EXPECT_EQ(probe.frame, kOliveFrame);
    EXPECT_EQ(probe.ring, buttonFace());
}

}  // namespace
