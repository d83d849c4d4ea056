// What the files of the browser view share among themselves: the context of
// a view window and the handlers each file gives the dialog procedure.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "browser/view_win.h"

namespace kestrune {

// Timers of the view.
enum ViewTimer : UINT_PTR {
  kRestoreTimer = 32,   // the folder restore, 5 ms after the view opens
  kRefreshTimer = 499,  // a refresh request: reload both panes
  kSearchTimer0 = 500,  // a search in pane 0, a moment after a keystroke
  kSearchTimer1 = 501,  // a search in pane 1
};

// The context a view was created with (stored at its initialisation).
BrowserContext* contextOf(HWND dialog);

bool twoLists(const BrowserContext& context);
// The pane of a list control id, -1 for another control.
int paneOfList(UINT_PTR id);
// The pane's list window while a view shows it, or null.
HWND paneList(const BrowserContext& context, int pane);
// Every row of the pane's list is drawn anew from its visible list.
void showPaneRows(BrowserContext& context, int pane);

// cells_win.cpp
void answerCell(BrowserContext& context, NMLVDISPINFOW& info);
// layout_win.cpp
void layoutView(BrowserContext& context, HWND dialog, WPARAM sizeType, LPARAM size);
// navigation_win.cpp: the folders a new view opens with (timer 32), and the
// reload of both panes that a refresh request asks for (timer 499).
void restoreFolders(BrowserContext& context, HWND dialog);
void reloadPanes(BrowserContext& context, HWND dialog);

}  // namespace kestrune
