// Folder-load figures at the listing limit, under Wine: each ratio is taken
// from pairs that alternate the plugin's load with a bare
// FindFirstFileExW(FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH) loop over the
// same folder, and printed as the median with the pairs' min and max:
//   enumeration-vs-bare       20k: start load to rows shown, default columns
//   first-rows-vs-bare        20k: the same with length, album and genre shown
//   view-first-rows-vs-bare   100k: node selected in the host to rows shown
//   load-ui-hold-ms           100k: the longest single hold of the UI thread
//                             from Start load (which lets go of the previous
//                             rows) to the load's end, tag columns on
//   entry-bytes               heap bytes (blocks and their overhead) that the
//                             loaded pane holds per entry once its load ended
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/devhost.h"
#include "model/loader_win.h"
#include "resources/resource_ids.h"
#include "bench_support_win.h"
#include "plugin_stage_win.h"

namespace kestrune::bench_loads {

namespace {

using bench_support::nowMs;
using bench_support::bareListing;


struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void printSpread(const char* name, const std::vector<double>& values, const char* unit) {
  const Spread s = spread(values);
  std::printf("bench %s %.3f %s\n", name, s.median, unit);
  std::printf("bench %s-min %.3f %s\n", name, s.min, unit);
  std::printf("bench %s-max %.3f %s\n", name, s.max, unit);
}


double bareMs(const std::wstring& folder) {
  const double start = nowMs();
  bareListing(folder);
  return nowMs() - start;
}

// Runs this thread's messages until `done` or `milliseconds` have passed;
// `longest` gets the longest single stretch spent in the loop's calls (a
// message dispatched, or the messages sent to this thread's windows that a
// peek answers), which is how long the UI thread was held at once.
template <typename F>
bool pumpUntil(F&& done, DWORD milliseconds, double* longest = nullptr) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    for (;;) {
      const double begin = nowMs();
      MSG msg;
      const bool got = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
      if (got) DispatchMessageW(&msg);
      if (longest) *longest = std::max(*longest, nowMs() - begin);
      if (!got) break;
    }
  }
  return true;
}

// Heap bytes in use in every heap of the process: the blocks and their
// bookkeeping.
double heapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = std::min<DWORD>(GetProcessHeaps(256, heaps), 256);
  double bytes = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData + entry.cbOverhead;
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

bool rowsShown = false;
void onRowsShown(int pane) {
  if (plugin().panes[pane].visible.count() > 0) rowsShown = true;
}

// The plugin linked into this program, in the stand-in host, with a stand-in
// view: a window with a list where the view's first list goes.
struct DirectDriver {
  devhost::Host host;
  HWND view = nullptr;

  explicit DirectDriver(const std::wstring& library) : view(bench_support::stagePlugin(host, library, onRowsShown)) {}
  ~DirectDriver() {
    emptyPane();
    plugin().browserContext.rowsShown = nullptr;
    plugin().view = nullptr;
    DestroyWindow(view);
    stopDispatcher(plugin());
  }
  void emptyPane() {
    for (Pane& pane : plugin().panes) {
      abandonLoad(pane);
      clearEntries(pane);
    }
  }

  // One load of `folder`: milliseconds from Start load to the rows shown,
  // and the UI thread's longest hold from the start until the load ended or,
  // when a completion pass asks the player for tags (about a millisecond a
  // question under Wine), until `afterRows` milliseconds after the rows.
  bool load(const std::wstring& folder, double& toRows, double& hold, DWORD afterRows = 300) {
    plugin().panes[0].folder = toU16(folder);
    rowsShown = false;
    hold = 0;
    const double start = nowMs();
    startPaneLoad(plugin().browserContext, 0);
    hold = nowMs() - start;
    if (!pumpUntil([] { return rowsShown; }, 300000, &hold)) return false;
    toRows = nowMs() - start;
    pumpUntil([] { return !plugin().panes[0].loading; }, afterRows, &hold);
    return true;
  }
};

// Lets the threads of the last load stop (a completion pass of tag columns
// would go on asking) or finish freeing, so that neither side of a pair
// shares the machine with them.
void quiesce() {
  for (Pane& pane : plugin().panes) abandonLoad(pane);
  pumpUntil([] { return false; }, 150);
}

// Alternating pairs of the plugin's load and the bare loop: the ratio of
// each pair. `name` gets the medians of both sides in milliseconds too.
std::vector<double> loadPairs(DirectDriver& d, const std::wstring& folder, int pairs, const char* name) {
  std::vector<double> ratios, ours, bare;
  for (int i = 0; i < pairs; ++i) {
    double toRows = 0, hold = 0;
    quiesce();
    if (!d.load(folder, toRows, hold)) return {};
    quiesce();
    const double b = bareMs(folder);
    ratios.push_back(toRows / b);
    ours.push_back(toRows);
    bare.push_back(b);
  }
  std::printf("bench %s-ms %.3f ms (bare loop %.3f ms)\n", name, spread(ours).median, spread(bare).median);
  return ratios;
}

void directFigures(const std::wstring& library20k, const std::wstring& library100k) {
  const std::wstring big20k = library20k + L"\\Big Folder\\", big100k = library100k + L"\\Big Folder\\";
  if (bareListing(big20k) < 1000 || bareListing(big100k) < 1000) {
    std::printf("warning: no big folders under %ls and %ls; no load figures\n", library20k.c_str(),
                library100k.c_str());
    return;
  }
  {
    DirectDriver d(library20k);
    double toRows = 0, hold = 0;
    d.load(big20k, toRows, hold);  // warms the caches of both
    printSpread("enumeration-vs-bare", loadPairs(d, big20k, 9, "enumeration"), "x");
    Options& o = plugin().options;
    o.showAlbum = o.showGenre = o.showLength = 1;
    printSpread("first-rows-vs-bare", loadPairs(d, big20k, 9, "first-rows"), "x");
  }
  DirectDriver d(library100k);
  // Entry bytes: what a loaded pane holds once its load ended, with the
  // default columns (no completion pass), measured from an empty pane.
  {
    d.emptyPane();
    Sleep(300);  // rows handed to another thread to free are gone
    const double before = heapBytesInUse();
    double toRows = 0, hold = 0;
    if (!d.load(big100k, toRows, hold, 60000) || plugin().panes[0].loading) return;
    Sleep(300);
    const double after = heapBytesInUse();
    const double perEntry = (after - before) / std::max(1, plugin().panes[0].full.count());
    std::printf("bench entry-bytes %.1f bytes (%d entries)\n", perEntry, plugin().panes[0].full.count());
  }
  // The UI thread's longest hold: each load lets go of the rows of the one
  // before, and a completion pass of tag columns runs behind the rows.
  Options& o = plugin().options;
  o.showAlbum = o.showGenre = o.showLength = 1;
  std::vector<double> holds, toRowsMs;
  for (int i = 0; i < 5; ++i) {
    double toRows = 0, hold = 0;
    if (!d.load(big100k, toRows, hold)) return;
    holds.push_back(hold);
    toRowsMs.push_back(toRows);
  }
  printSpread("load-ui-hold-ms", holds, "ms");
  printSpread("load-100k-first-rows-ms", toRowsMs, "ms");
  quiesce();
  std::vector<double> bare;
  for (int i = 0; i < 5; ++i) bare.push_back(bareMs(big100k));
  printSpread("bare-listing-100k-ms", bare, "ms");
}

// ---- A real view in the stand-in host ---------------------------------------

// From the selection of a mapped folder's node to its first rows in the
// view's list, against the bare loop over the same folder.
void viewFigures(const std::wstring& library100k) {
  const std::wstring big = library100k + L"\\Big Folder\\";
  if (bareListing(big) < 1000) return;
  const bench_support::BigFolderOptions options(L"kestrune-bench-view-loads", big);
  const std::wstring& folder = options.folder();
  {
    devhost::Settings settings;
    settings.visible = true;
    settings.pluginFolder = toAnsi(toU16(folder));
    devhost::Host host(settings);
    host.model().logQueries = false;
    host.model().loadTags(library100k);
    const std::wstring path = bench_support::dllBesideProgram();
    if (host.load(path) && host.init() == 0) {
      const devhost::Node* node = host.findNode(L"Big");
      const devhost::Node* root = host.findNode(L"Browser");
      std::vector<double> ratios, ours, bare, holds;
      double first = 0;
      for (int i = 0; node && root && i < 6; ++i) {
        host.selectNode(root->id);  // the options page: the next selection opens a new view
        host.pump(50);
        // The UI thread is held by the selection itself (the host creates
        // the view inside it), then by each message up to the first rows.
        const double start = nowMs();
        if (!host.selectNode(node->id)) break;
        double hold = nowMs() - start;
        HWND list = GetDlgItem(host.view(), IDC_LIST0);
        if (!pumpUntil([&] { return ListView_GetItemCount(list) > 0; }, 300000, &hold)) break;
        const double rows = nowMs() - start;
        holds.push_back(hold);
        host.pump(100);  // the default columns ask the player nothing more
        // The first visit of the process: nothing of the view was made yet.
        if (i == 0) {
          first = rows;
          continue;
        }
        const double b = bareMs(big);
        ratios.push_back(rows / b);
        ours.push_back(rows);
        bare.push_back(b);
      }
      printSpread("view-first-rows-vs-bare", ratios, "x");
      std::printf("bench view-first-rows-ms %.3f ms (bare loop %.3f ms)\n", spread(ours).median, spread(bare).median);
      if (!ours.empty()) {
        std::printf("bench first-visit-vs-later-100k %.3f x (first %.3f ms)\n", first / spread(ours).median, first);
        printSpread("view-open-ui-hold-ms", holds, "ms");
      }
    }
    host.quit();
    host.unload();
  }
}

}  // namespace

// With both libraries given (argv[1] 20,000 songs, argv[2] 100,000), prints
// the load figures. True when "--loads-at-limit-only" follows them: the
// caller runs nothing else.
bool runLoadFigures(int argc, char** argv) {
  if (argc < 3) return false;
  const std::wstring library20k = toW(fromAnsi(argv[1])), library100k = toW(fromAnsi(argv[2]));
  // The view first: its first visit is the process's first.
  viewFigures(library100k);
  directFigures(library20k, library100k);
  return argc > 3 && std::string(argv[3]) == "--loads-at-limit-only";
}

}  // namespace kestrune::bench_loads
