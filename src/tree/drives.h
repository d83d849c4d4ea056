// The drive catalogue's decisions over plain drive facts: which drives are
// shown and what they are called, the tree image of each, and the drive
// watcher's snapshot text. The Windows side gathers the facts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "persist/options.h"
#include "resources/resource_ids.h"
#include "tree/nodes.h"

namespace kestrune {

// Drive type codes as the system gives them, and the audio-CD class.
enum DriveType : std::int32_t {
  kDriveUnknown = 0, kDriveNoRoot = 1, kDriveRemovable = 2, kDriveFixed = 3, kDriveRemote = 4,
  kDriveCd = 5, kDriveRam = 6, kDriveAudioCd = 7,
};

constexpr std::size_t kMaxDrives = 26;
constexpr std::size_t kSnapshotRoom = 511;    // characters of the watcher's snapshot

struct DriveRecord {
  std::u16string root;   // "X:\"
  std::u16string label;  // at most 20 characters
  std::int32_t type = kDriveUnknown;
};

// What the system said of one drive.
struct DriveFacts {
  std::u16string root;
  std::int32_t type = kDriveUnknown;
  bool hasMedium = false;      // the free-space query succeeded
  std::u16string volumeName;   // empty when it could not be read
};

// The drive letter (the root's first character) is one of the tokens of
// `excludedDrives`, split at ";", "," and blanks, letter case ignored.
bool isExcluded(std::u16string_view root, std::u16string_view exclude);

// The class setting of a drive type allows it; types 1 and unknown codes never.
bool driveTypeShown(std::int32_t type, const Options& options);

// "Music (D:)", or the root path when names are off or the volume has none.
std::u16string driveLabel(std::u16string_view root, std::u16string_view volumeName, bool showDriveNames);

// The catalogue record of a drive that passed the exclusion and class tests,
// or nothing when it has no medium and empty drives are not shown.
std::optional<DriveRecord> driveRecord(const DriveFacts& facts, const Options& options);

// The tree images, in the order the library is given them at init.
enum TreeImage { kImageMapped, kImageCd, kImageAudioCd, kImageHard, kImageNetwork, kImageOther,
                 kImageRemovable, kTreeImageCount };
constexpr std::array<int, kTreeImageCount> kTreeImageBitmaps = {
    IDB_TREE_MAPPED, IDB_TREE_CD, IDB_TREE_AUDIOCD, IDB_TREE_HARD, IDB_TREE_NETWORK, IDB_TREE_OTHER,
    IDB_TREE_REMOVABLE};
// The image index the library gave each tree image; -1 for none (an old host).
using TreeImages = std::array<int, kTreeImageCount>;

// The bitmap resource of a drive type's tree image, and of a mapped folder.
int driveBitmap(std::int32_t type);
constexpr int kMappedFolderBitmap = IDB_TREE_MAPPED;
// The registered image index of a bitmap, -1 when it was not registered.
int treeImageIndex(const TreeImages& images, int bitmap);

// One pass of the watcher: the roots with a status character each ("1" a
// medium, "-" none; an excluded drive keeps the character of the previous
// snapshot at that place, or "X"), at most 511 characters.
std::u16string watcherSnapshot(const std::vector<std::u16string>& roots, std::u16string_view previous,
                               std::u16string_view exclude,
                               const std::function<bool(const std::u16string& root)>& hasMedium);
// Any drive came, went or had its medium change: the whole snapshots differ.
bool snapshotChanged(std::u16string_view previous, std::u16string_view next);

// The child nodes of the root in table order: the drives, then the mapped
// folders that exist when `showMappedFolders` is on, each with its title, root folder,
// bitmap and the index of its drive or mapped folder. A mapped path that is
// not an absolute folder of at most 259 characters (mappedFolderRoot) gets
// no node.
struct PlannedNode {
  NavNode node;
  int bitmap = 0;
};
std::vector<PlannedNode> planNodes(const std::vector<DriveRecord>& drives, const Options& options,
                                   const std::function<bool(const std::u16string& folder)>& folderExists);
// The table index (root = 0) of the last planned node titled exactly `key`
// (a drive node also by a key within its root path: its root or a folder
// under it), or -1.
int nodeToSelect(const std::vector<PlannedNode>& plan, std::u16string_view key);

// The selected-node key a node's opening stores: a drive's root path, a
// mapped folder's name; at most 41 characters.
std::u16string selectedKeyOf(const NavNode& node);

}  // namespace kestrune
