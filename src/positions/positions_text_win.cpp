#include "positions/positions_text_win.h"

#include <new>

#include "base/handles_win.h"
#include "base/text_win.h"

namespace kestrune {

PositionsTextCalls positionsTextCalls = {&WriteFile, &MoveFileExW, &CreateFileW};

namespace {

constexpr std::wstring_view kUnlimited = L"\\\\?\\";

// The full path, made as a plain path call would make it (a relative path
// or "." taken away, "/" turned into "\\"), in the form without a length
// limit: "\\?\C:\..." or "\\?\UNC\server\share\...". Empty when it has none.
std::wstring unlimitedForm(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  if (full.rfind(kUnlimited, 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return std::wstring(kUnlimited) + L"UNC\\" + full.substr(2);
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return {};
  return std::wstring(kUnlimited) + full;
}

// A new, empty temporary file in the folder of `target` (in the unlimited
// form): its name and its handle, or no handle.
UniqueHandle createTemporaryBeside(const std::wstring& target, std::wstring& temp) {
  const std::wstring full = unlimitedForm(target);
  const std::size_t slash = full.rfind(L'\\');
  if (full.empty() || slash == std::wstring::npos) return UniqueHandle();
  static LONG counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[40];
    wsprintfW(name, L"\\kst%lx%lx.tmp", GetCurrentProcessId(), static_cast<unsigned long>(InterlockedIncrement(&counter)));
    temp = full.substr(0, slash) + name;
    UniqueHandle out(positionsTextCalls.createFile(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out || GetLastError() != ERROR_FILE_EXISTS) return out;
  }
  return UniqueHandle();
}

bool writeAll(HANDLE file, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!positionsTextCalls.writeFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool toAnsiExactly(std::u16string_view text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > 0x3FFFFFFF) return false;
  const int length = static_cast<int>(text.size());
  // A UTF-8 code page takes no best-fit flag.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(CP_ACP, flags, asW(text.data()), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out.assign(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, asW(text.data()), length, out.data(), n, nullptr, nullptr);
  // What the code page cannot hold comes back as another character ("?"
  // or a best fit): only text that reads back the same fits.
  return fromAnsi(out) == text;
}

PositionsFileRead readPositionsTextFile(const std::u16string& path, PositionSongs& songs, std::size_t room) {
  songs.clear();
  const UniqueHandle file(CreateFileW(asW(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return PositionsFileRead::Unreadable;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return PositionsFileRead::Unreadable;
  if (static_cast<unsigned long long>(size.QuadPart) > kMaxPositionsTextBytes) return PositionsFileRead::TooLarge;
  try {
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const std::size_t left = bytes.size() - got;
      DWORD read = 0;
      if (!ReadFile(file.get(), bytes.data() + got, left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left), &read,
                    nullptr))
        return PositionsFileRead::Unreadable;
      if (read == 0) break;  // the file became shorter since its size was taken
      got += read;
    }
    bytes.resize(got);
    switch (readPositionsText(bytes, &fromAnsi, songs, room)) {
      case PositionsTextRead::Read: return PositionsFileRead::Read;
      case PositionsTextRead::NotPositions: return PositionsFileRead::NotPositions;
      case PositionsTextRead::TooMany: return PositionsFileRead::TooMany;
    }
  } catch (const std::bad_alloc&) {
    songs = PositionSongs();
    return PositionsFileRead::NoMemory;
  }
  return PositionsFileRead::NotPositions;
}

PositionsFileWrite writePositionsTextFile(const std::u16string& path, const PositionSongs& songs) {
  if (path.empty()) return PositionsFileWrite::Failed;
  const std::wstring target = toW(path);
  // A file the user made read-only is not replaced, as the plugin's own
  // settings files are not (a rename over it would not fail everywhere).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return PositionsFileWrite::ReadOnly;
  const std::string bytes = writePositionsText(songs, &toAnsiExactly);
  std::wstring temp;
  bool ok = false;
  {
    const UniqueHandle out = createTemporaryBeside(target, temp);
    if (!out) return PositionsFileWrite::Failed;
    ok = writeAll(out.get(), bytes) && FlushFileBuffers(out.get());
  }
  if (ok) ok = positionsTextCalls.moveFile(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok ? PositionsFileWrite::Written : PositionsFileWrite::Failed;
}

}  // namespace kestrune
