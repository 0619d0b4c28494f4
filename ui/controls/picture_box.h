// Picture box: one picture stretched over the whole client area, on its
// background colour.
#pragma once

#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/picture.h"

namespace ui::controls {

// What a picture box sets beyond its picture and the settings of every kind.
struct PictureBoxLook {
    COLORREF backColor = kButtonFaceColor;
};

struct PictureBoxArgs : ControlArgs, PictureBoxLook {
    std::shared_ptr<const Picture> picture;
};

class PictureBox : public Control {
public:
    PictureBox() = default;
    bool create(const PictureBoxArgs& args);

    static constexpr wchar_t kClassName[] = L"Morvane.PictureBox";

private:
    void paint(HDC dc) override;

    std::shared_ptr<const Picture> picture_;
    COLORREF backColor_ = kButtonFaceColor;
};

}  // namespace ui::controls
