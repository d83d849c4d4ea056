// The search filter: the words of a search text, the word match, and the
// refresh that makes a pane's visible list from its full list by them.
#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "model/entry_order.h"
#include "model/sorting.h"

namespace kestrune {

namespace sorting {

bool containsFolded(std::u16string_view text, std::u16string_view word) {
  if (word.empty()) return true;
  if (word.size() > text.size()) return false;
  const char16_t first = word.front();
  const std::size_t last = text.size() - word.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (foldAscii(text[i]) != first) continue;
    std::size_t j = 1;
    while (j < word.size() && foldAscii(text[i + j]) == word[j]) ++j;
    if (j == word.size()) return true;
  }
  return false;
}

namespace {

bool passes(const FileEntry& e, const std::vector<std::u16string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::u16string& w) { return containsFolded(e.sortName, w); });
}

// Sums up the entries that pass, as the status line counts them.
class Totals {
 public:
  void add(const FileEntry& e) {
    if (e.isPosition()) return;
    length_ += e.lengthSeconds;
    totals_.sizeKiB += e.sizeKiB;
    if (e.kind == EntryKind::Folder)
      ++totals_.folders;
    else if (e.kind != EntryKind::Parent)
      ++totals_.files;
  }
  ListTotals done() {
    using Int32 = std::numeric_limits<std::int32_t>;
    totals_.lengthSeconds = static_cast<std::int32_t>(std::clamp<std::int64_t>(length_, Int32::min(), Int32::max()));
    return totals_;
  }

 private:
  ListTotals totals_;
  std::int64_t length_ = 0;
};

}  // namespace

ListTotals filterRanked(const EntryList& full, const std::vector<std::uint32_t>& rank,
                        const std::vector<std::u16string>& words, EntryList& visible) {
  const std::size_t n = static_cast<std::size_t>(full.count());
  // By place in the order: 1 + the full-list index of an entry that passes,
  // then 1 + its row; 0 for one that does not.
  std::vector<std::uint32_t> at(n, 0);
  Totals totals;
  for (std::size_t i = 0; i < n; ++i) {
    const FileEntry& e = *full.at(static_cast<std::int32_t>(i));
    if (!passes(e, words)) continue;
    at[rank[i]] = static_cast<std::uint32_t>(i + 1);
    totals.add(e);
  }
  visible.clearKeepingStorage();
  for (std::uint32_t& slot : at) {
    if (slot == 0) continue;
    // Out of memory, the list ends here.
    slot = visible.append(full.at(static_cast<std::int32_t>(slot - 1))) ? static_cast<std::uint32_t>(visible.count())
                                                                          : 0;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (const std::uint32_t row = at[rank[i]]) full.at(static_cast<std::int32_t>(i))->row = static_cast<std::int32_t>(row - 1);
  return totals.done();
}

ListTotals narrowVisible(EntryList& visible, const std::vector<std::u16string>& words) {
  EntryList kept;
  Totals totals;
  for (FileEntry* e : visible) {
    if (!passes(*e, words)) continue;
    totals.add(*e);
    if (!kept.append(e)) break;  // out of memory: the list ends here
    e->row = kept.count() - 1;
  }
  visible.swap(kept);
  return totals.done();
}

ListTotals filterThenSort(const EntryList& full, const std::vector<std::u16string>& words, SortSettings s,
                          EntryList& visible) {
  SortKeys keys(s);
  keys.reserve(static_cast<std::size_t>(full.count()));
  Totals totals;
  for (FileEntry* e : full) {
    if (!passes(*e, words)) continue;
    totals.add(*e);
    keys.add(e);
  }
  keys.sort();
  writeOrder(keys, visible);
  return totals.done();
}

}  // namespace sorting

namespace {

std::u16string folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = foldAscii(c);
  return out;
}

std::vector<std::u16string> foldedWords(std::u16string_view text) {
  std::vector<std::u16string> words = splitWords(text);
  for (std::u16string& w : words) w = folded(w);
  return words;
}

// A search whose words each hold a word of the last one keeps no entry that
// the last one dropped.
bool narrows(const std::vector<std::u16string>& last, const std::vector<std::u16string>& now) {
  return std::all_of(last.begin(), last.end(), [&](const std::u16string& old) {
    return std::any_of(now.begin(), now.end(), [&](const std::u16string& w) { return sorting::containsFolded(w, old); });
  });
}

bool rankHolds(const Pane& pane, SortSettings s) {
  const ListOrder& o = pane.order;
  return o.rank.size() == static_cast<std::size_t>(pane.full.count()) && !o.rank.empty() &&
         o.rankColumn == static_cast<std::int32_t>(s.key) && o.rankDirection == s.direction;
}

void setTotals(Pane& pane, const ListTotals& t) {
  pane.totalSizeKiB = t.sizeKiB;
  pane.totalLengthSeconds = t.lengthSeconds;
  pane.folderCount = t.folders;
  pane.fileCount = t.files;
}

// The visible list's fill, once the kept order holds.
void orderVisible(ListOrder& order, const EntryList& full, SortSettings s, std::u16string_view searchText) {
  order.visibleOrdered = true;
  order.visibleOf = full.count();
  order.visibleColumn = static_cast<std::int32_t>(s.key);
  order.visibleDirection = s.direction;
  order.visibleSearch = searchText;
}

// Below this share of the full list, a narrowing search reads the visible
// list's entries in their order rather than every entry in memory's.
constexpr std::int32_t kNarrowShare = 8;

}  // namespace

std::vector<std::u16string> splitWords(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::u16string word;
  bool inWord = false, inQuotes = false;
  for (const char16_t c : text) {
    if (c == u'"') {
      if (!inQuotes) {
        inQuotes = true;  // continues a word in progress
        continue;
      }
      inQuotes = false;
      // A closing quote ends the word even when it is empty, and an empty
      // word ends the list.
      if (word.empty()) return words;
      words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if ((c == u' ' || c == u'\t') && !inQuotes) {
      if (inWord) {
        words.push_back(std::move(word));
        word.clear();
        inWord = false;
      }
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool containsWord(std::u16string_view text, std::u16string_view word) {
  return sorting::containsFolded(text, folded(word));
}

void filterAndSort(const EntryList& full, std::u16string_view searchText, SortSettings s, EntryList& visible,
                   ListTotals& totals, ListOrder* order) {
  const std::vector<std::u16string> words = foldedWords(searchText);
  if (!order) {
    totals = sorting::filterThenSort(full, words, s, visible);
    return;
  }
  order->forget();
  sorting::rankAll(full, s, order->rank, nullptr);
  order->rankColumn = static_cast<std::int32_t>(s.key);
  order->rankDirection = s.direction;
  totals = sorting::filterRanked(full, order->rank, words, visible);
  orderVisible(*order, full, s, searchText);
}

bool takeLoadedView(Pane& pane, std::u16string_view searchText, SortSettings s) {
  const bool kept = pane.visibleFromLoad && pane.visibleBuilt && pane.loadSearchText == searchText &&
                    pane.loadSortColumn == static_cast<std::int32_t>(s.key) && pane.loadSortDirection == s.direction;
  pane.visibleFromLoad = false;
  return kept;
}

void refreshEntries(Pane& pane, SortSettings s) {
  pane.visibleBuilt = true;
  pane.visibleFromLoad = false;
  ListOrder& order = pane.order;
  const std::vector<std::u16string> words = foldedWords(pane.searchText);
  const bool visibleHolds = order.visibleOrdered && order.visibleOf == pane.full.count() &&
                            order.visibleColumn == static_cast<std::int32_t>(s.key) &&
                            order.visibleDirection == s.direction;
  const bool ranked = rankHolds(pane, s);
  order.visibleOrdered = false;  // until the list is whole again
  if (visibleHolds && narrows(foldedWords(order.visibleSearch), words) &&
      (!ranked || pane.visible.count() <= pane.full.count() / kNarrowShare)) {
    setTotals(pane, sorting::narrowVisible(pane.visible, words));
  } else if (ranked || words.empty()) {
    if (!ranked) {
      sorting::rankAll(pane.full, s, order.rank, nullptr);
      order.rankColumn = static_cast<std::int32_t>(s.key);
      order.rankDirection = s.direction;
    }
    setTotals(pane, sorting::filterRanked(pane.full, order.rank, words, pane.visible));
  } else {
    setTotals(pane, sorting::filterThenSort(pane.full, words, s, pane.visible));
  }
  orderVisible(order, pane.full, s, pane.searchText);
}

}  // namespace kestrune
