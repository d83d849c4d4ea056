// The decisions of a folder load that need no OS: which metadata a file gets
// in the enumeration pass and which in the completion pass, the file filter,
// position rows, numeric answers of the player, and the icon cache.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "model/columns.h"
#include "model/entry.h"
#include "persist/options.h"
#include "persist/string_map.h"

namespace kestrune {

bool isMediaKind(EntryKind kind);  // Song, Video or CdTrack
bool isDriveRoot(std::u16string_view folder);  // "X:\"

// What the enumeration pass asks for one classified file.
struct EagerQueries {
  bool lengthAndTitle = false;
  bool titleNamesEntry = false;  // the title becomes displayName and sortName
  bool track = false;
  bool year = false;
  bool stats = false;
};
EagerQueries eagerQueries(const Options& options, EntryKind kind);

// What the completion pass asks for a media entry that is not a position row.
struct CompletionQueries {
  bool lengthAndTitle = false;
  bool titleNamesEntry = false;
  bool track = false;
  bool year = false;
  bool bitrate = false;
  bool album = false;
  bool genre = false;
  bool stats = false;
};
CompletionQueries completionQueries(const Options& options, EntryKind kind, std::int32_t lengthSeconds,
                                    bool companionPresent);

// One of the four play-statistics columns is switched on.
bool statisticsColumnsShown(const Options& options);

// The `audioOnly` / `videoOnly` filter.
bool passesFileFilter(const Options& options, EntryKind kind);
bool passesFileFilter(bool audioOnly, bool videoOnly, EntryKind kind);

// A numeric answer of the player: nothing when empty, else read like atoi.
bool readNumber(std::u16string_view answer, std::int32_t& value);

// The name without its extension (cut at the last "."), for titles shown
// before the player has given one.
std::u16string withoutExtension(std::u16string_view name);

// The position rows of a song for its parts string, in order, made in the
// song's store: their path and sort name are the song's, their song title
// one copy for all of them. Throws std::bad_alloc (the caller rewinds the
// store: rows never stay without their song).
std::vector<FileEntry*> positionRows(EntryStore& store, FileEntry& song, std::u16string_view parts,
                                     std::u16string_view songTitle, std::int32_t positionIcon);

// The parent entry "..", made in the store.
FileEntry& parentEntry(EntryStore& store, std::int32_t icon);

// The text under which a path's icon may be kept by extension: from the last
// "." of the whole path to its end. Empty when the icon is not kept so: a
// folder (its icon is a folder's, whatever its name ends in), a path without
// ".", and a file whose icon is its own (".exe", ".ico", ".lnk", ".cur",
// ".ani", letter case folded A-Z).
std::u16string_view iconCacheKey(std::u16string_view path, bool isFolder);

// Icon indexes by extension, shared by both panes' loaders.
class IconCache {
 public:
  using AskShell = std::function<std::int32_t(std::u16string_view path)>;
  // The small-icon index for a path: folders and files whose icon is their
  // own always ask the shell; other files without a "." get 0; every other
  // extension is asked once, whatever the shell answered.
  std::int32_t iconFor(std::u16string_view path, bool isFolder, const AskShell& askShell);
  // The icon of a file whose extension the cache holds, without asking.
  bool cached(std::u16string_view path, std::int32_t& icon);
  void clear();

 private:
  Mutex lock_;
  StringMap<std::int32_t> byExtension_;
};

}  // namespace kestrune
