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

namespace {

// UTF-16LE code units appended to a byte buffer.
class Utf16LeBytes {
 public:
  explicit Utf16LeBytes(std::string& bytes) : bytes_(bytes) {}
  void put(std::u16string_view text) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2 * text.size());
    char* out = bytes_.data() + at;
    for (const char16_t c : text) {
      *out++ = static_cast<char>(c & 0xFF);
      *out++ = static_cast<char>(c >> 8);
    }
  }
  void put(char16_t c) { put(std::u16string_view(&c, 1)); }
  void endLine() { put(u"\r\n"); }

 private:
  std::string& bytes_;
};

// The lines of a text as IniFile::parse cuts them: at CR, LF or CR LF.
class Lines {
 public:
  explicit Lines(std::u16string_view text) : text_(text) {}
  bool next(std::u16string_view& line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find_first_of(u"\r\n", at_);
    if (end == std::u16string_view::npos) end = text_.size();
    line = text_.substr(at_, end - at_);
    if (end < text_.size() && text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n') ++end;
    at_ = end + 1;
    return true;
  }

 private:
  std::u16string_view text_;
  std::size_t at_ = 0;
};

bool blankLine(std::u16string_view line) { return line.find_first_not_of(u" \t") == std::u16string_view::npos; }

// The keys that a save writes, by slot: 0 is "total", 1 + 2n song n's path
// and 2 + 2n its parts string.
class SavedKeys {
 public:
  SavedKeys(const PositionStore::SongViews& songs) : songs_(songs), total_(decimalText(static_cast<std::int64_t>(songs.size()))) {}
  std::size_t slots() const { return 1 + 2 * songs_.size(); }

  // The slot of a key of the file, or false when the save does not write it.
  bool slotOf(std::u16string_view key, std::size_t& slot) const {
    std::uint32_t n = 0;
    bool isPath = false;
    if (songNumber(key, n, isPath)) {
      if (n >= songs_.size()) return false;
      slot = 1 + 2 * static_cast<std::size_t>(n) + (isPath ? 0 : 1);
      return true;
    }
    if (!equalsFolded(key, u"total")) return false;
    slot = 0;
    return true;
  }

  // The line "key=value" of a slot, as the profile write would give it.
  void putLine(Utf16LeBytes& out, std::size_t slot) const {
    std::u16string_view value;
    if (slot == 0) {
      out.put(u"total");
      value = total_;
    } else {
      const std::size_t n = (slot - 1) / 2;
      const bool isPath = (slot - 1) % 2 == 0;
      char16_t number[kDecimalRoom + 8];
      out.put(u"song");
      out.put(std::u16string_view(number, writeDecimal(static_cast<std::int64_t>(n), number, 1)));
      out.put(isPath ? u"path" : u"parts");
      value = isPath ? songs_[n].first : songs_[n].second;
    }
    out.put(u'=');
    bool quoted = false;
    value = ini_detail::storedText(value, quoted);
    if (quoted) out.put(u'"');
    out.put(value);
    if (quoted) out.put(u'"');
    out.endLine();
  }

 private:
  const PositionStore::SongViews& songs_;
  std::u16string total_;
};

}  // namespace

std::string positionsFileBytes(std::u16string_view old, const PositionStore::SongViews& songs) {
  const SavedKeys keys(songs);
  std::vector<bool> placed(keys.slots(), false);
  std::size_t room = 2 + 2 * (old.size() + 2 * 16);
  for (const auto& [key, parts] : songs) room += 2 * (key.size() + parts.size() + 2 * 24);
  std::string bytes;
  bytes.reserve(room);
  bytes.append("\xFF\xFE");
  Utf16LeBytes out(bytes);
  // The keys that the file does not hold yet go after the section's last
  // line that is not blank, or after its header.
  auto putUnplaced = [&] {
    for (std::size_t slot = 0; slot < keys.slots(); ++slot)
      if (!placed[slot]) keys.putLine(out, slot);
  };

  enum class Where { Before, Inside, After } where = Where::Before;
  // The section's blank lines since its last other line: they go after the
  // new keys when the section ends there.
  std::vector<std::u16string_view> blanks;
  auto putBlanks = [&] {
    for (const std::u16string_view blank : blanks) {
      out.put(blank);
      out.endLine();
    }
    blanks.clear();
  };
  Lines lines(old);
  std::u16string_view line;
  while (lines.next(line)) {
    std::u16string_view name, key, value;
    if (ini_detail::sectionName(line, name)) {
      if (where == Where::Inside) {
        putUnplaced();
        putBlanks();
        where = Where::After;
      } else if (where == Where::Before && ini_detail::equalsFolded(name, kIniSection)) {
        where = Where::Inside;
      }
    } else if (where == Where::Inside) {
      if (blankLine(line)) {
        blanks.push_back(line);
        continue;
      }
      putBlanks();
      std::size_t slot = 0;
      if (ini_detail::keyValue(line, key, value) && keys.slotOf(key, slot) && !placed[slot]) {
        // The first line of a key the save writes takes its new value.
        placed[slot] = true;
        keys.putLine(out, slot);
        continue;
      }
    }
    out.put(line);
    out.endLine();
  }
  if (where == Where::Inside) {
    putUnplaced();
    putBlanks();
  } else if (where == Where::Before) {
    out.put(u'[');
    out.put(kIniSection);
    out.put(u']');
    out.endLine();
    putUnplaced();
  }
  return bytes;
}

}  // namespace kestrune
