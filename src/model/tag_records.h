// The tag cache's packed form (inside the cache only, model/tag_cache*.cpp):
// one folder's files and their answers in one block of bytes, which is also
// the folder's form in the cache's file.
//
// Files and folders are known by the key of their path: a 64-bit hash of it
// with the letters A-Z folded and "/" taken as "\", as the file system
// compares names. A block starts with the folder's path (with its final
// separator), then holds records one after the other. A file record: a byte
// of its known fields (TagField bits), its key (8 bytes), size, last write
// time, length, title, track and bit rate, and the offset of the group
// record that holds its album, genre and year (fields it does not know are
// empty). A group record: a byte 0x80, the album, the genre and the year,
// shared by the files of an album. A text is a varint of its length and
// its UTF-8 bytes; a number is a varint, zigzagged when signed. A
// new answer appends a new record; the one it replaces is marked dead (bit
// 0x02 of its first byte) until the block is compacted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/tag_cache.h"

namespace kestrune::tag_records {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// The longest text a record holds, in UTF-8: any path Windows takes, any
// answer.
constexpr std::size_t kMostUnits = 32768;
constexpr std::uint64_t kMostTextBytes = 3 * kMostUnits;

void appendVarint(std::string& out, std::uint64_t value);
// False when the text holds a lone surrogate, which UTF-8 cannot (it is
// written as U+FFFD).
bool appendText(std::string& out, std::u16string_view text);

// FNV-1a, 64 bits: the checksum of the cache's file, carried on piece by
// piece, and (over the folded units) the key of a path.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash = kHashStart);
std::uint64_t pathKey(std::u16string_view path, std::uint64_t hash = kHashStart);
// The part of a path that names its folder, with its final separator.
std::u16string_view folderOf(std::u16string_view path);

// Reads bytes from `at` to `end`; once anything is out of bounds or out of
// form, `ok` is false and every read gives 0 or nothing.
struct Cursor {
  const char* at;
  const char* end;
  bool ok = true;

  std::uint8_t byte();
  std::uint64_t varint();
  std::uint64_t fixed64();
  std::int32_t number();
  std::string_view text();  // the whole text, its length and bytes
};
void decodeText(std::string_view text, std::u16string& out);

// Open addressing slots of values (0 empty, kNone dropped) by the keys that
// keyOf(context, value) gives. Gives the slot holding `key`, or else the
// free slot where it goes (then `found` is false). The slots are never full.
using KeyOf = std::uint64_t (*)(const void* context, std::uint32_t value);
std::uint32_t* probe(std::vector<std::uint32_t>& slots, std::uint64_t key, KeyOf keyOf, const void* context,
                     bool& found);
// How many slots `keys` need, at most three quarters full (and one free).
std::size_t slotsFor(std::size_t keys);

// One folder of the cache.
struct Folder {
  std::string block;                  // path, then records
  std::vector<std::uint32_t> slots;   // live file records (offset + 1) by key
  std::uint64_t key = 0;              // of the path
  std::uint32_t used = 0;             // slots not empty
  std::uint32_t live = 0;             // live file records
  std::uint32_t deadBytes = 0;        // of records marked dead
  std::uint32_t lastGroup = kNone;    // offset of the group record made or found last
  std::uint32_t newer = kNone;        // the folders in the order of their last visit
  std::uint32_t older = kNone;
  std::size_t charge = 0;             // what the folder's memory is counted as

  std::string_view path() const;  // its text form
};

// What the folder's memory is counted as (the heap's own headers too).
std::size_t chargeOf(const Folder& f);

// A file record's fields as read, with those of its group; texts whole
// (their length and bytes).
struct Fields {
  std::uint32_t known = 0;
  std::uint64_t key = 0;
  FileStamp stamp;
  std::int32_t length = 0;
  std::int32_t track = -1;
  std::int32_t bitrate = -1;
  std::int32_t year = -1;
  std::string_view title;
  std::string_view album;
  std::string_view genre;
};

// The fields that `from` knows and `into` does not, laid over `into`.
void join(Fields& into, const Fields& from);
// The offset of the live record of the file, or kNone.
std::uint32_t findFile(Folder& f, std::uint64_t key);
// The fields of the file record at `offset` of a folder's block; false
// when it, or its group, is out of form.
bool readFields(std::string_view block, std::uint32_t offset, Fields& out);
// The fields of `in` that `wanted` names and it knows, into `out`.
void decodeFields(const Fields& in, std::uint32_t wanted, TagAnswers& out);
// Appends the file's record (and a group record unless the last one is
// equal), in place of its live record if it has one; `v`'s texts may lie
// in the folder's own block. Throws std::bad_alloc with the folder as it
// was.
void addFile(Folder& f, const Fields& v);
// The live file record at `offset` is dead.
void dropFile(Folder& f, std::uint32_t offset);

// Puts the live files of the block `from` into `into` (which holds a path
// and no file), each as addFile puts it, into slots made for `files`
// files (0: for as many as `from` holds). Checks every record as outside input: false when one is out of
// form. Throws std::bad_alloc.
bool rebuild(std::string_view from, Folder& into, std::size_t files);
// Compacts the folder when most of its block is dead, or `always` (its
// slots are full); when memory runs out it stays as it is.
void compact(Folder& f, bool always) noexcept;

}  // namespace kestrune::tag_records
