#include "ui/about/about_window.h"

#include "app/platform.h"
#include "app/resources.h"
#include "app/window_shape.h"
#include "resources/resource_ids.h"
#include "ui/controls/control.h"

namespace morvane::ui {
namespace {

constexpr COLORREF kHeaderTextColor = RGB(236, 236, 236);

// Every control starts hidden; the platform shows the visible ones once the
// whole table exists.
template <class Args>
Args place(HWND parent, int x, int y, int width, int height) {
    Args a = placedAt<Args>(parent, x, y, width, height);
    a.visible = false;
    return a;
}

}  // namespace

app::WindowFrame AboutWindow::frame() const {
    app::WindowFrame f;
    f.title = L"关于";
    f.width = kWidth;
    f.height = kHeight;
    f.icon = IDI_PROGRAM;
    return f;
}

void AboutWindow::createControls() {
    auto title = place<LabelArgs>(hwnd(), 29, 4, 27, 18);
    title.text = L"关于";
    title.textColor = kHeaderTextColor;
    titleLabel_.create(title);
    addControl({L"透明标签_cad", titleLabel_.hwnd()});

    auto closer = place<PictureButtonArgs>(hwnd(), 361, 1, 28, 28);
    closer.pointer = Pointer::Hand;
    closer.normal = Picture::sharedFromResource(IDR_CLOSE_NORMAL);
    closer.hot = Picture::sharedFromResource(IDR_CLOSE_HOT);
    closeButton_.create(closer);
    closeButton_.onClick = [this] { close(); };
    addControl({L"图形按钮1", closeButton_.hwnd()});

    // The header's empty part: lies beneath the title and the close button,
    // so presses on those never start a drag.
    dragArea_.create(place<LabelArgs>(hwnd(), 0, 0, 392, 64));
    dragArea_.onLeftButtonDown = [this](int, int, unsigned) {
        app::sendMessage(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    };
    addControl({L"透明标签2", dragArea_.hwnd()});

    auto ok = place<PushButtonArgs>(hwnd(), 318, 262, 64, 24);
    ok.text = L"确定";
    ok.tabStop = true;
    okButton_.create(ok);
    okButton_.onClick = [this] { close(); };
    addControl({L"按钮1", okButton_.hwnd(), /*tabStop*/ true, /*tabOrder*/ 0});

    // Five pixels wider than the window: its right edge is never seen.
    auto text = place<LabelArgs>(hwnd(), 0, 70, 400, 170);
    text.text = loadAboutText();
    text.layout = LabelLayout::Wrapped;
    textLabel_.create(text);
    addControl({L"透明标签1", textLabel_.hwnd()});
}

const Picture& AboutWindow::background() {
    if (!background_) background_ = std::make_unique<Picture>(Picture::fromResource(IDR_ABOUT_BACKGROUND));
    return *background_;
}

void AboutWindow::onCreated() {
    // A picture that does not decode leaves the window rectangular.
    app::setWindowShape(hwnd(), background(), kShapeKeyColor);
}

void AboutWindow::paintBackground(HDC dc) { background().drawAt(dc, 0, 0); }

bool AboutWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return handleParentMessage(message, wParam, lParam, result);
}

void AboutWindow::close() { app::destroyWindow(*this); }

void showAboutWindow() { app::loadWindow(std::make_unique<AboutWindow>(), /*modal*/ true); }

std::wstring loadAboutText() {
    const std::wstring utf16 = app::loadTextResource(IDR_ABOUT_TEXT);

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

}  // namespace morvane::ui
