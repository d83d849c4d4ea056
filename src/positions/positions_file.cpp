#include "positions/positions_file.h"

#include <algorithm>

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
bool songNumber(std::u16string_view key, std::size_t& number, bool& isPath) {
  auto folded = [&](std::size_t i) { return foldAscii(key[i]); };
  if (key.size() < 9 || folded(0) != u's' || folded(1) != u'o' || folded(2) != u'n' || folded(3) != u'g') return false;
  std::size_t i = 4, n = 0;
  const std::size_t digits = i;
  for (; i < key.size() && key[i] >= u'0' && key[i] <= u'9'; ++i) {
    if (i - digits >= 9) return false;  // far beyond any count a file can back
    n = n * 10 + static_cast<std::size_t>(key[i] - u'0');
  }
  if (i == digits || (key[digits] == u'0' && i - digits > 1)) return false;
  const std::u16string_view tail = key.substr(i);
  if (equalsFolded(tail, u"path")) {
    isPath = true;
  } else if (equalsFolded(tail, u"parts")) {
    isPath = false;
  } else {
    return false;
  }
  number = n;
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
  std::size_t keys = 0;
  file.forEachKey(kIniSection, [&](std::u16string_view key, std::u16string_view value) {
    ++keys;
    if (!haveTotal && equalsFolded(key, u"total")) {
      haveTotal = true;
      total = value.empty() ? 0 : parseInteger(value);
    }
  });
  if (total < 1) return;
  // Every song has at least one key: a larger total cannot be backed by the
  // file, and must not make the load walk (or allocate) that far.
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(total), keys);
  struct Song {
    std::u16string_view path, parts;
    bool havePath = false, haveParts = false;
  };
  std::vector<Song> songs(limit);
  file.forEachKey(kIniSection, [&](std::u16string_view key, std::u16string_view value) {
    std::size_t n = 0;
    bool isPath = false;
    if (!songNumber(key, n, isPath) || n >= limit) return;
    Song& song = songs[n];
    if (isPath && !song.havePath) {
      song.path = value;
      song.havePath = true;
    } else if (!isPath && !song.haveParts) {
      song.parts = value;
      song.haveParts = true;
    }
  });
  // A number without either key is not a song of the file (a hand-written
  // total above the songs there): it is skipped, not stored as an empty key.
  store.loadReserve(limit);
  for (const Song& song : songs)
    if (song.havePath || song.haveParts)
      store.loadEntry(cut(song.path, kMaxPositionKeyLength), cut(song.parts, kMaxPartsLength));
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
