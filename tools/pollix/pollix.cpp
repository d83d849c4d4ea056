// ml_pollix.dll: a small companion statistics plugin for tests and the demo.
// It answers play-statistics queries from a table file beside the DLL and
// records every file-change notice in a log file beside it, so tests can set
// up what the plugin sees and read back what it reported.
//
// Build variants (compile definitions):
//   POLLIX_NO_EXPORT       the DLL exports pollix_version instead of return_pollix
//   POLLIX_NULL_INTERFACE  return_pollix returns a null interface
#include <windows.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/records.h"

namespace {

using kestrune::CompanionApi;
using kestrune::FileTime32;
using kestrune::PlayStats;

// --- where the DLL lives -----------------------------------------------------

const int kAnchor = 0;  // any object inside this module, to find its handle

std::wstring moduleFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&kAnchor), &self))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  path.resize(slash);
  return path;
}

INIT_ONCE folderOnce = INIT_ONCE_STATIC_INIT;
std::wstring folder;

BOOL CALLBACK findFolder(PINIT_ONCE, PVOID, PVOID*) {
  folder = moduleFolder();
  return TRUE;
}

const std::wstring& dllFolder() {
  InitOnceExecuteOnce(&folderOnce, findFolder, nullptr, nullptr);
  return folder;
}

// --- text --------------------------------------------------------------------

// Paths compare equal when they differ only in the case of A-Z.
std::u16string folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// Strict UTF-8 to UTF-16; an invalid sequence gives an empty result.
std::u16string fromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string toUtf8(const char16_t* text) {
  if (!text || !*text) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text);
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));  // drop the terminator
  return out;
}

// A whole field of decimal digits that fits in T (no sign, no spaces).
template <typename T>
bool parseNumber(std::string_view field, T& value) {
  if (field.empty() || field.front() < '0' || field.front() > '9') return false;
  const char* end = field.data() + field.size();
  const auto r = std::from_chars(field.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

FileTime32 split(std::uint64_t time) {
  return {static_cast<std::uint32_t>(time), static_cast<std::uint32_t>(time >> 32)};
}

// --- the statistics table ----------------------------------------------------

struct Table {
  bool present = false;                                // the file was there: no fallback rule
  std::unordered_map<std::u16string, PlayStats> rows;  // by folded path
};

INIT_ONCE tableOnce = INIT_ONCE_STATIC_INIT;
Table table;

bool readFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart < (256LL << 20)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    ok = true;
    while (done < bytes.size()) {
      DWORD got = 0;
      if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                    nullptr)) {
        ok = false;
        break;
      }
      if (got == 0) break;  // shrank while reading
      done += got;
    }
    bytes.resize(done);
  }
  CloseHandle(file);
  return ok;
}

// One line: playCount, rating, playLength, lastPlayed, firstPlayed, path,
// separated by tabs. Anything else is not a row.
bool parseRow(std::string_view line, std::u16string& path, PlayStats& stats) {
  std::string_view fields[6];
  for (int i = 0; i < 5; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    fields[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  if (line.find('\t') != std::string_view::npos) return false;
  fields[5] = line;
  std::uint64_t last = 0, first = 0;
  if (!parseNumber(fields[0], stats.playCount) || !parseNumber(fields[1], stats.rating) ||
      !parseNumber(fields[2], stats.playLength) || !parseNumber(fields[3], last) ||
      !parseNumber(fields[4], first))
    return false;
  stats.lastPlayed = split(last);
  stats.firstPlayed = split(first);
  path = fromUtf8(fields[5]);
  return !path.empty();
}

BOOL CALLBACK loadTable(PINIT_ONCE, PVOID, PVOID*) {
  const std::wstring& dir = dllFolder();
  std::string bytes;
  if (dir.empty() || !readFile(dir + L"\\ml_pollix.txt", bytes)) return TRUE;
  table.present = true;
  std::string_view rest(bytes);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) end = rest.size();
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::u16string path;
    PlayStats stats{};
    if (parseRow(line, path, stats)) table.rows[folded(path)] = stats;  // a later row wins
  }
  return TRUE;
}

// --- the fallback rule -------------------------------------------------------

// Without a table, every .mp3 path gets statistics derived from a hash of
// the folded path, so the demo shows varied but stable numbers.
constexpr std::uint64_t kFirstTime = 133485408000000000ULL;  // 2024-01-01 00:00 UTC
constexpr std::uint64_t kSpanSeconds = 1096ULL * 86400;      // through 2026-12-31
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;

std::uint64_t fnv1a(std::u16string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const char16_t c : text) {
    for (const unsigned byte : {unsigned(c & 0xFF), unsigned(c >> 8)}) {
      h ^= byte;
      h *= 0x100000001b3ULL;
    }
  }
  return h;
}

std::uint64_t mix(std::uint64_t x) {  // splitmix64 finaliser
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

bool fallbackStats(const std::u16string& key, PlayStats& stats) {
  if (key.size() < 4 || key.compare(key.size() - 4, 4, u".mp3") != 0) return false;
  const std::uint64_t h = fnv1a(key);
  stats = {};
  stats.playCount = static_cast<std::int32_t>(h % 51);
  stats.rating = static_cast<std::int32_t>((h >> 8) % 6);
  stats.playLength = stats.playCount * 200;
  if (stats.playCount > 0) {  // a song never played has no play times
    const std::uint64_t first = mix(h) % kSpanSeconds;
    const std::uint64_t last = first + mix(h ^ 1) % (kSpanSeconds - first);
    stats.firstPlayed = split(kFirstTime + first * kTicksPerSecond);
    stats.lastPlayed = split(kFirstTime + last * kTicksPerSecond);
  }
  return true;
}

// --- the interface -----------------------------------------------------------

std::uint8_t __cdecl queryStats(const char16_t* path, PlayStats* stats) {
  if (!path || !stats) return 0;
  InitOnceExecuteOnce(&tableOnce, loadTable, nullptr, nullptr);
  const std::u16string key = folded(path);
  if (!table.present) return fallbackStats(key, *stats) ? 1 : 0;
  const auto it = table.rows.find(key);
  if (it == table.rows.end()) return 0;
  *stats = it->second;
  return 1;
}

SRWLOCK logLock = SRWLOCK_INIT;

// One line per notice, appended with a single write; the file is opened for
// each notice so that a test may read or delete it at any time.
void __cdecl fileChanged(const char16_t* source, const char16_t* destination, std::int32_t code) {
  const std::string line =
      std::to_string(code) + '\t' + toUtf8(source) + '\t' + toUtf8(destination) + '\n';
  const std::wstring& dir = dllFolder();
  if (dir.empty()) return;
  AcquireSRWLockExclusive(&logLock);
  HANDLE file = CreateFileW((dir + L"\\ml_pollix.log").c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
  }
  ReleaseSRWLockExclusive(&logLock);
}

CompanionApi api{&queryStats, &fileChanged};

}  // namespace

extern "C" {

// The host's entry point into the companion.
CompanionApi* __cdecl return_pollix() {
#if defined(POLLIX_NULL_INTERFACE)
  static_cast<void>(api);  // built but never handed out
  return nullptr;
#else
  return &api;
#endif
}

#if defined(POLLIX_NO_EXPORT)
// The only export of the build without return_pollix.
int __cdecl pollix_version() { return 1; }
#endif

}  // extern "C"
