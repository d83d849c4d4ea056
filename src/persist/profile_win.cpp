#include "persist/profile_win.h"

#include "base/whole_file_win.h"
#include "base/handles_win.h"
#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "persist/text_encoding.h"

namespace kestrune {

namespace {

constexpr std::uint64_t kMaxRead = 64u << 20;

// Tries of the move over the old file while another program holds it.
constexpr int kMoveTries = 10;

}  // namespace

namespace {

// The file's text, decoded; empty unless Read.
ReadResult readIniText(const std::u16string& path, std::u16string& text) {
  text.clear();
  std::string bytes;
  bool cut = false;
  switch (readWholeFile(toW(path), ReadLimit{kMaxRead, true}, bytes, cut)) {
    case FileRead::Read: break;
    case FileRead::Missing: return ReadResult::Missing;
    case FileRead::Unreadable:
    case FileRead::TooLarge: return ReadResult::Unreadable;
  }
  if (!bytes.empty()) text = decodeText(bytes, &fromAnsi, !cut);
  return ReadResult::Read;
}

}  // namespace

ReadResult readIniFile(const std::u16string& path, IniFile& file) {
  file = IniFile();
  std::u16string text;
  const ReadResult result = readIniText(path, text);
  if (result == ReadResult::Read && !text.empty()) file = IniFile::parse(text);
  return result;
}

IniFile readIniFile(const std::u16string& path) {
  IniFile file;
  (void)readIniFile(path, file);
  return file;
}

bool saveIniFile(const std::u16string& path, const std::function<std::string(std::u16string_view old)>& build) {
  // The file is checked and read by its plain path: a longer one, which
  // not every system reaches, would read as missing and lose its lines.
  if (path.empty() || path.size() > kMaxPath) return false;
  // A file the user made read-only is not replaced (a profile write would
  // fail on it too; a rename over it would not on every system).
  const DWORD attributes = GetFileAttributesW(asW(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // Lines that could not be read would be lost: a locked or denied file is
  // left as it is.
  std::string bytes;
  {
    std::u16string old;
    if (readIniText(path, old) == ReadResult::Unreadable) return false;
    bytes = build(old);
  }
  return replaceFileWith(toW(path), bytes, kMoveTries);
}

bool saveIniSection(const std::u16string& path, std::u16string_view section,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  return saveIniFile(path, [&](std::u16string_view old) {
    IniFile file;
    if (!old.empty()) file = IniFile::parse(old);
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
    return bytes;
  });
}

}  // namespace kestrune
