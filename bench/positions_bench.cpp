// The positions file's load through the core: text of N songs to a filled
// store, and the map alone, to show the load grows linearly.
#include <benchmark/benchmark.h>

#include "persist/ini.h"
#include "persist/options_file.h"
#include "positions/positions_file.h"

namespace {

using namespace kestrune;

std::u16string positionsText(int songs) {
  PositionStore store;
  for (int i = 0; i < songs; ++i)
    store.set(u"Music\\Artist " + decimalText(i % 97) + u"\\Song number " + decimalText(i) + u".mp3",
              u"60|Intro|" + decimalText(120 + i % 60) + u"|Verse|" + decimalText(300 + i % 90) + u"|Outro");
  IniFile file;
  file.write(kIniSection, positionValues(store));
  return file.serialize();
}

void BM_PositionsLoad(benchmark::State& state) {
  const std::u16string text = positionsText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PositionStore store;
    readPositions(IniFile::parse(text), store);
    benchmark::DoNotOptimize(store.count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PositionsLoad)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
