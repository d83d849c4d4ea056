#include "model/entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "base/ascii.h"

namespace kestrune {

// ---- EntryText -------------------------------------------------------------

// A text's own block: its count of fields that share it, then its text.
namespace {
constexpr std::size_t kBlockHead = sizeof(std::uint32_t);

// Valid only for a text whose owned_ bit is set. In front of a view there is no count, and this
// would reach into unrelated memory.
std::uint32_t* countOf(const char16_t* text) {
  return std::launder(reinterpret_cast<std::uint32_t*>(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(text)) - kBlockHead));
}
}  // namespace

void EntryText::assign(std::u16string_view text) {
  // An empty text needs no block: the field points at a literal and has nothing to release.
  if (text.empty()) {
    releaseBlock();
    data_ = u"";
    size_ = 0;
    owned_ = 0;
    return;
  }
  // size_ has 31 bits, so a longer text would be cut by the mask below.
  if (text.size() > 0x7fffffffu) throw std::bad_alloc();
  // The new block first: the text may be this one's own.
  auto* raw = static_cast<unsigned char*>(::operator new(kBlockHead + text.size() * sizeof(char16_t)));
  new (raw) std::uint32_t(1);
  auto* units = reinterpret_cast<char16_t*>(raw + kBlockHead);
  std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  // The allocation above may throw, and the field still has its old text then, because that is
  // released only here.
  releaseBlock();
  data_ = units;
  size_ = static_cast<std::uint32_t>(text.size()) & 0x7fffffffu;
  owned_ = 1;
}

void EntryText::releaseBlock() noexcept {
  if (!owned_) return;
  std::uint32_t* count = countOf(data_);
  // The count is a plain integer, so fields that share a block must stay on one thread. The last
  // one to let go frees the block.
  if (--*count == 0) ::operator delete(reinterpret_cast<unsigned char*>(count));
  owned_ = 0;
}

EntryText& EntryText::operator=(EntryText&& other) noexcept {
  if (this == &other) return *this;
  releaseBlock();
  data_ = other.data_;
  size_ = other.size_;
  owned_ = other.owned_;
  // The reference has moved with the pointer. Emptying the source keeps its destructor from
  // lowering the count a second time.
  other.data_ = u"";
  other.size_ = 0;
  other.owned_ = 0;
  return *this;
}

void EntryText::share(const EntryText& other) {
  if (this == &other) return;
  // A block gains one more holder, so after setTitle the sort and display names stand at a count
  // of 2. A view has no count: this field becomes a second view and depends on the same storage.
  if (other.owned_) ++*countOf(other.data_);
  releaseBlock();
  data_ = other.data_;
  size_ = other.size_;
  owned_ = other.owned_;
}

// ---- EntryStore ------------------------------------------------------------

EntryStore::~EntryStore() { rewind(Mark{}); }

FileEntry& EntryStore::make() {
  // Only the last slab can be partly filled, so inSlab_ alone tells where the next entry goes.
  // Slabs are held by pointer, and entry addresses stay valid when the vector grows.
  if (slabs_.empty() || inSlab_ == kSlabEntries) {
    std::unique_ptr<Slab> slab(new Slab);  // left uninitialised: entries are made in place
    slabs_.push_back(std::move(slab));
    inSlab_ = 0;
  }
  FileEntry* e = new (slabs_.back()->at(inSlab_)) FileEntry();
  ++inSlab_;
  return *e;
}

// Returns uninitialised room in one piece. When the current chunk is too short, its remainder
// stays unused and the next chunk is taken.
char16_t* EntryStore::room(std::size_t units) {
  if (!chunks_.empty() && chunks_[chunk_].size - chunks_[chunk_].used >= units) {
    Chunk& c = chunks_[chunk_];
    char16_t* at = c.units.get() + c.used;
    c.used += units;
    return at;
  }
  // The next chunk, when a rewind left one big enough; else a new one there.
  const std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
  if (next >= chunks_.size() || chunks_[next].size < units) {
    Chunk fresh;
    // A text above the usual 16384 units gets a chunk of exactly its own length.
    fresh.size = std::max(units, kChunkUnits);
    fresh.units.reset(new char16_t[fresh.size]);
    // Inserting behind the current chunk leaves the indexes in earlier marks valid, and the text
    // buffers themselves do not move.
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(next), std::move(fresh));
  }
  chunk_ = next;
  chunks_[chunk_].used = units;
  return chunks_[chunk_].units.get();
}

EntryText EntryStore::keep(std::u16string_view first, std::u16string_view second) {
  const std::size_t units = first.size() + second.size();
  if (units == 0) return EntryText{};
  if (units > 0x7fffffffu) throw std::bad_alloc();
  // Both parts lie side by side, so a folder "C:\Music\" and a name "a.mp3" become one text of 14
  // units whose last 5 can serve as a view of the name. No NUL is added after them.
  char16_t* at = room(units);
  std::copy(first.begin(), first.end(), at);
  std::copy(second.begin(), second.end(), at + first.size());
  return EntryText::viewOf(std::u16string_view(at, units));
}

void EntryStore::rewind(const Mark& mark) noexcept {
  // Entries made since the mark, last first.
  while (slabs_.size() > mark.slabs || (slabs_.size() == mark.slabs && inSlab_ > mark.inSlab)) {
    // An emptied slab is freed and the one before it counts as full again. From a mark at 200
    // entries in the first slab, with 3 now in a second, this destroys the 3, drops that slab,
    // then destroys entries 255 down to 200.
    if (inSlab_ == 0) {
      slabs_.pop_back();
      inSlab_ = slabs_.empty() ? 0 : kSlabEntries;
      continue;
    }
    --inSlab_;
    std::destroy_at(slabs_.back()->at(inSlab_));
  }
  if (chunks_.empty()) return;
  // Chunks are kept for reuse, unlike slabs. Views of text kept after the mark dangle in effect
  // from here on, since the next texts overwrite it.
  for (std::size_t i = mark.chunk + 1; i < chunks_.size(); ++i) chunks_[i].used = 0;
  chunk_ = std::min(mark.chunk, chunks_.size() - 1);
  chunks_[chunk_].used = std::min(mark.inChunk, chunks_[chunk_].used);
}

std::size_t EntryStore::entries() const {
  // All slabs before the last are full: three slabs with 10 entries in the last make 2 * 256 + 10
  // = 522.
  return slabs_.empty() ? 0 : (slabs_.size() - 1) * kSlabEntries + inSlab_;
}

// ---- EntryList -------------------------------------------------------------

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
  // Only at a multiple of 32 can the slots run out. At 64 entries with storage for 64, the rule
  // asks for 96 slots and doubling gives 128.
  if (count_ % kBlock == 0) {
    const std::int32_t slots = count_ + kBlock;
    if (slots > storage_) {
      const std::int32_t grown = storage_ > 0x3fffffff / 2 ? slots : std::max(slots, storage_ * 2);
      // If the doubled size cannot be had, the exact size is tried before giving up. capacity_ is
      // set only afterwards, so a failure changes nothing.
      if (!reserveStorage(grown) && !reserveStorage(slots)) return false;
    }
    capacity_ = slots;
  }
  items_[count_++] = entry;
  return true;
}

bool EntryList::makeRoom(std::int32_t more) {
  if (more <= 0) return true;
  // Written as a subtraction so that the sum below cannot overflow.
  if (count_ > 0x3fffffff - more) return false;
  const std::int32_t needed = count_ + more;
  // The slots that the 32-slot rule gives once `more` more entries are in.
  const std::int32_t slots = (needed + kBlock - 1) / kBlock * kBlock;
  // capacity_ is left alone here: append raises it block by block and finds the storage already
  // large enough. With 10 entries and 30 more, 40 rounds up to 64 slots.
  if (slots <= storage_) return true;
  const std::int32_t grown = storage_ > 0x3fffffff / 2 ? slots : std::max(slots, storage_ * 2);
  return reserveStorage(grown) || reserveStorage(slots);
}

FileEntry* EntryList::at(std::int32_t index) const {
  return (index < 0 || index >= count_) ? nullptr : items_[index];
}

void EntryList::removeAt(std::int32_t index) {
  if (!items_ || index < 0 || index >= count_) return;
  std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
  --count_;
  // Going from 33 entries to 32 lowers the capacity to 32, and storage of 128 or more shrinks to
  // 64, leaving room to grow again. A list emptied to zero keeps its storage until release().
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
  copy->sizePartKiB = e.sizePartKiB;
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

std::u16string onePathList(std::u16string_view path) {
  std::u16string list(path);
  list.append(2, u'\0');
  return list;
}

bool isDotName(std::u16string_view name) { return name == u"." || name == u".."; }

std::u16string_view extensionOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  // The result is a view into `name` and must not outlive it. "a.tar.gz" gives ".gz", and a name
  // ending in a dot gives just ".".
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
// ".m3u" stands here and among the playlists, so it is a song without asking the host, while
// ".m3u8" and ".pls" are asked about first. ".cda" must stay here too, as classifyFile tests for
// CD tracks only within audio.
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
  // Only extensions outside the three tables reach the host's query, which may be empty. An
  // unlisted ".ogg" becomes a song on the answer "0" and Other without an answer.
  const std::u16string type = askType ? askType(name) : std::u16string{};
  if (type == u"0") return EntryKind::Song;
  if (type == u"1") return EntryKind::Video;
  return isPlaylist(name) ? EntryKind::Song : EntryKind::Other;
}

}  // namespace kestrune
