// The browser view's dialog procedure: its start-up and shut-down, the host's
// skin hooks and message 0x8800. Cells, layout, the panes' display and
// navigation live in files of their own.
#include "browser/view_win.h"

#include <algorithm>
#include <memory>

#include "base/local_time_win.h"
#include "browser/cells_win.h"
#include "browser/view_parts_win.h"
#include "kit/dialog_win.h"
#include "model/columns.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr int kListIds[2] = {IDC_LIST0, IDC_LIST1};

COLORREF colourOf(const BrowserView& v, int which, COLORREF fallback) {
  return v.colour ? v.colour(which) : fallback;
}

void applyColours(const BrowserView& v, HWND list) {
  ListView_SetTextColor(list, colourOf(v, 1, 0xFFFFFF));
  const COLORREF background = colourOf(v, 0, 0);
  ListView_SetBkColor(list, background);
  ListView_SetTextBkColor(list, background);
}

void setUpList(BrowserContext& context, int pane, bool checkImages) {
  BrowserView& v = *context.view;
  const Options& o = *context.options;
  ListControl& control = v.lists[static_cast<std::size_t>(pane)];
  HWND list = control.window();
  if (!list) return;
  HIMAGELIST images = context.images->list;
  if (images || !checkImages) {
    ListView_SetImageList(list, images, LVSIL_NORMAL);
    ListView_SetImageList(list, images, LVSIL_SMALL);
  }
  control.refreshFont();
  applyColours(v, list);
  skinList(context.host, list);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kColumnSlots); ++i) {
    const ColumnId column = columnOf(v.columns, i);
    if (column == ColumnId::None) break;
    // Sizes stand right, as Explorer's do, their digits under each other.
    control.insertColumn(columnTitle(v.columns, o, i),
                         i < static_cast<std::int32_t>(kColumnWidthCount) ? o.columnWidths[i] : 0,
                         column == ColumnId::Size);
    if (sortableColumn(column) && sortsBy(o, column)) showSortMark(context.host, list, i, o.sortDirection == 0);
  }
}

void initView(BrowserContext& context, HWND dialog) {
  BrowserView& v = *context.view;
  if (context.owner) context.owner->viewStarted(dialog);
  v.colour = reinterpret_cast<ColourFn>(askSkinItem(context.host, SkinItem::Colour));
  v.hook = reinterpret_cast<DialogHookFn>(askSkinItem(context.host, SkinItem::DialogHook));
  (void)askSkinItem(context.host, SkinItem::ViewQuery);
  v.layoutInit = reinterpret_cast<LayoutFn>(askSkinItem(context.host, SkinItem::LayoutInit));
  v.layout = reinterpret_cast<LayoutFn>(askSkinItem(context.host, SkinItem::Layout));
  v.tableA = layoutTableA();
  v.tableB = layoutTableB();
  if (v.layoutInit) {
    v.layoutInit(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
    v.layoutInit(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  }
  buildColumnMap(v.columns, *context.options, *context.companion != nullptr);
  v.grouping = userDigitGrouping();
  const int panes = twoLists(context) ? 2 : 1;
  for (int i = 0; i < panes; ++i) {
    ListControl& list = v.lists[static_cast<std::size_t>(i)];
    list.attach(GetDlgItem(dialog, kListIds[i]), context.host);
    list.rowsShown = [&context, i] { restoreKeptRows(context, i); };
  }
  setUpList(context, 0, true);
  if (panes == 2) setUpList(context, 1, false);
  SetTimer(dialog, kRestoreTimer, 5, nullptr);
}

void onDisplayChange(BrowserContext& context) {
  BrowserView& v = *context.view;
  for (int i = 0; i < (twoLists(context) ? 2 : 1); ++i) {
    ListControl& list = v.lists[static_cast<std::size_t>(i)];
    if (!list.window()) continue;
    applyColours(v, list.window());
    list.refreshFont();
  }
}

// The user may have changed the digit grouping: the sizes are drawn anew.
void onLocaleChange(BrowserContext& context) {
  BrowserView& v = *context.view;
  v.grouping = userDigitGrouping();
  for (const ListControl& list : v.lists)
    if (list.window()) InvalidateRect(list.window(), nullptr, FALSE);
}

// Pane 0's rows go with the view that shows them; the generation moves on,
// so that nothing holding one of its rows acts on it afterwards.
void releasePane0Rows(Pane& pane) {
  abandonLoad(pane);
  retireEntries(takeEntries(pane));
  pane.visibleBuilt = false;
  pane.playingRow = -1;
  pane.totalSizeKiB = 0;
  pane.totalLengthSeconds = 0;
  pane.folderCount = pane.fileCount = 0;
  ++pane.generation;
}

// The library creates the next node's view before it destroys the one it
// replaces. So a view's destroy lets go only of what is still its own: the
// lists it showed (and with pane 0's list, pane 0's rows); the owner lets
// go of the current node while it is the view created last. What a newer
// view has taken over stays with that view. Pane 1 keeps its folder and rows for the next view.
void onDestroy(BrowserContext& context, HWND dialog) {
  BrowserView& v = *context.view;
  for (UINT_PTR timer : {kRestoreTimer, kRefreshTimer, kSearchTimer0, kSearchTimer1}) KillTimer(dialog, timer);
  // Looks still under way answer a window that is gone; those already
  // posted are freed.
  drainPosted(dialog);
  if (v.offer.view == dialog) {
    if (v.offer.list) DestroyWindow(v.offer.list);
    v.offer.list = v.offer.view = nullptr;
  }
  if (v.tipView == dialog) destroyLabelTip(context);
  for (int i = 0; i < 2; ++i) {
    ListControl& list = v.lists[static_cast<std::size_t>(i)];
    if (!list.window() || !IsChild(dialog, list.window())) continue;
    if (i == 0) {
      releasePane0Rows((*context.panes)[0]);
      list.showRows(0);
    }
    list.detach();
  }
  if (context.owner) context.owner->browserEnded(dialog);
}

void onHostViewMessage(BrowserContext& context, WPARAM record, LPARAM code) {
  if (code != kHostViewCode) return;
  auto* r = reinterpret_cast<HostViewRecord*>(record);
  if (!r || r->kind != 6) return;
  r->result = 1;
  if (r->data != 0) refreshPane(context, 0);
}

// What the lists report of the user's input; TRUE when the answer is set.
INT_PTR onListNotify(BrowserContext& context, HWND dialog, const NMHDR& header) {
  const int pane = paneOfList(header.idFrom);
  if (pane < 0 || (pane == 1 && !twoLists(context))) return FALSE;
  switch (header.code) {
    case LVN_ODFINDITEMW:
      return answerWith(dialog, answerFind(context, pane, reinterpret_cast<const NMLVFINDITEMW&>(header)));
    case LVN_ODFINDITEMA:
      return answerWith(dialog, -1);  // the lists are Unicode: a request in 8-bit text finds nothing
    case LVN_GETDISPINFOW:
      answerCell(context, *reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      break;
    case NM_DBLCLK:
      activateRow(context, pane);
      break;
    case LVN_COLUMNCLICK:
      sortByColumn(context, pane, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      break;
    case NM_SETFOCUS:
      captureWidths(context, pane);
      break;
    case NM_RCLICK:
      showItemMenu(context, dialog, pane);
      break;
    case LVN_BEGINDRAG:
    case LVN_BEGINRDRAG:
      startDrag(context, dialog, pane);
      break;
    default:
      break;
  }
  return FALSE;
}

// The pane of a control of the view: 1 for pane 1's list (its header too),
// boxes and status line in the two-list views, else 0.
int paneOfControl(const BrowserContext& context, HWND dialog, HWND control) {
  for (HWND w = control; twoLists(context) && w && w != dialog; w = GetParent(w)) {
    const int id = GetDlgCtrlID(w);
    if (id == IDC_LIST1 || id == IDC_PATH1 || id == IDC_SEARCH1 || id == IDC_STATUS1) return 1;
  }
  return 0;
}

// The mouse's back and forward buttons (and a keyboard's browser keys), as
// the system reports them from wherever they came in the view.
INT_PTR onAppCommand(BrowserContext& context, HWND dialog, WPARAM source, LPARAM lparam) {
  const int command = GET_APPCOMMAND_LPARAM(lparam);
  if (command != APPCOMMAND_BROWSER_BACKWARD && command != APPCOMMAND_BROWSER_FORWARD) return FALSE;
  if (shownBrowserView(context) == dialog)
    stepHistory(context, dialog, paneOfControl(context, dialog, reinterpret_cast<HWND>(source)),
                command == APPCOMMAND_BROWSER_BACKWARD);
  return answerWith(dialog, TRUE);
}

void onCommand(BrowserContext& context, HWND dialog, int id, int code) {
  switch (id) {
    case IDC_PATH0:
    case IDC_PATH1:
      onPathBox(context, dialog, id == IDC_PATH0 ? 0 : 1);
      if (code == EN_CHANGE) offerFolderNames(context, dialog, id == IDC_PATH0 ? 0 : 1);
      if (code == EN_KILLFOCUS) closeFolderNames(context);
      break;
    case IDC_SEARCH0:
    case IDC_SEARCH1:
      if (code == EN_CHANGE) onSearchChange(context, dialog, id == IDC_SEARCH0 ? 0 : 1);
      break;
    case IDC_CONFIG:
      if (code == BN_CLICKED) openOptionsPage(context);
      break;
    case IDC_REFRESH:
      if (code != STN_CLICKED) break;
      for (int pane = 0; pane < (twoLists(context) ? 2 : 1); ++pane) forgetListedTags(context, pane);
      requestRefresh(context);
      break;
    case IDC_PANEL_OK:
    case IDC_PANEL_CANCEL:
    case IDC_PANEL_CURRENT:
      if (code == BN_CLICKED) onPanelButton(context, dialog, id);
      break;
    // Enter and Esc as a host's dialog manager turns them into commands,
    // from a control whose keys the view does not take itself.
    case IDOK:
      if (panelHasFocus(context, dialog)) onPanelButton(context, dialog, IDC_PANEL_OK);
      break;
    case IDCANCEL:
      if (context.view->panelMode != 0) onPanelButton(context, dialog, IDC_PANEL_CANCEL);
      break;
    default:
      break;
  }
}

void onTimer(BrowserContext& context, HWND dialog, WPARAM timer) {
  switch (timer) {
    case kRestoreTimer:
      restoreFolders(context, dialog);
      break;
    case kRefreshTimer:
      reloadPanes(context, dialog);
      break;
    case kSearchTimer0:
    case kSearchTimer1:
      onSearchTimer(context, dialog, timer == kSearchTimer0 ? 0 : 1);
      break;
    default:
      break;
  }
}

INT_PTR handle(BrowserContext& context, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      initView(context, dialog);
      return TRUE;
    case WM_SIZE:
      layoutView(context, dialog, wparam, lparam);
      return FALSE;
    case WM_DISPLAYCHANGE:
      onDisplayChange(context);
      return TRUE;
    case WM_TIMECHANGE:
    case WM_SETTINGCHANGE:
      forgetTimeZones();
      if (message == WM_SETTINGCHANGE) onLocaleChange(context);
      return FALSE;
    case WM_DESTROY:
      onDestroy(context, dialog);
      return FALSE;
    case WM_TIMER:
      onTimer(context, dialog, wparam);
      return TRUE;
    case WM_NOTIFY:
      if (auto* header = reinterpret_cast<NMHDR*>(lparam)) return onListNotify(context, dialog, *header);
      return FALSE;
    case WM_COMMAND:
      onCommand(context, dialog, LOWORD(wparam), HIWORD(wparam));
      return FALSE;
    case kPathChecked:
      onPathChecked(context, dialog, wparam, lparam);
      return TRUE;
    case kSearchNow:
      onSearchNow(context, dialog, static_cast<int>(wparam & 1));
      return TRUE;
    case WM_APPCOMMAND:
      return onAppCommand(context, dialog, wparam, lparam);
    case WM_CONTEXTMENU:
      // A list's menu comes from its own notification or from the keys: the
      // system's context-menu message from a list goes no further.
      return paneOfList(static_cast<UINT_PTR>(GetDlgCtrlID(reinterpret_cast<HWND>(wparam)))) >= 0;
    case WM_MOUSEMOVE:
      dragMove(context, dialog, lparam);
      return FALSE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      dragRelease(context, dialog, lparam, message == WM_RBUTTONUP);
      return FALSE;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != dialog) dragLost(context, dialog);
      return FALSE;
    case kHostViewMessage:
      onHostViewMessage(context, wparam, lparam);
      return answerWith(dialog, 0);
    default:
      return FALSE;
  }
}

// One view window; every view works on the one context.
class BrowserDialog final : public Dialog {
 public:
  explicit BrowserDialog(BrowserContext& context) : context_(context) {}

 private:
  // The host's hook, once known, serves every later view from its first
  // message.
  DialogHookFn hook() const override { return context_.view->hook; }
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
    const INT_PTR answer = handle(context_, dialog, message, wparam, lparam);
    if (message == WM_INITDIALOG) keys_.attach(dialog);
    return answer;
  }

  BrowserContext& context_;
  ViewKeys keys_{context_};  // outlives the view's controls, whose keys it takes
};

}  // namespace

HWND createBrowserView(BrowserContext& context, HWND parent) {
  return createDialog(context.host.instance, browserTemplate(context.options->layout), parent,
                      std::make_unique<BrowserDialog>(context));
}

}  // namespace kestrune
