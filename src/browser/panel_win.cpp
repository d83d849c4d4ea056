// The inline edit panel along the bottom of the view: New folder, Rename and
// Add position. Opening it shrinks the lists and shows the mode's controls;
// OK carries the action out (the disk's part on a worker, through the view's
// actions) and closes it; Cancel closes it.
#include <windows.h>

#include <algorithm>
#include <array>

#include "base/text_win.h"
#include "base/texts.h"
#include "base/texts_win.h"
#include "browser/navigation.h"
#include "browser/panel.h"
#include "browser/view_parts_win.h"
#include "model/status.h"
#include "positions/positions.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr std::array<int, 13> kPanelControls = {
    IDC_PANEL_FRAME,    IDC_PANEL_CAPTION, IDC_PANEL_NAME_LABEL, IDC_PANEL_OK,    IDC_PANEL_CANCEL,
    IDC_PANEL_CURRENT,  IDC_PANEL_NAME,    IDC_PANEL_AT,         IDC_PANEL_COLON, IDC_PANEL_POSITION_LABEL,
    IDC_PANEL_MINUTES,  IDC_PANEL_SECONDS, IDC_PANEL_POSITION_NAME};
constexpr std::array<int, 6> kNameControls = {IDC_PANEL_FRAME, IDC_PANEL_CAPTION, IDC_PANEL_NAME_LABEL,
                                              IDC_PANEL_OK,    IDC_PANEL_CANCEL,  IDC_PANEL_NAME};
constexpr std::array<int, 11> kPositionControls = {
    IDC_PANEL_FRAME, IDC_PANEL_CAPTION, IDC_PANEL_AT,      IDC_PANEL_COLON,   IDC_PANEL_POSITION_LABEL, IDC_PANEL_OK,
    IDC_PANEL_CANCEL, IDC_PANEL_CURRENT, IDC_PANEL_MINUTES, IDC_PANEL_SECONDS, IDC_PANEL_POSITION_NAME};

void showControl(HWND view, int id, bool shown) {
  if (HWND control = GetDlgItem(view, id)) ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

std::u16string fieldText(HWND view, int id, std::size_t room) {
  std::wstring text(room + 1, L'\0');
  const int n = GetDlgItemTextW(view, id, text.data(), static_cast<int>(text.size()));
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return toU16(text);
}

// The lists give room to the panel, or take it back; the line above the
// panel shows in the two-list views while it is open.
void layOut(BrowserContext& context, HWND view, bool open) {
  BrowserView& v = *context.view;
  v.panelOpen = open;
  if (!twoLists(context)) {
    const ControlSize s = oneListLayout(v.cx, v.cy, open, viewScale(view));
    if (HWND list = GetDlgItem(view, s.id))
      SetWindowPos(list, nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  layoutView(context, view, SIZE_RESTORED, MAKELPARAM(v.cx, v.cy));
  showControl(view, IDC_PANEL_LINE, open);
}

template <std::size_t N>
void open(BrowserContext& context, int pane, PanelMode mode, std::u16string_view caption,
          const std::array<int, N>& controls) {
  HWND view = shownBrowserView(context);
  if (!view) return;
  setItemText(view, IDC_PANEL_CAPTION, caption);
  layOut(context, view, true);
  for (int id : controls) showControl(view, id, true);
  BrowserView& v = *context.view;
  v.panelMode = static_cast<int>(mode);
  v.panelPane = pane;
  v.panelGeneration = paneAt(context, pane).generation;
  // The panel takes the focus, in its first field, its text selected, as
  // the dialog manager gives it.
  if (HWND first = GetDlgItem(view, mode == PanelMode::AddPosition ? IDC_PANEL_MINUTES : IDC_PANEL_NAME))
    SendMessageW(view, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

bool isPanelControl(HWND view, HWND control) {
  if (!control) return false;
  for (int id : kPanelControls)
    if (GetDlgItem(view, id) == control) return true;
  return false;
}

// The panel's row belongs to a load of its pane that is no more.
bool rowReleased(const BrowserContext& context) {
  const BrowserView& v = *context.view;
  return paneAt(context, v.panelPane).generation != v.panelGeneration;
}

// The panel stays open with the name as typed, and the pane's status line
// says why it was refused.
void refuseName(BrowserContext& context, std::u16string_view name) {
  showPaneStatusText(context, context.view->panelPane, refusedNameText(name));
}

void finish(BrowserContext& context) {
  loadShownPanes(context);
  hidePanel(context);
}

void okNewFolder(BrowserContext& context, HWND view) {
  const std::u16string name = fieldText(view, IDC_PANEL_NAME, kPanelNameRoom);
  if (name.empty()) return hidePanel(context);
  const Pane& pane = paneAt(context, context.view->panelPane);
  // A name that would change what the path names, or a path too long, is
  // refused: the panel stays open and nothing changes on disk.
  const std::optional<std::u16string> path = pathInFolder(pane.folder, name);
  if (!path) return refuseName(context, name);
  context.view->pendingScroll = firstListScroll(context);
  if (context.owner) context.owner->createFolder(*path);
  hidePanel(context);
}

void okRename(BrowserContext& context, HWND view) {
  const std::u16string name = fieldText(view, IDC_PANEL_NAME, kPanelNameRoom);
  if (name.empty()) return hidePanel(context);
  BrowserView& v = *context.view;
  if (rowReleased(context)) return hidePanel(context);
  const Pane& pane = paneAt(context, v.panelPane);
  const std::optional<std::u16string> path = pathInFolder(pane.folder, name);
  if (!path) return refuseName(context, name);
  // Only the row the menu was opened for is renamed, whatever else is
  // selected now.
  if (*path != v.panelPath && context.owner) context.owner->rename(v.panelPath, *path, v.panelRowIsFolder);
  hidePanel(context);
}

void okAddPosition(BrowserContext& context, HWND view) {
  if (rowReleased(context)) return hidePanel(context);
  const std::int32_t time = positionTime(fieldText(view, IDC_PANEL_MINUTES, kPanelNumberRoom),
                                         fieldText(view, IDC_PANEL_SECONDS, kPanelNumberRoom));
  const std::u16string name = fieldText(view, IDC_PANEL_POSITION_NAME, kPanelPositionNameRoom);
  // The store refuses a name with its separator or a parts string it could
  // not read back whole: the panel stays open, so the user sees that
  // nothing was added.
  if (!context.owner || !context.owner->addPosition(context.view->panelPath, time, name)) {
    showPaneStatusText(context, context.view->panelPane, refusedPositionText(name));
    return;
  }
  finish(context);
}

void current(BrowserContext& context, HWND view) {
  const TimeFields f = currentTimeFields(askPlaybackPosition(context.host));
  SetDlgItemTextW(view, IDC_PANEL_MINUTES, asW(f.minutes));
  SetDlgItemTextW(view, IDC_PANEL_SECONDS, asW(f.seconds));
}

}  // namespace

void openNewFolderPanel(BrowserContext& context, int pane) {
  hidePanel(context);
  if (HWND view = shownBrowserView(context)) SetDlgItemTextW(view, IDC_PANEL_NAME, L"");
  open(context, pane, PanelMode::NewFolder, text(IDS_PANEL_NEW_FOLDER), kNameControls);
}

void openRenamePanel(BrowserContext& context, int pane, const FileEntry& row) {
  hidePanel(context);
  HWND view = shownBrowserView(context);
  if (!view) return;
  const std::size_t slash = row.path.rfind(u'\\');
  const std::u16string name = slash == std::u16string::npos ? row.path : row.path.substr(slash + 1);
  SetDlgItemTextW(view, IDC_PANEL_NAME, asW(name));
  context.view->panelPath = row.path;
  context.view->panelRowIsFolder = row.kind == EntryKind::Folder;
  open(context, pane, PanelMode::Rename, text(IDS_PANEL_RENAME), kNameControls);
  // The name is selected up to its extension, which typing then keeps.
  const std::size_t end = renameSelectionEnd(name, context.view->panelRowIsFolder);
  SendDlgItemMessageW(view, IDC_PANEL_NAME, EM_SETSEL, 0, static_cast<LPARAM>(end));
}

void openAddPositionPanel(BrowserContext& context, int pane, const FileEntry& song) {
  hidePanel(context);
  HWND view = shownBrowserView(context);
  if (!view) return;
  SetDlgItemTextW(view, IDC_PANEL_MINUTES, L"0");
  SetDlgItemTextW(view, IDC_PANEL_SECONDS, L"00");
  setItemText(view, IDC_PANEL_POSITION_NAME, text(IDS_PANEL_POSITION_NAME));
  context.view->panelPath = song.path;
  open(context, pane, PanelMode::AddPosition, text(IDS_PANEL_ADD_POSITION), kPositionControls);
}

void hidePanel(BrowserContext& context) {
  BrowserView& v = *context.view;
  if (v.panelMode == static_cast<int>(PanelMode::Closed)) return;
  v.panelMode = static_cast<int>(PanelMode::Closed);
  HWND view = shownBrowserView(context);
  if (!view) {
    v.panelOpen = false;
    return;
  }
  layOut(context, view, false);
  // The focus leaves the panel before it hides, for the list it was for.
  if (isPanelControl(view, GetFocus()))
    if (HWND list = paneList(context, v.panelPane)) SendMessageW(view, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
  for (int id : kPanelControls) showControl(view, id, false);
}

bool panelHasFocus(const BrowserContext& context, HWND dialog) {
  return context.view->panelMode != 0 && isPanelControl(dialog, GetFocus());
}

void onPanelButton(BrowserContext& context, HWND dialog, int id) {
  const auto mode = static_cast<PanelMode>(context.view->panelMode);
  switch (id) {
    case IDC_PANEL_OK:
      if (mode == PanelMode::NewFolder) okNewFolder(context, dialog);
      else if (mode == PanelMode::Rename) okRename(context, dialog);
      else if (mode == PanelMode::AddPosition) okAddPosition(context, dialog);
      else hidePanel(context);
      break;
    case IDC_PANEL_CANCEL:
      hidePanel(context);
      break;
    case IDC_PANEL_CURRENT:
      if (mode == PanelMode::AddPosition) current(context, dialog);
      break;
    default:
      break;
  }
}

}  // namespace kestrune
