/*
 * Paints a background colour, then a shared picture stretched over it; without a picture the
 * colour alone shows.
 */
#include "ui/controls/picture_box.h"

#include "platform/owners.h"

namespace ui::controls {

bool PictureBox::create(const PictureBoxArgs& args) {
    if (!registerOwnClass(kClassName)) return false;
    // Stored before the window is made, so its first paint finds them.
    picture_ = args.picture;
    backColor_ = args.backColor;
    return createWindow(args, kClassName, 0, 0);
}

void PictureBox::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    platform::Brush back(CreateSolidBrush(resolveColor(backColor_)));
    FillRect(dc, &client, back.get());
    if (picture_) picture_->drawStretched(dc, client);
}

}  // namespace ui::controls
