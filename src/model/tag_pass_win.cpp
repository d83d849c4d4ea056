// The loader's tag pass: the fields that the shown columns need, for every
// media entry that does not have them yet. What the tag cache knows of an
// unchanged file the entry takes while it is listed, before the hand-over,
// so that a folder seen before shows its columns with its first rows. The
// completion pass, after the hand-over, looks again (the cache's file may
// have come in meanwhile), asks the player for the rest and keeps the
// answers in the cache. It adds as little as it can to the
// player's own time: the entries' paths are put together in one reused
// buffer, and the only allocations per entry are the answers' own texts.
#include <algorithm>
#include <new>

#include "model/load_job_win.h"

namespace kestrune::loading {

namespace {

// Batches keep the UI thread's work per message small, and a slow player
// still shows its rows filling in.
constexpr std::size_t kUpdateBatch = 64;
constexpr DWORD kUpdateBatchMs = 40;

// The cache's fields are the loader's bits of the same fields.
constexpr std::uint32_t bit(std::uint32_t b) { return b; }
static_assert(bit(kTagLengthTitle) == kLength && bit(kTagTrack) == kTrack && bit(kTagYear) == kYear &&
              bit(kTagBitrate) == kBitrate && bit(kTagAlbum) == kAlbum && bit(kTagGenre) == kGenre &&
              !(kAllTagFields & (kTitle | kStats)));
constexpr std::uint32_t cachedFields(std::uint32_t asks) { return asks & kAllTagFields; }

// Asks the player for the fields of `missing`, into `a`.
void askPlayer(const LoadJob& job, const std::u16string& path, std::uint32_t missing, TagAnswers& a) {
  if (missing & kTagLengthTitle) {
    LengthTitle answer = job.host.lengthTitle(path, kTitleRoom);
    a.length = answer.length;
    a.title = std::move(answer.title);
  }
  if (missing & kTagTrack) askNumber(job, path, u"track", kNumberRoom, a.track);
  if (missing & kTagYear) askNumber(job, path, u"year", kNumberRoom, a.year);
  if (missing & kTagBitrate) askNumber(job, path, u"bitrate", kBitrateRoom, a.bitrate);
  if (missing & kTagAlbum) a.album = job.host.tag(path, u"album", kTagTextRoom);
  if (missing & kTagGenre) a.genre = job.host.tag(path, u"genre", kTagTextRoom);
  a.known |= missing;
}

// The UpdateField bits of the cache's fields: the length's query gives the title.
constexpr std::uint32_t updateFields(std::uint32_t cached) { return cached | ((cached & kTagLengthTitle) ? bit(kTitle) : 0u); }

// The entry, not yet handed over, takes what the cache knows of `asks`;
// the bits it took leave `asks`. When memory runs out the pass asks for
// whatever the entry could not take.
void takeFromCache(const LoadJob& job, FileEntry& e, FileStamp stamp, std::uint32_t& asks) {
  const std::uint32_t wanted = cachedFields(asks);
  if (!job.tags || !wanted) return;
  try {
    TagAnswers a;
    job.tags->get(e.path, stamp, wanted, a);
    if (!a.known) return;
    if (a.known & kTagLengthTitle) {
      e.lengthSeconds = a.length;
      // A player that gave no title left the name the listing gave.
      if ((asks & kTitle) && !a.title.empty()) takeTitle(*job.store, e, a.title);
    }
    if (a.known & kTagTrack) e.track = a.track;
    if (a.known & kTagYear) e.year = a.year;
    if (a.known & kTagBitrate) e.bitrate = a.bitrate;
    if (a.known & kTagAlbum) e.album = job.store->keep(a.album);
    if (a.known & kTagGenre) e.genre = job.store->keep(a.genre);
    asks &= ~updateFields(a.known);
  } catch (const std::bad_alloc&) {
  }
}

// One entry's fields: those the cache knows by now (the cache's file, read
// since the listing, or another load), and the player's answers for the
// rest.
FieldUpdate complete(const LoadJob& job, const PendingEntry& p, const std::u16string& path) {
  std::uint32_t missing = cachedFields(p.asks);
  TagAnswers a;
  if (missing && job.tags) missing &= ~job.tags->get(path, p.stamp, missing, a);
  if (missing) {
    askPlayer(job, path, missing, a);
    if (job.tags) job.tags->put(path, p.stamp, a);
  }
  FieldUpdate u;
  u.index = p.index;
  u.fields = p.asks & ~kTitle;
  // A player that gives no title leaves the name the listing gave.
  if ((p.asks & kTitle) && !a.title.empty()) u.fields |= kTitle;
  u.tags = std::move(a);
  if (p.asks & kStats) {
    // Statistics change with every play of an unchanged file: never cached.
    u.stats = job.host.stats(path, p.created);
  }
  return u;
}

std::unique_ptr<UpdatesPayload> newBatch(const LoadJob& job) {
  auto batch = std::make_unique<UpdatesPayload>();
  batch->pane = job.pane;
  batch->id = job.id;
  batch->updates.reserve(kUpdateBatch);
  return batch;
}

// What the completion pass asks of an entry. A length and title that the
// enumeration pass asked for are not asked again, even when the player gave
// no length: it would give the same answer.
std::uint32_t laterAsks(const LoadJob& job, EntryKind kind, std::int32_t lengthSeconds, bool lengthAndTitleAsked) {
  const CompletionQueries q = completionQueries(job.options, kind, lengthSeconds, job.host.hasCompanion());
  std::uint32_t asks = 0;
  if (q.lengthAndTitle && !lengthAndTitleAsked) {
    asks |= kLength;
    if (q.titleNamesEntry) asks |= kTitle;
  }
  if (q.track) asks |= kTrack;
  if (q.year) asks |= kYear;
  if (q.bitrate) asks |= kBitrate;
  if (q.album) asks |= kAlbum;
  if (q.genre) asks |= kGenre;
  if (q.stats) asks |= kStats;
  return asks;
}

}  // namespace

LengthTitle lengthTitleOf(const LoadJob& job, const std::u16string& path, FileStamp stamp) {
  LengthTitle answer;
  TagAnswers a;
  if (job.tags && (job.tags->get(path, stamp, kTagLengthTitle, a) & kTagLengthTitle)) {
    answer.length = a.length;
    answer.title = std::move(a.title);
    return answer;
  }
  answer = job.host.lengthTitle(path, kTitleRoom);
  if (!job.tags) return answer;
  a.known = kTagLengthTitle;
  a.length = answer.length;
  a.title = answer.title;
  job.tags->put(path, stamp, a);
  return answer;
}

void askNumber(const LoadJob& job, const std::u16string& path, const char16_t* key, std::int32_t room,
               std::int32_t& value) {
  readNumber(job.host.tag(path, key, room), value);
}

void takeTitle(EntryStore& store, FileEntry& e, std::u16string_view title) {
  e.sortName = store.keep(title);
  e.displayName.share(e.sortName);
}

void addPending(const LoadJob& job, PendingList& pending, std::int32_t index, FileEntry& entry,
                bool lengthAndTitleAsked, FileStamp stamp) {
  std::uint32_t asks = laterAsks(job, entry.kind, entry.lengthSeconds, lengthAndTitleAsked);
  takeFromCache(job, entry, stamp, asks);
  if (!asks) return;
  const std::u16string_view name = std::u16string_view(entry.path).substr(job.folder.size());
  // Room in both first, grown by doubling, so that nothing changes on a failure.
  std::vector<PendingEntry>& list = pending.entries;
  if (list.size() == list.capacity()) list.reserve(list.empty() ? 64 : list.size() * 2);
  std::u16string& names = pending.names;
  if (names.size() + name.size() > names.capacity())
    names.reserve(std::max(names.size() + name.size(), names.capacity() * 2));
  list.push_back(PendingEntry{index, asks, entry.created, stamp, static_cast<std::uint32_t>(names.size()),
                              static_cast<std::uint32_t>(name.size())});
  names.append(name);
}

// When memory runs out the fields fetched so far are still posted; the rest
// stay empty.
void completionPass(const LoadJob& job, const PendingList& pending) {
  std::unique_ptr<UpdatesPayload> batch;
  try {
    std::u16string path;
    path.reserve(job.folder.size() + 64);
    batch = newBatch(job);
    DWORD lastPost = GetTickCount();
    std::int32_t done = 0;
    for (const PendingEntry& p : pending.entries) {
      if (!job.current()) return;
      const std::int32_t limit = job.faults.completedBeforeFailure;
      if (limit >= 0 && done >= limit) throw std::bad_alloc();
      path.assign(job.folder).append(pending.names, p.nameAt, p.nameLength);
      batch->updates.push_back(complete(job, p, path));
      ++done;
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

}  // namespace kestrune::loading
