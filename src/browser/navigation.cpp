#include "browser/navigation.h"

#include "base/ascii.h"
#include "base/limits.h"
#include "browser/panel.h"
#include "tree/drives.h"

namespace kestrune {

std::u16string parentFolder(std::u16string_view folder) {
  if (folder.size() <= 3) return std::u16string(folder);
  // The last backslash ends the folder itself; the one before it ends its parent.
  const std::size_t last = folder.rfind(u'\\', folder.size() - 1);
  if (last == std::u16string_view::npos || last == 0) return std::u16string(folder);
  const std::size_t before = folder.rfind(u'\\', last - 1);
  if (before == std::u16string_view::npos) return std::u16string(folder);
  return std::u16string(folder.substr(0, before + 1));
}

std::optional<std::u16string> openedFolder(std::u16string_view rowPath) {
  if (rowPath.empty() || rowPath.size() + 1 > kMaxPath) return std::nullopt;
  std::u16string folder(rowPath);
  folder.push_back(u'\\');
  return folder;
}

bool canonicalFolderPath(std::u16string_view path) {
  std::u16string_view names;
  std::size_t leading = 0;  // names that must come first: a share's server and share
  const bool letter = !path.empty() && foldAscii(path[0]) >= u'a' && foldAscii(path[0]) <= u'z';
  if (path.size() >= 3 && letter && path[1] == u':' && path[2] == u'\\') {
    names = path.substr(3);
  } else if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    names = path.substr(2);
    leading = 2;
  } else {
    return false;  // relative to a current folder, as C:Music or \Music are
  }
  if (!names.empty() && names.back() != u'\\') return false;
  std::size_t count = 0;
  while (!names.empty()) {
    const std::size_t end = names.find(u'\\');
    if (!acceptableName(names.substr(0, end))) return false;  // also the empty name of "\\\\"
    names.remove_prefix(end + 1);
    ++count;
  }
  return count >= leading;
}

bool typedPathWanted(std::u16string_view typed, std::u16string_view paneFolder) {
  return typed.size() >= 2 && typed.back() == u'\\' && typed != paneFolder && typed.size() <= kMaxPath &&
         canonicalFolderPath(typed);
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

}  // namespace kestrune
