// The loader's thread: lists the pane's folder into entries of its own,
// hands them to the UI thread, then asks the player and the companion for
// the columns' fields and posts them in batches (see model/loader_win.h).
#include <objbase.h>

#include <algorithm>
#include <new>
#include <optional>

#include "base/handles_win.h"
#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "model/load_job_win.h"
#include "model/sorting.h"

namespace kestrune::loading {

namespace {

// A long listing tells how far it has got: the clock is read every so many
// names, and a count posted at most this often.
constexpr std::int32_t kProgressCheckEvery = 64;
constexpr DWORD kProgressEveryMs = 250;

// Throws as a failed allocation would when the loader's faults say so.
void failWhen(bool fault) {
  if (fault) throw std::bad_alloc();
}

// ---- Enumeration pass -----------------------------------------------------

std::wstring searchPattern(const std::u16string& folder) {
  std::wstring pattern = toW(folder);
  pattern += L'*';
  if (pattern.size() <= kMaxPath) return pattern;
  // Longer paths need the form that skips the old length limit.
  if (pattern.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + pattern.substr(2);
  return L"\\\\?\\" + pattern;
}

UniqueFind findFirst(const std::wstring& pattern, WIN32_FIND_DATAW& data) {
  HANDLE found = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH);
  if (found == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
    found = FindFirstFileW(pattern.c_str(), &data);  // a system without the newer forms
  return UniqueFind(found);
}

std::int32_t sizeInKiB(const WIN32_FIND_DATAW& data) {
  const std::uint64_t bytes = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t kib = bytes / 1024;
  return kib > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(kib);
}

// One name of the folder made into its entry and position rows, in the
// load's store. Nothing when the load was abandoned meanwhile.
struct Built {
  FileEntry* entry = nullptr;
  std::vector<FileEntry*> rows;
  bool lengthAndTitleAsked = false;
  FileStamp stamp;  // the tag cache's key, with the path
};

std::int32_t iconOf(LoadJob& job, std::u16string_view path, bool isFolder) {
  constexpr std::size_t kRemembered = 16;
  // The same rules as the shared cache's: folders and files whose icon is
  // their own have no key and always go on to ask.
  const std::u16string_view key = iconCacheKey(path, isFolder);
  if (!key.empty())
    for (const auto& [known, icon] : job.iconByExtension)
      if (known == key) return icon;
  const std::int32_t icon =
      job.icons->iconFor(path, isFolder, [](std::u16string_view p) { return systemCalls.shellIconIndex(p); });
  if (!key.empty() && job.iconByExtension.size() < kRemembered) job.iconByExtension.emplace_back(key, icon);
  return icon;
}

// Makes the entry in the load's store. The path is the only copy of the
// name: the display and sort names are views of its end. Throws
// std::bad_alloc (the caller rewinds the store).
bool buildEntry(LoadJob& job, const WIN32_FIND_DATAW& data, Built& built) {
  const Options& o = job.options;
  EntryStore& store = *job.store;
  const std::u16string_view name = asU16(data.cFileName);
  const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  FileEntry& e = store.make();
  built.entry = &e;
  e.path = store.keep(job.folder, name);
  e.sortName = EntryText::viewOf(e.path.view().substr(job.folder.size()));
  e.displayName.share(e.sortName);
  e.sizeKiB = sizeInKiB(data);
  e.sizePartKiB = (data.nFileSizeLow & 1023) != 0;
  e.created = (static_cast<std::uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
              data.ftCreationTime.dwLowDateTime;
  e.kind = isFolder ? EntryKind::Folder : EntryKind::Other;
  built.stamp = {(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                 (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                     data.ftLastWriteTime.dwLowDateTime};
  if (isFolder) {
    e.icon = job.builtInIcons ? 2 : iconOf(job, e.path, true);
    if (e.icon < 0) e.icon = 1;
  } else {
    e.icon = job.builtInIcons ? 3 : iconOf(job, e.path, false);
    if (e.icon < 0) e.icon = 3;
  }
  if (!job.current()) return false;

  if (!isFolder) {
    // The question goes through one pointer, which the function object holds
    // without an allocation of its own.
    struct TypeAsked {
      LoadJob& job;
      const FileEntry& entry;
      std::u16string_view name;
    } asked{job, e, name};
    e.kind = classifyFile(name, [a = &asked](std::u16string_view) {
      return a->job.host.type(a->entry.path, extensionOf(a->name));
    });
    if (isMediaKind(e.kind) && (e.icon < 0 || job.builtInIcons)) e.icon = 4;

    const EagerQueries eager = eagerQueries(o, e.kind);
    std::u16string lastTitle;
    if (eager.lengthAndTitle) {
      // Asked before the rows, as the title names the entry: a file seen
      // before (this run or the last) is not asked again.
      LengthTitle answer = lengthTitleOf(job, e.path, built.stamp);
      built.lengthAndTitleAsked = true;
      e.lengthSeconds = answer.length;
      // A player that gives no title leaves the file's name, not a blank row.
      if (eager.titleNamesEntry && !answer.title.empty()) takeTitle(store, e, answer.title);
      lastTitle = std::move(answer.title);
    }
    if (o.showSongTitles && e.lengthSeconds == 0 && e.kind == EntryKind::Song) {
      // The name without its extension: a view of the text it shows already.
      const std::u16string_view shown = e.displayName;
      const std::size_t dot = shown.rfind(u'.');
      if (dot != std::u16string_view::npos) e.displayName = EntryText::viewOf(shown.substr(0, dot));
    }
    if (eager.track) askNumber(job, e.path, u"track", kNumberRoom, e.track);
    if (eager.stats) e.stats = job.host.stats(e.path, e.created);
    if (eager.year) askNumber(job, e.path, u"year", kNumberRoom, e.year);
    if (!job.current()) return false;

    if (e.kind == EntryKind::Song && o.showPositions && !job.positionsEmpty) {
      const std::u16string_view key = e.path.size() > 3 ? e.path.view().substr(3) : u"";
      if (const std::optional<std::u16string> parts = job.positions->lookup(key)) {
        if (e.lengthSeconds == 0) {
          // With titles shown the song takes its title here, before its rows
          // copy its sort name: the completion pass does not ask a song whose
          // length and title were asked already.
          const bool titled = o.showSongTitles != 0;
          LengthTitle answer = job.host.lengthTitle(e.path, titled ? kTitleRoom : kRowTitleRoom);
          built.lengthAndTitleAsked = true;
          e.lengthSeconds = answer.length;
          if (titled && !answer.title.empty()) takeTitle(store, e, answer.title);
          // The rows keep the title as the rows' own, smaller buffer holds it.
          if (answer.title.size() >= static_cast<std::size_t>(kRowTitleRoom))
            answer.title.resize(kRowTitleRoom - 1);
          lastTitle = std::move(answer.title);
        }
        built.rows = positionRows(store, e, *parts, lastTitle, job.positionIcon);
      }
    }
  }
  e.normalIcon = e.icon;
  return true;
}

// Room for `more` items, grown by doubling as push_back would.
template <typename T>
void makeRoom(std::vector<T>& list, std::size_t more) {
  const std::size_t needed = list.size() + more;
  if (needed > list.capacity()) list.reserve(std::max(needed, list.capacity() * 2));
}

// The room the loader's faults leave in the enumeration's lists, for `needed` entries.
void failPastListLimit(const LoadJob& job, std::size_t needed) {
  const std::int32_t listed = job.faults.listedBeforeFailure;
  failWhen(listed >= 0 && needed > static_cast<std::size_t>(listed));
  const std::int32_t taken = job.faults.takenBeforeFailure;
  failWhen(taken >= 0 && needed > static_cast<std::size_t>(taken));
}

// What the enumeration gathers: the full list in load order and what the
// completion pass will ask.
struct Listing {
  EntryList full;
  PendingList pending;
};

// Keeps one name's entry, its position rows and what the completion pass will
// ask of it. All the memory is had first, so that a failed allocation keeps
// none of them: position rows never stay without their song.
void keep(const LoadJob& job, Built& built, Listing& listing) {
  EntryList& full = listing.full;
  const auto more = static_cast<std::int32_t>(built.rows.size() + 1);
  failPastListLimit(job, static_cast<std::size_t>(full.count()) + built.rows.size() + 1);
  if (!full.makeRoom(more)) throw std::bad_alloc();
  const std::int32_t index = full.count() + more - 1;
  addPending(job, listing.pending, index, *built.entry, built.lengthAndTitleAsked, built.stamp);
  // Nothing below allocates.
  for (FileEntry* row : built.rows) (void)full.append(row);
  (void)full.append(built.entry);
}

// Lists the folder into `listing`; false when the load was abandoned. When
// memory runs out it stops there and keeps what it has listed.
bool enumerate(LoadJob& job, Listing& listing) {
  WIN32_FIND_DATAW data;
  UniqueFind find;
  try {
    job.store = std::make_unique<EntryStore>();
    if (!isDriveRoot(job.folder)) {
      const EntryStore::Mark mark = job.store->mark();
      Built parent;
      try {
        parent.entry = &parentEntry(*job.store, job.builtInIcons ? 2 : 1);
        keep(job, parent, listing);
      } catch (const std::bad_alloc&) {
        job.store->rewind(mark);
        throw;
      }
    }
    if (job.folder.empty()) return true;
    find = findFirst(searchPattern(job.folder), data);
  } catch (const std::bad_alloc&) {
    job.outOfMemory = true;
    return true;
  }
  if (!find) return true;  // missing folder, no medium, access denied: an empty folder
  EntryStore& store = *job.store;
  std::int32_t listed = 0;
  DWORD lastProgress = GetTickCount();
  do {
    if (!job.current()) return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    if (isDotName(asU16(data.cFileName))) continue;
    if (++listed % kProgressCheckEvery == 0 && GetTickCount() - lastProgress >= kProgressEveryMs) {
      postProgress(job, listed);
      lastProgress = GetTickCount();
    }
    const EntryStore::Mark mark = store.mark();
    Built built;
    try {
      if (!buildEntry(job, data, built)) return false;
    } catch (const std::bad_alloc&) {
      store.rewind(mark);
      job.outOfMemory = true;
      continue;  // no partial entry enters the list
    }
    if (!passesFileFilter(job.options, built.entry->kind)) {
      store.rewind(mark);  // the entry and its rows go
      continue;
    }
    try {
      keep(job, built, listing);
    } catch (const std::bad_alloc&) {
      store.rewind(mark);
      job.outOfMemory = true;
      return true;  // the lists cannot grow: what they hold is handed over
    }
  } while (FindNextFileW(find.get(), &data));
  return true;
}

// Hands the listed entries to the UI thread, filtered and sorted by what
// the load started with, so that the UI thread only has to take them. When
// the sort cannot be had the UI thread sorts them; when the batch that
// carries them cannot be made they are lost, and the pane shows no rows
// once it learns that the load ended.
void handOver(LoadJob& job, Listing& listing) {
  try {
    failWhen(job.faults.handOverFails);
    auto payload = std::make_unique<EnumeratedPayload>();
    payload->pane = job.pane;
    payload->id = job.id;
    payload->searchText = job.searchText;
    const SortSettings sort = sortSettingsOf(job.options);
    payload->sortColumn = static_cast<std::int32_t>(sort.key);
    payload->sortDirection = sort.direction;
    try {
      filterAndSort(listing.full, job.searchText, sort, payload->visible, payload->totals, &payload->order);
      payload->sorted = true;
    } catch (const std::bad_alloc&) {
      payload->visible.release();
    }
    payload->full.swap(listing.full);
    payload->store = std::move(job.store);
    payload->cut = job.outOfMemory;
    post(job, job.messages.enumerated, std::move(payload));
  } catch (const std::bad_alloc&) {
    job.outOfMemory = true;  // the end says why no rows came
  }
}

}  // namespace

void loaderMain(LoadJob& job) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the shell's icons
  try {
    Listing listing;
    if (enumerate(job, listing)) {
      handOver(job, listing);
      // The previous folder's entries, which no list refers to any more, go
      // once this folder's rows are on their way.
      job.retired.reset();
      completionPass(job, listing.pending);
    }
  } catch (...) {
    // Nothing may leave a thread's entry; what reached the pane stays.
  }
  postEnded(job);
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace kestrune::loading
