// The positions editor (dialog 159): every song of the positions store by
// its key, its key and parts string edited as raw text, songs deleted, and
// the whole store exchanged with a text file for backup or transfer. It
// works on the store directly; the panes show its changes at their next
// load. One modeless instance.
#pragma once

#include <windows.h>

#include "positions/positions.h"

namespace kestrune {

// What the editor works on, owned by the plugin object.
struct PositionsEditorContext {
  HINSTANCE instance = nullptr;
  PositionStore* positions = nullptr;
  HWND window = nullptr;  // the open editor, at most one
};

// Opens the editor owned by `owner`, or restores and activates the open one.
void showPositionsEditor(PositionsEditorContext& context, HWND owner);
void closePositionsEditor(PositionsEditorContext& context);

}  // namespace kestrune
