#include "fileops/land_win.h"

#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "fileops/disk_win.h"
#include "fileops/shell_win.h"

namespace kestrune {

namespace {

bool stillWhole(const std::u16string& source, const DiskFacts& before) {
  return sameStamp(before, diskFacts(source));
}

// The question, or the answer the person gave for the rest of the job.
ReplaceAnswer answerFor(MoveCopyJob& job, const std::u16string& existing, const Listed& there,
                        const DiskFacts& coming) {
  if (job.conflicts > 0) --job.conflicts;
  if (job.answerForAll >= 0) return static_cast<ReplaceAnswer>(job.answerForAll);
  ReplaceQuestion question{job.owner, job.player.host.instance, existing, {}, coming, job.conflicts,
                           job.control.get()};
  question.there.present = true;
  question.there.size = there.size;
  question.there.writeTime = there.writeTime;
  const ReplaceAnswer answer = fileOpsCalls.askReplace(question);
  if (question.forAll && answer != ReplaceAnswer::CancelRest) job.answerForAll = static_cast<int>(answer);
  return answer;
}

void notify(const MoveCopyJob& job, const std::u16string& source, const std::u16string& folder, EntryKind kind) {
  if (!job.copy && job.companion && job.companion->fileChanged)
    job.companion->fileChanged(source.c_str(), folder.c_str(), static_cast<std::int32_t>(kind));
}

}  // namespace

std::u16string folderOf(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

std::u16string lastPart(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

const Listed* findThere(const LandingSite& site, const std::u16string& name) {
  return site.watch ? site.watch->find(site.there, name) : site.there.find(name);
}

ItemOutcome makeRoom(MoveCopyJob& job, const LandingSite& site, const std::u16string& name, const DiskFacts& coming,
                     SetAside& aside) {
  const Listed* existing = findThere(site, name);
  if (!existing) return ItemOutcome::Done;
  const Listed was = *existing;
  switch (answerFor(job, site.root + u'\\' + name, was, coming)) {
    case ReplaceAnswer::Skip: return ItemOutcome::Exists;
    case ReplaceAnswer::CancelRest: return ItemOutcome::CancelRest;
    case ReplaceAnswer::Replace: break;
  }
  const std::u16string parkedName = asideName(name, site.there);
  const std::u16string parked = site.root + u'\\' + parkedName;
  if (parked.size() > kMaxPath) return ItemOutcome::TooLong;
  // A file held open without sharing cannot be renamed: it stays.
  if (!systemCalls.moveFile(asW(site.root + u'\\' + name), asW(parked), 0)) return ItemOutcome::InUse;
  site.there.remove(name);
  site.there.add(Listed{parkedName, was.folder, was.size, was.writeTime});
  aside = SetAside{parked, parkedName, was};
  return ItemOutcome::Done;
}

void settleAside(MoveCopyJob& job, const LandingSite& site, SetAside& aside, bool arrived) {
  if (aside.parked.empty()) return;
  // Back under its own spelling, or recorded under it.
  const std::u16string own = site.root + u'\\' + aside.was.name;
  if (!arrived) {
    if (!systemCalls.moveFile(asW(aside.parked), asW(own), 0)) return;
    site.there.remove(aside.parkedName);
    site.there.add(aside.was);
    return;
  }
  // The replaced item goes to the Recycle Bin under the name it waited in.
  const std::uint64_t at = fileTimeNow();
  shellCall(FO_DELETE, aside.parked, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
  if (diskFacts(aside.parked).present) return;
  site.there.remove(aside.parkedName);
  recordItem(job, ChangedItem{aside.parked, own, aside.was.folder, ItemRole::Replaced, at},
             DiskFacts{true, aside.was.folder, aside.was.size, aside.was.writeTime});
}

ItemOutcome landFile(MoveCopyJob& job, const std::u16string& source, EntryKind kind, const LandingSite& site,
                     const std::u16string& name) {
  const std::u16string path = site.root + u'\\' + name;
  // Windows cannot reach an item past its path limit (Wine's shell would
  // make it all the same): it is left where it is.
  if (path.size() > kMaxPath) return ItemOutcome::TooLong;
  // A move is told by the file's identity: within its drive it keeps it.
  const DiskFacts before = job.copy ? diskFacts(source) : identifiedFacts(source);
  if (!before.present) return ItemOutcome::NotDone;  // gone since it was listed
  // Wine's shell replaces an item of the same name without asking, and
  // without the bin: the person is asked first, whatever the shell would do.
  if (const Listed* existing = findThere(site, name)) {
    if (existing->folder) return ItemOutcome::KindClash;
    // The same file under another spelling is no other item.
    if (sameIdentity(identifiedFacts(source), identifiedFacts(path))) return ItemOutcome::AlreadyThere;
  }
  SetAside aside;
  const ItemOutcome room = makeRoom(job, site, name, before, aside);
  if (room != ItemOutcome::Done) return room;
  // The song playing when the item is reached, not when the job was made.
  // The player holds the playing file open: it is copied, the player moved
  // on to the copy once it is whole, and only then the source removed.
  const PlayingNow now = job.copy ? PlayingNow{} : askPlayingNow(job.player, job.playing, kind, source);
  const bool playing = now.plays(source);
  const bool copying = job.copy || playing;
  const int positionMs = playing ? askPlaybackPosition(job.player.host) : 0;
  const std::u16string folder = folderOf(path);
  // An item that takes another name (a copy beside its original, a rename
  // undone) is given the whole path; otherwise it keeps the source's name.
  const bool named = lastPart(name) != lastPart(source);
  const std::u16string to = named ? path : shellDestination(folder);
  const bool said = shellCall(copying ? FO_COPY : FO_MOVE, source, &to, FOF_ALLOWUNDO);
  // What happened is read from the disk.
  const DiskFacts after = copying ? diskFacts(path) : identifiedFacts(path);
  Arrival arrival = fileArrival(copying, before, after, SourceNow::Unknown);
  if (arrival == Arrival::AskSource)
    arrival = fileArrival(copying, before, after, diskFacts(source).present ? SourceNow::There : SourceNow::Gone);
  if (arrival == Arrival::NotThere || arrival == Arrival::NotWhole) {
    // A copy cut short is removed while the source is still whole; the item
    // set aside then takes its name back.
    const bool sourceWhole = stillWhole(source, before);
    if (arrival == Arrival::NotWhole && sourceWhole) DeleteFileW(asW(path));
    if (arrival == Arrival::NotThere || sourceWhole) settleAside(job, site, aside, false);
    if (arrival == Arrival::NotWhole) return ItemOutcome::NotWhole;
    return said ? ItemOutcome::NotDone : ItemOutcome::Refused;
  }
  // Onto a name that was free (the one replaced waits under another), the
  // item has the name the source has: the disk's spelling, for its key.
  const std::u16string landed = named ? path : folder + u'\\' + lastPart(source);
  site.there.add(Listed{landed.substr(site.root.size() + 1), false, after.size, after.writeTime});
  bool kept = arrival == Arrival::SourceKept;
  if (playing) {
    resumePlaying(job.player, now, landed, positionMs);
    job.playing.path = landed;
    // To the bin, not for good: the copy is the song now.
    shellCall(FO_DELETE, source, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
    kept = diskFacts(source).present;
  }
  settleAside(job, site, aside, true);
  if (!kept) notify(job, source, folder, kind);
  changeKeys(job, KeyChange{positionKey(source), positionKey(landed),
                            aside.parked.empty() ? std::u16string() : positionKey(folder + u'\\' + lastPart(aside.was.name)),
                            false, job.copy || kept});
  job.touched.push_back(landed);
  if (!job.copy && !kept) job.touched.push_back(source);
  if (kept) {
    forgetEdits(job);  // a copy left beside its original: no move to undo
    return ItemOutcome::SourceKept;
  }
  recordItem(job, ChangedItem{source, landed, false}, after);
  return ItemOutcome::Done;
}

ItemOutcome landFolder(MoveCopyJob& job, const std::u16string& source, const LandingSite& site,
                       const std::u16string& name) {
  const std::u16string path = site.root + u'\\' + name;
  Listing tree;
  if (!listFolder(source, tree, true)) return ItemOutcome::Unreadable;
  // Its songs, not only the folder, must stay within the path limit.
  if (path.size() + (tree.items().empty() ? 0 : 1 + tree.longest()) > kMaxPath) return ItemOutcome::TooLong;
  const DiskFacts before = job.copy ? diskFacts(source) : identifiedFacts(source);
  // Under another name (a copy beside its original, a rename undone) it is
  // given its whole path.
  const std::u16string folder = folderOf(path);
  const std::u16string to = lastPart(name) != lastPart(source) ? path : shellDestination(folder);
  const bool said = shellCall(job.copy ? FO_COPY : FO_MOVE, source, &to, FOF_ALLOWUNDO);
  const DiskFacts after = job.copy ? diskFacts(path) : identifiedFacts(path);
  if (!after.present || !after.folder) return said ? ItemOutcome::NotDone : ItemOutcome::Refused;
  site.there.add(Listed{name, true, 0, 0});
  // Moved within its volume, the folder keeps its identity and all inside
  // it; otherwise each file must be there whole, and a moved one gone.
  bool whole = !job.copy && sameIdentity(before, after);
  Listing arrived, left;
  std::vector<bool> wholeFile;
  if (!whole) {
    listFolder(path, arrived, true);
    if (!job.copy) listFolder(source, left, true);
    wholeFile = wholeFiles(tree, arrived);
    whole = true;
    for (std::size_t i = 0; i < wholeFile.size(); ++i)
      if (!wholeFile[i] && !tree.items()[i].folder) whole = false;
    for (const Listed& item : left.items())
      if (!item.folder) whole = false;  // a move that left a file behind
  }
  if (whole) {
    notify(job, source, folder, EntryKind::Folder);
    changeKeys(job, KeyChange{positionKey(source), positionKey(path), {}, true, job.copy});
    job.touched.push_back(path);
    if (!job.copy) job.touched.push_back(source);
    recordItem(job, ChangedItem{source, path, true}, after);
    return ItemOutcome::Done;
  }
  // Not all of it arrived: the songs that did take their positions along;
  // a copy cut short whose source is still whole is removed, and so is every
  // folder the job made that is left empty.
  const std::vector<Listed>& items = tree.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].folder) continue;
    const Listed* still = left.find(items[i].name);
    const bool gone = !job.copy && !still;
    const std::u16string from = source + u'\\' + items[i].name, at = path + u'\\' + items[i].name;
    if (wholeFile[i] && (job.copy || gone)) {
      changeKeys(job, KeyChange{positionKey(from), positionKey(at), {}, false, job.copy});
    } else if (arrived.find(items[i].name) && (job.copy || (still && still->size == items[i].size &&
                                                            still->writeTime == items[i].writeTime))) {
      DeleteFileW(asW(at));
    }
  }
  for (std::size_t i = items.size(); i-- > 0;)
    if (items[i].folder) RemoveDirectoryW(asW(path + u'\\' + items[i].name));
  if (RemoveDirectoryW(asW(path))) site.there.remove(name);
  job.touched.push_back(path);
  if (!job.copy) job.touched.push_back(source);
  forgetEdits(job);  // what arrived of it cannot be undone as one item
  return ItemOutcome::NotWhole;
}

}  // namespace kestrune
