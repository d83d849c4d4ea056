// Sorting and searching a pane of 1,000,000 rows, each against std::sort of
// the same names as std::u16string, measured in the same run:
//   sort-1m-vs-std-sort            a click on the name header (the list,
//                                  sorted by name, sorted the other way)
//   sort-1m-load-order-vs-std-sort the load's sort: the rows in load order
//   search-narrow-1m-vs-std-sort   a letter typed into the empty search box
//   search-clear-1m-vs-std-sort    the search box emptied again
//   sort-1m-bytes-per-row          heap bytes a sort takes while it runs
//   pane-order-bytes-per-row       heap bytes the pane keeps per row for its
//                                  searches (the order of every entry)
// The names are those of a generated sample folder ("Artist - Title.ext",
// the folder given as the first argument or in KESTRUNE_BENCH_1M; `./dev
// bench` makes it under build/); without one the program makes names of the
// same shape itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/pane.h"
#include "model/sorting.h"
#include "persist/text_encoding.h"

#include "counting_new.h"
#include "recorder.h"

namespace {

using namespace kestrune;

constexpr std::size_t kRows = 1000000;
const std::u16string kFolder = u"Z:\\work\\build\\bench-library-1m\\Big Folder\\";

std::filesystem::path namesFolder;

// The names of the sample folder, in the order the file system lists them
// (the order a load lists them in).
std::vector<std::u16string> sampleNames() {
  std::vector<std::u16string> names;
  std::error_code error;
  if (namesFolder.empty()) return names;
  for (const auto& item : std::filesystem::directory_iterator(namesFolder, error)) {
    std::u16string name;
    (void)decodeUtf8(item.path().filename().string(), name);
    names.push_back(std::move(name));
    if (names.size() == kRows) break;
  }
  return names;
}

// Names of the same shape as the sample's when there is no sample folder:
// a few thousand artists with hundreds of titles each, from few words.
std::vector<std::u16string> madeNames() {
  static const char16_t* const kFirst[] = {u"Am\u00e9lie", u"Aoife", u"Jos\u00e9", u"Nikolai", u"\u0141ukasz",
                                           u"Oskar", u"Marco", u"The", u"Ana", u"Bj\u00f6rn", u"Chlo\u00e9"};
  static const char16_t* const kLast[] = {u"Brennan", u"M\u00fcller", u"Rossi", u"Garc\u00eda", u"Moreau",
                                          u"\u00d8degaard", u"Nowak", u"Smith", u"Tanaka", u"Silva"};
  static const char16_t* const kWords[] = {u"Blue", u"Bridge", u"Bright", u"Garden", u"Ocean", u"Train",
                                           u"River", u"Song", u"Tide", u"Echo", u"Fire", u"Road"};
  std::mt19937 rng(42);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<std::u16string> names;
  names.reserve(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    std::u16string n = kFirst[pick(std::size(kFirst))];
    n += u" ";
    n += kLast[pick(std::size(kLast))];
    n.push_back(u' ');
    n.push_back(static_cast<char16_t>(u'A' + pick(26)));
    n += u" - ";
    n += kWords[pick(std::size(kWords))];
    n += u" ";
    n += kWords[pick(std::size(kWords))];
    n.push_back(u' ');
    n.push_back(static_cast<char16_t>(u'0' + i % 10));
    n += u".mp3";
    names.push_back(std::move(n));
  }
  return names;
}

const std::vector<std::u16string>& names() {
  static const std::vector<std::u16string> n = [] {
    std::vector<std::u16string> v = sampleNames();
    if (v.size() < kRows / 2) {
      std::printf("warning: no sample folder of 1,000,000 names; made names of its shape\n");
      v = madeNames();
    }
    return v;
  }();
  return n;
}

EntryKind kindOf(std::u16string_view name) {
  return classifyFile(name, [](std::u16string_view) { return std::u16string(); });
}

// The pane as a load leaves it: the parent entry and one entry per name,
// their texts in the pane's store, the visible list built by name.
Pane& benchPane() {
  static Pane* pane = [] {
    auto* p = new Pane;
    EntryStore& store = p->store();
    FileEntry* parent = &store.make();
    parent->kind = EntryKind::Parent;
    parent->path = EntryText::viewOf(u"..");
    parent->displayName.share(parent->path);
    parent->sortName.share(parent->path);
    p->full.append(parent);
    for (const std::u16string& name : names()) {
      FileEntry* e = &store.make();
      e->kind = kindOf(name);
      e->path = store.keep(kFolder, name);
      e->sortName = EntryText::viewOf(e->path.view().substr(kFolder.size()));
      e->displayName.share(e->sortName);
      e->sizeKiB = static_cast<std::int32_t>(name.size() * 97);
      e->lengthSeconds = static_cast<std::int32_t>(name.size() * 7);
      p->full.append(e);
    }
    refreshEntries(*p, SortSettings{ColumnId::Name, 0});
    return p;
  }();
  return *pane;
}

void std_sort_1m(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::u16string> copy = names();
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
    state.PauseTiming();
    copy = {};
    state.ResumeTiming();
  }
}
BENCHMARK(std_sort_1m)->Unit(benchmark::kMillisecond);

// A click on the name header: the list sorted by name is sorted the other way.
void sort_1m(benchmark::State& state) {
  Pane& pane = benchPane();
  std::int32_t direction = 0;
  for (auto _ : state) {
    direction ^= 1;
    sortPaneEntries(pane, SortSettings{ColumnId::Name, direction});
    benchmark::DoNotOptimize(pane.visible.count());
  }
  if (direction) sortPaneEntries(pane, SortSettings{ColumnId::Name, 0});
}
BENCHMARK(sort_1m)->Unit(benchmark::kMillisecond);

// The load's sort: the rows in the order the folder listed them.
void sort_1m_load_order(benchmark::State& state) {
  Pane& pane = benchPane();
  for (auto _ : state) {
    state.PauseTiming();
    EntryList list;
    for (FileEntry* e : pane.full) list.append(e);
    state.ResumeTiming();
    sortVisible(list, SortSettings{ColumnId::Name, 0});
    benchmark::DoNotOptimize(list.count());
  }
  refreshEntries(pane, SortSettings{ColumnId::Name, 0});
}
BENCHMARK(sort_1m_load_order)->Unit(benchmark::kMillisecond);

const std::u16string kLetter(1, u'r');

// A letter typed into the empty search box of the sorted pane.
void search_narrow_1m(benchmark::State& state) {
  Pane& pane = benchPane();
  for (auto _ : state) {
    state.PauseTiming();
    pane.searchText.clear();
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    pane.searchText = kLetter;
    state.ResumeTiming();
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    benchmark::DoNotOptimize(pane.visible.count());
  }
  state.counters["rows"] = pane.visible.count();
}
BENCHMARK(search_narrow_1m)->Unit(benchmark::kMillisecond);

// The search box emptied again: the whole sorted list back.
void search_clear_1m(benchmark::State& state) {
  Pane& pane = benchPane();
  for (auto _ : state) {
    state.PauseTiming();
    pane.searchText = kLetter;
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    pane.searchText.clear();
    state.ResumeTiming();
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    benchmark::DoNotOptimize(pane.visible.count());
  }
  state.counters["rows"] = pane.visible.count();
}
BENCHMARK(search_clear_1m)->Unit(benchmark::kMillisecond);

// The heap bytes a name sort takes while it runs, per row.
double sortBytesPerRow() {
  Pane& pane = benchPane();
  const std::size_t before = bench_alloc::allocatedBytes;
  sortPaneEntries(pane, SortSettings{ColumnId::Name, 1});
  const std::size_t bytes = bench_alloc::allocatedBytes - before;
  sortPaneEntries(pane, SortSettings{ColumnId::Name, 0});
  return static_cast<double>(bytes) / static_cast<double>(pane.visible.count());
}

void ratio(const Recorder& recorder, const char* name, const char* of) {
  const auto a = recorder.seconds.find(of);
  const auto b = recorder.seconds.find("std_sort_1m");
  if (a != recorder.seconds.end() && b != recorder.seconds.end() && b->second > 0)
    std::printf("bench %s %.3f ratio\n", name, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) {
    namesFolder = argv[1];
  } else if (const char* folder = std::getenv("KESTRUNE_BENCH_1M")) {
    namesFolder = folder;
  }
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  ratio(recorder, "sort-1m-vs-std-sort", "sort_1m");
  ratio(recorder, "sort-1m-load-order-vs-std-sort", "sort_1m_load_order");
  ratio(recorder, "search-narrow-1m-vs-std-sort", "search_narrow_1m");
  ratio(recorder, "search-clear-1m-vs-std-sort", "search_clear_1m");
  std::printf("bench sort-1m-bytes-per-row %.1f bytes\n", sortBytesPerRow());
  const Pane& pane = benchPane();
  std::printf("bench pane-order-bytes-per-row %.1f bytes\n",
              static_cast<double>(pane.order.rank.capacity() * sizeof(std::uint32_t)) /
                  static_cast<double>(pane.full.count()));
  return 0;
}
