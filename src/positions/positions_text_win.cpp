#include "positions/positions_text_win.h"

#include "base/handles_win.h"
#include "base/text_win.h"

namespace kestrune {

PositionsTextCalls positionsTextCalls = {&WriteFile, &MoveFileExW};

namespace {

constexpr DWORD kMaxRead = 64u << 20;

std::wstring folderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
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

bool readPositionsTextFile(const std::u16string& path, PositionSongs& songs) {
  songs.clear();
  const UniqueHandle file(CreateFileW(asW(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return true;
  bool whole = size.QuadPart <= kMaxRead;
  std::string bytes(whole ? static_cast<std::size_t>(size.QuadPart) : kMaxRead, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t left = bytes.size() - got;
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data() + got, left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left), &read,
                  nullptr)) {
      whole = false;
      break;
    }
    if (read == 0) break;  // the file became shorter since its size was taken
    got += read;
  }
  bytes.resize(got);
  songs = readPositionsText(bytes, &fromAnsi, whole);
  return true;
}

bool writePositionsTextFile(const std::u16string& path, const PositionSongs& songs) {
  if (path.empty()) return false;
  const std::string bytes = writePositionsText(songs, &toAnsiExactly);
  const std::wstring target = toW(path);
  wchar_t temp[MAX_PATH + 1] = {};
  if (!GetTempFileNameW(folderOf(target).c_str(), L"kst", 0, temp)) return false;
  bool ok = false;
  {
    const UniqueHandle out(
        CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ok = out && writeAll(out.get(), bytes) && FlushFileBuffers(out.get());
  }
  if (ok) ok = positionsTextCalls.moveFile(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp);
  return ok;
}

}  // namespace kestrune
