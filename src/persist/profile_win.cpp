#include "persist/profile_win.h"

#include "base/atomic_write_win.h"
#include "base/handles_win.h"
#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "persist/text_encoding.h"

namespace kestrune {

namespace {

constexpr DWORD kMaxRead = 64u << 20;

// Another program (a virus scanner, an editor, a backup) may hold a file open
// for a moment: a few tries, tens of milliseconds apart, never for long.
constexpr int kTries = 10;
constexpr DWORD kRetryPause = 25;

bool sharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// The file open for reading, or no handle with the open's error kept.
UniqueHandle openForReading(const std::u16string& path) {
  for (int attempt = 1;; ++attempt) {
    UniqueHandle file(systemCalls.createFile(asW(path), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    const DWORD error = GetLastError();
    if (!sharingError(error) || attempt == kTries) return file;
    systemCalls.sleep(kRetryPause);
    SetLastError(error);
  }
}

bool readAll(HANDLE file, std::string& bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    const DWORD chunk = left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!systemCalls.readFile(file, bytes.data() + got, chunk, &read, nullptr)) return false;
    if (read == 0) break;  // the file became shorter since its size was taken
    got += read;
  }
  bytes.resize(got);
  return true;
}

}  // namespace

ReadResult readIniFile(const std::u16string& path, IniFile& file) {
  file = IniFile();
  if (path.empty()) return ReadResult::Missing;
  const UniqueHandle handle = openForReading(path);
  if (!handle) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadResult::Missing
                                                                          : ReadResult::Unreadable;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart < 0) return ReadResult::Unreadable;
  if (size.QuadPart == 0) return ReadResult::Read;
  const bool cut = size.QuadPart > kMaxRead;
  std::string bytes(cut ? kMaxRead : static_cast<DWORD>(size.QuadPart), '\0');
  if (!readAll(handle.get(), bytes)) return ReadResult::Unreadable;
  file = IniFile::parse(decodeText(bytes, &fromAnsi, !cut));
  return ReadResult::Read;
}

IniFile readIniFile(const std::u16string& path) {
  IniFile file;
  (void)readIniFile(path, file);
  return file;
}

bool saveIniSection(const std::u16string& path, std::u16string_view section,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  // The file is checked and read by its plain path: a longer one, which
  // not every system reaches, would read as missing and lose its lines.
  if (path.empty() || path.size() > kMaxPath) return false;
  // A file the user made read-only is not replaced (a profile write would
  // fail on it too; a rename over it would not on every system).
  const DWORD attributes = GetFileAttributesW(asW(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // Lines that could not be read would be lost: a locked or denied file is
  // left as it is.
  IniFile file;
  if (readIniFile(path, file) == ReadResult::Unreadable) return false;
  file.write(section, values);
  const std::u16string text = file.serialize();
  std::string bytes;
  bytes.reserve(2 + 2 * text.size());
  bytes.push_back('\xFF');
  bytes.push_back('\xFE');
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return replaceFileWith(toW(path), bytes, kTries);
}

}  // namespace kestrune
