// The positions editor's list of songs and its two fields: one row per key
// of the store, kept beside the list (PositionsEditorContext) so that
// neither a change of the store nor a Save reads the control back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/positions_editor_win.h"

namespace kestrune::editor {

// Each character of the longest path is given 6 pixels of scrolling.
constexpr int kExtentPerCharacter = 6;

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
void enable(HWND dialog, int id, bool on);
bool enabled(HWND dialog, int id);
// The whole text of a field: the editor never cuts a key or a parts string
// that it shows.
std::u16string fieldText(HWND dialog, int id);
// A field set by the editor, not typed: Save keeps the state it had, and
// the text is remembered as the one shown.
void showField(HWND dialog, int id, const std::u16string& text, std::u16string& shown);
// The selected row, or -1; a row's key; the row of a key, or -1.
int selectedRow(const PositionsEditorContext& c, HWND dialog);
const std::u16string& keyOf(const PositionsEditorContext& c, int row);
int rowOf(const PositionsEditorContext& c, std::u16string_view key);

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

// Hides the list for a change of a few rows, and shows it again with one
// repaint of its vertical scroll bar however the change ends. A list that
// draws again after WM_SETREDRAW repaints both of its scroll bars (under
// Wine some 7 ms each), though a Save or a Delete leaves the horizontal one
// as it was; a hidden list draws nothing, and its rows are drawn at the next
// paint.
class RowsHidden {
 public:
  explicit RowsHidden(HWND list);
  ~RowsHidden();
  RowsHidden(const RowsHidden&) = delete;
  RowsHidden& operator=(const RowsHidden&) = delete;

 private:
  HWND list_;
  bool shown_;
};

// A row for `key`, which has none yet, at `at`.
void insertRow(PositionsEditorContext& c, HWND dialog, int at, std::u16string key);
void deleteRow(PositionsEditorContext& c, HWND dialog, int row);
void clearRows(PositionsEditorContext& c);
// The list's horizontal scroll for its longest path (at least 100
// characters' worth).
void setExtent(HWND list, std::size_t longest);
// The list filled with `keys` in the store's order, the row of `keep`
// selected again when it is among them.
void fillRows(PositionsEditorContext& c, HWND dialog, std::vector<std::u16string> keys,
              const std::optional<std::u16string>& keep = std::nullopt);
// The list filled from the store.
void fill(PositionsEditorContext& c, HWND dialog);
void emptyPartsField(PositionsEditorContext& c, HWND dialog);

}  // namespace kestrune::editor
