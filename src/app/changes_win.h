// The plugin's changes that can be undone: positions added and deleted in
// the lists, what the positions editor does, recorded in the plugin's undo
// list, and their undo and redo from a list's keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/undo.h"

namespace kestrune {

struct Plugin;

bool addPositionRecorded(Plugin& p, const std::u16string& songPath, std::int32_t seconds, std::u16string_view name);
void deletePositionRecorded(Plugin& p, const std::u16string& songPath, std::int32_t seconds,
                            std::u16string_view rowText);
// A change made elsewhere (the editor, a file job): the newest one.
void recordChange(Plugin& p, Change change);
// Undoes (redo false) or redoes the newest change, saying what was done in
// the pane's status line.
void undoChange(Plugin& p, int pane, bool redo);

}  // namespace kestrune
