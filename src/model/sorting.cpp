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

// Maps an unsigned value onto the signed range, keeping its order.
constexpr std::int64_t orderedSigned(std::uint64_t v) {
  return static_cast<std::int64_t>(v ^ (std::uint64_t{1} << 63));
}

// The first four folded code units of a name, high unit first, padded with 0:
// two names whose prefixes differ compare as their prefixes do.
std::uint64_t foldedPrefix(std::u16string_view name) {
  std::uint64_t p = 0;
  for (std::size_t i = 0; i < 4; ++i) p = (p << 16) | (i < name.size() ? foldAscii(name[i]) : 0u);
  return p;
}
constexpr std::size_t kPrefixUnits = 4;

int threeWay(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Everything a comparison needs, computed once per entry and sort, with the
// direction already applied wherever it applies (bitwise not reverses the
// order of a signed value without overflow).
struct SortKey {
  FileEntry* entry;  // null for an entry that is only compared
  const FileEntry* anchor;
  const char16_t* folded;  // the anchor's name without its article, folded (name key only)
  std::int64_t group;      // kind group, and under the name key the "~" class
  std::int64_t primary;    // the key's value; under the name key the folded prefix
  std::int64_t secondary;  // the creation time for the keys that break ties by it
  std::int64_t within;     // order under one anchor: the song, then its rows by time
  std::uint32_t foldedLength;
  std::uint32_t index;     // position before the sort, for a stable result
};

class KeySet {
 public:
  explicit KeySet(SortSettings s)
      : key_(s.key), descending_(s.direction != 0), byName_(s.key == SortSettings::kName) {}

  void reserve(std::size_t n) { keys_.reserve(n); }

  // An entry whose place is to be written back into a list.
  void add(FileEntry* e) { push(*e, e); }
  // An entry that is only compared.
  void addToCompare(const FileEntry& e) { push(e, nullptr); }

  // The folded names live in one block, sized once, so that comparisons
  // neither fold nor strip.
  void foldNames() {
    if (!byName_) return;
    std::size_t total = 0;
    for (const SortKey& k : keys_) total += withoutArticle(k.anchor->sortName).size();
    folded_.resize(total);
    char16_t* out = folded_.data();
    for (SortKey& k : keys_) {
      const std::u16string_view name = withoutArticle(k.anchor->sortName);
      k.folded = out;
      k.foldedLength = static_cast<std::uint32_t>(name.size());
      for (const char16_t c : name) *out++ = foldAscii(c);
      k.primary = directed(orderedSigned(foldedPrefix(name)));
    }
  }

  int compare(const SortKey& a, const SortKey& b) const {
    if (a.group != b.group) return a.group < b.group ? -1 : 1;
    if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
    if (byName_) {
      // Equal prefixes: the first min(4, lengths) units are equal.
      const std::size_t from = std::min<std::size_t>({kPrefixUnits, a.foldedLength, b.foldedLength});
      const int c = std::u16string_view(a.folded + from, a.foldedLength - from)
                        .compare(std::u16string_view(b.folded + from, b.foldedLength - from));
      if (c != 0) return directed(c < 0 ? -1 : 1);
    }
    if (a.secondary != b.secondary) return a.secondary < b.secondary ? -1 : 1;
    if (a.anchor != b.anchor) {
      // Different entries that the key finds level: their exact sort names,
      // then their identity, so that a song and its rows stay together.
      const int c = a.anchor->sortName.compare(b.anchor->sortName);
      if (c != 0) return directed(c < 0 ? -1 : 1);
      return directed(std::less<const FileEntry*>{}(a.anchor, b.anchor) ? -1 : 1);
    }
    // Under one song: the song first, then its rows earliest first, in
    // either direction.
    return threeWay(a.within, b.within);
  }

  void sort() {
    std::sort(keys_.begin(), keys_.end(), [this](const SortKey& a, const SortKey& b) {
      const int c = compare(a, b);
      return c != 0 ? c < 0 : a.index < b.index;
    });
  }

  // Writes the order into the list and numbers the rows.
  void writeTo(EntryList& list) const {
    list.clearKeepingStorage();
    for (const SortKey& k : keys_) {
      if (!list.append(k.entry)) break;  // out of memory: the list ends here
      k.entry->row = list.count() - 1;
    }
  }

  const std::vector<SortKey>& keys() const { return keys_; }

 private:
  void push(const FileEntry& e, FileEntry* writable) {
    const FileEntry& a = *anchorOf(e);
    SortKey k{};
    k.entry = writable;
    k.anchor = &a;
    k.index = static_cast<std::uint32_t>(keys_.size());
    k.within = (&e == &a) ? std::numeric_limits<std::int64_t>::min() : e.positionSeconds;

    const std::int64_t kind = std::max<std::int32_t>(static_cast<std::int32_t>(a.kind), 0);
    // The rating key groups kinds in ascending order whatever the direction.
    k.group = descending_ && key_ != SortSettings::kRating ? -kind : kind;

    switch (key_) {
      case SortSettings::kName:
        // Filled in by foldNames once every entry is in; the "~" class joins
        // the group so that those names lead (or, descending, trail) a kind.
        k.group = k.group * 2 + ((startsWithTilde(withoutArticle(a.sortName)) ? 0 : 1) ^ (descending_ ? 1 : 0));
        break;
      case SortSettings::kTrack:
      case SortSettings::kYear: {
        // Entries without the number follow those with one (precede, descending).
        const std::int32_t v = key_ == SortSettings::kTrack ? a.track : a.year;
        k.primary = directed(v >= 0 ? v : std::numeric_limits<std::int64_t>::max());
        k.secondary = directed(orderedSigned(a.created));
        break;
      }
      case SortSettings::kSize:
        k.primary = directed(std::max<std::int32_t>(a.sizeKiB, 0));
        break;
      case SortSettings::kLength:
        k.primary = directed(std::max<std::int32_t>(a.lengthSeconds, 0));
        break;
      case SortSettings::kCreated:
        k.primary = directed(orderedSigned(a.created));
        break;
      case SortSettings::kRating:
        k.primary = directed(a.stats ? a.stats->rating : -1);
        k.secondary = directed(orderedSigned(a.created));
        break;
      default:
        break;  // only the kind groups order the list
    }
    keys_.push_back(k);
  }

  std::int64_t directed(std::int64_t v) const { return descending_ ? ~v : v; }
  int directed(int c) const { return descending_ ? -c : c; }

  std::int32_t key_;
  bool descending_;
  bool byName_;
  std::vector<SortKey> keys_;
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

SortSettings sortSettingsOf(const Options& options) { return SortSettings{options.sortcol, options.sortdir}; }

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

void refreshEntries(Pane& pane, SortSettings s) {
  std::vector<std::u16string> words = splitWords(pane.searchText);
  for (std::u16string& w : words) w = folded(w);

  KeySet keys(s);
  keys.reserve(static_cast<std::size_t>(pane.full.count()));
  std::int64_t size = 0, length = 0;
  std::int32_t folders = 0, files = 0;
  for (FileEntry* e : pane.full) {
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
    keys.add(e);
  }
  pane.totalSizeKiB = size;
  pane.totalLengthSeconds = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(length, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  pane.folderCount = folders;
  pane.fileCount = files;

  keys.foldNames();
  keys.sort();
  keys.writeTo(pane.visible);
}

}  // namespace kestrune
