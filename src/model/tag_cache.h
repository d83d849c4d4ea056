// The player's tag answers for files the loaders have asked about, kept
// while the player runs and, through the cache's file, from one run to the
// next, so that a folder listed again fills its columns at once instead of
// asking the player file by file. A file is known by its path together with
// its size and last write time: a file that changed is asked again.
//
// The answers are kept packed, folder by folder (model/tag_records.h): a
// song costs some 100 bytes, so the default budget holds well over half a
// million of them. Past the budget whole folders go, the one visited least
// recently first, so that a folder is either answered at once or asked
// again, never half of it. Both panes' loaders share the cache, the file's
// load after init fills it, and the file jobs and F5 make it forget; every
// operation takes its lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"

namespace kestrune {

// One state of a file on disk, as its folder's listing gives it.
struct FileStamp {
  std::uint64_t size = 0;       // bytes
  std::uint64_t writeTime = 0;  // Windows file time of the last write
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The answers a cache entry can hold, one bit each (the loader's bits of
// the same fields; bit 2 is its title's, which the length's query gives).
enum TagField : std::uint32_t {
  kTagLengthTitle = 1,  // one query gives both
  kTagTrack = 4,
  kTagYear = 8,
  kTagBitrate = 16,
  kTagAlbum = 32,
  kTagGenre = 64,
};
constexpr std::uint32_t kAllTagFields = 125;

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

namespace tag_records {
struct Folder;
}

class TagCache {
 public:
  // 64 MiB: some 650,000 songs of a library of albums, a small part of the
  // player's 32-bit address space.
  static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

  explicit TagCache(std::size_t budgetBytes = kDefaultBudget);
  ~TagCache();
  TagCache(const TagCache&) = delete;
  TagCache& operator=(const TagCache&) = delete;

  // The fields known for the file in this state; those of them in `wanted`
  // are copied into `out` (and only their bits set in out.known). A file
  // kept under another stamp has changed: it is forgotten and nothing is
  // known. The file's folder becomes the one visited last.
  std::uint32_t get(std::u16string_view path, FileStamp stamp, std::uint32_t wanted, TagAnswers& out);
  // Keeps the fields of `answers` whose bits are in answers.known, beside
  // those already kept for the file in the same state (a new stamp replaces
  // the old answers), then forgets the folders visited least recently until
  // the budget holds. A file that does not fit even then, or when memory
  // runs out, is simply not kept (nor its older answers).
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

  std::size_t count() const;   // files
  std::size_t bytes() const;   // the memory the cache holds, at most the budget
  std::size_t budget() const { return budget_; }

  // The cache in its file's form (model/tag_cache_file.cpp), passed to
  // `write` a piece at a time, the folders visited last first. False when
  // `write` gave up.
  bool write(const std::function<bool(std::string_view piece)>& write) const;

  // The file's answers come in folder by folder while the loaders run, as
  // the folders visited before any of this run. beginRestore gives the
  // restore's ticket; restoring(ticket) tells the reader to go on.
  // restoreFolder takes one folder's block (checked as outside input),
  // without what this run forgot meanwhile, and where this run has the
  // folder already, only the files and fields this run does not know;
  // false when the restore is over: cancelled, given up (too much forgotten
  // meanwhile, a clear), the budget full, or the block out of form. endRestore: the file was read to its end. cancelRestore gives a
  // restore up, and tells whether the file must be kept as it is rather
  // than saved over: true while a restore was under way (the cache lacks
  // some of the file's answers) unless this run forgot something meanwhile,
  // which the file may still hold and must not give back.
  std::uint32_t beginRestore();
  bool restoring(std::uint32_t ticket) const { return restore_.load(std::memory_order_acquire) == ticket; }
  bool restoreFolder(std::uint32_t ticket, std::string_view block);
  void endRestore(std::uint32_t ticket);
  bool cancelRestore();

 private:
  std::uint32_t findFolder(std::uint64_t key);
  std::uint32_t addFolder(tag_records::Folder&& folder, bool newest);
  void dropFolder(std::uint32_t index);
  void link(std::uint32_t index, bool newest);
  void unlink(std::uint32_t index);
  void recharge(std::uint32_t index);
  void removeFile(std::uint32_t folder, std::uint32_t offset);
  std::size_t bytesLocked() const;
  void keepWithinBudget(std::uint32_t keep);
  bool joinFolder(std::uint32_t index, const tag_records::Folder& from);
  void clearLocked();
  void forgetLocked(const std::vector<std::u16string>& sorted);
  void noteForgotten(std::u16string_view path);

  const std::size_t budget_;
  mutable Mutex lock_;
  std::vector<tag_records::Folder> folders_;  // a folder whose block is empty is free
  std::vector<std::uint32_t> freeFolders_;
  std::vector<std::uint32_t> index_;  // folders (index + 1) by key; 0 empty, ~0 dropped
  std::uint32_t indexUsed_ = 0;
  std::uint32_t newest_;
  std::uint32_t oldest_;
  std::size_t charges_ = 0;  // the folders' own
  std::size_t files_ = 0;

  std::atomic<std::uint32_t> restore_{0};  // the ticket of the restore under way
  std::uint32_t tickets_ = 0;
  bool restoreGivenUp_ = false;
  // What was forgotten while a restore was under way: paths whose folder,
  // whose files and all below them the file's answers lose.
  std::vector<std::u16string> forgottenMeanwhile_;
};

}  // namespace kestrune
