#include "ui/about/about_window.h"

#include "platform/platform.h"
#include "platform/resources.h"
#include "ui/controls/window_shape.h"
#include "resources/resource_ids.h"
#include "ui/controls/control_table.h"

namespace ui::about {
namespace {

using Row = controls::ControlRow<AboutWindow>;
using Button = controls::PushButtonRow<AboutWindow>;
using Label = controls::LabelRow<AboutWindow>;
using PictureButton = controls::PictureButtonRow<AboutWindow>;
using controls::kHeaderTextColor;

}  // namespace

AboutWindow::AboutWindow() : background_(IDR_ABOUT_BACKGROUND) {}

platform::WindowFrame AboutWindow::frame() const {
    platform::WindowFrame f;
    f.title = L"关于";
    f.width = kWidth;
    f.height = kHeight;
    f.icon = IDI_PROGRAM;
    return f;
}

bool AboutWindow::createControls() {
    // The control table, from the top of the stacking order to the bottom.
    // The drag area is the header's empty part: it lies beneath the title
    // and the close button, so presses on those never start a drag. The
    // text is five pixels wider than the window: its right edge is never seen.
    // clang-format off
    static const Row kControls[] = {
        {.name = L"透明标签_cad", .x = 29, .y = 4, .width = 27, .height = 18, .kind = Label{
            .control = &AboutWindow::titleLabel_, .text = L"关于", .look = {.textColor = kHeaderTextColor}}},
        {.name = L"图形按钮1", .x = 361, .y = 1, .width = 28, .height = 28, .kind = PictureButton{
            .control = &AboutWindow::closeButton_, .picture = IDR_CLOSE_NORMAL, .hotPicture = IDR_CLOSE_HOT},
         .pointer = controls::Pointer::Hand},
        {.name = L"透明标签2", .x = 0, .y = 0, .width = 392, .height = 64, .kind = Label{
            .control = &AboutWindow::dragArea_}},
        {.name = L"按钮1", .x = 318, .y = 262, .width = 64, .height = 24, .kind = Button{
            .control = &AboutWindow::okButton_, .text = L"确定"},
         .tabStop = true},
        {.name = L"透明标签1", .x = 0, .y = 70, .width = 400, .height = 170, .kind = Label{
            .control = &AboutWindow::textLabel_, .loadText = loadAboutText,
            .look = {.layout = controls::LabelLayout::Wrapped}}},
    };
    // clang-format on
    std::vector<platform::ControlEntry> entries;
    if (!controls::createControlTable<AboutWindow>(*this, kControls, entries)) return false;
    for (platform::ControlEntry& entry : entries) addControl(std::move(entry));

    closeButton_.onClick = [this] { close(); };
    dragArea_.onLeftButtonDown = [this](int, int, unsigned) {
        platform::sendMessage(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    };
    okButton_.onClick = [this] { close(); };
    return true;
}

void AboutWindow::onCreated() { background_.shapeWindow(hwnd()); }

void AboutWindow::paintBackground(HDC dc) { background_.paint(dc); }

bool AboutWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return controls::handleParentMessage(message, wParam, lParam, result);
}

void AboutWindow::close() { platform::destroyWindow(*this); }

void showAboutWindow() { platform::loadWindow(std::make_unique<AboutWindow>(), /*modal*/ true); }

std::wstring loadAboutText() {
    const std::wstring utf16 = platform::loadTextResource(IDR_ABOUT_TEXT);

    // The source text may carry bare LFs; the label breaks lines at CR LF.
    std::wstring text;
    text.reserve(utf16.size() + 16);
    for (size_t i = 0; i < utf16.size(); ++i) {
        if (utf16[i] == L'\n' && (i == 0 || utf16[i - 1] != L'\r')) text += L'\r';
        text += utf16[i];
    }
    // The text carried ends in a line break; the label shows none after
    // the last line.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0) text.resize(text.size() - 2);
    return text;
}

}  // namespace ui::about
