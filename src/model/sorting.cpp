#include "model/sorting.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "base/ascii.h"

namespace kestrune {

namespace {

// A leading "the " in any case, and the spaces after it, do not count for
// the name order: "The Beatles" sorts as "Beatles".
std::u16string_view withoutArticle(std::u16string_view name) {
  if (name.size() >= 4 && foldAscii(name[0]) == u't' && foldAscii(name[1]) == u'h' &&
      foldAscii(name[2]) == u'e' && name[3] == u' ') {
    name.remove_prefix(4);
    while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  }
  return name;
}

bool startsWithTilde(std::u16string_view name) { return !name.empty() && name.front() == u'~'; }

// A position row sorts as its song.
const FileEntry* anchorOf(const FileEntry& e) { return e.isPosition() && e.song ? e.song : &e; }

// Maps a signed value onto the unsigned range, keeping its order.
constexpr std::uint64_t ordered(std::int64_t v) {
  return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63);
}

int threeWay(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

constexpr std::size_t kWords = 4;
constexpr std::size_t kInlineNameUnits = 8 * (kWords - 1);

// The first code units of a name as bytes, eight to a word, high byte
// first, into `count` words. A unit of 0xFF or more becomes 0xFF and ends
// the bytes; what is missing is 0. Two names whose bytes differ compare as
// their bytes do; equal bytes leave the order open.
void packName(std::u16string_view name, std::uint64_t* words, std::size_t count) {
  std::uint8_t bytes[kInlineNameUnits] = {};
  const std::size_t room = count * 8;
  for (std::size_t i = 0; i < name.size() && i < room; ++i) {
    if (name[i] >= 0xFF) {
      bytes[i] = 0xFF;
      break;
    }
    bytes[i] = static_cast<std::uint8_t>(name[i]);
  }
  for (std::size_t w = 0; w < count; ++w) {
    std::uint64_t v = 0;
    for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | bytes[w * 8 + b];
    words[w] = v;
  }
}

// Everything a comparison needs, computed once per entry and sort. The
// words hold, in order of weight, what compares as plain numbers, with the
// direction already applied (the bitwise not of a word reverses its order):
// the kind group (under the name key with the "~" class), then either the
// first bytes of the folded name, or the key's value, the creation time and
// the first bytes of the exact name.
struct EntryKey {
  std::uint64_t word[kWords];
  const char16_t* folded;  // name key: the anchor's name without its article, folded
  const FileEntry* anchor;
  std::int64_t within;     // order under one anchor: the song, then its rows by time
  std::uint32_t foldedLength;
  std::uint32_t index;     // position before the sort, for a stable result
};

class KeySet {
 public:
  explicit KeySet(SortSettings s)
      : key_(s.key), descending_(s.direction != 0), byName_(s.key == ColumnId::Name) {}

  void reserve(std::size_t n) {
    keys_.reserve(n);
    entries_.reserve(n);
  }

  // An entry whose place is to be written back into a list.
  void add(FileEntry* e) { push(*e, e); }
  // An entry that is only compared.
  void addToCompare(const FileEntry& e) { push(e, nullptr); }

  // An entry whose folded name the loader kept already.
  void addFolded(FileEntry* e, std::u16string_view folded) {
    push(*e, e);
    keys_.back().folded = folded.data();
    keys_.back().foldedLength = static_cast<std::uint32_t>(folded.size());
  }

  // The folded names that the loader did not keep live in one block, sized
  // once, so that comparisons neither fold nor strip.
  void foldNames() {
    if (!byName_) return;
    std::size_t total = 0;
    for (const EntryKey& k : keys_)
      if (!k.folded) total += k.anchor->sortName.size();
    folded_.resize(total);
    char16_t* out = folded_.data();
    for (EntryKey& k : keys_) {
      if (!k.folded) {
        const std::u16string_view name = withoutArticle(k.anchor->sortName);
        k.folded = out;
        k.foldedLength = static_cast<std::uint32_t>(name.size());
        for (const char16_t c : name) *out++ = foldAscii(c);
      }
      // Names starting with "~" lead their kind group.
      const std::u16string_view name(k.folded, k.foldedLength);
      const std::int64_t group = static_cast<std::int64_t>(k.word[0]) * 2 + (startsWithTilde(name) ? 0 : 1);
      k.word[0] = directed(ordered(group));
      packName(name, k.word + 1, kWords - 1);
      for (std::size_t w = 1; w < kWords; ++w) k.word[w] = directed(k.word[w]);
    }
  }

  int compare(const EntryKey& a, const EntryKey& b) const {
    for (std::size_t w = 0; w < kWords; ++w)
      if (a.word[w] != b.word[w]) return a.word[w] < b.word[w] ? -1 : 1;
    if (byName_) {
      const int c = std::u16string_view(a.folded, a.foldedLength)
                        .compare(std::u16string_view(b.folded, b.foldedLength));
      if (c != 0) return directed(c < 0 ? -1 : 1);
    }
    if (a.anchor != b.anchor) {
      // Different entries that the key finds level: their exact sort names,
      // then their identity, so that a song and its rows stay together.
      const int c = a.anchor->sortName.view().compare(b.anchor->sortName.view());
      if (c != 0) return directed(c < 0 ? -1 : 1);
      return directed(std::less<const FileEntry*>{}(a.anchor, b.anchor) ? -1 : 1);
    }
    // Under one song: the song first, then its rows earliest first, in
    // either direction.
    return threeWay(a.within, b.within);
  }

  void sort() {
    std::sort(keys_.begin(), keys_.end(), [this](const EntryKey& a, const EntryKey& b) {
      const int c = compare(a, b);
      return c != 0 ? c < 0 : a.index < b.index;
    });
  }

  // Writes the order into the list and numbers the rows.
  void writeTo(EntryList& list) const {
    list.clearKeepingStorage();
    for (const EntryKey& k : keys_) {
      FileEntry* e = entries_[k.index];
      if (!list.append(e)) break;  // out of memory: the list ends here
      e->row = list.count() - 1;
    }
  }

  const std::vector<EntryKey>& keys() const { return keys_; }

 private:
  void push(const FileEntry& e, FileEntry* writable) {
    const FileEntry& a = *anchorOf(e);
    EntryKey k{};
    k.anchor = &a;
    k.index = static_cast<std::uint32_t>(keys_.size());
    k.within = (&e == &a) ? std::numeric_limits<std::int64_t>::min() : e.positionSeconds;

    const std::int64_t kind = std::max<std::int32_t>(static_cast<std::int32_t>(a.kind), 0);
    switch (key_) {
      case ColumnId::Name:
        k.word[0] = static_cast<std::uint64_t>(kind);  // foldNames completes the words
        break;
      case ColumnId::Track:
      case ColumnId::Year: {
        // Entries without the number follow those with one (precede, descending).
        const std::int32_t v = key_ == ColumnId::Track ? a.track : a.year;
        k.word[1] = directed(ordered(v >= 0 ? v : std::numeric_limits<std::int64_t>::max()));
        k.word[2] = directed(a.created);
        break;
      }
      case ColumnId::Size:
        k.word[1] = directed(ordered(std::max<std::int32_t>(a.sizeKiB, 0)));
        break;
      case ColumnId::Length:
        k.word[1] = directed(ordered(std::max<std::int32_t>(a.lengthSeconds, 0)));
        break;
      case ColumnId::Created:
        k.word[1] = directed(a.created);
        break;
      case ColumnId::Rating:
        k.word[1] = directed(ordered(a.stats ? a.stats->rating : -1));
        k.word[2] = directed(a.created);
        break;
      default:
        break;  // only the kind groups order the list
    }
    if (key_ != ColumnId::Name) {
      // The rating key groups kinds in ascending order whatever the direction.
      k.word[0] = key_ == ColumnId::Rating ? ordered(kind) : directed(ordered(kind));
      // The start of the exact sort name, which breaks the ties of the key.
      packName(a.sortName, k.word + 3, 1);
      k.word[3] = directed(k.word[3]);
    }
    keys_.push_back(k);
    entries_.push_back(writable);
  }

  std::uint64_t directed(std::uint64_t v) const { return descending_ ? ~v : v; }
  int directed(int c) const { return descending_ ? -c : c; }

  ColumnId key_;
  bool descending_;
  bool byName_;
  std::vector<EntryKey> keys_;
  std::vector<FileEntry*> entries_;  // by EntryKey::index
  std::vector<char16_t> folded_;
};

// The word is already folded.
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

std::u16string folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = foldAscii(c);
  return out;
}

}  // namespace

SortSettings sortSettingsOf(const Options& options) {
  return SortSettings{static_cast<ColumnId>(options.sortColumn), options.sortDirection};
}

int nameCompare(std::u16string_view a, std::u16string_view b) {
  a = withoutArticle(a);
  b = withoutArticle(b);
  const bool ta = startsWithTilde(a), tb = startsWithTilde(b);
  if (ta != tb) return ta ? -1 : 1;
  return compareFolded(a, b);
}

int compareEntries(const FileEntry& a, const FileEntry& b, SortSettings s) {
  if (&a == &b) return 0;
  KeySet keys(s);
  keys.reserve(2);
  keys.addToCompare(a);
  keys.addToCompare(b);
  keys.foldNames();
  return keys.compare(keys.keys()[0], keys.keys()[1]);
}

void sortVisible(EntryList& visible, SortSettings s) {
  KeySet keys(s);
  keys.reserve(static_cast<std::size_t>(visible.count()));
  for (FileEntry* e : visible) keys.add(e);
  keys.foldNames();
  keys.sort();
  keys.writeTo(visible);
}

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
  return containsFolded(text, folded(word));
}

void FoldedNames::add(std::u16string_view sortName, std::size_t count) {
  const std::u16string_view name = withoutArticle(sortName);
  if (text_.size() + name.size() > 0xffffffffu) throw std::bad_alloc();
  // Room first (grown by doubling), so that nothing is added when it fails.
  if (spans_.size() + count > spans_.capacity()) spans_.reserve(std::max(spans_.size() + count, spans_.capacity() * 2));
  if (text_.size() + name.size() > text_.capacity())
    text_.reserve(std::max(text_.size() + name.size(), text_.capacity() * 2));
  const auto start = static_cast<std::uint32_t>(text_.size());
  text_.resize(text_.size() + name.size());
  std::transform(name.begin(), name.end(), text_.begin() + start, foldAscii);
  for (std::size_t i = 0; i < count; ++i) spans_.emplace_back(start, static_cast<std::uint32_t>(name.size()));
}

void filterAndSort(const EntryList& full, std::u16string_view searchText, SortSettings s, EntryList& visible,
                   ListTotals& totals, const FoldedNames* folded) {
  std::vector<std::u16string> words = splitWords(searchText);
  for (std::u16string& w : words) w = kestrune::folded(w);
  if (folded && folded->count() != static_cast<std::size_t>(full.count())) folded = nullptr;

  KeySet keys(s);
  keys.reserve(static_cast<std::size_t>(full.count()));
  std::int64_t size = 0, length = 0;
  std::int32_t folders = 0, files = 0;
  for (std::int32_t i = 0; i < full.count(); ++i) {
    FileEntry* e = full.at(i);
    const bool passes = std::all_of(words.begin(), words.end(),
                                    [&](const std::u16string& w) { return containsFolded(e->sortName, w); });
    if (!passes) continue;
    if (!e->isPosition()) {
      length += e->lengthSeconds;
      size += e->sizeKiB;
      if (e->kind == EntryKind::Folder)
        ++folders;
      else if (e->kind != EntryKind::Parent)
        ++files;
    }
    if (folded)
      keys.addFolded(e, folded->at(static_cast<std::size_t>(i)));
    else
      keys.add(e);
  }
  totals.sizeKiB = size;
  using Int32 = std::numeric_limits<std::int32_t>;
  totals.lengthSeconds = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, Int32::min(), Int32::max()));
  totals.folders = folders;
  totals.files = files;

  keys.foldNames();
  keys.sort();
  keys.writeTo(visible);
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
  ListTotals totals;
  filterAndSort(pane.full, pane.searchText, s, pane.visible, totals);
  pane.totalSizeKiB = totals.sizeKiB;
  pane.totalLengthSeconds = totals.lengthSeconds;
  pane.folderCount = totals.folders;
  pane.fileCount = totals.files;
}

}  // namespace kestrune
