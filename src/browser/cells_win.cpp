// The view's answers to the lists' requests for a cell.
#include <windows.h>
#include <commctrl.h>

#include "base/local_time_win.h"
#include "browser/cells.h"
#include "browser/view_parts_win.h"

namespace kestrune {

namespace {

// Icon widths a position row stands in by, under its song.
constexpr int kPositionRowIndent = 1;

// The Created column in local time, by the time-zone rules of its own year.
CalendarTime localCalendar(std::uint64_t fileTime) {
  SYSTEMTIME local{};
  if (!localSystemTime(fileTime, local)) return utcCalendar(fileTime);
  return CalendarTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
}

}  // namespace

// Requests for the text alone are answered too: a list control may ask for
// the other columns' texts in that form, and every column must show its text.
void answerCell(BrowserContext& context, NMLVDISPINFOW& info) {
  const int pane = paneOfList(info.hdr.idFrom);
  if (pane < 0) return;
  LVITEMW& item = info.item;
  const EntryList& rows = (*context.panes)[static_cast<std::size_t>(pane)].visible;
  if (item.iItem < 0 || item.iItem >= rows.count()) return;
  if (item.mask & LVIF_NORECOMPUTE) return;
  const FileEntry& e = *rows.at(item.iItem);
  if (item.mask & LVIF_IMAGE) item.iImage = e.icon;
  // A position row stands one icon's width in under its song.
  if (item.mask & LVIF_INDENT) item.iIndent = e.isPosition() ? kPositionRowIndent : 0;
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
    writeCellText(e, columnOf(context.view->columns, item.iSubItem), *context.companion != nullptr, localCalendar,
                  reinterpret_cast<char16_t*>(item.pszText), static_cast<std::size_t>(item.cchTextMax));
}

}  // namespace kestrune
