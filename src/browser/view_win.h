// The browser view: the child dialog that the library shows for a drive or
// mapped-folder node, with one or two list panes. This header holds what the
// view works on (all of it owned by the plugin object, handed over as a
// BrowserContext) and the view's entry points; each concern of the dialog
// lives in a file of its own (cells, layout, panes, navigation).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/cells.h"
#include "browser/layout.h"
#include "browser/list_control_win.h"
#include "browser/type_ahead.h"
#include "host/companion_win.h"
#include "host/host_win.h"
#include "host/pass_through.h"
#include "kit/dialog_win.h"
#include "model/columns.h"
#include "model/loader.h"
#include "model/loader_win.h"
#include "model/pane.h"
#include "persist/options.h"
#include "positions/positions.h"
#include "tree/nodes.h"

namespace kestrune {

// The subfolders a path box offers while a folder is typed into it: one
// popup list under the box, shown for one pane at a time, and the names of
// the folder last listed, kept while the typing stays in it.
struct FolderOffer {
  HWND list = nullptr;  // the popup, made with the view
  HWND view = nullptr;  // that view
  int pane = 0;
  std::uint32_t number = 0;           // of the last listing asked for
  bool asking = false;                // that listing is under way
  std::u16string folder;              // the folder listed, as read from the box
  bool listed = false;                // its names below are in
  std::vector<std::u16string> names;  // its subfolders
  std::u16string typed;               // the box's text when the list showed
  std::size_t typedFolder = 0;        // its characters up to the last separator
  bool writing = false;               // the view writes the box itself
};

// What a pane's last look asked: a step asked while the one before still
// looks goes on from where that one lands.
struct LookAsked {
  std::uint8_t purpose = 0;  // LookFor
  std::size_t historyFrom = 0;
  std::uint32_t historyRevision = 0;
};

// The image list of the list rows and where the plugin's own icons are in it.
struct ListImages {
  HIMAGELIST list = nullptr;
  bool builtIn = false;         // the shell's list could not be had
  std::int32_t positionIndex = 0;  // the position icon; the playing icon follows it
};

using ColourFn = COLORREF(__cdecl*)(int which);
using LayoutFn = void(__cdecl*)(HWND, LayoutRow*, int);

// The view-wide state. It outlives the views: the list wrappers are attached
// to each new view's lists, and the host's hook, once known, serves every
// later view from its first message.
struct BrowserView {
  int cx = 0;  // the client size last reported to the view
  int cy = 0;
  // The inline edit panel: open or not, its mode, the pane whose menu opened
  // it and that pane's generation then (a later load released the row), and
  // the row it is for (a rename's row, a new position's song).
  bool panelOpen = false;
  int panelMode = 0;  // PanelMode
  int panelPane = 0;
  std::uint32_t panelGeneration = 0;
  std::u16string panelPath;
  bool panelRowIsFolder = false;
  ColourFn colour = nullptr;
  DialogHookFn hook = nullptr;
  LayoutFn layoutInit = nullptr;
  LayoutFn layout = nullptr;
  LayoutTableA tableA = layoutTableA();
  LayoutTableB tableB = layoutTableB();
  std::array<ListControl, 2> lists;
  ColumnMap columns;
  DigitGrouping grouping;  // the user's, for the Size cells: read at the view's start
  // Rows the next refresh scrolls pane 0's list down by (the commands that
  // reload the panes set it so that the list keeps its place), 0 for none.
  std::int32_t pendingScroll = 0;
  // The last text of each path box handed to a look at its folder, and
  // the number of each pane's last look (a typed path, a step back or
  // forward, the playing song's folder): a later one makes an answer stale,
  // and so does any change of the box's text.
  std::array<std::u16string, 2> checkedPath;
  std::array<std::uint32_t, 2> pathCheck{0, 0};
  std::array<bool, 2> searchPosted{false, false};  // a kSearchNow on its way, per pane
  std::array<LookAsked, 2> asked;
  // Typing in a list that finds a row by its name, per pane.
  std::array<TypeAhead, 2> typeAhead;
  FolderOffer offer;
  // What F5 keeps of a pane's list across the reload it starts, by row key
  // (rowKey): the selected rows, the focused row and the top row. It comes
  // back when that load (by its id) shows its rows. A move to another
  // folder keeps a row there to select (the folder just left, the playing
  // song), which is then scrolled into view.
  struct KeptRows {
    bool pending = false;
    bool reveal = false;
    std::uint32_t loadId = 0;
    std::vector<std::u16string> selected;
    std::u16string focused;
    std::u16string top;
  };
  std::array<KeptRows, 2> kept;
  // Drag and drop: whether the view's capture is a drag of its own, and the
  // pane whose list started it (kept after the drag).
  bool dragging = false;
  int dragSource = 0;
  // The library tree's node lit as the drop target while rows are dragged
  // over it, and its tree; none while no node is lit.
  HWND litTree = nullptr;
  HTREEITEM litNode = nullptr;
  // The tip that shows a name its column cuts, whole, over the name while
  // the mouse rests on it: the view's tooltip (made with the first tip),
  // and the row whose name it is for, -1 when none.
  HWND tipWindow = nullptr;
  HWND tipView = nullptr;  // the view the tip was made for, which destroys it
  int tipPane = -1;
  int tipRow = -1;
};

// What a view asks of the plugin that owns it, and what it reports to it.
// The view never changes the plugin's navigation or its list of views: it
// says what happened and the owner decides. The owner is the app's, handed
// down in the context.
class BrowserOwner {
 public:
  // ---- the file jobs and the dialogs beside the view ----
  // Deletes the pane's qualifying rows to the Recycle Bin (UI thread).
  virtual void deleteSelected(int pane) = 0;
  // Moves (copy false) or copies the source pane's qualifying rows into a
  // folder on a worker thread; returns at once.
  virtual void startMoveCopy(const std::u16string& destination, bool copy, int pane) = 0;
  // Renames the pane's selected songs after their formatted titles, on a
  // worker thread; returns at once.
  virtual void startAutoName(int pane) = 0;
  // Creates the folder at `path` (a worker's job: the disk may be slow),
  // then asks for the panes' reload.
  virtual void createFolder(const std::u16string& path) = 0;
  // Renames the file or folder at `from` to `to` through the shell, keeping
  // its song positions and its playback, then asks for the panes' reload.
  virtual void rename(const std::u16string& from, const std::u16string& to, bool isFolder) = 0;
  // Adds a position to the song at `songPath` (false, and nothing changed,
  // when the store refuses it), or deletes every position of the song at
  // `seconds` (the row showed `rowText`); both can be undone.
  virtual bool addPosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view name) = 0;
  virtual void deletePosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view rowText) = 0;
  // Undoes (redo false) or redoes the plugin's last change, whatever made
  // it, and says what was done in the pane's status line.
  virtual void undo(int pane, bool redo) = 0;
  // Puts the pane's qualifying rows on the clipboard as a file list, to be
  // copied or (cut) moved by the program that pastes them.
  virtual void copyToClipboard(int pane, bool cut) = 0;
  // Opens the mapped-folders dialog (or brings the open one forward) with
  // `path` handed over for its path field; owned by `owner`.
  virtual void mapFolder(HWND owner, const std::u16string& path) = 0;
  // Plays or enqueues every song below `folder`, its subfolders included,
  // found on a worker thread; the pane's status line tells how far it got.
  virtual void playFolder(const std::u16string& folder, PlayMode mode, int pane) = 0;

  // ---- the views and the navigation ----
  // The browser view or options page created last, or null.
  virtual HWND currentView() const = 0;
  // A view is starting (its initialisation): it is the one created last.
  virtual void viewStarted(HWND view) = 0;
  // A browser view is being destroyed.
  virtual void browserEnded(HWND view) = 0;
  // Pane 0 now shows `folder`: the current node's last folder.
  virtual void folderShown(const std::u16string& folder) = 0;
  // The folder pane 0 opens in when a view of `node` starts, pane 0 showing
  // `shown` now.
  virtual std::u16string folderToRestore(const NavNode& node, const std::u16string& shown) = 0;
  // A drag inside the view goes on: what the library last reported under
  // the pointer is no longer where it is.
  virtual void forgetDropTarget() = 0;

  // ---- the settings a view changes ----
  // A header click chose this sort key and direction.
  virtual void setSort(std::int32_t column, std::int32_t direction) = 0;
  // The person dragged the column at `slot` to `width` pixels.
  virtual void setColumnWidth(std::size_t slot, std::int32_t width) = 0;

 protected:
  ~BrowserOwner() = default;
};

// What the browser works on, owned by the plugin object; the owner answers
// for the rest.
struct BrowserContext {
  HostWindows host;
  HWND dispatcher = nullptr;  // receives the loads' messages
  LoadMessages loadMessages{};
  const Options* options = nullptr;  // written only through the owner
  std::array<Pane, 2>* panes = nullptr;
  BrowserView* view = nullptr;
  PositionStore* positions = nullptr;
  IconCache* icons = nullptr;
  TagCache* tags = nullptr;
  PassThroughCount* passes = nullptr;
  CompanionApi** companion = nullptr;
  ListImages* images = nullptr;
  HMENU menu = nullptr;  // menu 102, whose popups are the item menus
  HCURSOR dropCursor = nullptr;  // cursor 140, where a drop is possible
  const NodeTable* nodes = nullptr;
  const NavState* nav = nullptr;
  BrowserOwner* owner = nullptr;
  // Tests watch what the panes show through these; null: nobody watches.
  void (*rowsShown)(int pane) = nullptr;
  void (*rowShown)(int pane, std::int32_t row) = nullptr;
};

// Creates the browser dialog for the `layout` setting, a child of `parent`;
// null when it could not be made. The context must outlive every view; the
// owner notes the new view in its list of views.
HWND createBrowserView(BrowserContext& context, HWND parent);

// ---- what the panes show (UI thread) ----
// Starts a new load of the pane's folder and shows its empty rows and its
// "Loading folder contents..." line.
void startPaneLoad(BrowserContext& context, int pane);
// Filters, sorts and shows the pane's rows, its folder and its status line.
// Does nothing while no browser view is open.
void refreshPane(BrowserContext& context, int pane);
// Writes the pane's status line from its totals.
void showPaneStatus(BrowserContext& context, int pane);
// A row's fields changed (a visible-list index): redraw it.
void showPaneRow(BrowserContext& context, int pane, std::int32_t row);
// Starts the load of pane 0, and of pane 1 in the two-list views.
void loadShownPanes(BrowserContext& context);
// Asks the open view to reload both panes a moment from now (timer 499):
// the file operations ask so when they are done. UI thread.
void requestRefresh(BrowserContext& context);
// Shows a text of a worker's in the pane's status line.
void showPaneStatusText(BrowserContext& context, int pane, const std::string& text);
// Shows a file operation's notice in the pane's status line, instead of its
// totals until the pane's next load (or the one after, when the operation's
// own reload follows).
void showPaneNotice(BrowserContext& context, int pane, const std::string& notice, bool reloadFollows);
// Shows the view's answer to something the person asked (a folder not
// found): while the pane loads it stands with that load's rows, then gives
// way to the pane's line at the next refresh.
void showPaneAnswer(BrowserContext& context, int pane, const std::string& answer);
// Empties the pane's search box (and its search text).
void emptySearchBox(BrowserContext& context, int pane);
// Whether row `row` of the pane's list is selected.
bool paneRowSelected(const BrowserContext& context, int pane, std::int32_t row);
// The status control of a pane: 1001 with one list, else 1073 / 1074.
int statusControlId(int pane, bool twoLists);
// How far the pane's load has listed its folder, while it shows no rows yet.
void showPaneLoadProgress(BrowserContext& context, int pane, std::int32_t listed);
// Sorts the pane's rows again (their sort fields have arrived since the
// rows were shown), keeping the selected and the focused rows.
void sortPaneKeepingSelection(BrowserContext& context, int pane);

}  // namespace kestrune
