// The positions editor's exchange of the whole store with a text file, for
// backup or transfer: the file dialogs and the messages that tell why a
// file was refused, owned by the editor's window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "positions/positions.h"

namespace kestrune {

// A message box of the editor's, owned by `dialog` and titled as the
// editor, through the system-call table so that tests answer it: the
// button chosen, or 0 when a quit ended it (the editor is gone then, and
// the caller returns at once).
int editorMessage(HWND dialog, const std::u16string& message, UINT type);

// Asks for a file and puts its songs into the store in one step; false when
// nothing changed (cancelled, or refused with a message that says why).
// `edits` gets each key the file names, as the store held it before.
bool importPositionsFile(PositionStore& store, HWND dialog, std::vector<PositionEdit>& edits);
// Asks for a file and writes the store into it, or says why it could not.
void exportPositionsFile(const PositionStore& store, HWND dialog);

}  // namespace kestrune
