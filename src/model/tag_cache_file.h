// The tag cache's file: its answers from one run of the player to the next.
// The file is the plugin's own (ml_kestrune_tags.bin beside the options
// file), written whole at quit, and read back as outside input, bounded by
// the cache's budget: a file that is not one (another program's, an older
// format) gives nothing, and of a damaged or cut one only the folders
// before the damage are taken, each checked whole. The quit's save then
// makes the file again.
//
// Its form: the header "KestruneTagCache" and a 32-bit version, then for
// each folder, the folders visited last first, a varint of its packed
// block's size (model/tag_records.h), the block and the block's FNV-1a
// hash (64 bits, little-endian); a size of 0 ends them and the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/tag_cache.h"

namespace kestrune {

constexpr std::u16string_view kTagCacheFileName = u"ml_kestrune_tags.bin";

// Reads a file given a piece at a time into the cache, for its restore of
// `ticket`.
class TagCacheReader {
 public:
  TagCacheReader(TagCache& into, std::uint32_t ticket) : into_(into), ticket_(ticket) {}
  // False once the rest of the file is of no use: stop there.
  bool feed(std::string_view piece);
  // True when the pieces were a whole file, all of it taken.
  bool whole() const { return ended_ && pending_.empty(); }

 private:
  TagCache& into_;
  const std::uint32_t ticket_;
  bool header_ = false;
  bool ended_ = false;
  bool bad_ = false;
  std::string pending_;  // read, not taken yet: at most one folder's block
};

}  // namespace kestrune
