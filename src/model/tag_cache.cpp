/*
 * Keeps files' tag answers in memory, grouped by folder, within a byte budget. A lookup hashes the
 * path's folder, finds its position in folders_ through index_, then finds the file's record in
 * that folder's packed block. The folders also form a list from newest to oldest, linked by
 * position, and room is made from its oldest end. get, put, clear, count and bytes take lock_; the
 * helpers they call rely on it being held.
 */
#include "model/tag_cache.h"

#include <new>
#include <utility>

#include "model/tag_records.h"

namespace kestrune {

using tag_records::Folder;
using tag_records::kNone;

namespace {

// The index stores a folder's position plus one, since 0 marks an empty slot: value 1 means
// folders_[0].
std::uint64_t folderKeyOf(const void* folders, std::uint32_t value) {
  return (*static_cast<const std::vector<Folder>*>(folders))[value - 1].key;
}

}  // namespace

TagCache::TagCache(std::size_t budgetBytes) : budget_(budgetBytes), newest_(kNone), oldest_(kNone) {}

TagCache::~TagCache() = default;

std::uint32_t TagCache::findFolder(std::uint64_t key) {
  bool found = false;
  // The index has no slots before the first folder is added and after clearLocked, so probe is not
  // called then.
  const std::uint32_t* slot = index_.empty() ? nullptr : tag_records::probe(index_, key, folderKeyOf, &folders_, found);
  return found ? *slot - 1 : kNone;
}

std::uint32_t TagCache::addFolder(Folder&& folder, bool newest) {
  const std::size_t inUse = folders_.size() - freeFolders_.size();
  // Keeps the index at most three quarters full. With 16 slots, 11 used still let one more in (48
  // > 48 is false), but 12 used force a rebuild (52 > 48). indexUsed_ includes the slots of
  // dropped folders, so many drops can bring on a rebuild too.
  if ((indexUsed_ + 1) * 4 > index_.size() * 3) {
    // Made again, at most half full, without the dropped slots.
    std::vector<std::uint32_t> index(tag_records::slotsFor(2 * inUse + 8), 0);
    bool found = false;
    for (std::uint32_t i = 0; i < folders_.size(); ++i)
      if (!folders_[i].block.empty()) *tag_records::probe(index, folders_[i].key, folderKeyOf, &folders_, found) = i + 1;
    // The new index is built aside and swapped in, so a failed allocation leaves the old one
    // usable.
    index_.swap(index);
    indexUsed_ = static_cast<std::uint32_t>(inUse);
  }
  std::uint32_t at;
  if (!freeFolders_.empty()) {
    at = freeFolders_.back();
    freeFolders_.pop_back();
    folders_[at] = std::move(folder);
  } else {
    folders_.push_back(std::move(folder));
    at = static_cast<std::uint32_t>(folders_.size() - 1);
  }
  // Taken only now, because push_back may have moved the folders.
  Folder& f = folders_[at];
  bool found = false;
  std::uint32_t* slot = tag_records::probe(index_, f.key, folderKeyOf, &folders_, found);
  // Only a slot that was 0 adds to the count; one left by a dropped folder is counted already.
  indexUsed_ += *slot == 0;
  *slot = at + 1;
  link(at, newest);
  // recharge subtracts the old charge first, so it must start at 0 for a folder not yet in
  // charges_.
  f.charge = 0;
  recharge(at);
  files_ += f.live;
  return at;
}

// The order matters: probe needs the folder's key and unlink its neighbours, so both run before
// the entry is reset. The slot becomes kNone rather than 0, which keeps it apart from a slot never
// used. After the last folder clearLocked frees folders_ itself, so callers must not touch a
// Folder reference afterwards.
void TagCache::dropFolder(std::uint32_t at) {
  Folder& f = folders_[at];
  bool found = false;
  *tag_records::probe(index_, f.key, folderKeyOf, &folders_, found) = kNone;
  unlink(at);
  charges_ -= f.charge;
  files_ -= f.live;
  f = Folder{};  // an empty block: free
  if (newest_ == kNone) return clearLocked();  // the last one: the tables go too
  try {
    freeFolders_.push_back(at);
  } catch (const std::bad_alloc&) {
    // Not used again: it stays free and empty.
  }
}

// Puts an unlinked folder at one end of the list. In an empty list the other end is set as well,
// so a sole folder is both newest and oldest.
void TagCache::link(std::uint32_t at, bool newest) {
  Folder& f = folders_[at];
  std::uint32_t& end = newest ? newest_ : oldest_;
  (newest ? f.older : f.newer) = end;
  (newest ? f.newer : f.older) = kNone;
  if (end != kNone)
    (newest ? folders_[end].newer : folders_[end].older) = at;
  else
    (newest ? oldest_ : newest_) = at;
  end = at;
}

// Joins the two neighbours, or moves the list's end where there is none; taking out the sole
// folder leaves both ends at kNone, which dropFolder tests.
void TagCache::unlink(std::uint32_t at) {
  Folder& f = folders_[at];
  (f.newer != kNone ? folders_[f.newer].older : newest_) = f.older;
  (f.older != kNone ? folders_[f.older].newer : oldest_) = f.newer;
  f.newer = f.older = kNone;
}

void TagCache::recharge(std::uint32_t at) {
  Folder& f = folders_[at];
  const std::size_t charge = tag_records::chargeOf(f);
  charges_ = charges_ - f.charge + charge;
  f.charge = charge;
}

void TagCache::removeFile(std::uint32_t at, std::uint32_t offset) {
  Folder& f = folders_[at];
  tag_records::dropFile(f, offset);
  --files_;
  tag_records::compact(f, false);
  recharge(at);
  // live is 0 here, so dropFolder takes nothing more off files_ for the file already subtracted
  // above.
  if (f.live == 0) dropFolder(at);
}

// Counts capacity, not size: dropping a folder lowers charges_, but the tables keep their memory
// until clearLocked.
std::size_t TagCache::bytesLocked() const {
  return charges_ + folders_.capacity() * sizeof(Folder) +
         (index_.capacity() + freeFolders_.capacity()) * sizeof(std::uint32_t);
}

// Drops folders from the oldest on, passing over `keep`. With keep oldest, then B and C, B goes
// first and C next; when only keep is left the loop ends, even if still over budget.
void TagCache::keepWithinBudget(std::uint32_t keep) {
  while (bytesLocked() > budget_) {
    std::uint32_t victim = oldest_;
    if (victim == keep && victim != kNone) victim = folders_[keep].newer;
    if (victim == kNone) return;
    dropFolder(victim);
  }
}

// Returns the bits of every field kept for the file, not just the wanted ones, or 0 when nothing
// usable is kept. A hit makes the folder the newest, so even a lookup changes the list.
std::uint32_t TagCache::get(std::u16string_view path, FileStamp stamp, std::uint32_t wanted, TagAnswers& out) {
  MutexHold hold(lock_);
  const std::uint32_t at = findFolder(tag_records::pathKey(tag_records::folderOf(path)));
  const std::uint32_t offset = at == kNone ? kNone : tag_records::findFile(folders_[at], tag_records::pathKey(path));
  tag_records::Fields kept;
  if (offset == kNone || !tag_records::readFields(folders_[at].block, offset, kept)) return 0;
  if (!(kept.stamp == stamp)) {
    removeFile(at, offset);  // the file changed: its answers are of no use any more
    return 0;
  }
  unlink(at);
  link(at, true);
  tag_records::decodeFields(kept, wanted, out);
  return kept.known;
}

void TagCache::put(std::u16string_view path, FileStamp stamp, const TagAnswers& answers) noexcept {
  constexpr std::size_t kMost = tag_records::kMostUnits;
  if (!(answers.known & kAllTagFields) || path.size() > kMost || answers.title.size() > kMost ||
      answers.album.size() > kMost || answers.genre.size() > kMost)
    return;
  MutexHold hold(lock_);
  try {
    // The new answers in their packed form; texts UTF-8 cannot hold (a lone
    // surrogate) are not kept.
    tag_records::Fields v;
    // Everything up to the folder lookup works on locals, so a text that cannot be packed ends the
    // call with the cache unchanged.
    v.known = answers.known & kAllTagFields;
    v.key = tag_records::pathKey(path);
    v.stamp = stamp;
    std::string title, album, genre;
    if (v.known & kTagLengthTitle) {
      v.length = answers.length;
      if (!tag_records::appendText(title, answers.title)) return;
      v.title = title;
    }
    if (v.known & kTagTrack) v.track = answers.track;
    if (v.known & kTagBitrate) v.bitrate = answers.bitrate;
    if (v.known & kTagYear) v.year = answers.year;
    if ((v.known & kTagAlbum) && !tag_records::appendText(album, answers.album)) return;
    if ((v.known & kTagGenre) && !tag_records::appendText(genre, answers.genre)) return;
    v.album = album;
    v.genre = genre;
    const std::u16string_view folder = tag_records::folderOf(path);
    std::uint32_t at = findFolder(tag_records::pathKey(folder));
    if (at == kNone) {
      Folder made;
      // The folder's path goes into the block first; a rebuild of the index passes over folders
      // whose block is empty.
      if (!tag_records::appendText(made.block, folder)) return;
      made.key = tag_records::pathKey(folder);
      at = addFolder(std::move(made), true);
    } else {
      unlink(at);
      link(at, true);
    }
    // What is kept for the file in the same state joins the new answers.
    Folder& f = folders_[at];
    tag_records::Fields kept;
    const std::uint32_t old = tag_records::findFile(f, v.key);
    // With a title kept earlier and only a bitrate given now, an equal stamp keeps both; a
    // different stamp leaves the old answers out.
    if (old != kNone && tag_records::readFields(f.block, old, kept) && kept.stamp == stamp) tag_records::join(v, kept);
    const std::uint32_t before = f.live;
    tag_records::addFile(f, v);
    // Adds the change in live rather than 1, since the file may have had a record already.
    files_ += f.live - before;
    tag_records::compact(f, false);
    // Must come before the budget check, which reads charges_.
    recharge(at);
    keepWithinBudget(at);
    if (bytesLocked() <= budget_) return;
    // The folder alone does not fit: the file is not kept.
    const std::uint32_t offset = tag_records::findFile(folders_[at], v.key);
    if (offset != kNone) removeFile(at, offset);
  } catch (const std::bad_alloc&) {
    // Not kept: the file is asked again next time.
  }
}

void TagCache::clearLocked() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity
  // that bytesLocked counts.
  std::vector<Folder>().swap(folders_);
  std::vector<std::uint32_t>().swap(freeFolders_);
  std::vector<std::uint32_t>().swap(index_);
  indexUsed_ = 0;
  newest_ = oldest_ = kNone;
  charges_ = files_ = 0;
}

void TagCache::clear() {
  MutexHold hold(lock_);
  // The file's answers still to come would bring back what is cleared.
  if (restore_.load(std::memory_order_relaxed)) restoreGivenUp_ = true;
  clearLocked();
}

std::size_t TagCache::count() const {
  MutexHold hold(lock_);
  return files_;
}

// put and keepWithinBudget call bytesLocked directly, as they already run under the lock.
std::size_t TagCache::bytes() const {
  MutexHold hold(lock_);
  return bytesLocked();
}

}  // namespace kestrune
