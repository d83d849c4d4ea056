// The clipboard's file lists, through the system: what a Copy or Cut puts
// there for any program to paste, and what a Paste takes from any program.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kestrune {

// Puts `paths` on the clipboard as a file list, to be copied or (move) to
// be moved by whoever pastes them, owned by `owner`. False when the
// clipboard could not be had (another program held it) or memory ran out.
bool putFilesOnClipboard(HWND owner, const std::vector<std::u16string>& paths, bool move);
// The file list on the clipboard, and whether the program that put it there
// wants it moved. False when there is none.
bool filesOnClipboard(HWND owner, std::vector<std::u16string>& paths, bool& move);
// Whether the clipboard holds a file list (for a menu's Paste).
bool clipboardHasFiles();
// Empties the clipboard after its files were moved, as Explorer does: they
// are no longer where the list says.
void emptyClipboard(HWND owner);

}  // namespace kestrune
