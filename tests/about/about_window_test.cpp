// The about window under Wine: frame, control table, shape, keys, mouse and
// modality, with a plain program window standing in for the main window.
//
// showAboutWindow() blocks in its own message loop, so each test hands it a
// script: steps run from a thread timer inside that loop, one per tick. The
// system makes WM_TIMER only once the queue holds nothing else, so the input
// a step sends has been handled before the next step looks at the result.
#include <gtest/gtest.h>

#include "platform/owners.h"
#include "tests/support/message_pump.h"
#include "tests/support/pixels.h"
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/program.h"
#include "platform/window.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "ui/about/about_window.h"
#include "ui/controls/control.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/picture_button.h"
#include "ui/controls/push_button.h"
#include "ui/controls/skin.h"

using ui::about::AboutWindow;

namespace {

// Size in pixels of the about window and of its background picture. The expected centre, the scan
// of the outline and the picture test all rest on this pair, so a background of another size has
// to be matched here.
constexpr int kWidth = 395, kHeight = 294;

using tests::support::colorNear;
using tests::support::pixelOf;
using tests::support::pump;
using tests::support::pumpUntil;

// Input as the user gives it: through the system's input queue.
void sendMouse(DWORD flags) {
    // The zeroed structure leaves dx and dy at 0 and no MOUSEEVENTF_ABSOLUTE flag is passed, so
    // the event happens wherever the cursor already is. That is why pointerTo() sets the cursor
    // first and why a button event needs no place of its own.
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}
void pointerTo(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    sendMouse(MOUSEEVENTF_MOVE);  // a move message at the new place
}
// Press and release go in one SendInput call, which keeps other input from slipping in between
// them. Without the release the key would still count as held down in the tests that follow.
void pressKey(WORD vk) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

RECT windowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// A window-relative point on the screen.
POINT onScreen(HWND window, int x, int y) {
    RECT r = windowRect(window);
    return {r.left + x, r.top + y};
}

// A control's rectangle relative to its window's top-left corner.
RECT placeIn(HWND window, HWND control) {
    // Both rectangles are in screen coordinates, so taking off the window's corner makes the
    // result independent of where the window stands: with the window at (442, 365), a label at
    // (471, 369) gives left 29, top 4.
    RECT w = windowRect(window), c = windowRect(control);
    return {c.left - w.left, c.top - w.top, c.right - w.left, c.bottom - w.top};
}

std::wstring textOf(HWND hwnd) { return platform::readText(hwnd); }

// Looks the window up by its title on each call instead of keeping a pointer, since the window
// comes and goes during a test. Null when no top-level window has that title, or when the program
// window behind it is of another class.
AboutWindow* openAboutWindow() {
    HWND h = FindWindowW(nullptr, L"关于");
    return h ? dynamic_cast<AboutWindow*>(platform::programWindowFor(h)) : nullptr;
}

// The main window's stand-in: a program window covered by one label that
// counts the presses it receives.
class StandIn : public platform::Window {
public:
    int presses = 0;

protected:
    platform::WindowFrame frame() const override { return {L"Stand-in", 300, 200}; }
    bool createControls() override {
        ui::controls::LabelArgs a;
        a.parent = hwnd();
        a.width = 300;
        a.height = 200;
        a.visible = false;
        pad_.create(a);
        // The callback captures `this`; pad_ is a member, so the callback goes away together with
        // the counter it writes to.
        pad_.onLeftButtonDown = [this](int, int, unsigned) { ++presses; };
        addControl({L"pad", pad_.hwnd()});
        return true;
    }
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        return ui::controls::handleParentMessage(message, wParam, lParam, result);
    }

private:
    ui::controls::TransparentLabel pad_;
};

// Steps run inside the about window's modal loop. A step returns true when
// done, false to be asked again at the next tick. The last step must close
// the window; a step that never finishes, or a window still open when the
// steps are done, fails the test and the window is closed so that the test
// ends.
class Script {
public:
    using Step = std::function<bool(AboutWindow&)>;

    // Steps run in the order they are added. Returning the script itself lets a test build and run
    // it in one expression, and a temporary Script() lives until that whole expression, run()
    // included, has ended.
    Script& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Wraps an action as a step that is done after one call. An ASSERT_ that fails inside the
    // action returns from the action only; the wrapper still returns true, so the script goes on
    // to the step that closes the window.
    Script& act(std::function<void(AboutWindow&)> action) {
        return then([action](AboutWindow& w) {
            action(w);
            return true;
        });
    }
    // Lets the queue drain for a few ticks.
    Script& settle(int ticks = 3) {
        // The count is held by a shared pointer because std::function copies its lambda, and every
        // copy has to count down the same number. With 3 ticks the step answers false at 2, false
        // at 1 and true at 0, so it ends on its third tick.
        auto left = std::make_shared<int>(ticks);
        return then([left](AboutWindow&) { return --*left <= 0; });
    }

    // Returns only after the about window has closed. The timer has to be set before
    // showAboutWindow(), because that call does not come back while the window is open and the
    // steps run from inside it.
    void run() {
        next_ = 0;
        tries_ = 0;
        running_ = this;
        // A timer without a window has its callback called by whichever message loop dispatches on
        // this thread, here the about window's own. The system picks the identifier, which
        // KillTimer needs afterwards.
        UINT_PTR timer = SetTimer(nullptr, 0, 20, &Script::tick);
        ui::about::showAboutWindow();
        KillTimer(nullptr, timer);
        // KillTimer does not remove a WM_TIMER already in the queue; should one still be
        // dispatched by a later pump, tick() finds no running script and returns.
        running_ = nullptr;
        // The closing step counts as done before its key press is handled, so the numbers agree
        // after a normal close. If an earlier step closes the window by mistake, next_ stays
        // short, which is how tests that expect a key or click to do nothing notice that it did
        // something.
        EXPECT_EQ(next_, steps_.size()) << "the window closed before step " << next_ << " ran";
        EXPECT_EQ(openAboutWindow(), nullptr);
        // Handles what the closing left in the queue, so that the next script or check does not
        // start in the middle of it.
        pump();
    }

private:
    // Ticks allowed to one step, and to the closing after the last step: 250 at 20 ms each is
    // about five seconds.
    static constexpr int kMaxTries = 250;

    // A timer callback gets no pointer of the caller's, so it reaches its script through running_.
    // Ticks that come before the window exists return without counting as tries; the time limit
    // starts with the window.
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = running_;
        AboutWindow* w = openAboutWindow();
        if (!s || !w) return;
        if (s->next_ < s->steps_.size()) {
            // A finished step ends the tick even when more steps wait, so its messages are handled
            // before the next one runs. Each step starts with a fresh count of tries.
            if (s->steps_[s->next_](*w)) {
                ++s->next_;
                s->tries_ = 0;
                return;
            }
        }
        // Reached both by a step that answered false and by a tick after the last step with the
        // window still open, so one limit covers both. The 250th such tick in a row reports the
        // failure.
        if (++s->tries_ < kMaxTries) return;
        if (s->next_ < s->steps_.size())
            ADD_FAILURE() << "step " << s->next_ << " never finished";
        else
            ADD_FAILURE() << "the window is still open after the last step";
        DestroyWindow(w->hwnd());
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int tries_ = 0;
    // Set only for the length of run(), so one script can run at a time; a step must not start
    // another.
    static Script* running_;
};
Script* Script::running_ = nullptr;

// One stand-in serves every test: under Wine without a window manager each
// window that goes away costs a wait of its own.
class AboutWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto owned = std::make_unique<StandIn>();
        standIn_ = owned.get();
        if (platform::loadWindow(std::move(owned), false)) standInHwnd_ = standIn_->hwnd();
    }
    static void TearDownTestSuite() {
        if (IsWindow(standInHwnd_)) DestroyWindow(standInHwnd_);
        pump();
    }
    void SetUp() override {
        ASSERT_TRUE(IsWindow(standInHwnd_));
        SetCursorPos(1270, 1010);  // the pointer out of every window's way
        standIn_->presses = 0;
        moveStandIn(0, 0);
        SetForegroundWindow(standInHwnd_);
        ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == standInHwnd_; }));
    }
    static void moveStandIn(int x, int y) {
        // The two zeros for the size are ignored because of SWP_NOSIZE; the other flags keep the
        // stacking order and the active window as they were.
        SetWindowPos(standInHwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump();
    }
    // The top-left corner expected of a centred window, halves rounded down: on a 1280 by 1024
    // screen (1280 - 395) / 2 gives 442 and (1024 - 294) / 2 gives 365.
    static POINT centre() {
        return {(GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2};
    }

    static StandIn* standIn_;
    static HWND standInHwnd_;
};
StandIn* AboutWindowTest::standIn_ = nullptr;
HWND AboutWindowTest::standInHwnd_ = nullptr;

// Frame and modality --------------------------------------------------------

TEST_F(AboutWindowTest, OpensCentredOnTheScreenWhereverTheMainWindowIs) {
    // Two places far apart: a position worked out from the main window would differ between the
    // two openings, while the centre of the screen stays the same.
    for (POINT standInAt : {POINT{0, 0}, POINT{900, 700}}) {
        SCOPED_TRACE(::testing::Message() << "stand-in at " << standInAt.x << ", " << standInAt.y);
        moveStandIn(standInAt.x, standInAt.y);
        Script()
            .act([&](AboutWindow& w) {
                RECT r = windowRect(w.hwnd());
                EXPECT_EQ(r.left, centre().x);
                EXPECT_EQ(r.top, centre().y);
                EXPECT_EQ(r.right - r.left, kWidth);
                EXPECT_EQ(r.bottom - r.top, kHeight);
                RECT client{};
                GetClientRect(w.hwnd(), &client);
                EXPECT_EQ(client.right, kWidth) << "no border, no caption";
                EXPECT_EQ(client.bottom, kHeight);
            })
            .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
            .run();
    }
}

TEST_F(AboutWindowTest, IsABorderlessModalWindowOwnedByTheHiddenOwner) {
    Script()
        .act([&](AboutWindow& w) {
            HWND h = w.hwnd();
            EXPECT_EQ(textOf(h), L"关于");
            LONG style = GetWindowLongW(h, GWL_STYLE);
            // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a border alone fails two of
            // these checks; the printed bit tells which ones.
            for (LONG bit : {LONG(WS_CAPTION), LONG(WS_BORDER), LONG(WS_DLGFRAME), LONG(WS_THICKFRAME),
                             LONG(WS_SYSMENU), LONG(WS_MINIMIZEBOX), LONG(WS_MAXIMIZEBOX)})
                EXPECT_EQ(style & bit, 0) << "style bit " << std::hex << bit;
            EXPECT_EQ(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
            EXPECT_EQ(GetWindow(h, GW_OWNER), platform::hiddenOwnerWindow());
            EXPECT_NE(SendMessageW(h, WM_GETICON, ICON_BIG, 0), 0);
            EXPECT_NE(SendMessageW(h, WM_GETICON, ICON_SMALL, 0), 0);
            EXPECT_EQ(GetActiveWindow(), h);
            EXPECT_EQ(GetFocus(), w.control(L"按钮1")) << "the focus starts on 确定";
            EXPECT_FALSE(IsWindowEnabled(standInHwnd_));
        })
        .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
        .run();
    // Enabling is checked at once because showAboutWindow() has already returned; activation may
    // still need messages to be handled, so that check pumps until it comes true.
    EXPECT_TRUE(IsWindowEnabled(standInHwnd_));
    EXPECT_TRUE(pumpUntil([&] { return GetActiveWindow() == standInHwnd_; })) << "the main window is active again";
}

TEST_F(AboutWindowTest, PressesOnTheMainWindowDoNothingWhileItIsOpen) {
    POINT onStandIn{100, 100};
    Script()
        .act([&](AboutWindow&) {
            pointerTo(onStandIn);
            sendMouse(MOUSEEVENTF_LEFTDOWN);
            sendMouse(MOUSEEVENTF_LEFTUP);
        })
        .settle()
        .act([&](AboutWindow& w) {
            EXPECT_EQ(standIn_->presses, 0);
            EXPECT_EQ(GetActiveWindow(), w.hwnd());
            pressKey(VK_ESCAPE);
        })
        .run();
    // The same click is repeated with the window closed. Had the point missed the pad, the zero
    // count above would prove nothing; the one press counted here shows that the click does reach
    // it.
    ASSERT_TRUE(pumpUntil([&] { return GetActiveWindow() == standInHwnd_; }));
    pointerTo(onStandIn);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(pumpUntil([&] { return standIn_->presses == 1; })) << "presses work again once it is closed";
}

// Controls and look ---------------------------------------------------------

enum class Kind { Label, PictureButton, PushButton };

struct ControlRow {
    const wchar_t* name;
    Kind kind;
    RECT place;  // left, top, right, bottom relative to the window
    std::wstring text;
    bool tabStop;
    bool handPointer;
};

TEST_F(AboutWindowTest, ControlTable) {
    // Taken from the loader, so the table checks only that the label shows the loaded text; its
    // wording and layout are checked by the AboutText test.
    const std::wstring aboutText = ui::about::loadAboutText();
    // From the top of the stacking order to the bottom.
    const std::vector<ControlRow> table = {
        {L"透明标签_cad", Kind::Label, {29, 4, 29 + 27, 4 + 18}, L"关于", false, false},
        {L"图形按钮1", Kind::PictureButton, {361, 1, 361 + 28, 1 + 28}, L"", false, true},
        {L"透明标签2", Kind::Label, {0, 0, 392, 64}, L"", false, false},
        {L"按钮1", Kind::PushButton, {318, 262, 318 + 64, 262 + 24}, L"确定", true, false},
        {L"透明标签1", Kind::Label, {0, 70, 400, 240}, aboutText, false, false},
    };
    Script()
        .act([&](AboutWindow& w) {
            // Asserted before the loop, which uses the table's index on controls() and would run
            // past the end of a shorter list.
            ASSERT_EQ(w.controls().size(), table.size());
            // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so this walk runs
            // beside controls() and ties its order to the stacking order. After the last row the
            // walk has to be at null, which also catches a child that was never added to
            // controls().
            HWND stacked = GetWindow(w.hwnd(), GW_CHILD);
            for (size_t i = 0; i < table.size(); ++i) {
                const ControlRow& row = table[i];
                SCOPED_TRACE(::testing::Message() << "row " << i);
                const platform::ControlEntry& entry = w.controls()[i];
                EXPECT_EQ(entry.name, row.name);
                HWND h = entry.hwnd;
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(stacked, h) << "stacking order";
                stacked = GetWindow(stacked, GW_HWNDNEXT);

                // Window rectangles are not clipped to the parent, so the last label reads 400
                // wide although the window ends at 395.
                RECT at = placeIn(w.hwnd(), h);
                EXPECT_EQ(at.left, row.place.left);
                EXPECT_EQ(at.top, row.place.top);
                EXPECT_EQ(at.right, row.place.right);
                EXPECT_EQ(at.bottom, row.place.bottom);
                EXPECT_EQ(textOf(h), row.text);
                EXPECT_TRUE(IsWindowVisible(h));
                EXPECT_TRUE(IsWindowEnabled(h));
                EXPECT_EQ(entry.tabStop, row.tabStop);
                EXPECT_EQ(entry.tabOrder, 0);

                // A null result is no trouble for the casts below: dynamic_cast of null is null,
                // so a window with no control object behind it fails its row as a wrong class
                // would.
                ui::controls::Control* c = ui::controls::Control::fromWindow(h);
                switch (row.kind) {
                case Kind::Label:
                    EXPECT_NE(dynamic_cast<ui::controls::TransparentLabel*>(c), nullptr);
                    break;
                case Kind::PictureButton:
                    EXPECT_NE(dynamic_cast<ui::controls::PictureButton*>(c), nullptr);
                    break;
                case Kind::PushButton:
                    EXPECT_NE(dynamic_cast<ui::controls::PushButton*>(c), nullptr);
                    break;
                }
                // Asks the control for its cursor directly, without moving the pointer; lParam
                // carries the hit-test code low and the mouse message high. System cursors are
                // shared, so loading one again gives the same handle and the handles can be
                // compared.
                SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
                EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, row.handPointer ? IDC_HAND : IDC_ARROW));
            }
            EXPECT_EQ(stacked, nullptr) << "no other child windows";

            // Null when the name is unknown or belongs to another class of control, hence the
            // assertion on both labels before their colours are read.
            auto label = [&](const wchar_t* name) {
                return dynamic_cast<ui::controls::TransparentLabel*>(
                    ui::controls::Control::fromWindow(w.control(name)));
            };
            ASSERT_TRUE(label(L"透明标签_cad") && label(L"透明标签1"));
            EXPECT_EQ(label(L"透明标签_cad")->textColor(), RGB(236, 236, 236));
            EXPECT_EQ(label(L"透明标签1")->textColor(), RGB(0, 0, 0));
            EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(w.control(L"按钮1"), WM_GETFONT, 0, 0)),
                      GetStockObject(DEFAULT_GUI_FONT));
            // The button type is one value in the low bits of the style, not a set of flags, and
            // BS_PUSHBUTTON is 0, so the type has to be masked out and compared as a whole.
            LONG buttonType = GetWindowLongW(w.control(L"按钮1"), GWL_STYLE) & BS_TYPEMASK;
            EXPECT_EQ(buttonType, BS_PUSHBUTTON) << "never a default button";
        })
        .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
        .run();
}

TEST_F(AboutWindowTest, DrawsItsBackgroundPictureAndTheCloseButton) {
    const ui::controls::Picture background = ui::controls::Picture::fromResource(IDR_ABOUT_BACKGROUND);
    const ui::controls::Picture closeNormal = ui::controls::Picture::fromResource(IDR_CLOSE_NORMAL);
    // The sizes are asserted first: the picture fills the window unscaled, which is what allows
    // the same coordinates to serve for the window and for the picture below.
    ASSERT_EQ(background.width(), kWidth);
    ASSERT_EQ(background.height(), kHeight);
    ASSERT_FALSE(closeNormal.empty());
    Script()
        .act([](AboutWindow& w) { RedrawWindow(w.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); })
        .settle()
        .act([&](AboutWindow& w) {
            // Places that no text covers: header, body, the border corners.
            for (POINT p : {POINT{200, 20}, POINT{100, 10}, POINT{60, 50}, POINT{100, 250}, POINT{1, 150},
                            POINT{394, 150}, POINT{394, 293}, POINT{200, 293}}) {
                SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y);
                EXPECT_TRUE(colorNear(pixelOf(w.hwnd(), p.x, p.y), background.pixel(p.x, p.y), 2));
            }
            // These points are relative to the button, so (3, 3) is (364, 4) in the window. The
            // normal look is expected because SetUp() left the pointer far from the button.
            HWND closer = w.control(L"图形按钮1");
            for (POINT p : {POINT{3, 3}, POINT{14, 14}, POINT{24, 6}})
                EXPECT_TRUE(colorNear(pixelOf(closer, p.x, p.y), closeNormal.pixel(p.x, p.y), 2));
        })
        .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
        .run();
}

TEST_F(AboutWindowTest, KeyColourPixelsAreCutOutOfTheOutline) {
    // Pixels as (x, y) that the window's shape must leave out: 4 at the top-left corner and 8 + 3
    // + 4 at the top-right. A set drops duplicates, so the count of 19 asserted below also catches
    // a pixel entered twice.
    std::set<std::pair<int, int>> keyPixels = {{0, 0}, {1, 0}, {0, 1}, {0, 2}};
    for (int x = 391; x <= 394; ++x) keyPixels.insert({x, 0}), keyPixels.insert({x, 1});
    for (int x = 392; x <= 394; ++x) keyPixels.insert({x, 2});
    keyPixels.insert({393, 3});
    keyPixels.insert({394, 3});
    keyPixels.insert({394, 4});
    keyPixels.insert({394, 5});
    ASSERT_EQ(keyPixels.size(), 19u);

    Script()
        .act([&](AboutWindow& w) {
            // GetWindowRgn copies the window's shape into a region that must already exist, so an
            // empty one is made first. It returns ERROR for a window that has no shape set.
            platform::Region owned(CreateRectRgn(0, 0, 0, 0));
            HRGN region = owned.get();
            ASSERT_NE(GetWindowRgn(w.hwnd(), region), ERROR) << "the window has a shape";
            // Tests all 395 by 294 points, 116,130 in total, with (0, 0) at the window's corner.
            // Comparing whole sets makes a missing hole fail as well as one too many.
            std::set<std::pair<int, int>> holes;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (!PtInRegion(region, x, y)) holes.insert({x, y});
            EXPECT_EQ(holes, keyPixels);
            EXPECT_TRUE(PtInRegion(region, 2, 0));
            EXPECT_TRUE(PtInRegion(region, 390, 0));
            // The scan stops at column 394 and row 293, so the first column and the first row
            // outside the picture are tried separately.
            EXPECT_FALSE(PtInRegion(region, kWidth, 0)) << "nothing beyond the picture";
            EXPECT_FALSE(PtInRegion(region, 0, kHeight));
        })
        .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
        .run();
}

TEST_F(AboutWindowTest, OkButtonOpensInTheSkinsFocusedLook) {
    ui::controls::switchSkinOn(ui::controls::SkinScheme::OliveGreen);  // as the main window's creation handler does
    Script()
        .act([](AboutWindow& w) { RedrawWindow(w.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); })
        .settle()
        .act([](AboutWindow& w) {
            // RDW_UPDATENOW without RDW_INVALIDATE, as in the first step, paints only what was
            // already waiting to be painted; a button that missed its focused look on opening
            // would therefore still show it here.
            HWND ok = w.control(L"按钮1");
            EXPECT_EQ(GetFocus(), ok);
            // Halfway down the left side of the band, which runs from
            // RGB(255, 240, 207) at the top to RGB(229, 151, 0) at the bottom.
            // Sampled as the window opened: no repaint is forced on it.
            EXPECT_TRUE(colorNear(pixelOf(ok, 2, 12), RGB(242, 195, 103), 30)) << "focused band of 确定";
            // Column 1 is the frame, one pixel left of the band sampled above. The frame is a flat
            // colour and is held to a tolerance of 2, while a point in the gradient is allowed 30.
            EXPECT_TRUE(colorNear(pixelOf(ok, 1, 12), RGB(55, 98, 6), 2)) << "olive frame of 确定";
        })
        .act([](AboutWindow&) { pressKey(VK_ESCAPE); })
        .run();
    // The skin outlasts the window, so it is switched off again for the tests that follow.
    ui::controls::switchSkinOn(ui::controls::SkinScheme::Off);
}

// Keys ----------------------------------------------------------------------

TEST_F(AboutWindowTest, EnterDoesNothingSpaceOnOkCloses) {
    // That Enter leaves the window open is shown by the later steps getting to run: if Enter
    // closed it, run() would report the window closed before step 1.
    Script()
        .act([](AboutWindow&) { pressKey(VK_RETURN); })
        .settle()
        .act([](AboutWindow& w) { EXPECT_EQ(GetFocus(), w.control(L"按钮1")); })
        .act([](AboutWindow&) { pressKey(VK_SPACE); })
        .run();
}

TEST_F(AboutWindowTest, EscCloses) {
    Script().act([](AboutWindow&) { pressKey(VK_ESCAPE); }).run();
    EXPECT_TRUE(IsWindowEnabled(standInHwnd_));
}

// Mouse ---------------------------------------------------------------------

TEST_F(AboutWindowTest, ClosePictureButtonClosesOnlyWhenReleasedOverIt) {
    auto closer = [](AboutWindow& w) {
        return dynamic_cast<ui::controls::PictureButton*>(ui::controls::Control::fromWindow(w.control(L"图形按钮1")));
    };
    // Presses the button at its centre, leaves it with the mouse button held, releases outside and
    // then makes a whole click. The two checks of state() are polled with then(), since the state
    // changes only once the control has handled the input.
    Script()
        .act([](AboutWindow& w) {
            pointerTo(onScreen(w.hwnd(), 361 + 14, 1 + 14));
            sendMouse(MOUSEEVENTF_LEFTDOWN);
        })
        .then([&](AboutWindow& w) { return closer(w)->state() == ui::controls::PictureButton::State::Pressed; })
        .act([](AboutWindow& w) { pointerTo(onScreen(w.hwnd(), 200, 150)); })
        .then([&](AboutWindow& w) { return closer(w)->state() == ui::controls::PictureButton::State::Normal; })
        .act([](AboutWindow&) { sendMouse(MOUSEEVENTF_LEFTUP); })
        .settle()
        .act([](AboutWindow& w) {
            // This step is reached only if the release outside the button left the window open;
            // otherwise run() reports that it closed before step 5, the settling.
            pointerTo(onScreen(w.hwnd(), 361 + 14, 1 + 14));
            sendMouse(MOUSEEVENTF_LEFTDOWN);
            sendMouse(MOUSEEVENTF_LEFTUP);
        })
        .run();
}

// Dragging moves this opening only: the next one is a fresh window, centred
// again, with the same controls in the same places.
TEST_F(AboutWindowTest, DraggedThenReopenedShowsTheSameWindowCentred) {
    struct Seen {
        RECT rect{};
        std::vector<std::pair<std::wstring, RECT>> controls;
        std::vector<std::wstring> texts;
    };
    // Appends to the lists of `seen`, so each opening needs a Seen of its own. Places are taken
    // relative to the window, which keeps them comparable wherever it stands.
    auto record = [](AboutWindow& w, Seen& seen) {
        seen.rect = windowRect(w.hwnd());
        for (const auto& c : w.controls()) {
            seen.controls.push_back({c.name, placeIn(w.hwnd(), c.hwnd)});
            seen.texts.push_back(textOf(c.hwnd));
        }
    };
    Seen first, second;
    Script()
        .act([&](AboutWindow& w) {
            record(w, first);
            // The point (200, 30) lies on the label that covers the header, so the drag is started
            // through that label. Press, move and release are separate steps, and each is handled
            // before the next is sent.
            pointerTo(onScreen(w.hwnd(), 200, 30));
            sendMouse(MOUSEEVENTF_LEFTDOWN);
        })
        .act([](AboutWindow& w) { pointerTo(onScreen(w.hwnd(), 200 + 40, 30 + 25)); })
        .act([](AboutWindow&) { sendMouse(MOUSEEVENTF_LEFTUP); })
        .settle()
        .act([&](AboutWindow& w) {
            RECT r = windowRect(w.hwnd());
            EXPECT_EQ(r.left, first.rect.left + 40);
            EXPECT_EQ(r.top, first.rect.top + 25);
            pressKey(VK_ESCAPE);
        })
        .run();
    Script()
        .act([&](AboutWindow& w) {
            record(w, second);
            pressKey(VK_ESCAPE);
        })
        .run();
    EXPECT_EQ(second.rect.left, centre().x);
    EXPECT_EQ(second.rect.top, centre().y);
    // The first rectangle was recorded before the drag, so equality means the place 40 right and
    // 25 down was not carried over to the next opening.
    EXPECT_TRUE(EqualRect(&first.rect, &second.rect));
    ASSERT_EQ(first.controls.size(), second.controls.size());
    for (size_t i = 0; i < first.controls.size(); ++i) {
        EXPECT_EQ(first.controls[i].first, second.controls[i].first);
        EXPECT_TRUE(EqualRect(&first.controls[i].second, &second.controls[i].second));
    }
    EXPECT_EQ(first.texts, second.texts);
}

// The about text ------------------------------------------------------------

std::vector<std::wstring> splitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Each CR LF ends one line and whatever follows the last one is a line too: "a", two breaks
    // and "b" give "a", "" and "b", and an empty text gives one empty line. A lone CR or LF stays
    // inside its line, where the test looks for it.
    for (;;) {
        size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return lines;
        start = end + 2;
    }
}

// With no output buffer the call only returns the size needed, without a terminator because the
// length is passed: "确定" gives 4, an ASCII letter 1. An empty text gives 0, which the check of the
// line widths relies on for the blank lines.
int bytesIn936(const std::wstring& text) {
    return WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
}

int leadingBlanks(const std::wstring& line) {
    // Counts ordinary spaces only; a line of nothing but spaces counts in full, so "  " gives 2.
    size_t n = line.find_first_not_of(L' ');
    return static_cast<int>(n == std::wstring::npos ? line.size() : n);
}

TEST(AboutText, FourteenLinesInTheirLayout) {
    const std::wstring text = ui::about::loadAboutText();
    ASSERT_FALSE(text.empty());
    const std::vector<std::wstring> lines = splitLines(text);
    // An assertion, because the checks below index up to lines[13].
    ASSERT_EQ(lines.size(), 14u);
    for (const auto& line : lines)
        EXPECT_EQ(line.find_first_of(L"\r\n"), std::wstring::npos) << "a line break other than CR LF";
    EXPECT_NE(text.substr(text.size() - 2), L"\r\n") << "nothing after the last line";

    // The text is 309 bytes with an eight-digit QQ number; another setting
    // changes the count by its own length, and none set shows "未设置".
    const std::wstring account = resources::chatAccount[0] ? resources::chatAccount : L"未设置";
    // With an eight-digit account this is 309, with ten digits 311, and with none set 307, since
    // "未设置" takes 6 bytes.
    EXPECT_EQ(bytesIn936(text), 309 - 8 + bytesIn936(account));
    BOOL lossy = FALSE;
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
    EXPECT_FALSE(lossy) << "every character exists in code page 936";
    // A Chinese Windows draws the label in 宋体, 6 pixels a byte of code page
    // 936: a line of more than 66 bytes wraps in the 400-pixel label, and the
    // line it pushes below the 14th is cut off.
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_LE(bytesIn936(lines[i]), 66) << "line " << i + 1;

    for (int empty : {1, 4, 9, 11, 13}) EXPECT_EQ(lines[empty - 1], L"") << "line " << empty;
    EXPECT_EQ(lines[1], L"  ");
    EXPECT_EQ(lines[9], L"   ");
    for (int picture = 5; picture <= 8; ++picture) {
        int indent = leadingBlanks(lines[picture - 1]);
        EXPECT_GE(indent, 3) << "line " << picture;
        EXPECT_LE(indent, 5) << "line " << picture;
    }
    const std::wstring& fence = lines[7];
    // Everything after the indent has to match, so a trailing blank would fail. At two bytes a
    // character the fence takes 36, at most 41 with its indent, well within the 66 allowed.
    EXPECT_EQ(fence.substr(leadingBlanks(fence)), std::wstring(18, L'╬'));
    EXPECT_EQ(leadingBlanks(lines[11]), 2);
    EXPECT_NE(lines[11].find(account), std::wstring::npos) << "the contact line carries the QQ number";
    EXPECT_EQ(leadingBlanks(lines[13]), 2);
    // The last line has no CR LF after it, so this blank is the very end of the text. It is one of
    // the bytes counted above: stripping trailing blanks from the text would fail both checks.
    EXPECT_EQ(lines[13].back(), L' ') << "the welcome line ends in a blank";
}

}  // namespace
