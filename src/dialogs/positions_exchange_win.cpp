#include "dialogs/positions_exchange_win.h"

#include <commdlg.h>

#include <new>
#include <string>
#include <unordered_set>

#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "model/undo.h"
#include "base/texts.h"
#include "base/texts_win.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr wchar_t kFilter[] = L"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

// Every caller returns after it, quit or not.
void tell(HWND dialog, int id) { (void)editorMessage(dialog, std::u16string(text(id)), MB_OK | MB_ICONWARNING); }

// The common file dialog for the text file; false when it was cancelled.
bool askFile(HWND dialog, bool save, std::u16string& path) {
  wchar_t file[kMaxPath + 1] = {};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = dialog;
  request.lpstrFilter = kFilter;
  request.nFilterIndex = 1;
  request.lpstrFile = file;
  request.nMaxFile = kMaxPath + 1;
  request.lpstrDefExt = L"txt";
  request.Flags = save ? OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY
                       : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  SystemLoop loop(SystemLoop::Kind::Dialog, dialog);
  const bool chosen = save ? systemCalls.saveFileName(&request) : systemCalls.openFileName(&request);
  // A quit from inside the file dialog: the editor is gone.
  if (!chosen || loop.endedByQuit()) return false;
  file[kMaxPath] = L'\0';
  path = asU16(file);
  return !path.empty();
}

int importRefusal(PositionsFileRead result) {
  switch (result) {
    case PositionsFileRead::Read: return 0;
    case PositionsFileRead::Unreadable: return IDS_EDITOR_UNREADABLE;
    case PositionsFileRead::TooLarge: return IDS_EDITOR_TOO_LARGE;
    case PositionsFileRead::NotPositions: return IDS_EDITOR_NOT_POSITIONS;
    case PositionsFileRead::TooMany: return IDS_EDITOR_TOO_MANY;
    case PositionsFileRead::NoMemory: break;
  }
  return IDS_EDITOR_NO_MEMORY;
}

}  // namespace

int editorMessage(HWND dialog, const std::u16string& message, UINT type) {
  SystemLoop loop(SystemLoop::Kind::Dialog, dialog);
  const int answer = systemCalls.messageBox(dialog, asW(message), wideText(IDS_EDITOR_TITLE).c_str(), type);
  return loop.endedByQuit() ? 0 : answer;
}

// The whole file is read into a list of its own first and goes into the
// store in one step only when it was read whole: a refused import changes
// nothing.
bool importPositionsFile(PositionStore& store, HWND dialog, std::vector<PositionEdit>& edits) {
  std::u16string path;
  if (!askFile(dialog, false, path)) return false;
  PositionSongs songs;
  PositionsFileRead result = PositionsFileRead::NoMemory;
  try {
    result = readPositionsTextFile(path, songs);
    if (result == PositionsFileRead::Read) {
      // Each key once, as it stood before: a file may name a song twice.
      std::unordered_set<std::u16string_view> named;
      edits.clear();
      for (const auto& song : songs)
        if (named.insert(song.first).second) edits.push_back(editBefore(store, song.first));
      if (!store.setAll(songs)) result = PositionsFileRead::NoMemory;
    }
  } catch (const std::bad_alloc&) {
    result = PositionsFileRead::NoMemory;
  }
  songs = PositionSongs();
  if (const int refusal = importRefusal(result)) {
    tell(dialog, refusal);
    return false;
  }
  return true;
}

void exportPositionsFile(const PositionStore& store, HWND dialog) {
  std::u16string path;
  if (!askFile(dialog, true, path)) return;
  switch (writePositionsTextFile(path, store.snapshot())) {
    case PositionsFileWrite::Written: return;
    case PositionsFileWrite::ReadOnly: tell(dialog, IDS_EDITOR_READ_ONLY); return;
    case PositionsFileWrite::Failed: tell(dialog, IDS_EDITOR_NOT_WRITTEN); return;
  }
}

}  // namespace kestrune
