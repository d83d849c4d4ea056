// The positions editor (dialog 159): every song of the positions store by
// its key, its key and parts string edited as raw text, songs deleted, and
// the whole store exchanged with a text file for backup or transfer. It
// works on the store directly; the panes show its changes at their next
// load. One modeless instance.
//
// The store also changes elsewhere while the editor is open (the browser
// adds and deletes positions, moves take songs along): the editor brings its
// list and the selected song's parts string up to date whenever the store
// has moved on, unless the user is typing over that text, and a Save puts
// only what the user typed over the store's current text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/undo.h"
#include "positions/positions.h"

namespace kestrune {

// A hash of keys that finds a std::u16string by a view of it.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>{}(key); }
};

// What the editor works on, owned by the plugin object.
struct PositionsEditorContext {
  HINSTANCE instance = nullptr;
  PositionStore* positions = nullptr;
  // Takes each change the editor made to the store, for the plugin's undo.
  std::function<void(Change)> recorded;
  HWND window = nullptr;  // the open editor, at most one

  // What the open editor shows, to tell the user's typing from a change of
  // the store made elsewhere.
  std::uint64_t revision = 0;       // of the store, when the editor last caught up with it
  // The list's keys, one row each, kept beside the list so that neither a
  // change of the store nor a Save reads the control back: `rowKeys` owns
  // them and tells at once whether a key has a row (100,000 songs are a
  // list of that many), and `rows` gives them in the list's order.
  std::unordered_set<std::u16string, KeyHash, std::equal_to<>> rowKeys;
  std::vector<const std::u16string*> rows;  // into rowKeys
  std::u16string shownPath;         // what the editor put into the path field
  std::u16string shownParts;        // and into the positions field
};

// How often an open editor looks whether the store changed elsewhere; it
// also looks each time it becomes the active window.
constexpr UINT kEditorRefreshPeriod = 1000;

// Opens the editor owned by `owner`, or restores and activates the open one.
void showPositionsEditor(PositionsEditorContext& context, HWND owner);
void closePositionsEditor(PositionsEditorContext& context);

}  // namespace kestrune
