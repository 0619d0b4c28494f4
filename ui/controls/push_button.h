// Push button: the platform's standard button with its text centred, never
// a default button (Enter does not press it), drawn by the skin when on.
#pragma once

#include "ui/controls/control.h"

namespace ui::controls {

// What a push button sets beyond the settings of every kind.
struct PushButtonLook {
    FontSpec font = {};
};

struct PushButtonArgs : ControlArgs, PushButtonLook {};

class PushButton : public Control {
public:
    PushButton() { standardKind_ = true; }
    bool create(const PushButtonArgs& args);

    // BN_CLICKED, through the parent's handleParentMessage.
    std::function<void()> onClick;

private:
    void handleNotification(WORD code) override;
    LRESULT handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace ui::controls
