#include "model/entry.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/ascii.h"

namespace kestrune {

// The list's slots follow the 32-slot rule (capacity()), but the storage
// behind them grows geometrically and shrinks only when mostly empty: filling
// or emptying a list of 100,000 entries slot block by slot block would copy
// it thousands of times.
bool EntryList::reserveStorage(std::int32_t slots) {
  std::unique_ptr<FileEntry*[]> storage(new (std::nothrow) FileEntry*[static_cast<std::size_t>(slots)]);
  if (!storage) return false;
  std::copy(items_.get(), items_.get() + std::min(count_, slots), storage.get());
  items_ = std::move(storage);
  storage_ = slots;
  return true;
}

bool EntryList::append(FileEntry* entry) {
  if (count_ % kBlock == 0) {
    const std::int32_t slots = count_ + kBlock;
    if (slots > storage_) {
      const std::int32_t grown = storage_ > 0x3fffffff / 2 ? slots : std::max(slots, storage_ * 2);
      if (!reserveStorage(grown) && !reserveStorage(slots)) return false;
    }
    capacity_ = slots;
  }
  items_[count_++] = entry;
  return true;
}

FileEntry* EntryList::at(std::int32_t index) const {
  return (index < 0 || index >= count_) ? nullptr : items_[index];
}

void EntryList::removeAt(std::int32_t index) {
  if (!items_ || index < 0 || index >= count_) return;
  std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
  --count_;
  if (count_ != 0 && count_ % kBlock == 0) {
    capacity_ = count_;
    // A failed shrink keeps the larger storage, which is still correct.
    if (storage_ >= 4 * count_) (void)reserveStorage(2 * count_);
  }
}

void EntryList::release() {
  items_.reset();
  count_ = 0;
  capacity_ = 0;
  storage_ = 0;
}

std::unique_ptr<FileEntry> copyEntry(const FileEntry& e) {
  auto copy = std::make_unique<FileEntry>();
  copy->lengthSeconds = e.lengthSeconds;
  copy->displayName = e.displayName;
  copy->path = e.path;
  copy->sortName = e.sortName;
  copy->songTitle = e.songTitle;
  copy->sizeKiB = e.sizeKiB;
  copy->bitrate = e.bitrate;
  copy->kind = e.kind;
  copy->created = e.created;
  copy->icon = e.icon;
  copy->normalIcon = e.icon;
  copy->row = e.row;
  copy->album = e.album;
  copy->genre = e.genre;
  copy->positionSeconds = e.positionSeconds;
  return copy;
}

void clearEntries(EntryList& full, EntryList& visible) {
  visible.release();
  for (std::int32_t i = full.count() - 1; i >= 0; --i) {
    delete full.at(i);
    full.removeAt(i);
  }
  full.release();
}

std::u16string onePathList(std::u16string_view path) {
  std::u16string list(path);
  list.append(2, u'\0');
  return list;
}

bool isDotName(std::u16string_view name) { return name == u"." || name == u".."; }

std::u16string_view extensionOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
}

namespace {

template <std::size_t N>
bool inClass(std::u16string_view name, const std::array<std::u16string_view, N>& extensions) {
  const std::u16string_view ext = extensionOf(name);
  if (ext.empty()) return false;
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](std::u16string_view e) { return equalsFolded(ext, e); });
}

constexpr std::array<std::u16string_view, 11> kOtherFile = {u".exe", u".dll", u".jpg", u".rar", u".zip", u".bmp",
                                                             u".gif", u".lnk", u".doc", u".txt", u".pdf"};
constexpr std::array<std::u16string_view, 8> kAudio = {u".mp3", u".wav", u".m3u", u".ape",
                                                        u".flac", u".aac", u".wma", u".cda"};
constexpr std::array<std::u16string_view, 8> kVideo = {u".avi", u".mov", u".mpg", u".mpeg",
                                                        u".rm", u".flv", u".rmvb", u".wmv"};
constexpr std::array<std::u16string_view, 3> kPlaylist = {u".m3u", u".m3u8", u".pls"};
constexpr std::array<std::u16string_view, 1> kCdTrack = {u".cda"};

}  // namespace

bool isOtherFile(std::u16string_view name) { return inClass(name, kOtherFile); }
bool isAudio(std::u16string_view name) { return inClass(name, kAudio); }
bool isVideo(std::u16string_view name) { return inClass(name, kVideo); }
bool isPlaylist(std::u16string_view name) { return inClass(name, kPlaylist); }
bool isCdTrack(std::u16string_view name) { return inClass(name, kCdTrack); }

EntryKind classifyFile(std::u16string_view name, const TypeQuery& askType) {
  if (isOtherFile(name)) return EntryKind::Other;
  if (isAudio(name)) return isCdTrack(name) ? EntryKind::CdTrack : EntryKind::Song;
  if (isVideo(name)) return EntryKind::Video;
  const std::u16string type = askType ? askType(name) : std::u16string{};
  if (type == u"0") return EntryKind::Song;
  if (type == u"1") return EntryKind::Video;
  return isPlaylist(name) ? EntryKind::Song : EntryKind::Other;
}

}  // namespace kestrune
