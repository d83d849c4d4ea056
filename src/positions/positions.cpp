#include "positions/positions.h"

#include <span>

#include <algorithm>
#include <new>

#include "base/numbers.h"

namespace kestrune {

std::u16string positionKey(std::u16string_view path) {
  return path.size() > 3 ? std::u16string(path.substr(3)) : std::u16string();
}

// A time is read as C's atoi reads a number.
std::int32_t readTime(std::u16string_view text) { return parseInteger(text); }

namespace {

bool onlyBlanks(std::u16string_view text) { return text.find_first_not_of(u' ') == std::u16string_view::npos; }

// Empty fields vanish when a parts string is read, so an empty name cannot
// stand as an empty field without pairing the next time with the time
// before it. A name of blanks only (none included) is stored with one blank
// more, and such a field reads back with one blank fewer: the empty name is
// stored as one blank.
std::u16string_view nameOfField(std::u16string_view field) {
  return onlyBlanks(field) ? field.substr(1) : field;
}

void appendName(std::u16string& parts, std::u16string_view name) {
  parts.append(name);
  if (onlyBlanks(name)) parts.push_back(u' ');
}

// The number of fields that a read of `parts` pairs up.
std::size_t fieldCount(std::u16string_view parts) {
  std::size_t n = 0;
  for (std::size_t start = 0; start <= parts.size();) {
    std::size_t bar = parts.find(u'|', start);
    if (bar == std::u16string_view::npos) bar = parts.size();
    if (bar > start) ++n;
    start = bar + 1;
  }
  return n;
}

}  // namespace

std::vector<SongPosition> readParts(std::u16string_view parts) {
  std::vector<SongPosition> out;
  bool wantTime = true;
  std::size_t start = 0;
  while (start <= parts.size()) {
    std::size_t bar = parts.find(u'|', start);
    if (bar == std::u16string_view::npos) bar = parts.size();
    const std::u16string_view field = parts.substr(start, bar - start);
    start = bar + 1;
    if (field.empty()) continue;
    if (wantTime) {
      // A hand-edited or imported string may hold a negative time. Every row
      // counts -1 as "not a position", so such a time would turn the row
      // into a second copy of its song; it shows and plays as 0 instead.
      out.push_back({std::max<std::int32_t>(readTime(field), 0), {}});
    } else {
      out.back().name.assign(nameOfField(field));
    }
    wantTime = !wantTime;
  }
  return out;
}

void appendPosition(std::u16string& parts, const SongPosition& position) {
  if (!parts.empty()) parts.push_back(u'|');
  appendDecimal(parts, position.seconds);
  parts.push_back(u'|');
  appendName(parts, position.name);
}

std::u16string writeParts(const std::vector<SongPosition>& positions) {
  std::u16string out;
  for (const SongPosition& p : positions) appendPosition(out, p);
  return out;
}

std::u16string positionRowText(std::int32_t seconds, std::u16string_view name) {
  std::u16string out;
  appendDecimal(out, seconds / 60, 2);
  out.push_back(u':');
  appendDecimal(out, seconds % 60, 2);
  out.append(u" - ");
  out.append(name);
  if (out.size() > kMaxPositionRowLength) out.resize(kMaxPositionRowLength);
  return out;
}

std::optional<std::u16string> PositionStore::lookup(std::u16string_view key) const {
  MutexHold hold(lock_);
  if (const auto* node = map_.find(key)) return node->value;
  return std::nullopt;
}

bool PositionStore::addPosition(std::u16string_view key, std::int32_t seconds, std::u16string_view name) {
  if (name.find_first_of(u"|\r\n") != std::u16string_view::npos) return false;
  MutexHold hold(lock_);
  std::u16string parts;
  if (const auto* node = map_.find(key)) {
    parts = node->value;
    // A string that ends in a time without a name ("60", "60|", as an older
    // version stored an empty name, or typed in the editor) gets that empty
    // name as a field of its own first, or the new time would be read as
    // its name.
    if (fieldCount(parts) % 2 != 0) {
      if (parts.back() != u'|') parts.push_back(u'|');
      appendName(parts, {});
    }
  }
  appendPosition(parts, {seconds, std::u16string(name)});
  if (parts.size() > kMaxPartsLength || key.size() > kMaxPositionKeyLength) return false;
  if (!map_.set(key, std::move(parts))) return false;
  changed_ = true;
  ++revision_;
  return true;
}

void PositionStore::deletePosition(std::u16string_view key, std::int32_t seconds) {
  MutexHold hold(lock_);
  changed_ = true;
  ++revision_;
  const auto* node = map_.find(key);
  if (!node) return;
  std::vector<SongPosition> kept;
  for (SongPosition& p : readParts(node->value))
    if (p.seconds != seconds) kept.push_back(std::move(p));
  if (kept.empty()) {
    map_.remove(key);
  } else {
    map_.set(key, writeParts(kept));
  }
}

void PositionStore::move(std::u16string_view oldKey, std::u16string_view newKey) {
  MutexHold hold(lock_);
  changed_ = true;
  ++revision_;
  if (oldKey == newKey || !map_.find(oldKey)) return;
  std::u16string parts = map_.find(oldKey)->value;
  if (map_.set(newKey, std::move(parts))) map_.remove(oldKey);
}

bool PositionStore::copy(std::u16string_view oldKey, std::u16string_view newKey) {
  MutexHold hold(lock_);
  const auto* node = map_.find(oldKey);
  if (node && (node->value.size() > kMaxPartsLength || newKey.size() > kMaxPositionKeyLength)) return false;
  changed_ = true;
  ++revision_;
  if (!node) return true;
  std::u16string parts = node->value;
  return map_.set(newKey, std::move(parts));
}

void PositionStore::remove(std::u16string_view key) {
  MutexHold hold(lock_);
  changed_ = true;
  ++revision_;
  map_.remove(key);
}

namespace {

// The key itself, or a key of something inside the folder it names.
bool inTree(std::u16string_view key, std::u16string_view root) {
  if (key.size() < root.size() || key.substr(0, root.size()) != root) return false;
  return key.size() == root.size() || key[root.size()] == u'\\';
}

}  // namespace

bool PositionStore::transferTree(std::u16string_view oldKey, std::u16string_view newKey, bool keepOld) {
  // A folder moved into itself (or out of a folder into its own parent's
  // place under the same name) would have its new keys collide with keys
  // still to be moved; the shell refuses such moves anyway.
  if (oldKey.empty() || newKey.empty() || inTree(newKey, oldKey) || inTree(oldKey, newKey))
    return oldKey == newKey && !oldKey.empty();
  MutexHold hold(lock_);
  struct Step {
    std::u16string oldKey, newKey, parts;
    std::optional<std::u16string> replaced;  // the new key's parts string before
  };
  std::vector<Step> steps;
  try {
    map_.forEach([&](const std::u16string& key, const std::u16string& parts) {
      if (inTree(key, oldKey)) steps.push_back({key, std::u16string(newKey) + key.substr(oldKey.size()), parts, {}});
    });
    for (Step& s : steps) {
      if (s.newKey.size() > kMaxPositionKeyLength) return false;
      if (const auto* node = map_.find(s.newKey)) s.replaced = node->value;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (steps.empty()) return true;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (map_.set(steps[i].newKey, std::move(steps[i].parts))) continue;
    // Out of memory part way: put back what the earlier steps replaced or added.
    while (i-- > 0) {
      if (steps[i].replaced)
        map_.set(steps[i].newKey, std::move(*steps[i].replaced));
      else
        map_.remove(steps[i].newKey);
    }
    return false;
  }
  if (!keepOld)
    for (const Step& s : steps) map_.remove(s.oldKey);
  changed_ = true;
  ++revision_;
  return true;
}

bool PositionStore::moveTree(std::u16string_view oldKey, std::u16string_view newKey) {
  return transferTree(oldKey, newKey, false);
}

bool PositionStore::copyTree(std::u16string_view oldKey, std::u16string_view newKey) {
  return transferTree(oldKey, newKey, true);
}

bool PositionStore::set(std::u16string_view key, std::u16string_view parts) {
  if (parts.size() > kMaxPartsLength || key.size() > kMaxPositionKeyLength) return false;
  MutexHold hold(lock_);
  if (!map_.set(key, std::u16string(parts))) return false;
  changed_ = true;
  ++revision_;
  return true;
}

void PositionStore::clear() {
  MutexHold hold(lock_);
  changed_ = true;
  ++revision_;
  map_.clear();
}

bool PositionStore::clearAt(std::uint64_t revision) {
  MutexHold hold(lock_);
  if (revision_ != revision) return false;
  changed_ = true;
  ++revision_;
  map_.clear();
  return true;
}

void PositionStore::markChanged() {
  MutexHold hold(lock_);
  changed_ = true;
  ++revision_;
}

void PositionStore::loadEntry(std::u16string_view key, std::u16string_view parts) {
  MutexHold hold(lock_);
  map_.set(key, std::u16string(parts));
  ++revision_;
}

void PositionStore::loadOwned(std::u16string&& key, std::u16string&& parts) {
  MutexHold hold(lock_);
  map_.setOwned(std::move(key), std::move(parts));
  ++revision_;
}

void PositionStore::loadClear() {
  MutexHold hold(lock_);
  map_.clear();
  changed_ = false;
  ++revision_;
}

void PositionStore::loadReserve(std::size_t songs) {
  MutexHold hold(lock_);
  map_.reserve(songs);
}

std::int32_t PositionStore::count() const {
  MutexHold hold(lock_);
  return map_.count();
}

std::vector<std::pair<std::u16string, std::u16string>> PositionStore::snapshot() const {
  MutexHold hold(lock_);
  std::vector<std::pair<std::u16string, std::u16string>> out;
  out.reserve(static_cast<std::size_t>(map_.count()));
  map_.forEach([&](const std::u16string& key, const std::u16string& parts) { out.emplace_back(key, parts); });
  return out;
}

std::optional<std::pair<std::u16string, std::u16string>> PositionStore::at(std::int32_t index) const {
  MutexHold hold(lock_);
  if (const auto* node = map_.nodeAt(index)) return std::make_pair(node->key, node->value);
  return std::nullopt;
}

bool PositionStore::changed() const {
  MutexHold hold(lock_);
  return changed_;
}

std::uint64_t PositionStore::revision() const {
  MutexHold hold(lock_);
  return revision_;
}

bool PositionStore::setAll(const std::vector<std::pair<std::u16string, std::u16string>>& songs) {
  for (const auto& [key, parts] : songs)
    if (parts.size() > kMaxPartsLength || key.size() > kMaxPositionKeyLength) return false;
  MutexHold hold(lock_);
  // What each key held before, taken before anything changes, so that a
  // set that runs out of memory part way can put every earlier one back
  // without needing memory itself.
  std::vector<std::optional<std::u16string>> before;
  try {
    // Room for every new key at once: a map grown one key at a time
    // reallocates its lists for each of a large file's songs.
    if (!map_.reserve(static_cast<std::size_t>(map_.count()) + songs.size())) return false;
    before.reserve(songs.size());
    for (const auto& song : songs) {
      const auto* node = map_.find(song.first);
      before.push_back(node ? std::optional<std::u16string>(node->value) : std::nullopt);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < songs.size(); ++i) {
    bool added = false;
    try {
      added = map_.set(songs[i].first, songs[i].second);
    } catch (const std::bad_alloc&) {  // the copy of the parts string
    }
    if (added) continue;
    while (i-- > 0) {
      if (before[i])
        map_.set(songs[i].first, std::move(*before[i]));
      else
        map_.remove(songs[i].first);
    }
    return false;
  }
  changed_ = true;
  ++revision_;
  return true;
}

std::vector<std::u16string> PositionStore::keys() const {
  MutexHold hold(lock_);
  std::vector<std::u16string> out;
  out.reserve(static_cast<std::size_t>(map_.count()));
  map_.forEach([&](const std::u16string& key, const std::u16string&) { out.push_back(key); });
  return out;
}

std::size_t PositionStore::applyEdits(const PositionEdit* edits, std::size_t count, bool undo) {
  MutexHold hold(lock_);
  std::size_t leftAlone = 0;
  for (const PositionEdit& edit : std::span(edits, count)) {
    const std::optional<std::u16string>& from = undo ? edit.after : edit.before;
    const std::optional<std::u16string>& to = undo ? edit.before : edit.after;
    const auto* node = map_.find(edit.key);
    const bool holdsFrom = from ? node && node->value == *from : !node;
    if (!holdsFrom) {
      ++leftAlone;
      continue;
    }
    bool done = true;
    if (to) {
      try {
        done = map_.set(edit.key, *to);
      } catch (const std::bad_alloc&) {
        done = false;
      }
    } else {
      map_.remove(edit.key);
    }
    if (!done) {
      ++leftAlone;
      continue;
    }
    changed_ = true;
    ++revision_;
  }
  return leftAlone;
}

}  // namespace kestrune
