// What the loader's two sides share: the job that a load thread owns, the
// payloads it posts to the UI thread, and the posts. Inside the loader only
// (model/load_thread_win.cpp and model/load_receiver_win.cpp).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/posted_win.h"
#include "host/file_queries_win.h"
#include "model/loader_win.h"
#include "model/sorting.h"
#include "model/tag_cache.h"

namespace kestrune::loading {

// Payloads made and not yet freed (see liveLoadPayloads).
extern std::atomic<std::int32_t> livePayloads;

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
  TagCache* tags = nullptr;           // the player's answers from earlier loads; null: none kept
  FileQueries host;                   // the player's and the companion's answers
  HMODULE companionModule = nullptr;  // a reference of our own, freed by the job
  HWND target = nullptr;
  LoadMessages messages{};
  bool builtInIcons = false;
  std::int32_t positionIcon = 0;
  // Icons of the extensions this load has met: a folder holds few, and the
  // shared cache takes a lock.
  std::vector<std::pair<std::u16string, std::int32_t>> iconByExtension;
  bool positionsEmpty = false;  // no song has positions: no lookups
  LoaderFaults faults;
  // The pane's search text when the load started: the thread filters and
  // sorts the rows by it and by the sort key of `options`.
  std::u16string searchText;
  std::unique_ptr<EntryStore> store;    // the entries this load makes, until handed over
  std::unique_ptr<EntryStore> retired;  // the previous folder's entries, freed by the thread
  // Memory ran out: the listing stopped short, or its rows never went.
  bool outOfMemory = false;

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

// The enumeration's result: every entry of the folder in list order, and
// the visible list filtered and sorted by what the load started with.
struct EnumeratedPayload : PostedOf<EnumeratedPayload>, Counted {
  int pane = 0;
  std::uint32_t id = 0;
  std::unique_ptr<EntryStore> store;  // owns the entries of `full`
  EntryList full;
  EntryList visible;
  bool sorted = false;  // `visible` and `totals` are built
  ListTotals totals;
  std::u16string searchText;
  std::int32_t sortColumn = 0;
  std::int32_t sortDirection = 0;
  ListOrder order;  // the order of every entry, for the pane's searches
  bool cut = false;  // memory ran out: the folder holds more than the lists
};

enum UpdateField : std::uint32_t {
  kLength = 1, kTitle = 2, kTrack = 4, kYear = 8, kBitrate = 16, kAlbum = 32, kGenre = 64, kStats = 128,
};

// One entry's answers, for the fields whose bits are in `fields` (the
// answers' own `known` bits are the cache's).
struct FieldUpdate {
  std::int32_t index = 0;  // in the full list
  std::uint32_t fields = 0;
  TagAnswers tags;
  std::unique_ptr<PlayStats> stats;
};

// Characters of the title buffer of a length-and-title query: an entry's
// title, and the song's title that its position rows carry.
constexpr std::int32_t kTitleRoom = 120;
constexpr std::int32_t kRowTitleRoom = 50;
// Characters of the answer buffer of a tag query: a number (track, year),
// a bit rate, and a text (album, genre).
constexpr std::int32_t kNumberRoom = 8;
constexpr std::int32_t kBitrateRoom = 5;
constexpr std::int32_t kTagTextRoom = 50;

// The player's answer for the number tag `key` of `path` into `value`,
// which keeps what it held when the answer is no number.
void askNumber(const LoadJob& job, const std::u16string& path, const char16_t* key, std::int32_t room,
               std::int32_t& value);
// The play length and title of the file in this state: the tag cache's, or
// else the player's, which the cache then keeps. Throws std::bad_alloc.
LengthTitle lengthTitleOf(const LoadJob& job, const std::u16string& path, FileStamp stamp);
// The entry, not yet handed over, is named after the player's title: its
// display and sort names share one copy in the load's store. Throws
// std::bad_alloc.
void takeTitle(EntryStore& store, FileEntry& e, std::u16string_view title);

// What the completion pass still has to fetch for one entry of the list:
// the UpdateField bits it asks (kTitle: the title names the entry). The
// entry's path is the folder's followed by its name, kept in the list's
// names, so that an entry costs no allocation of its own.
struct PendingEntry {
  std::int32_t index;  // in the full list
  std::uint32_t asks;
  std::uint64_t created;
  FileStamp stamp;
  std::uint32_t nameAt;
  std::uint32_t nameLength;
};

struct PendingList {
  std::vector<PendingEntry> entries;
  std::u16string names;  // every pending entry's name, one after the other
};

// Gives an entry listed at `index`, not yet handed over, the fields of the
// shown columns that the tag cache knows for its file, and notes what the
// completion pass will still ask of it, unless nothing. Throws
// std::bad_alloc before it notes anything; the entry may have taken fields.
void addPending(const LoadJob& job, PendingList& pending, std::int32_t index, FileEntry& entry,
                bool lengthAndTitleAsked, FileStamp stamp);

// The completion pass: asks the player for the pending entries' fields,
// keeps the answers in the tag cache and posts them in batches.
void completionPass(const LoadJob& job, const PendingList& pending);

struct UpdatesPayload : PostedOf<UpdatesPayload>, Counted {
  int pane = 0;
  std::uint32_t id = 0;
  std::vector<FieldUpdate> updates;
};

template <typename Payload>
inline void post(const LoadJob& job, UINT message, std::unique_ptr<Payload> payload) {
  if (job.current()) (void)postOwned(job.target, message, 0, std::move(payload));
}

// The load has nothing more to give. The message carries only the load's
// id, which names its pane too, so that it needs no memory: the UI thread
// learns that the load ended even when memory ran out.
inline void postEnded(const LoadJob& job) {
  if (job.current())
    PostMessageW(job.target, job.messages.ended, job.outOfMemory ? 1 : 0, static_cast<LPARAM>(job.id));
}

// The enumeration has listed `listed` names so far: no payload, so that it
// costs nothing to lose.
inline void postProgress(const LoadJob& job, std::int32_t listed) {
  if (job.messages.progress && job.current())
    PostMessageW(job.target, job.messages.progress, static_cast<WPARAM>(listed), static_cast<LPARAM>(job.id));
}

// The load thread's body, on the job that its thread owns.
void loaderMain(LoadJob& job);

}  // namespace kestrune::loading
