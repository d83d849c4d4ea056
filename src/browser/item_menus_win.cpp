// The item menus: a right-click on a list (or Shift+F10 and the menu key)
// shows the popup of menu 102 that fits the pane's selection, and the
// chosen command is carried out; Alt+Enter shows the shell's properties.
#include <windows.h>

#include "base/system_calls_win.h"
#include "browser/folder_look_win.h"
#include "browser/navigation.h"
#include "base/system_loops_win.h"
#include "kit/menus_win.h"
#include "browser/view_parts_win.h"
#include "model/playback_win.h"
#include "positions/positions.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

void play(BrowserContext& context, int pane, PlayMode mode) {
  const ListControl& list = context.view->lists[static_cast<std::size_t>(pane)];
  playEntries(context.host, *context.passes, paneAt(context, pane),
              [&list](std::int32_t r) { return list.isSelected(r); }, mode);
}

// Delete, to the bin or (forGood) for good after a question.
void deleteRows(BrowserContext& context, int pane, bool forGood) {
  context.view->pendingScroll = firstListScroll(context) - kRowsBackAfterDelete;
  if (context.owner) context.owner->deleteSelected(pane, forGood);
}

// Enqueue, or Enqueue and play when that is the double-click action.
PlayMode enqueueMode(const BrowserContext& context) {
  return context.options->doubleClickAction == PlayMode::EnqueueAndPlay ? PlayMode::EnqueueAndPlay : PlayMode::Enqueue;
}

void carryOut(BrowserContext& context, HWND view, int pane, int command, const FileEntry* row) {
  BrowserOwner* owner = context.owner;
  switch (command) {
    case IDM_PLAY:
      play(context, pane, PlayMode::Play);
      break;
    case IDM_ENQUEUE:
      play(context, pane, enqueueMode(context));
      break;
    case IDM_DELETE:
      deleteRows(context, pane, false);
      break;
    case IDM_CUT:
    case IDM_COPY:
      if (owner) owner->copyToClipboard(pane, command == IDM_CUT);
      break;
    case IDM_PASTE:
      // Into the folder row the menu is for, or the pane's own folder.
      if (owner) owner->paste(pane, row && row->kind == EntryKind::Folder ? std::u16string(row->path.view()) : u"");
      break;
    case IDM_AUTO_NAME:
      context.view->pendingScroll = firstListScroll(context);
      if (owner) owner->startAutoName(pane);
      break;
    case IDM_MAP_FOLDER:
      if (row && owner) owner->mapFolder(view, row->path);
      break;
    case IDM_PLAY_FOLDER:
    case IDM_ENQUEUE_FOLDER:
      // The folder's whole tree, as Enqueue takes the double-click action.
      if (row && row->kind == EntryKind::Folder && owner)
        owner->playFolder(row->path, command == IDM_PLAY_FOLDER ? PlayMode::Play : enqueueMode(context), pane);
      break;
    case IDM_FILE_INFO:
      if (row) showFileInfo(context.host, row->path);
      break;
    case IDM_OPEN:
      if (row) systemCalls.shellOpen(row->path);
      break;
    case IDM_RENAME:
      if (row) openRenamePanel(context, pane, *row);
      break;
    case IDM_ADD_POSITION:
      if (row) openAddPositionPanel(context, pane, *row);
      break;
    case IDM_DELETE_POSITION:
      if (row && row->isPosition()) {
        // Every position of the song at that second goes; the rows are
        // built again, also when the store held nothing for the song.
        if (owner) owner->deletePosition(std::u16string(row->path.view()), row->positionSeconds, row->displayName.view());
      }
      break;
    default:
      break;  // no choice, or a command no popup of this list offers
  }
}

// Cut and Copy have something to act on when a row of an item is selected;
// Paste, when the clipboard holds files and there is a folder to put them.
void enableClipboardCommands(BrowserContext& context, int popup, int pane) {
  HMENU menu = context.menu ? subMenuById(context.menu, static_cast<UINT>(popup)) : nullptr;
  if (!menu) return;
  const ListControl& list = context.view->lists[static_cast<std::size_t>(pane)];
  const EntryList& rows = paneRows(paneAt(context, pane));
  bool items = false;
  for (int row = list.nextSelected(-1); row >= 0 && !items; row = list.nextSelected(row)) {
    const FileEntry* e = rows.at(row);
    items = e && e->kind != EntryKind::Parent && !e->isPosition();
  }
  const auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
  EnableMenuItem(menu, IDM_CUT, state(items));
  EnableMenuItem(menu, IDM_COPY, state(items));
  // A folder row's Paste pastes into it; the others, into the pane's folder
  // (which a list of drives does not have).
  const bool into = popup == kPopupFolder || !paneAt(context, pane).folder.empty();
  EnableMenuItem(menu, IDM_PASTE, state(into && IsClipboardFormatAvailable(CF_HDROP)));
}

}  // namespace

int trackPopup(const BrowserContext& context, HWND owner, int popupId, POINT at) {
  HMENU popup = subMenuById(context.menu, static_cast<UINT>(popupId));
  if (!popup) return 0;
  SystemLoop loop(SystemLoop::Kind::Menu, owner);
  const int command = static_cast<int>(
      TrackPopupMenuEx(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
  // A quit from inside the menu: no choice is carried out.
  return loop.endedByQuit() ? 0 : command;
}

void addClipboardCommands(HMENU menu) {
  HMENU clipboard = subMenuById(menu, IDM_POPUP_CLIPBOARD);
  for (int popup : {kPopupRows, kPopupFolder, kPopupSong, kPopupOther, kPopupNoRow}) {
    HMENU m = subMenuById(menu, static_cast<UINT>(popup));
    if (!m || !clipboard) continue;
    AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
    for (UINT id : {IDM_CUT, IDM_COPY, IDM_PASTE}) {
      // A folder's menu pastes into it; the empty list's offers Paste alone.
      const bool offered = id == IDM_PASTE ? popup == kPopupFolder || popup == kPopupNoRow : popup != kPopupNoRow;
      if (!offered) continue;
      wchar_t caption[32] = {};
      GetMenuStringW(clipboard, id, caption, 32, MF_BYCOMMAND);
      AppendMenuW(m, MF_STRING, id, caption);
    }
  }
}

namespace {

void showItemMenuAt(BrowserContext& context, HWND dialog, int pane, POINT at) {
  HWND list = paneList(context, pane);
  if (!list) return;
  const int selected = ListView_GetSelectedCount(list);
  if (selected <= 0) {
    enableClipboardCommands(context, kPopupNoRow, pane);
    switch (const int command = trackPopup(context, dialog, kPopupNoRow, at)) {
      case IDM_NEW_FOLDER:
        openNewFolderPanel(context, pane);
        break;
      case IDM_GO_TO_PLAYING:
        goToPlaying(context, dialog, pane);
        break;
      case IDM_PASTE:
        carryOut(context, dialog, pane, command, nullptr);
        break;
      default:
        break;
    }
    return;
  }
  const int firstRow = context.view->lists[static_cast<std::size_t>(pane)].nextSelected(-1);
  const FileEntry* first = paneRows(paneAt(context, pane)).at(firstRow);
  const int popup = popupFor(selected, first);
  if (popup == kNoMenu) return;
  enableClipboardCommands(context, popup, pane);
  const std::uint32_t generation = paneAt(context, pane).generation;
  const int command = trackPopup(context, dialog, popup, at);
  // The menu runs its own message loop: a load may have released the pane's
  // rows meanwhile, and then the row is no more.
  const FileEntry* row = paneAt(context, pane).generation == generation ? first : nullptr;
  if (command == IDM_NEW_FOLDER || command == IDM_GO_TO_PLAYING) return;  // only the empty list's menu offers them
  carryOut(context, dialog, pane, command, row);
}

}  // namespace

void showItemMenu(BrowserContext& context, HWND dialog, int pane) {
  POINT at{};
  GetCursorPos(&at);
  showItemMenuAt(context, dialog, pane, at);
}

void showItemMenuByKey(BrowserContext& context, HWND dialog, int pane) {
  HWND list = paneList(context, pane);
  if (!list) return;
  // At the focused row, as Explorer puts it; at the list's corner when that
  // row is out of sight.
  POINT at{4, 4};
  RECT client{}, row{};
  GetClientRect(list, &client);
  const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  if (focused >= 0 && ListView_GetItemRect(list, focused, &row, LVIR_LABEL) && row.bottom > client.top &&
      row.top < client.bottom)
    at = POINT{row.left + 8, row.bottom};
  ClientToScreen(list, &at);
  showItemMenuAt(context, dialog, pane, at);
}

void showPropertiesByKey(BrowserContext& context, HWND dialog, int pane) {
  // The focused row when it is selected, else the first selected one; with
  // none selected, the folder the pane shows.
  HWND list = paneList(context, pane);
  if (!list) return;
  const EntryList& rows = paneRows(paneAt(context, pane));
  int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  if (row < 0 || !context.view->lists[static_cast<std::size_t>(pane)].isSelected(row))
    row = context.view->lists[static_cast<std::size_t>(pane)].nextSelected(-1);
  std::u16string path = paneAt(context, pane).folder;
  if (const FileEntry* e = row >= 0 ? rows.at(row) : nullptr) {
    if (e->kind == EntryKind::Parent) return;
    path = e->path;
  }
  if (path.empty()) return;
  // The shell may take its time over a share, and its sheet has a message
  // loop of its own: both on a thread of their own.
  (void)startFolderLook(dialog, 0, newLook(LookFor::Properties, pane, std::move(path)));
}

namespace {

// The popup the pane's selection would show, and its first row.
int selectionPopup(BrowserContext& context, int pane, const FileEntry*& first) {
  first = nullptr;
  HWND list = paneList(context, pane);
  if (!list) return kNoMenu;
  const int selected = ListView_GetSelectedCount(list);
  if (selected <= 0) return kNoMenu;  // the empty list's menu offers neither key's command
  first = paneRows(paneAt(context, pane)).at(context.view->lists[static_cast<std::size_t>(pane)].nextSelected(-1));
  return popupFor(selected, first);
}

}  // namespace

void deleteByKey(BrowserContext& context, HWND dialog, int pane, bool forGood) {
  const FileEntry* first = nullptr;
  switch (selectionPopup(context, pane, first)) {
    case kPopupRows:
    case kPopupFolder:
    case kPopupSong:
    case kPopupOther:
      deleteRows(context, pane, forGood);
      break;
    case kPopupPosition:
      carryOut(context, dialog, pane, IDM_DELETE_POSITION, first);
      break;
    default:
      break;  // the parent row alone: no menu, no Delete
  }
}

void renameByKey(BrowserContext& context, int pane) {
  const FileEntry* first = nullptr;
  switch (selectionPopup(context, pane, first)) {
    case kPopupFolder:
    case kPopupSong:
    case kPopupOther:
      if (first) openRenamePanel(context, pane, *first);
      break;
    default:
      break;  // several rows, a position or the parent row: no Rename
  }
}

}  // namespace kestrune
