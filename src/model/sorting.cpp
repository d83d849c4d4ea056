/*
 * Compares names and entries, sorts a pane's visible list and keeps the record of which order the
 * pane holds. A single comparison and a whole sort both go through sorting::SortKeys, so they
 * follow the same rules. sortPaneEntries notes in pane.order what it sorted by, and
 * sortFieldChanged withdraws those notes once a field behind them changes.
 */
#include "model/sorting.h"

#include "base/ascii.h"
#include "model/entry_order.h"

namespace kestrune {

SortSettings sortSettingsOf(const Options& options) {
  return SortSettings{static_cast<ColumnId>(options.sortColumn), options.sortDirection};
}

int nameCompare(std::u16string_view a, std::u16string_view b) {
  a = sorting::withoutArticle(a);
  b = sorting::withoutArticle(b);
  const bool ta = !a.empty() && a.front() == u'~', tb = !b.empty() && b.front() == u'~';
  // Tested after the article is gone, so "The ~x" counts as a "~" name and comes before "abc".
  if (ta != tb) return ta ? -1 : 1;
  return compareFolded(a, b);
}

int compareEntries(const FileEntry& a, const FileEntry& b, SortSettings s) {
  if (&a == &b) return 0;
  sorting::SortKeys keys(s);
  keys.reserve(2);
  keys.add(const_cast<FileEntry*>(&a));  // only read
  keys.add(const_cast<FileEntry*>(&b));
  return keys.compare(keys.key(0), keys.key(1));
}

void sortVisible(EntryList& visible, SortSettings s) {
  sorting::SortKeys keys(s);
  keys.reserve(static_cast<std::size_t>(visible.count()));
  for (FileEntry* e : visible) keys.add(e);
  keys.sort();
  sorting::writeOrder(keys, visible);
}

void sortPaneEntries(Pane& pane, SortSettings s) {
  ListOrder& order = pane.order;
  if (pane.full.count() > 0 && pane.visible.count() == pane.full.count()) {
    // Every entry shows: they are sorted in the full list's order, and the
    // order is kept for a search.
    sorting::rankAll(pane.full, s, order.rank, &pane.visible);
    order.rankColumn = static_cast<std::int32_t>(s.key);
    order.rankDirection = s.direction;
  } else {
    sortVisible(pane.visible, s);
  }
  // Set only after the sort, so a throw leaves the earlier column and direction in place.
  order.visibleColumn = static_cast<std::int32_t>(s.key);
  order.visibleDirection = s.direction;
}

void sortFieldChanged(Pane& pane, ColumnId key) {
  ListOrder& order = pane.order;
  // A changed Year leaves an order under Rating standing; a changed Name ends an order under
  // either.
  const auto reads = [key](std::int32_t column) { return key == ColumnId::Name || column == static_cast<std::int32_t>(key); };
  if (!order.rank.empty() && reads(order.rankColumn)) order.rank = {};
  if (order.visibleOrdered && reads(order.visibleColumn)) order.visibleOrdered = false;
}

}  // namespace kestrune
