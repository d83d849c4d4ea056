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

#include "host/records.h"

namespace kestrune {

// The numeric order groups entries when sorting.
enum class EntryKind : std::int32_t { Parent = 0, Folder = 1, Other = 2, Song = 3, Video = 4, CdTrack = 5 };

struct FileEntry {
  std::int32_t lengthSeconds = 0;
  std::u16string displayName;
  std::u16string path;
  std::u16string sortName;
  std::u16string songTitle;  // position rows only
  std::int32_t sizeKiB = 0;
  std::int32_t bitrate = -1;
  EntryKind kind = EntryKind::Other;
  std::uint64_t created = 0;  // Windows file time
  std::int32_t icon = 0;
  std::int32_t normalIcon = 0;
  std::int32_t row = 0;
  std::u16string album;
  std::u16string genre;
  std::int32_t track = -1;
  std::int32_t year = -1;
  std::int32_t positionSeconds = -1;  // -1 on every entry that is not a position row
  FileEntry* song = nullptr;          // position rows: their song, in the same full list
  std::unique_ptr<PlayStats> stats;

  bool isPosition() const { return positionSeconds != -1; }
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
  FileEntry* at(std::int32_t index) const;
  void removeAt(std::int32_t index);
  void release();  // frees the storage only, never the entries
  void clearKeepingStorage() {
    count_ = 0;
    capacity_ = 0;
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

// Releases every entry of `full` (last first) and empties both lists.
void clearEntries(EntryList& full, EntryList& visible);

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
