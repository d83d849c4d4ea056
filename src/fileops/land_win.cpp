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

// The item set aside goes back to its name: what was to replace it did not
// arrive.
void putBack(Listing& there, const std::u16string& parked, const std::u16string& parkedName,
             const std::u16string& path, const Listed& was) {
  if (!systemCalls.moveFile(asW(parked), asW(path), 0)) return;
  there.remove(parkedName);
  there.add(was);
}

void notify(const MoveCopyJob& job, const std::u16string& source, const std::u16string& folder, EntryKind kind) {
  if (!job.copy && job.companion && job.companion->fileChanged)
    job.companion->fileChanged(source.c_str(), folder.c_str(), static_cast<std::int32_t>(kind));
}

void changeKeys(MoveCopyJob& job, const KeyChange& change) {
  if (!job.positions) return;
  applyKeyChange(*job.positions, change);
  job.positionsChanged = true;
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
  const Listed* existing = site.watch ? site.watch->find(site.there, name) : site.there.find(name);
  Listed replaced;
  std::u16string parkedName, parked;
  if (existing) {
    if (existing->folder) return ItemOutcome::KindClash;
    // The same file under another spelling is no other item.
    if (sameIdentity(identifiedFacts(source), identifiedFacts(path))) return ItemOutcome::AlreadyThere;
    replaced = *existing;
    switch (answerFor(job, path, replaced, before)) {
      case ReplaceAnswer::Skip: return ItemOutcome::Exists;
      case ReplaceAnswer::CancelRest: return ItemOutcome::CancelRest;
      case ReplaceAnswer::Replace: break;
    }
    parkedName = asideName(name, site.there);
    parked = site.root + u'\\' + parkedName;
    if (parked.size() > kMaxPath) return ItemOutcome::TooLong;
    // A file held open without sharing cannot be renamed: it stays.
    if (!systemCalls.moveFile(asW(path), asW(parked), 0)) return ItemOutcome::InUse;
    site.there.remove(name);
    site.there.add(Listed{parkedName, false, replaced.size, replaced.writeTime});
  }
  // The song playing when the item is reached, not when the job was made.
  // The player holds the playing file open: it is copied, the player moved
  // on to the copy once it is whole, and only then the source removed.
  const PlayingNow now = job.copy ? PlayingNow{} : askPlayingNow(job.player, job.playing, kind, source);
  const bool playing = now.plays(source);
  const bool copying = job.copy || playing;
  const int positionMs = playing ? askPlaybackPosition(job.player.host) : 0;
  const std::u16string folder = folderOf(path);
  const std::u16string to = shellDestination(folder);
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
    if (!parked.empty() && (arrival == Arrival::NotThere || sourceWhole))
      putBack(site.there, parked, parkedName, path, replaced);
    if (arrival == Arrival::NotWhole) return ItemOutcome::NotWhole;
    return said ? ItemOutcome::NotDone : ItemOutcome::Refused;
  }
  // Onto a name that was free (the one replaced waits under another), the
  // item has the name the source has: the disk's spelling, for its key.
  const std::u16string landed = folder + u'\\' + lastPart(source);
  site.there.add(Listed{landed.substr(site.root.size() + 1), false, after.size, after.writeTime});
  bool kept = arrival == Arrival::SourceKept;
  if (playing) {
    resumePlaying(job.player, now, landed, positionMs);
    job.playing.path = landed;
    // To the bin, not for good: the copy is the song now.
    shellCall(FO_DELETE, source, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
    kept = diskFacts(source).present;
  }
  // The replaced item goes to the Recycle Bin under the name it waited in.
  if (!parked.empty()) {
    shellCall(FO_DELETE, parked, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
    if (!diskFacts(parked).present) site.there.remove(parkedName);
  }
  if (!kept) notify(job, source, folder, kind);
  changeKeys(job, KeyChange{positionKey(source), positionKey(landed),
                            parked.empty() ? std::u16string() : positionKey(folder + u'\\' + lastPart(replaced.name)),
                            false, job.copy || kept});
  job.touched.push_back(landed);
  if (!job.copy && !kept) job.touched.push_back(source);
  return kept ? ItemOutcome::SourceKept : ItemOutcome::Done;
}

ItemOutcome landFolder(MoveCopyJob& job, const std::u16string& source, const LandingSite& site,
                       const std::u16string& name) {
  const std::u16string path = site.root + u'\\' + name;
  Listing tree;
  if (!listFolder(source, tree, true)) return ItemOutcome::Unreadable;
  // Its songs, not only the folder, must stay within the path limit.
  if (path.size() + (tree.items().empty() ? 0 : 1 + tree.longest()) > kMaxPath) return ItemOutcome::TooLong;
  const DiskFacts before = job.copy ? diskFacts(source) : identifiedFacts(source);
  const std::u16string folder = folderOf(path), to = shellDestination(folder);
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
  return ItemOutcome::NotWhole;
}

}  // namespace kestrune
