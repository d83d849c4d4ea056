// The user's locale as the list cells use it: the digit grouping of the
// Size column, read when a view starts and again when the system's
// settings change, never while a cell is answered.
#pragma once

#include <windows.h>

#include "base/system_calls_win.h"
#include "browser/cells.h"

namespace kestrune {

// The locale query, which tests replace to stand in for another locale.
struct CellCalls {
  decltype(&GetLocaleInfoW) localeInfo;
};
extern ListedCalls<CellCalls> cellCalls;

// The user's thousands separator and group sizes; Windows' own default
// ("," in threes) where the locale answers nothing.
DigitGrouping userDigitGrouping();

}  // namespace kestrune
