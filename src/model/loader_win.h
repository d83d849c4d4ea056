// The folder loader: one thread per pane lists the pane's folder and asks
// the player for metadata; the UI thread takes its results.
//
// The thread never touches a pane. It builds its entries privately and posts
// them to its target window (the dispatcher) when the enumeration ends; the
// completion pass then posts field updates in batches, and a last message
// says that the load ended. Every message carries the id of its load, and
// the UI thread drops the messages of a load that is no longer its pane's. A
// new load never waits for the old thread, which stops at its next check.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/system_calls_win.h"
#include "host/pass_through.h"
#include "host/records.h"
#include "model/loader.h"
#include "model/pane.h"
#include "persist/options.h"
#include "positions/positions.h"

namespace kestrune {

class TagCache;

// The messages a load posts to its target; the target picks the numbers.
struct LoadMessages {
  UINT enumerated;  // the enumeration's entries (a payload)
  UINT updates;     // a batch of completed fields (a payload)
  UINT ended;       // the load has nothing more to give (no payload)
  UINT progress = 0;  // the enumeration has listed wparam names so far (no payload)
};

// What a load copies, or shares, when it starts.
struct LoadSetup {
  Options options;
  PositionStore* positions = nullptr;  // read under its own lock
  IconCache* icons = nullptr;          // shared by both panes' loaders
  TagCache* tags = nullptr;            // shared by both panes' loaders; null: nothing kept
  CompanionApi* companion = nullptr;
  PassThroughCount* passes = nullptr;  // the tracker's title pass-through
  HWND player = nullptr;
  HWND target = nullptr;               // receives the load's messages
  LoadMessages messages{};
  bool builtInIcons = false;
  std::int32_t positionIcon = 0;
  // What the pane's search box holds: the load filters its rows by it.
  std::u16string searchText;
};

// Starts loading the pane's folder and returns at once: the pane's rows are
// let go of (its generation moves on; the new load's thread frees them), its
// playing row is none and a thread lists the folder, then filters and sorts
// its rows. The caller shows the pane's empty rows and its
// "Loading folder contents..." line. False when no thread could be started:
// the pane then holds no rows and no load.
bool startLoad(Pane& pane, int paneIndex, const LoadSetup& setup);
// Abandons the pane's running load; its thread stops at its next check.
void abandonLoad(Pane& pane);

// Frees entries that no list refers to any more: a big store on a thread of
// its own, so that the UI thread does not wait for it; a small one (or when
// no thread can be had) here.
void retireEntries(std::unique_ptr<EntryStore> store);

// What a load message did, for the caller to show.
struct LoadOutcome {
  int pane = -1;             // the pane it was for; -1 for a stale message
  bool rowsArrived = false;  // the enumeration's entries are in the full list: refresh the pane
  bool ended = false;        // the load ended: write the status line
  bool noRowsYet = false;    // ended without its entries ever arriving: refresh the pane
  std::int32_t listed = -1;  // a progress message: the names listed so far
};
// Takes a load message on the UI thread. `rowChanged` is told of each row
// (a visible-list index) whose fields the completion pass filled.
LoadOutcome takeLoadMessage(std::array<Pane, 2>& panes, const LoadMessages& messages, UINT message, WPARAM wparam,
                            LPARAM lparam, const std::function<void(int pane, std::int32_t row)>& rowChanged);

// For tests: the loader's own allocations fail as when memory runs out
// (they throw std::bad_alloc). A load reads it when it starts. Listed with
// the system calls (base/system_calls_win.h), so that the tests' saved
// table puts it back.
struct LoaderFaults {
  // The enumeration's lists hold at most this many entries (the parent
  // entry and position rows count); -1: no limit.
  std::int32_t listedBeforeFailure = -1;
  // The batch that hands the listed entries to the UI thread cannot be made.
  bool handOverFails = false;
  // The completion pass fetches this many entries, then runs out; -1: never.
  std::int32_t completedBeforeFailure = -1;
  // The pane's full list takes at most this many of the listed entries. -1:
  // no limit.
  std::int32_t takenBeforeFailure = -1;
  // Entries let go of are freed on a thread of their own from this many on.
  std::int32_t freedOnAThreadFrom = 2048;
};
extern ListedCalls<LoaderFaults> loaderFaults;

// Load payloads alive in the process (made and not yet freed), for tests.
std::int32_t liveLoadPayloads();

}  // namespace kestrune
