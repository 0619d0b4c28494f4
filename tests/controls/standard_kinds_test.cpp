// The platform's push button and edit box with the program's settings: the
// events that reach the parent, the text-changed rule, colours and sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "tests/controls/test_host.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/push_button.h"

using namespace ui::controls;
using testhost::Host;

namespace {

// The tests build real edit boxes and push buttons inside a Host window, drive them through their
// setters or raw window messages, and check what comes back: events, styles, sizes, pixels. A
// control's notification goes to its parent, where the Host's window procedure hands it to
// handleParentMessage before the callback runs, so a Host must exist before the control is created
// and outlive the checks. The edit box tests share one set of settings and change single fields
// for their case.
EditBoxArgs editArgs(HWND parent, bool multiLine) {
    auto a = placedAt<EditBoxArgs>(parent, 10, 10, 200, multiLine ? 80 : 24);
    a.multiLine = multiLine;
    a.sunkenBorder = true;
    a.tabStop = true;
    a.textColor = RGB(128, 128, 128);
    a.backColor = RGB(255, 255, 255);
    a.font = FontSpec{L"Tahoma", 12, FW_NORMAL};
    return a;
}

// The parameter is the multiLine flag. The host is declared before the box, so it is built first
// and destroyed last.
class EditTextChanged : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test runs on a missing window.
        ASSERT_TRUE(edit.create(editArgs(host.hwnd(), GetParam())));
        // Attached after create, so anything raised during creation is not recorded.
        edit.onTextChanged = [this] { seen.push_back(edit.text()); };
    }
    Host host;
    EditBox edit;
    std::vector<std::wstring> seen;  // the text as each event found it
};

TEST_P(EditTextChanged, EveryProgramWriteRaisesExactlyOnceWithTheNewText) {
    edit.setText(L"abc");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc"}));
    edit.setText(L"abc");  // unchanged: still exactly one
    EXPECT_EQ(seen.size(), 2u);
    edit.setText(L"");
    edit.setText(L"");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc", L"abc", L"", L""}));
    // The window gets the text without EditBox::setText running, so the event cannot depend on
    // that method alone.
    SetWindowTextW(edit.hwnd(), L"direct");  // a write that bypasses the object
    // Four events from setText plus this one; stopping on a wrong count also keeps back() off an
    // empty vector.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), L"direct");
}

TEST_P(EditTextChanged, UserEditsRaiseOncePerChange) {
    edit.setText(L"ab");
    seen.clear();
    SetFocus(edit.hwnd());
    // Puts the caret after "ab"; at position 0 the typed letter would give "cab".
    SendMessageW(edit.hwnd(), EM_SETSEL, 2, 2);
    SendMessageW(edit.hwnd(), WM_CHAR, L'c', 1);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc"}));
    SendMessageW(edit.hwnd(), WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc", L"ab"}));
}

TEST_P(EditTextChanged, HandlerMayWriteTheTextAgain) {
    int depth = 0;
    edit.onTextChanged = [&] {
        seen.push_back(edit.text());
        // Only the outer call, which sees depth 0, writes again. Since each write raises an event,
        // an unconditional write would recurse without end.
        if (depth++ == 0) edit.setText(L"second");
    };
    edit.setText(L"first");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"first", L"second"}));
}

TEST_P(EditTextChanged, HeldEventsAreDropped) {
    {
        platform::EventHold hold;
        edit.setText(L"quiet");
    }
    // Checked once the hold has ended, so an event merely postponed until its release would show
    // here.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edit.text(), L"quiet");
}

// Windows itself sends no change notification when a multi-line edit control's whole text is set,
// but does for a single-line one, so the same rule has to be proved for both.
INSTANTIATE_TEST_SUITE_P(SingleAndMultiLine, EditTextChanged, ::testing::Bool());

TEST(EditBox, FocusEventsReachTheBox) {
    Host host;
    EditBox a, b;
    ASSERT_TRUE(a.create(editArgs(host.hwnd(), false)));
    EditBoxArgs bArgs = editArgs(host.hwnd(), false);
    bArgs.y = 50;
    ASSERT_TRUE(b.create(bArgs));
    std::vector<std::string> log;
    a.onGotFocus = [&] { log.push_back("a got"); };
    a.onLostFocus = [&] { log.push_back("a lost"); };
    b.onGotFocus = [&] { log.push_back("b got"); };
    // The Host constructor took the focus for itself, so this is a real change and raises "a got".
    SetFocus(a.hwnd());
    SetFocus(b.hwnd());
    EXPECT_EQ(log, (std::vector<std::string>{"a got", "a lost", "b got"}));
}

TEST(EditBox, SingleLineGrowsToItsTextHeightMultiLineKeepsItsSize) {
    Host host;
    EditBoxArgs low = editArgs(host.hwnd(), false);
    low.height = 5;
    EditBox single;
    ASSERT_TRUE(single.create(low));
    RECT r;
    GetWindowRect(single.hwnd(), &r);
    // Built from the same FontSpec as the box, so the expected height follows the font instead of
    // a fixed number.
    Font font(low.font);
    EXPECT_EQ(r.bottom - r.top, EditBox::singleLineHeight(font.handle()));
    // Guards against singleLineHeight itself giving 5 or less, which the equality above would
    // accept.
    EXPECT_GT(r.bottom - r.top, 5);

    EditBoxArgs tall = editArgs(host.hwnd(), false);
    // Enough for a line of this font, so the box must stay at 40: the text height is a minimum,
    // not a fixed size.
    tall.height = 40;
    EditBox roomy;
    ASSERT_TRUE(roomy.create(tall));
    GetWindowRect(roomy.hwnd(), &r);
    EXPECT_EQ(r.bottom - r.top, 40);

    low.multiLine = true;
    EditBox multi;
    ASSERT_TRUE(multi.create(low));
    GetWindowRect(multi.hwnd(), &r);
    EXPECT_EQ(r.bottom - r.top, 5);
}

TEST(EditBox, StylesAndNoLengthLimit) {
    Host host;
    EditBox single, multi;
    ASSERT_TRUE(single.create(editArgs(host.hwnd(), false)));
    EditBoxArgs m = editArgs(host.hwnd(), true);
    m.sunkenBorder = false;
    ASSERT_TRUE(multi.create(m));
    LONG s = GetWindowLongW(single.hwnd(), GWL_STYLE);
    EXPECT_TRUE(s & ES_AUTOHSCROLL);
    EXPECT_FALSE(s & (ES_MULTILINE | ES_NOHIDESEL | WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(GetWindowLongW(single.hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    LONG ms = GetWindowLongW(multi.hwnd(), GWL_STYLE);
    // Compared with the full mask because all three bits are required; a plain AND would pass with
    // just one.
    EXPECT_EQ(ms & (ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL), ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL);
    EXPECT_FALSE(ms & (ES_NOHIDESEL | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_FALSE(GetWindowLongW(multi.hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The cast makes a limit with its top bit set count as huge, not negative.
    EXPECT_GE(static_cast<unsigned long>(SendMessageW(single.hwnd(), EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEul);
    // Longer than 65,535, the most a 16-bit length can hold.
    std::wstring longText(70000, L'x');
    single.setText(longText);
    EXPECT_EQ(single.text().size(), longText.size());
}

TEST(EditBox, PaintsWithItsColours) {
    // Black differs from both box colours tested, so host background showing through cannot pass.
    Host host(320, 200, RGB(0, 0, 0));
    EditBoxArgs a = editArgs(host.hwnd(), false);
    a.backColor = RGB(10, 200, 30);
    EditBox edit;
    ASSERT_TRUE(edit.create(a));
    host.settle();
    RECT client;
    GetClientRect(edit.hwnd(), &client);
    EXPECT_EQ(testhost::pixelOf(edit.hwnd(), client.right - 3, client.bottom / 2), RGB(10, 200, 30));
    edit.setBackColor(RGB(255, 255, 255));
    edit.setTextColor(RGB(0, 0, 0));
    // settle paints only what is already pending, so the setters must have marked the box for
    // repainting.
    host.settle();
    EXPECT_EQ(testhost::pixelOf(edit.hwnd(), client.right - 3, client.bottom / 2), RGB(255, 255, 255));
    EXPECT_EQ(edit.textColor(), RGB(0, 0, 0));
}

TEST(PushButton, ClickedThroughTheParentAndNeverDefault) {
    Host host;
    PushButtonArgs a;
    a.parent = host.hwnd();
    a.id = 1001;
    a.x = 10;
    a.y = 10;
    a.width = 120;
    a.height = 30;
    a.text = L"Show";
    a.tabStop = true;
    a.font = FontSpec{L"Tahoma", 16, FW_BOLD};
    PushButton button;
    ASSERT_TRUE(button.create(a));
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    {
        platform::EventHold hold;
        SendMessageW(button.hwnd(), BM_CLICK, 0, 0);
    }
    EXPECT_EQ(clicks, 1);
    LONG style = GetWindowLongW(button.hwnd(), GWL_STYLE);
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole.
    EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(style & (BS_CENTER | BS_VCENTER), BS_CENTER | BS_VCENTER);
    // Dialog handling sends this message to turn a button into the default one; the type must not
    // change.
    SendMessageW(button.hwnd(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongW(button.hwnd(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button.hwnd(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    // A negative height asks for character height, not cell height, so size 16 becomes -16.
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(button.text(), L"Show");
}

}  // namespace
