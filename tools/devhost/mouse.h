// A user's real mouse (SendInput) for tests and the demo: the pointer moves
// over the screen and its buttons and wheel act where it is, through the
// system's own hit testing, hover and drag detection, as a mouse's do.
// Nothing happens until the thread's messages are pumped (Host::pump).
#pragma once

#include <windows.h>

namespace devhost::mouse {

// A point of a window's client area on the screen.
POINT onScreen(HWND window, POINT client);
// The middle of a window, on the screen.
POINT middleOf(HWND window);

void moveTo(POINT screen);
void press(POINT screen, bool right = false);
void release(POINT screen, bool right = false);
// A press and a release at a point, with the pointer moved there first.
void click(POINT screen, bool right = false);

}  // namespace devhost::mouse
