#include "persist/profile_win.h"

#include "base/handles_win.h"
#include "base/text_win.h"
#include "persist/text_encoding.h"

namespace kestrune {

ProfileCalls profileCalls = {&CreateFileW, &WriteFile, &MoveFileExW, &ReadFile, &Sleep};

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
    UniqueHandle file(profileCalls.createFile(asW(path), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    const DWORD error = GetLastError();
    if (!sharingError(error) || attempt == kTries) return file;
    profileCalls.sleep(kRetryPause);
    SetLastError(error);
  }
}

bool readAll(HANDLE file, std::string& bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    const DWORD chunk = left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!profileCalls.readFile(file, bytes.data() + got, chunk, &read, nullptr)) return false;
    if (read == 0) break;  // the file became shorter since its size was taken
    got += read;
  }
  bytes.resize(got);
  return true;
}

bool writeAll(HANDLE file, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!profileCalls.writeFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// Moves the finished temporary file over the old one, retrying briefly while
// another program (a virus scanner, an editor) holds the old file open.
bool replaceWith(const std::wstring& temp, const std::wstring& path) {
  for (int attempt = 1;; ++attempt) {
    if (profileCalls.moveFile(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    if (!sharingError(GetLastError()) || attempt == kTries) return false;
    profileCalls.sleep(kRetryPause);
  }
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
  if (path.empty()) return false;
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

  const std::wstring target = toW(path);
  wchar_t temp[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folderOf(target).c_str(), L"kst", 0, temp)) return false;
  bool ok = false;
  {
    UniqueHandle out(profileCalls.createFile(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out) {
      std::string bytes;
      bytes.reserve(2 + 2 * text.size());
      bytes.push_back('\xFF');
      bytes.push_back('\xFE');
      for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
      ok = writeAll(out.get(), bytes.data(), bytes.size()) && FlushFileBuffers(out.get());
    }
  }
  if (ok) ok = replaceWith(temp, target);
  if (!ok) DeleteFileW(temp);
  return ok;
}

}  // namespace kestrune
