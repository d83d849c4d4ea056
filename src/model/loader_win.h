// The folder loader: one thread per pane lists the pane's folder and asks
// the player for metadata; the UI thread takes its results.
//
// The thread never touches a pane. It builds its entries privately and posts
// them to the dispatcher when the enumeration ends; the completion pass then
// posts field updates in batches. Every payload carries the id of its load,
// and the UI thread drops payloads of a load that is no longer the pane's.
// A new load never waits for the old thread, which stops at its next check.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace kestrune {

// Starts loading pane `pane`'s folder; returns at once.
void startLoad(int pane);
// Abandons every running load (quit). Their threads stop at their next check.
void abandonLoads();
// Abandons one pane's running load (its view closed).
void abandonLoad(int pane);

// Filters, sorts and shows a pane's entries and writes its status line. Does
// nothing while no browser view is open. UI thread.
void refreshPane(int pane);
// Writes a pane's status line from its current totals. UI thread.
void writePaneStatus(int pane);

// Handlers of the dispatcher's load messages (UI thread). kLoadCompleted
// carries the load's id in place of a payload.
void onLoadMessage(UINT message, LPARAM payload);
// Frees a load payload that never reached its handler.
void discardLoadMessage(UINT message, LPARAM payload);

// Seams for the Windows layer that shows panes, all called on the UI thread:
// a pane's rows were rebuilt (set the row count and redraw), one row changed,
// and a pane's status text changed.
using PaneFn = void (*)(int pane);
using PaneRowFn = void (*)(int pane, std::int32_t row);
extern PaneFn paneRowsChanged;
extern PaneRowFn paneRowChanged;
extern PaneFn paneStatusChanged;

// Seam for tests: the shell's small-icon index of a path (0 when none).
using ShellIconFn = std::int32_t (*)(std::u16string_view path);
extern ShellIconFn shellIconIndex;

// Seam for tests: the loader's own allocations fail as when memory runs out
// (they throw std::bad_alloc). A load reads it when it starts.
struct LoaderFaults {
  // The enumeration's lists hold at most this many entries (the parent
  // entry and position rows count); -1: no limit.
  std::int32_t listedBeforeFailure = -1;
  // The batch that hands the listed entries to the UI thread cannot be made.
  bool handOverFails = false;
  // The completion pass fetches this many entries, then runs out; -1: never.
  std::int32_t completedBeforeFailure = -1;
  // The pane's full list takes at most this many of the listed entries; read
  // on the UI thread when they arrive. -1: no limit.
  std::int32_t takenBeforeFailure = -1;
};
extern LoaderFaults loaderFaults;

// The status control of a pane: 1001 with one list, else 1073 / 1074.
int statusControlId(int pane, bool twoLists);

}  // namespace kestrune
