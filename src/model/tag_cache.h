// The player's tag answers for files the loaders have asked about, kept
// while the player runs, so that a folder listed again fills its columns at
// once instead of asking the player file by file. A file is known by its
// path together with its size and last write time: a file that changed is
// asked again. The cache holds at most a byte budget and forgets the file
// used least recently first. Both panes' loaders share it; every operation
// takes its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/mutex.h"

namespace kestrune {

// One state of a file on disk, as its folder's listing gives it.
struct FileStamp {
  std::uint64_t size = 0;       // bytes
  std::uint64_t writeTime = 0;  // Windows file time of the last write
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The answers a cache entry can hold, one bit each.
enum TagField : std::uint32_t {
  kTagLengthTitle = 1,  // one query gives both
  kTagTrack = 2,
  kTagYear = 4,
  kTagBitrate = 8,
  kTagAlbum = 16,
  kTagGenre = 32,
};
constexpr std::uint32_t kAllTagFields = 63;

// The player's answers for one file, as the loader keeps them: numbers as
// read (-1 where the player gave nothing), texts as the player gave them.
// Only the fields whose bits are in `known` mean anything.
struct TagAnswers {
  std::uint32_t known = 0;
  std::int32_t length = 0;
  std::int32_t track = -1;
  std::int32_t year = -1;
  std::int32_t bitrate = -1;
  std::u16string title;
  std::u16string album;
  std::u16string genre;
};

class TagCache {
 public:
  // 32 MiB holds the answers of some 80,000 songs with typical paths and
  // tags (a few hundred bytes each): several large folders, or one of the
  // largest that a person browses, while staying a small part of the
  // player's 32-bit address space.
  static constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;

  explicit TagCache(std::size_t budgetBytes = kDefaultBudget);
  ~TagCache();
  TagCache(const TagCache&) = delete;
  TagCache& operator=(const TagCache&) = delete;

  // The fields known for the file in this state; those of them in `wanted`
  // are copied into `out` (and only their bits set in out.known). A file
  // kept under another stamp has changed: it is forgotten and nothing is
  // known. A file found becomes the most recently used.
  std::uint32_t get(std::u16string_view path, FileStamp stamp, std::uint32_t wanted, TagAnswers& out);
  // Keeps the fields of `answers` whose bits are in answers.known, beside
  // those already kept for the file in the same state (a new stamp replaces
  // the old entry), then forgets the least recently used files until the
  // budget holds. When memory runs out the file is simply not kept.
  void put(std::u16string_view path, FileStamp stamp, const TagAnswers& answers) noexcept;
  void clear();
  // Forgets the answers for each of `sorted` (paths without a final
  // separator, in compareFolded order) and for everything below it,
  // whatever their size and time (letters A-Z folded, as the file system
  // compares): what a file job wrote, renamed or removed.
  void forget(const std::vector<std::u16string>& sorted);
  // Forgets the answers for the files right in `folder`: its listing is
  // asked for again, tags another program changed included.
  void forgetFolder(std::u16string_view folder);

  std::size_t count() const;
  std::size_t bytes() const;  // what the kept entries are charged, at most the budget
  std::size_t budget() const { return budget_; }

  // What one entry is charged: its texts and a fixed overhead for the entry
  // record, its index node and the heap's headers.
  static constexpr std::size_t kEntryOverhead = 128;
  static std::size_t cost(std::size_t pathChars, const TagAnswers& answers);

 private:
  struct Item;
  void unlink(Item& item);
  void linkNewest(Item& item);
  void eraseLocked(std::u16string_view path);
  template <typename Gone>
  void forgetIf(const Gone& gone);

  const std::size_t budget_;
  mutable Mutex lock_;
  std::unordered_map<std::u16string_view, std::unique_ptr<Item>> index_;  // keys view their item's path
  Item* newest_ = nullptr;
  Item* oldest_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace kestrune
