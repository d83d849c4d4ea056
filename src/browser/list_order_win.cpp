// What rows a list shows and in what order: header-click sorting, the
// column widths the person drags, and the search boxes.
#include <windows.h>
#include <commctrl.h>

#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "model/sorting.h"

namespace kestrune {

void sortPane(BrowserContext& context, int pane) {
  Pane& p = paneAt(context, pane);
  if (!p.visibleBuilt) return;
  sortPaneEntries(p, sortSettingsOf(*context.options));
  showPaneRows(context, pane);
}

void sortByColumn(BrowserContext& context, int pane, int column) {
  const Options& o = *context.options;
  const SortClick click = sortClick(context.view->columns, o.sortColumn, o.sortDirection, column);
  if (!click.sorts) return;
  const bool two = twoLists(context);
  if (click.clearsOldMark) showSortMark(context.host, paneList(context, pane), click.oldMarkIndex, true);
  if (context.owner) context.owner->setSort(click.sortColumn, click.sortDirection);
  showSortMark(context.host, paneList(context, 0), click.newMarkIndex, click.newMarkAscending);
  if (two) showSortMark(context.host, paneList(context, 1), click.newMarkIndex, click.newMarkAscending);
  sortPane(context, 0);
  if (two) sortPane(context, 1);
}

void captureWidths(BrowserContext& context, int pane) {
  HWND list = paneList(context, pane);
  if (!list) return;
  const Options& o = *context.options;
  for (std::size_t p = 0; p < kColumnWidthCount; ++p) {
    const int width = ListView_GetColumnWidth(list, static_cast<int>(p));
    if (width > 0 && width != o.columnWidths[p] && context.owner) context.owner->setColumnWidth(p, width);
  }
}

void onSearchChange(BrowserContext& context, HWND dialog, int pane) {
  Pane& p = paneAt(context, pane);
  if (p.suppressSearchChange) {
    p.suppressSearchChange = false;
    return;
  }
  // The search runs once the changes waiting in the queue are handled: one
  // message of the view's own goes behind those already posted, and where
  // typed keys still wait behind it, a timer tick (which comes only when no
  // other message waits) runs the search instead. A timer alone would hold
  // every search back: under Wine none comes in under 10 ms.
  bool& posted = context.view->searchPosted[static_cast<std::size_t>(pane)];
  if (posted) return;
  if (PostMessageW(dialog, kSearchNow, static_cast<WPARAM>(pane), 0)) {
    posted = true;
    return;
  }
  const UINT_PTR timer = pane == 0 ? kSearchTimer0 : kSearchTimer1;
  KillTimer(dialog, timer);
  SetTimer(dialog, timer, 1, nullptr);
}

void onSearchNow(BrowserContext& context, HWND dialog, int pane) {
  context.view->searchPosted[static_cast<std::size_t>(pane)] = false;
  const UINT_PTR timer = pane == 0 ? kSearchTimer0 : kSearchTimer1;
  KillTimer(dialog, timer);
  if (HIWORD(GetQueueStatus(QS_KEY)) != 0) {
    SetTimer(dialog, timer, 1, nullptr);  // more typing: the tick after it
    return;
  }
  refreshPane(context, pane);
}

void onSearchTimer(BrowserContext& context, HWND dialog, int pane) {
  KillTimer(dialog, pane == 0 ? kSearchTimer0 : kSearchTimer1);
  refreshPane(context, pane);
}

}  // namespace kestrune
