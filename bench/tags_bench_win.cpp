// The tag figures of a folder load under Wine, on the flat "Big Folder" of
// the bench library, with the album, genre and length columns shown:
//   revisit-tags-vs-first-rows  a second visit until every tag is shown,
//                               against the first visit's rows shown;
//   tag-pass-vs-queries         the first visit's completion pass (rows shown
//                               to the load's end) against a worker thread
//                               that makes the same host queries bare.
// And on a library of 200,000 songs in artist and album folders (with the
// flat folder of 20,000 among them), benchLibraryTags:
//   tag-cache-bytes-per-song    the cache's memory after a sweep of every
//                               folder with the tag columns, a song;
//   library-revisit-200k-vs-first-rows
//                               a second sweep with the tag columns, until
//                               every folder's tags are in, against the same
//                               sweep without them;
//   restart-revisit-20k-vs-first-rows
//                               the cache saved as at quit and read as after
//                               init, then the 20,000-song folder with every
//                               tag column (sorted by size) until its tags
//                               are in, from the read's start, against that
//                               folder's first rows on a visit that asks the
//                               player (and against the revisit's own rows).
// Each figure is the ratio of one pair of runs taken in turn; min, median
// and max of the pairs are printed.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/devhost.h"
#include "host/host_win.h"
#include "model/columns.h"
#include "model/loader_win.h"
#include "model/tag_cache_file.h"
#include "model/tag_cache_file_win.h"
#include "resources/resource_ids.h"
#include "bench_support_win.h"
#include "plugin_stage_win.h"

namespace kestrune {

namespace {

using bench_support::nowMs;
using bench_support::pumpUntil;

constexpr int kPairs = 5;


void printSpread(const char* name, std::vector<double> values, const char* unit) {
  std::sort(values.begin(), values.end());
  std::printf("bench %s %.3f %s (min %.3f, max %.3f, %u pairs)\n", name, values[values.size() / 2], unit,
              values.front(), values.back(), static_cast<unsigned>(values.size()));
}

bool rowsShown = false;
double rowsShownAt = 0;
void onRowsShown(int pane) {
  if (!rowsShown && plugin().panes[pane].visible.count() > 0) {
    rowsShown = true;
    rowsShownAt = nowMs();
  }
}


struct Load {
  double rowsMs = -1;  // start to rows shown
  double endMs = -1;   // start to the load's end: every tag shown
};

Load timedLoad(const std::wstring& folder) {
  Load load;
  plugin().panes[0].folder = toU16(folder);
  rowsShown = false;
  const double start = nowMs();
  startPaneLoad(plugin().browserContext, 0);
  if (!pumpUntil([] { return !plugin().panes[0].loading; }, 600000)) return load;
  load.endMs = nowMs() - start;
  if (rowsShown) load.rowsMs = rowsShownAt - start;
  return load;
}

// The bare queries: the ones the completion pass makes for these songs with
// the album, genre and length columns shown, from a thread of their own.
struct BareJob {
  HWND player;
  PassThroughCount* passes;
  const std::vector<std::u16string>* songs;
};

DWORD WINAPI bareQueries(void* param) {
  const BareJob& job = *static_cast<BareJob*>(param);
  for (const std::u16string& path : *job.songs) {
    (void)queryLengthTitle(job.player, path, 120, *job.passes);
    (void)queryMetadata(job.player, path, u"album", 50);
    (void)queryMetadata(job.player, path, u"genre", 50);
  }
  return 0;
}

double bareQueriesMs(const std::vector<std::u16string>& songs) {
  BareJob job{plugin().browserContext.host.player, &plugin().titlePasses, &songs};
  const double start = nowMs();
  HANDLE thread = CreateThread(nullptr, 0, bareQueries, &job, 0, nullptr);
  if (!thread) return -1;
  // As the UI thread does while a load runs: it answers the sent queries.
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  CloseHandle(thread);
  return nowMs() - start;
}

// The stand-in host answering from the library's tag table, and the
// plugin's state with one list in a view of its own.
struct Stage {
  devhost::Host host;
  HWND view = nullptr;

  explicit Stage(const std::wstring& library) : view(bench_support::stagePlugin(host, library, onRowsShown)) {}
  ~Stage() {
    Plugin& s = plugin();
    for (Pane& pane : s.panes) {
      abandonLoad(pane);
      clearEntries(pane);
    }
    s.tags.clear();
    s.browserContext.rowsShown = nullptr;
    s.view = nullptr;
    DestroyWindow(view);
    stopDispatcher(plugin());
  }
};

}  // namespace

void benchTags(const std::wstring& library) {
  const std::wstring folder = library + L"\\Big Folder\\";
  Stage stage(library);
  Plugin& s = plugin();
  s.options.showAlbum = s.options.showGenre = s.options.showLength = 1;

  // A first load warms the file system's caches and the heap for all the pairs.
  s.options.showAlbum = s.options.showGenre = s.options.showLength = 0;
  (void)timedLoad(folder);
  s.options.showAlbum = s.options.showGenre = s.options.showLength = 1;
  std::vector<double> revisitRatios, passRatios, firstRows, revisits, passes, bares;
  std::vector<std::u16string> songs;
  for (int pair = 0; pair < kPairs; ++pair) {
    s.tags.clear();
    const Load first = timedLoad(folder);
    const Load again = timedLoad(folder);
    if (first.rowsMs <= 0 || again.endMs <= 0) {
      std::printf("warning: a load of %ls did not finish\n", folder.c_str());
      break;
    }
    if (songs.empty()) {
      for (FileEntry* e : s.panes[0].full)
        if (isMediaKind(e->kind) && !e->isPosition()) songs.push_back(e->path);
      std::printf("bench tags-songs %u songs (%u kept in the tag cache, %u bytes)\n",
                  static_cast<unsigned>(songs.size()), static_cast<unsigned>(s.tags.count()),
                  static_cast<unsigned>(s.tags.bytes()));
    }
    const double pass = first.endMs - first.rowsMs;
    const double bare = bareQueriesMs(songs);
    firstRows.push_back(first.rowsMs);
    revisits.push_back(again.endMs);
    passes.push_back(pass);
    bares.push_back(bare);
    revisitRatios.push_back(again.endMs / first.rowsMs);
    passRatios.push_back(pass / bare);
    std::printf("bench tags-pair-%d first-rows %.1f ms, revisit-all-tags %.1f ms, pass %.1f ms, bare %.1f ms\n",
                pair, first.rowsMs, again.endMs, pass, bare);
  }
  if (!revisitRatios.empty()) {
    printSpread("first-rows-with-tags-ms", firstRows, "ms");
    printSpread("revisit-all-tags-ms", revisits, "ms");
    printSpread("revisit-tags-vs-first-rows", revisitRatios, "x");
    printSpread("tag-pass-ms", passes, "ms");
    printSpread("tag-bare-queries-ms", bares, "ms");
    printSpread("tag-pass-vs-queries", passRatios, "x");
  }

}

namespace {

// The folders below `folder` (ending in a backslash) that hold files, the
// folder itself first.
void foldersWithFiles(const std::wstring& folder, std::vector<std::wstring>& out) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> below;
  bool files = false;
  do {
    const std::wstring name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files = true;
    else if (name != L"." && name != L"..")
      below.push_back(folder + name + L"\\");
  } while (FindNextFileW(find, &data));
  FindClose(find);
  if (files) out.push_back(folder);
  for (const std::wstring& b : below) foldersWithFiles(b, out);
}

void showTagColumns(bool album, bool every) {
  Options& o = plugin().options;
  o.showAlbum = o.showGenre = o.showLength = album ? 1 : 0;
  o.showTrackNumber = o.showYear = o.showBitrate = o.showSongTitles = every ? 1 : 0;
}

// Every folder listed in turn, each until its load ended: ms, or -1.
double sweep(const std::vector<std::wstring>& folders) {
  const double start = nowMs();
  for (const std::wstring& f : folders)
    if (timedLoad(f).endMs < 0) return -1;
  return nowMs() - start;
}

}  // namespace

void benchLibraryTags(const std::wstring& library) {
  constexpr int kLibraryPairs = 3;
  std::vector<std::wstring> folders;
  foldersWithFiles(library + L"\\", folders);
  Stage stage(library);
  Plugin& s = plugin();
  // A first sweep without tags warms the file system's caches.
  showTagColumns(false, false);
  const double cold = sweep(folders);
  showTagColumns(true, false);
  s.tags.clear();
  const double first = sweep(folders);
  std::printf("bench library-folders %u folders, sweeps: cold %.0f ms, first with tags %.0f ms\n",
              static_cast<unsigned>(folders.size()), cold, first);
  std::printf("bench tag-cache-bytes-per-song %.1f bytes (%u songs kept, %u bytes)\n",
              static_cast<double>(s.tags.bytes()) / static_cast<double>(std::max<std::size_t>(1, s.tags.count())),
              static_cast<unsigned>(s.tags.count()), static_cast<unsigned>(s.tags.bytes()));
  std::vector<double> revisit;
  for (int pair = 0; pair < kLibraryPairs && first > 0; ++pair) {
    showTagColumns(false, false);
    const double bare = sweep(folders);
    showTagColumns(true, false);
    const double again = sweep(folders);
    if (bare <= 0 || again <= 0) break;
    std::printf("bench library-pair-%d without tags %.0f ms, again with tags %.0f ms\n", pair, bare, again);
    revisit.push_back(again / bare);
  }
  if (!revisit.empty()) printSpread("library-revisit-200k-vs-first-rows", revisit, "x");

  // Quit and start: the cache saved over its file and read back on its
  // thread, the 20k folder listed at once.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  s.tagsFile.path = toU16(std::wstring(temp) + L"kestrune-bench-" + std::wstring(kTagCacheFileName.begin(), kTagCacheFileName.end()));
  const std::wstring big = library + L"\\Big Folder\\";
  std::vector<double> restart, ownRows, reads, saves;
  showTagColumns(true, true);
  // Sorted by size, no tag is asked before the rows: the rows come first and
  // the tags follow, from the cache or the player.
  s.options.sortColumn = sortcolOf(ColumnId::Size);
  for (int pair = 0; pair < kPairs; ++pair) {
    s.tags.forgetFolder(toU16(big));
    const Load visit = timedLoad(big);  // asks the player: the folder is visited last
    const double saveStart = nowMs();
    saveTagCacheAtQuit(s.tagsFile, s.tags);
    const double readStart = nowMs();
    startTagCacheRead(s.tagsFile, s.tags);
    const Load again = timedLoad(big);
    const double revisitEnd = nowMs();
    if (s.tagsFile.reading) WaitForSingleObject(s.tagsFile.reading.get(), INFINITE);
    if (visit.rowsMs <= 0 || again.endMs <= 0) break;
    // And the read alone, with no load beside it.
    saveTagCacheAtQuit(s.tagsFile, s.tags);
    const double aloneStart = nowMs();
    startTagCacheRead(s.tagsFile, s.tags);
    if (s.tagsFile.reading) WaitForSingleObject(s.tagsFile.reading.get(), INFINITE);
    const double readEnd = nowMs();
    std::printf("bench restart-pair-%d first rows %.1f ms, revisit after start %.1f ms, save %.0f ms, "
                "read alone %.0f ms (%u songs back)\n",
                pair, visit.rowsMs, revisitEnd - readStart, readStart - saveStart, readEnd - aloneStart,
                static_cast<unsigned>(s.tags.count()));
    restart.push_back((revisitEnd - readStart) / visit.rowsMs);
    if (again.rowsMs > 0) ownRows.push_back(again.endMs / again.rowsMs);
    saves.push_back(readStart - saveStart);
    reads.push_back(readEnd - aloneStart);
  }
  if (!restart.empty()) {
    printSpread("tag-cache-quit-save-ms", saves, "ms");
    printSpread("tag-cache-start-read-ms", reads, "ms");
    printSpread("restart-revisit-20k-vs-first-rows", restart, "x");
    if (!ownRows.empty()) printSpread("restart-revisit-20k-vs-its-rows", ownRows, "x");
  }
  saveTagCacheAtQuit(s.tagsFile, s.tags);
  DeleteFileW(asW(s.tagsFile.path));
  s.tagsFile.path.clear();
}

}  // namespace kestrune
