#include "browser/view_win.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/local_time_win.h"
#include "base/text_win.h"
#include "browser/cells.h"
#include "browser/layout.h"
#include "browser/list_control_win.h"
#include "model/columns.h"
#include "model/loader_win.h"
#include "model/playback_win.h"
#include "app/dispatch.h"
#include "host/host_win.h"
#include "app/plugin_win.h"

namespace kestrune {

namespace {

constexpr int kListIds[2] = {1031, 1032};
constexpr UINT_PTR kRestoreTimer = 32;
constexpr UINT kHostViewMessage = 0x8800;

using ColourFn = COLORREF(__cdecl*)(int which);
using DialogHookFn = INT_PTR(__cdecl*)(HWND, UINT, WPARAM, LPARAM);
using LayoutFn = void(__cdecl*)(HWND, LayoutRow*, int);

// The view-wide state; the lists' wrappers outlive the views.
struct BrowserView {
  int cx = 0;
  int cy = 0;
  bool panelOpen = false;
  ColourFn colour = nullptr;
  DialogHookFn hook = nullptr;
  LayoutFn layoutInit = nullptr;
  LayoutFn layout = nullptr;
  std::array<LayoutRow, 9> tableA = layoutTableA();
  std::array<LayoutRow, 14> tableB = layoutTableB();
  std::array<ListControl, 2> lists;
  ColumnMap columns;
};

BrowserView& view() {
  static BrowserView instance;
  return instance;
}

bool twoLists() { return state().options.multiple != 0; }

int paneOfList(UINT_PTR id) { return id == 1031 ? 0 : id == 1032 ? 1 : -1; }

HWND listWindow(int pane) {
  if (pane < 0 || pane > 1 || !state().view) return nullptr;
  return view().lists[pane].window;
}

// ---- The seams the loader and the tracker show rows through -------------

void showRows(int pane) {
  HWND list = listWindow(pane);
  if (!list) return;
  const int count = state().panes[pane].visible.count();
  ListView_SetItemCountEx(list, 0, 0);
  ListView_SetItemCountEx(list, count, 0);
  // Every row is drawn anew. One invalidation of the list does it: asking
  // for each row's redraw costs a rectangle per row, and a folder may hold
  // a hundred thousand.
  InvalidateRect(list, nullptr, FALSE);
}

void showRow(int pane, std::int32_t row) {
  if (HWND list = listWindow(pane)) ListView_RedrawItems(list, row, row);
}

// ---- Cells ---------------------------------------------------------------

// The Created column in local time, by the time-zone rules of its own year.
CalendarTime localCalendar(std::uint64_t fileTime) {
  SYSTEMTIME local{};
  if (!localSystemTime(fileTime, local)) return utcCalendar(fileTime);
  return CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
}

// Answers the list's request for a cell. Requests for the text alone are
// answered too: a list control may ask for the other columns' texts in that
// form, and every column must show its text.
void answerCell(NMLVDISPINFOW& info) {
  const int pane = paneOfList(info.hdr.idFrom);
  if (pane < 0) return;
  LVITEMW& item = info.item;
  const EntryList& rows = state().panes[pane].visible;
  if (item.iItem < 0 || item.iItem >= rows.count()) return;
  if (item.mask & LVIF_NORECOMPUTE) return;
  const FileEntry& e = *rows.at(item.iItem);
  if (item.mask & LVIF_IMAGE) item.iImage = e.icon;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
    writeCellText(e, columnOf(view().columns, item.iSubItem), state().companion != nullptr, localCalendar,
                  reinterpret_cast<char16_t*>(item.pszText), static_cast<std::size_t>(item.cchTextMax));
}

// ---- Start-up ------------------------------------------------------------

COLORREF colourOf(int which, COLORREF fallback) {
  const ColourFn colour = view().colour;
  return colour ? colour(which) : fallback;
}

void applyColours(HWND list) {
  ListView_SetTextColor(list, colourOf(1, 0xFFFFFF));
  const COLORREF background = colourOf(0, 0);
  ListView_SetBkColor(list, background);
  ListView_SetTextBkColor(list, background);
}

bool sortable(ColumnId column) {
  switch (column) {
    case ColumnId::Name:
    case ColumnId::Track:
    case ColumnId::Size:
    case ColumnId::Length:
    case ColumnId::Year:
    case ColumnId::Created: return true;
    default: return false;
  }
}

void setUpList(int pane, bool checkImages) {
  PluginState& s = state();
  BrowserView& v = view();
  HWND list = v.lists[pane].window;
  if (!list) return;
  if (s.listImages || !checkImages) {
    ListView_SetImageList(list, s.listImages, LVSIL_NORMAL);
    ListView_SetImageList(list, s.listImages, LVSIL_SMALL);
  }
  v.lists[pane].refreshFont();
  applyColours(list);
  skinList(list);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kColumnSlots); ++i) {
    const ColumnId column = columnOf(v.columns, i);
    if (column == ColumnId::None) break;
    v.lists[pane].insertColumn(columnTitle(v.columns, s.options, i),
                               i < static_cast<std::int32_t>(kColumnWidthCount) ? s.options.cwids[i] : 0);
    if (sortable(column) && static_cast<std::int32_t>(column) == s.options.sortcol)
      showSortMark(list, i, s.options.sortdir == 0);
  }
}

void initView(HWND dialog) {
  PluginState& s = state();
  BrowserView& v = view();
  s.view = dialog;
  v.colour = reinterpret_cast<ColourFn>(askSkinItem(1));
  v.hook = reinterpret_cast<DialogHookFn>(askSkinItem(2));
  (void)askSkinItem(3);
  v.layoutInit = reinterpret_cast<LayoutFn>(askSkinItem(0x20));
  v.layout = reinterpret_cast<LayoutFn>(askSkinItem(0x21));
  v.tableA = layoutTableA();
  v.tableB = layoutTableB();
  if (v.layoutInit) {
    v.layoutInit(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
    v.layoutInit(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  }
  buildColumnMap(v.columns, s.options, s.companion != nullptr);
  const int panes = twoLists() ? 2 : 1;
  for (int i = 0; i < panes; ++i) {
    v.lists[i].library = hostWindows().library;
    v.lists[i].attach(GetDlgItem(dialog, kListIds[i]));
    setPaneListWindow(i, v.lists[i].window);
  }
  setUpList(0, true);
  if (panes == 2) setUpList(1, false);
  SetTimer(dialog, kRestoreTimer, 5, nullptr);
}

// The folders the view opens with: pane 0 the node's last folder (or the
// folder kept across a rebuild), pane 1 what it showed in the last view.
void restoreFolders(HWND dialog) {
  KillTimer(dialog, kRestoreTimer);
  PluginState& s = state();
  if (s.view != dialog) return;  // a newer view has taken the panes over
  const int node = s.currentNode;
  Pane& first = s.panes[0];
  if (s.keepFolder) {
    s.keepFolder = false;
  } else if (node > 0 && static_cast<std::size_t>(node) < s.nodes.size()) {
    const NavNode& n = s.nodes[node];
    const auto* last = s.lastFolders.find(n.path);
    first.folder = last ? last->value : n.path;
  }
  if (!first.folder.empty()) startLoad(0);
  if (!twoLists()) return;
  Pane& second = s.panes[1];
  if (second.full.count() > 0) {
    refreshPane(1);
  } else {
    if (second.folder.empty()) second.folder = first.folder;
    if (!second.folder.empty()) startLoad(1);
  }
}

// ---- Size ----------------------------------------------------------------

void place(HWND dialog, const ControlPlace& p) {
  if (HWND control = GetDlgItem(dialog, p.id))
    SetWindowPos(control, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void onSize(HWND dialog, WPARAM type, LPARAM size) {
  if (type == SIZE_MINIMIZED) return;
  BrowserView& v = view();
  v.cx = LOWORD(size);
  v.cy = HIWORD(size);
  if (v.layout) v.layout(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  switch (state().options.multiple) {
    case 0:
      if (v.layout) v.layout(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
      if (v.panelOpen)
        if (HWND list = GetDlgItem(dialog, 1031))
          SetWindowPos(list, nullptr, 0, 0, v.cx, v.cy - 95, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case 1:
      for (const ControlPlace& p : sideBySideLayout(v.cx, v.cy, v.panelOpen)) place(dialog, p);
      break;
    default:
      for (const ControlPlace& p : stackedLayout(v.cx, v.cy, v.panelOpen)) place(dialog, p);
      break;
  }
}

void onDisplayChange() {
  BrowserView& v = view();
  for (int i = 0; i < (twoLists() ? 2 : 1); ++i) {
    if (!v.lists[i].window) continue;
    applyColours(v.lists[i].window);
    v.lists[i].refreshFont();
  }
}

void forgetView(HWND window) {
  std::vector<HWND>& views = state().views;
  views.erase(std::remove(views.begin(), views.end(), window), views.end());
}

// Pane 0's rows go with the view that shows them; the generation moves on,
// so that nothing holding one of its rows acts on it afterwards.
void releasePane0Rows() {
  Pane& pane = state().panes[0];
  abandonLoad(0);
  clearEntries(pane.full, pane.visible);
  pane.visibleBuilt = false;
  pane.playingRow = -1;
  pane.totalSizeKiB = 0;
  pane.totalLengthSeconds = 0;
  pane.folderCount = pane.fileCount = 0;
  ++pane.generation;
}

// The library creates the next node's view before it destroys the one it
// replaces. So a view's destroy lets go only of what is still its own: the
// lists it showed (and with pane 0's list, pane 0's rows) and, while it is
// the view created last, the current node. What a newer view has taken over
// stays with that view. Pane 1 keeps its folder and rows for the next view.
void onDestroy(HWND dialog) {
  PluginState& s = state();
  BrowserView& v = view();
  KillTimer(dialog, kRestoreTimer);
  forgetView(dialog);
  for (int i = 0; i < 2; ++i) {
    HWND list = v.lists[i].window;
    if (!list || !IsChild(dialog, list)) continue;
    if (i == 0) {
      releasePane0Rows();
      ListView_SetItemCountEx(list, 0, 0);
    }
    v.lists[i].window = nullptr;
    setPaneListWindow(i, nullptr);
  }
  if (s.view == dialog) {
    s.view = nullptr;
    s.currentNode = -1;
  }
}

// The host's message 0x8800: {kind, data, result}.
struct HostViewRecord {
  std::int32_t kind;
  std::int32_t data;
  std::int32_t result;
};

void onHostViewMessage(WPARAM record, LPARAM code) {
  if (code != 0x100) return;
  auto* r = reinterpret_cast<HostViewRecord*>(record);
  if (!r || r->kind != 6) return;
  r->result = 1;
  if (r->data != 0) refreshPane(0);
}

// Messages whose answer is the dialog procedure's return value itself
// rather than DWLP_MSGRESULT (a brush, a focus flag, an index, an icon).
bool answeredByReturnValue(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

INT_PTR CALLBACK browserProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    // The host's hook, once known, sees every message of every view, from a
    // new view's first message to an old view's last.
    if (DialogHookFn hook = view().hook)
      if (const INT_PTR answer = hook(dialog, message, wparam, lparam)) {
        if (answeredByReturnValue(message)) return answer;
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, answer);
        return TRUE;
      }
    switch (message) {
      case WM_INITDIALOG:
        initView(dialog);
        return TRUE;
      case WM_SIZE:
        onSize(dialog, wparam, lparam);
        return FALSE;
      case WM_DISPLAYCHANGE:
        onDisplayChange();
        return TRUE;
      case WM_TIMECHANGE:
      case WM_SETTINGCHANGE:
        forgetTimeZones();
        return FALSE;
      case WM_DESTROY:
        onDestroy(dialog);
        return FALSE;
      case WM_TIMER:
        if (wparam == kRestoreTimer) restoreFolders(dialog);
        return TRUE;
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        if (header && header->code == LVN_GETDISPINFOW && paneOfList(header->idFrom) >= 0)
          answerCell(*reinterpret_cast<NMLVDISPINFOW*>(lparam));
        return FALSE;
      }
      case kHostViewMessage:
        onHostViewMessage(wparam, lparam);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    return FALSE;  // nothing may leave a dialog procedure
  }
}

// The options page is a plain dialog until it gets its own procedure.
INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_DESTROY:
      forgetView(dialog);
      if (state().view == dialog) state().view = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND createNodeView(int nodeIndex, HWND parent) {
  PluginState& s = state();
  paneRowsChanged = showRows;
  paneRowChanged = showRow;
  HWND created = nullptr;
  if (nodeIndex == 0) {
    created = CreateDialogParamW(hostWindows().instance, MAKEINTRESOURCEW(kOptionsPageTemplate), parent,
                                 &optionsProc, 0);
  } else {
    created = CreateDialogParamW(hostWindows().instance, MAKEINTRESOURCEW(browserTemplate(s.options.multiple)),
                                 parent, &browserProc, 0);
  }
  if (created) {
    s.view = created;
    s.views.push_back(created);
  }
  return created;
}

void closeViews() {
  // Each destroy takes its window out of the list.
  while (!state().views.empty()) {
    HWND window = state().views.back();
    if (IsWindow(window)) DestroyWindow(window);
    forgetView(window);
  }
  state().view = nullptr;
}

bool isOwnViewWindow(HWND window) {
  HWND v = state().view;
  if (!v || !window || !IsWindow(v)) return false;
  return window == v || IsChild(v, window);
}

}  // namespace kestrune
