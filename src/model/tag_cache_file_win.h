// The tag cache's file on disk (model/tag_cache_file.h): read on a thread of
// its own after init, so that neither init nor the first view waits for it
// (a folder listed before it is in asks the player), and written at quit
// through the one atomic writer.
#pragma once

#include <string>

#include "base/handles_win.h"
#include "model/tag_cache.h"

namespace kestrune {

struct TagCacheFile {
  std::u16string path;   // empty: none (a host that names no plugin folder)
  UniqueHandle reading;  // the thread that reads it
};

// Starts reading the file into `cache` on a thread of its own.
void startTagCacheRead(TagCacheFile& file, TagCache& cache);
// Quit: gives a read still under way up, saves the cache over the file
// (unless the read was still under way and this run forgot nothing the
// file holds: then the file is kept as it was), and empties the cache.
void saveTagCacheAtQuit(TagCacheFile& file, TagCache& cache) noexcept;

}  // namespace kestrune
