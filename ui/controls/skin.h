// The control skin: a flat look with rounded corners for the standard push
// buttons and a one-pixel coloured frame for bordered edit boxes, for every
// such control of the GUI thread, whatever visual style the platform uses —
// those of the program's windows and those of message boxes alike.
//
// Restyling is a comctl32 subclass on each control. Controls that exist
// when the skin is switched on are found by walking the thread's windows;
// later ones are caught as they are made, by a creation hook on the thread
// that has each new window restyled at its WM_CREATE. No other message of
// any window passes through the skin's hook. Everything runs on the thread
// that switched the skin on.
#pragma once

#include <windows.h>

namespace ui::controls {

// The skin's colour schemes; the program uses olive green.
enum class SkinScheme { Off, Blue, OliveGreen, Silver };

// Removes any restyling in place first; Off only removes it.
void switchSkinOn(SkinScheme scheme);

// The scheme in force.
SkinScheme skinScheme();

// True when the skin has taken over `hwnd` (also for the controls whose look
// it leaves alone, such as a borderless edit box: their state is followed).
bool skinRestyles(HWND hwnd);

}  // namespace ui::controls
