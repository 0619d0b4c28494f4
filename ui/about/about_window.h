// The about window: who made the program and how to reach them. Opened
// modally over the main window, closed by "确定", by its close picture
// button or by Esc, dragged by its header.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/window.h"
#include "ui/controls/window_shape.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/picture_button.h"
#include "ui/controls/push_button.h"

namespace ui::about {

class AboutWindow : public platform::Window {
public:
    static constexpr int kWidth = 395;
    static constexpr int kHeight = 294;
    AboutWindow();

protected:
    platform::WindowFrame frame() const override;
    bool createControls() override;
    void onCreated() override;
    void paintBackground(HDC dc) override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void close();

    controls::WindowBackground background_;
    // The controls, in the order of the control table, which gives each its
    // name, place and look.
    controls::TransparentLabel titleLabel_;
    controls::PictureButton closeButton_;
    controls::TransparentLabel dragArea_;
    controls::PushButton okButton_;
    controls::TransparentLabel textLabel_;
};

// Loads a fresh about window modally; returns once it has been closed.
void showAboutWindow();

// The about text carried by the program, with CR LF between its lines;
// empty when the resource is missing.
std::wstring loadAboutText();

}  // namespace ui::about
