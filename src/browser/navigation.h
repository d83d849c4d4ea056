// The decisions of moving the panes from folder to folder, sorting by a
// header click and choosing an item menu, over plain values: the Windows
// side reads the controls and carries them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/columns.h"
#include "model/entry.h"
#include "browser/typed_path.h"
#include "tree/nodes.h"
#include "resources/resource_ids.h"

namespace kestrune {

// The folder one level up: cut just after the second-to-last backslash, so
// that C:\Music\Rock\ becomes C:\Music\. A folder of 3 characters or fewer
// (a drive root) stays as it is.
std::u16string parentFolder(std::u16string_view folder);

// The path of a folder's row in its parent: the folder without its final
// backslash.
std::u16string folderRowPath(std::u16string_view folder);

// The folder a folder row opens: its path and a backslash. Nothing when that
// is longer than a pane's folder may be: it is never cut into another path.
std::optional<std::u16string> openedFolder(std::u16string_view rowPath);

// Characters of the search box that are read. A path box is read whole: a
// folder cut after one of its backslashes would name its parent.
constexpr std::size_t kSearchBoxRoom = 510;

// The folder a path box's text asks for while it is typed: once the text
// ends with a separator, the folder it names (readTypedPath), when that
// fits a pane's folder and is not, as typed, the folder the pane shows.
// Under which spelling the disk has it is found off the UI thread.
std::optional<std::u16string> typedFolderWanted(std::u16string_view typed, std::u16string_view paneFolder);

// What a click on a column header does to the sort settings, and the sort
// marks (0x505) it sends: {column index, ascending} for the clicked pane's
// list first where the old mark goes, then for every list the new one.
struct SortClick {
  bool sorts = false;  // a column that sorts; the others do nothing
  std::int32_t sortColumn = 0;
  std::int32_t sortDirection = 0;
  // The old column's mark, reset to ascending on the clicked list, when the
  // sort column changes; index -1 when it is not shown.
  bool clearsOldMark = false;
  std::int32_t oldMarkIndex = -1;
  std::int32_t newMarkIndex = -1;
  bool newMarkAscending = true;
};
SortClick sortClick(const ColumnMap& columns, std::int32_t sortColumn, std::int32_t sortDirection, std::int32_t clickedIndex);

// The popups of menu 102 by their ids; popupFor() gives a selection its
// popup, kNoMenu for none.
enum Popup : int {
  kNoMenu = -1,
  kPopupRows = IDM_POPUP_ROWS,  // two or more rows
  kPopupFolder = IDM_POPUP_FOLDER,
  kPopupDrop = IDM_POPUP_DROP,  // the right-button drop's menu
  kPopupSong = IDM_POPUP_SONG,  // a song, video or CD track
  kPopupOther = IDM_POPUP_OTHER,
  kPopupNoRow = IDM_POPUP_NO_ROW,
  kPopupPosition = IDM_POPUP_POSITION,
};
// `first` is the selection's first row when `selected` is 1.
int popupFor(std::int32_t selected, const FileEntry* first);

// The selected-node key that a folder restore stores: for a drive node the
// folder pane 0 now shows, or the drive's root path when that folder is too
// long for the key (a cut-off text could match another node); for a mapped
// folder its name.
std::u16string restoredKeyOf(const NavNode& node, std::u16string_view folder);

// The folder that Enter in a path box asks for: the one the text names,
// with a final separator or without, when it fits a pane's folder.
std::optional<std::u16string> enteredFolder(std::u16string_view typed);

// The row that the list's find request (typing letters into it) names:
// the first row from `start`, going down and, with `wrap`, on from the top,
// whose shown name starts with `text` (`partial`) or is `text`, letters A
// to Z of either case alike; -1 when none does. A letter typed again and
// again (its text is that letter repeated) steps to the next row that starts
// with it after `focused`, the row the list has in focus, when no name
// starts with the repeated text itself.
std::int32_t findRow(const EntryList& rows, std::u16string_view text, bool partial, bool wrap, std::int32_t start,
                     std::int32_t focused);

// What a row is known by across a reload of its folder: its path, and for
// a position row its time too (a song's positions share its path).
std::u16string rowKey(const FileEntry& row);

// The part of a name that Rename selects at first: up to its extension
// (the last dot that is not the first character) for a file, the whole name
// for a folder or a file without one.
std::size_t renameSelectionEnd(std::u16string_view name, bool isFolder);

}  // namespace kestrune
