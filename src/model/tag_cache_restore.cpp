// The tag cache's forgetting (F5, the file jobs) and the restore of its
// file's answers after init, which must bring back nothing that this run
// forgot or knows better.
#include <algorithm>
#include <new>

#include "base/ascii.h"
#include "model/tag_cache.h"
#include "model/tag_records.h"

namespace kestrune {

using tag_records::Folder;
using tag_records::kNone;

namespace {

// Forgets while a restore is under way beyond these many give it up.
constexpr std::size_t kMostForgottenMeanwhile = 64;

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool foldedLess(std::u16string_view a, std::u16string_view b) { return compareFolded(a, b) < 0; }

// The folder of `path` (with its final separator) is `folder` or lies in it.
bool liesIn(std::u16string_view path, std::u16string_view folder) {
  return path.size() > folder.size() && isSeparator(path[folder.size()]) &&
         equalsFolded(std::u16string_view(path.data(), folder.size()), folder);
}

}  // namespace

void TagCache::forgetLocked(const std::vector<std::u16string>& sorted) {
  // A folder goes when it, or a folder it lies in, is one of them.
  std::u16string folder;
  for (std::uint32_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].block.empty()) continue;
    tag_records::decodeText(folders_[i].path(), folder);
    for (std::size_t k = 0; k < folder.size(); ++k)
      if (isSeparator(folder[k]) &&
          std::binary_search(sorted.begin(), sorted.end(), std::u16string_view(folder.data(), k), foldedLess)) {
        dropFolder(i);
        break;
      }
  }
  // And a file goes when it is one of them.
  for (const std::u16string& path : sorted) {
    const std::uint32_t at = findFolder(tag_records::pathKey(tag_records::folderOf(path)));
    const std::uint32_t offset = at == kNone ? kNone : tag_records::findFile(folders_[at], tag_records::pathKey(path));
    if (offset != kNone) removeFile(at, offset);
  }
}

// While a restore is under way, what is forgotten is noted, so that the
// file's answers still to come lose it too.
void TagCache::noteForgotten(std::u16string_view path) {
  if (!restore_.load(std::memory_order_relaxed) || restoreGivenUp_) return;
  if (forgottenMeanwhile_.size() < kMostForgottenMeanwhile)
    forgottenMeanwhile_.emplace_back(path);
  else
    restoreGivenUp_ = true;
}

void TagCache::forget(const std::vector<std::u16string>& sorted) {
  if (sorted.empty()) return;
  MutexHold hold(lock_);
  try {
    for (const std::u16string& path : sorted) noteForgotten(path);
    forgetLocked(sorted);
  } catch (const std::bad_alloc&) {
    // Answers that should have gone must not stay: all of them go, and the
    // file's too.
    restoreGivenUp_ = restore_.load(std::memory_order_relaxed) != 0;
    clearLocked();
  }
}

void TagCache::forgetFolder(std::u16string_view folder) {
  while (!folder.empty() && isSeparator(folder.back())) folder.remove_suffix(1);
  MutexHold hold(lock_);
  try {
    noteForgotten(folder);  // the file's answers lose what lies below it too
    const std::uint32_t at = findFolder(tag_records::pathKey(u"\\", tag_records::pathKey(folder)));
    if (at != kNone) dropFolder(at);
  } catch (const std::bad_alloc&) {
    restoreGivenUp_ = restore_.load(std::memory_order_relaxed) != 0;
    clearLocked();
  }
}

std::uint32_t TagCache::beginRestore() {
  MutexHold hold(lock_);
  if (++tickets_ == 0) ++tickets_;
  forgottenMeanwhile_.clear();
  restoreGivenUp_ = false;
  restore_.store(tickets_, std::memory_order_release);
  return tickets_;
}

bool TagCache::restoreFolder(std::uint32_t ticket, std::string_view block) {
  // The block is checked before the lock is taken: the loaders wait for the
  // adding only.
  tag_records::Cursor c{block.data(), block.data() + block.size()};
  Folder f;
  f.block.reserve(block.size());  // what it takes whole, without spare room
  f.block.assign(c.text());
  std::u16string path;
  tag_records::decodeText(f.block, path);
  f.key = tag_records::pathKey(path);
  // The cache never writes a folder without files.
  if (!c.ok || !tag_records::rebuild(block, f, 0) || f.live == 0) return false;
  MutexHold hold(lock_);
  if (!restoring(ticket) || restoreGivenUp_) return false;
  for (const std::u16string& gone : forgottenMeanwhile_) {
    if (liesIn(path, gone)) return true;
    if (tag_records::pathKey(tag_records::folderOf(gone)) == f.key)
      tag_records::dropFile(f, tag_records::findFile(f, tag_records::pathKey(gone)));
  }
  if (f.live == 0) return true;
  const std::uint32_t at = findFolder(f.key);
  if (at != kNone) return joinFolder(at, f);
  (void)addFolder(std::move(f), false);
  if (bytesLocked() <= budget_) return true;
  // The budget is full: the one just added goes, and older ones if the
  // tables grew past it.
  keepWithinBudget(kNone);
  return false;
}

// This run listed the folder before its block came in: this run's answers
// win, file by file and field by field, and the file's fill in the rest for
// files in the same state.
bool TagCache::joinFolder(std::uint32_t at, const Folder& from) {
  Folder& into = folders_[at];
  const std::uint32_t before = into.live;
  bool whole = true;
  try {
    tag_records::Fields v, kept;
    for (const std::uint32_t slot : from.slots) {
      if (slot == 0 || slot == kNone || !tag_records::readFields(from.block, slot - 1, v)) continue;
      const std::uint32_t old = tag_records::findFile(into, v.key);
      if (old != kNone) {
        if (!tag_records::readFields(into.block, old, kept) || !(kept.stamp == v.stamp) || !(v.known & ~kept.known))
          continue;
        tag_records::join(kept, v);
        v = kept;
      }
      tag_records::addFile(into, v);
    }
  } catch (const std::bad_alloc&) {
    whole = false;
  }
  files_ += into.live - before;
  recharge(at);
  keepWithinBudget(at);
  return whole && bytesLocked() <= budget_;
}

void TagCache::endRestore(std::uint32_t ticket) {
  MutexHold hold(lock_);
  if (!restoring(ticket)) return;
  restore_.store(0, std::memory_order_release);
  forgottenMeanwhile_.clear();
}

bool TagCache::cancelRestore() {
  MutexHold hold(lock_);
  // A restore under way: the file holds answers the cache lacks, and unless
  // this run forgot something, nothing the cache would not also hold.
  const bool keepFile =
      restore_.load(std::memory_order_relaxed) != 0 && !restoreGivenUp_ && forgottenMeanwhile_.empty();
  restore_.store(0, std::memory_order_release);
  restoreGivenUp_ = false;
  forgottenMeanwhile_.clear();
  return keepFile;
}

}  // namespace kestrune
