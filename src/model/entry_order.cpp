#include "model/entry_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "model/sorting.h"

namespace kestrune::sorting {

std::u16string_view withoutArticle(std::u16string_view name) {
  if (name.size() >= 4 && foldAscii(name[0]) == u't' && foldAscii(name[1]) == u'h' &&
      foldAscii(name[2]) == u'e' && name[3] == u' ') {
    name.remove_prefix(4);
    while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  }
  return name;
}

namespace {

constexpr std::size_t kWords = 4;
constexpr std::size_t kWordBytes = 8;
constexpr std::size_t kKeyBytes = kWords * kWordBytes;
// A run of keys this short that ties in its words is put in order by
// comparing the names themselves, rather than by packing their next bytes.
constexpr std::ptrdiff_t kShortRun = 4;

// A position row sorts as its song.
const FileEntry& anchorOf(const FileEntry& e) { return e.isPosition() && e.song ? *e.song : e; }

int threeWay(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Maps a signed 32-bit value onto the unsigned range, keeping its order.
constexpr std::uint32_t ordered(std::int32_t v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }

// A code unit as bytes, as UTF-8 writes a code point: below 0x80 one byte,
// below 0x800 two, else three. The bytes keep the order of the units, so
// two names compare as their bytes do wherever these differ.
std::size_t unitBytes(char16_t c, std::uint8_t* b) {
  if (c < 0x80) {
    b[0] = static_cast<std::uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    b[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    b[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  b[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
  b[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
  b[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  return 3;
}

// Writes the bytes [from, from + room) of the name's bytes to `out`, 0 past
// the name's end; true when the name has bytes beyond them.
template <bool kFold>
bool packBytes(std::u16string_view name, std::size_t from, std::uint8_t* out, std::size_t room) {
  const char16_t* p = name.data();
  const char16_t* const end = p + name.size();
  std::size_t n = 0;
  std::uint8_t b[3];
  for (std::size_t at = 0; at < from && p != end; ++p) {
    const std::size_t length = unitBytes(kFold ? foldAscii(*p) : *p, b);
    if (at + length > from) {
      // The unit that the bytes start inside of.
      for (std::size_t k = from - at; k < length && n < room; ++k) out[n++] = b[k];
      ++p;
      break;
    }
    at += length;
  }
  while (p != end) {
    // Names are mostly ASCII: one byte a unit, two units at a time.
    const char16_t* const stop = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), room - n);
    if constexpr (std::endian::native == std::endian::little) {
      for (; stop - p >= 2; p += 2, n += 2) {
        std::uint32_t two;
        std::memcpy(&two, p, sizeof two);
        if (two & 0xFF80FF80u) break;
        // A unit below 0x80 plus 0x3F reaches bit 7 from 'A' on, plus 0x25
        // from past 'Z' on, neither carrying into the other unit: bit 7 of
        // their difference marks A to Z, which fold by bit 5.
        if (kFold) two |= (((two + 0x003F003Fu) ^ (two + 0x00250025u)) & 0x00800080u) >> 2;
        out[n] = static_cast<std::uint8_t>(two);
        out[n + 1] = static_cast<std::uint8_t>(two >> 16);
      }
    }
    for (; p != stop && *p < 0x80; ++p) out[n++] = static_cast<std::uint8_t>(kFold ? foldAscii(*p) : *p);
    if (p == end) break;
    const std::size_t length = unitBytes(kFold ? foldAscii(*p) : *p, b);
    for (std::size_t k = 0; k < length; ++k) {
      if (n == room) return true;
      out[n++] = b[k];
    }
    ++p;
  }
  std::fill(out + n, out + room, std::uint8_t{0});
  return false;
}

bool packBytes(std::u16string_view name, bool fold, std::size_t from, std::uint8_t* out, std::size_t room) {
  return fold ? packBytes<true>(name, from, out, room) : packBytes<false>(name, from, out, room);
}

std::uint64_t wordOf(const std::uint8_t* bytes) {
  std::uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// How many keys ahead of the one being read its entry is asked for.
constexpr std::size_t kEntriesAhead = 32;

// Walks the keys of the runs, a set number ahead of the run being put in
// order: ahead() gives each key that comes within reach as that run starts.
class TieReader {
 public:
  using Runs = std::vector<std::pair<EntryKey*, EntryKey*>>;
  TieReader(const Runs& runs, std::size_t reach)
      : runs_(runs), reach_(reach), at_(runs.empty() ? nullptr : runs.front().first) {}
  // Called as each run starts, in their order.
  template <typename F>
  void ahead(F&& f) {
    started_ += static_cast<std::size_t>(runs_[begun_].second - runs_[begun_].first);
    ++begun_;
    while (run_ < runs_.size() && given_ < started_ + reach_) {
      f(*at_);
      ++given_;
      if (++at_ == runs_[run_].second && ++run_ < runs_.size()) at_ = runs_[run_].first;
    }
  }

 private:
  const Runs& runs_;
  std::size_t reach_;
  EntryKey* at_;
  std::size_t run_ = 0, begun_ = 0, started_ = 0, given_ = 0;
};

// A type of its own, not a function's address, so that the sort inlines it.
struct WordsLess {
  bool operator()(const EntryKey& a, const EntryKey& b) const {
    for (std::size_t w = 0; w + 1 < kWords; ++w)
      if (a.word[w] != b.word[w]) return a.word[w] < b.word[w];
    return a.word[kWords - 1] < b.word[kWords - 1];
  }
};

bool wordsEqual(const EntryKey& a, const EntryKey& b) {
  for (std::size_t w = 0; w < kWords; ++w)
    if (a.word[w] != b.word[w]) return false;
  return true;
}

int compareUnits(std::u16string_view a, std::u16string_view b, bool fold) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = fold ? foldAscii(a[i]) : a[i], y = fold ? foldAscii(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

SortKeys::SortKeys(SortSettings s)
    : key_(s.key), descending_(s.direction != 0), byName_(s.key == ColumnId::Name) {}

std::u16string_view SortKeys::nameOf(const FileEntry& e) const {
  const std::u16string_view name = anchorOf(e).sortName.view();
  return byName_ ? withoutArticle(name) : name;
}

void SortKeys::setWords(EntryKey& k, const std::uint8_t* bytes) const {
  for (std::size_t w = 0; w < kWords; ++w) k.word[w] = directed(wordOf(bytes + w * kWordBytes));
}

void SortKeys::add(FileEntry* e) {
  const FileEntry& a = anchorOf(*e);
  EntryKey k{};
  k.entry = e;
  k.index = static_cast<std::uint32_t>(keys_.size()) & 0x7fffffffu;
  const std::uint32_t kind = static_cast<std::uint32_t>(std::max<std::int32_t>(static_cast<std::int32_t>(a.kind), 0));
  const std::u16string_view name = nameOf(*e);
  std::uint8_t bytes[kKeyBytes];
  bool more = false;
  if (byName_) {
    // The kind group, with the names that start with "~" first in it (no
    // kind is above 126), then the folded name's first bytes.
    const bool tilde = !name.empty() && name.front() == u'~';
    bytes[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(kind, 127) * 2 + (tilde ? 0 : 1));
    more = packBytes(name, true, 0, bytes + 1, kKeyBytes - 1);
    setWords(k, bytes);
  } else {
    std::uint32_t value = 0;
    std::uint64_t created = 0;
    switch (key_) {
      case ColumnId::Track:
      case ColumnId::Year: {
        // Entries without the number follow those with one (precede, descending).
        const std::int32_t v = key_ == ColumnId::Track ? a.track : a.year;
        value = v >= 0 ? static_cast<std::uint32_t>(v) : 0x80000000u;
        created = a.created;
        break;
      }
      case ColumnId::Size: value = static_cast<std::uint32_t>(std::max<std::int32_t>(a.sizeKiB, 0)); break;
      case ColumnId::Length: value = static_cast<std::uint32_t>(std::max<std::int32_t>(a.lengthSeconds, 0)); break;
      case ColumnId::Created: created = a.created; break;
      case ColumnId::Rating:
        value = ordered(a.stats ? a.stats->rating : -1);
        created = a.created;
        break;
      default: break;  // only the kind groups order the list
    }
    // The start of the exact sort name, which breaks the ties of the key.
    more = packBytes(name, false, 0, bytes + 2 * kWordBytes, kKeyBytes - 2 * kWordBytes);
    setWords(k, bytes);
    // The rating key groups kinds in ascending order whatever the direction.
    if (key_ == ColumnId::Rating)
      k.word[0] = (std::uint64_t{kind} << 32) | (directed(std::uint64_t{value}) & 0xffffffffu);
    else
      k.word[0] = directed((std::uint64_t{kind} << 32) | value);
    k.word[1] = directed(created);
  }
  k.more = more ? 1 : 0;
  keys_.push_back(k);
}

int SortKeys::compareBeyondWords(const EntryKey& a, const EntryKey& b) const {
  if (byName_) {
    const int c = compareUnits(nameOf(*a.entry), nameOf(*b.entry), true);
    if (c != 0) return directed(c);
  }
  const FileEntry& x = anchorOf(*a.entry);
  const FileEntry& y = anchorOf(*b.entry);
  if (&x != &y) {
    // Different entries that the key finds level: their exact sort names,
    // then their identity, so that a song and its rows stay together.
    const int c = compareUnits(x.sortName, y.sortName, false);
    if (c != 0) return directed(c);
    return directed(std::less<const FileEntry*>{}(&x, &y) ? -1 : 1);
  }
  // Under one song: the song first, then its rows earliest first, in
  // either direction.
  const auto within = [](const FileEntry& e, const FileEntry& anchor) {
    return &e == &anchor ? std::numeric_limits<std::int64_t>::min() : std::int64_t{e.positionSeconds};
  };
  return threeWay(within(*a.entry, x), within(*b.entry, y));
}

int SortKeys::compare(const EntryKey& a, const EntryKey& b) const {
  for (std::size_t w = 0; w < kWords; ++w)
    if (a.word[w] != b.word[w]) return a.word[w] < b.word[w] ? -1 : 1;
  return compareBeyondWords(a, b);
}

// Puts a run of keys that tie in every word in order by what lies beyond
// them: by insertion when it is short, else by merging its sorted halves.
void SortKeys::sortBeyond(EntryKey* begin, EntryKey* end, std::vector<EntryKey>& spare) const {
  const auto less = [this](const EntryKey& a, const EntryKey& b) {
    const int c = compareBeyondWords(a, b);
    return c != 0 ? c < 0 : a.index < b.index;
  };
  constexpr std::ptrdiff_t kByInsertion = 16;
  if (end - begin <= kByInsertion) {
    for (EntryKey* i = begin + 1; i < end; ++i) {
      EntryKey k = *i;
      EntryKey* j = i;
      for (; j != begin && less(k, j[-1]); --j) *j = j[-1];
      *j = k;
    }
    return;
  }
  EntryKey* const middle = begin + (end - begin) / 2;
  sortBeyond(begin, middle, spare);
  sortBeyond(middle, end, spare);
  spare.assign(begin, middle);
  std::merge(spare.begin(), spare.end(), middle, end, begin, less);
}

// Sorts by the words, then each run of keys that tie in them by the next
// bytes of their names (from byte `next` on), until the names end: a name
// is read again only while its key ties, once per 32 bytes, whereas a
// comparison that went to the names would read two for each comparison of
// the run.
void SortKeys::sortRange(EntryKey* begin, EntryKey* end, std::size_t next) {
  std::sort(begin, end, WordsLess{});
  // The runs of keys that tie in every word, found first: their entries and
  // names, read again to put each run in order, lie far apart in memory,
  // and are asked for ahead of their turn rather than each waited for.
  std::vector<std::pair<EntryKey*, EntryKey*>> runs;
  for (EntryKey* run = begin; run != end;) {
    EntryKey* last = run + 1;
    while (last != end && wordsEqual(*last, *run)) ++last;
    if (last - run > 1) runs.emplace_back(run, last);
    run = last;
  }
  TieReader entries(runs, kEntriesAhead), names(runs, kEntriesAhead / 2);
  std::vector<EntryKey> spare;
  for (const auto& [run, last] : runs) {
    entries.ahead([](const EntryKey& k) { __builtin_prefetch(k.entry); });
    names.ahead([](const EntryKey& k) { __builtin_prefetch(anchorOf(*k.entry).sortName.data()); });
    const bool more = std::any_of(run, last, [](const EntryKey& k) { return k.more != 0; });
    if (!more || last - run <= kShortRun) {
      sortBeyond(run, last, spare);
    } else {
      for (EntryKey* k = run; k != last; ++k) {
        std::uint8_t bytes[kKeyBytes];
        k->more = packBytes(nameOf(*k->entry), byName_, next, bytes, kKeyBytes) ? 1 : 0;
        setWords(*k, bytes);
      }
      sortRange(run, last, next + kKeyBytes);
    }
  }
}

void SortKeys::sort() {
  if (keys_.empty()) return;
  sortRange(keys_.data(), keys_.data() + keys_.size(), byName_ ? kKeyBytes - 1 : kKeyBytes - 2 * kWordBytes);
}

void writeOrder(const SortKeys& keys, EntryList& list) {
  list.clearKeepingStorage();
  for (std::size_t place = 0; place < keys.count(); ++place) {
    FileEntry* e = keys.entryAt(place);
    if (!list.append(e)) break;  // out of memory: the list ends here
    e->row = list.count() - 1;
  }
}

void rankAll(const EntryList& full, SortSettings s, std::vector<std::uint32_t>& rank, EntryList* all) {
  const std::size_t n = static_cast<std::size_t>(full.count());
  SortKeys keys(s);
  keys.reserve(n);
  // The entries and their names are read ahead of their keys: a big
  // folder's are far more than the caches hold, and each would otherwise
  // be waited for.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(full.at(static_cast<std::int32_t>(i + kAhead)));
    if (i + kAhead / 2 < n) __builtin_prefetch(full.at(static_cast<std::int32_t>(i + kAhead / 2))->sortName.data());
    keys.add(full.at(static_cast<std::int32_t>(i)));
  }
  keys.sort();
  std::vector<std::uint32_t> places(n);
  for (std::size_t place = 0; place < n; ++place) places[keys.addedAt(place)] = static_cast<std::uint32_t>(place);
  rank.swap(places);
  if (!all) return;
  all->clearKeepingStorage();
  for (std::size_t place = 0; place < n; ++place)
    if (!all->append(keys.entryAt(place))) break;  // out of memory: the list ends here
  if (static_cast<std::size_t>(all->count()) == n) {
    // The rows in memory's order, as the entries lie.
    for (std::size_t i = 0; i < n; ++i) full.at(static_cast<std::int32_t>(i))->row = static_cast<std::int32_t>(rank[i]);
  } else {
    for (std::int32_t row = 0; row < all->count(); ++row) all->at(row)->row = row;
  }
}

}  // namespace kestrune::sorting
