// Moving the panes from folder to folder: the folders a new view opens with,
// activation by double-click, opening a folder and moving up, the path boxes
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
#include "base/thread_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "model/playback_win.h"
#include "model/sorting.h"
#include "tree/drives.h"
#include "tree/drives_win.h"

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

void goTo(BrowserContext& context, int pane, std::u16string folder) {
  paneAt(context, pane).folder = std::move(folder);
  rememberFolder(context, pane);
  emptyOwnSearchBox(context, pane);
  startPaneLoad(context, pane);
}

int highestSelectedRow(const ListControl& list) {
  int last = -1;
  for (int row = list.nextSelected(-1); row >= 0; row = list.nextSelected(row)) last = row;
  return last;
}

// A check of a typed folder, off the UI thread: a path box may name a drive
// or a share that takes long to answer, and typing must never freeze.
struct PathCheck {
  HWND view;
  int pane;
  std::uint32_t number;
  std::u16string folder;
};

void pathCheckMain(PathCheck& check) {
  const bool exists = folderExists(check.folder);
  const WPARAM answer = static_cast<WPARAM>(check.pane) | (exists ? 2u : 0u);
  PostMessageW(check.view, kPathChecked, answer, static_cast<LPARAM>(check.number));
}

// A box's whole text, or nothing when it could not be read whole: the length
// it reports may exceed its text but never falls short of it, so a read that
// fills the room given may have been cut.
std::optional<std::u16string> wholeText(HWND box) {
  if (!box) return std::nullopt;
  const int length = GetWindowTextLengthW(box);
  if (length < 0 || length > 0x7FFFFFF0) return std::nullopt;
  std::u16string text(static_cast<std::size_t>(length) + 2, u'\0');
  const int read = GetWindowTextW(box, asW(text.data()), length + 2);
  if (read < 0 || read > length) return std::nullopt;
  text.resize(static_cast<std::size_t>(read));
  return text;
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

void moveUp(BrowserContext& context, int pane) { goTo(context, pane, parentFolder(paneAt(context, pane).folder)); }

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
  const std::optional<std::u16string> read = wholeText(GetDlgItem(dialog, pane == 0 ? IDC_PATH0 : IDC_PATH1));
  BrowserView& v = *context.view;
  const auto index = static_cast<std::size_t>(pane);
  if (!read) {  // text that could not be read whole is no path
    v.checkedPath[index].clear();
    ++v.pathCheck[index];
    return;
  }
  const std::u16string& typed = *read;
  if (typed == v.checkedPath[index]) return;  // one notification of several for the same text
  v.checkedPath[index] = typed;
  const std::uint32_t number = ++v.pathCheck[index];  // any earlier answer is stale now
  v.checkEntered[index] = false;
  if (!typedPathWanted(typed, paneAt(context, pane).folder)) return;
  v.checkFolder[index] = typed;
  auto check = std::make_unique<PathCheck>(PathCheck{dialog, pane, number, typed});
  (void)startPinnedThread(&pathCheckMain, std::move(check));
}

// Enter: the folder the box names opens, once a check off this thread has
// found it; else the status line says there is none.
void onPathEnter(BrowserContext& context, HWND dialog, int pane) {
  if (pane == 1 && !twoLists(context)) return;
  const std::optional<std::u16string> read = wholeText(GetDlgItem(dialog, pane == 0 ? IDC_PATH0 : IDC_PATH1));
  BrowserView& v = *context.view;
  const auto index = static_cast<std::size_t>(pane);
  const std::uint32_t number = ++v.pathCheck[index];
  v.checkEntered[index] = false;
  const std::optional<std::u16string> folder = read ? enteredFolder(*read) : std::nullopt;
  if (!folder) return showPaneStatusText(context, pane, kFolderNotFound);
  v.checkedPath[index] = *read;
  v.checkFolder[index] = *folder;
  v.checkEntered[index] = true;
  auto check = std::make_unique<PathCheck>(PathCheck{dialog, pane, number, *folder});
  if (!startPinnedThread(&pathCheckMain, std::move(check))) showPaneStatusText(context, pane, kFolderNotFound);
}

void onPathChecked(BrowserContext& context, HWND dialog, WPARAM wparam, LPARAM lparam) {
  const int pane = static_cast<int>(wparam & 1);
  const bool exists = (wparam & 2) != 0;
  const auto index = static_cast<std::size_t>(pane);
  BrowserView& v = *context.view;
  if (static_cast<std::uint32_t>(lparam) != v.pathCheck[index]) return;
  if (pane == 1 && !twoLists(context)) return;
  const bool entered = v.checkEntered[index];
  if (!exists) {
    if (entered) showPaneStatusText(context, pane, kFolderNotFound);
    return;
  }
  // Enter is done with the typing: the box shows the folder as the pane
  // spells it (with its final backslash) from the next refresh on.
  if (entered) SendDlgItemMessageW(dialog, pane == 0 ? IDC_PATH0 : IDC_PATH1, EM_SETMODIFY, FALSE, 0);
  // Neither the last folder nor the search box changes for a typed path.
  paneAt(context, pane).folder = v.checkFolder[index];
  startPaneLoad(context, pane);
}

void openOptionsPage(BrowserContext& context) {
  if (context.nodes->size() > 0) selectNode(context.host, (*context.nodes)[0].id);
}

}  // namespace kestrune
