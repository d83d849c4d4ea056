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

}  // namespace devhost::input
