/*
 * Turns facts about drives into tree nodes and into a text by which a change of drives can be
 * noticed. A drive's facts become a record in driveRecord, and planNodes lines the records up
 * before the mapped folders, giving table positions that nodeToSelect searches by key. The
 * watcher's path is separate: watcherSnapshot builds a text and snapshotChanged compares it with
 * the last one. Nothing is kept here between calls, so the caller holds the previous snapshot and
 * passes it back in.
 */
#include "tree/drives.h"

#include "base/ascii.h"
#include "persist/options_file.h"

namespace kestrune {

bool isExcluded(std::u16string_view root, std::u16string_view exclude) {
  if (root.empty()) return false;
  const char16_t letter = foldAscii(root[0]);
  std::size_t i = 0;
  while (i < exclude.size()) {
    auto separator = [](char16_t c) { return c == u';' || c == u',' || c == u' ' || c == u'\t'; };
    while (i < exclude.size() && separator(exclude[i])) ++i;
    const std::size_t start = i;
    while (i < exclude.size() && !separator(exclude[i])) ++i;
    if (i - start == 1 && foldAscii(exclude[start]) == letter) return true;
  }
  return false;
}

bool driveTypeShown(std::int32_t type, const Options& o) {
  switch (type) {
    case kDriveFixed: return o.showHardDrives != 0;
    case kDriveCd:
    case kDriveAudioCd: return o.showDiskDrives != 0;
    case kDriveRemovable: return o.showRemovableDrives != 0;
    case kDriveRemote: return o.showNetworkDrives != 0;
    case kDriveUnknown:
    case kDriveRam: return o.showOtherDrives != 0;
    default: return false;
  }
}

std::u16string driveLabel(std::u16string_view root, std::u16string_view volumeName, bool showDriveNames) {
  if (!showDriveNames || volumeName.empty()) return std::u16string(root);
  std::u16string label;
  // The 5 covers the space, both brackets and the root's first two characters, its backslash being
  // cut off.
  label.reserve(volumeName.size() + 5);
  label.append(volumeName).append(u" (").append(root.substr(0, 2)).append(u")");
  return label;
}

std::optional<DriveRecord> driveRecord(const DriveFacts& f, const Options& o) {
  if (!f.hasMedium && !o.showEmptyDrives) return std::nullopt;
  // The system's volume name is read with room for 15 characters: a longer
  // one cannot be read and counts as none.
  const std::u16string_view volume =
      f.volumeName.size() > kVolumeNameRoom ? std::u16string_view() : std::u16string_view(f.volumeName);
  DriveRecord r;
  r.root = f.root;
  r.label = driveLabel(f.root, volume, o.showDriveNames != 0);
  // An audio CD is told from a data CD by its volume name alone, in exactly this spelling.
  r.type = (f.type == kDriveCd && volume == u"Audio CD") ? kDriveAudioCd : f.type;
  return r;
}

int driveBitmap(std::int32_t type) {
  switch (type) {
    case kDriveRemovable: return IDB_TREE_REMOVABLE;
    case kDriveFixed: return IDB_TREE_HARD;
    case kDriveRemote: return IDB_TREE_NETWORK;
    case kDriveCd: return IDB_TREE_CD;
    case kDriveAudioCd: return IDB_TREE_AUDIOCD;
    default: return IDB_TREE_OTHER;
  }
}

int treeImageIndex(const TreeImages& images, int bitmap) {
  for (std::size_t i = 0; i < kTreeImageBitmaps.size(); ++i)
    if (kTreeImageBitmaps[i] == bitmap) return images[i];
  return -1;
}

std::u16string watcherSnapshot(const std::vector<std::u16string>& roots, std::u16string_view previous,
                               std::u16string_view exclude,
                               const std::function<bool(const std::u16string& root)>& hasMedium) {
  std::u16string snapshot;
  for (const std::u16string& root : roots) {
    // The 1 is the status character. The first root that does not fit ends the text, so no root is
    // ever cut in the middle.
    if (snapshot.size() + root.size() + 1 > kSnapshotRoom) break;
    snapshot += root;
    // The place of this root's status character: 3 and then 7 in "C:\1D:\-". An excluded drive is
    // never asked for its medium. Its first pass gives X, and later passes copy that, so it causes
    // no change by itself.
    const std::size_t at = snapshot.size();
    if (isExcluded(root, exclude))
      snapshot += at < previous.size() ? previous[at] : u'X';
    else
      snapshot += hasMedium(root) ? u'1' : u'-';
  }
  return snapshot;
}

bool snapshotChanged(std::u16string_view previous, std::u16string_view next) {
  return previous != next;
}

std::vector<PlannedNode> planNodes(const std::vector<DriveRecord>& drives, const Options& options,
                                   const std::function<bool(const std::u16string& folder)>& folderExists) {
  std::vector<PlannedNode> plan;
  for (std::size_t i = 0; i < drives.size() && i < kMaxDrives; ++i) {
    PlannedNode p;
    p.node = NavNode{NodeKind::Drive, 0, drives[i].root, drives[i].label, static_cast<std::int32_t>(i)};
    p.bitmap = driveBitmap(drives[i].type);
    plan.push_back(std::move(p));
  }
  if (!options.showMappedFolders) return plan;
  for (std::size_t i = 0; i < options.mappedFolders.size() && i < kMaxMappedFolders; ++i) {
    const MappedFolder& m = options.mappedFolders[i];
    std::optional<std::u16string> root = mappedFolderRoot(m.path);
    if (!root || !folderExists(*root)) continue;
    PlannedNode p;
    // The index is the folder's place in the options, not in the plan: after two drives, with
    // folder 0 missing, folder 1 is plan entry 2 but keeps index 1.
    p.node = NavNode{NodeKind::Mapped, 0, std::move(*root), m.name, static_cast<std::int32_t>(i)};
    p.bitmap = kMappedFolderBitmap;
    plan.push_back(std::move(p));
  }
  return plan;
}

int nodeToSelect(const std::vector<PlannedNode>& plan, std::u16string_view key) {
  int found = -1;
  // A drive's key is its root path, or the folder pane 0 showed under it,
  // while its title is its label: a drive node answers to its title and to
  // any key within its root.
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const NavNode& n = plan[i].node;
    const bool withinDrive = n.kind == NodeKind::Drive && !n.path.empty() && key.substr(0, n.path.size()) == n.path;
    if (n.title == key || withinDrive) found = static_cast<int>(i) + 1;
  }
  return found;
}

std::u16string selectedKeyOf(const NavNode& node) {
  std::u16string key = node.kind == NodeKind::Mapped ? node.title : node.path;
  if (key.size() > kMaxSelectedKey) key.resize(kMaxSelectedKey);
  return key;
}

}  // namespace kestrune
