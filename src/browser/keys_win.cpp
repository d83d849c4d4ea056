// The keyboard in the browser view, as in the file managers people know:
// in a list Enter activates, Backspace and Alt+Up go up, F5 lists the folder
// again, F2 renames, Delete deletes, Ctrl+A selects every row, Ctrl+Z undoes
// the plugin's last change and Ctrl+Y (or Ctrl+Shift+Z) redoes it, Ctrl+C
// and Ctrl+X put the selected items on the clipboard, letters (blanks among
// them) find a row by its name, Shift+F10 and the menu key open the item
// menu, Ctrl+Shift+N makes a new folder, Alt+Enter shows the shell's
// properties; in a list or either of its boxes Alt+Left and Alt+Right go
// back and forward, Ctrl+F and Ctrl+E go to the search box, Ctrl+L, Alt+D
// and F4 to the path box, Ctrl+J to the playing song; Esc in a box gives
// back its text, then the focus to the list; Tab and Shift+Tab walk the
// lists and their boxes; in the inline panel Enter is OK and Esc is Cancel.
// The list or box that has the focus is the one a key acts on. The path
// boxes keep what the user types: the view never writes over it.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "base/ascii.h"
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

bool isPanelInput(int id) {
  for (int input : kPanelInputs)
    if (input == id) return true;
  return false;
}
bool isPathBox(int id) { return id == IDC_PATH0 || id == IDC_PATH1; }
bool isSearchBox(int id) { return id == IDC_SEARCH0 || id == IDC_SEARCH1; }
bool plain(const Keystroke& k) { return !k.control && !k.alt && !k.shift; }
bool noCtrlAlt(const Keystroke& k) { return !k.control && !k.alt; }

bool only(const Keystroke& k, bool control, bool alt, bool shift) {
  return k.control == control && k.alt == alt && k.shift == shift;
}

// The keys that act on a pane from its list and from either of its boxes.
enum class PaneKey { None, Back, Forward, Up, ToSearch, ToPath, ToPlaying };

PaneKey paneKey(const Keystroke& k) {
  switch (k.key) {
    case VK_LEFT: return only(k, false, true, false) ? PaneKey::Back : PaneKey::None;
    case VK_RIGHT: return only(k, false, true, false) ? PaneKey::Forward : PaneKey::None;
    case VK_BROWSER_BACK: return plain(k) ? PaneKey::Back : PaneKey::None;
    case VK_BROWSER_FORWARD: return plain(k) ? PaneKey::Forward : PaneKey::None;
    case VK_UP: return only(k, false, true, false) ? PaneKey::Up : PaneKey::None;
    case 'F':
    case 'E': return only(k, true, false, false) ? PaneKey::ToSearch : PaneKey::None;
    case 'L': return only(k, true, false, false) ? PaneKey::ToPath : PaneKey::None;
    case 'D': return only(k, false, true, false) ? PaneKey::ToPath : PaneKey::None;
    case VK_F4: return plain(k) ? PaneKey::ToPath : PaneKey::None;
    case 'J': return only(k, true, false, false) ? PaneKey::ToPlaying : PaneKey::None;
    default: return PaneKey::None;
  }
}

bool listTakes(const BrowserContext& context, int pane, const Keystroke& k) {
  if (paneKey(k) != PaneKey::None) return true;
  switch (k.key) {
    case VK_RETURN:
      return plain(k) || only(k, false, true, false);  // Alt+Enter: the properties
    case VK_BACK:
    case VK_F5:
    case VK_F2:
    case VK_DELETE:
    case VK_APPS:
      return plain(k);
    case VK_F10:
      return only(k, false, false, true);
    case 'A':
      return only(k, true, false, false);
    case 'N':
      return only(k, true, false, true);
    case 'C':
    case 'X':
    case 'Y':
      return only(k, true, false, false);
    case 'Z':
      return k.control && !k.alt;  // Ctrl+Shift+Z redoes
    case VK_TAB:
      return noCtrlAlt(k);
    case VK_SPACE:
      // A blank while a search by name goes on belongs to the name;
      // otherwise Space is the list's own.
      return plain(k) && typeAheadTakesBlank(context.view->typeAhead[static_cast<std::size_t>(pane)], GetTickCount());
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

// The control of `id` in the view takes the focus, an edit's text selected,
// as the dialog manager moves it.
void focusControl(HWND view, int id) {
  if (HWND control = GetDlgItem(view, id)) SendMessageW(view, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void onPaneKey(BrowserContext& context, HWND view, int pane, PaneKey key) {
  switch (key) {
    case PaneKey::Back:
    case PaneKey::Forward:
      stepHistory(context, view, pane, key == PaneKey::Back);
      break;
    case PaneKey::Up:
      moveUpByKey(context, pane);
      break;
    case PaneKey::ToSearch:
      focusControl(view, kPaneControls[pane][1]);
      break;
    case PaneKey::ToPath:
      focusControl(view, kPaneControls[pane][0]);
      break;
    case PaneKey::ToPlaying:
      goToPlaying(context, view, pane);
      break;
    case PaneKey::None:
      break;
  }
}

// Esc in a box: a search box is emptied (which lists every row again), a
// path box shows the pane's folder again; a box that has nothing to give
// back hands the focus to its list.
void onBoxEscape(BrowserContext& context, HWND view, HWND box, int pane, bool path) {
  const std::u16string shown = windowText(box);
  const std::u16string wanted = path ? paneAt(context, pane).folder : std::u16string();
  if (shown == wanted) return focusControl(view, kPaneControls[pane][2]);
  if (path) SendMessageW(box, EM_SETMODIFY, FALSE, 0);
  SetWindowTextW(box, asW(wanted));
  SendMessageW(box, EM_SETSEL, 0, -1);
}

void onListKey(BrowserContext& context, HWND view, HWND list, int pane, const Keystroke& k) {
  if (const PaneKey key = paneKey(k); key != PaneKey::None) return onPaneKey(context, view, pane, key);
  switch (k.key) {
    case VK_RETURN:
      if (k.alt)
        showPropertiesByKey(context, view, pane);
      else
        activateRow(context, pane);
      break;
    case VK_BACK:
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
      deleteByKey(context, view, pane);
      break;
    case VK_APPS:
    case VK_F10:
      showItemMenuByKey(context, view, pane);
      break;
    case 'A':
      ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
      break;
    case 'N':
      openNewFolderPanel(context, pane);
      break;
    case 'Z':
    case 'Y':
      if (context.owner) context.owner->undo(pane, k.key == 'Y' || k.shift);
      break;
    case 'C':
    case 'X':
      if (context.owner) context.owner->copyToClipboard(pane, k.key == 'X');
      break;
    case VK_TAB:
      moveFocus(context, view, list, k.shift);
      break;
    case VK_SPACE:
      findByBlank(context, pane);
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
  // The path boxes' list of subfolders: its clicks come here too.
  FolderOffer& offer = context_.view->offer;
  if (offer.list) DestroyWindow(offer.list);  // an older view's, whose end is still to come
  offer.list = createFolderOffer(view);
  offer.view = view;
  offer.listed = offer.asking = false;  // the names listed for that view are of no use here
  if (offer.list) filterControl(offer.list, *this);
}

bool ViewKeys::takesKey(HWND control, const Keystroke& k) {
  const int id = GetDlgCtrlID(control);
  const int pane = paneOfList(static_cast<UINT_PTR>(id));
  if (pane >= 0) return listTakes(context_, pane, k);
  if (isPathBox(id) || isSearchBox(id)) {
    if (paneKey(k) != PaneKey::None) return true;
    if (k.key == VK_ESCAPE) return plain(k);
    if (isPathBox(id) && ((k.key == VK_RETURN && plain(k)) || pathBoxTakes(context_, control, k))) return true;
    return k.key == VK_TAB && noCtrlAlt(k);
  }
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
  const int boxPane = id == IDC_PATH1 || id == IDC_SEARCH1 ? 1 : 0;
  if (isPathBox(id) && onPathBoxKey(context_, control, boxPane, k)) return;  // the offered names
  if (k.key == VK_TAB) return moveFocus(context_, view, control, k.shift);
  if (const PaneKey key = paneKey(k); key != PaneKey::None) return onPaneKey(context_, view, boxPane, key);
  if (k.key == VK_ESCAPE) return onBoxEscape(context_, view, control, boxPane, isPathBox(id));
  if (isPathBox(id) && k.key == VK_RETURN) onPathEnter(context_, view, boxPane);
}

bool ViewKeys::onMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  const int id = GetDlgCtrlID(control);
  const bool inList = paneOfList(static_cast<UINT_PTR>(id)) >= 0;
  if (inList) watchLabelTip(context_, control, message, lparam);
  // The release of Shift+F10 or of the menu key, whose press opened the
  // item menu: the system's own context menu and menu-bar key stay out.
  if (inList && ((message == WM_SYSKEYUP && wparam == VK_F10) || (message == WM_KEYUP && wparam == VK_APPS))) {
    result = 0;
    return true;
  }
  if (completionMessage(context_, control, message, wparam, lparam, result)) return true;
  if (message != WM_SETTEXT || !isPathBox(id)) return false;
  result = setPathText(control, wparam, lparam);
  return true;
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
  int focused = -1, top = -1, likeFocused = -1;
  for (std::int32_t row = 0; row < rows.count(); ++row) {
    const FileEntry* e = rows.at(row);
    if (!e) continue;
    const std::u16string key = rowKey(*e);
    if (selected.count(key)) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    if (focused < 0 && key == kept.focused) focused = row;
    if (likeFocused < 0 && equalsFolded(key, kept.focused)) likeFocused = row;
    if (top < 0 && key == kept.top) top = row;
  }
  // A row to select is found under another spelling of its path too (a
  // folder left that the pane had spelled otherwise).
  if (kept.reveal && focused < 0 && likeFocused >= 0) {
    focused = likeFocused;
    ListView_SetItemState(list, focused, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (focused >= 0) ListView_SetItemState(list, focused, LVIS_FOCUSED, LVIS_FOCUSED);
  if (kept.reveal && focused >= 0) ListView_EnsureVisible(list, focused, FALSE);
  RECT first{};
  if (top > 0 && ListView_GetItemRect(list, 0, &first, LVIR_BOUNDS)) {
    const int height = first.bottom - first.top;
    if (height > 0) ListView_Scroll(list, 0, (top - ListView_GetTopIndex(list)) * height);
  }
}

}  // namespace kestrune
