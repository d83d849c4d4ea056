// What the files of the browser view share among themselves: the context of
// a view window and the handlers each file gives the dialog procedure.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "browser/folder_look_win.h"
#include "browser/view_win.h"

namespace kestrune {

// Timers of the view.
enum ViewTimer : UINT_PTR {
  kRestoreTimer = 32,   // the folder restore, where kRestoreNow could not be posted
  kRefreshTimer = 499,  // a refresh request: reload both panes
  kSearchTimer0 = 500,  // a search in pane 0, a moment after a keystroke
  kSearchTimer1 = 501,  // a search in pane 1
};

// Messages of the view's own.
enum ViewMessage : UINT {
  // A look at folders answered: wparam the pane, lparam the FolderLook
  // (posted owned).
  kPathChecked = WM_APP + 1,
  // A search box changed: wparam the pane. Posted once per burst of changes.
  kSearchNow = WM_APP + 2,
  // The folder restore, posted as the view opens: it comes once the host's
  // selection has returned, before the view's first paint and any timer.
  kRestoreNow = WM_APP + 3,
};

inline Pane& paneAt(BrowserContext& context, int pane) { return (*context.panes)[static_cast<std::size_t>(pane)]; }
inline const Pane& paneAt(const BrowserContext& context, int pane) {
  return (*context.panes)[static_cast<std::size_t>(pane)];
}
// The pane's rows: its visible list, or its full list while it has none.
inline const EntryList& paneRows(const Pane& pane) { return pane.visibleBuilt ? pane.visible : pane.full; }

bool twoLists(const BrowserContext& context);
// The pane of a list control id, -1 for another control.
int paneOfList(UINT_PTR id);
// The pane's list window while a view shows it, or null.
HWND paneList(const BrowserContext& context, int pane);
// Every row of the pane's list is drawn anew from its visible list.
void showPaneRows(BrowserContext& context, int pane);
// The view that shows the panes now, or null while none does (no view, or
// the options page).
HWND shownBrowserView(const BrowserContext& context);
// F5 and the refresh button: the tag cache forgets the files of the folder
// the pane lists, so that a tag another program changed (or a title format
// the player changed) shows.
void forgetListedTags(BrowserContext& context, int pane);
// The first list's vertical scroll position, in rows: what a reload that a
// command asks for keeps (BrowserView::pendingScroll).
std::int32_t firstListScroll(const BrowserContext& context);
// The pending scroll is carried out in rows of the list's height
// (listRowHeight); this many pixels when it cannot be measured.
constexpr int kPendingScrollRowPixels = 20;
// A delete keeps the first list this many rows above where it was, so the
// rows after the deleted ones stay in sight.
constexpr std::int32_t kRowsBackAfterDelete = 3;

// cells_win.cpp
void answerCell(BrowserContext& context, NMLVDISPINFOW& info);
// layout_win.cpp
void layoutView(BrowserContext& context, HWND dialog, WPARAM sizeType, LPARAM size);
// The view's dialog base units, which the hand layout grows with.
LayoutScale viewScale(HWND dialog);
// The height of a list's rows, in its font.
int listRowHeight(HWND list);
// navigation_win.cpp: the folders a new view opens with (timer 32), and the
// reload of both panes that a refresh request asks for (timer 499).
void restoreFolders(BrowserContext& context, HWND dialog);
void reloadPanes(BrowserContext& context, HWND dialog);
// The user's input that moves a pane (navigation_win.cpp) or sorts it,
// sizes its columns and searches it (list_order_win.cpp).
void activateRow(BrowserContext& context, int pane);          // a double-click on a list
void sortByColumn(BrowserContext& context, int pane, int column);  // a header click
void captureWidths(BrowserContext& context, int pane);        // a list got the focus
void onPathBox(BrowserContext& context, HWND dialog, int pane);     // any notification of a path box
void onPathChecked(BrowserContext& context, HWND dialog, WPARAM wparam, LPARAM lparam);
void onSearchChange(BrowserContext& context, HWND dialog, int pane);
void onSearchTimer(BrowserContext& context, HWND dialog, int pane);
void onSearchNow(BrowserContext& context, HWND dialog, int pane);
void openOptionsPage(BrowserContext& context);  // the Config button
// A folder row opened or ".." activated in a pane.
void openFolder(BrowserContext& context, int pane, const FileEntry& row);
void moveUp(BrowserContext& context, int pane);
// The pane opens `folder` (a folder row, a step, the playing song's folder):
// pane 0 remembers it for its node, the search box empties, the load starts.
void goTo(BrowserContext& context, int pane, std::u16string folder);
// Starts a look at folders for its pane; its answer comes as kPathChecked.
// An earlier look of the pane is stale from now on.
bool startLook(BrowserContext& context, HWND dialog, std::unique_ptr<FolderLook> look);
// places_win.cpp: back and forward (Alt+Left and Alt+Right, the mouse's
// side buttons), the playing song's folder (Ctrl+J), and what their looks
// found.
void stepHistory(BrowserContext& context, HWND dialog, int pane, bool back);
void goToPlaying(BrowserContext& context, HWND dialog, int pane);
void onPlaceLooked(BrowserContext& context, int pane, const FolderLook& look);
// The row of `key` (rowKey) is selected alone, focused and scrolled into
// view once the load just started shows its rows.
void selectAfterLoad(BrowserContext& context, int pane, const std::u16string& key);
// Sorts the pane's visible list again and shows it (no new filter).
void sortPane(BrowserContext& context, int pane);
// item_menus_win.cpp: a right-click on a list; the popup of menu 102 with the
// id `popupId` at a screen point, the command chosen or 0.
void showItemMenu(BrowserContext& context, HWND dialog, int pane);
// The same from the keyboard, at the focused row; and Alt+Enter.
void showItemMenuByKey(BrowserContext& context, HWND dialog, int pane);
void showPropertiesByKey(BrowserContext& context, HWND dialog, int pane);
int trackPopup(const BrowserContext& context, HWND owner, int popupId, POINT at);
// drag_win.cpp: dragging rows with either button, and the drop.
void startDrag(BrowserContext& context, HWND dialog, int pane);
void dragMove(BrowserContext& context, HWND dialog, LPARAM point);
void dragRelease(BrowserContext& context, HWND dialog, LPARAM point, bool rightButton);
void dragLost(BrowserContext& context, HWND dialog);
// panel_win.cpp: the inline edit panel's openers and its hide.
void openNewFolderPanel(BrowserContext& context, int pane);
void openRenamePanel(BrowserContext& context, int pane, const FileEntry& row);
void openAddPositionPanel(BrowserContext& context, int pane, const FileEntry& song);
void hidePanel(BrowserContext& context);
// The panel's buttons: OK, Cancel and Current.
void onPanelButton(BrowserContext& context, HWND dialog, int id);

// keys_win.cpp: the keyboard in the view. One filter per view stands in
// front of its lists, boxes and panel controls (it outlives them: the view
// frees it after its last message).
class ViewKeys final : public ControlFilter {
 public:
  explicit ViewKeys(BrowserContext& context) : context_(context) {}
  void attach(HWND view);
  bool takesKey(HWND control, const Keystroke& key) override;
  void onKey(HWND control, const Keystroke& key) override;
  bool onMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  BrowserContext& context_;
};
// The list's find request (letters typed into it): the row, or -1. A blank
// typed while that search goes on finds the next row by the name so far.
LRESULT answerFind(BrowserContext& context, int pane, const NMLVFINDITEMW& find);
void findByBlank(BrowserContext& context, int pane);
// path_complete_win.cpp: the subfolders a path box offers as a folder is
// typed: a list under the box that Up and Down walk, Enter and a click take
// and Esc closes.
HWND createFolderOffer(HWND dialog);  // the list, hidden, made with the view
void offerFolderNames(BrowserContext& context, HWND dialog, int pane);
void onFolderNamesListed(BrowserContext& context, HWND dialog, FolderLook& look);
void closeFolderNames(BrowserContext& context);
bool pathBoxTakes(const BrowserContext& context, HWND box, const Keystroke& key);
bool onPathBoxKey(BrowserContext& context, HWND box, int pane, const Keystroke& key);
bool completionMessage(BrowserContext& context, HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                       LRESULT& result);
// F5: the pane's folder listed again, its selection, focus and top row
// kept by name where the rows remain.
void reloadKeeping(BrowserContext& context, int pane);
void restoreKeptRows(BrowserContext& context, int pane);
// navigation_win.cpp: Enter in a path box.
void onPathEnter(BrowserContext& context, HWND dialog, int pane);
// item_menus_win.cpp: the menus' Delete (or Delete position) and Rename,
// from the keyboard, when the pane's selection's menu offers them; a Delete
// with Shift deletes for good, after a question.
void deleteByKey(BrowserContext& context, HWND dialog, int pane, bool forGood);
void renameByKey(BrowserContext& context, int pane);
// panel_win.cpp: whether the focus is in the open panel.
bool panelHasFocus(const BrowserContext& context, HWND dialog);
// label_tips_win.cpp: a name cut by its column shows whole in a tip while
// the mouse rests on it. Every message of a list passes here first; the
// tip goes when the rows change, a drag starts or the view ends.
void watchLabelTip(BrowserContext& context, HWND list, UINT message, LPARAM lparam);
void hideLabelTip(BrowserContext& context);
void destroyLabelTip(BrowserContext& context);

}  // namespace kestrune
