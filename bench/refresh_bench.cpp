// The refresh of a 100,000-song folder (filter, totals, sort by name) against
// a bare std::sort of the same names, the refresh with a search text, a
// re-sort alone, and the heap bytes that one song entry costs. After the
// benchmarks it prints
//   bench refresh-100k-vs-std-sort <ratio> ratio
//   bench entry-heap-bytes <n> bytes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "model/pane.h"
#include "model/sorting.h"

#include "counting_new.h"
#include "recorder.h"

namespace {

using namespace kestrune;

constexpr int kEntries = 100000;
const std::u16string kFolder = u"D:\\Music\\Collection\\";

std::u16string ascii16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Names as a music folder has them: artists with and without "The ", mixed
// case, track numbers, a few "~" names and a few folders.
std::vector<std::u16string> folderNames() {
  static const char* const kArtists[] = {"The Beatles", "the Who", "Abba", "AC-DC", "Blur", "Coldplay", "the Doors",
                                         "Eagles", "Queen", "Radiohead", "The Rolling Stones", "U2", "Zappa",
                                         "Nirvana", "Pink Floyd", "THE CURE", "Oasis", "Muse", "Genesis", "Yes"};
  static const char* const kWords[] = {"love", "Night", "road", "Song", "DREAM", "light", "Heart", "Fire", "rain",
                                       "Time", "blue", "Home", "live", "Star", "moon", "Way", "Day", "Sky"};
  std::mt19937 rng(42);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<std::u16string> names;
  names.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    std::string n;
    if (pick(200) == 0) n += "~";
    n += kArtists[pick(std::size(kArtists))];
    n += " - ";
    const std::size_t track = pick(30) + 1;
    if (track < 10) n += "0";
    n += std::to_string(track);
    n += " ";
    n += kWords[pick(std::size(kWords))];
    n += " ";
    n += kWords[pick(std::size(kWords))];
    if (pick(4) == 0) n += " (" + std::to_string(1960 + pick(60)) + ")";
    n += pick(10) == 0 ? ".flac" : ".mp3";
    names.push_back(ascii16(n));
  }
  return names;
}

const std::vector<std::u16string>& names() {
  static const std::vector<std::u16string> n = folderNames();
  return n;
}

// An entry as the loader makes one: its path kept in the store, its names
// views of the path's end.
FileEntry* songEntry(EntryStore& store, std::u16string_view name) {
  FileEntry* e = &store.make();
  e->kind = EntryKind::Song;
  e->path = store.keep(kFolder, name);
  e->sortName = EntryText::viewOf(e->path.view().substr(kFolder.size()));
  e->displayName.share(e->sortName);
  e->sizeKiB = static_cast<std::int32_t>(name.size() * 97);
  e->lengthSeconds = static_cast<std::int32_t>(name.size() * 7);
  return e;
}

// 100,000 entries in load order: about a tenth of them position rows under
// their songs, a few folders and the parent.
void fillPane(Pane& pane) {
  const std::vector<std::u16string>& n = names();
  EntryStore& store = pane.store();
  FileEntry* parent = &store.make();
  parent->kind = EntryKind::Parent;
  parent->displayName = parent->sortName = parent->path = u"..";
  pane.full.append(parent);
  int i = 1;
  while (i < kEntries) {
    FileEntry* song = songEntry(store, n[static_cast<std::size_t>(i)]);
    if (i % 500 == 0) song->kind = EntryKind::Folder;
    pane.full.append(song);
    ++i;
    if (i % 10 == 0 && i < kEntries) {
      FileEntry* row = &store.make();
      row->kind = EntryKind::Song;
      row->sortName.share(song->sortName);
      row->path.share(song->path);
      row->displayName = store.keep(u"01:30 - Intro");
      row->positionSeconds = 90;
      row->song = song;
      pane.full.append(row);
      ++i;
    }
  }
}

Pane& benchPane() {
  static Pane* pane = [] {
    auto* p = new Pane;
    fillPane(*p);
    return p;
  }();
  return *pane;
}

// Refreshes the 100,000-entry pane under a search text.
void refreshWith(benchmark::State& state, const char16_t* search) {
  Pane& pane = benchPane();
  pane.searchText = search;
  for (auto _ : state) {
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    benchmark::DoNotOptimize(pane.visible.count());
  }
  state.counters["entries"] = pane.visible.count();
  pane.searchText.clear();
}

// A two-word search that keeps most entries, so that the sort still has
// nearly all of them to order.
void refresh_100k(benchmark::State& state) { refreshWith(state, u"e a"); }
void refresh_100k_no_search(benchmark::State& state) { refreshWith(state, u""); }
BENCHMARK(refresh_100k_no_search)->Unit(benchmark::kMillisecond);
BENCHMARK(refresh_100k)->Unit(benchmark::kMillisecond);

void std_sort_100k(benchmark::State& state) {
  const std::vector<std::u16string>& n = names();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::u16string> copy = n;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(std_sort_100k)->Unit(benchmark::kMillisecond);

void refresh_100k_search(benchmark::State& state) { refreshWith(state, u"the \"love \""); }
BENCHMARK(refresh_100k_search)->Unit(benchmark::kMillisecond);

// A column click: the visible list re-sorted, without the filter.
void sort_visible_100k(benchmark::State& state) {
  Pane& pane = benchPane();
  pane.searchText.clear();
  refreshEntries(pane, SortSettings{ColumnId::Name, 0});
  std::int32_t direction = 0;
  for (auto _ : state) {
    direction ^= 1;
    sortVisible(pane.visible, SortSettings{direction ? ColumnId::Size : ColumnId::Name, direction});
    benchmark::DoNotOptimize(pane.visible.count());
  }
}
BENCHMARK(sort_visible_100k)->Unit(benchmark::kMillisecond);

// The visible list's rebuild alone: emptied, then 100,000 appends.
void visible_rebuild_100k(benchmark::State& state) {
  Pane& pane = benchPane();
  for (auto _ : state) {
    pane.visible.clearKeepingStorage();
    for (FileEntry* e : pane.full) pane.visible.append(e);
    benchmark::DoNotOptimize(pane.visible.count());
  }
}
BENCHMARK(visible_rebuild_100k)->Unit(benchmark::kMillisecond);


// What one song entry of a 40-character path costs on the heap: the record
// and its text in a load's store, as the loader fills them.
std::size_t entryHeapBytes() {
  const std::u16string folder = u"D:\\Music\\ABBA\\Gold\\";
  const std::u16string name = u"08 Dancing Queen.flac";  // 19 + 21 = 40 characters
  constexpr int kCount = 4096;
  const std::size_t before = bench_alloc::allocatedBytes;
  {
    EntryStore store;
    for (int i = 0; i < kCount; ++i) {
      FileEntry& e = store.make();
      e.kind = EntryKind::Song;
      e.path = store.keep(folder, name);
      e.sortName = EntryText::viewOf(e.path.view().substr(folder.size()));
      e.displayName.share(e.sortName);
    }
    return (bench_alloc::allocatedBytes - before) / kCount;
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  const auto refresh = recorder.seconds.find("refresh_100k");
  const auto baseline = recorder.seconds.find("std_sort_100k");
  if (refresh != recorder.seconds.end() && baseline != recorder.seconds.end() && baseline->second > 0)
    std::printf("bench refresh-100k-vs-std-sort %.2f ratio\n", refresh->second / baseline->second);
  std::printf("bench entry-heap-bytes %zu bytes\n", entryHeapBytes());
  return 0;
}
