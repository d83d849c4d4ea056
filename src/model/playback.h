// Play, Enqueue and Enqueue-and-play: which rows of a pane go to the player,
// in which form and with which enqueue flag. The Windows side only turns the
// plan into the library's play records and sends them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/pane.h"
#include "model/entry.h"
#include "persist/options.h"

namespace kestrune {

// PlayMode (persist/options.h), the double-click action's type too:
// Play: the first request replaces the playlist, the rest are added;
// Enqueue: everything is added; EnqueueAndPlay: added, then played.

constexpr std::size_t kMaxItemTitle = 259;  // characters of a playlist item's title

struct PlayRequest {
  enum class Kind : std::int32_t { Item = 6, Path = 7 };
  Kind kind = Kind::Path;
  std::u16string pathList;         // Path: the row's path and two NULs
  std::u16string path;             // Item: the song's path
  std::u16string title;            // Item: "<position> - <song title>", at most 259
  std::int32_t lengthSeconds = 0;  // Item: the row's length
  std::int32_t enqueue = 0;        // 0 replace the playlist, 1 add to it
};

struct PlaybackPlan {
  std::vector<PlayRequest> requests;  // in row order
  bool startPlayback = false;         // mode 2 and at least one request
};

using RowSelectedFn = std::function<bool(std::int32_t row)>;

// Plans the rows of `rows` for `mode`. With `takeAll` every row is taken;
// otherwise the rows that `selected` names, except `dropTargetRow` (the
// folder row lit while something is dragged over the pane). Rows of kind
// Other never go; position rows go as playlist items, every other row as
// its path.
PlaybackPlan planPlayback(const EntryList& rows, bool takeAll, const RowSelectedFn& selected,
                          std::int32_t dropTargetRow, PlayMode mode);

// The same for a pane: its visible list with the list control's selection,
// or, while it has no visible rows yet, every entry of its full list.
PlaybackPlan planPanePlayback(const Pane& pane, const RowSelectedFn& selected, PlayMode mode);

// A position row's playlist title: its display name, " - " and its song's
// title, cut to 259 characters (never inside a surrogate pair).
std::u16string itemTitle(const FileEntry& position);

}  // namespace kestrune
