// The entry order as sort keys: what a comparison reads of an entry, taken
// once per sort into a small record, so that nearly every comparison is one
// of whole numbers inside the key array and never reads the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/columns.h"
#include "model/entry.h"

namespace kestrune {

struct SortSettings;
struct ListTotals;

namespace sorting {

// The name without a leading "the " (any case) and the spaces after it:
// what the name order compares.
std::u16string_view withoutArticle(std::u16string_view name);

// One entry's key: 40 bytes on the 32-bit target. The words compare as
// plain numbers, the direction already applied (the bitwise not of a word
// reverses its order): under the name key the kind group and "~" class,
// then the first bytes of the folded name; under the other keys the kind
// group and the key's value, the creation time and the first bytes of the
// exact sort name. Names that tie in those bytes are told apart by their
// next bytes, packed into the words again for the entries that tie (see
// SortKeys::sortRange).
struct EntryKey {
  std::uint64_t word[4];
  FileEntry* entry;
  std::uint32_t index : 31;  // the entry's place among those sorted
  std::uint32_t more : 1;    // its name has bytes beyond those in the words
};

// The keys of one sort.
class SortKeys {
 public:
  explicit SortKeys(SortSettings s);

  // Room for `n` entries. Throws std::bad_alloc.
  void reserve(std::size_t n) { keys_.reserve(n); }
  // The next entry to sort. Throws std::bad_alloc.
  void add(FileEntry* e);
  // Sorts by the entry order; entries that compare level keep the order
  // in which they were added.
  void sort();

  std::size_t count() const { return keys_.size(); }
  // After sort(): the entry at a place, and the place it was added at.
  FileEntry* entryAt(std::size_t place) const { return keys_[place].entry; }
  std::uint32_t addedAt(std::size_t place) const { return keys_[place].index; }

  // The entry order of two keys: negative, 0 or positive.
  int compare(const EntryKey& a, const EntryKey& b) const;
  const EntryKey& key(std::size_t i) const { return keys_[i]; }

 private:
  void sortRange(EntryKey* begin, EntryKey* end, std::size_t next);
  std::u16string_view nameOf(const FileEntry& e) const;
  void setWords(EntryKey& k, const std::uint8_t* bytes) const;
  int compareBeyondWords(const EntryKey& a, const EntryKey& b) const;
  void sortBeyond(EntryKey* begin, EntryKey* end, std::vector<EntryKey>& spare) const;
  std::uint64_t directed(std::uint64_t v) const { return descending_ ? ~v : v; }
  int directed(int c) const { return descending_ ? -c : c; }

  ColumnId key_;
  bool descending_;
  bool byName_;
  std::vector<EntryKey> keys_;
};

// Writes the keys' order into the list and numbers its rows.
void writeOrder(const SortKeys& keys, EntryList& list);

// Sorts every entry of `full`, taken in the full list's order (the order
// its entries lie in memory); `rank` gets the place of each (by its index in
// `full`). With `all`, the list gets every entry in that order, rows
// numbered. Throws std::bad_alloc, and then changes nothing.
void rankAll(const EntryList& full, SortSettings s, std::vector<std::uint32_t>& rank, EntryList* all);

// The passes that read every entry of a folder to filter it; the words
// are folded (A to Z).
bool containsFolded(std::u16string_view text, std::u16string_view word);
// `visible` as the entries of `full` that contain every word, in the order
// that `rank` gives every entry; rows numbered. The entries are read in the
// full list's order, which is the order they lie in memory: a big folder's
// are far more than the caches hold, and read in the sorted order each
// would be a miss. Throws std::bad_alloc, and then changes nothing.
ListTotals filterRanked(const EntryList& full, const std::vector<std::uint32_t>& rank,
                        const std::vector<std::u16string>& words, EntryList& visible);
// The visible list without the entries that lack a word: its order holds.
ListTotals narrowVisible(EntryList& visible, const std::vector<std::u16string>& words);
// The entries of `full` that contain every word, sorted. Throws std::bad_alloc.
ListTotals filterThenSort(const EntryList& full, const std::vector<std::u16string>& words, SortSettings s,
                          EntryList& visible);

}  // namespace sorting
}  // namespace kestrune
