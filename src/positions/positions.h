// Song positions: named time marks inside a song. The store maps a song's key
// (its full path without the first three characters) to its parts string,
// "time|name|time|name...", and is shared by the UI thread, the loaders and
// the file-operation workers: every operation holds the store's lock for its
// whole length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "persist/string_map.h"

namespace kestrune {

// A parts string is read back from the file with room for 999 characters.
constexpr std::size_t kMaxPartsLength = 999;
// A key is read back with room for 260 characters.
constexpr std::size_t kMaxPositionKeyLength = 260;
// A position row's text holds at most 259 characters.
constexpr std::size_t kMaxPositionRowLength = 259;

struct SongPosition {
  std::int32_t seconds = 0;
  std::u16string name;
  bool operator==(const SongPosition&) const = default;
};

// The key of a song path: the path without its first three characters.
std::u16string positionKey(std::u16string_view path);

// An integer read as C's atoi reads it: blanks, a sign, digits up to the
// first other character; no digits give 0; out of range saturates.
std::int32_t readTime(std::u16string_view text);

// The pairs of a parts string in order: empty fields vanish, and a last time
// without a name pairs with the empty name. A name field of blanks only
// reads with one blank fewer, so that a single blank is the empty name (the
// store writes a name of blanks only with one blank more). A negative time
// reads as 0; the string itself is left as it stands.
std::vector<SongPosition> readParts(std::u16string_view parts);

// The one writer of parts strings: `position` appended to `parts` as
// "time|name" (with a "|" before it when `parts` is not empty), a name of
// blanks only written with one blank more, so that readParts gives it back
// as it was and an empty name never pairs the next time with the one before.
void appendPosition(std::u16string& parts, const SongPosition& position);
// The positions as a parts string, "time|name|time|name...", by appendPosition.
std::u16string writeParts(const std::vector<SongPosition>& positions);

// "%02d:%02d - %s" of minutes, seconds and the name, cut to 259 characters.
std::u16string positionRowText(std::int32_t seconds, std::u16string_view name);

// A song's parts string before and after a change of the store: none when
// it had none. What an undo puts back.
struct PositionEdit {
  std::u16string key;
  std::optional<std::u16string> before;
  std::optional<std::u16string> after;
  bool operator==(const PositionEdit&) const = default;
};

class PositionStore {
 public:
  std::optional<std::u16string> lookup(std::u16string_view key) const;

  // Each returns false and leaves the store unchanged when it refuses: a
  // result that could not be read back whole (longer than 999 characters), a
  // name holding "|" or a line break, or memory that ran out. A name of
  // blanks only, the empty one included, is stored with one blank more (see
  // readParts), and so is every such name that deletePosition writes again.
  // An Add to a string that ends in a time without a name first gives that
  // time its empty name.
  bool addPosition(std::u16string_view key, std::int32_t seconds, std::u16string_view name);
  void deletePosition(std::u16string_view key, std::int32_t seconds);
  void move(std::u16string_view oldKey, std::u16string_view newKey);
  bool copy(std::u16string_view oldKey, std::u16string_view newKey);
  void remove(std::u16string_view key);
  // A folder's songs follow the folder: the key `oldKey` itself and every key
  // that begins with `oldKey` and "\" go to the same keys under `newKey`
  // (moveTree) or are duplicated there (copyTree), all under one hold of the
  // lock, so that no reader ever sees half a folder moved. All or nothing:
  // false, with the store unchanged, when a new key would be longer than a
  // key can be read back, when one folder lies inside the other, or when
  // memory ran out. A present new key takes the moved parts string.
  bool moveTree(std::u16string_view oldKey, std::u16string_view newKey);
  bool copyTree(std::u16string_view oldKey, std::u16string_view newKey);
  bool set(std::u16string_view key, std::u16string_view parts);
  void clear();
  // Clears the store only when it is still at `revision` (see revision()):
  // what a user agreed to empty, not a song added since. False, with the
  // store unchanged, when it has moved on.
  bool clearAt(std::uint64_t revision);
  // Marks the store for the next save without changing it: an import does,
  // also of a file that held no song.
  void markChanged();

  // Loading fills the store without marking it changed.
  void loadEntry(std::u16string_view key, std::u16string_view parts);
  // The same with the strings taken, not copied.
  void loadOwned(std::u16string&& key, std::u16string&& parts);
  void loadClear();
  void loadReserve(std::size_t songs);

  std::int32_t count() const;
  // Every song in iteration order, under one hold of the lock.
  std::vector<std::pair<std::u16string, std::u16string>> snapshot() const;
  std::optional<std::pair<std::u16string, std::u16string>> at(std::int32_t index) const;
  bool changed() const;

  // A count of the store's changes, for a window that shows the store and
  // must see a change made elsewhere: it moves on with every operation that
  // may change the store, loading included.
  std::uint64_t revision() const;
  // Sets every song in order (a later one of the same key wins), under one
  // hold of the lock: all or nothing. False, with the store unchanged, when
  // set() would refuse one of them or memory ran out.
  bool setAll(const std::vector<std::pair<std::u16string, std::u16string>>& songs);

  // Every song as views of the store's own strings, in iteration order.
  using SongViews = std::vector<std::pair<std::u16string_view, std::u16string_view>>;
  // Calls f(songs) with every song, under one hold of the lock and without
  // a copy of any string: the views last only for the call, and f must not
  // use the store. Throws what the list of views throws (std::bad_alloc).
  template <typename F>
  void withSongs(F&& f) const {
    MutexHold hold(lock_);
    SongViews songs;
    songs.reserve(static_cast<std::size_t>(map_.count()));
    map_.forEach([&](const std::u16string& key, const std::u16string& parts) { songs.emplace_back(key, parts); });
    f(static_cast<const SongViews&>(songs));
  }
  // Every key in iteration order, under one hold of the lock.
  std::vector<std::u16string> keys() const;

  // Puts each edit's key back to what it held before (undo) or on to what
  // it held after (redo), under one hold of the lock, where it holds the
  // other one now: a key that holds anything else was changed since, and is
  // left alone. Returns how many were left alone (one that memory ran out
  // for is too).
  std::size_t applyEdits(const PositionEdit* edits, std::size_t count, bool undo);
  std::size_t applyEdits(const std::vector<PositionEdit>& edits, bool undo) {
    return applyEdits(edits.data(), edits.size(), undo);
  }

 private:
  bool transferTree(std::u16string_view oldKey, std::u16string_view newKey, bool keepOld);

  mutable Mutex lock_;
  StringMap<std::u16string> map_;
  bool changed_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace kestrune
