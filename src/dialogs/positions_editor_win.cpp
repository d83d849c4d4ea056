#include "dialogs/positions_editor_win.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "dialogs/dialog_parts_win.h"
#include "dialogs/positions_edit.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// Each character of the longest path is given 6 pixels of scrolling, and
// the list scrolls at least 100 characters' worth.
constexpr int kExtentPerCharacter = 6;
constexpr std::size_t kMinExtentCharacters = 100;

constexpr UINT_PTR kRefreshTimer = 1;

constexpr wchar_t kFilter[] = L"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wparam, lparam);
}

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

void tell(HWND dialog, const wchar_t* text) {
  // Every caller returns after it, quit or not.
  SystemLoop loop(SystemLoop::Kind::Dialog, dialog);
  (void)systemCalls.messageBox(dialog, text, L"Positions editor", MB_OK | MB_ICONWARNING);
}

// The whole text of a field: the editor never cuts a key or a parts string
// that it shows.
std::u16string fieldText(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  const int length = field ? GetWindowTextLengthW(field) : 0;
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(field, asW(text.data()), length + 1)));
  return text;
}

// A field set by the editor, not typed: Save keeps the state it had, and
// the text is remembered as the one shown.
void showField(HWND dialog, int id, const std::u16string& text, std::u16string& shown) {
  const bool save = enabled(dialog, IDC_EDITOR_SAVE);
  if (fieldText(dialog, id) != text) SetDlgItemTextW(dialog, id, asW(text));
  shown = text;
  enable(dialog, IDC_EDITOR_SAVE, save);
}

int selectedRow(const PositionsEditorContext& c, HWND dialog) {
  const int row = static_cast<int>(send(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL));
  return row >= 0 && static_cast<std::size_t>(row) < c.rows.size() ? row : -1;
}

// The list's rows, kept beside it in `rows` so that a change of the store
// is seen without reading the control back.
void insertRow(PositionsEditorContext& c, HWND dialog, int at, const std::u16string& key) {
  c.rows.insert(c.rows.begin() + at, key);
  send(dialog, IDC_EDITOR_SONGS, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(asW(key)));
}

void deleteRow(PositionsEditorContext& c, HWND dialog, int row) {
  c.rows.erase(c.rows.begin() + row);
  send(dialog, IDC_EDITOR_SONGS, LB_DELETESTRING, static_cast<WPARAM>(row));
}

// Turns the list's drawing off for a refill and on again however the
// refill ends: an exception must not leave the list blank for good.
class RedrawOff {
 public:
  explicit RedrawOff(HWND list) : list_(list) { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
  ~RedrawOff() {
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
  }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

 private:
  HWND list_;
};

// The list filled with `songs` in the store's order, the row of `keep`
// selected again when it is among them.
void fillRows(PositionsEditorContext& c, HWND dialog, const PositionSongs& songs,
              const std::optional<std::u16string>& keep = std::nullopt) {
  HWND list = GetDlgItem(dialog, IDC_EDITOR_SONGS);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  RedrawOff quiet(list);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  c.rows.clear();
  std::size_t longest = 0, characters = 0;
  for (const auto& song : songs) {
    longest = std::max(longest, song.first.size());
    characters += song.first.size() + 1;
  }
  SendMessageW(list, LB_INITSTORAGE, songs.size(), characters * sizeof(wchar_t));
  c.rows.reserve(songs.size());
  int select = -1;
  for (const auto& [key, parts] : songs) {
    if (keep && key == *keep) select = static_cast<int>(c.rows.size());
    c.rows.push_back(key);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asW(key)));
  }
  SendMessageW(list, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(std::max(longest, kMinExtentCharacters) * kExtentPerCharacter), 0);
  if (top != LB_ERR) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  if (select >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  enable(dialog, IDC_EDITOR_DELETE, select >= 0);
}

void fill(PositionsEditorContext& c, HWND dialog) {
  // The revision first: a change that comes between it and the snapshot is
  // seen again at the next look, never missed.
  c.revision = c.positions->revision();
  fillRows(c, dialog, c.positions->snapshot());
}

void emptyPartsField(PositionsEditorContext& c, HWND dialog) {
  SetDlgItemTextW(dialog, IDC_EDITOR_PARTS, L"");
  c.shownParts.clear();
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, false);
}

// Brings the editor up to date with a store changed elsewhere: the list
// when its songs are no longer the store's, and the selected song's parts
// string unless the user has typed over it.
void refresh(PositionsEditorContext& c, HWND dialog) {
  const std::uint64_t revision = c.positions->revision();
  if (revision == c.revision) return;
  c.revision = revision;
  const PositionSongs songs = c.positions->snapshot();
  const int row = selectedRow(c, dialog);
  const std::optional<std::u16string> selected = row >= 0 ? std::optional<std::u16string>(c.rows[static_cast<std::size_t>(row)]) : std::nullopt;

  std::vector<std::u16string> keys, rows = c.rows;
  keys.reserve(songs.size());
  for (const auto& song : songs) keys.push_back(song.first);
  std::sort(keys.begin(), keys.end());
  std::sort(rows.begin(), rows.end());
  // The user's order of the rows (a saved song stands first) stays while
  // the store holds the same songs.
  if (keys != rows) fillRows(c, dialog, songs, selected);
  if (!selected) return;

  const bool typedParts = fieldText(dialog, IDC_EDITOR_PARTS) != c.shownParts;
  const bool typedPath = fieldText(dialog, IDC_EDITOR_PATH) != c.shownPath;
  const auto song = std::find_if(songs.begin(), songs.end(), [&](const auto& s) { return s.first == *selected; });
  if (song == songs.end()) {
    // The song left the store elsewhere: as after a Delete, unless the
    // user is typing, whose text then stays for a Save as a new song.
    send(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1));
    enable(dialog, IDC_EDITOR_DELETE, false);
    if (!typedParts && !typedPath) emptyPartsField(c, dialog);
    return;
  }
  if (!typedParts) showField(dialog, IDC_EDITOR_PARTS, song->second, c.shownParts);
}

void onSelect(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(c, dialog);
  if (row < 0) return;
  refresh(c, dialog);  // the store's songs may have changed under the click
  const int now = selectedRow(c, dialog);
  if (now < 0) return;
  const std::u16string key = c.rows[static_cast<std::size_t>(now)];
  const std::u16string parts = c.positions->lookup(key).value_or(std::u16string());
  SetDlgItemTextW(dialog, IDC_EDITOR_PARTS, asW(parts));
  SetDlgItemTextW(dialog, IDC_EDITOR_PATH, asW(key));
  c.shownParts = parts;
  c.shownPath = key;
  // After the texts, whose change notices enable Save.
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, true);
}

void onSave(PositionsEditorContext& c, HWND dialog) {
  std::u16string parts = fieldText(dialog, IDC_EDITOR_PARTS);
  const std::u16string key = fieldText(dialog, IDC_EDITOR_PATH);
  const int row = selectedRow(c, dialog);
  if (row >= 0) {
    // What the user typed goes over what the store holds now: a position
    // added or deleted elsewhere since the song was shown stays so.
    const std::optional<std::u16string> current = c.positions->lookup(c.rows[static_cast<std::size_t>(row)]);
    if (current) parts = mergeParts(c.shownParts, parts, *current);
  }
  // What the store would refuse changes nothing, not even the song the
  // texts came from.
  if (key.size() > kMaxPositionKeyLength || parts.size() > kMaxPartsLength) return;
  if (row >= 0) {
    c.positions->remove(c.rows[static_cast<std::size_t>(row)]);
    deleteRow(c, dialog, row);
  }
  (void)c.positions->set(key, parts);
  // One row per key: rows compare exactly, as keys do (LB_FINDSTRINGEXACT
  // would ignore the letter case).
  for (int r = static_cast<int>(c.rows.size()) - 1; r >= 0; --r)
    if (c.rows[static_cast<std::size_t>(r)] == key) deleteRow(c, dialog, r);
  insertRow(c, dialog, 0, key);
  send(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, 0);
  showField(dialog, IDC_EDITOR_PARTS, parts, c.shownParts);
  c.shownPath = key;
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, true);
}

void onDelete(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(c, dialog);
  if (row < 0) return;
  c.positions->remove(c.rows[static_cast<std::size_t>(row)]);
  deleteRow(c, dialog, row);
  emptyPartsField(c, dialog);
}

void onDeleteAll(PositionsEditorContext& c, HWND dialog) {
  c.positions->clear();
  send(dialog, IDC_EDITOR_SONGS, LB_RESETCONTENT);
  c.rows.clear();
  emptyPartsField(c, dialog);
}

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

const wchar_t* importRefusal(PositionsFileRead result) {
  switch (result) {
    case PositionsFileRead::Read: return nullptr;
    case PositionsFileRead::Unreadable: return L"The file could not be read.";
    case PositionsFileRead::TooLarge: return L"The file is too large to import (limit 64 MB).";
    case PositionsFileRead::NotPositions: return L"This is not a positions file.";
    case PositionsFileRead::TooMany: return L"The file holds more positions than can be kept.";
    case PositionsFileRead::NoMemory: break;
  }
  return L"There is not enough memory to import the file.";
}

// The whole file is read into a list of its own first and goes into the
// store in one step only when it was read whole: a refused import changes
// nothing.
void onImport(PositionsEditorContext& c, HWND dialog) {
  std::u16string path;
  if (!askFile(dialog, false, path)) return;
  PositionSongs songs;
  PositionsFileRead result = PositionsFileRead::NoMemory;
  try {
    // The store's songs and the file's together must still fit the
    // positions file that the next start reads back.
    const std::size_t held = savedSongsBytes(c.positions->snapshot());
    const std::size_t room = held < kMaxSavedPositionsBytes ? kMaxSavedPositionsBytes - held : 0;
    result = readPositionsTextFile(path, songs, room);
    if (result == PositionsFileRead::Read && !c.positions->setAll(songs)) result = PositionsFileRead::NoMemory;
  } catch (const std::bad_alloc&) {
    result = PositionsFileRead::NoMemory;
  }
  songs = PositionSongs();
  if (const wchar_t* refusal = importRefusal(result)) {
    tell(dialog, refusal);
    return;
  }
  fill(c, dialog);
}

void onExport(PositionsEditorContext& c, HWND dialog) {
  std::u16string path;
  if (!askFile(dialog, true, path)) return;
  switch (writePositionsTextFile(path, c.positions->snapshot())) {
    case PositionsFileWrite::Written: return;
    case PositionsFileWrite::ReadOnly: tell(dialog, L"The file is read-only."); return;
    case PositionsFileWrite::Failed: tell(dialog, L"The file could not be written."); return;
  }
}

void onCommand(PositionsEditorContext& c, HWND dialog, int id, int code) {
  switch (id) {
    case IDC_EDITOR_SONGS:
      if (code == LBN_SELCHANGE) onSelect(c, dialog);
      return;
    case IDC_EDITOR_PARTS:
    case IDC_EDITOR_PATH:
      if (code == EN_CHANGE) enable(dialog, IDC_EDITOR_SAVE, true);
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_EDITOR_SAVE: onSave(c, dialog); break;
    case IDC_EDITOR_DELETE: onDelete(c, dialog); break;
    case IDC_EDITOR_DELETE_ALL: onDeleteAll(c, dialog); break;
    case IDC_EDITOR_IMPORT: onImport(c, dialog); break;
    case IDC_EDITOR_EXPORT: onExport(c, dialog); break;
    case IDCANCEL: DestroyWindow(dialog); break;
    default: break;  // Enter (IDOK) does nothing
  }
}

void init(PositionsEditorContext& c, HWND dialog) {
  c.rows.clear();
  c.shownPath.clear();
  c.shownParts.clear();
  send(dialog, IDC_EDITOR_PATH, EM_LIMITTEXT, kMaxPath);
  send(dialog, IDC_EDITOR_PARTS, EM_LIMITTEXT, kMaxPartsLength);
  fill(c, dialog);
  SetTimer(dialog, kRefreshTimer, kEditorRefreshPeriod, nullptr);
}

// The popup, with a look at the store on its timer and each time the user
// comes back to the editor.
class EditorPopup final : public Popup<PositionsEditorContext> {
 public:
  using Popup::Popup;

 private:
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
    const bool look = (message == WM_TIMER && wparam == kRefreshTimer) ||
                      (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE);
    if (look) {
      if (started() && context().positions) refresh(context(), dialog);
      if (message == WM_TIMER) return TRUE;
    }
    if (message == WM_DESTROY) KillTimer(dialog, kRefreshTimer);
    return Popup::onMessage(dialog, message, wparam, lparam);
  }
};

}  // namespace

void showPositionsEditor(PositionsEditorContext& context, HWND owner) {
  showPopup<PositionsEditorContext, EditorPopup>(context, IDD_POSITIONS_EDITOR, owner, &init, &onCommand);
}

void closePositionsEditor(PositionsEditorContext& context) {
  if (context.window && IsWindow(context.window)) DestroyWindow(context.window);
  context.window = nullptr;
}

}  // namespace kestrune
