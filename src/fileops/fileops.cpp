/*
 * Pure functions that settle what a file job takes, where it goes and what its pane is told, with
 * no system call among them. Paths are handled as text: a destination is trimmed for the job,
 * compared with a source's parent, and given back its root separator for the shell. A worker's
 * progress and end are squeezed into one integer by a pack function and restored by the matching
 * unpack function, so both must agree on the bit layout. A job's counts become a sentence by
 * choosing a text for the verb and then joining the reasons. Nothing here keeps state between
 * calls; the tables are constant.
 */
#include "fileops/fileops.h"

#include "base/texts.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "base/ascii.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "model/status.h"
#include "positions/positions.h"

namespace kestrune {

namespace {

// Each verb's texts, by what the job took: files only, or folders among its
// items; one form for one and one for more.
struct JobTexts {
  int files, file, items, item;
  // The count chooses singular or plural and `folders` the noun, so a job of one folder gets
  // `item` and one of five files gets `files`. A count of 0 takes the plural.
  int form(std::int32_t count, bool folders) const {
    return folders ? (count == 1 ? item : items) : (count == 1 ? file : files);
  }
};
// The rows stand in the order of JobVerb's values: Move, Copy, Delete, AutoName. The same holds
// for the three tables below, as one index from verbIndex serves them all; a new verb needs a row
// in each.
constexpr JobTexts kProgressTexts[] = {
    {IDS_PROGRESS_VERBS_0, IDS_PROGRESS_FILE_0, IDS_PROGRESS_ITEMS_0, IDS_PROGRESS_ITEM_0},
    {IDS_PROGRESS_VERBS_1, IDS_PROGRESS_FILE_1, IDS_PROGRESS_ITEMS_1, IDS_PROGRESS_ITEM_1},
    {IDS_PROGRESS_VERBS_2, IDS_PROGRESS_FILE_2, IDS_PROGRESS_ITEMS_2, IDS_PROGRESS_ITEM_2},
    {IDS_PROGRESS_VERBS_3, IDS_PROGRESS_FILE_3, IDS_PROGRESS_ITEMS_3, IDS_PROGRESS_ITEM_3}};
constexpr JobTexts kDoneTexts[] = {
    {IDS_DONE_VERBS_0, IDS_DONE_FILE_0, IDS_DONE_ITEMS_0, IDS_DONE_ITEM_0},
    {IDS_DONE_VERBS_1, IDS_DONE_FILE_1, IDS_DONE_ITEMS_1, IDS_DONE_ITEM_1},
    {IDS_DONE_VERBS_2, IDS_DONE_FILE_2, IDS_DONE_ITEMS_2, IDS_DONE_ITEM_2},
    {IDS_DONE_VERBS_3, IDS_DONE_FILE_3, IDS_DONE_ITEMS_3, IDS_DONE_ITEM_3}};
constexpr int kDoneWords[] = {IDS_DONE_WORDS_0, IDS_DONE_WORDS_1, IDS_DONE_WORDS_2, IDS_DONE_WORDS_3};
constexpr int kNothingTexts[] = {IDS_NOTHING_TEXTS_0, IDS_NOTHING_TEXTS_1, IDS_NOTHING_TEXTS_2, IDS_NOTHING_TEXTS_3};
constexpr StatusText kRenameExistsText{IDS_RENAME_EXISTS};
constexpr StatusText kRenameRefusedText{IDS_RENAME_REFUSED};

// The system's error codes that a folder not made is told by.
constexpr std::uint32_t kErrorAccessDenied = 5, kErrorPathNotFound = 3, kErrorWriteProtect = 19,
                        kErrorDiskFull = 112, kErrorInvalidName = 123, kErrorAlreadyExists = 183,
                        kErrorFileExists = 80, kErrorNameTooLong = 206;

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The test `i-- > 0` compares before it decrements, so the unsigned index visits size-1 down to 0
// and an empty path goes straight to npos.
std::size_t lastSeparator(std::u16string_view path) {
  for (std::size_t i = path.size(); i-- > 0;)
    if (isSeparator(path[i])) return i;
  return std::u16string_view::npos;
}

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

RowChoice qualifyingRows(const EntryList& visible, std::int32_t dropTargetRow,
                         const std::function<bool(std::int32_t row)>& selected) {
  RowChoice choice;
  for (std::int32_t row = 0; row < visible.count(); ++row) {
    if (!selected(row)) continue;
    const FileEntry* e = visible.at(row);
    // A drop target below 0 matches no row, so it excludes nothing. A selected row that fails any
    // of the tests goes to `deselect`, so each selected row lands in exactly one of the two lists.
    const bool takes = row != dropTargetRow && e->kind != EntryKind::Parent && !e->isPosition();
    (takes ? choice.rows : choice.deselect).push_back(row);
  }
  return choice;
}

std::u16string jobDestination(std::u16string_view destination) {
  // Just one separator goes: "D:\Music\" becomes "D:\Music" and the root "D:\" becomes "D:", the
  // form that shellDestination turns back.
  if (!destination.empty() && isSeparator(destination.back())) destination.remove_suffix(1);
  return std::u16string(destination);
}

std::u16string shellDestination(std::u16string_view jobDestination) {
  std::u16string out(jobDestination);
  // Only a bare drive is changed: "D:" becomes "D:\", while "D:\Music" passes as it is.
  if (out.size() == 2 && isLetter(out[0]) && out[1] == u':') out.push_back(u'\\');
  return out;
}

// Compares the source's parent with the destination as text, without asking the disk.
// "D:\Music\a.mp3" has the parent "D:\Music", which matches "d:\music\" once that loses its
// separator. A source with no separator has no parent to compare and gives false.
bool alreadyInFolder(std::u16string_view source, std::u16string_view destination) {
  const std::size_t cut = lastSeparator(source);
  if (cut == std::u16string_view::npos) return false;
  std::u16string_view parent = source.substr(0, cut);
  // The parent of "D:\a.mp3" is the root "D:", as the job keeps a root.
  if (!destination.empty() && isSeparator(destination.back())) destination.remove_suffix(1);
  return equalsFolded(parent, destination);
}

std::vector<int> movingTextPanes(bool copy, bool twoLists) {
  if (twoLists) return {0, 1};
  if (copy) return {};
  return {0};
}

bool refreshAfterMoveCopy(bool copy, bool twoLists, bool sourcePaneUnchanged) {
  if (twoLists) return true;
  return !copy && sourcePaneUnchanged;
}

std::vector<OtherCopy> otherDriveCopies(std::u16string_view path, const std::vector<std::u16string>& roots) {
  std::vector<OtherCopy> out;
  const std::u16string key = positionKey(path);
  if (key.empty()) return out;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::u16string& root = roots[i];
    // Takes roots of the exact form "X:\" and passes over others, such as a network share. `i`
    // still counts the skipped ones, so OtherCopy::root stays an index into the caller's list.
    if (root.size() != 3 || root[1] != u':' || !isSeparator(root[2])) continue;
    if (foldAscii(root[0]) == foldAscii(path[0])) continue;
    out.push_back({i, root + key});
  }
  return out;
}

bool unreachableByPlainPath(std::u16string_view path) {
  if (path.empty()) return false;
  const std::size_t cut = lastSeparator(path);
  // Only the last part counts: "D:\a\t.mp3." gives "t.mp3.", which ends in a dot, so the answer is
  // true. Without a separator the whole path is the name.
  const std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  // "." and ".." are no names of items; a root ("D:\") has no last part.
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.back() == u'.' || name.back() == u' ';
}

namespace {
// Bit 0 holds the pane, bit 1 the copy flag, bit 2 the gone flag, and the count starts at bit 3.
constexpr std::uintptr_t kEndCopy = 2, kEndGone = 4, kEndShift = 3;
// The largest count that survives the shift: 536,870,911 where a pointer has 32 bits, and the full
// int32 maximum where it has 64.
constexpr std::int32_t kMaxPackedDone = static_cast<std::int32_t>(
    std::min<std::uintptr_t>(std::numeric_limits<std::uintptr_t>::max() >> kEndShift,
                             static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max())));
}  // namespace

// Pane 1, a copy, destination present and 5 done give 1 + 2 + 40 = 43; unpacking reads 43 >> 3 = 5
// and the same flags. A negative count is packed as 0 and one too large as kMaxPackedDone, so it
// cannot spill into the flags.
std::uintptr_t packMoveCopyEnd(const MoveCopyEnd& end) {
  const std::int32_t done = std::clamp<std::int32_t>(end.done, 0, kMaxPackedDone);
  return static_cast<std::uintptr_t>(end.pane & 1) | (end.copy ? kEndCopy : 0) | (end.destinationGone ? kEndGone : 0) |
         (static_cast<std::uintptr_t>(done) << kEndShift);
}

MoveCopyEnd unpackMoveCopyEnd(std::uintptr_t packed) {
  MoveCopyEnd end;
  end.pane = static_cast<int>(packed & 1);
  end.copy = (packed & kEndCopy) != 0;
  end.destinationGone = (packed & kEndGone) != 0;
  end.done = static_cast<std::int32_t>(packed >> kEndShift);
  return end;
}

std::string unreachableNotice(std::int32_t count) {
  return formatUtf8(count == 1 ? IDS_UNREACHABLE_ONE : IDS_UNREACHABLE, {groupedText(count)});
}

std::string clipboardNotice(std::int32_t items, bool cut) {
  if (items == 1) return utf8Text(cut ? IDS_CLIPBOARD_CUT_ONE : IDS_CLIPBOARD_COPIED_ONE);
  return formatUtf8(cut ? IDS_CLIPBOARD_CUT : IDS_CLIPBOARD_COPIED, {groupedText(items)});
}

namespace {

// `done` only decides between "nothing" and "some"; the number itself is not put into the text.
int destinationGoneText(bool copy, std::int32_t done) {
  if (done == 0) return copy ? IDS_DESTINATION_GONE_COPIED_NOTHING : IDS_DESTINATION_GONE_MOVED_NOTHING;
  return copy ? IDS_DESTINATION_GONE_COPIED_SOME : IDS_DESTINATION_GONE_MOVED_SOME;
}

}  // namespace

std::string destinationGoneNotice(bool copy, std::int32_t done) { return utf8Text(destinationGoneText(copy, done)); }

namespace {

std::size_t verbIndex(JobVerb verb) {
  const auto i = static_cast<std::size_t>(verb);
  // A value outside the enum falls back to row 0, so the tables are never read past their end.
  return i < std::size(kDoneTexts) ? i : 0;
}

// Adds "2 skipped: names exist" to a report's parts, when there are any.
void addReason(std::u16string& out, std::int32_t count, int one, int many) {
  if (count <= 0) return;
  const std::u16string part = formatText(count == 1 ? one : many, {groupedText(count)});
  out = formatText(IDS_REPORT_JOIN, {out, part});
}

}  // namespace

std::string jobProgressText(JobVerb verb, std::int32_t at, std::int32_t total, bool folders) {
  return formatUtf8(kProgressTexts[verbIndex(verb)].form(total, folders), {groupedText(at), groupedText(total)});
}

// The cases are tried in order, and the first that fits decides the opening words. A missing
// destination comes first, since it must be told even when nothing was done. The two texts for an
// empty job and the one for a job done whole return at once; the other cases go on to
// appendJobReasons.
std::u16string jobResultWords(const JobReport& r) {
  const std::size_t v = verbIndex(r.verb);
  std::u16string out;
  if (r.destinationGone) {
    out = text(destinationGoneText(r.verb == JobVerb::Copy, r.done));
  } else if (r.total == 0) {
    if (r.leftAlone == 0) return std::u16string(text(kNothingTexts[v]));
    return formatText(r.leftAlone == 1 ? IDS_UNREACHABLE_ONE : IDS_UNREACHABLE, {groupedText(r.leftAlone)});
  } else if (r.done == r.total && r.leftAlone == 0) {
    // `leftAlone` is counted outside `total`, so it needs its own test: 3 of 3 done with 1 left
    // alone must still name that one.
    return formatText(kDoneTexts[v].form(r.done, r.folders), {groupedText(r.done)});
  } else {
    out = formatText(kDoneWords[v], {groupedText(r.done)});
  }
  appendJobReasons(out, r);
  return out;
}

void appendJobReasons(std::u16string& out, const JobReport& r) {
  addReason(out, r.exists, IDS_EXISTS_ONE, IDS_EXISTS);
  // These reasons read the same for one and for many, so one id serves as both forms. The order of
  // the list is the order in the status line, and counts of 0 add nothing.
  for (const auto& [count, id] : {std::pair{r.refused, IDS_REFUSED}, std::pair{r.tooLong, IDS_TOO_LONG},
                                   std::pair{r.alreadyThere, IDS_ALREADY_THERE}, std::pair{r.notSongs, IDS_NOT_SONGS},
                                   std::pair{r.noTitle, IDS_NO_TITLE}, std::pair{r.sameName, IDS_SAME_NAME},
                                   std::pair{r.notDone, IDS_NOT_DONE}, std::pair{r.notWhole, IDS_NOT_WHOLE},
                                   std::pair{r.inUse, IDS_IN_USE}, std::pair{r.kindClash, IDS_KIND_CLASH},
                                   std::pair{r.sourceKept, IDS_SOURCE_KEPT}, std::pair{r.partly, IDS_PARTLY},
                                   std::pair{r.unreadable, IDS_UNREADABLE}, std::pair{r.cancelled, IDS_CANCELLED}})
    addReason(out, count, id, id);
  addReason(out, r.leftAlone, IDS_LEFT_ALONE_ONE, IDS_LEFT_ALONE);
}

std::string jobResultText(const JobReport& report) {
  std::string utf8;
  (void)encodeUtf8(jobResultWords(report), utf8);
  return utf8;
}

namespace {
// Bit 0 holds the pane, bits 1 and 2 the verb, bit 3 the folders flag, and `at` starts at bit 4.
// Two bits hold exactly the four verbs; a fifth would be read back as the first.
constexpr unsigned kProgressVerbShift = 1, kProgressFolders = 8, kProgressAtShift = 4;
}  // namespace

std::uintptr_t packJobProgress(const JobProgress& p) {
  // 28 bits remain above the four flag bits of a 32-bit value. Pane 1, Delete, folders and item 3
  // give 1 + 4 + 8 + 48 = 61.
  const std::int32_t at = std::clamp<std::int32_t>(p.at, 0, static_cast<std::int32_t>(0x0FFFFFFF));
  return static_cast<std::uintptr_t>(p.pane & 1) |
         (static_cast<std::uintptr_t>(static_cast<std::uint8_t>(p.verb) & 3) << kProgressVerbShift) |
         (p.folders ? kProgressFolders : 0) | (static_cast<std::uintptr_t>(at) << kProgressAtShift);
}

JobProgress unpackJobProgress(std::uintptr_t packed, std::intptr_t total) {
  JobProgress p;
  p.pane = static_cast<int>(packed & 1);
  p.verb = static_cast<JobVerb>((packed >> kProgressVerbShift) & 3);
  p.folders = (packed & kProgressFolders) != 0;
  p.at = static_cast<std::int32_t>((packed >> kProgressAtShift) & 0x0FFFFFFF);
  // The total travels beside the packed value, not in it. A negative one becomes 0, and one above
  // the int32 maximum is cut to it before the cast.
  p.total = total < 0 ? 0 : static_cast<std::int32_t>(std::min<std::intptr_t>(total, 0x7FFFFFFF));
  return p;
}

// `error` matters only for FolderNotMade, which leaves the switch to have its reason chosen below;
// the rename refusals return fixed texts.
std::string panelRefusalText(PanelRefusal why, std::uint32_t error) {
  switch (why) {
    case PanelRefusal::RenameExists:
      return kRenameExistsText;
    case PanelRefusal::RenameRefused:
      return kRenameRefusedText;
    case PanelRefusal::FolderNotMade:
      break;
  }
  // Stays in force for a code the switch does not list.
  int reasonId = IDS_FOLDER_ERROR;
  switch (error) {
    case kErrorAlreadyExists: case kErrorFileExists: reasonId = IDS_FOLDER_EXISTS; break;
    case kErrorAccessDenied: reasonId = IDS_FOLDER_DENIED; break;
    case kErrorPathNotFound: reasonId = IDS_FOLDER_PATH_GONE; break;
    case kErrorInvalidName: reasonId = IDS_FOLDER_BAD_NAME; break;
    case kErrorNameTooLong: reasonId = IDS_FOLDER_TOO_LONG; break;
    case kErrorDiskFull: reasonId = IDS_FOLDER_DISK_FULL; break;
    case kErrorWriteProtect: reasonId = IDS_FOLDER_WRITE_PROTECTED; break;
    default: break;
  }
  const std::u16string reason = formatText(reasonId, {decimalText(error)});
  return formatUtf8(IDS_FOLDER_NOT_MADE, {reason});
}

bool progressDue(std::int32_t at, std::uint32_t now, std::uint32_t lastPost) {
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x100 it
  // gives 272, so a post is due.
  return at <= 1 || now - lastPost >= kJobProgressEveryMs;
}

int resumeMilliseconds(int position) {
  if (position < 0) return 500;
  // Compared before adding, because a signed overflow is undefined; a position within 500 of the
  // maximum gives the maximum.
  if (position > std::numeric_limits<int>::max() - 500) return std::numeric_limits<int>::max();
  return position + 500;
}

}  // namespace kestrune
