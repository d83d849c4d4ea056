#include "positions/positions_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ascii.h"

namespace kestrune {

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

PositionsFileReader::PositionsFileReader() = default;
PositionsFileReader::~PositionsFileReader() = default;

void PositionsFileReader::line(std::u16string_view line) {
  std::u16string_view name, key, value;
  // Only the first section of the name counts, as a profile read finds it.
  if (ini_detail::sectionName(line, name)) {
    if (where_ == Where::Inside)
      where_ = Where::After;
    else if (where_ == Where::Before && ini_detail::equalsFolded(name, kIniSection))
      where_ = Where::Inside;
    return;
  }
  if (where_ != Where::Inside || !ini_detail::keyValue(line, key, value)) return;
  value = ini_detail::unquoted(value);
  std::uint32_t n = 0;
  bool isPath = false;
  if (songNumber(key, n, isPath)) {
    // A value is read back with room for so many characters: no more is
    // ever kept.
    numbered_.push_back({n, isPath, std::u16string(cut(value, isPath ? kMaxPositionKeyLength : kMaxPartsLength))});
  } else if (!haveTotal_ && equalsFolded(key, u"total")) {
    haveTotal_ = true;
    total_ = value.empty() ? 0 : parseInteger(value);
  }
}

void PositionsFileReader::finish(PositionStore& store) {
  store.loadClear();
  if (total_ < 1) return;
  // Only the numbered keys that the section holds were gathered, in the
  // file's order: the songs are found from them, never by counting up to
  // "total", which a damaged file may give as two billion. "total" may
  // stand after the songs, so the keys were kept until it was known.
  const auto limit = static_cast<std::uint32_t>(total_);
  std::vector<std::uint32_t> order;
  order.reserve(numbered_.size());
  for (std::size_t i = 0; i < numbered_.size(); ++i)
    if (numbered_[i].number < limit) order.push_back(static_cast<std::uint32_t>(i));
  // Stable, so that of two equal keys the first in the file still comes
  // first, as a profile read finds it; a file the plugin saved is in order.
  auto byNumber = [this](std::uint32_t a, std::uint32_t b) { return numbered_[a].number < numbered_[b].number; };
  if (!std::is_sorted(order.begin(), order.end(), byNumber)) std::stable_sort(order.begin(), order.end(), byNumber);
  std::size_t songs = 0;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (i == 0 || numbered_[order[i]].number != numbered_[order[i - 1]].number) ++songs;
  store.loadReserve(songs);
  // One song per number that the section holds: its first path and its
  // first parts key, each string moved into the store, not copied.
  for (std::size_t i = 0; i < order.size();) {
    NumberedKey* path = nullptr;
    NumberedKey* parts = nullptr;
    const std::uint32_t number = numbered_[order[i]].number;
    for (; i < order.size() && numbered_[order[i]].number == number; ++i) {
      NumberedKey& k = numbered_[order[i]];
      if (k.isPath && !path) path = &k;
      if (!k.isPath && !parts) parts = &k;
    }
    store.loadOwned(path ? std::move(path->value) : std::u16string(),
                    parts ? std::move(parts->value) : std::u16string());
  }
  numbered_.clear();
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

struct PositionsFileWriter::Keys : SavedKeys {
  using SavedKeys::SavedKeys;
};

PositionsFileWriter::PositionsFileWriter(const PositionStore::SongViews& songs, std::string& out)
    : keys_(std::make_unique<Keys>(songs)), out_(out) {
  placed_.assign(keys_->slots(), false);
  out_.append("\xFF\xFE");
}

PositionsFileWriter::~PositionsFileWriter() = default;

void PositionsFileWriter::putUnplaced() {
  Utf16LeBytes out(out_);
  for (std::size_t slot = 0; slot < keys_->slots(); ++slot)
    if (!placed_[slot]) keys_->putLine(out, slot);
}

void PositionsFileWriter::putBlanks() {
  Utf16LeBytes out(out_);
  for (const std::u16string& blank : blanks_) {
    out.put(blank);
    out.endLine();
  }
  blanks_.clear();
}

void PositionsFileWriter::oldLine(std::u16string_view line) {
  Utf16LeBytes out(out_);
  std::u16string_view name, key, value;
  if (ini_detail::sectionName(line, name)) {
    if (where_ == Where::Inside) {
      putUnplaced();
      putBlanks();
      where_ = Where::After;
    } else if (where_ == Where::Before && ini_detail::equalsFolded(name, kIniSection)) {
      where_ = Where::Inside;
    }
  } else if (where_ == Where::Inside) {
    // The section's blank lines since its last other line go after the
    // new keys when the section ends there.
    if (blankLine(line)) {
      blanks_.emplace_back(line);
      return;
    }
    putBlanks();
    std::size_t slot = 0;
    if (ini_detail::keyValue(line, key, value) && keys_->slotOf(key, slot) && !placed_[slot]) {
      // The first line of a key the save writes takes its new value.
      placed_[slot] = true;
      keys_->putLine(out, slot);
      return;
    }
  }
  out.put(line);
  out.endLine();
}

void PositionsFileWriter::finish() {
  // The keys that the file does not hold yet go after the section's last
  // line that is not blank, or after its header.
  if (where_ == Where::Inside) {
    putUnplaced();
    putBlanks();
  } else if (where_ == Where::Before) {
    Utf16LeBytes out(out_);
    out.put(u'[');
    out.put(kIniSection);
    out.put(u']');
    out.endLine();
    putUnplaced();
  }
}

}  // namespace kestrune
