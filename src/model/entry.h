// FileEntry, one row of a browser list, and EntryList, the list of entry
// references that every pane keeps twice (its full list, which owns the
// entries, and its visible list, which only refers to them). Also the small
// helpers on entries and the classification of a file by its name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/records.h"

namespace kestrune {

// The numeric order groups entries when sorting.
enum class EntryKind : std::int32_t { Parent = 0, Folder = 1, Other = 2, Song = 3, Video = 4, CdTrack = 5 };

// The text of one field of an entry. A loaded entry's texts are views of
// text that its load's EntryStore keeps (a name is the tail of the path, and
// the display and sort names are the same text until a title replaces
// them); a text set later owns a block of its own, which fields of one entry
// may share (see FileEntry::setTitle). Copying makes a block of the copy's
// own, so that a copy outlives the store and may go to another thread.
class EntryText {
 public:
  static constexpr std::size_t npos = std::u16string_view::npos;

  EntryText() = default;
  explicit EntryText(std::u16string_view text) { assign(text); }
  // A view of text that outlives the field: a store's or a literal.
  static EntryText viewOf(std::u16string_view kept) {
    EntryText t;
    t.data_ = kept.data();
    t.size_ = static_cast<std::uint32_t>(kept.size()) & 0x7fffffffu;
    return t;
  }
  EntryText(const EntryText& other) { assign(other.view()); }
  EntryText(EntryText&& other) noexcept : data_(other.data_), size_(other.size_), owned_(other.owned_) {
    other.data_ = u"";
    other.size_ = 0;
    other.owned_ = 0;
  }
  EntryText& operator=(const EntryText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  EntryText& operator=(EntryText&& other) noexcept;
  EntryText& operator=(std::u16string_view text) {
    assign(text);
    return *this;
  }
  ~EntryText() { releaseBlock(); }

  // This text shares `other`'s text: its block, or its view.
  void share(const EntryText& other);

  std::u16string_view view() const { return {data_, size_}; }
  operator std::u16string_view() const { return view(); }
  // A copy, for callers that keep or pass a std::u16string.
  operator std::u16string() const { return std::u16string(view()); }
  std::u16string str() const { return std::u16string(view()); }
  void clear() { assign({}); }

  const char16_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char16_t operator[](std::size_t i) const { return data_[i]; }
  std::size_t rfind(char16_t c) const { return view().rfind(c); }
  std::size_t find(std::u16string_view s, std::size_t from = 0) const { return view().find(s, from); }
  std::u16string substr(std::size_t from, std::size_t count = npos) const {
    return std::u16string(view().substr(from, count));
  }
  bool ownsBlock() const { return owned_; }

  friend bool operator==(const EntryText& a, std::u16string_view b) { return a.view() == b; }
  friend bool operator==(const EntryText& a, const EntryText& b) { return a.view() == b.view(); }

 private:
  void assign(std::u16string_view text);  // a block of its own; throws std::bad_alloc
  void releaseBlock() noexcept;

  // Eight bytes on the 32-bit target: a record holds six of these.
  const char16_t* data_ = u"";
  std::uint32_t size_ : 31 = 0;
  std::uint32_t owned_ : 1 = 0;  // data_ is the text of a counted block
};

static_assert(sizeof(EntryText) <= 2 * sizeof(void*));

struct FileEntry {
  std::int32_t lengthSeconds = 0;
  EntryText displayName;
  EntryText path;
  EntryText sortName;
  EntryText songTitle;  // position rows only
  std::int32_t sizeKiB = 0;
  // The file has bytes past its last whole KiB: its Size cell rounds up, as
  // Explorer's does ("1 KB" for 100 bytes); sorting and totals take sizeKiB.
  bool sizePartKiB = false;
  std::int32_t bitrate = -1;
  EntryKind kind = EntryKind::Other;
  std::uint64_t created = 0;  // Windows file time
  std::int32_t icon = 0;
  std::int32_t normalIcon = 0;
  std::int32_t row = 0;
  EntryText album;
  EntryText genre;
  std::int32_t track = -1;
  std::int32_t year = -1;
  std::int32_t positionSeconds = -1;  // -1 on every entry that is not a position row
  FileEntry* song = nullptr;          // position rows: their song, in the same full list
  std::unique_ptr<PlayStats> stats;

  bool isPosition() const { return positionSeconds != -1; }
  // The player's title becomes the display and the sort name, one copy for both.
  void setTitle(std::u16string_view title) {
    sortName = title;
    displayName.share(sortName);
  }
  void setDisplayName(std::u16string_view name) { displayName = name; }
};

// The storage of one load's entries: the records in blocks of them, their
// texts in large blocks of text. The loader's thread makes the entries here
// and hands the store to the pane with them, which lets go of all of it in
// one step (on another thread: freeing a big folder's entries takes a while).
// Not shared between threads: its owner alone uses it.
class EntryStore {
 public:
  EntryStore() = default;
  ~EntryStore();
  EntryStore(const EntryStore&) = delete;
  EntryStore& operator=(const EntryStore&) = delete;

  // A new entry with FileEntry's defaults, owned by the store. Throws std::bad_alloc.
  FileEntry& make();
  // Copies of text for the life of the store (`first` and `second` joined).
  // Throw std::bad_alloc.
  EntryText keep(std::u16string_view text) { return keep(text, {}); }
  EntryText keep(std::u16string_view first, std::u16string_view second);

  // What was made up to now; rewind(mark) destroys the entries made since
  // and gives back the room of the texts kept since.
  struct Mark {
    std::size_t slabs = 0, inSlab = 0, chunk = 0, inChunk = 0;
  };
  Mark mark() const { return {slabs_.size(), inSlab_, chunk_, chunks_.empty() ? 0 : chunks_[chunk_].used}; }
  void rewind(const Mark& mark) noexcept;

  std::size_t entries() const;

 private:
  static constexpr std::size_t kSlabEntries = 256;
  static constexpr std::size_t kChunkUnits = 16384;  // 32 KiB of text
  struct Slab {
    alignas(FileEntry) unsigned char bytes[kSlabEntries * sizeof(FileEntry)];
    FileEntry* at(std::size_t i) { return reinterpret_cast<FileEntry*>(bytes) + i; }
  };
  struct Chunk {
    std::unique_ptr<char16_t[]> units;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  char16_t* room(std::size_t units);

  std::vector<std::unique_ptr<Slab>> slabs_;
  std::size_t inSlab_ = 0;  // entries made in the last slab
  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;   // the chunk that texts go to
};

// A list of entry references that grows and shrinks in blocks of 32 slots.
class EntryList {
 public:
  static constexpr std::int32_t kBlock = 32;

  EntryList() = default;
  ~EntryList() { release(); }
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  // False when the storage could not grow; the list is then unchanged.
  bool append(FileEntry* entry);
  // Room for `more` appends that then cannot fail; false when it cannot be had.
  bool makeRoom(std::int32_t more);
  FileEntry* at(std::int32_t index) const;
  void removeAt(std::int32_t index);
  void release();  // frees the storage only, never the entries
  void clearKeepingStorage() {
    count_ = 0;
    capacity_ = 0;
  }
  void swap(EntryList& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(storage_, other.storage_);
  }

  std::int32_t count() const { return count_; }
  std::int32_t capacity() const { return capacity_; }
  FileEntry* const* begin() const { return items_.get(); }
  FileEntry* const* end() const { return items_.get() + count_; }

 private:
  bool reserveStorage(std::int32_t slots);
  std::unique_ptr<FileEntry*[]> items_;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;  // slots by the 32-slot rule
  std::int32_t storage_ = 0;   // slots actually allocated, at least capacity_
};

// A separate copy for a file-operation job: no statistics, no song link,
// track and year -1, normal icon equal to its icon.
std::unique_ptr<FileEntry> copyEntry(const FileEntry& entry);

// The path followed by two NUL characters: the list form of one path that
// the shell's file operations and the library's play request take.
std::u16string onePathList(std::u16string_view path);

bool isDotName(std::u16string_view name);

// The extension: from the last "." to the end, the dot included; empty when
// the name has no ".".
std::u16string_view extensionOf(std::u16string_view name);
bool isOtherFile(std::u16string_view name);
bool isAudio(std::u16string_view name);
bool isVideo(std::u16string_view name);
bool isPlaylist(std::u16string_view name);
bool isCdTrack(std::u16string_view name);

// The host's answer to the "type" query for a file name ("0" audio, "1" video).
using TypeQuery = std::function<std::u16string(std::u16string_view name)>;
// The kind of a file (never a directory) by its own name.
EntryKind classifyFile(std::u16string_view name, const TypeQuery& askType);

}  // namespace kestrune
