// Play folder and Enqueue folder: every song below a folder, its subfolders
// included, in name order. A folder's subfolders come first, each walked
// whole, then its own songs, each group in the lists' name order, so the
// songs play as the lists show them from the top with every folder opened.
// The walk runs on a worker thread; the Windows side lists the folders and
// asks the player about file types it does not know by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/entry.h"
#include "persist/options.h"

namespace kestrune {

// One name of a listed folder.
struct WalkItem {
  std::u16string name;
  bool folder = false;
  // Not to be walked into or played: hidden or system, or a link to a
  // folder elsewhere (a junction could lead back up the tree for ever).
  bool passedBy = false;
};

// What the walk asks of the side that runs it.
class WalkSource {
 public:
  // Lists `folder` (a path ending in "\") into `items`: false when it
  // cannot be read.
  virtual bool list(const std::u16string& folder, std::vector<WalkItem>& items) = 0;
  // The kind of the file at `path` named `name` (Song, Video, CdTrack or Other).
  virtual EntryKind kindOf(const std::u16string& path, std::u16string_view name) = 0;
  // A song found, by its path: false stops the walk.
  virtual bool found(std::u16string path) = 0;
  // Asked before each folder: true stops the walk.
  virtual bool stopping() { return false; }

 protected:
  ~WalkSource() = default;
};

// Which songs the lists show: their audio-only and video-only filters.
struct WalkFilter {
  bool audioOnly = false;
  bool videoOnly = false;
};

struct WalkCounts {
  std::int64_t songs = 0;
  std::int32_t unreadable = 0;  // folders that could not be listed, the first one included
  bool stopped = false;         // the source ended it early
};

// Walks `folder` (ending in "\"). A song is a file the player plays (a
// song, video or CD track) that `filter` shows; playlists are passed by,
// since they name songs that the walk finds itself. Names that a plain
// path cannot reach (a last dot or blank) and paths past 259 characters
// are left out.
WalkCounts walkSongs(const std::u16string& folder, WalkFilter filter, WalkSource& source);

// The status line while the walk goes on, and at its end.
std::string walkProgressText(std::int64_t found);
// "Playing 1,234 songs", "Enqueued 1 song", "No songs in this folder", with
// "; 2 folders could not be read" when some could not.
std::string walkEndText(PlayMode mode, const WalkCounts& counts);

}  // namespace kestrune
