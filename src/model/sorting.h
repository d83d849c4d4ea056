// Sorting and filtering of a pane's entries: the entry order under a sort
// key and direction, the name order ("The " and "~" rules), the search
// text's words and the word match, and the refresh that rebuilds a pane's
// visible list and totals from its full list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/pane.h"
#include "model/columns.h"
#include "model/entry.h"
#include "persist/options.h"

namespace kestrune {

// The `sortColumn` and `sortDirection` settings.
struct SortSettings {
  ColumnId key = ColumnId::Name;  // the sort keys are the ColumnIds of columns 0, 1, 2, 3, 6, 8, and Rating
  std::int32_t direction = 0;     // 0 ascending, 1 descending
};

SortSettings sortSettingsOf(const Options& options);

// Name order: a leading "the " (any case) and the spaces after it are
// ignored, names starting with "~" come first, the rest compare with A to Z
// folded. Negative, 0 or positive.
int nameCompare(std::u16string_view a, std::u16string_view b);

// The entry order: negative when `a` sorts before `b`. Entries are grouped
// by kind (in the direction, but always ascending under the rating key),
// then ordered by the key in the direction, with the creation time breaking
// ties of track, year and rating. A position row sorts as its song and
// directly after it, its rows earliest first in both directions. Entries
// still level are ordered by their exact sort name and then by identity, so
// the order is a strict weak order; 0 only for the same entry or two rows of
// one song at the same time.
int compareEntries(const FileEntry& a, const FileEntry& b, SortSettings s);

// Sorts the list by compareEntries (rows level with each other keep their
// relative order) and sets every entry's `row` to its new index.
void sortVisible(EntryList& visible, SortSettings s);

// The words of a search text: spaces and tabs separate words except between
// double quotes; a quote pair that encloses nothing ends the list.
std::vector<std::u16string> splitWords(std::u16string_view text);

// True when the word occurs in the text, A to Z folded; an empty word occurs
// in every text.
bool containsWord(std::u16string_view text, std::u16string_view word);

// The totals of a visible list: size and length of its entries that are not
// position rows, its folders and its files.
struct ListTotals {
  std::int64_t sizeKiB = 0;
  std::int32_t lengthSeconds = 0;
  std::int32_t folders = 0;
  std::int32_t files = 0;
};

// Builds `visible` from `full`: the entries whose sort name contains every
// word of `searchText`, sorted, rows numbered; and their totals. With
// `order`, every entry of `full` is sorted and `visible` filtered from that
// order, which `order` keeps for the searches that follow (a load does
// this). Throws std::bad_alloc (then `visible` may hold some entries but not
// in order, and `order` holds nothing).
void filterAndSort(const EntryList& full, std::u16string_view searchText, SortSettings s, EntryList& visible,
                   ListTotals& totals, ListOrder* order = nullptr);

// True when the pane's visible list is the one that its loader built under
// `searchText` and `s`: the refresh that shows the rows keeps it. Whatever
// it answers, the next refresh builds the list anew.
bool takeLoadedView(Pane& pane, std::u16string_view searchText, SortSettings s);

// Rebuilds pane.visible from pane.full: the entries whose sort name contains
// every word of pane.searchText, sorted; recomputes the pane's totals (size
// and length of the passing entries that are not position rows, folder and
// file counts). Leaves the controls and the status line to the caller.
// Sorts only when the pane keeps no order of its entries under `s`: a
// search that narrows the last one filters the visible list, and any other
// filters the kept order of every entry.
void refreshEntries(Pane& pane, SortSettings s);

// Sorts the pane's visible list, as a click on a column header does; rows
// numbered. When it shows every entry, the order is kept for the searches
// that follow. Throws std::bad_alloc (then the list may be out of order).
void sortPaneEntries(Pane& pane, SortSettings s);

// A field of the pane's entries that the order under `key` reads changed
// after the sort (the sort name, which every key reads, for Name): what the
// pane keeps of its order under that key no longer holds.
void sortFieldChanged(Pane& pane, ColumnId key);

}  // namespace kestrune
