#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/window.h"
#include "tests/support/message_pump.h"

using namespace platform;

namespace {

struct Row {
    const wchar_t* name;
    bool tabStop;
    int tabOrder;
    bool visible;
};

// A window made of plain buttons from a control table.
class TableWindow : public Window {
public:
    TableWindow(std::vector<Row> rows, std::function<void(TableWindow&)> created = {})
        : rows_(std::move(rows)), created_(std::move(created)) {}
    std::function<void()> duringBuild;
    int eventsDuringBuild = 0;
    // Stands for a control that could not be created after the others were.
    bool lastControlFails = false;
    HWND* reportBuilt = nullptr;  // receives the window being built

protected:
    WindowFrame frame() const override { return {L"Table window", 300, 200}; }
    bool createControls() override {
        if (reportBuilt) *reportBuilt = hwnd();
        int y = 0;
        for (const auto& r : rows_) {
            HWND h = CreateWindowExW(0, L"BUTTON", r.name, WS_CHILD | BS_PUSHBUTTON, 10, y, 100, 20, hwnd(), nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
            addControl({r.name, h, r.tabStop, r.tabOrder, r.visible});
            y += 22;
        }
        raiseEvent([this] { ++eventsDuringBuild; });
        return !lastControlFails;
    }
    void onCreated() override {
        if (created_) created_(*this);
    }

private:
    std::vector<Row> rows_;
    std::function<void(TableWindow&)> created_;
};

std::wstring nameOf(const Window& w, HWND h) {
    for (const auto& c : w.controls())
        if (c.hwnd == h) return c.name;
    return h ? L"?" : L"(none)";
}

using tests::support::pump;

// Loads a table window and returns it (the platform owns it).
TableWindow* load(std::vector<Row> rows, std::function<void(TableWindow&)> created = {}) {
    auto owned = std::make_unique<TableWindow>(std::move(rows), std::move(created));
    TableWindow* w = owned.get();
    EXPECT_TRUE(loadWindow(std::move(owned), false));
    pump();
    return w;
}

void close(Window* w) {
    if (w && IsWindow(w->hwnd())) DestroyWindow(w->hwnd());
    pump();
}

const std::vector<Row> kTable = {
    {L"A", true, 0, true},  {L"B", true, 0, true},  {L"C", true, 10, true},
    {L"D", true, 0, false}, {L"E", false, 0, true}, {L"F", true, 0, true},
};

}  // namespace

TEST(Window, FocusOrderByTabOrderWithTiesInReverseTableOrder) {
    TableWindow* w = load(kTable);
    std::vector<std::wstring> order;
    for (HWND h : w->focusOrder()) order.push_back(nameOf(*w, h));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"F", L"B", L"A", L"C"}));

    // The first control of the focus order has the focus after creation.
    EXPECT_EQ(nameOf(*w, GetFocus()), L"F");

    std::vector<std::wstring> forward, backward;
    for (int i = 0; i < 5; ++i) {
        w->moveFocus(true);
        forward.push_back(nameOf(*w, GetFocus()));
    }
    EXPECT_EQ(forward, (std::vector<std::wstring>{L"B", L"A", L"C", L"F", L"B"}));
    for (int i = 0; i < 3; ++i) {
        w->moveFocus(false);
        backward.push_back(nameOf(*w, GetFocus()));
    }
    EXPECT_EQ(backward, (std::vector<std::wstring>{L"F", L"C", L"A"}));

    // Hidden controls drop out; shown ones come back in their place.
    setVisible(w->control(L"D"), true);
    order.clear();
    for (HWND h : w->focusOrder()) order.push_back(nameOf(*w, h));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"F", L"D", L"B", L"A", L"C"}));
    close(w);
}

TEST(Window, ControlsStackedInTableOrderAndShownAsTheTableSays) {
    TableWindow* w = load(kTable);
    std::vector<std::wstring> stacking;
    for (HWND h = GetWindow(w->hwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) stacking.push_back(nameOf(*w, h));
    EXPECT_EQ(stacking, (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E", L"F"}));
    EXPECT_FALSE(isVisible(w->control(L"D")));
    EXPECT_TRUE(isVisible(w->control(L"E")));
    EXPECT_EQ(w->eventsDuringBuild, 0) << "events must be held back while controls are built";
    close(w);
}

// A window that cannot have all its controls is not loaded: it goes with
// the controls made so far, and its creation handler never runs.
TEST(Window, AWindowMissingAControlIsNotLoaded) {
    bool createdHandlerRan = false;
    auto owned = std::make_unique<TableWindow>(kTable, [&](TableWindow&) { createdHandlerRan = true; });
    owned->lastControlFails = true;
    HWND built = nullptr;
    owned->reportBuilt = &built;
    EXPECT_FALSE(loadWindow(std::move(owned), false));
    pump();
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(IsWindow(built));
    EXPECT_FALSE(createdHandlerRan);
    EXPECT_FALSE(anyProgramWindow());
}

TEST(Window, HidingTheFocusedControlHandsTheFocusToTheFirstOfTheOrder) {
    TableWindow* w = load(kTable);
    SetFocus(w->control(L"A"));
    setVisible(w->control(L"A"), false);
    EXPECT_EQ(nameOf(*w, GetFocus()), L"F");
    close(w);
}

TEST(Window, AnswersGetTextWithItsTitle) {
    TableWindow* w = load(kTable);
    wchar_t text[64] = {};
    SendMessageW(w->hwnd(), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Table window");
    close(w);
}

TEST(Window, DestroyWaitsUntilTheRunningHandlerHasReturned) {
    TableWindow* w = load(kTable);
    HWND hwnd = w->hwnd();
    bool aliveInside = false;
    raiseEvent([&] {
        destroyWindow(*w);
        aliveInside = IsWindow(hwnd) != FALSE;
    });
    EXPECT_TRUE(aliveInside);
    EXPECT_FALSE(IsWindow(hwnd));
    pump();
}

// A destroy asked for in a nested handler (a property write's event, a
// message box's loop inside a handler) waits for the outermost one, which
// still uses the window after the nested one returns; so does a close
// that the system sends meanwhile.
TEST(Window, DestroyAndCloseWaitForTheOutermostHandler) {
    struct Case {
        const char* label;
        std::function<void(TableWindow&)> close;
    };
    const Case cases[] = {
        {"destroy", [](TableWindow& w) { destroyWindow(w); }},
        {"close", [](TableWindow& w) { SendMessageW(w.hwnd(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TableWindow* w = load(kTable);
        HWND hwnd = w->hwnd();
        bool aliveAfterInner = false, objectAfterInner = false;
        raiseEvent([&] {
            raiseEvent([&] { c.close(*w); });
            aliveAfterInner = IsWindow(hwnd) != FALSE;
            objectAfterInner = programWindowFor(hwnd) == w;
        });
        EXPECT_TRUE(aliveAfterInner);
        EXPECT_TRUE(objectAfterInner);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(programWindowFor(hwnd), nullptr);
        pump();
    }
}

TEST(Window, ACloseOutsideAnyHandlerDestroysAtOnce) {
    TableWindow* w = load(kTable);
    HWND hwnd = w->hwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    pump();
}

namespace modal {

struct Seen {
    bool mainEnabled = true;
    bool otherEnabled = true;
    HWND owner = nullptr;
    bool insideLoop = false;
};
Seen seen;
Window* modalWindow = nullptr;
HWND mainHwnd = nullptr, otherHwnd = nullptr;

// Runs from the nested loop once the modal window is up.
void CALLBACK closeFromTheLoop(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    seen.mainEnabled = IsWindowEnabled(mainHwnd) != FALSE;
    seen.otherEnabled = IsWindowEnabled(otherHwnd) != FALSE;
    seen.owner = GetWindow(hwnd, GW_OWNER);
    seen.insideLoop = true;
    raiseEvent([] { destroyWindow(*modalWindow); });
}

}  // namespace modal

namespace fromAHandler {

Window* modalWindow = nullptr;
HWND mainHwnd = nullptr;
bool mainAliveInLoop = false;

// From the modal loop: the system closes the (disabled) main window, then
// the modal window's own button closes it.
void CALLBACK closeBoth(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    KillTimer(hwnd, id);
    SendMessageW(mainHwnd, WM_CLOSE, 0, 0);
    mainAliveInLoop = IsWindow(mainHwnd) != FALSE;
    raiseEvent([] { destroyWindow(*modalWindow); });
}

}  // namespace fromAHandler

// The modal window's loop runs inside the handler that opened it: the modal
// window goes once the handler run from its loop has returned (waiting for
// the outer one would never end), while the main window, whose handler is
// still running, goes only after that handler.
TEST(Window, AModalWindowOpenedFromAHandlerClosesFromItsOwnLoop) {
    TableWindow* main = load(kTable);
    fromAHandler::mainHwnd = main->hwnd();
    bool returned = false, mainAliveAfterModal = false;
    raiseEvent([&] {
        auto window = std::make_unique<TableWindow>(
            kTable, [](TableWindow& self) { SetTimer(self.hwnd(), 1, 30, fromAHandler::closeBoth); });
        fromAHandler::modalWindow = window.get();
        returned = loadWindow(std::move(window), true);
        mainAliveAfterModal = IsWindow(fromAHandler::mainHwnd) != FALSE;
    });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(fromAHandler::mainAliveInLoop);
    EXPECT_TRUE(mainAliveAfterModal);
    EXPECT_FALSE(IsWindow(fromAHandler::mainHwnd));
    pump();
}

TEST(Window, ModalDisablesTheOthersRunsANestedLoopAndRestoresThem) {
    TableWindow* main = load(kTable);
    TableWindow* alreadyDisabled = load(kTable);
    EnableWindow(alreadyDisabled->hwnd(), FALSE);
    modal::mainHwnd = main->hwnd();
    modal::otherHwnd = alreadyDisabled->hwnd();

    auto window = std::make_unique<TableWindow>(
        kTable, [](TableWindow& self) { SetTimer(self.hwnd(), 1, 30, modal::closeFromTheLoop); });
    modal::modalWindow = window.get();
    EXPECT_TRUE(loadWindow(std::move(window), true));

    EXPECT_TRUE(modal::seen.insideLoop);
    EXPECT_FALSE(modal::seen.mainEnabled);
    EXPECT_FALSE(modal::seen.otherEnabled);
    EXPECT_EQ(modal::seen.owner, hiddenOwnerWindow());
    EXPECT_TRUE(IsWindowEnabled(main->hwnd()));
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled->hwnd())) << "a window disabled before stays disabled";
    close(main);
    close(alreadyDisabled);
}
