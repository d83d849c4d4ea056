// The loader's side on the UI thread: starting a load, and taking the
// messages of its thread into the pane (see model/loader_win.h).
#include <algorithm>

#include "base/thread_win.h"
#include "model/load_job_win.h"

namespace kestrune {

ListedCalls<LoaderFaults> loaderFaults{LoaderFaults{}};

namespace loading {
std::atomic<std::int32_t> livePayloads{0};
}  // namespace loading

namespace {

using namespace loading;  // the payloads and their fields

// Load ids grow for the life of the process, so that a payload of a load
// from before a quit and a new init can never pass for a current one.
std::atomic<std::uint32_t> lastLoadId{0};

bool isCurrent(const Pane& pane, std::uint32_t id) {
  return id != 0 && pane.load->current.load(std::memory_order_acquire) == id;
}

Pane* paneOf(std::array<Pane, 2>& panes, int index, std::uint32_t id) {
  if (index < 0 || index > 1 || !isCurrent(panes[static_cast<std::size_t>(index)], id)) return nullptr;
  return &panes[static_cast<std::size_t>(index)];
}

// The rows arrive as the pane shows them: the full list and, when the
// thread could sort them, the visible list and its totals. The pane takes
// them in one swap.
void takeEnumerated(Pane& pane, EnumeratedPayload& payload) {
  ++pane.generation;
  retireEntries(takeEntries(pane));  // nothing, unless something was put there since the start
  pane.full.swap(payload.full);
  pane.entries = std::move(payload.store);
  pane.listingCut = payload.cut;
  if (!payload.sorted) return;  // the refresh that shows them sorts them
  pane.visible.swap(payload.visible);
  pane.visibleBuilt = true;
  pane.visibleFromLoad = true;
  pane.loadSearchText.swap(payload.searchText);
  pane.loadSortColumn = payload.sortColumn;
  pane.loadSortDirection = payload.sortDirection;
  pane.order = std::move(payload.order);
  pane.totalSizeKiB = payload.totals.sizeKiB;
  pane.totalLengthSeconds = payload.totals.lengthSeconds;
  pane.folderCount = payload.totals.folders;
  pane.fileCount = payload.totals.files;
}

void applyUpdate(Pane& pane, FieldUpdate& u, int paneIndex,
                 const std::function<void(int pane, std::int32_t row)>& rowChanged) {
  FileEntry* e = pane.full.at(u.index);
  if (!e || e->isPosition()) return;
  if (u.fields & kLength) {
    e->lengthSeconds = u.tags.length;
    pane.totalLengthSeconds += u.tags.length;
  }
  if (u.fields & kTitle) e->setTitle(u.tags.title);
  if (u.fields & kTrack) e->track = u.tags.track;
  if (u.fields & kYear) e->year = u.tags.year;
  if (u.fields & kBitrate) e->bitrate = u.tags.bitrate;
  if (u.fields & kAlbum) e->album = u.tags.album;
  if (u.fields & kGenre) e->genre = u.tags.genre;
  if (u.fields & kStats) e->stats = std::move(u.stats);
  // The order kept for the pane's searches, under a key that reads a field
  // filled in now, no longer holds.
  static constexpr std::pair<std::uint32_t, ColumnId> kReadBy[] = {{kTitle, ColumnId::Name},
      {kLength, ColumnId::Length}, {kTrack, ColumnId::Track}, {kYear, ColumnId::Year}, {kStats, ColumnId::Rating}};
  for (const auto& [field, key] : kReadBy)
    if (u.fields & field) sortFieldChanged(pane, key);
  if (rowChanged) rowChanged(paneIndex, e->row);
}

}  // namespace

bool startLoad(Pane& pane, int paneIndex, const LoadSetup& setup) {
  std::uint32_t id = lastLoadId.fetch_add(1, std::memory_order_relaxed) + 1;
  if (id == 0) id = lastLoadId.fetch_add(1, std::memory_order_relaxed) + 1;
  pane.load->current.store(id, std::memory_order_release);  // the old thread stops at its next check
  ++pane.generation;
  pane.playingRow = -1;
  // The rows go with the new load's thread, which frees them once it has
  // handed its own over: the UI thread does not wait for a big folder's free.
  std::unique_ptr<EntryStore> previous = takeEntries(pane);
  pane.totalSizeKiB = 0;
  pane.totalLengthSeconds = 0;
  pane.folderCount = pane.fileCount = 0;
  pane.listingCut = false;
  pane.loading = true;

  auto job = std::make_unique<loading::LoadJob>();
  job->pane = paneIndex;
  job->id = id;
  job->token = pane.load;
  job->options = setup.options;
  job->folder = pane.folder;
  job->positions = setup.positions;
  job->icons = setup.icons;
  job->tags = setup.tags;
  job->target = setup.target;
  job->messages = setup.messages;
  job->builtInIcons = setup.builtInIcons;
  job->positionIcon = setup.positionIcon;
  job->positionsEmpty = !setup.positions || setup.positions->count() == 0;
  job->faults = loaderFaults;
  job->retired = std::move(previous);
  CompanionApi* companion = nullptr;
  if (setup.companion && setup.companion->queryStats &&
      GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(setup.companion->queryStats), &job->companionModule))
    companion = setup.companion;  // the thread's own reference keeps the companion loaded
  job->host = FileQueries(setup.player, setup.passes, companion);
  try {
    job->searchText = setup.searchText;
  } catch (const std::bad_alloc&) {
    job->searchText.clear();  // the rows are then filtered again when they arrive
  }
  if (job->positions && job->icons && setup.passes && startPinnedThread(&loading::loaderMain, std::move(job)))
    return true;
  // No thread: the pane shows what an unreadable folder shows.
  abandonLoad(pane);
  return false;
}

void abandonLoad(Pane& pane) {
  pane.load->current.store(0, std::memory_order_release);
  pane.loading = false;
}

LoadOutcome takeLoadMessage(std::array<Pane, 2>& panes, const LoadMessages& messages, UINT message, WPARAM wparam,
                            LPARAM lparam, const std::function<void(int pane, std::int32_t row)>& rowChanged) {
  LoadOutcome outcome;
  if (message == messages.enumerated) {
    std::unique_ptr<EnumeratedPayload> payload = takePosted<EnumeratedPayload>(lparam);
    if (!payload) return outcome;
    Pane* pane = paneOf(panes, payload->pane, payload->id);
    if (!pane) {
      retireEntries(std::move(payload->store));  // a load since abandoned: its rows go elsewhere
      return outcome;
    }
    takeEnumerated(*pane, *payload);
    outcome.pane = payload->pane;
    outcome.rowsArrived = true;
  } else if (message == messages.updates) {
    std::unique_ptr<UpdatesPayload> payload = takePosted<UpdatesPayload>(lparam);
    if (!payload) return outcome;
    Pane* pane = paneOf(panes, payload->pane, payload->id);
    if (!pane) return outcome;
    for (FieldUpdate& u : payload->updates) applyUpdate(*pane, u, payload->pane, rowChanged);
    outcome.pane = payload->pane;
  } else if (messages.progress && message == messages.progress) {
    // The message carries the load's id alone, as the end's does.
    const auto id = static_cast<std::uint32_t>(lparam);
    for (int i = 0; i < 2; ++i) {
      if (!isCurrent(panes[static_cast<std::size_t>(i)], id) || panes[static_cast<std::size_t>(i)].visibleBuilt)
        continue;
      outcome.pane = i;
      outcome.listed = static_cast<std::int32_t>(wparam);
    }
  } else if (message == messages.ended) {
    // The message carries the load's id alone, which names its pane too.
    const auto id = static_cast<std::uint32_t>(lparam);
    for (int i = 0; i < 2; ++i) {
      Pane& pane = panes[static_cast<std::size_t>(i)];
      if (!isCurrent(pane, id)) continue;
      abandonLoad(pane);
      if (wparam != 0) pane.listingCut = true;
      outcome.pane = i;
      outcome.ended = true;
      // A load whose entries never came (memory ran out before they could
      // be handed over) shows its rows, none, like any other.
      outcome.noRowsYet = !pane.visibleBuilt;
    }
  }
  return outcome;
}

namespace {

struct RetiredEntries {
  std::unique_ptr<EntryStore> store;
};
void freeRetired(RetiredEntries& retired) { retired.store.reset(); }

}  // namespace

void retireEntries(std::unique_ptr<EntryStore> store) {
  // Below some thousands of entries a free costs less than starting a thread.
  const auto from = static_cast<std::size_t>(std::max<std::int32_t>(loaderFaults.freedOnAThreadFrom, 0));
  if (!store || store->entries() < from) return;
  std::unique_ptr<RetiredEntries> job;
  try {
    job = std::make_unique<RetiredEntries>();
  } catch (const std::bad_alloc&) {
    return;  // freed here
  }
  job->store = std::move(store);
  (void)startPinnedThread(&freeRetired, std::move(job));  // no thread: the job, and the entries, go here
}

std::int32_t liveLoadPayloads() { return loading::livePayloads.load(); }

}  // namespace kestrune
