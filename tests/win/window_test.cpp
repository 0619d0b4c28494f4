#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/platform.h"
#include "app/shell.h"
#include "app/window.h"

using namespace morvane::app;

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

protected:
    WindowFrame frame() const override { return {L"Table window", 300, 200}; }
    void createControls() override {
        int y = 0;
        for (const auto& r : rows_) {
            HWND h = CreateWindowExW(0, L"BUTTON", r.name, WS_CHILD | BS_PUSHBUTTON, 10, y, 100, 20, hwnd(),
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
            addControl({r.name, h, r.tabStop, r.tabOrder, r.visible});
            y += 22;
        }
        raiseEvent([this] { ++eventsDuringBuild; });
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

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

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
    {L"A", true, 0, true},  {L"B", true, 0, true}, {L"C", true, 10, true},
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
    for (HWND h = GetWindow(w->hwnd(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        stacking.push_back(nameOf(*w, h));
    EXPECT_EQ(stacking, (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E", L"F"}));
    EXPECT_FALSE(isVisible(w->control(L"D")));
    EXPECT_TRUE(isVisible(w->control(L"E")));
    EXPECT_EQ(w->eventsDuringBuild, 0) << "events must be held back while controls are built";
    close(w);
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

TEST(Window, ModalDisablesTheOthersRunsANestedLoopAndRestoresThem) {
    TableWindow* main = load(kTable);
    TableWindow* alreadyDisabled = load(kTable);
    EnableWindow(alreadyDisabled->hwnd(), FALSE);

    struct Seen {
        bool mainEnabled = true;
        bool otherEnabled = true;
        HWND owner = nullptr;
        bool insideLoop = false;
    } seen;
    bool returned = false;

    auto modal = std::make_unique<TableWindow>(kTable, [&](TableWindow& self) {
        // Closed from the nested loop by a timer after the window is shown.
        SetTimer(self.hwnd(), 1, 30, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
            KillTimer(hwnd, 1);
            SendMessageW(hwnd, WM_APP, 0, 0);
        });
    });
    TableWindow* m = modal.get();
    static Seen* seenPtr;
    static TableWindow* modalPtr;
    static HWND mainHwnd, otherHwnd;
    seenPtr = &seen;
    modalPtr = m;
    mainHwnd = main->hwnd();
    otherHwnd = alreadyDisabled->hwnd();
    // WM_APP comes through the window's own procedure: subclass-free check via a hook.
    HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
            if (code >= 0 && cwp->message == WM_APP && cwp->hwnd == modalPtr->hwnd()) {
                seenPtr->mainEnabled = IsWindowEnabled(mainHwnd) != FALSE;
                seenPtr->otherEnabled = IsWindowEnabled(otherHwnd) != FALSE;
                seenPtr->owner = GetWindow(cwp->hwnd, GW_OWNER);
                seenPtr->insideLoop = true;
                raiseEvent([] { destroyWindow(*modalPtr); });
            }
            return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    returned = loadWindow(std::move(modal), true);
    UnhookWindowsHookEx(hook);

    EXPECT_TRUE(returned);
    EXPECT_TRUE(seen.insideLoop);
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_FALSE(seen.otherEnabled);
    EXPECT_EQ(seen.owner, hiddenOwnerWindow());
    EXPECT_TRUE(IsWindowEnabled(main->hwnd()));
    EXPECT_FALSE(IsWindowEnabled(alreadyDisabled->hwnd())) << "a window disabled before stays disabled";
    close(main);
    close(alreadyDisabled);
}
