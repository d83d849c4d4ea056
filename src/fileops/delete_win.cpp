// Deleting to the Recycle Bin, on the UI thread.
#include "fileops/delete_win.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "base/text_win.h"
#include "base/thread_win.h"
#include "fileops/fileops.h"
#include "fileops/disk_win.h"
#include "fileops/fileops_win.h"
#include "fileops/shell_win.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

// ---- whether other drives hold a copy of a deleted song ----

// One drive's existence checks, shared by the thread that makes them and the
// UI thread that waits for them (which may stop waiting first).
struct DriveProbe {
  std::vector<std::u16string> paths;
  std::vector<char> found;
  UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// The thread's own reference: the probe outlives a wait that gave up on it.
void probeMain(std::shared_ptr<DriveProbe>& holder) {
  DriveProbe& probe = *holder;
  for (std::size_t i = 0; i < probe.paths.size(); ++i) probe.found[i] = systemCalls.pathExists(probe.paths[i]);
  SetEvent(probe.done.get());
}

// For each path, whether its positions are still wanted elsewhere: another
// present drive holds a file of the same key, or could not say so in time (a
// dead network drive never hangs the UI thread; it keeps the positions).
std::vector<bool> copiesElsewhere(const std::vector<std::u16string>& paths, const DeleteSetup& setup) {
  std::vector<bool> wanted(paths.size(), false);
  std::vector<std::shared_ptr<DriveProbe>> probes(setup.roots.size());
  std::vector<std::vector<std::size_t>> asked(setup.roots.size());  // for each drive, the paths it answers for
  try {
    for (std::size_t p = 0; p < paths.size(); ++p)
      for (const OtherCopy& c : otherDriveCopies(paths[p], setup.roots)) {
        if (!probes[c.root]) probes[c.root] = std::make_shared<DriveProbe>();
        probes[c.root]->paths.push_back(c.path);
        asked[c.root].push_back(p);
      }
  } catch (const std::bad_alloc&) {
    return std::vector<bool>(paths.size(), true);
  }
  std::vector<bool> started(probes.size(), false);
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!probes[r]) continue;
    probes[r]->found.assign(probes[r]->paths.size(), 0);
    if (!probes[r]->done) continue;
    std::unique_ptr<std::shared_ptr<DriveProbe>> holder;
    try {
      holder = std::make_unique<std::shared_ptr<DriveProbe>>(probes[r]);
    } catch (const std::bad_alloc&) {
      continue;
    }
    if (UniqueHandle thread = startPinnedThread(&probeMain, std::move(holder))) started[r] = true;
  }
  // Every drive answers in parallel; the wait is bounded in all.
  const DWORD start = GetTickCount();
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!started[r]) continue;
    const DWORD elapsed = GetTickCount() - start;
    waitPumpingSent(probes[r]->done.get(), elapsed >= setup.answerWait ? 0 : setup.answerWait - elapsed);
  }
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!probes[r]) continue;
    const bool answered = started[r] && WaitForSingleObject(probes[r]->done.get(), 0) == WAIT_OBJECT_0;
    for (std::size_t i = 0; i < asked[r].size(); ++i)
      if (!answered || probes[r]->found[i]) wanted[asked[r][i]] = true;
  }
  return wanted;
}

// ---- what the disk shows after the shell's calls ----

// Whether the disk no longer shows an item at `path`: it is not found, or
// the folder it was in is not. Any other failure to look is no proof.
bool notFound(const std::u16string& path) {
  if (GetFileAttributesW(asW(path)) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A look-up of a name that is not there scans its folder (45 ms at 100,000
// names under Wine): a few items are looked up one by one, more are found
// in one listing of their folder.
constexpr std::size_t kLookUpsBeforeListing = 16;

std::u16string folderOf(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::uint32_t nameHash(std::u16string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char16_t c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Marks as still there each of paths[first, end) (all in `folder`, ending
// in a separator) whose name one listing of the folder shows. The names
// are found by their hashes in a table of twice their count, so that a
// listing of 100,000 names is one pass. False when the folder could not be
// listed whole.
bool markListed(const std::vector<std::u16string>& paths, std::size_t first, std::size_t end,
                const std::u16string& folder, std::vector<char>& gone) {
  std::size_t size = 1;
  while (size < 2 * (end - first)) size <<= 1;
  const std::size_t mask = size - 1, empty = paths.size();
  std::vector<std::size_t> slots(size, empty);
  auto nameOf = [&](std::size_t i) { return std::u16string_view(paths[i]).substr(folder.size()); };
  for (std::size_t i = first; i < end; ++i) {
    std::size_t at = nameHash(nameOf(i)) & mask;
    while (slots[at] != empty) at = (at + 1) & mask;
    slots[at] = i;
  }
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(asW(folder + u"*"), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::u16string_view name = asU16(data.cFileName);
    for (std::size_t at = nameHash(name) & mask; slots[at] != empty; at = (at + 1) & mask)
      if (nameOf(slots[at]) == name) gone[slots[at]] = 0;
  } while (FindNextFileW(find, &data));
  const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  return whole;
}

// For each path, whether the disk no longer shows it. The paths of one
// delete are the rows of one folder, one run of paths for each folder; the
// listing spells each name as the disk does, as the rows did.
std::vector<char> goneFromDisk(const std::vector<std::u16string>& paths) {
  std::vector<char> gone(paths.size(), 1);
  for (std::size_t first = 0, end = 0; first < paths.size(); first = end) {
    const std::u16string folder = folderOf(paths[first]);
    end = first + 1;
    while (end < paths.size() && folderOf(paths[end]) == folder) ++end;
    if (!folder.empty() && end - first > kLookUpsBeforeListing && markListed(paths, first, end, folder, gone)) continue;
    for (std::size_t i = first; i < end; ++i) gone[i] = notFound(paths[i]);
  }
  return gone;
}

}  // namespace

DeleteResult deleteItems(const std::vector<DeleteItem>& items, const DeleteSetup& setup) {
  DeleteResult result;
  const std::vector<char> refused = setup.forGood ? std::vector<char>(items.size(), 1) : binRefuses(items);
  result.forGood = static_cast<std::int32_t>(std::count(refused.begin(), refused.end(), 1));
  if (result.forGood > 0 &&
      !deleteCalls.askForGood(ForGoodQuestion{setup.owner, setup.instance, result.forGood, setup.forGood})) {
    result.forGood = 0;
    result.declined = true;
    return result;
  }
  const auto total = static_cast<std::int32_t>(items.size());
  std::int32_t at = 0;
  std::vector<std::u16string> paths;
  std::vector<ChangedItem> went;  // for an undo: each item as it went, and when
  for (const DeleteItem& item : items) {
    if (setup.progress) setup.progress(++at, total);
    if (setup.record) {
      const DiskFacts was = diskFacts(item.path);
      went.push_back(ChangedItem{item.path, {}, item.kind == EntryKind::Folder, ItemRole::Item, fileTimeNow(), was.size,
                                 was.writeTime});
    }
    // The shell's answer is not what happened (it reports success for work
    // it did not do): the disk afterwards is.
    (void)shellCall(FO_DELETE, item.path, nullptr, setup.forGood ? FOF_NOCONFIRMATION : FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
    paths.push_back(item.path);
  }
  const std::vector<char> gone = goneFromDisk(paths);
  std::vector<std::u16string> deleted;
  // The record's items from here are the deleted ones the bin took, in order.
  std::size_t recorded = setup.record ? setup.record->items.size() : 0;
  result.forGood = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!gone[i]) continue;
    deleted.push_back(items[i].path);
    if (refused[i])
      ++result.forGood;
    else if (setup.record)
      setup.record->items.push_back(std::move(went[i]));
  }
  result.done = static_cast<std::int32_t>(deleted.size());
  if (!setup.positions || deleted.empty()) return result;
  const std::vector<bool> wanted = copiesElsewhere(deleted, setup);
  for (std::size_t i = 0; i < deleted.size(); ++i) {
    ChangedItem* item = nullptr;
    if (setup.record && recorded < setup.record->items.size() && setup.record->items[recorded].from == deleted[i])
      item = &setup.record->items[recorded++];
    const std::u16string key = positionKey(deleted[i]);
    if (key.empty() || wanted[i]) continue;
    PositionEdit edit = editBefore(*setup.positions, key);
    setup.positions->remove(key);
    if (!item || !editAfter(*setup.positions, edit)) continue;
    item->edits = 1;
    setup.record->positions.push_back(std::move(edit));
  }
  return result;
}

}  // namespace kestrune
