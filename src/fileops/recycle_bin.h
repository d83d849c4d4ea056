// What a delete needs to say about the Recycle Bin without the system: the
// root whose bin an item goes to, the question asked before items that the
// bin cannot take are deleted for good, and the delete's result for its
// pane's status line. The Windows side (delete_win) asks the bin.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/fileops.h"

namespace kestrune {

// The root of the volume a path lies on, whose Recycle Bin takes its items:
// "X:\" for a path with a drive letter, "\\server\share\" for a network
// path; empty for anything else (a relative path, a "\\?\" form).
std::u16string pathRoot(std::u16string_view path);

// "3 items cannot go to the Recycle Bin. Delete them for good?" (the count
// grouped, and the singular for one item); or, before the delete for good
// that Shift+Delete asks for (`chosen`), "Delete 3 items for good? This
// cannot be undone."
std::u16string forGoodQuestionText(std::int32_t count, bool chosen = false);

// A delete's result: the job's result, and how many of the items deleted
// went for good (the bin could not take them): "Deleted 1 file for good",
// "Deleted 3 files, 1 deleted for good". `declined`: the person answered No
// to the question, and nothing was deleted.
std::string deleteResultText(const JobReport& report, std::int32_t forGood, bool declined);

}  // namespace kestrune
