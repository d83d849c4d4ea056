// Typing a name into a list finds its row: the list's own search asks for
// the row its letters name (LVN_ODFINDITEM), and a blank typed while that
// search goes on, which the list would take for its Space, belongs to the
// name as well ("the b" finds "The Beatles").
#include <windows.h>
#include <commctrl.h>

#include "base/text_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"

namespace kestrune {

namespace {

// LVFI_SUBSTRING, which the mingw headers lack: a newer list's name for a
// prefix search.
constexpr UINT kFindSubstring = 0x0004;

}  // namespace

LRESULT answerFind(BrowserContext& context, int pane, const NMLVFINDITEMW& find) {
  const LVFINDINFOW& f = find.lvfi;
  if ((f.flags & LVFI_PARAM) || !f.psz) return -1;  // the rows carry no item data
  HWND list = paneList(context, pane);
  const int focused = list ? ListView_GetNextItem(list, -1, LVNI_FOCUSED) : -1;
  const bool partial = (f.flags & (LVFI_PARTIAL | kFindSubstring)) != 0;
  if (!partial) return findRow(paneRows(paneAt(context, pane)), asU16(f.psz), false, (f.flags & LVFI_WRAP) != 0, find.iStart, focused);
  // The list's own search text keeps no blanks: the one typed is looked for.
  const std::u16string& text =
      typeAheadText(context.view->typeAhead[static_cast<std::size_t>(pane)], asU16(f.psz), GetTickCount());
  // A text that goes on looks from the focused row, as the list does.
  const int start = text.size() > 1 && focused >= 0 ? focused : find.iStart;
  return findRow(paneRows(paneAt(context, pane)), text, true, (f.flags & LVFI_WRAP) != 0, start, focused);
}

void findByBlank(BrowserContext& context, int pane) {
  TypeAhead& typed = context.view->typeAhead[static_cast<std::size_t>(pane)];
  typeAheadBlank(typed, GetTickCount());
  HWND list = paneList(context, pane);
  if (!list) return;
  const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  const std::int32_t row = findRow(paneRows(paneAt(context, pane)), typed.text, true, true, focused, focused);
  if (row < 0) return;  // no such name: the selection stays, as the list leaves it
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, row, FALSE);
}

}  // namespace kestrune
