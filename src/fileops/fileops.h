// The decisions of the file operations (delete to the Recycle Bin, move and
// copy into a folder) that need no system: which rows an operation takes,
// the destination as the job keeps it and as the shell gets it, where a
// moved item lands, which position keys follow it, the status text and the
// refresh rule. The Windows side (fileops_win) makes the shell calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/entry.h"

namespace kestrune {

// The text both status lines show while a move or a copy runs.
constexpr char kMovingText[] = "Moving file(s)...";

// The rows of a pane's visible list that an operation takes, in row order,
// and the selected rows it does not take (which the caller deselects).
struct RowChoice {
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> deselect;
};
// Taken: selected, not the drop-target row, not "..", not a position row.
RowChoice qualifyingRows(const EntryList& visible, std::int32_t dropTargetRow,
                         const std::function<bool(std::int32_t row)>& selected);

// The destination as a job keeps it: one trailing separator removed.
std::u16string jobDestination(std::u16string_view destination);
// The destination as the shell gets it. "D:" alone names the current folder
// of drive D, not its root, so a root keeps its separator.
std::u16string shellDestination(std::u16string_view jobDestination);

// Where an item lands: the destination and the source's tail from its last
// separator on ("D:\Music" and "C:\In\a.mp3" give "D:\Music\a.mp3").
std::u16string landingPath(std::u16string_view destination, std::u16string_view source);

// The source already lies directly in the destination folder (letters A-Z
// folded, as the file system compares): a move there would be a move onto
// itself, and the move of a playing song, a copy and a delete of the
// source, would delete the only copy.
bool alreadyInFolder(std::u16string_view source, std::u16string_view destination);

// What the store does for one item that the shell moved or copied: a file's
// key alone, a folder's key and every key under it.
struct PositionTransfer {
  std::u16string oldKey;
  std::u16string newKey;
  bool tree = false;  // a folder: the keys below it go too
  bool copy = false;  // the old keys stay
};
PositionTransfer positionTransfer(EntryKind kind, std::u16string_view source, std::u16string_view destination,
                                  bool copy);

// The panes whose status lines show kMovingText while a worker runs: both in
// the two-list views; in the one-list view pane 0 for a move and none for a
// copy.
std::vector<int> movingTextPanes(bool copy, bool twoLists);
// After a move or copy: the two-list views always reload; the one-list view
// only after a move, and only when the source pane has not reloaded since
// the job started.
bool refreshAfterMoveCopy(bool copy, bool twoLists, bool sourcePaneUnchanged);

// The paths under which another present drive may hold a file of the same
// position key as `path`: each root ("X:\") whose letter is not the path's
// own, followed by the key. Empty when the path has no key.
struct OtherCopy {
  std::size_t root = 0;  // index into `roots`
  std::u16string path;
};
std::vector<OtherCopy> otherDriveCopies(std::u16string_view path, const std::vector<std::u16string>& roots);

// A name that a plain Windows path cannot reach: its last part ends in a dot
// or a blank (Linux and network folders hold such names). Windows drops that
// final dot or blank from a plain path, so a call by the path would act on
// the sibling without it ("t.mp3." reaches "t.mp3"). The file operations
// refuse such an item, or a destination folder of such a name, and touch
// neither it nor its sibling.
bool unreachableByPlainPath(std::u16string_view path);

// The answer to the question asked before an item would replace another of
// its name at the destination.
enum class ReplaceAnswer { Replace, Skip, CancelRest };

// How a move or copy job ended, beyond the items it did.
struct MoveCopyEnd {
  int pane = 0;
  bool copy = false;
  bool destinationGone = false;  // the destination folder was not there (any more)
  std::int32_t done = 0;         // items that arrived
};
// Packed into the ended message's wparam (no payload to lose) and back.
std::uintptr_t packMoveCopyEnd(const MoveCopyEnd& end);
MoveCopyEnd unpackMoveCopyEnd(std::uintptr_t packed);

// The status-line notices of the file operations.
// Items refused because a plain path cannot reach their names.
std::string unreachableNotice(std::int32_t count);
// The destination folder of a move or copy is not there: nothing (more) went.
std::string destinationGoneNotice(bool copy, std::int32_t done);

// The seek that resumes a moved playing song: half a second past where it
// was (never negative, never past the largest position).
int resumeMilliseconds(int position);

}  // namespace kestrune
