#include "persist/profile_win.h"

#include "base/handles_win.h"
#include "base/text_win.h"

namespace kestrune {

ProfileCalls profileCalls = {&CreateFileW, &WriteFile, &MoveFileExW};

namespace {

constexpr DWORD kMaxRead = 64u << 20;

std::u16string decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                      (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    return text;
  }
  const bool utf8 = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const char* data = bytes.data() + (utf8 ? 3 : 0);
  const int size = static_cast<int>(bytes.size() - (utf8 ? 3 : 0));
  if (size <= 0) return {};
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  const int n = MultiByteToWideChar(codePage, 0, data, size, nullptr, 0);
  if (n <= 0) return {};
  std::u16string text(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(codePage, 0, data, size, asW(text.data()), n);
  return text;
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
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (profileCalls.moveFile(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return false;
    Sleep(25);
  }
  return false;
}

}  // namespace

IniFile readIniFile(const std::u16string& path) {
  if (path.empty()) return {};
  UniqueHandle file(CreateFileW(asW(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return {};
  const DWORD wanted = size.QuadPart > kMaxRead ? kMaxRead : static_cast<DWORD>(size.QuadPart);
  std::string bytes(wanted, '\0');
  DWORD got = 0;
  if (!ReadFile(file.get(), bytes.data(), wanted, &got, nullptr)) return {};
  bytes.resize(got);
  std::u16string text = decode(bytes);
  if (size.QuadPart > kMaxRead) {
    // Keep only whole lines of a cut file.
    const std::size_t last = text.find_last_of(u"\r\n");
    text.resize(last == std::u16string::npos ? 0 : last);
  }
  return IniFile::parse(text);
}

bool saveIniSection(const std::u16string& path, std::u16string_view section,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  if (path.empty()) return false;
  // A file the user made read-only is not replaced (a profile write would
  // fail on it too; a rename over it would not on every system).
  const DWORD attributes = GetFileAttributesW(asW(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  IniFile file = readIniFile(path);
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
