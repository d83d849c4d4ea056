#include "positions/positions_file_win.h"

#include <new>

#include "base/text_win.h"
#include "persist/profile_win.h"
#include "positions/positions_file.h"

namespace kestrune {

namespace {

// The most files of changes from runs that could not read the positions
// file whole that a folder keeps before a run gives up saving its own.
constexpr int kUnsavedNames = 99;

}  // namespace

ListedCalls<PositionsFileCalls> positionsFileCalls{PositionsFileCalls{&savePositionsFileNow}};

std::u16string unsavedPositionsPath(const std::u16string& path) {
  const std::size_t dot = path.rfind(u'.');
  const std::size_t slash = path.find_last_of(u"\\/");
  const std::u16string stem =
      dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) ? path : path.substr(0, dot);
  for (int n = 1; n <= kUnsavedNames; ++n) {
    std::u16string name = stem + u"-unsaved";
    if (n > 1) name += u"-" + decimalText(n);
    name += u".ini";
    if (GetFileAttributesW(asW(name)) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND) return name;
  }
  return {};
}

bool savePositionsFileNow(const std::u16string& path, const PositionStore& store) {
  // The store's lock is held while the new file is written, so that it is
  // made of the store at one moment; the store's own strings are written,
  // never a copy of them.
  bool saved = false;
  store.withSongs([&](const PositionStore::SongViews& songs) {
    std::string out;
    PositionsFileWriter writer(songs, out);
    IniRewrite rewrite;
    rewrite.oldLine = [&](std::u16string_view line) { writer.oldLine(line); };
    rewrite.finish = [&] { writer.finish(); };
    rewrite.out = &out;
    saved = rewriteIniFile(path, rewrite);
  });
  return saved;
}

bool loadPositionsFile(std::u16string& path, PositionStore& store) {
  store.loadClear();
  ReadResult read = ReadResult::Unreadable;
  PositionsFileReader reader;
  try {
    read = readIniLines(path, [&](std::u16string_view line) { reader.line(line); });
  } catch (...) {
    // Out of memory part of the way: what was read is kept.
  }
  try {
    reader.finish(store);
  } catch (...) {
    // The songs moved into the store before memory ran out stay there.
  }
  if (read != ReadResult::Unreadable) return true;
  // The file is there but could not be read to its end: saving the store
  // over it would lose every song it did not give. The changes of this run
  // go to a file beside it instead, of a name no file has.
  path = unsavedPositionsPath(path);
  return false;
}

bool savePositionsFile(const std::u16string& path, const PositionStore& store) noexcept {
  try {
    if (path.empty() || !store.changed()) return true;
    return positionsFileCalls.saveFile(path, store);
  } catch (...) {
    // Out of memory while the file was made: the old file was not touched.
    return false;
  }
}

}  // namespace kestrune
