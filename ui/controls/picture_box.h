// Picture box: one picture stretched over the whole client area, on its
// background colour.
#pragma once

#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/picture.h"

namespace ui::controls {

struct PictureBoxArgs : ControlArgs {
    std::shared_ptr<const Picture> picture;
    COLORREF backColor = kButtonFaceColor;
};

class PictureBox : public Control {
public:
    PictureBox() = default;
    bool create(const PictureBoxArgs& args);

    void setPicture(std::shared_ptr<const Picture> picture);

    static constexpr wchar_t kClassName[] = L"Morvane.PictureBox";

private:
    void paint(HDC dc) override;

    std::shared_ptr<const Picture> picture_;
    COLORREF backColor_ = kButtonFaceColor;
};

}  // namespace ui::controls
