#include "model/tag_cache_file_win.h"

#include <memory>
#include <new>

#include "base/text_win.h"
#include "base/thread_win.h"
#include "base/whole_file_win.h"
#include "model/tag_cache_file.h"

namespace kestrune {

namespace {

// A read given up stops at its next piece; quit waits that long at most.
constexpr DWORD kStopWait = 1000;
constexpr int kMoveTries = 10;

struct ReadJob {
  TagCache* cache = nullptr;
  std::u16string path;
  std::uint32_t ticket = 0;
};

// A file that is missing, cannot be read or is not a cache file gives
// nothing: the cache is built again as folders are listed, and the quit's
// save makes the file again.
void readBody(ReadJob& job) {
  try {
    PieceReader file;
    TagCacheReader reader(*job.cache, job.ticket);
    if (file.open(toW(job.path)) == FileRead::Read)
      (void)file.readAll([&](std::string_view piece) { return job.cache->restoring(job.ticket) && reader.feed(piece); });
  } catch (...) {
    // What came in before memory ran out stays.
  }
  job.cache->endRestore(job.ticket);
}

}  // namespace

void startTagCacheRead(TagCacheFile& file, TagCache& cache) {
  file.reading.reset();
  if (file.path.empty()) return;
  std::unique_ptr<ReadJob> job(new (std::nothrow) ReadJob);
  if (!job) return;
  job->cache = &cache;
  job->ticket = cache.beginRestore();
  try {
    job->path = file.path;
  } catch (const std::bad_alloc&) {
    job.reset();
  }
  file.reading = startPinnedThread(&readBody, std::move(job));
  if (!file.reading) (void)cache.cancelRestore();  // not read: then not saved over either
}

void saveTagCacheAtQuit(TagCacheFile& file, TagCache& cache) noexcept {
  const bool readUnderWay = cache.cancelRestore();
  if (file.reading) (void)waitPumpingSent(file.reading.get(), kStopWait);
  file.reading.reset();
  try {
    // A read still under way keeps the file as it is, if there is one. A
    // cache that holds nothing makes no file, but empties one that is there.
    const bool there = !file.path.empty() && GetFileAttributesW(asW(file.path)) != INVALID_FILE_ATTRIBUTES;
    if (!file.path.empty() && !(readUnderWay && there) && (cache.count() > 0 || there))
      (void)replaceFileWithPieces(
          toW(file.path), [&](const ByteWriter& write) { return cache.write(write); }, kMoveTries);
  } catch (...) {
    // Not saved: the file stays as it was.
  }
  cache.clear();
}

}  // namespace kestrune
