#include "dialogs/positions_editor_rows_win.h"

#include <algorithm>

#include "base/text_win.h"
#include "dialogs/dialog_parts_win.h"
#include "resources/resource_ids.h"

namespace kestrune::editor {

constexpr std::size_t kMinExtentCharacters = 100;

void setExtent(HWND list, std::size_t longest) {
  SendMessageW(list, LB_SETHORIZONTALEXTENT,
               static_cast<WPARAM>(std::max(longest, kMinExtentCharacters) * kExtentPerCharacter), 0);
}

RowsHidden::RowsHidden(HWND list) : list_(list), shown_(IsWindowVisible(list) != FALSE) {
  if (shown_) SetWindowLongW(list_, GWL_STYLE, GetWindowLongW(list_, GWL_STYLE) & ~WS_VISIBLE);
}

RowsHidden::~RowsHidden() {
  if (!shown_) return;
  SetWindowLongW(list_, GWL_STYLE, GetWindowLongW(list_, GWL_STYLE) | WS_VISIBLE);
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (GetScrollInfo(list_, SB_VERT, &bar)) SetScrollInfo(list_, SB_VERT, &bar, TRUE);
  InvalidateRect(list_, nullptr, TRUE);
}

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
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

// The list filled with `keys` in the store's order, the row of `keep`
// selected again when it is among them.
void fillRows(PositionsEditorContext& c, HWND dialog, std::vector<std::u16string> keys,
              const std::optional<std::u16string>& keep) {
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

}  // namespace kestrune::editor
