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
#include "dialogs/positions_editor_rows_win.h"
#include "dialogs/positions_exchange_win.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

using namespace editor;

constexpr UINT_PTR kRefreshTimer = 1;

// A change of the editor's to the plugin's undo list: the keys it left as
// they were are no part of it, and a change of none is none.
void record(PositionsEditorContext& c, ChangeKind kind, std::u16string label, std::vector<PositionEdit> edits) {
  if (!c.recorded) return;
  try {
    std::erase_if(edits, [&](PositionEdit& e) { return !editAfter(*c.positions, e); });
    if (edits.empty()) return;
    Change change;
    change.kind = kind;
    change.label = std::move(label);
    change.positions = std::move(edits);
    c.recorded(std::move(change));
  } catch (const std::bad_alloc&) {
    // The change stands; it cannot be undone.
  }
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
  std::vector<PositionEdit> edits;
  if (row >= 0) edits.push_back(editBefore(*c.positions, keyOf(c, row)));
  if (row < 0 || keyOf(c, row) != key) edits.push_back(editBefore(*c.positions, key));
  {
    RowsHidden quiet(GetDlgItem(dialog, IDC_EDITOR_SONGS));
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
  record(c, ChangeKind::EditorSaved, key, std::move(edits));
}

void onDelete(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(c, dialog);
  if (row < 0) return;
  std::vector<PositionEdit> edits{editBefore(*c.positions, keyOf(c, row))};
  {
    RowsHidden quiet(GetDlgItem(dialog, IDC_EDITOR_SONGS));
    c.positions->remove(keyOf(c, row));
    deleteRow(c, dialog, row);
  }
  emptyPartsField(c, dialog);
  const std::u16string key = edits.front().key;
  record(c, ChangeKind::EditorDeleted, key, std::move(edits));
}

// Asks first: every song's positions go, and the positions file loses them
// at the next save. The question names the songs there are when it opens;
// a store that changed while it was open (a position added in the browser)
// is asked about again, so that nothing goes that the user was not asked
// about. An empty store asks nothing.
void onDeleteAll(PositionsEditorContext& c, HWND dialog) {
  // What the store held: the songs an undo puts back. Taken after the
  // revision, so that a clear at that revision clears exactly these.
  std::vector<std::pair<std::u16string, std::u16string>> songs;
  for (;;) {
    const std::uint64_t revision = c.positions->revision();
    songs = c.positions->snapshot();
    if (!songs.empty() &&
        editorMessage(dialog, deleteAllQuestion(static_cast<std::int32_t>(songs.size())),
                      MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return;  // No, or a quit that took the editor away
    if (c.positions->clearAt(revision)) break;
  }
  send(dialog, IDC_EDITOR_SONGS, LB_RESETCONTENT);
  clearRows(c);
  emptyPartsField(c, dialog);
  std::vector<PositionEdit> edits;
  edits.reserve(songs.size());
  for (auto& [key, parts] : songs) edits.push_back(PositionEdit{std::move(key), std::move(parts), std::nullopt});
  record(c, ChangeKind::EditorDeletedAll, {}, std::move(edits));
}

void onImport(PositionsEditorContext& c, HWND dialog) {
  std::vector<PositionEdit> edits;
  if (!importPositionsFile(*c.positions, dialog, edits)) return;
  fill(c, dialog);
  record(c, ChangeKind::Imported, {}, std::move(edits));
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
