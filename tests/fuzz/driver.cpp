// Runs a fuzz target without libFuzzer, for the test suite: every file of a
// seed folder, then a fixed number of inputs made by mutating the seeds with
// a fixed random seed, so that a run is repeatable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::vector<std::vector<std::uint8_t>> seeds;
  if (argc > 1 && std::filesystem::is_directory(argv[1])) {
    for (const auto& f : std::filesystem::directory_iterator(argv[1])) {
      std::ifstream in(f.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (seeds.empty()) seeds.emplace_back();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 20000;
  std::mt19937 rng(12345);
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (int i = 0; i < runs; ++i) {
    std::vector<std::uint8_t> input = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const unsigned kind = rng() % 4;
      if (kind == 0 || input.empty()) {
        input.insert(input.begin() + static_cast<long>(input.empty() ? 0 : rng() % input.size()),
                     static_cast<std::uint8_t>(rng()));
      } else if (kind == 1) {
        input[rng() % input.size()] = static_cast<std::uint8_t>(rng());
      } else if (kind == 2) {
        input.erase(input.begin() + static_cast<long>(rng() % input.size()));
      } else {
        // Splice: repeat a run of the input, which grows long lines and keys.
        const std::size_t from = rng() % input.size(), n = std::min<std::size_t>(input.size() - from, 64);
        std::vector<std::uint8_t> run(input.begin() + static_cast<long>(from),
                                      input.begin() + static_cast<long>(from + n));
        for (int r = 0; r < 4; ++r) input.insert(input.end(), run.begin(), run.end());
      }
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%zu seeds, %d mutated inputs\n", seeds.size(), runs);
  return 0;
}
