// The keyboard in the browser view, as in the file managers people know:
// in a list Enter activates, Backspace and Alt+Up go up, F5 lists the folder
// again, F2 renames, Delete deletes (Shift+Delete for good, after a
// question), Ctrl+A selects every row, Ctrl+Z undoes the plugin's last
// change and Ctrl+Y (or Ctrl+Shift+Z) redoes it, Ctrl+C and Ctrl+X put the
// selected items on the clipboard and Ctrl+V pastes files there, and letters
// find a row by its name; Tab and Shift+Tab walk the lists and their boxes;
// in the inline panel Enter is OK and Esc is Cancel. The list or box that
// has the focus is the one a key acts on. The path boxes keep what the user
// types: the view never writes over it.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "base/text_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr int kPaneControls[2][3] = {{IDC_PATH0, IDC_SEARCH0, IDC_LIST0}, {IDC_PATH1, IDC_SEARCH1, IDC_LIST1}};
// The panel's controls that take the keyboard, in their order on the panel.
constexpr int kPanelInputs[] = {IDC_PANEL_NAME, IDC_PANEL_MINUTES, IDC_PANEL_SECONDS, IDC_PANEL_POSITION_NAME,
                                IDC_PANEL_CURRENT, IDC_PANEL_OK, IDC_PANEL_CANCEL};

// LVFI_SUBSTRING, which the mingw headers lack: a newer list's name for a
// prefix search.
constexpr UINT kFindSubstring = 0x0004;

bool isPanelInput(int id) {
  for (int input : kPanelInputs)
    if (input == id) return true;
  return false;
}
bool isPathBox(int id) { return id == IDC_PATH0 || id == IDC_PATH1; }
bool isSearchBox(int id) { return id == IDC_SEARCH0 || id == IDC_SEARCH1; }
bool plain(const Keystroke& k) { return !k.control && !k.alt && !k.shift; }
bool noCtrlAlt(const Keystroke& k) { return !k.control && !k.alt; }

bool listTakes(const Keystroke& k) {
  switch (k.key) {
    case VK_RETURN:
    case VK_BACK:
    case VK_F5:
    case VK_F2:
      return plain(k);
    case VK_DELETE:
      return noCtrlAlt(k);  // Shift+Delete deletes for good
    case VK_UP:
      return k.alt && !k.control && !k.shift;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
      return k.control && !k.alt && !k.shift;
    case 'Z':
      return k.control && !k.alt;  // Ctrl+Shift+Z redoes
    case VK_TAB:
      return noCtrlAlt(k);
    default:
      return false;
  }
}

// The controls Tab walks, in order: each shown pane's path box, search box
// and list, then the open panel's inputs; hidden or disabled ones left out.
std::vector<HWND> tabOrder(const BrowserContext& context, HWND view) {
  std::vector<HWND> order;
  auto add = [&](int id) {
    HWND w = GetDlgItem(view, id);
    if (w && IsWindowVisible(w) && IsWindowEnabled(w)) order.push_back(w);
  };
  for (int pane = 0; pane < (twoLists(context) ? 2 : 1); ++pane)
    for (int id : kPaneControls[pane]) add(id);
  if (context.view->panelMode != 0)
    for (int id : kPanelInputs) add(id);
  return order;
}

void moveFocus(const BrowserContext& context, HWND view, HWND from, bool back) {
  const std::vector<HWND> order = tabOrder(context, view);
  if (order.empty()) return;
  std::size_t at = order.size();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == from) at = i;
  std::size_t next = 0;
  if (at == order.size())
    next = back ? order.size() - 1 : 0;
  else
    next = back ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  // As the dialog manager moves it: an edit's text is selected on arrival.
  SendMessageW(view, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(order[next]), TRUE);
}

void moveUpByKey(BrowserContext& context, int pane) {
  const std::u16string& folder = paneAt(context, pane).folder;
  if (folder.empty() || parentFolder(folder) == folder) return;  // a drive root has no level above
  moveUp(context, pane);
}

void onListKey(BrowserContext& context, HWND view, HWND list, int pane, const Keystroke& k) {
  switch (k.key) {
    case VK_RETURN:
      activateRow(context, pane);
      break;
    case VK_BACK:
    case VK_UP:
      moveUpByKey(context, pane);
      break;
    case VK_F5:
      forgetListedTags(context, pane);
      reloadKeeping(context, pane);
      break;
    case VK_F2:
      renameByKey(context, pane);
      break;
    case VK_DELETE:
      deleteByKey(context, view, pane, k.shift);
      break;
    case 'A':
      ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
      break;
    case 'Z':
    case 'Y':
      if (context.owner) context.owner->undo(pane, k.key == 'Y' || k.shift);
      break;
    case 'C':
    case 'X':
      if (context.owner) context.owner->copyToClipboard(pane, k.key == 'X');
      break;
    case 'V':
      if (context.owner) context.owner->paste(pane, {});
      break;
    case VK_TAB:
      moveFocus(context, view, list, k.shift);
      break;
    default:
      break;
  }
}

void onPanelKey(BrowserContext& context, HWND view, HWND control, int id, const Keystroke& k) {
  if (k.key == VK_TAB) return moveFocus(context, view, control, k.shift);
  if (k.key == VK_ESCAPE) return onPanelButton(context, view, IDC_PANEL_CANCEL);
  // Enter on a button is that button; anywhere else in the panel it is OK.
  const bool button = id == IDC_PANEL_CANCEL || id == IDC_PANEL_CURRENT;
  onPanelButton(context, view, button ? id : IDC_PANEL_OK);
}

// A path box's text set by the view (the folder a refresh shows). While the
// user types in the box, the text is the user's: it is not written over,
// and a text the box shows already is not written again, since writing
// puts the caret at the start. When the box has the focus and takes the
// text, the caret goes to its end, where typing goes on.
LRESULT setPathText(HWND box, WPARAM wparam, LPARAM lparam) {
  const bool focused = GetFocus() == box;
  if (focused && SendMessageW(box, EM_GETMODIFY, 0, 0)) return TRUE;
  const auto* text = reinterpret_cast<const wchar_t*>(lparam);
  if (text && windowText(box) == asU16(text)) return TRUE;
  const LRESULT result = callControl(box, WM_SETTEXT, wparam, lparam);
  if (focused) {
    const int end = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  return result;
}

}  // namespace

void ViewKeys::attach(HWND view) {
  for (int pane = 0; pane < (twoLists(context_) ? 2 : 1); ++pane)
    for (int id : kPaneControls[pane]) filterControl(GetDlgItem(view, id), *this);
  for (int id : kPanelInputs) filterControl(GetDlgItem(view, id), *this);
}

bool ViewKeys::takesKey(HWND control, const Keystroke& k) {
  const int id = GetDlgCtrlID(control);
  if (paneOfList(static_cast<UINT_PTR>(id)) >= 0) return listTakes(k);
  if (isPathBox(id)) return (k.key == VK_RETURN && plain(k)) || (k.key == VK_TAB && noCtrlAlt(k));
  if (isSearchBox(id)) return k.key == VK_TAB && noCtrlAlt(k);
  if (isPanelInput(id))
    return ((k.key == VK_RETURN || k.key == VK_ESCAPE) && plain(k)) || (k.key == VK_TAB && noCtrlAlt(k));
  return false;
}

void ViewKeys::onKey(HWND control, const Keystroke& k) {
  HWND view = GetParent(control);
  if (!view || shownBrowserView(context_) != view) return;  // a view no longer shown acts on nothing
  const int id = GetDlgCtrlID(control);
  const int pane = paneOfList(static_cast<UINT_PTR>(id));
  if (pane >= 0) {
    if (pane == 1 && !twoLists(context_)) return;
    return onListKey(context_, view, control, pane, k);
  }
  if (isPanelInput(id)) return onPanelKey(context_, view, control, id, k);
  if (k.key == VK_TAB) return moveFocus(context_, view, control, k.shift);
  if (isPathBox(id) && k.key == VK_RETURN) onPathEnter(context_, view, id == IDC_PATH0 ? 0 : 1);
}

bool ViewKeys::onMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (paneOfList(static_cast<UINT_PTR>(GetDlgCtrlID(control))) >= 0) watchLabelTip(context_, control, message, lparam);
  if (message != WM_SETTEXT || !isPathBox(GetDlgCtrlID(control))) return false;
  result = setPathText(control, wparam, lparam);
  return true;
}

LRESULT answerFind(BrowserContext& context, int pane, const NMLVFINDITEMW& find) {
  const LVFINDINFOW& f = find.lvfi;
  if ((f.flags & LVFI_PARAM) || !f.psz) return -1;  // the rows carry no item data
  HWND list = paneList(context, pane);
  const int focused = list ? ListView_GetNextItem(list, -1, LVNI_FOCUSED) : -1;
  const std::u16string text = asU16(f.psz);
  return findRow(paneRows(paneAt(context, pane)), text, (f.flags & (LVFI_PARTIAL | kFindSubstring)) != 0,
                 (f.flags & LVFI_WRAP) != 0, find.iStart, focused);
}

void reloadKeeping(BrowserContext& context, int pane) {
  Pane& p = paneAt(context, pane);
  const ListControl& list = context.view->lists[static_cast<std::size_t>(pane)];
  BrowserView::KeptRows kept;
  const EntryList& rows = paneRows(p);
  for (int row = list.nextSelected(-1); row >= 0; row = list.nextSelected(row))
    if (const FileEntry* e = rows.at(row)) kept.selected.push_back(rowKey(*e));
  if (HWND window = list.window()) {
    if (const FileEntry* e = rows.at(ListView_GetNextItem(window, -1, LVNI_FOCUSED))) kept.focused = rowKey(*e);
    if (const FileEntry* e = rows.at(ListView_GetTopIndex(window))) kept.top = rowKey(*e);
  }
  BrowserView::KeptRows& slot = context.view->kept[static_cast<std::size_t>(pane)];
  slot.pending = false;  // nothing of an earlier F5 comes back now
  startPaneLoad(context, pane);
  const std::uint32_t loadId = p.load->current.load();
  if (loadId == 0) return;  // no load runs: the pane shows what it could
  kept.pending = true;
  kept.loadId = loadId;
  slot = std::move(kept);
}

void restoreKeptRows(BrowserContext& context, int pane) {
  BrowserView::KeptRows& kept = context.view->kept[static_cast<std::size_t>(pane)];
  if (!kept.pending) return;
  const Pane& p = paneAt(context, pane);
  if (!p.visibleBuilt || p.load->current.load() != kept.loadId) return;  // not the rows of that load yet
  kept.pending = false;
  HWND list = paneList(context, pane);
  if (!list) return;
  const std::unordered_set<std::u16string> selected(kept.selected.begin(), kept.selected.end());
  const EntryList& rows = p.visible;
  int focused = -1, top = -1;
  for (std::int32_t row = 0; row < rows.count(); ++row) {
    const FileEntry* e = rows.at(row);
    if (!e) continue;
    const std::u16string key = rowKey(*e);
    if (selected.count(key)) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    if (focused < 0 && key == kept.focused) focused = row;
    if (top < 0 && key == kept.top) top = row;
  }
  if (focused >= 0) ListView_SetItemState(list, focused, LVIS_FOCUSED, LVIS_FOCUSED);
  RECT first{};
  if (top > 0 && ListView_GetItemRect(list, 0, &first, LVIR_BOUNDS)) {
    const int height = first.bottom - first.top;
    if (height > 0) ListView_Scroll(list, 0, (top - ListView_GetTopIndex(list)) * height);
  }
}

}  // namespace kestrune
