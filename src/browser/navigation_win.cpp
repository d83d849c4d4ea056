// Moving the panes from folder to folder: the folders a new view opens with,
// activation by double-click, opening a folder and moving up, the path boxes
// (a typed folder opens under its disk's spelling, found off the UI thread)
// and the Config button.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "base/system_calls_win.h"

#include "base/texts.h"
#include "resources/resource_ids.h"
#include "base/text_win.h"
#include "browser/folder_look_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "model/playback_win.h"
#include "model/sorting.h"
#include "tree/drives.h"

namespace kestrune {

namespace {

// The status line's answer to Enter in a path box that names no folder.
constexpr StatusText kFolderNotFound{IDS_FOLDER_NOT_FOUND};

const NavNode* currentNode(const BrowserContext& context) {
  const int index = context.nav->currentNode;
  if (index <= 0 || static_cast<std::size_t>(index) >= context.nodes->size()) return nullptr;
  return &(*context.nodes)[static_cast<std::size_t>(index)];
}

// The folder pane 0 shows becomes the current node's last folder.
void rememberFolder(BrowserContext& context, int pane) {
  if (pane != 0) return;
  if (context.owner && currentNode(context)) context.owner->folderShown(paneAt(context, 0).folder);
}

// The view empties the box itself: that change is no keystroke.
void emptyOwnSearchBox(BrowserContext& context, int pane) {
  paneAt(context, pane).suppressSearchChange = true;
  emptySearchBox(context, pane);
}

int highestSelectedRow(const ListControl& list) {
  int last = -1;
  for (int row = list.nextSelected(-1); row >= 0; row = list.nextSelected(row)) last = row;
  return last;
}

HWND pathBox(HWND dialog, int pane) { return GetDlgItem(dialog, pane == 0 ? IDC_PATH0 : IDC_PATH1); }

// A typed folder opens under its disk's spelling, which the box then shows.
// Neither the last folder nor the search box changes for a typed path.
void openTyped(BrowserContext& context, HWND dialog, int pane, const std::u16string& folder) {
  // The box takes the pane's folder again: what was typed is done with.
  SendMessageW(pathBox(dialog, pane), EM_SETMODIFY, FALSE, 0);
  Pane& p = paneAt(context, pane);
  p.folder = folder;
  visitFolder(p.history, folder, true);
  startPaneLoad(context, pane);
}

}  // namespace

void goTo(BrowserContext& context, int pane, std::u16string folder) {
  paneAt(context, pane).folder = std::move(folder);
  rememberFolder(context, pane);
  emptyOwnSearchBox(context, pane);
  startPaneLoad(context, pane);
}

bool startLook(BrowserContext& context, HWND dialog, std::unique_ptr<FolderLook> look) {
  const auto index = static_cast<std::size_t>(look->pane);
  BrowserView& v = *context.view;
  look->number = ++v.pathCheck[index];  // any earlier answer is stale now
  v.asked[index].purpose = static_cast<std::uint8_t>(look->purpose);
  return startFolderLook(dialog, kPathChecked, std::move(look));
}

namespace {

// A look at what a path box holds, unless the text names no folder: then
// the box's earlier look is stale (a step or the playing song's look goes
// on: the box changes as the pane moves).
void lookAtBox(BrowserContext& context, HWND dialog, int pane, LookFor purpose, std::optional<std::u16string> folder) {
  BrowserView& v = *context.view;
  const auto index = static_cast<std::size_t>(pane);
  if (!folder) {
    const auto last = static_cast<LookFor>(v.asked[index].purpose);
    if (last == LookFor::Typed || last == LookFor::Entered) ++v.pathCheck[index];
    if (purpose == LookFor::Entered) showPaneAnswer(context, pane, kFolderNotFound);
    return;
  }
  if (!startLook(context, dialog, newLook(purpose, pane, std::move(*folder))) && purpose == LookFor::Entered)
    showPaneAnswer(context, pane, kFolderNotFound);
}

}  // namespace

// Pane 0 opens in the node's last folder (or the folder kept across a
// rebuild), pane 1 in what it showed in the last view.
void restoreFolders(BrowserContext& context, HWND dialog) {
  KillTimer(dialog, kRestoreTimer);
  if (!context.owner || context.owner->currentView() != dialog) return;  // a newer view has taken the panes over
  const NavNode* node = currentNode(context);
  if (!node) return;
  Pane& first = paneAt(context, 0);
  first.folder = context.owner->folderToRestore(*node, first.folder);
  emptyOwnSearchBox(context, 0);
  paneAt(context, 1).suppressSearchChange = true;
  startPaneLoad(context, 0);
  if (!twoLists(context)) return;
  emptySearchBox(context, 1);
  Pane& second = paneAt(context, 1);
  if (!second.folder.empty()) {
    refreshPane(context, 1);
  } else {
    second.folder = first.folder;
    startPaneLoad(context, 1);
  }
}

void reloadPanes(BrowserContext& context, HWND dialog) {
  KillTimer(dialog, kRefreshTimer);
  loadShownPanes(context);
}

void openFolder(BrowserContext& context, int pane, const FileEntry& row) {
  // A folder too long for a pane is never cut into another folder's path.
  if (std::optional<std::u16string> folder = openedFolder(row.path)) goTo(context, pane, std::move(*folder));
}

void moveUp(BrowserContext& context, int pane) {
  const std::u16string left = paneAt(context, pane).folder;
  goTo(context, pane, parentFolder(left));
  selectAfterLoad(context, pane, folderRowPath(left));
}

void activateRow(BrowserContext& context, int pane) {
  const ListControl& list = context.view->lists[static_cast<std::size_t>(pane)];
  const int row = highestSelectedRow(list);
  if (row < 0) return;
  const FileEntry* e = paneRows(paneAt(context, pane)).at(row);
  if (!e) return;
  switch (e->kind) {
    case EntryKind::Parent:
      moveUp(context, pane);
      break;
    case EntryKind::Folder:
      openFolder(context, pane, *e);
      break;
    case EntryKind::Other:
      systemCalls.shellOpen(e->path);
      break;
    case EntryKind::Song:
    case EntryKind::Video:
    case EntryKind::CdTrack:
      playEntries(context.host, *context.passes, paneAt(context, pane),
                  [&list](std::int32_t r) { return list.isSelected(r); },
                  context.options->doubleClickAction);
      break;
    default:
      break;
  }
}

void onPathBox(BrowserContext& context, HWND dialog, int pane) {
  // Read whole: a long folder cut just after one of its backslashes would
  // name its parent, and the pane would jump there.
  const std::u16string read = windowText(pathBox(dialog, pane));
  std::u16string& checked = context.view->checkedPath[static_cast<std::size_t>(pane)];
  if (read == checked) return;  // one notification of several for the same text
  checked = read;
  lookAtBox(context, dialog, pane, LookFor::Typed, typedFolderWanted(read, paneAt(context, pane).folder));
}

// Enter: the folder the box names opens, once a look off this thread has
// found it; else the status line says there is none.
void onPathEnter(BrowserContext& context, HWND dialog, int pane) {
  if (pane == 1 && !twoLists(context)) return;
  const std::u16string read = windowText(pathBox(dialog, pane));
  context.view->checkedPath[static_cast<std::size_t>(pane)] = read;
  lookAtBox(context, dialog, pane, LookFor::Entered, enteredFolder(read));
}

void onPathChecked(BrowserContext& context, HWND dialog, WPARAM wparam, LPARAM lparam) {
  std::unique_ptr<FolderLook> look = takePosted<FolderLook>(lparam);
  const int pane = static_cast<int>(wparam & 1);
  if (!look || look->pane != pane || (pane == 1 && !twoLists(context))) return;
  if (look->purpose == LookFor::Names) return onFolderNamesListed(context, dialog, *look);
  if (look->number != context.view->pathCheck[static_cast<std::size_t>(pane)]) return;
  switch (look->purpose) {
    case LookFor::Typed:
      // A folder that is there opens as it is typed, unless it is the one
      // the pane shows under another spelling.
      if (look->found && look->folder != paneAt(context, pane).folder) openTyped(context, dialog, pane, look->folder);
      break;
    case LookFor::Entered:
      if (look->found)
        openTyped(context, dialog, pane, look->folder);
      else
        showPaneAnswer(context, pane, kFolderNotFound);
      break;
    default:
      onPlaceLooked(context, pane, *look);
      break;
  }
}

void openOptionsPage(BrowserContext& context) {
  if (context.nodes->size() > 0) selectNode(context.host, (*context.nodes)[0].id);
}

}  // namespace kestrune
