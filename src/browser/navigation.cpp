/*
 * Turns plain values (folder paths, header clicks, selections, typed text, row lists) into
 * decisions, and keeps no state between calls. A pane's folder ends with a backslash while a row's
 * path does not; folderRowPath and openedFolder convert between the two. Folders longer than
 * kMaxPath are refused, not shortened.
 */
#include "browser/navigation.h"

#include "base/ascii.h"
#include "base/limits.h"
#include "base/numbers.h"
#include "tree/drives.h"

namespace kestrune {

std::u16string parentFolder(std::u16string_view folder) {
  if (folder.size() <= 3) return std::u16string(folder);
  // The last backslash ends the folder itself; the one before it ends its parent.
  const std::size_t last = folder.rfind(u'\\', folder.size() - 1);
  // With last at 0, last - 1 would wrap round and the next search would cover the whole text
  // again.
  if (last == std::u16string_view::npos || last == 0) return std::u16string(folder);
  const std::size_t before = folder.rfind(u'\\', last - 1);
  if (before == std::u16string_view::npos) return std::u16string(folder);
  return std::u16string(folder.substr(0, before + 1));
}

std::u16string folderRowPath(std::u16string_view folder) {
  if (!folder.empty() && folder.back() == u'\\') folder.remove_suffix(1);
  return std::u16string(folder);
}

std::optional<std::u16string> openedFolder(std::u16string_view rowPath) {
  // The + 1 counts the backslash added below, so a result of exactly kMaxPath characters still
  // passes.
  if (rowPath.empty() || rowPath.size() + 1 > kMaxPath) return std::nullopt;
  std::u16string folder(rowPath);
  folder.push_back(u'\\');
  return folder;
}

namespace {

std::optional<std::u16string> fittingFolder(std::u16string_view typed) {
  std::optional<std::u16string> folder = readTypedPath(typed);
  if (folder && folder->size() > kMaxPath) return std::nullopt;  // never cut into another path
  return folder;
}

}  // namespace

std::optional<std::u16string> typedFolderWanted(std::u16string_view typed, std::u16string_view paneFolder) {
  if (!endsWithSeparator(typed) || typed == paneFolder) return std::nullopt;
  std::optional<std::u16string> folder = fittingFolder(typed);
  // Text that differs from the pane's folder may still be read as that folder, so the result is
  // compared as well. Both comparisons are exact: a difference in letter case counts as another
  // folder.
  if (folder && *folder == paneFolder) return std::nullopt;
  return folder;
}

SortClick sortClick(const ColumnMap& columns, std::int32_t sortColumn, std::int32_t sortDirection, std::int32_t clickedIndex) {
  SortClick c;
  const ColumnId clicked = columnOf(columns, clickedIndex);
  if (!sortableColumn(clicked)) {
    c.sortColumn = sortColumn;
    c.sortDirection = sortDirection;
    return c;
  }
  c.sorts = true;
  // A click on the current sort column flips the direction: 0 (ascending) becomes 1, any other
  // value becomes 0. A different column takes over the direction in force, so a descending list
  // stays descending.
  if (sortcolOf(clicked) == sortColumn) {
    c.sortColumn = sortColumn;
    c.sortDirection = sortDirection == 0 ? 1 : 0;
  } else {
    c.clearsOldMark = true;
    c.oldMarkIndex = indexOf(columns, static_cast<ColumnId>(sortColumn));
    c.sortColumn = sortcolOf(clicked);
    c.sortDirection = sortDirection;
  }
  c.newMarkIndex = clickedIndex;
  c.newMarkAscending = c.sortDirection == 0;
  return c;
}

int popupFor(std::int32_t selected, const FileEntry* first) {
  if (selected <= 0) return kPopupNoRow;
  // From two rows on the count alone decides; first is read for a single row only and may be null
  // otherwise.
  if (selected >= 2) return kPopupRows;
  if (!first) return kNoMenu;
  switch (first->kind) {
    case EntryKind::Folder: return kPopupFolder;
    case EntryKind::Other: return kPopupOther;
    case EntryKind::Song:
    case EntryKind::Video:
    case EntryKind::CdTrack: return first->isPosition() ? kPopupPosition : kPopupSong;
    default: return kNoMenu;  // the parent row, or a kind the plugin does not know
  }
}

std::u16string restoredKeyOf(const NavNode& node, std::u16string_view folder) {
  if (node.kind == NodeKind::Mapped) return selectedKeyOf(node);
  if (folder.size() <= kMaxSelectedKey) return std::u16string(folder);
  return selectedKeyOf(node);  // the drive's root path
}

std::optional<std::u16string> enteredFolder(std::u16string_view typed) { return fittingFolder(typed); }

namespace {

bool startsWithFolded(std::u16string_view name, std::u16string_view text) {
  if (name.size() < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (foldAscii(name[i]) != foldAscii(text[i])) return false;
  return true;
}

// A name that starts with the text and has its length is equal to it, so one comparison serves
// both modes.
bool nameMatches(std::u16string_view name, std::u16string_view text, bool partial) {
  return startsWithFolded(name, text) && (partial || name.size() == text.size());
}

// The first row from `start` (wrapping when asked) that matches, skipping
// `skip`; -1 when none.
std::int32_t firstMatch(const EntryList& rows, std::u16string_view text, bool partial, bool wrap, std::int32_t start,
                        std::int32_t skip) {
  const std::int32_t count = rows.count();
  if (count <= 0) return -1;
  // A start past the end, such as the row after a focused last one, begins again at the top. With
  // 5 rows and start 3, wrapping visits 3, 4, 0, 1, 2; without it only 3 and 4 are visited.
  if (start < 0 || start >= count) start = 0;
  const std::int32_t steps = wrap ? count : count - start;
  for (std::int32_t n = 0; n < steps; ++n) {
    const std::int32_t row = (start + n) % count;
    if (row == skip) continue;
    const FileEntry* e = rows.at(row);
    if (e && nameMatches(e->displayName, text, partial)) return row;
  }
  return -1;
}

bool oneLetterRepeated(std::u16string_view text) {
  // A single letter does not count as repeated; the plain search in findRow has already dealt with
  // it.
  if (text.size() < 2) return false;
  for (char16_t c : text)
    if (foldAscii(c) != foldAscii(text[0])) return false;
  return true;
}

}  // namespace

std::int32_t findRow(const EntryList& rows, std::u16string_view text, bool partial, bool wrap, std::int32_t start,
                     std::int32_t focused) {
  if (text.empty()) return -1;
  const std::int32_t found = firstMatch(rows, text, partial, wrap, start, -1);
  // The whole text has gone first, so "aa" finds Aare before it can mean stepping. With rows Abba,
  // Beta, Alto and row 0 focused, "aa" matches none and steps to row 2, then from there back to
  // row 0. This stepping goes round even when wrap is false.
  if (found >= 0 || !partial || !oneLetterRepeated(text)) return found;
  // The same letter again: the next row with it after the focused one, or
  // the focused one itself when it is the only such row.
  const std::int32_t next = firstMatch(rows, text.substr(0, 1), true, true, focused + 1, focused);
  return next >= 0 ? next : firstMatch(rows, text.substr(0, 1), true, true, 0, -1);
}

std::u16string rowKey(const FileEntry& row) {
  std::u16string key = row.path;
  if (row.isPosition()) {
    // A bar cannot occur in a Windows file name, so it sets the time apart from the path: C:\a.mp3
    // at 90 seconds becomes C:\a.mp3|90.
    key.push_back(u'|');
    appendDecimal(key, row.positionSeconds);
  }
  return key;
}

std::size_t renameSelectionEnd(std::u16string_view name, bool isFolder) {
  if (isFolder) return name.size();
  const std::size_t dot = name.rfind(u'.');
  // The result is an end index: song.live.mp3 gives 9, which selects song.live, while .cue gives
  // 4, the whole name.
  return dot == std::u16string_view::npos || dot == 0 ? name.size() : dot;
}

}  // namespace kestrune
