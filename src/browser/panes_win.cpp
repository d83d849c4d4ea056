// What the view shows of each pane: its rows, its folder in the path box and
// its status line, and the start of a new load.
#include <windows.h>

#include <vector>

#include "base/text_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "model/sorting.h"
#include "model/tag_cache.h"
#include "model/status.h"

namespace kestrune {

namespace {

void showStatusText(BrowserContext& context, int pane) {
  if (HWND view = shownBrowserView(context))
    SetDlgItemTextW(view, statusControlId(pane, twoLists(context)), asW(fromUtf8(paneAt(context, pane).statusText)));
}

LoadSetup loadSetup(const BrowserContext& context) {
  LoadSetup setup;
  setup.options = *context.options;
  setup.positions = context.positions;
  setup.icons = context.icons;
  setup.tags = context.tags;
  setup.companion = *context.companion;
  setup.passes = context.passes;
  setup.player = context.host.player;
  setup.target = context.dispatcher;
  setup.messages = context.loadMessages;
  setup.builtInIcons = context.images->builtIn;
  setup.positionIcon = context.images->positionIndex;
  return setup;
}

std::u16string searchBoxText(HWND view, int pane) {
  wchar_t search[kSearchBoxRoom + 1] = {};
  GetDlgItemTextW(view, pane == 0 ? IDC_SEARCH0 : IDC_SEARCH1, search, static_cast<int>(std::size(search)));
  return asU16(search);
}

}  // namespace

int statusControlId(int pane, bool twoLists) {
  if (pane == 1) return IDC_STATUS1;
  return twoLists ? IDC_STATUS0 : IDC_STATUS;
}

bool twoLists(const BrowserContext& context) { return context.options->layout != Layout::OneList; }

int paneOfList(UINT_PTR id) { return id == IDC_LIST0 ? 0 : id == IDC_LIST1 ? 1 : -1; }

HWND paneList(const BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return nullptr;
  return context.view->lists[static_cast<std::size_t>(pane)].window();
}

void showPaneRows(BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return;
  if (context.view->tipPane == pane) hideLabelTip(context);  // its row may be another's now
  context.view->lists[static_cast<std::size_t>(pane)].showRows(paneAt(context, pane).visible.count());
  if (context.rowsShown) context.rowsShown(pane);
}

void showPaneRow(BrowserContext& context, int pane, std::int32_t row) {
  if (pane < 0 || pane > 1) return;
  context.view->lists[static_cast<std::size_t>(pane)].redrawRow(row);
  if (context.rowShown) context.rowShown(pane, row);
}

bool paneRowSelected(const BrowserContext& context, int pane, std::int32_t row) {
  if (pane < 0 || pane > 1) return false;
  return context.view->lists[static_cast<std::size_t>(pane)].isSelected(row);
}

void forgetListedTags(BrowserContext& context, int pane) {
  if (context.tags && (pane == 0 || pane == 1)) context.tags->forgetFolder(paneAt(context, pane).folder);
}

void requestRefresh(BrowserContext& context) {
  if (HWND view = shownBrowserView(context)) {
    KillTimer(view, kRefreshTimer);
    SetTimer(view, kRefreshTimer, 1, nullptr);
  }
}

void showPaneStatusText(BrowserContext& context, int pane, const std::string& text) {
  if (pane < 0 || pane > 1) return;
  paneAt(context, pane).statusText = text;
  showStatusText(context, pane);
}

void showPaneNotice(BrowserContext& context, int pane, const std::string& notice, bool reloadFollows) {
  if (pane < 0 || pane > 1) return;
  paneAt(context, pane).notice.set(notice, reloadFollows);
  showPaneStatusText(context, pane, notice);
}

void showPaneAnswer(BrowserContext& context, int pane, const std::string& answer) {
  if (pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  showPaneNotice(context, pane, answer, p.loading);
  if (p.loading) p.notice.loadStarted(p.generation);  // the load under way is the one awaited
}

void emptySearchBox(BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return;
  paneAt(context, pane).searchText.clear();
  if (HWND view = shownBrowserView(context)) SetDlgItemTextW(view, pane == 0 ? IDC_SEARCH0 : IDC_SEARCH1, L"");
}

void showPaneStatus(BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  p.statusText = p.notice.empty() ? statusLine(statusInputs(p, *context.options)) : p.notice.text();
  showStatusText(context, pane);
}

void refreshPane(BrowserContext& context, int pane) {
  HWND view = shownBrowserView(context);
  if (!view || pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  SetDlgItemTextW(view, pane == 0 ? IDC_PATH0 : IDC_PATH1, asW(p.folder));
  hidePanel(context);
  p.searchText = searchBoxText(view, pane);
  // The rows of a load come filtered and sorted by its thread: kept as they
  // are while the search text and the sort key are the ones it used.
  const SortSettings sort = sortSettingsOf(*context.options);
  if (!takeLoadedView(p, p.searchText, sort)) refreshEntries(p, sort);
  showPaneRows(context, pane);
  (void)p.notice.standsAtRefresh(p.generation, p.loading);  // a job's notice may give way to the pane's line
  showPaneStatus(context, pane);
  // The first list keeps its place across the reload a command asked for.
  std::int32_t& pending = context.view->pendingScroll;
  if (pending > 0) {
    if (HWND first = paneList(context, 0)) ListView_Scroll(first, 0, pending * listRowHeight(first));
    pending = 0;
  }
}

void startPaneLoad(BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  LoadSetup setup = loadSetup(context);
  HWND view = shownBrowserView(context);
  setup.searchText = view ? searchBoxText(view, pane) : p.searchText;
  // Every folder the pane shows goes into its history; a reload, or a
  // step back or forward that landed there, is no new step.
  visitFolder(p.history, p.folder);
  const bool started = startLoad(p, pane, setup);
  p.notice.loadStarted(p.generation);
  // The path box names the folder at once, not once its listing is done.
  if (view) SetDlgItemTextW(view, pane == 0 ? IDC_PATH0 : IDC_PATH1, asW(p.folder));
  p.statusText = loadingText(0);
  showStatusText(context, pane);
  showPaneRows(context, pane);
  // No thread: the pane shows what an unreadable folder shows.
  if (!started) refreshPane(context, pane);
}

void showPaneLoadProgress(BrowserContext& context, int pane, std::int32_t listed) {
  if (pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  // A file job's text on the pane stays until the job's own reload.
  if (!p.notice.empty()) return;
  p.statusText = loadingText(listed);
  showStatusText(context, pane);
}

void sortPaneKeepingSelection(BrowserContext& context, int pane) {
  if (pane < 0 || pane > 1) return;
  Pane& p = paneAt(context, pane);
  if (!p.visibleBuilt) return;
  ListControl& list = context.view->lists[static_cast<std::size_t>(pane)];
  HWND window = list.window();
  // The rows the person has selected, and the focused one, stay selected
  // and focused where the new order puts them.
  std::vector<const FileEntry*> selected;
  const FileEntry* focused = nullptr;
  if (window) {
    for (int row = list.nextSelected(-1); row >= 0; row = list.nextSelected(row))
      if (const FileEntry* e = p.visible.at(row)) selected.push_back(e);
    focused = p.visible.at(ListView_GetNextItem(window, -1, LVNI_FOCUSED));
  }
  sortPaneEntries(p, sortSettingsOf(*context.options));
  // Showing the rows anew empties the list's selection.
  showPaneRows(context, pane);
  if (window && (!selected.empty() || focused)) {
    std::size_t found = 0;
    for (std::int32_t row = 0; row < p.visible.count() && (found < selected.size() || focused); ++row) {
      const FileEntry* e = p.visible.at(row);
      if (e == focused) {
        ListView_SetItemState(window, row, LVIS_FOCUSED, LVIS_FOCUSED);
        focused = nullptr;
      }
      for (const FileEntry* s : selected)
        if (s == e) {
          list.select(row, true);
          ++found;
          break;
        }
    }
  }
}

void loadShownPanes(BrowserContext& context) {
  startPaneLoad(context, 0);
  if (twoLists(context)) startPaneLoad(context, 1);
}

std::int32_t firstListScroll(const BrowserContext& context) {
  HWND first = paneList(context, 0);
  return first ? GetScrollPos(first, SB_VERT) : 0;
}

HWND shownBrowserView(const BrowserContext& context) {
  // Only a browser view shows panes: the options page has no lists.
  HWND view = context.owner ? context.owner->currentView() : nullptr;
  return view && GetDlgItem(view, IDC_LIST0) ? view : nullptr;
}

}  // namespace kestrune
