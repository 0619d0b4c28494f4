// The control skin: a flat look with rounded corners for the standard push
// buttons and a one-pixel coloured frame for bordered edit boxes, for every
// such control of the GUI thread, whatever visual style the platform uses —
// those of the program's windows and those of message boxes alike.
//
// Restyling is a comctl32 subclass on each control. Controls that exist
// when the skin is switched on are found by walking the thread's windows;
// later ones are caught by a call-window hook on the thread as they get
// WM_CREATE. Everything runs on the thread that switched the skin on.
#pragma once

#include <windows.h>

namespace ui::controls {

// Scheme 1 blue, 2 olive green (the program's), 3 silver. Removes any
// restyling in place first; a number outside 1 to 3 only removes it.
void switchSkinOn(int scheme);

// The scheme in force, 0 when off.
int skinScheme();

// True when the skin has taken over `hwnd` (also for the controls whose look
// it leaves alone, such as a borderless edit box: their state is followed).
bool skinRestyles(HWND hwnd);

}  // namespace ui::controls
