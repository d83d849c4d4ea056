// The view's answers to the lists' requests for a cell.
#include <windows.h>
#include <commctrl.h>

#include "browser/cells_win.h"

#include "base/local_time_win.h"
#include "base/text_win.h"
#include "browser/view_parts_win.h"

namespace kestrune {

ListedCalls<CellCalls> cellCalls{CellCalls{&GetLocaleInfoW}};

DigitGrouping userDigitGrouping() {
  wchar_t separator[8] = {};
  wchar_t sizes[16] = {};
  if (cellCalls.localeInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8) <= 0 ||
      cellCalls.localeInfo(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, sizes, 16) <= 0)
    return DigitGrouping{};
  separator[7] = sizes[15] = L'\0';
  return digitGrouping(asU16(separator), asU16(sizes));
}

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
                  reinterpret_cast<char16_t*>(item.pszText), static_cast<std::size_t>(item.cchTextMax),
                  context.view->grouping);
}

}  // namespace kestrune
