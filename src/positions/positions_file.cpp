#include "positions/positions_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/ascii.h"

namespace kestrune {

namespace {

std::u16string songKey(std::size_t i, std::u16string_view tail) {
  return u"song" + decimalText(static_cast<std::int64_t>(i)) + std::u16string(tail);
}

}  // namespace

namespace {

// The number of a "song<n>path" or "song<n>parts" key (letter case aside),
// as the exact key a numbered read asks for: no sign, no leading zero.
bool songNumber(std::u16string_view key, std::uint32_t& number, bool& isPath) {
  auto folded = [&](std::size_t i) { return foldAscii(key[i]); };
  if (key.size() < 9 || folded(0) != u's' || folded(1) != u'o' || folded(2) != u'n' || folded(3) != u'g') return false;
  std::size_t i = 4;
  std::uint64_t n = 0;
  const std::size_t digits = i;
  for (; i < key.size() && key[i] >= u'0' && key[i] <= u'9'; ++i) {
    if (i - digits >= 10) return false;  // past any total a 32-bit count can give
    n = n * 10 + static_cast<std::uint64_t>(key[i] - u'0');
  }
  if (i == digits || (key[digits] == u'0' && i - digits > 1) || n > 0x7fffffff) return false;
  const std::u16string_view tail = key.substr(i);
  if (equalsFolded(tail, u"path")) {
    isPath = true;
  } else if (equalsFolded(tail, u"parts")) {
    isPath = false;
  } else {
    return false;
  }
  number = static_cast<std::uint32_t>(n);
  return true;
}

std::u16string_view cut(std::u16string_view text, std::size_t room) {
  return text.size() > room ? text.substr(0, room) : text;
}

}  // namespace

void readPositions(const IniFile& file, PositionStore& store) {
  store.loadClear();
  std::int32_t total = 0;
  bool haveTotal = false;
  struct NumberedKey {
    std::uint32_t number;
    bool isPath;
    std::u16string_view value;
  };
  // Only the numbered keys that the section holds are gathered, in the
  // file's order: the songs are found from them, never by counting up to
  // "total", which a damaged file may give as two billion. "total" may
  // stand after the songs, so the keys are kept until it is known.
  std::vector<NumberedKey> numbered;
  file.forEachKey(kIniSection, [&](std::u16string_view key, std::u16string_view value) {
    std::uint32_t n = 0;
    bool isPath = false;
    if (songNumber(key, n, isPath)) {
      numbered.push_back({n, isPath, value});
    } else if (!haveTotal && equalsFolded(key, u"total")) {
      haveTotal = true;
      total = value.empty() ? 0 : parseInteger(value);
    }
  });
  if (total < 1) return;
  const auto limit = static_cast<std::uint32_t>(total);
  std::erase_if(numbered, [limit](const NumberedKey& k) { return k.number >= limit; });
  // Stable, so that of two equal keys the first in the file still comes
  // first, as a profile read finds it.
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const NumberedKey& a, const NumberedKey& b) { return a.number < b.number; });
  std::size_t songs = 0;
  for (std::size_t i = 0; i < numbered.size(); ++i)
    if (i == 0 || numbered[i].number != numbered[i - 1].number) ++songs;
  store.loadReserve(songs);
  // One song per number that the section holds: its first path and its
  // first parts key.
  for (std::size_t i = 0; i < numbered.size();) {
    std::u16string_view path, parts;
    bool havePath = false, haveParts = false;
    const std::uint32_t number = numbered[i].number;
    for (; i < numbered.size() && numbered[i].number == number; ++i) {
      const NumberedKey& k = numbered[i];
      if (k.isPath && !havePath) {
        path = k.value;
        havePath = true;
      } else if (!k.isPath && !haveParts) {
        parts = k.value;
        haveParts = true;
      }
    }
    store.loadEntry(cut(path, kMaxPositionKeyLength), cut(parts, kMaxPartsLength));
  }
}

IniValues positionValues(const PositionStore& store) {
  const auto songs = store.snapshot();
  IniValues v;
  v.reserve(1 + 2 * songs.size());
  v.emplace_back(u"total", decimalText(static_cast<std::int64_t>(songs.size())));
  for (std::size_t i = 0; i < songs.size(); ++i) {
    v.emplace_back(songKey(i, u"path"), songs[i].first);
    v.emplace_back(songKey(i, u"parts"), songs[i].second);
  }
  return v;
}

}  // namespace kestrune
