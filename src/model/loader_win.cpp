#include "model/loader_win.h"

#include <shellapi.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/handles_win.h"
#include "base/limits.h"
#include "base/local_time_win.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "host/host_win.h"
#include "model/sorting.h"

namespace kestrune {
namespace {

std::int32_t askShellForIcon(std::u16string_view path) {
  SHFILEINFOW info{};
  std::wstring text = toW(path);
  UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
  if (text.size() > kMaxPath) {
    // The shell takes no longer path; the icon of a name with the same
    // extension is the one it would show.
    const std::size_t slash = text.rfind(L'\\');
    text.erase(0, slash == std::wstring::npos ? 0 : slash + 1);
    flags |= SHGFI_USEFILEATTRIBUTES;
  }
  if (!SHGetFileInfoW(text.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags)) return 0;
  return info.iIcon;
}

}  // namespace

ShellIconFn shellIconIndex = askShellForIcon;
LoaderFaults loaderFaults;

namespace {

constexpr std::size_t kUpdateBatch = 64;
constexpr DWORD kUpdateBatchMs = 40;

// Load ids grow for the life of the process, so that a payload of a load
// from before a quit and a new init can never pass for a current one.
std::atomic<std::uint32_t> lastLoadId{0};
std::atomic<std::int32_t> livePayloads{0};

// What a load thread needs, copied when the load starts: the thread reads
// nothing of the plugin's state but the positions store and the icon cache,
// which lock.
struct LoadJob {
  int pane = 0;
  std::uint32_t id = 0;
  std::shared_ptr<LoadToken> token;
  Options options;
  std::u16string folder;
  PositionStore* positions = nullptr;
  IconCache* icons = nullptr;
  PassThroughCount* passes = nullptr;
  CompanionApi* companion = nullptr;
  HMODULE companionModule = nullptr;  // a reference of our own, freed by the job
  HWND player = nullptr;
  HWND target = nullptr;
  LoadMessages messages{};
  bool builtInIcons = false;
  std::int32_t positionIcon = 0;
  // The player's "type" answers of this load by extension (A-Z folded).
  std::unordered_map<std::u16string, std::u16string> typeByExtension;
  // Icons of the extensions this load has met: a folder holds few, and the
  // shared cache takes a lock.
  std::vector<std::pair<std::u16string, std::int32_t>> iconByExtension;
  bool positionsEmpty = false;  // no song has positions: no lookups
  LoaderFaults faults;

  ~LoadJob() {
    if (companionModule) FreeLibrary(companionModule);
  }
  bool current() const { return token->current.load(std::memory_order_acquire) == id; }
};

// Counts itself among the live payloads, so that tests can tell that every
// payload was freed, by its handler or by the dispatcher's end.
struct Counted {
  Counted() { ++livePayloads; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  ~Counted() { --livePayloads; }
};

// The enumeration's result: every entry of the folder in list order.
struct EnumeratedPayload : Counted {
  int pane = 0;
  std::uint32_t id = 0;
  std::vector<std::unique_ptr<FileEntry>> entries;
};

enum UpdateField : std::uint32_t {
  kLength = 1, kTitle = 2, kTrack = 4, kYear = 8, kBitrate = 16, kAlbum = 32, kGenre = 64, kStats = 128,
};

struct FieldUpdate {
  std::int32_t index = 0;  // in the full list
  std::uint32_t fields = 0;
  std::int32_t lengthSeconds = 0;
  std::int32_t track = -1;
  std::int32_t year = -1;
  std::int32_t bitrate = -1;
  std::u16string title;
  std::u16string album;
  std::u16string genre;
  std::unique_ptr<PlayStats> stats;
};

struct UpdatesPayload : Counted {
  int pane = 0;
  std::uint32_t id = 0;
  std::vector<FieldUpdate> updates;
};

template <typename Payload>
void post(const LoadJob& job, UINT message, std::unique_ptr<Payload> payload) {
  if (!job.current()) return;
  if (PostMessageW(job.target, message, 0, reinterpret_cast<LPARAM>(payload.get()))) (void)payload.release();
}

// The load has nothing more to give. The message carries only the load's
// id, which names its pane too, so that it needs no memory: the UI thread
// learns that the load ended even when memory ran out.
void postEnded(const LoadJob& job) {
  if (job.current()) PostMessageW(job.target, job.messages.ended, 0, static_cast<LPARAM>(job.id));
}

// Throws as a failed allocation would when the test seam says so.
void failWhen(bool fault) {
  if (fault) throw std::bad_alloc();
}

// ---- Host queries, on the load thread -------------------------------------

std::u16string askMetadata(const LoadJob& job, const std::u16string& path, const char16_t* key,
                           std::int32_t size) {
  return queryMetadata(job.player, path, key, size);
}

void askNumber(const LoadJob& job, const std::u16string& path, const char16_t* key, std::int32_t size,
               std::int32_t& value) {
  readNumber(askMetadata(job, path, key, size), value);
}

// The player decides a file's type by its extension, and a sent message to
// its window costs far more than listing the file: ask once per extension
// and load.
std::u16string askType(LoadJob& job, const std::u16string& path, std::u16string_view name) {
  std::u16string extension(extensionOf(name));
  for (char16_t& c : extension) c = foldAscii(c);
  const auto known = job.typeByExtension.find(extension);
  if (known != job.typeByExtension.end()) return known->second;
  std::u16string answer = askMetadata(job, path, u"type", 2);
  job.typeByExtension.emplace(std::move(extension), answer);
  return answer;
}

// Characters of the title buffer of a length-and-title query: an entry's
// title, and the song's title that its position rows carry.
constexpr std::int32_t kTitleRoom = 120;
constexpr std::int32_t kRowTitleRoom = 50;

LengthTitle askLengthTitle(const LoadJob& job, const std::u16string& path, std::int32_t size) {
  return queryLengthTitle(job.player, path, size, *job.passes);
}

std::unique_ptr<PlayStats> askStats(const LoadJob& job, const std::u16string& path, std::uint64_t created) {
  if (!job.companion || !job.companion->queryStats) return nullptr;
  auto stats = std::make_unique<PlayStats>();
  *stats = PlayStats{};
  if (!job.companion->queryStats(path.c_str(), stats.get())) return nullptr;
  // The tracker writes local times into the statistics: the creation time
  // standing in for the first play is made local too.
  const std::uint64_t local = localFileTime(created);
  stats->firstPlayed = FileTime32{static_cast<std::uint32_t>(local), static_cast<std::uint32_t>(local >> 32)};
  return stats;
}

// ---- Enumeration pass -----------------------------------------------------

// What the completion pass still has to fetch for one entry of the list.
struct PendingEntry {
  std::int32_t index;
  EntryKind kind;
  std::int32_t lengthSeconds;
  bool lengthAndTitleAsked;
  std::uint64_t created;
  std::u16string path;
};

// What the completion pass asks of an entry. A length and title that the
// enumeration pass asked for are not asked again, even when the player gave
// no length: it would give the same answer.
CompletionQueries laterQueries(const LoadJob& job, EntryKind kind, std::int32_t lengthSeconds,
                               bool lengthAndTitleAsked) {
  CompletionQueries q = completionQueries(job.options, kind, lengthSeconds, job.companion != nullptr);
  if (lengthAndTitleAsked) q.lengthAndTitle = q.titleNamesEntry = false;
  return q;
}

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

// One name of the folder made into its entry and position rows. Nothing when
// the load was abandoned meanwhile.
struct Built {
  std::unique_ptr<FileEntry> entry;
  std::vector<std::unique_ptr<FileEntry>> rows;
  bool lengthAndTitleAsked = false;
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
      job.icons->iconFor(path, isFolder, [](std::u16string_view p) { return shellIconIndex(p); });
  if (!key.empty() && job.iconByExtension.size() < kRemembered) job.iconByExtension.emplace_back(key, icon);
  return icon;
}

bool buildEntry(LoadJob& job, const WIN32_FIND_DATAW& data, Built& built) {
  const Options& o = job.options;
  const std::u16string_view name = asU16(data.cFileName);
  const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  auto e = std::make_unique<FileEntry>();
  e->path.reserve(job.folder.size() + name.size());
  e->path.append(job.folder).append(name);
  e->displayName = name;
  e->sortName = name;
  e->sizeKiB = sizeInKiB(data);
  e->created = (static_cast<std::uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
               data.ftCreationTime.dwLowDateTime;
  e->kind = isFolder ? EntryKind::Folder : EntryKind::Other;
  if (isFolder) {
    e->icon = job.builtInIcons ? 2 : iconOf(job, e->path, true);
    if (e->icon < 0) e->icon = 1;
  } else {
    e->icon = job.builtInIcons ? 3 : iconOf(job, e->path, false);
    if (e->icon < 0) e->icon = 3;
  }
  if (!job.current()) return false;

  if (!isFolder) {
    e->kind = classifyFile(name, [&](std::u16string_view) { return askType(job, e->path, name); });
    if (isMediaKind(e->kind) && (e->icon < 0 || job.builtInIcons)) e->icon = 4;

    const EagerQueries eager = eagerQueries(o, e->kind);
    std::u16string lastTitle;
    if (eager.lengthAndTitle) {
      LengthTitle answer = askLengthTitle(job, e->path, kTitleRoom);
      built.lengthAndTitleAsked = true;
      e->lengthSeconds = answer.length;
      // A player that gives no title leaves the file's name, not a blank row.
      if (eager.titleNamesEntry && !answer.title.empty()) e->displayName = e->sortName = answer.title;
      lastTitle = std::move(answer.title);
    }
    if (o.showSongTitles && e->lengthSeconds == 0 && e->kind == EntryKind::Song)
      e->displayName = withoutExtension(e->displayName);
    if (eager.track) askNumber(job, e->path, u"track", 8, e->track);
    if (eager.stats) e->stats = askStats(job, e->path, e->created);
    if (eager.year) askNumber(job, e->path, u"year", 8, e->year);
    if (!job.current()) return false;

    if (e->kind == EntryKind::Song && o.showPositions && !job.positionsEmpty) {
      const std::u16string_view key = e->path.size() > 3 ? std::u16string_view(e->path).substr(3) : u"";
      if (const std::optional<std::u16string> parts = job.positions->lookup(key)) {
        if (e->lengthSeconds == 0) {
          // With titles shown the song takes its title here, before its rows
          // copy its sort name: the completion pass does not ask a song whose
          // length and title were asked already.
          const bool titled = o.showSongTitles != 0;
          LengthTitle answer = askLengthTitle(job, e->path, titled ? kTitleRoom : kRowTitleRoom);
          built.lengthAndTitleAsked = true;
          e->lengthSeconds = answer.length;
          if (titled && !answer.title.empty()) e->displayName = e->sortName = answer.title;
          // The rows keep the title as the rows' own, smaller buffer holds it.
          if (answer.title.size() >= static_cast<std::size_t>(kRowTitleRoom))
            answer.title.resize(kRowTitleRoom - 1);
          lastTitle = std::move(answer.title);
        }
        built.rows = positionRows(*e, *parts, lastTitle, job.positionIcon);
      }
    }
  }
  e->normalIcon = e->icon;
  built.entry = std::move(e);
  return true;
}

// Room for `more` items, grown by doubling as push_back would.
template <typename T>
void makeRoom(std::vector<T>& list, std::size_t more) {
  const std::size_t needed = list.size() + more;
  if (needed > list.capacity()) list.reserve(std::max(needed, list.capacity() * 2));
}

// The test seam's room in the enumeration's lists, for `needed` entries.
void failPastListLimit(const LoadJob& job, std::size_t needed) {
  const std::int32_t limit = job.faults.listedBeforeFailure;
  failWhen(limit >= 0 && needed > static_cast<std::size_t>(limit));
}

// Keeps one name's entry, its position rows and what the completion pass will
// ask of it. All the memory is had first, so that a failed allocation keeps
// none of them: position rows never stay without their song.
void keep(const LoadJob& job, Built& built, std::vector<std::unique_ptr<FileEntry>>& entries,
          std::vector<PendingEntry>& pending) {
  failPastListLimit(job, entries.size() + built.rows.size() + 1);
  const FileEntry& e = *built.entry;
  const CompletionQueries later = laterQueries(job, e.kind, e.lengthSeconds, built.lengthAndTitleAsked);
  const bool asksLater = later.lengthAndTitle || later.track || later.year || later.bitrate || later.album ||
                         later.genre || later.stats;
  makeRoom(entries, built.rows.size() + 1);
  const auto index = static_cast<std::int32_t>(entries.size() + built.rows.size());
  if (asksLater) {
    makeRoom(pending, 1);
    pending.push_back(PendingEntry{index, e.kind, e.lengthSeconds, built.lengthAndTitleAsked, e.created, e.path});
  }
  // Nothing below allocates.
  for (auto& row : built.rows) entries.push_back(std::move(row));
  entries.push_back(std::move(built.entry));
}

// Lists the folder into `entries`; false when the load was abandoned. When
// memory runs out it stops there and keeps what it has listed.
bool enumerate(LoadJob& job, std::vector<std::unique_ptr<FileEntry>>& entries,
               std::vector<PendingEntry>& pending) {
  WIN32_FIND_DATAW data;
  UniqueFind find;
  try {
    if (!isDriveRoot(job.folder)) {
      failPastListLimit(job, entries.size() + 1);
      makeRoom(entries, 1);
      entries.push_back(parentEntry(job.builtInIcons ? 2 : 1));
    }
    if (job.folder.empty()) return true;
    find = findFirst(searchPattern(job.folder), data);
  } catch (const std::bad_alloc&) {
    return true;
  }
  if (!find) return true;  // missing folder, no medium, access denied: an empty folder
  do {
    if (!job.current()) return false;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    if (isDotName(asU16(data.cFileName))) continue;
    Built built;
    try {
      if (!buildEntry(job, data, built)) return false;
    } catch (const std::bad_alloc&) {
      continue;  // no partial entry enters the list
    }
    if (!passesFileFilter(job.options, built.entry->kind)) continue;
    try {
      keep(job, built, entries, pending);
    } catch (const std::bad_alloc&) {
      return true;  // the lists cannot grow: what they hold is handed over
    }
  } while (FindNextFileW(find.get(), &data));
  return true;
}

// Hands the listed entries to the UI thread. When the batch that carries
// them cannot be made they are lost, and the pane shows no rows once it
// learns that the load ended.
void handOver(const LoadJob& job, std::vector<std::unique_ptr<FileEntry>>& entries) {
  try {
    failWhen(job.faults.handOverFails);
    auto payload = std::make_unique<EnumeratedPayload>();
    payload->pane = job.pane;
    payload->id = job.id;
    payload->entries.swap(entries);
    post(job, job.messages.enumerated, std::move(payload));
  } catch (const std::bad_alloc&) {
  }
}

// ---- Completion pass ------------------------------------------------------

FieldUpdate complete(const LoadJob& job, const PendingEntry& p) {
  const CompletionQueries q = laterQueries(job, p.kind, p.lengthSeconds, p.lengthAndTitleAsked);
  FieldUpdate u;
  u.index = p.index;
  if (q.lengthAndTitle) {
    LengthTitle answer = askLengthTitle(job, p.path, kTitleRoom);
    u.fields |= kLength;
    u.lengthSeconds = answer.length;
    if (q.titleNamesEntry && !answer.title.empty()) {
      u.fields |= kTitle;
      u.title = std::move(answer.title);
    }
  }
  if (q.track) {
    u.fields |= kTrack;
    askNumber(job, p.path, u"track", 8, u.track);
  }
  if (q.year) {
    u.fields |= kYear;
    askNumber(job, p.path, u"year", 8, u.year);
  }
  if (q.bitrate) {
    u.fields |= kBitrate;
    askNumber(job, p.path, u"bitrate", 5, u.bitrate);
  }
  if (q.album) {
    u.fields |= kAlbum;
    u.album = askMetadata(job, p.path, u"album", 50);
  }
  if (q.genre) {
    u.fields |= kGenre;
    u.genre = askMetadata(job, p.path, u"genre", 50);
  }
  if (q.stats) {
    u.fields |= kStats;
    u.stats = askStats(job, p.path, p.created);
  }
  return u;
}

std::unique_ptr<UpdatesPayload> newBatch(const LoadJob& job) {
  auto batch = std::make_unique<UpdatesPayload>();
  batch->pane = job.pane;
  batch->id = job.id;
  return batch;
}

// Fetches the columns' fields and posts them in batches. When memory runs
// out the fields fetched so far are still posted; the rest stay empty.
void completionPass(const LoadJob& job, const std::vector<PendingEntry>& pending) {
  std::unique_ptr<UpdatesPayload> batch;
  try {
    batch = newBatch(job);
    DWORD lastPost = GetTickCount();
    std::int32_t done = 0;
    for (const PendingEntry& p : pending) {
      if (!job.current()) return;
      const std::int32_t limit = job.faults.completedBeforeFailure;
      failWhen(limit >= 0 && done >= limit);
      batch->updates.push_back(complete(job, p));
      ++done;
      // Batches keep the UI thread's work per message small, and a slow
      // player still shows its rows filling in.
      if (batch->updates.size() >= kUpdateBatch || GetTickCount() - lastPost >= kUpdateBatchMs) {
        post(job, job.messages.updates, std::move(batch));
        batch = newBatch(job);
        lastPost = GetTickCount();
      }
    }
  } catch (const std::bad_alloc&) {
  }
  if (batch && !batch->updates.empty()) post(job, job.messages.updates, std::move(batch));
}

void loaderMain(void* context) {
  std::unique_ptr<LoadJob> job(static_cast<LoadJob*>(context));
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the shell's icons
  try {
    std::vector<std::unique_ptr<FileEntry>> entries;
    std::vector<PendingEntry> pending;
    if (enumerate(*job, entries, pending)) {
      handOver(*job, entries);
      completionPass(*job, pending);
    }
  } catch (...) {
    // Nothing may leave a thread's entry; what reached the pane stays.
  }
  postEnded(*job);
  if (SUCCEEDED(com)) CoUninitialize();
}

// ---- UI thread ------------------------------------------------------------

bool isCurrent(const Pane& pane, std::uint32_t id) {
  return id != 0 && pane.load->current.load(std::memory_order_acquire) == id;
}

Pane* paneOf(std::array<Pane, 2>& panes, int index, std::uint32_t id) {
  if (index < 0 || index > 1 || !isCurrent(panes[static_cast<std::size_t>(index)], id)) return nullptr;
  return &panes[static_cast<std::size_t>(index)];
}

bool takeEnumerated(Pane& pane, EnumeratedPayload& payload) {
  ++pane.generation;
  std::vector<std::unique_ptr<FileEntry>>& entries = payload.entries;
  const std::int32_t limit = loaderFaults.takenBeforeFailure;
  std::size_t taken = 0;
  while (taken < entries.size() && (limit < 0 || pane.full.count() < limit) &&
         pane.full.append(entries[taken].get()))
    ++taken;
  if (taken < entries.size()) {
    // Out of memory: the rest is left out, and with it the position rows
    // just before the cut, since rows come before their song.
    while (taken > 0 && entries[taken - 1]->isPosition()) {
      pane.full.removeAt(pane.full.count() - 1);
      --taken;
    }
  }
  for (std::size_t i = 0; i < taken; ++i) (void)entries[i].release();  // the full list owns them now
  return true;
}

void applyUpdate(Pane& pane, FieldUpdate& u, int paneIndex,
                 const std::function<void(int pane, std::int32_t row)>& rowChanged) {
  FileEntry* e = pane.full.at(u.index);
  if (!e || e->isPosition()) return;
  if (u.fields & kLength) {
    e->lengthSeconds = u.lengthSeconds;
    pane.totalLengthSeconds += u.lengthSeconds;
  }
  if (u.fields & kTitle) {
    e->displayName = u.title;
    e->sortName = std::move(u.title);
  }
  if (u.fields & kTrack) e->track = u.track;
  if (u.fields & kYear) e->year = u.year;
  if (u.fields & kBitrate) e->bitrate = u.bitrate;
  if (u.fields & kAlbum) e->album = std::move(u.album);
  if (u.fields & kGenre) e->genre = std::move(u.genre);
  if (u.fields & kStats) e->stats = std::move(u.stats);
  if (rowChanged) rowChanged(paneIndex, e->row);
}

}  // namespace

bool startLoad(Pane& pane, int paneIndex, const LoadSetup& setup) {
  std::uint32_t id = lastLoadId.fetch_add(1, std::memory_order_relaxed) + 1;
  if (id == 0) id = lastLoadId.fetch_add(1, std::memory_order_relaxed) + 1;
  pane.load->current.store(id, std::memory_order_release);  // the old thread stops at its next check
  ++pane.generation;
  pane.playingRow = -1;
  clearEntries(pane.full, pane.visible);
  pane.visibleBuilt = false;
  pane.totalSizeKiB = 0;
  pane.totalLengthSeconds = 0;
  pane.folderCount = pane.fileCount = 0;
  pane.loading = true;

  auto job = std::make_unique<LoadJob>();
  job->pane = paneIndex;
  job->id = id;
  job->token = pane.load;
  job->options = setup.options;
  job->folder = pane.folder;
  job->positions = setup.positions;
  job->icons = setup.icons;
  job->passes = setup.passes;
  job->player = setup.player;
  job->target = setup.target;
  job->messages = setup.messages;
  job->builtInIcons = setup.builtInIcons;
  job->positionIcon = setup.positionIcon;
  job->positionsEmpty = !setup.positions || setup.positions->count() == 0;
  job->faults = loaderFaults;
  if (setup.companion && setup.companion->queryStats &&
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(setup.companion->queryStats), &job->companionModule))
    job->companion = setup.companion;  // the thread's own reference keeps the companion loaded
  if (job->positions && job->icons && job->passes && startPinnedThread(loaderMain, job.get())) {
    (void)job.release();
    return true;
  }
  // No thread: the pane shows what an unreadable folder shows.
  abandonLoad(pane);
  return false;
}

void abandonLoad(Pane& pane) {
  pane.load->current.store(0, std::memory_order_release);
  pane.loading = false;
}

LoadOutcome takeLoadMessage(std::array<Pane, 2>& panes, const LoadMessages& messages, UINT message, WPARAM,
                            LPARAM lparam, const std::function<void(int pane, std::int32_t row)>& rowChanged) {
  LoadOutcome outcome;
  if (message == messages.enumerated) {
    std::unique_ptr<EnumeratedPayload> payload(reinterpret_cast<EnumeratedPayload*>(lparam));
    if (!payload) return outcome;
    Pane* pane = paneOf(panes, payload->pane, payload->id);
    if (!pane) return outcome;
    takeEnumerated(*pane, *payload);
    outcome.pane = payload->pane;
    outcome.rowsArrived = true;
  } else if (message == messages.updates) {
    std::unique_ptr<UpdatesPayload> payload(reinterpret_cast<UpdatesPayload*>(lparam));
    if (!payload) return outcome;
    Pane* pane = paneOf(panes, payload->pane, payload->id);
    if (!pane) return outcome;
    for (FieldUpdate& u : payload->updates) applyUpdate(*pane, u, payload->pane, rowChanged);
    outcome.pane = payload->pane;
  } else if (message == messages.ended) {
    // The message carries the load's id alone, which names its pane too.
    const auto id = static_cast<std::uint32_t>(lparam);
    for (int i = 0; i < 2; ++i) {
      Pane& pane = panes[static_cast<std::size_t>(i)];
      if (!isCurrent(pane, id)) continue;
      abandonLoad(pane);
      outcome.pane = i;
      outcome.ended = true;
      // A load whose entries never came (memory ran out before they could
      // be handed over) shows its rows, none, like any other.
      outcome.noRowsYet = !pane.visibleBuilt;
    }
  }
  return outcome;
}

void discardLoadMessage(const LoadMessages& messages, UINT message, LPARAM lparam) {
  // The ended message carries a load id, no memory.
  if (message == messages.enumerated) delete reinterpret_cast<EnumeratedPayload*>(lparam);
  if (message == messages.updates) delete reinterpret_cast<UpdatesPayload*>(lparam);
}

std::int32_t liveLoadPayloads() { return livePayloads.load(); }

}  // namespace kestrune
