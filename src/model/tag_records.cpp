#include "model/tag_records.h"

#include <algorithm>
#include <new>

#include "persist/text_encoding.h"

namespace kestrune::tag_records {

namespace {

constexpr std::uint8_t kGroupMark = 0x80;
constexpr std::uint8_t kDeadMark = 0x02;  // a bit no field has
// A block never grows past what an offset holds.
constexpr std::size_t kMostBlock = 0x7fffffffu;

void appendNumber(std::string& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  appendVarint(out, (v << 1) ^ (0u - (v >> 31)));
}

// A whole text as it is, the empty one for none.
void appendWhole(std::string& out, std::string_view text) {
  if (text.empty())
    out.push_back('\0');
  else
    out.append(text);
}

// One record of a block, as read. A group's album is in `title`, its genre
// in `genre` and its year in `length`.
struct Record {
  bool isGroup;
  bool dead;
  std::uint32_t known;
  std::uint32_t start;
  std::uint32_t end;
  std::uint64_t key;
  FileStamp stamp;
  std::int32_t length;
  std::string_view title;
  std::string_view genre;
  std::int32_t track;
  std::int32_t bitrate;
  std::uint32_t group;
};

// Reads the record at `offset` of `block` (the first one when 0). False at
// the block's end, and when the record is out of form.
bool readRecord(std::string_view block, std::uint32_t offset, Record& r) {
  Cursor c{block.data() + offset, block.data() + block.size()};
  if (offset == 0) (void)c.text();
  if (!c.ok || c.at >= c.end) return false;
  r.start = static_cast<std::uint32_t>(c.at - block.data());
  const std::uint8_t kind = c.byte();
  r.isGroup = kind == kGroupMark;
  r.dead = !r.isGroup && (kind & kDeadMark) != 0;
  r.known = kind & kAllTagFields;
  if (r.isGroup) {
    r.title = c.text();
    r.genre = c.text();
    r.length = c.number();
  } else {
    r.key = c.fixed64();
    r.stamp.size = c.varint();
    r.stamp.writeTime = c.varint();
    r.length = c.number();
    r.title = c.text();
    r.track = c.number();
    r.bitrate = c.number();
    const std::uint64_t group = c.varint();
    // A group comes before the files that use it.
    if (r.known == 0 || (kind & ~(kDeadMark | kAllTagFields)) || group >= r.start) return false;
    r.group = static_cast<std::uint32_t>(group);
  }
  r.end = static_cast<std::uint32_t>(c.at - block.data());
  return c.ok;
}

std::uint64_t fileKeyOf(const void* folder, std::uint32_t value) {
  const std::string& block = static_cast<const Folder*>(folder)->block;
  Cursor c{block.data() + value, block.data() + block.size()};  // the key follows the record's first byte
  return c.fixed64();
}

}  // namespace

void appendVarint(std::string& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>((value & 0x7F) | 0x80));
  out.push_back(static_cast<char>(value));
}

bool appendText(std::string& out, std::u16string_view text) {
  std::string utf8;
  const bool whole = encodeUtf8(text, utf8);
  appendVarint(out, utf8.size());
  out.append(utf8);
  return whole;
}

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
  return hash;
}

std::uint64_t pathKey(std::u16string_view path, std::uint64_t hash) {
  for (char16_t c : path) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    if (c == u'/') c = u'\\';
    const char units[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    hash = hashBytes(std::string_view(units, 2), hash);
  }
  return hash;
}

std::u16string_view folderOf(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return path.substr(0, slash == std::u16string_view::npos ? 0 : slash + 1);
}

std::uint8_t Cursor::byte() {
  if (at >= end) ok = false;
  return ok ? static_cast<std::uint8_t>(*at++) : 0;
}

std::uint64_t Cursor::varint() {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t b = byte();
    if (shift == 63 && b > 1) break;
    value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return ok ? value : 0;
  }
  ok = false;
  return 0;
}

std::uint64_t Cursor::fixed64() {
  std::uint64_t value = 0;
  for (int i = 0; i < 64; i += 8) value |= static_cast<std::uint64_t>(byte()) << i;
  return value;
}

std::int32_t Cursor::number() {
  const std::uint64_t v = varint();
  if (v > 0xFFFFFFFFu) ok = false;
  const auto z = static_cast<std::uint32_t>(ok ? v : 0);
  return static_cast<std::int32_t>((z >> 1) ^ (0u - (z & 1)));
}

std::string_view Cursor::text() {
  const char* start = at;
  const std::uint64_t bytes = varint();
  if (bytes > kMostTextBytes || bytes > static_cast<std::uint64_t>(end - at)) ok = false;
  if (!ok) return {};
  at += bytes;
  return std::string_view(start, static_cast<std::size_t>(at - start));
}

void decodeText(std::string_view text, std::u16string& out) {
  Cursor c{text.data(), text.data() + text.size()};
  const auto bytes = static_cast<std::size_t>(c.varint());
  (void)decodeUtf8(std::string_view(c.at, c.ok ? bytes : 0), out);
}

std::uint32_t* probe(std::vector<std::uint32_t>& slots, std::uint64_t key, KeyOf keyOf, const void* context,
                     bool& found) {
  // The key's high half scaled to the table, whatever its size.
  const std::size_t n = slots.size();
  std::uint32_t* free = nullptr;
  for (auto i = static_cast<std::size_t>(((key >> 32) * n) >> 32);; i = i + 1 == n ? 0 : i + 1) {
    const std::uint32_t v = slots[i];
    found = v != 0 && v != kNone && keyOf(context, v) == key;
    if (found) return &slots[i];
    if (v == kNone && !free) free = &slots[i];
    if (v == 0) return free ? free : &slots[i];
  }
}

std::size_t slotsFor(std::size_t keys) { return ((keys + 1) * 4 + 2) / 3; }

std::string_view Folder::path() const {
  Cursor c{block.data(), block.data() + block.size()};
  return c.text();
}

std::size_t chargeOf(const Folder& f) {
  // The block and the slots, each with the heap's header.
  return f.block.capacity() + f.slots.capacity() * sizeof(std::uint32_t) + 32;
}

std::uint32_t findFile(Folder& f, std::uint64_t key) {
  bool found = false;
  const std::uint32_t* slot = f.slots.empty() ? nullptr : probe(f.slots, key, fileKeyOf, &f, found);
  return found ? *slot - 1 : kNone;
}

bool readFields(std::string_view block, std::uint32_t offset, Fields& out) {
  Record r, g;
  if (!readRecord(block, offset, r) || !readRecord(block, r.group, g) || !g.isGroup) return false;
  out = Fields{r.known, r.key, r.stamp, r.length, r.track, r.bitrate, g.length, r.title, g.title, g.genre};
  return true;
}

void join(Fields& into, const Fields& from) {
  const std::uint32_t take = from.known & ~into.known;
  if (take & kTagLengthTitle) into.length = from.length, into.title = from.title;
  if (take & kTagTrack) into.track = from.track;
  if (take & kTagBitrate) into.bitrate = from.bitrate;
  if (take & kTagYear) into.year = from.year;
  if (take & kTagAlbum) into.album = from.album;
  if (take & kTagGenre) into.genre = from.genre;
  into.known |= take;
}

void decodeFields(const Fields& in, std::uint32_t wanted, TagAnswers& out) {
  const std::uint32_t k = in.known & wanted;
  if (k & kTagLengthTitle) {
    out.length = in.length;
    decodeText(in.title, out.title);
  }
  if (k & kTagTrack) out.track = in.track;
  if (k & kTagBitrate) out.bitrate = in.bitrate;
  if (k & kTagAlbum) decodeText(in.album, out.album);
  if (k & kTagGenre) decodeText(in.genre, out.genre);
  if (k & kTagYear) out.year = in.year;
  out.known |= k;
}

void addFile(Folder& f, const Fields& v) {
  // Both records are made first, while the texts of `v` are where they were.
  std::string group(1, static_cast<char>(kGroupMark));
  appendWhole(group, v.album);
  appendWhole(group, v.genre);
  appendNumber(group, v.year);
  std::string file(1, static_cast<char>(v.known & kAllTagFields));
  for (int i = 0; i < 64; i += 8) file.push_back(static_cast<char>((v.key >> i) & 0xFF));
  appendVarint(file, v.stamp.size);
  appendVarint(file, v.stamp.writeTime);
  appendNumber(file, v.length);
  appendWhole(file, v.title);
  appendNumber(file, v.track);
  appendNumber(file, v.bitrate);
  if ((f.used + 1) * 4 > f.slots.size() * 3) compact(f, true);
  std::string& b = f.block;
  const std::size_t before = b.size();
  // Room for both (a quarter more than the block holds, so that what is kept
  // is counted with its spare room), so that nothing below allocates.
  const std::size_t most = before + group.size() + file.size() + 5;
  if ((f.used + 1) * 4 > f.slots.size() * 3 || most > kMostBlock) throw std::bad_alloc();
  if (most > b.capacity()) {
    // An eighth more, made anew: the library's reserve would double it.
    std::string grown;
    grown.reserve(std::max(most, before + before / 8 + 32));
    grown.append(b);
    b.swap(grown);
  }
  // Files that know the same fields of one album share its group.
  if (f.lastGroup == kNone || b.compare(f.lastGroup, group.size(), group) != 0) {
    f.lastGroup = static_cast<std::uint32_t>(before);
    b.append(group);
  }
  const auto offset = static_cast<std::uint32_t>(b.size());
  b.append(file);
  appendVarint(b, f.lastGroup);
  dropFile(f, findFile(f, v.key));
  bool found = false;
  std::uint32_t* slot = probe(f.slots, v.key, fileKeyOf, &f, found);
  f.used += *slot == 0;
  *slot = offset + 1;
  ++f.live;
}

void dropFile(Folder& f, std::uint32_t offset) {
  Record r;
  if (offset == kNone || !readRecord(f.block, offset, r)) return;
  bool found = false;
  *probe(f.slots, r.key, fileKeyOf, &f, found) = kNone;
  f.block[offset] = static_cast<char>(f.block[offset] | kDeadMark);
  f.deadBytes += r.end - r.start;
  --f.live;
}

bool rebuild(std::string_view from, Folder& into, std::size_t files) {
  Record r;
  Fields v;
  std::uint32_t at = 0;
  if (files == 0)
    for (; readRecord(from, at, r); at = r.end) files += !r.isGroup && !r.dead;
  std::vector<std::uint32_t> slots(slotsFor(files), 0);
  into.slots.swap(slots);
  at = 0;
  for (; readRecord(from, at, r); at = r.end) {
    if (r.isGroup || r.dead) continue;
    if (!readFields(from, r.start, v)) return false;
    addFile(into, v);
  }
  return at == from.size();
}

void compact(Folder& f, bool always) noexcept {
  if (!always && (f.deadBytes < 256 || f.deadBytes * 2 < f.block.size())) return;
  try {
    Folder c;
    c.block.reserve(f.block.size() - std::min<std::size_t>(f.deadBytes, f.block.size()));
    c.block.append(f.path());
    // Room for half as many files again: slots that fill up grow by
    // compacting.
    (void)rebuild(f.block, c, f.live + f.live / 2 + 4);
    f.block.swap(c.block);
    f.slots.swap(c.slots);
    f.used = c.used;
    f.live = c.live;
    f.deadBytes = c.deadBytes;
    f.lastGroup = c.lastGroup;
  } catch (const std::bad_alloc&) {
    // It stays as it is.
  }
}

}  // namespace kestrune::tag_records
