// The positions file's section `ml_ex`: "total", then "song%dpath" and
// "song%dparts" numbered from 0.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "persist/ini.h"
#include "persist/options_file.h"
#include "positions/positions.h"

namespace kestrune {

// Fills a store from the positions file's lines, given one at a time, so
// that a file of any size is read without holding its text: every song
// numbered below "total" that the section holds, in number order, whatever
// the gaps between the numbers. A "total" larger than the songs the section
// holds costs no more than the numbered keys that are there.
class PositionsFileReader {
 public:
  PositionsFileReader();
  ~PositionsFileReader();
  PositionsFileReader(const PositionsFileReader&) = delete;
  PositionsFileReader& operator=(const PositionsFileReader&) = delete;

  // Throws std::bad_alloc when memory runs out; what was read stays.
  void line(std::u16string_view line);
  // Empties the store and moves every song read into it.
  void finish(PositionStore& store);

 private:
  struct NumberedKey {
    std::uint32_t number;
    bool isPath;
    std::u16string value;
  };
  enum class Where { Before, Inside, After } where_ = Where::Before;
  std::int32_t total_ = 0;
  bool haveTotal_ = false;
  std::deque<NumberedKey> numbered_;  // a deque: growing never copies what is there
};

// The reader over a whole file's lines.
void readPositions(const IniFile& file, PositionStore& store);
// The keys a save writes: total, then every song in the store's order.
IniValues positionValues(const PositionStore& store);

// The positions file after a save of `songs` (in the store's order) over a
// file whose old lines are given one at a time, as UTF-16LE bytes with a
// byte-order mark appended to `out` (which the caller may empty between
// lines): the very bytes that IniFile::parse(old), write of positionValues
// and serialize give, so every line the save does not write stays as it
// was. Throws std::bad_alloc when memory runs out.
class PositionsFileWriter {
 public:
  PositionsFileWriter(const PositionStore::SongViews& songs, std::string& out);
  ~PositionsFileWriter();
  PositionsFileWriter(const PositionsFileWriter&) = delete;
  PositionsFileWriter& operator=(const PositionsFileWriter&) = delete;

  void oldLine(std::u16string_view line);
  void finish();

 private:
  struct Keys;
  void putUnplaced();
  void putBlanks();

  std::unique_ptr<Keys> keys_;
  std::string& out_;
  std::vector<bool> placed_;
  enum class Where { Before, Inside, After } where_ = Where::Before;
  std::vector<std::u16string> blanks_;
};

// The writer over the whole of an old text, into one buffer.
std::string positionsFileBytes(std::u16string_view old, const PositionStore::SongViews& songs);

}  // namespace kestrune
