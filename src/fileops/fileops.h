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

#include "base/numbers.h"
#include "base/texts.h"
#include "resources/resource_ids.h"

namespace kestrune {

// The text both status lines show while a move or a copy runs.
constexpr StatusText kMovingText{IDS_MOVING};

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

// The source already lies directly in the destination folder (letters A-Z
// folded, as the file system compares): a move or a copy there would be one
// onto itself.
bool alreadyInFolder(std::u16string_view source, std::u16string_view destination);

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
// What a Copy or a Cut put on the clipboard: "3 items on the clipboard".
std::string clipboardNotice(std::int32_t items, bool cut);
// The destination folder of a move or copy is not there: nothing (more) went.
std::string destinationGoneNotice(bool copy, std::int32_t done);

// ---- what a file job tells its pane ----

// The jobs that report their progress and their end.
enum class JobVerb : std::uint8_t { Move = 0, Copy = 1, Delete = 2, AutoName = 3 };

// While a job runs, on the item it is at (counted from 1): "Moving 1,234 of
// 10,000 files" ("items" when folders are among them).
std::string jobProgressText(JobVerb verb, std::int32_t at, std::int32_t total, bool folders);

// What a job did with its items, item by item; every item it took counts
// once, in `done` or under the reason it was not done.
struct JobReport {
  JobVerb verb = JobVerb::Move;
  int pane = 0;
  std::int32_t total = 0;         // the items the job took
  bool folders = false;           // folders among them
  std::int32_t done = 0;
  std::int32_t exists = 0;        // another item has its name there (kept, or skipped at the question)
  std::int32_t refused = 0;       // the shell refused or failed it
  std::int32_t tooLong = 0;       // its new path would pass the 259 characters Windows allows
  std::int32_t alreadyThere = 0;  // a move into the folder it is in
  std::int32_t cancelled = 0;     // not reached: cancelled at the question, or quit
  std::int32_t leftAlone = 0;     // not taken: a plain path cannot reach its name
  std::int32_t notSongs = 0;      // auto-name: not a song
  std::int32_t noTitle = 0;       // auto-name: the player gave no usable title
  std::int32_t sameName = 0;      // auto-name: it has its title's name already
  // What the disk showed after the shell's call, when it was not the item done:
  std::int32_t notDone = 0;       // no change, whatever the shell reported
  std::int32_t notWhole = 0;      // what arrived was not whole (a full disk), and was removed
  std::int32_t inUse = 0;         // the item to be replaced is in use
  std::int32_t kindClash = 0;     // a file and a folder have the name
  std::int32_t sourceKept = 0;    // a move that copied but could not remove the original
  std::int32_t partly = 0;        // a folder merged into one of its name, some names skipped
  std::int32_t unreadable = 0;    // a folder that could not be read whole
  bool destinationGone = false;
};
// The job's end, for its pane's status line: "Moved 10,000 files" when
// every item was done, else the count done and each reason, as "9,998
// moved, 2 skipped: names exist".
std::string jobResultText(const JobReport& report);
// The same as UTF-16, for a text that puts it in a sentence of its own.
std::u16string jobResultWords(const JobReport& report);
// Each reason an item was not done, joined to `out` as jobResultWords
// joins them after the count done (", 2 skipped: names exist" after an
// empty `out`).
void appendJobReasons(std::u16string& out, const JobReport& report);

// A progress post packed into a message's wparam (no payload to lose), with
// the job's item count in its lparam.
struct JobProgress {
  JobVerb verb = JobVerb::Move;
  int pane = 0;
  bool folders = false;
  std::int32_t at = 0;
  std::int32_t total = 0;
};
std::uintptr_t packJobProgress(const JobProgress& progress);
JobProgress unpackJobProgress(std::uintptr_t packed, std::intptr_t total);

// Why a new folder or a rename of the panel did nothing, for its pane.
enum class PanelRefusal : std::uint8_t { RenameExists = 0, RenameRefused = 1, FolderNotMade = 2 };
// `error` is the system's error code of a folder not made.
std::string panelRefusalText(PanelRefusal why, std::uint32_t error);

// Progress posts at most this often, and on the first item.
constexpr std::uint32_t kJobProgressEveryMs = 250;
// Whether a progress text is due: on the first item, then once the time
// since the last one has reached kJobProgressEveryMs.
bool progressDue(std::int32_t at, std::uint32_t now, std::uint32_t lastPost);

// The seek that resumes a moved playing song: half a second past where it
// was (never negative, never past the largest position).
int resumeMilliseconds(int position);

}  // namespace kestrune
