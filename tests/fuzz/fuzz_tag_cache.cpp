// Fuzz target: the tag cache's file as the read after init takes it. The
// first byte chooses the form: even, the rest is the file itself; odd, the
// rest is one folder's block, put in a file with a right header and hash,
// so that the block's own reading is reached. The second byte sets the
// size of the pieces it is fed in. Whatever comes in stays within the
// budget and is saved again as a file that is read back whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/tag_cache.h"
#include "model/tag_cache_file.h"
#include "model/tag_records.h"

namespace {

bool restore(kestrune::TagCache& into, std::string_view file, std::size_t piece) {
  const std::uint32_t ticket = into.beginRestore();
  kestrune::TagCacheReader reader(into, ticket);
  for (std::size_t at = 0; at < file.size(); at += piece)
    if (!reader.feed(file.substr(at, piece))) break;
  into.endRestore(ticket);
  return reader.whole();
}

std::string saved(const kestrune::TagCache& cache) {
  std::string file;
  if (!cache.write([&](std::string_view p) {
        file.append(p);
        return true;
      }))
    __builtin_trap();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::string file;
  if (data[0] & 1) {
    file.assign("KestruneTagCache\1\0\0\0", 20);
    kestrune::tag_records::appendVarint(file, rest.size());
    file.append(rest);
    const std::uint64_t hash = kestrune::tag_records::hashBytes(rest);
    for (int k = 0; k < 64; k += 8) file.push_back(static_cast<char>((hash >> k) & 0xFF));
    file.push_back('\0');
  } else {
    file.assign(rest);
  }
  kestrune::TagCache cache(1 << 20);
  (void)restore(cache, file, 1 + data[1]);
  if (cache.bytes() > cache.budget()) __builtin_trap();
  // What was taken is saved and read back whole.
  kestrune::TagCache again(1 << 20);
  if (!restore(again, saved(cache), 1 + data[1] / 2) || again.count() != cache.count()) __builtin_trap();
  // And the cache takes answers on.
  kestrune::TagAnswers a;
  a.known = kestrune::kTagAlbum;
  a.album = u"x";
  cache.put(u"C:\\f\\a.mp3", kestrune::FileStamp{1, 1}, a);
  kestrune::TagAnswers out;
  if (cache.get(u"C:\\f\\a.mp3", kestrune::FileStamp{1, 1}, kestrune::kAllTagFields, out) != kestrune::kTagAlbum)
    __builtin_trap();
  return 0;
}
