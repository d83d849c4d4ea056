#include "model/tag_cache.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/ascii.h"

namespace kestrune {

// One file's answers. Its path and texts share one buffer, path first; the
// index's key views the path, so the buffer never changes after the item is
// made (new answers make a new item).
struct TagCache::Item {
  Item* newer = nullptr;
  Item* older = nullptr;
  FileStamp stamp;
  std::uint32_t known = 0;
  std::int32_t length = 0;
  std::int32_t track = -1;
  std::int32_t year = -1;
  std::int32_t bitrate = -1;
  std::size_t pathChars = 0;
  std::size_t titleChars = 0;
  std::size_t albumChars = 0;
  std::size_t charge = 0;
  std::u16string text;  // path, title, album, genre

  std::u16string_view path() const { return std::u16string_view(text).substr(0, pathChars); }
  std::u16string_view title() const { return std::u16string_view(text).substr(pathChars, titleChars); }
  std::u16string_view album() const {
    return std::u16string_view(text).substr(pathChars + titleChars, albumChars);
  }
  std::u16string_view genre() const { return std::u16string_view(text).substr(pathChars + titleChars + albumChars); }

  // The answers as TagAnswers, every known field.
  TagAnswers answers() const {
    TagAnswers a;
    a.known = known;
    a.length = length;
    a.track = track;
    a.year = year;
    a.bitrate = bitrate;
    a.title = title();
    a.album = album();
    a.genre = genre();
    return a;
  }
};

namespace {

// The fields of `from` whose bits are in from.known, laid over `into`.
void overlay(TagAnswers& into, const TagAnswers& from) {
  const std::uint32_t k = from.known & kAllTagFields;
  if (k & kTagLengthTitle) {
    into.length = from.length;
    into.title = from.title;
  }
  if (k & kTagTrack) into.track = from.track;
  if (k & kTagYear) into.year = from.year;
  if (k & kTagBitrate) into.bitrate = from.bitrate;
  if (k & kTagAlbum) into.album = from.album;
  if (k & kTagGenre) into.genre = from.genre;
  into.known |= k;
}

}  // namespace

std::size_t TagCache::cost(std::size_t pathChars, const TagAnswers& a) {
  const std::size_t chars = pathChars + ((a.known & kTagLengthTitle) ? a.title.size() : 0) +
                            ((a.known & kTagAlbum) ? a.album.size() : 0) +
                            ((a.known & kTagGenre) ? a.genre.size() : 0);
  return kEntryOverhead + chars * sizeof(char16_t);
}

TagCache::TagCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

TagCache::~TagCache() = default;

void TagCache::unlink(Item& item) {
  (item.newer ? item.newer->older : newest_) = item.older;
  (item.older ? item.older->newer : oldest_) = item.newer;
  item.newer = item.older = nullptr;
}

void TagCache::linkNewest(Item& item) {
  item.older = newest_;
  item.newer = nullptr;
  (newest_ ? newest_->newer : oldest_) = &item;
  newest_ = &item;
}

void TagCache::eraseLocked(std::u16string_view path) {
  const auto found = index_.find(path);
  if (found == index_.end()) return;
  Item& item = *found->second;
  unlink(item);
  bytes_ -= item.charge;
  index_.erase(found);
}

std::uint32_t TagCache::get(std::u16string_view path, FileStamp stamp, std::uint32_t wanted, TagAnswers& out) {
  MutexHold hold(lock_);
  const auto found = index_.find(path);
  if (found == index_.end()) return 0;
  Item& item = *found->second;
  if (!(item.stamp == stamp)) {
    eraseLocked(path);  // the file changed: its answers are of no use any more
    return 0;
  }
  unlink(item);
  linkNewest(item);
  const std::uint32_t k = item.known & wanted;
  if (k & kTagLengthTitle) {
    out.length = item.length;
    out.title = item.title();
  }
  if (k & kTagTrack) out.track = item.track;
  if (k & kTagYear) out.year = item.year;
  if (k & kTagBitrate) out.bitrate = item.bitrate;
  if (k & kTagAlbum) out.album = item.album();
  if (k & kTagGenre) out.genre = item.genre();
  out.known |= k;
  return item.known;
}

void TagCache::put(std::u16string_view path, FileStamp stamp, const TagAnswers& answers) noexcept {
  if (!(answers.known & kAllTagFields)) return;
  MutexHold hold(lock_);
  try {
    TagAnswers merged;
    const auto found = index_.find(path);
    if (found != index_.end() && found->second->stamp == stamp) merged = found->second->answers();
    overlay(merged, answers);
    const std::size_t charge = cost(path.size(), merged);
    if (charge > budget_) {
      eraseLocked(path);  // too big to keep: and an older state of it is stale
      return;
    }
    auto item = std::make_unique<Item>();
    item->stamp = stamp;
    item->known = merged.known;
    item->length = merged.length;
    item->track = merged.track;
    item->year = merged.year;
    item->bitrate = merged.bitrate;
    item->pathChars = path.size();
    item->titleChars = merged.title.size();
    item->albumChars = merged.album.size();
    item->charge = charge;
    item->text.reserve(path.size() + merged.title.size() + merged.album.size() + merged.genre.size());
    item->text.append(path).append(merged.title).append(merged.album).append(merged.genre);
    eraseLocked(path);
    Item& kept = *item;
    index_.emplace(kept.path(), std::move(item));  // on failure the new item goes, the old one went
    linkNewest(kept);
    bytes_ += charge;
    while (bytes_ > budget_ && oldest_ != &kept) eraseLocked(oldest_->path());
  } catch (const std::bad_alloc&) {
    // Not kept: the file is asked again next time.
  }
}

void TagCache::clear() {
  MutexHold hold(lock_);
  index_.clear();
  newest_ = oldest_ = nullptr;
  bytes_ = 0;
}

template <typename Gone>
void TagCache::forgetIf(const Gone& gone) {
  MutexHold hold(lock_);
  for (auto at = index_.begin(); at != index_.end();) {
    if (!gone(at->first)) {
      ++at;
      continue;
    }
    Item& item = *at->second;
    unlink(item);
    bytes_ -= item.charge;
    at = index_.erase(at);
  }
}

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
std::u16string_view withoutSeparator(std::u16string_view path) {
  while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
  return path;
}
bool foldedLess(std::u16string_view a, std::u16string_view b) { return compareFolded(a, b) < 0; }

}  // namespace

void TagCache::forget(const std::vector<std::u16string>& sorted) {
  if (sorted.empty()) return;
  // A path goes when it, or a folder it lies in, is one of them.
  forgetIf([&](std::u16string_view path) {
    for (std::size_t i = 1; i <= path.size(); ++i)
      if ((i == path.size() || isSeparator(path[i])) &&
          std::binary_search(sorted.begin(), sorted.end(), path.substr(0, i), foldedLess))
        return true;
    return false;
  });
}

void TagCache::forgetFolder(std::u16string_view folder) {
  folder = withoutSeparator(folder);
  forgetIf([&](std::u16string_view path) {
    return path.size() > folder.size() + 1 && isSeparator(path[folder.size()]) &&
           equalsFolded(path.substr(0, folder.size()), folder) &&
           path.find_first_of(u"\\/", folder.size() + 1) == std::u16string_view::npos;
  });
}

std::size_t TagCache::count() const {
  MutexHold hold(lock_);
  return index_.size();
}

std::size_t TagCache::bytes() const {
  MutexHold hold(lock_);
  return bytes_;
}

}  // namespace kestrune
