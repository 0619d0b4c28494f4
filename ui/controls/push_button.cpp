#include "ui/controls/push_button.h"

#include <commctrl.h>

#include "platform/events.h"

namespace ui::controls {

bool PushButton::create(const PushButtonArgs& args) {
    if (!createWindow(args, WC_BUTTONW, BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0)) return false;
    applyFont(args.font);
    return true;
}

void PushButton::handleNotification(WORD code) {
    if (code == BN_CLICKED) platform::raiseEvent(onClick);
}

LRESULT PushButton::handleSubclassMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == BM_SETSTYLE) {
        // The dialog manager makes a focused push button the default one;
        // these buttons never are.
        if ((wp & BS_TYPEMASK) == BS_DEFPUSHBUTTON) wp = (wp & ~WPARAM(BS_TYPEMASK)) | BS_PUSHBUTTON;
    }
    return Control::handleSubclassMessage(msg, wp, lp);
}

}  // namespace ui::controls
