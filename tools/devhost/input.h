// A user's mouse and keyboard on the plugin's controls, for tests and the
// demo: the messages a real click or keystroke posts to a control, which the
// control turns into its own notifications to the view. Nothing happens
// until the thread's messages are pumped (Host::pump).
#pragma once

#include <windows.h>

#include <string>

namespace devhost::input {

// A left click on a row of a report list; with `addToSelection` as with the
// Ctrl key held.
void clickRow(HWND list, int row, bool addToSelection = false);
// Two clicks in a row on a row: the first selects it, the second is the
// double-click.
void doubleClickRow(HWND list, int row);
// A right click on a row, or below the last row.
void rightClickRow(HWND list, int row);
void rightClickBelowRows(HWND list);
// A click on a column header of a report list.
void clickHeader(HWND list, int column);
// Keystrokes into an edit control: each character as WM_CHAR, so that the
// control changes its text and reports each change.
void typeText(HWND edit, const std::wstring& text);
// Selects an edit control's whole text, as the user would before typing
// over it.
void selectAllText(HWND edit);
// A click on a static control that notifies its clicks, or on a button.
void clickControl(HWND control);

// Inputs that start a loop of the window's own and leave it running, for
// as long as the button is held (nothing lets go of it here): the left
// button pressed on the thumb of the window's vertical scroll bar (a thumb
// drag), the right button pressed on a row of a report list (its drag
// detection), and a right click that asks an edit control for its menu.
void pressScrollThumb(HWND window);
void holdRightButtonOnRow(HWND list, int row);
void openContextMenu(HWND control);

}  // namespace devhost::input

namespace devhost::input {

// Real keyboard input (SendInput), as a keyboard sends it: the keys go to
// the window that has the keyboard focus when they are taken from the queue,
// and the modifiers are down for the key (GetKeyState sees them). The
// window's top-level window must be the foreground one.
enum Modifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };
void pressKey(WORD key, unsigned modifiers = kNoModifier);
// Each character typed on the keyboard: its key (with Shift where the
// layout needs it), or the character itself where no key makes it.
void typeKeys(const std::wstring& text);
// The mouse's side button 1 (back) or 2 (forward) pressed and released with
// the pointer over the middle of `window`, as a mouse sends it.
void pressSideButton(HWND window, int button);
// A left click at a point of `window`'s client area, as a mouse sends it.
void leftClickAt(HWND window, POINT point);

}  // namespace devhost::input
