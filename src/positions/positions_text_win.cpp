#include "positions/positions_text_win.h"

#include <new>

#include "base/whole_file_win.h"
#include "base/handles_win.h"
#include "base/text_win.h"

namespace kestrune {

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
  try {
    std::string bytes;
    bool cut = false;
    switch (readWholeFile(toW(path), ReadLimit{kMaxPositionsTextBytes, false}, bytes, cut)) {
      case FileRead::Read: break;
      case FileRead::Missing:
      case FileRead::Unreadable: return PositionsFileRead::Unreadable;
      case FileRead::TooLarge: return PositionsFileRead::TooLarge;
    }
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
  return replaceFileWith(target, bytes, 1) ? PositionsFileWrite::Written : PositionsFileWrite::Failed;
}

}  // namespace kestrune
