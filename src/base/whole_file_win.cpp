/*
 * Reads files whole or in pieces, and replaces a file by filling a temporary one beside it and
 * moving that over the target. A save runs in a fixed order: resolve the full path, create the
 * temporary file, write, flush, close, move. Until the move succeeds, TemporaryFile's destructor
 * removes the file on each way out. Opens and moves are retried only on sharing and lock errors;
 * both kinds of read share the same opening routine and tell a missing file from an unreadable one
 * by the last error it leaves.
 */
#include "base/whole_file_win.h"

#include <cstdint>
#include <functional>

#include "base/handles_win.h"
#include "base/system_calls_win.h"

namespace kestrune {

namespace {

constexpr std::wstring_view kUnlimited = L"\\\\?\\";

// Names tried when another file already has the one picked.
constexpr int kNameTries = 100;
constexpr DWORD kMovePause = 25;

// Opens tried while another program holds the file, and the pause between.
constexpr int kOpenTries = 10;
constexpr DWORD kOpenPause = 25;

constexpr DWORD kChunk = 1u << 20;

// Digits come out lowest first and are pushed in reverse: 0x1A3 is stored as 3, a, 1 and appended
// as "1a3". Eight places hold any 32-bit value, and the do loop makes zero give "0".
void appendHex(std::wstring& out, DWORD value) {
  wchar_t digits[8];
  int n = 0;
  do {
    digits[n++] = L"0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

bool sharingError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// The temporary file: made new beside the target, closed and deleted when
// it goes unless it has taken the target's place, also when the save
// throws.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& folder) {
    // Shared by all saves in the process, so concurrent saves draw different numbers; the process
    // id keeps other processes' names apart. CREATE_NEW refuses a name already in use, such as one
    // left behind earlier, and the next number is tried.
    static LONG counter = 0;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
      name_ = folder + L"\\kst";
      appendHex(name_, GetCurrentProcessId());
      name_ += L'-';
      appendHex(name_, static_cast<DWORD>(InterlockedIncrement(&counter)));
      name_ += L".tmp";
      handle_.reset(systemCalls.createFile(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
      if (handle_) return;
      // Only a taken name is worth another try; an error such as a missing folder or denied access
      // would meet the next name too.
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    name_.clear();  // nothing was made: nothing to delete
  }
  ~TemporaryFile() {
    // The file was opened without sharing, so it must be closed before it can be deleted.
    handle_.reset();
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  explicit operator bool() const { return static_cast<bool>(handle_); }
  HANDLE handle() const { return handle_.get(); }
  const std::wstring& name() const { return name_; }
  void close() { handle_.reset(); }
  void keep() { name_.clear(); }  // it is the target now

 private:
  std::wstring name_;
  UniqueHandle handle_;
};

bool writeAll(HANDLE file, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    // A successful call that wrote nothing counts as a failure, since the loop would otherwise
    // make no progress and might not end.
    if (!systemCalls.writeFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

// Moves the finished temporary file over the target, retrying briefly while
// another program (a virus scanner, an editor) holds the target open.
bool moveOver(const std::wstring& temp, const std::wstring& target, int tries) {
  for (int attempt = 1;; ++attempt) {
    if (systemCalls.moveFile(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // The count is checked after the attempt, so there is at least one move even for `tries` of 0,
    // and no pause follows the last: 3 tries pause twice, 50 ms together.
    if (!sharingError(GetLastError()) || attempt >= tries) return false;
    systemCalls.sleep(kMovePause);
  }
}

// The file open for reading, or no handle with the open's error kept.
UniqueHandle openForReading(const std::wstring& path) {
  for (int attempt = 1;; ++attempt) {
    UniqueHandle file(systemCalls.createFile(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    const DWORD error = GetLastError();
    // The empty handle goes back with the last error still set, which the callers read at once.
    // Ten tries mean nine pauses, about 225 ms at worst.
    if (!sharingError(error) || attempt == kOpenTries) return file;
    systemCalls.sleep(kOpenPause);
    SetLastError(error);
  }
}

bool readAll(HANDLE file, std::string& bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    const DWORD chunk = left > kChunk ? kChunk : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!systemCalls.readFile(file, bytes.data() + got, chunk, &read, nullptr)) return false;
    if (read == 0) break;  // the file became shorter since its size was taken
    got += read;
  }
  // Drops the zero bytes left at the end when the file ended early.
  bytes.resize(got);
  return true;
}

}  // namespace

FileRead readWholeFile(const std::wstring& path, ReadLimit limit, std::string& bytes, bool& wasCut) {
  bytes.clear();
  wasCut = false;
  if (path.empty()) return FileRead::Missing;
  const UniqueHandle handle = openForReading(path);
  if (!handle) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart < 0) return FileRead::Unreadable;
  std::uint64_t length = static_cast<std::uint64_t>(size.QuadPart);
  // Checked before the buffer is allocated, so the limit also bounds the memory used. With a limit
  // of 100, a file of 250 bytes is read as its first 100 if cutting is allowed, and refused
  // otherwise.
  if (length > limit.bytes) {
    if (!limit.cut) return FileRead::TooLarge;
    length = limit.bytes;
    wasCut = true;
  }
  // Matters where size_t is 32 bits wide and the limit allows more than that.
  if (length > SIZE_MAX) return FileRead::TooLarge;
  bytes.assign(static_cast<std::size_t>(length), '\0');
  if (!readAll(handle.get(), bytes)) {
    bytes.clear();
    return FileRead::Unreadable;
  }
  return FileRead::Read;
}

std::wstring unlimitedPath(const std::wstring& path) {
  if (path.empty()) return {};
  // The size asked first may be too small by the time of the second call
  // (another thread changed the current folder): then there is no path.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  // The first call's size counts the terminator but a successful second call's length does not, so
  // a length that reaches `size` means the path no longer fitted.
  if (length == 0 || length >= size) return {};
  full.resize(length);
  if (full.starts_with(kUnlimited) || full.starts_with(L"\\\\.\\")) return full;
  // A share's two leading backslashes give way to the prefix: "\\server\share\a" becomes
  // "\\?\UNC\server\share\a". Paths already carrying a "\\?\" or "\\.\" prefix were returned
  // unchanged above.
  if (full.starts_with(L"\\\\")) return std::wstring(kUnlimited) + L"UNC\\" + full.substr(2);
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return {};
  return std::wstring(kUnlimited) + full;
}

bool replaceFileWithPieces(const std::wstring& target, const std::function<bool(const ByteWriter&)>& fill,
                           int moveTries) {
  const std::wstring full = unlimitedPath(target);
  const std::size_t slash = full.rfind(L'\\');
  // A path ending in a backslash names a folder and leaves no file name to replace.
  if (full.empty() || slash == std::wstring::npos || slash + 1 == full.size()) return false;
  TemporaryFile temp(full.substr(0, slash));
  if (!temp) return false;
  bool written = true;
  // `written` stays false after the first failure, so later pieces are skipped and the save fails
  // even if `fill` ignores the writer's result.
  const ByteWriter write = [&](std::string_view bytes) { return written = written && writeAll(temp.handle(), bytes); };
  // Flushed before the move, so that the target is not replaced by a file whose bytes have yet to
  // reach the disk.
  if (!fill(write) || !written || !FlushFileBuffers(temp.handle())) return false;
  // The open handle shares nothing, so it would block the move itself.
  temp.close();
  if (!moveOver(temp.name(), full, moveTries)) return false;
  temp.keep();
  return true;
}

bool replaceFileWith(const std::wstring& target, std::string_view bytes, int moveTries) {
  return replaceFileWithPieces(target, [bytes](const ByteWriter& write) { return write(bytes); }, moveTries);
}

FileRead PieceReader::open(const std::wstring& path) {
  handle_.reset();
  if (path.empty()) return FileRead::Missing;
  handle_ = openForReading(path);
  if (handle_) return FileRead::Read;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Unreadable;
}

bool PieceReader::readAll(const std::function<bool(std::string_view piece)>& piece) {
  if (!handle_) return false;
  // Going back to the start lets one open file be read through repeatedly.
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN)) return false;
  buffer_.resize(kChunk);
  for (;;) {
    DWORD read = 0;
    if (!systemCalls.readFile(handle_.get(), buffer_.data(), kChunk, &read, nullptr)) return false;
    if (read == 0) return true;
    // Stopping early still counts as success. The view points into `buffer_`, which the next read
    // overwrites, so `piece` must copy what it wants to keep.
    if (!piece(std::string_view(buffer_.data(), read))) return true;
  }
}

}  // namespace kestrune
