#include "model/tag_cache_file.h"

#include <new>

#include "model/tag_records.h"

namespace kestrune {

using tag_records::kNone;

namespace {

// The magic and the version, 1.
constexpr std::string_view kHeader{"KestruneTagCache\1\0\0\0", 20};
constexpr std::size_t kPiece = std::size_t{1} << 20;

}  // namespace

bool TagCache::write(const std::function<bool(std::string_view piece)>& write) const {
  MutexHold hold(lock_);
  std::string piece(kHeader);
  piece.reserve(kPiece + kPiece / 4);
  // The blocks as they are: their dead records are skipped when read.
  for (std::uint32_t i = newest_; i != kNone; i = folders_[i].older) {
    // A folder whose first file ran out of memory holds none: a reader
    // takes a folder without files for damage.
    if (folders_[i].live == 0) continue;
    const std::string& block = folders_[i].block;
    tag_records::appendVarint(piece, block.size());
    piece.append(block);
    const std::uint64_t hash = tag_records::hashBytes(block);
    for (int k = 0; k < 64; k += 8) piece.push_back(static_cast<char>((hash >> k) & 0xFF));
    if (piece.size() < kPiece) continue;
    if (!write(piece)) return false;
    piece.clear();
  }
  tag_records::appendVarint(piece, 0);
  return write(piece);
}

bool TagCacheReader::feed(std::string_view piece) {
  try {
    pending_.append(piece);
    std::size_t taken = 0;
    while (!bad_ && !ended_) {
      const std::string_view rest = std::string_view(pending_).substr(taken);
      tag_records::Cursor c{rest.data(), rest.data() + rest.size()};
      if (!header_) {
        if (rest.size() < kHeader.size()) break;
        bad_ = rest.substr(0, kHeader.size()) != kHeader;
        header_ = true;
        taken += kHeader.size();
        continue;
      }
      const std::uint64_t size = c.varint();
      const auto head = static_cast<std::size_t>(c.at - rest.data());
      if (!c.ok) {
        bad_ = rest.size() >= 10;  // else the rest of the size is still to come
        break;
      }
      if (size == 0) {
        ended_ = true;
        taken += head;
        break;
      }
      bad_ = size > into_.budget();
      if (bad_ || rest.size() - head < size + 8) break;  // the block and its hash are still to come
      const std::string_view block = rest.substr(head, static_cast<std::size_t>(size));
      c.at += size;
      bad_ = c.fixed64() != tag_records::hashBytes(block) || !into_.restoreFolder(ticket_, block);
      taken += head + block.size() + 8;
    }
    pending_.erase(0, taken);
  } catch (const std::bad_alloc&) {
    bad_ = true;
  }
  // Nothing may follow the end.
  if (ended_ && !pending_.empty()) bad_ = true;
  return !bad_;
}

}  // namespace kestrune
