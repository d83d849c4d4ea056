#include "big_positions_bench_win.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "bench_support_win.h"
#include "devhost/devhost.h"
#include "positions/positions_file_win.h"

namespace kestrune::bench {

namespace {

using bench_support::nowMs;

constexpr int kSongs = 1000000;

void print(const char* name, double value, const char* unit) { std::printf("bench %s %.3f %s\n", name, value, unit); }

// Low byte first, then high: "A" (0x0041) becomes 41 00. This relies on the 16-bit wchar_t of
// Windows.
void put(std::string& bytes, const std::wstring& text) {
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
}

// The file as the plugin saves it: UTF-16LE, ordinary song paths, three
// positions each. Written a few mebibytes at a time.
bool writeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes = "\xFF\xFE";
  put(bytes, L"[ml_ex]\r\ntotal=" + std::to_wstring(kSongs) + L"\r\n");
  bool ok = true;
  for (int i = 0; i < kSongs && ok; ++i) {
    const std::wstring n = std::to_wstring(i);
    // Song 1234 gets Artist 10, Album 102 and the parts 60|Intro|154|Verse|364|Outro. Verse stays
    // within 120 to 179 and Outro within 300 to 389, so the three positions always ascend.
    put(bytes, L"song" + n + L"path=Music\\Artist " + std::to_wstring(i / 120) + L"\\Album " + std::to_wstring(i / 12) +
                   L"\\" + n + L" - Song Title.mp3\r\nsong" + n + L"parts=60|Intro|" + std::to_wstring(120 + i % 60) +
                   L"|Verse|" + std::to_wstring(300 + i % 90) + L"|Outro\r\n");
    // The second condition flushes the remainder after the last song, which seldom ends on a full
    // block.
    if (bytes.size() >= (4u << 20) || i + 1 == kSongs) {
      DWORD written = 0;
      // A short write counts as a failure too, and ends the loop through `ok`.
      ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
      bytes.clear();
    }
  }
  CloseHandle(file);
  return ok;
}

// The plainest read of the whole file, a mebibyte at a time.
double bareReadMs(const std::wstring& path) {
  const double start = nowMs();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Zero makes the caller leave out the ratio, which would otherwise divide by it.
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::string buffer(1u << 20, '\0');
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes, hence the second test.
  while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
  }
  CloseHandle(file);
  return nowMs() - start;
}

}  // namespace

void benchBigPositions() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kestrune-bench-1m";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring parts = folder + L"\\ml_kestrune_parts.ini";
  const std::wstring options = folder + L"\\ml_kestrune_options.ini";
  if (!writeFile(parts)) {
    std::printf("warning: the 1M-song positions file could not be written\n");
    return;
  }
  const double read = bareReadMs(parts);
  double start = 0, quit = 0;
  {
    devhost::Settings settings;
    settings.pluginFolder = toAnsi(toU16(folder));
    devhost::Host host(settings);
    host.adopt(&pluginRecord());
    double t = nowMs();
    host.init();
    start = nowMs() - t;
    const int loaded = plugin().positions.count();
    if (loaded != kSongs) std::printf("warning: started with %d of %d songs\n", loaded, kSongs);
    // One change, so that quit saves the whole store.
    (void)plugin().positions.set(u"Music\\bench.mp3", u"1|bench");
    t = nowMs();
    host.quit();
    quit = nowMs() - t;
  }
  auto back = std::make_unique<PositionStore>();
  std::u16string path = toU16(parts);
  (void)loadPositionsFile(path, *back);
  const bool added = back->lookup(u"Music\\bench.mp3").has_value();
  // The added song is taken off only if it came back: 1,000,001 songs with it give 1.000, as do
  // 1,000,000 without it.
  print("positions-1m-kept", static_cast<double>(back->count() - (added ? 1 : 0)) / kSongs, "ratio");
  print("positions-1m-start-ms", start, "ms");
  print("positions-1m-quit-save-ms", quit, "ms");
  if (read > 0) print("positions-1m-start-vs-read", start / read, "ratio");
  back.reset();
  DeleteFileW(parts.c_str());
  DeleteFileW(options.c_str());
  // RemoveDirectoryW takes only an empty folder, so both files go first.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace kestrune::bench
