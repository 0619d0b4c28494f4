// Picture button: shows its normal picture, or its hot one while the
// pointer is over it and no button is down, and raises clicked for a press
// and release over it.
#pragma once

#include <memory>

#include "ui/controls/control.h"
#include "ui/controls/picture.h"

namespace ui::controls {

struct PictureButtonArgs : ControlArgs {
    // The hot picture may be missing (or empty): the normal one shows
    // instead. Pictures are shared, e.g. between two windows.
    std::shared_ptr<const Picture> normal, hot;
};

class PictureButton : public Control {
public:
    enum class State { Normal, Hot, Pressed };

    PictureButton() = default;
    bool create(const PictureButtonArgs& args);

    State state() const { return state_; }

    std::function<void()> onClick;

    static constexpr wchar_t kClassName[] = L"Morvane.PictureButton";

private:
    LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void setState(State state);
    const Picture* currentPicture() const;
    bool isOver(LPARAM lp) const;
    void paint(HDC dc) override;

    std::shared_ptr<const Picture> normal_, hot_;
    State state_ = State::Normal;
};

}  // namespace ui::controls
