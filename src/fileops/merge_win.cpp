// A folder moved or copied onto a folder of its name merges into it, as
// Explorer does it, the same way for a move and a copy: every item inside
// lands on its own, a file that meets one of its name is asked about (and a
// replaced one goes to the Recycle Bin), a folder that meets a folder goes
// on inside it, and one that meets nothing lands whole.
#include <windows.h>

#include "base/limits.h"
#include "base/text_win.h"
#include "fileops/disk_win.h"
#include "fileops/land_win.h"

namespace kestrune {

namespace {

// Whether `name` lies below a folder of `folders`.
bool below(const Listing& folders, const std::u16string& name) {
  for (std::size_t i = name.find(u'\\'); i != std::u16string::npos; i = name.find(u'\\', i + 1))
    if (folders.find(std::u16string_view(name).substr(0, i))) return true;
  return false;
}

// `name` below the folder merged into, its folders spelled as the disk
// there spells them.
std::u16string spelledIn(const Listing& tree, const std::u16string& name) {
  const std::u16string parent = folderOf(name);
  if (parent.empty()) return name;
  const Listed* there = tree.find(parent);
  return (there ? there->name : parent) + u'\\' + lastPart(name);
}

}  // namespace

void countOutcome(JobReport& r, ItemOutcome outcome) {
  switch (outcome) {
    case ItemOutcome::Exists: ++r.exists; break;
    case ItemOutcome::Refused: ++r.refused; break;
    case ItemOutcome::TooLong: ++r.tooLong; break;
    case ItemOutcome::AlreadyThere: ++r.alreadyThere; break;
    case ItemOutcome::NotDone: ++r.notDone; break;
    case ItemOutcome::NotWhole: ++r.notWhole; break;
    case ItemOutcome::InUse: ++r.inUse; break;
    case ItemOutcome::KindClash: ++r.kindClash; break;
    case ItemOutcome::SourceKept: ++r.sourceKept; break;
    case ItemOutcome::Partly: ++r.partly; break;
    case ItemOutcome::Unreadable: ++r.unreadable; break;
    default: break;
  }
}

ItemOutcome mergeFolder(MoveCopyJob& job, const std::u16string& source, const std::u16string& into,
                        const Listing& sourceTree, Listing& intoTree) {
  if (into.size() + (sourceTree.items().empty() ? 0 : 1 + sourceTree.longest()) > kMaxPath)
    return ItemOutcome::TooLong;
  ItemOutcome outcome = ItemOutcome::Done;
  Listing settled;  // folders that landed whole or were refused: nothing below them is looked at
  const LandingSite site{into, intoTree};
  for (const Listed& item : sourceTree.items()) {
    if (below(settled, item.name)) continue;
    // Quit waits for the part under way, not for the rest of a big folder.
    if (stopAsked(job)) return ItemOutcome::CancelRest;
    const Listed* there = intoTree.find(item.name);
    if (there && there->folder && item.folder) continue;  // merged item by item
    if (item.folder) settled.add(Listed{item.name, true, 0, 0});
    const std::u16string from = source + u'\\' + item.name, name = spelledIn(intoTree, item.name);
    ItemOutcome part = ItemOutcome::KindClash;
    if (!there || there->folder == item.folder)
      part = item.folder ? landFolder(job, from, site, name) : landFile(job, from, EntryKind::Other, site, name);
    if (part == ItemOutcome::CancelRest || part == ItemOutcome::Done) {
      if (part == ItemOutcome::CancelRest) return part;
      continue;
    }
    if (part == ItemOutcome::Exists) {
      if (outcome == ItemOutcome::Done) outcome = ItemOutcome::Partly;
    } else if (outcome == ItemOutcome::Done || outcome == ItemOutcome::Partly) {
      outcome = part;
    }
  }
  // A moved folder goes once it is empty; one that kept a skipped file
  // stays. An undo makes each one again.
  if (!job.copy) {
    const std::vector<Listed>& items = sourceTree.items();
    auto removed = [&](const std::u16string& below) {
      const std::u16string folder = below.empty() ? source : source + u'\\' + below;
      if (RemoveDirectoryW(asW(folder)))
        recordItem(job, ChangedItem{folder, below.empty() ? into : into + u'\\' + below, true, ItemRole::Merged}, {});
    };
    for (std::size_t i = items.size(); i-- > 0;)
      if (items[i].folder) removed(items[i].name);
    removed({});
  }
  return outcome;
}

ItemOutcome landItem(MoveCopyJob& job, const std::u16string& source, EntryKind kind, const LandingSite& site,
                     const std::u16string& name) {
  if (kind != EntryKind::Folder) return landFile(job, source, kind, site, name);
  const Listed* there = findThere(site, name);
  if (!there) return landFolder(job, source, site, name);
  if (!there->folder) return ItemOutcome::KindClash;
  Listing from, into;
  const std::u16string folder = site.root + u'\\' + there->name;
  if (!listFolder(source, from, true) || !listFolder(folder, into, true)) return ItemOutcome::Unreadable;
  return mergeFolder(job, source, folder, from, into);
}

}  // namespace kestrune
