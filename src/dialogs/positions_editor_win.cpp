#include "dialogs/positions_editor_win.h"

#include <algorithm>
#include <string>

#include "base/limits.h"
#include "base/text_win.h"
#include "dialogs/dialog_parts_win.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// Each character of the longest path is given 6 pixels of scrolling, and
// the list scrolls at least 100 characters' worth.
constexpr int kExtentPerCharacter = 6;
constexpr std::size_t kMinExtentCharacters = 100;

constexpr wchar_t kFilter[] = L"Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wparam, lparam);
}

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The whole text of a field or a row: the editor never cuts a key or a
// parts string that it shows.
std::u16string fieldText(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  const int length = field ? GetWindowTextLengthW(field) : 0;
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(field, asW(text.data()), length + 1)));
  return text;
}

std::u16string rowText(HWND dialog, int row) {
  const LRESULT length = send(dialog, IDC_EDITOR_SONGS, LB_GETTEXTLEN, static_cast<WPARAM>(row));
  if (length == LB_ERR || length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got = send(dialog, IDC_EDITOR_SONGS, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
  return text;
}

int selectedRow(HWND dialog) { return static_cast<int>(send(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL)); }

void fill(PositionsEditorContext& c, HWND dialog) {
  send(dialog, IDC_EDITOR_SONGS, WM_SETREDRAW, FALSE);
  send(dialog, IDC_EDITOR_SONGS, LB_RESETCONTENT);
  std::size_t longest = 0;
  for (const auto& [key, parts] : c.positions->snapshot()) {
    send(dialog, IDC_EDITOR_SONGS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asW(key)));
    longest = std::max(longest, key.size());
  }
  send(dialog, IDC_EDITOR_SONGS, LB_SETHORIZONTALEXTENT,
       static_cast<WPARAM>(std::max(longest, kMinExtentCharacters) * kExtentPerCharacter));
  send(dialog, IDC_EDITOR_SONGS, WM_SETREDRAW, TRUE);
  InvalidateRect(GetDlgItem(dialog, IDC_EDITOR_SONGS), nullptr, TRUE);
  enable(dialog, IDC_EDITOR_DELETE, false);
}

void onSelect(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(dialog);
  if (row < 0) return;
  const std::u16string key = rowText(dialog, row);
  const std::u16string parts = c.positions->lookup(key).value_or(std::u16string());
  SetDlgItemTextW(dialog, IDC_EDITOR_PARTS, asW(parts));
  SetDlgItemTextW(dialog, IDC_EDITOR_PATH, asW(key));
  // After the texts, whose change notices enable Save.
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, true);
}

void onSave(PositionsEditorContext& c, HWND dialog) {
  const std::u16string parts = fieldText(dialog, IDC_EDITOR_PARTS);
  const std::u16string key = fieldText(dialog, IDC_EDITOR_PATH);
  // What the store would refuse changes nothing, not even the song the
  // texts came from.
  if (key.size() > kMaxPositionKeyLength || parts.size() > kMaxPartsLength) return;
  const int row = selectedRow(dialog);
  if (row >= 0) {
    c.positions->remove(rowText(dialog, row));
    send(dialog, IDC_EDITOR_SONGS, LB_DELETESTRING, static_cast<WPARAM>(row));
  }
  (void)c.positions->set(key, parts);
  // One row per key: rows compare exactly, as keys do (LB_FINDSTRINGEXACT
  // would ignore the letter case).
  for (int r = static_cast<int>(send(dialog, IDC_EDITOR_SONGS, LB_GETCOUNT)) - 1; r >= 0; --r)
    if (rowText(dialog, r) == key) send(dialog, IDC_EDITOR_SONGS, LB_DELETESTRING, static_cast<WPARAM>(r));
  send(dialog, IDC_EDITOR_SONGS, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(asW(key)));
  send(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, 0);
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, true);
}

void emptyPartsField(HWND dialog) {
  SetDlgItemTextW(dialog, IDC_EDITOR_PARTS, L"");
  enable(dialog, IDC_EDITOR_SAVE, false);
  enable(dialog, IDC_EDITOR_DELETE, false);
}

void onDelete(PositionsEditorContext& c, HWND dialog) {
  const int row = selectedRow(dialog);
  if (row < 0) return;
  c.positions->remove(rowText(dialog, row));
  send(dialog, IDC_EDITOR_SONGS, LB_DELETESTRING, static_cast<WPARAM>(row));
  emptyPartsField(dialog);
}

void onDeleteAll(PositionsEditorContext& c, HWND dialog) {
  c.positions->clear();
  send(dialog, IDC_EDITOR_SONGS, LB_RESETCONTENT);
  emptyPartsField(dialog);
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
  if (!(save ? dialogCalls.saveFileName(&request) : dialogCalls.openFileName(&request))) return false;
  file[kMaxPath] = L'\0';
  path = asU16(file);
  return !path.empty();
}

void onImport(PositionsEditorContext& c, HWND dialog) {
  std::u16string path;
  PositionSongs songs;
  if (!askFile(dialog, false, path) || !readPositionsTextFile(path, songs)) return;
  for (const auto& [key, parts] : songs) (void)c.positions->set(key, parts);
  c.positions->markChanged();
  fill(c, dialog);
}

void onExport(PositionsEditorContext& c, HWND dialog) {
  std::u16string path;
  if (askFile(dialog, true, path)) (void)writePositionsTextFile(path, c.positions->snapshot());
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
  send(dialog, IDC_EDITOR_PATH, EM_LIMITTEXT, kMaxPath);
  send(dialog, IDC_EDITOR_PARTS, EM_LIMITTEXT, kMaxPartsLength);
  fill(c, dialog);
}

}  // namespace

void showPositionsEditor(PositionsEditorContext& context, HWND owner) {
  showPopup(context, IDD_POSITIONS_EDITOR, owner, &popupProc<PositionsEditorContext, &init, &onCommand>);
}

void closePositionsEditor(PositionsEditorContext& context) {
  if (context.window && IsWindow(context.window)) DestroyWindow(context.window);
  context.window = nullptr;
}

}  // namespace kestrune
