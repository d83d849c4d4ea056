#include "fileops/undo_win.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/ascii.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "fileops/bin_win.h"
#include "fileops/delete_win.h"
#include "fileops/disk_win.h"
#include "fileops/land_win.h"
#include "fileops/rename_win.h"
#include "fileops/shell_win.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

// What an undo keeps while it goes through the change's items.
struct Pass {
  explicit Pass(MoveCopyJob& undo) : job(undo) {}
  MoveCopyJob& job;
  JobReport report;
  std::uint32_t leftAlone = 0;         // items and songs that changed since
  std::vector<int> firstEdit;  // of each item, in the change's edits
  std::unique_ptr<RecycleBin> bin;     // listed when an item first needs it
  std::vector<int> toBin;      // items that go to the bin together, at the end
  std::vector<int> replaced;   // items a job replaced, back once the rest is done
};

JobVerb verbOf(ChangeKind kind, bool redo) {
  switch (kind) {
    case ChangeKind::Copied: return redo ? JobVerb::Copy : JobVerb::Delete;
    case ChangeKind::Deleted: return redo ? JobVerb::Delete : JobVerb::Move;
    case ChangeKind::AutoNamed: return JobVerb::AutoName;
    default: return JobVerb::Move;
  }
}

// The item is at `at` as the change left it: a file of another size or time
// there is another one, or the same one changed since.
bool unchanged(const ChangedItem& item, const std::u16string& at) {
  const DiskFacts now = diskFacts(at);
  return now.present && now.folder == item.folder &&
         (item.folder || (now.size == item.size && now.writeTime == item.writeTime));
}

std::nullopt_t leftAlone(Pass& pass) {
  ++pass.leftAlone;
  return std::nullopt;
}

// A folder and the folders it lies in, made where they are missing.
bool makeFolders(const std::u16string& folder) {
  return folderExists(folder + u'\\') || SHCreateDirectoryExW(nullptr, asW(folder), nullptr) == ERROR_SUCCESS;
}

// The job's site in `folder`, made where it has gone: the folder is listed
// once, and again only for another folder.
bool siteIn(MoveCopyJob& job, const std::u16string& folder) {
  if (!makeFolders(folder)) return false;
  if (!job.onDisk.empty() && equalsFolded(job.onDisk, folder)) return true;
  job.onDisk = diskSpelling(folder);
  if (listFolder(job.onDisk, job.there, false)) return true;
  job.onDisk.clear();
  return false;
}

// The item undone or redone: its positions go back (on again) by its edits,
// and it is kept, with them, for the other side, as the disk shows it at
// `at` now (where it was not moved, it keeps its facts).
void keep(Pass& pass, std::size_t i, const std::u16string& at) {
  MoveCopyJob& job = pass.job;
  const ChangedItem& was = job.taken.items[i];
  const PositionEdit* edits = job.taken.positions.data() + pass.firstEdit[i];
  if (job.positions && was.edits) {
    pass.leftAlone += static_cast<std::uint32_t>(job.positions->applyEdits(edits, was.edits, !job.redo));
    job.positionsChanged = true;
  }
  job.touched.push_back(was.from);
  job.touched.push_back(was.to);
  ChangedItem kept = was;
  if (!at.empty()) {
    const DiskFacts now = diskFacts(at);
    kept.size = now.size;
    kept.writeTime = now.writeTime;
  }
  job.change.items.push_back(std::move(kept));
  for (std::uint32_t k = 0; k < was.edits; ++k) job.change.positions.push_back(PositionEdit(edits[k]));
  job.editsTaken = job.change.positions.size();
}

// The item at `source` lands as `target`, through the same landing as a move
// or a copy (its folder made again when it has gone since).
ItemOutcome landAt(MoveCopyJob& job, const ChangedItem& item, const std::u16string& source, const std::u16string& target) {
  if (!siteIn(job, folderOf(target))) return ItemOutcome::Unreadable;
  // A change of letter case only is the shell's rename: the landing would
  // take the item for the one in its way.
  if (equalsFolded(source, target)) {
    NotRenamed why = NotRenamed::Refused;
    if (renameOnDisk(job, source, target, item.folder, FO_RENAME, nullptr, why)) return ItemOutcome::Done;
    return why == NotRenamed::Exists ? ItemOutcome::Exists : ItemOutcome::Refused;
  }
  return landItem(job, source, item.folder ? EntryKind::Folder : EntryKind::Other, LandingSite{job.onDisk, job.there},
                  lastPart(target));
}

// A deleted item back from the bin at `path`, room made for it as for any
// item that lands; nothing when the bin no longer holds it.
std::optional<ItemOutcome> restore(Pass& pass, const ChangedItem& item, const std::u16string& path) {
  MoveCopyJob& job = pass.job;
  if (!pass.bin) pass.bin = std::make_unique<RecycleBin>();
  if (!siteIn(job, folderOf(path))) return ItemOutcome::Unreadable;
  const LandingSite site{job.onDisk, job.there};
  const std::u16string name = lastPart(path);
  SetAside aside;
  const DiskFacts was{true, item.folder, item.size, item.writeTime};
  const ItemOutcome room = makeRoom(job, site, name, was, aside);
  if (room != ItemOutcome::Done) return room;
  const bool back = pass.bin->restore(path, item.deletedAt, was);
  settleAside(job, site, aside, back);
  if (!back) return leftAlone(pass);
  site.there.add(Listed{name, item.folder, item.size, item.writeTime});
  return ItemOutcome::Done;
}

// One item of the change undone or redone; nothing when it is left alone or
// goes to the bin with the others at the end.
std::optional<ItemOutcome> step(Pass& pass, std::size_t i) {
  MoveCopyJob& job = pass.job;
  const ChangedItem& item = job.taken.items[i];
  const bool redo = job.redo;
  // Where the item is now, and where it goes.
  const std::u16string& now = redo ? item.from : item.to;
  const std::u16string& then = redo ? item.to : item.from;
  switch (job.taken.kind) {
    case ChangeKind::FolderMade:
      // Removed only while it is empty.
      if (redo ? !CreateDirectoryW(asW(item.to), nullptr) : !RemoveDirectoryW(asW(item.to))) return leftAlone(pass);
      keep(pass, i, {});
      return ItemOutcome::Done;
    case ChangeKind::Deleted:
      if (!redo) {
        const std::optional<ItemOutcome> back = restore(pass, item, item.from);
        if (back == ItemOutcome::Done) keep(pass, i, item.from);
        return back;
      }
      [[fallthrough]];
    case ChangeKind::Copied:
      if (job.taken.kind == ChangeKind::Deleted || !redo) {
        if (!unchanged(item, now)) return leftAlone(pass);
        pass.toBin.push_back(static_cast<int>(i));
        return std::nullopt;
      }
      [[fallthrough]];
    default: {
      // A folder that emptied as it merged is made again, or goes again.
      if (item.role == ItemRole::Merged) {
        if (redo ? RemoveDirectoryW(asW(item.from)) : makeFolders(item.from)) keep(pass, i, {});
        return std::nullopt;
      }
      if (!unchanged(item, now)) return leftAlone(pass);
      const ItemOutcome outcome = landAt(job, item, now, then);
      // A redo records what it did afresh, as the job did.
      if (outcome == ItemOutcome::Done && !redo) keep(pass, i, then);
      return outcome;
    }
  }
}

// The copies undone, or the deleted items deleted again, to the bin in one
// delete: the question before items it cannot take is asked once.
void sendToBin(Pass& pass) {
  if (pass.toBin.empty()) return;
  MoveCopyJob& job = pass.job;
  std::vector<DeleteItem> items;
  for (int i : pass.toBin) {
    const ChangedItem& item = job.taken.items[static_cast<std::size_t>(i)];
    items.push_back({job.redo ? item.from : item.to, item.folder ? EntryKind::Folder : EntryKind::Other, item.size});
  }
  Change went;
  DeleteSetup setup;
  setup.owner = job.owner;
  setup.instance = job.player.host.instance;
  setup.record = &went;
  (void)deleteItems(items, setup);
  // What went to the bin is recorded in the order of the items.
  std::size_t w = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (w >= went.items.size() || went.items[w].from != items[k].path) {
      ++pass.report.refused;
      continue;
    }
    keep(pass, static_cast<std::size_t>(pass.toBin[k]), {});
    // Deleted again: found in the bin by this time, and as it went now (a
    // folder's time changes with what it holds).
    if (job.redo) {
      ChangedItem& now = job.change.items.back();
      now.deletedAt = went.items[w].deletedAt;
      now.size = went.items[w].size;
      now.writeTime = went.items[w].writeTime;
    }
    ++w;
    ++pass.report.done;
  }
}

// An item a job replaced comes back from the bin under its own name, once
// that name is free again (the item that took it has gone back).
void bringBack(Pass& pass, std::size_t i) {
  const ChangedItem& item = pass.job.taken.items[i];
  if (diskFacts(item.to).present) {
    ++pass.leftAlone;
    return;
  }
  const std::optional<ItemOutcome> back = restore(pass, item, item.from);
  if (!back) return;  // counted: the bin no longer holds it
  if (*back != ItemOutcome::Done || !systemCalls.moveFile(asW(item.from), asW(item.to), 0)) {
    ++pass.leftAlone;
    return;
  }
  // The listing knows it by its own name again.
  pass.job.there.remove(lastPart(item.from));
  pass.job.there.add(Listed{lastPart(item.to), item.folder, item.size, item.writeTime});
}

// An undo keeps the items as it goes through them, the last first: the
// change it leaves to be redone has them (and their edits) turned back to
// the order they were done in, which a redo follows (a folder emptied by a
// merge goes only once its items have).
void inOrderDone(Change& c) {
  std::vector<PositionEdit> edits;
  edits.reserve(c.positions.size());
  // The last item's edits are at the end: the blocks are taken from the back.
  std::size_t stop = c.positions.size();
  for (std::size_t k = c.items.size(); k-- > 0;) {
    const std::size_t n = std::min<std::size_t>(c.items[k].edits, stop);
    for (std::size_t e = stop - n; e < stop; ++e) edits.push_back(std::move(c.positions[e]));
    stop -= n;
  }
  std::reverse(c.items.begin(), c.items.end());
  c.positions = std::move(edits);
}

}  // namespace

void runUndo(MoveCopyJob& job) {
  // The shell's calls and the bin's folder want COM on their thread.
  ComApartment com;
  Change& c = job.taken;
  job.undoing = !job.redo;
  job.copy = c.kind == ChangeKind::Copied;
  job.change.kind = c.kind;
  job.change.label = c.label;
  Pass pass(job);
  pass.report.verb = verbOf(c.kind, job.redo);
  pass.report.pane = job.pane;
  try {
    std::size_t edit = 0;
    for (ChangedItem& item : c.items) {
      item.edits = static_cast<std::uint32_t>(std::min<std::size_t>(item.edits, c.positions.size() - edit));
      pass.firstEdit.push_back(static_cast<int>(edit));
      edit += item.edits;
      if (item.role != ItemRole::Item) continue;
      ++pass.report.total;
      pass.report.folders = pass.report.folders || item.folder;
    }
    // An undo goes from the last item back, a redo from the first on.
    std::int32_t at = 0;
    const std::size_t n = c.items.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = job.redo ? k : n - 1 - k;
      const ChangedItem& item = c.items[i];
      if (item.role == ItemRole::Replaced) {
        if (!job.redo) pass.replaced.push_back(static_cast<int>(i));
        continue;
      }
      // Quit waits for the item under way, no more.
      if (stopAsked(job)) break;
      const bool counted = item.role == ItemRole::Item;
      if (counted) postJobProgress(job, pass.report.verb, job.pane, ++at, pass.report.total, pass.report.folders);
      const std::optional<ItemOutcome> outcome = step(pass, i);
      if (outcome == ItemOutcome::CancelRest) {
        --at;
        break;
      }
      if (outcome == ItemOutcome::Done && counted)
        ++pass.report.done;
      else if (outcome && counted)
        countOutcome(pass.report, *outcome);
    }
    pass.report.cancelled = pass.report.total - at;
    sendToBin(pass);
    for (int i : pass.replaced) bringBack(pass, static_cast<std::size_t>(i));
    if (!job.redo) inOrderDone(job.change);
  } catch (const std::bad_alloc&) {
    // What was done is said and kept; the rest stays as it is.
  }
  auto made = std::make_unique<ChangeMade>(std::move(job.change));
  made->pane = job.pane;
  made->undo = true;
  made->redo = job.redo;
  made->report = pass.report;
  made->leftAlone = pass.leftAlone;
  finishJob(job);
  if (job.dispatcher) (void)postOwned(job.dispatcher, job.report.changed, 0, std::move(made));
}

}  // namespace kestrune
