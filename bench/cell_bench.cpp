// The cell answers of a 100,000-row pane: every column of every row asked
// into a 260-character buffer, as the list control does when it draws,
// against a bare copy of the same texts, precomputed, into the same buffer.
// The allocations made while the cells are asked are counted. After the
// benchmarks it prints
//   bench cell-allocations <count> allocations
//   bench cell-time-vs-copy <ratio> ratio
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "browser/cells.h"

#include "counting_new.h"
#include "recorder.h"

namespace {

using namespace kestrune;

constexpr int kRows = 100000;
constexpr int kColumns = 13;
constexpr std::size_t kBufferSize = 260;
constexpr std::size_t kCells = static_cast<std::size_t>(kRows) * kColumns;
constexpr std::uint64_t kYear2020 = 132223104000000000ULL;  // 2020-01-01 as a file time
constexpr std::uint64_t kTicksPerSecond = 10000000;

std::u16string ascii16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::unique_ptr<PlayStats> statsAt(std::uint64_t first, std::uint64_t last, std::int32_t count) {
  auto s = std::make_unique<PlayStats>();
  s->playCount = count;
  s->rating = count * 3;
  s->playLength = count * 200;
  s->firstPlayed = FileTime32{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32)};
  s->lastPlayed = FileTime32{static_cast<std::uint32_t>(last), static_cast<std::uint32_t>(last >> 32)};
  return s;
}

// A pane as the loader leaves it: the parent row, a few folders, tagged songs
// and videos with statistics for most, a few other files and CD tracks, and a
// position row under every twentieth song.
std::vector<std::unique_ptr<FileEntry>> makeRows() {
  static const char* const kArtists[] = {"The Beatles", "Abba", "AC-DC", "Blur", "Coldplay", "the Doors",
                                         "Queen", "Radiohead", "U2", "Zappa", "Pink Floyd", "THE CURE"};
  static const char* const kWords[] = {"love", "Night", "road", "Song", "DREAM", "light",
                                       "Heart", "Fire", "rain", "Time", "blue", "Home"};
  static const char* const kGenres[] = {"Rock", "Pop", "Jazz", "Classical", "Electronic", "Folk", "Blues"};
  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

  std::vector<std::unique_ptr<FileEntry>> rows;
  rows.reserve(kRows);
  auto parent = std::make_unique<FileEntry>();
  parent->kind = EntryKind::Parent;
  parent->displayName = u"..";
  rows.push_back(std::move(parent));
  while (rows.size() < static_cast<std::size_t>(kRows)) {
    auto e = std::make_unique<FileEntry>();
    const std::size_t i = rows.size();
    std::string name = kArtists[pick(std::size(kArtists))];
    name += " - ";
    name += std::to_string(pick(20) + 1);
    name += " ";
    name += kWords[pick(std::size(kWords))];
    name += " ";
    name += kWords[pick(std::size(kWords))];
    e->created = kYear2020 + pick(4 * 365 * 86400) * kTicksPerSecond;
    if (i % 1000 == 0) {
      e->kind = EntryKind::Folder;
      e->displayName = ascii16(name);
      rows.push_back(std::move(e));
      continue;
    }
    const std::size_t sort = pick(100);
    e->kind = sort < 85 ? EntryKind::Song : sort < 92 ? EntryKind::Video : sort < 97 ? EntryKind::Other
                                                                                   : EntryKind::CdTrack;
    name += e->kind == EntryKind::Video ? ".mkv" : e->kind == EntryKind::Other ? ".txt"
            : e->kind == EntryKind::CdTrack                                     ? ".cda"
                                                                                : ".mp3";
    e->displayName = ascii16(name);
    e->sizeKiB = static_cast<std::int32_t>(500 + pick(20000));
    if (e->kind != EntryKind::Other) e->lengthSeconds = static_cast<std::int32_t>(30 + pick(900));
    if (e->kind == EntryKind::Song || e->kind == EntryKind::Video) {
      e->track = static_cast<std::int32_t>(pick(20) + 1);
      e->year = pick(10) == 0 ? -1 : static_cast<std::int32_t>(1960 + pick(64));
      e->bitrate = static_cast<std::int32_t>(128 + 32 * pick(6));
    }
    if (e->kind != EntryKind::Other) {
      e->album = ascii16(std::string(kWords[pick(std::size(kWords))]) + " " + kWords[pick(std::size(kWords))]);
      e->genre = ascii16(kGenres[pick(std::size(kGenres))]);
    }
    if (e->kind != EntryKind::CdTrack && pick(5) != 0) {
      const std::uint64_t first = kYear2020 + pick(365 * 86400) * kTicksPerSecond;
      e->stats = statsAt(first, first + pick(3 * 365 * 86400) * kTicksPerSecond,
                         static_cast<std::int32_t>(pick(200)));
    }
    const bool withPosition = e->kind == EntryKind::Song && i % 20 == 0;
    FileEntry* song = e.get();
    rows.push_back(std::move(e));
    if (withPosition && rows.size() < static_cast<std::size_t>(kRows)) {
      auto row = std::make_unique<FileEntry>();
      row->kind = EntryKind::Song;
      row->displayName = u"01:30 - Intro";
      row->positionSeconds = 90;
      row->bitrate = row->track = row->year = 0;
      row->song = song;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

struct Fixture {
  std::vector<std::unique_ptr<FileEntry>> rows = makeRows();
  std::vector<const FileEntry*> visible;
  std::vector<std::u16string> texts;  // by row, then column

  Fixture() {
    visible.reserve(rows.size());
    for (const auto& e : rows) visible.push_back(e.get());
    texts.reserve(kCells);
    char16_t buffer[kBufferSize];
    for (const FileEntry* e : visible)
      for (int c = 0; c < kColumns; ++c) {
        const std::size_t n =
            writeCellText(*e, static_cast<ColumnId>(c), true, utcCalendar, buffer, kBufferSize);
        texts.emplace_back(buffer, n);
      }
  }
};

Fixture& fixture() {
  static Fixture* f = new Fixture;
  return *f;
}

std::size_t g_cellAllocations = 0;

// One pass over every cell of the pane; the allocations it makes are added up.
std::size_t askEveryCell(const Fixture& f) {
  char16_t buffer[kBufferSize];
  std::size_t written = 0;
  const std::size_t before = bench_alloc::allocations;
  for (const FileEntry* e : f.visible)
    for (int c = 0; c < kColumns; ++c) {
      written += writeCellText(*e, static_cast<ColumnId>(c), true, utcCalendar, buffer, kBufferSize);
      benchmark::DoNotOptimize(buffer);
    }
  g_cellAllocations += bench_alloc::allocations - before;
  return written;
}

void cell_text_100k(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(askEveryCell(f));
  state.counters["cells"] = static_cast<double>(kCells);
}
BENCHMARK(cell_text_100k)->Unit(benchmark::kMillisecond);

// The same texts, already made, copied into the buffer and cut the same way.
void bare_copy_100k(benchmark::State& state) {
  const Fixture& f = fixture();
  char16_t buffer[kBufferSize];
  for (auto _ : state) {
    std::size_t written = 0;
    for (const std::u16string& t : f.texts) {
      const std::size_t n = t.size() < kBufferSize - 1 ? t.size() : kBufferSize - 1;
      t.copy(buffer, n);
      buffer[n] = u'\0';
      written += n;
      benchmark::DoNotOptimize(buffer);
    }
    benchmark::DoNotOptimize(written);
  }
  state.counters["cells"] = static_cast<double>(kCells);
}
BENCHMARK(bare_copy_100k)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  // One more pass, so that the count stands even when a filter skipped the
  // timed one.
  askEveryCell(fixture());
  std::printf("bench cell-allocations %zu allocations\n", g_cellAllocations);
  // Both benchmarks treat the same number of cells, so the ratio of their
  // times per pass is the ratio of their times per cell.
  const auto cells = recorder.seconds.find("cell_text_100k");
  const auto copy = recorder.seconds.find("bare_copy_100k");
  if (cells != recorder.seconds.end() && copy != recorder.seconds.end() && copy->second > 0)
    std::printf("bench cell-time-vs-copy %.2f ratio\n", cells->second / copy->second);
  return 0;
}
