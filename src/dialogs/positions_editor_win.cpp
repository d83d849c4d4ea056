#include "dialogs/positions_editor_win.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "base/texts.h"
#include "base/texts_win.h"
#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "dialogs/dialog_parts_win.h"
#include "dialogs/positions_edit.h"
#include "dialogs/positions_exchange_win.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// Each character of the longest path is given 6 pixels of scrolling, and
// the list scrolls at least 100 characters' worth.
constexpr int kExtentPerCharacter = 6;
constexpr std::size_t kMinExtentCharacters = 100;

constexpr UINT_PTR kRefreshTimer = 1;

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wparam, lparam);
}

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The whole text of a field: the editor never cuts a key or a parts string
// that it shows.
std::u16string fieldText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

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

const std::u16string& keyOf(const PositionsEditorContext& c, int row) { return *c.rows[static_cast<std::size_t>(row)]; }

// The row of `key`, or -1.
int rowOf(const PositionsEditorContext& c, std::u16string_view key) {
  const auto found = c.rowKeys.find(key);
  if (found == c.rowKeys.end()) return -1;
  const auto at = std::find(c.rows.begin(), c.rows.end(), &*found);
  return at == c.rows.end() ? -1 : static_cast<int>(at - c.rows.begin());
}

// Turns the list's drawing off for a change of its rows and on again however
// the change ends: an exception must not leave the list blank for good. A
// list that draws pays for each change with a repaint of its scroll bars
// (under Wine some 10 ms each); drawn again once, it pays once.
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

// A row for `key`, which has none yet, at `at`.
void insertRow(PositionsEditorContext& c, HWND dialog, int at, std::u16string key) {
  const auto [it, added] = c.rowKeys.insert(std::move(key));
  if (!added) return;
  try {
    c.rows.insert(c.rows.begin() + at, &*it);
  } catch (...) {
    c.rowKeys.erase(it);
    throw;
  }
  send(dialog, IDC_EDITOR_SONGS, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(asW(*it)));
}

void deleteRow(PositionsEditorContext& c, HWND dialog, int row) {
  const std::u16string* key = c.rows[static_cast<std::size_t>(row)];
  c.rows.erase(c.rows.begin() + row);
  c.rowKeys.erase(*key);
  send(dialog, IDC_EDITOR_SONGS, LB_DELETESTRING, static_cast<WPARAM>(row));
}

void clearRows(PositionsEditorContext& c) {
  c.rows.clear();
  c.rowKeys.clear();
}

void setExtent(HWND list, std::size_t longest) {
  SendMessageW(list, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(std::max(longest, kMinExtentCharacters) * kExtentPerCharacter), 0);
}

// The list filled with `keys` in the store's order, the row of `keep`
// selected again when it is among them.
void fillRows(PositionsEditorContext& c, HWND dialog, std::vector<std::u16string> keys,
              const std::optional<std::u16string>& keep = std::nullopt) {
  HWND list = GetDlgItem(dialog, IDC_EDITOR_SONGS);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  RedrawOff quiet(list);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  clearRows(c);
  std::size_t longest = 0, characters = 0;
  for (const auto& key : keys) {
    longest = std::max(longest, key.size());
    characters += key.size() + 1;
  }
  SendMessageW(list, LB_INITSTORAGE, keys.size(), characters * sizeof(wchar_t));
  c.rowKeys.reserve(keys.size());
  c.rows.reserve(keys.size());
  int select = -1;
  for (auto& key : keys) {
    const auto [it, added] = c.rowKeys.insert(std::move(key));
    if (!added) continue;  // the store's keys are each other's equals only in a damaged store
    if (keep && *it == *keep) select = static_cast<int>(c.rows.size());
    c.rows.push_back(&*it);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asW(*it)));
  }
  setExtent(list, longest);
  if (top != LB_ERR) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  if (select >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  enable(dialog, IDC_EDITOR_DELETE, select >= 0);
}

void fill(PositionsEditorContext& c, HWND dialog) {
  // The revision first: a change that comes between it and the keys is
  // seen again at the next look, never missed.
  c.revision = c.positions->revision();
  fillRows(c, dialog, c.positions->keys());
}

void emptyPartsField(PositionsEditorContext& c, HWND dialog) {
  SetDlgItemTextW(dialog, IDC_EDITOR_PARTS, L"");
  c.shownParts.clear();
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, false);
}

// Up to this many songs added or removed elsewhere are put into the list or
// taken out of it row by row; more fill it again.
constexpr std::size_t kFewChanges = 256;

// What a look at the store found, compared with the list's rows.
struct StoreLook {
  bool refill = false;                 // too much changed: fill the list again
  std::vector<std::u16string> added;   // keys without a row, in the store's order
  std::vector<int> gone;               // rows whose keys left the store, ascending
  std::optional<std::u16string> selectedParts;  // the selected song's parts string, when present
};

StoreLook lookAtStore(const PositionsEditorContext& c, const std::optional<std::u16string>& selected) {
  StoreLook look;
  c.positions->withSongs([&](const PositionStore::SongViews& songs) {
    std::size_t withRows = 0;
    for (const auto& [key, parts] : songs) {
      if (selected && key == *selected) look.selectedParts.emplace(parts);
      if (c.rowKeys.find(key) != c.rowKeys.end()) {
        ++withRows;
      } else if (look.added.size() < kFewChanges) {
        look.added.emplace_back(key);
      } else {
        look.refill = true;
      }
    }
    // The store's keys are unique, and so are the rows': rows without a key
    // of the store are as many as the rows less those that have one.
    const std::size_t gone = c.rows.size() - std::min(withRows, c.rows.size());
    if (gone > kFewChanges) look.refill = true;
    if (gone == 0 || look.refill) return;
    std::unordered_set<std::u16string_view> present;
    present.reserve(songs.size());
    for (const auto& song : songs) present.insert(song.first);
    for (std::size_t row = 0; row < c.rows.size(); ++row)
      if (present.find(*c.rows[row]) == present.end()) look.gone.push_back(static_cast<int>(row));
  });
  return look;
}

// Brings the editor up to date with a store changed elsewhere: the list
// when its songs are no longer the store's, and the selected song's parts
// string unless the user has typed over it.
void refresh(PositionsEditorContext& c, HWND dialog) {
  const std::uint64_t revision = c.positions->revision();
  if (revision == c.revision) return;
  c.revision = revision;
  const int row = selectedRow(c, dialog);
  const std::optional<std::u16string> selected = row >= 0 ? std::optional<std::u16string>(keyOf(c, row)) : std::nullopt;
  StoreLook look = lookAtStore(c, selected);

  // The user's order of the rows (a saved song stands first) stays while
  // the store holds the same songs; songs added elsewhere go last.
  if (look.refill) {
    fillRows(c, dialog, c.positions->keys(), selected);
  } else if (!look.added.empty() || !look.gone.empty()) {
    HWND list = GetDlgItem(dialog, IDC_EDITOR_SONGS);
    RedrawOff quiet(list);
    for (auto gone = look.gone.rbegin(); gone != look.gone.rend(); ++gone) deleteRow(c, dialog, *gone);
    std::size_t longest = static_cast<std::size_t>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0)) / kExtentPerCharacter;
    for (auto& key : look.added) {
      longest = std::max(longest, key.size());
      insertRow(c, dialog, static_cast<int>(c.rows.size()), std::move(key));
    }
    setExtent(list, longest);
  }
  if (!selected) return;

  const bool typedParts = fieldText(dialog, IDC_EDITOR_PARTS) != c.shownParts;
  const bool typedPath = fieldText(dialog, IDC_EDITOR_PATH) != c.shownPath;
  if (!look.selectedParts) {
    // The song left the store elsewhere: as after a Delete, unless the
    // user is typing, whose text then stays for a Save as a new song.
    send(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1));
    enable(dialog, IDC_EDITOR_DELETE, false);
    if (!typedParts && !typedPath) emptyPartsField(c, dialog);
    return;
  }
  if (!typedParts) showField(dialog, IDC_EDITOR_PARTS, *look.selectedParts, c.shownParts);
}

void onSelect(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(c, dialog);
  if (row < 0) return;
  refresh(c, dialog);  // the store's songs may have changed under the click
  const int now = selectedRow(c, dialog);
  if (now < 0) return;
  const std::u16string key = keyOf(c, now);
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
  // A key is a path: one that no path can be would match no song, and an
  // export would not give it back.
  if (!isKeyText(key)) {
    (void)editorMessage(dialog, std::u16string(text(IDS_EDITOR_NOT_A_PATH)), MB_OK | MB_ICONWARNING);
    return;
  }
  const int row = selectedRow(c, dialog);
  if (row >= 0) {
    // What the user typed goes over what the store holds now: a position
    // added or deleted elsewhere since the song was shown stays so.
    const std::optional<std::u16string> current = c.positions->lookup(keyOf(c, row));
    if (current) parts = mergeParts(c.shownParts, parts, *current);
  }
  // What the store would refuse changes nothing, not even the song the
  // texts came from.
  if (key.size() > kMaxPositionKeyLength || parts.size() > kMaxPartsLength) return;
  {
    RedrawOff quiet(GetDlgItem(dialog, IDC_EDITOR_SONGS));
    if (row >= 0) {
      c.positions->remove(keyOf(c, row));
      deleteRow(c, dialog, row);
    }
    (void)c.positions->set(key, parts);
    // One row per key: the index finds another song's row of that path
    // exactly, letter case included, as keys compare (LB_FINDSTRINGEXACT
    // would ignore the case, and read every row).
    if (const int other = rowOf(c, key); other >= 0) deleteRow(c, dialog, other);
    insertRow(c, dialog, 0, key);
    send(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, 0);
  }
  showField(dialog, IDC_EDITOR_PARTS, parts, c.shownParts);
  c.shownPath = key;
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, true);
}

void onDelete(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(c, dialog);
  if (row < 0) return;
  {
    RedrawOff quiet(GetDlgItem(dialog, IDC_EDITOR_SONGS));
    c.positions->remove(keyOf(c, row));
    deleteRow(c, dialog, row);
  }
  emptyPartsField(c, dialog);
}

// Asks first: every song's positions go, and the positions file loses them
// at the next save. The question names the songs there are when it opens;
// a store that changed while it was open (a position added in the browser)
// is asked about again, so that nothing goes that the user was not asked
// about. An empty store asks nothing.
void onDeleteAll(PositionsEditorContext& c, HWND dialog) {
  for (;;) {
    const std::uint64_t revision = c.positions->revision();
    const std::int32_t songs = c.positions->count();
    if (songs > 0 &&
        editorMessage(dialog, deleteAllQuestion(songs), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return;  // No, or a quit that took the editor away
    if (c.positions->clearAt(revision)) break;
  }
  send(dialog, IDC_EDITOR_SONGS, LB_RESETCONTENT);
  clearRows(c);
  emptyPartsField(c, dialog);
}

void onImport(PositionsEditorContext& c, HWND dialog) {
  if (importPositionsFile(*c.positions, dialog)) fill(c, dialog);
}

void onExport(PositionsEditorContext& c, HWND dialog) { exportPositionsFile(*c.positions, dialog); }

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
  clearRows(c);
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
