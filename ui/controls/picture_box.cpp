#include "ui/controls/picture_box.h"

namespace ui::controls {

bool PictureBox::create(const PictureBoxArgs& args) {
    if (!registerOwnClass(kClassName)) return false;
    picture_ = args.picture;
    backColor_ = args.backColor;
    return createWindow(args, kClassName, 0, 0);
}

void PictureBox::setPicture(std::shared_ptr<const Picture> picture) {
    picture_ = std::move(picture);
    if (hwnd_) repaintNow(hwnd_);
}

void PictureBox::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH back = CreateSolidBrush(resolveColor(backColor_));
    FillRect(dc, &client, back);
    DeleteObject(back);
    if (picture_) picture_->drawStretched(dc, client);
}

}  // namespace ui::controls
