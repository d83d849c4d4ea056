// One list pane of the browser: its folder and the per-pane state that the
// tracker, the loader and drag and drop share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/limits.h"
#include "model/entry.h"
#include "model/history.h"
#include "model/notice.h"

namespace kestrune {

// The load that a pane's loader thread checks before it hands anything
// over: the id of the pane's current load, 0 while none runs. The thread
// keeps its own reference, so that a new load never waits for the old one.
struct LoadToken {
  std::atomic<std::uint32_t> current{0};
};

// The order that a pane's lists were given last, kept so that a search, and
// the emptying of the search box, filter an order already made instead of
// sorting again (see refreshEntries in model/sorting.h).
struct ListOrder {
  // The place of each entry of the full list (by its index there) in the
  // order of every entry under rankColumn and rankDirection; empty: none.
  std::vector<std::uint32_t> rank;
  std::int32_t rankColumn = 0;
  std::int32_t rankDirection = 0;
  // The visible list is in the order of visibleColumn and visibleDirection
  // and holds exactly what the words of visibleSearch keep of the full list
  // of visibleOf entries (a list that has had entries added or taken since
  // is another list).
  bool visibleOrdered = false;
  std::int32_t visibleOf = 0;
  std::int32_t visibleColumn = 0;
  std::int32_t visibleDirection = 0;
  std::u16string visibleSearch;

  void forget() {
    rank = {};
    visibleOrdered = false;
  }
};

struct Pane {
  int playingRow = -1;       // index in the full list of the row being played
  int dropTargetRow = -1;
  std::uint32_t generation = 0;  // bumped by every load
  std::u16string folder;     // ends with "\"; empty: no folder chosen yet
  FolderHistory history;     // the folders it showed, for back and forward
  EntryList full;            // every entry of the folder, in load order
  EntryList visible;         // the filtered, sorted entries that the list shows
  std::unique_ptr<EntryStore> entries;  // owns every entry of `full`
  bool visibleBuilt = false; // a refresh has built `visible` since the last load started
  // The loader filtered and sorted `visible` by this search text and sort
  // key when it built the rows; the refresh that shows them takes `visible`
  // as it is while both are still the pane's (see takeLoadedView).
  bool visibleFromLoad = false;
  std::u16string loadSearchText;
  std::int32_t loadSortColumn = 0;
  std::int32_t loadSortDirection = 0;
  ListOrder order;

  bool loading = false;          // a loader is running for the pane
  std::shared_ptr<LoadToken> load = std::make_shared<LoadToken>();
  std::int64_t totalSizeKiB = 0;
  std::int32_t totalLengthSeconds = 0;
  std::int32_t folderCount = 0;
  std::int32_t fileCount = 0;
  // Memory ran out while the folder was listed: the rows are not all of it.
  bool listingCut = false;
  std::u16string searchText;     // at most 510 characters
  // The next change of the pane's search box is the view's own emptying of
  // it, not a keystroke: it starts no search.
  bool suppressSearchChange = false;
  std::string statusText;        // UTF-8; the status control shows it as UTF-16
  // What a file operation has to say (what it did, an item it refused, a
  // destination that had gone): shown instead of the totals until the
  // reload it caused has shown (see model/notice.h).
  PaneNotice notice;

  Pane() = default;
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  ~Pane() = default;

  // The pane's store, made when the pane has none yet (for entries that are
  // not a load's). Throws std::bad_alloc.
  EntryStore& store() {
    if (!entries) entries = std::make_unique<EntryStore>();
    return *entries;
  }

  void reset() {
    playingRow = -1;
    dropTargetRow = -1;
    generation = 0;
    loading = false;
    suppressSearchChange = false;
    load->current = 0;
    visibleBuilt = false;
    visibleFromLoad = false;
    order.forget();
    notice.clear();
    folder.clear();
    folder.reserve(kMaxPath + 1);
    history = FolderHistory{};
  }
};

// Empties both lists and gives up the entries: the caller frees them, or
// hands them to a thread that does.
[[nodiscard]] inline std::unique_ptr<EntryStore> takeEntries(Pane& pane) {
  pane.visible.release();
  pane.full.release();
  pane.visibleBuilt = false;
  pane.visibleFromLoad = false;
  pane.order.forget();
  return std::move(pane.entries);
}

// Empties both lists and frees their entries here and now.
inline void clearEntries(Pane& pane) { takeEntries(pane).reset(); }

}  // namespace kestrune
