// A text file's lines from its bytes in pieces, so that a file of any size
// is read whole without ever holding it whole: its bytes, its decoded text
// and its lines pass through a piece at a time.
//
// The result is exactly what decodeText (persist/text_encoding.h) of all the
// bytes at once and a cut into lines at CR, LF or CR LF would give. The
// encoding of a file without a byte-order mark depends on all of its bytes,
// so it is found by a first pass over them (EncodingScan) before the second
// one decodes (LineDecoder); a file with a mark needs no first pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "persist/text_encoding.h"

namespace kestrune {

// The encoding that detectEncoding would find in the whole of the bytes fed.
class EncodingScan {
 public:
  void feed(std::string_view bytes);
  DetectedEncoding result() const;
  // Whether the first bytes fed already decide it (a byte-order mark).
  bool decided() const;

 private:
  std::string head_;  // the first bytes, for the mark
  std::uint64_t size_ = 0, zeroOdd_ = 0, zeroEven_ = 0;
  bool nonAscii_ = false, utf8Wrong_ = false;
  // The UTF-8 sequence under way: its trail bytes still due, and the range
  // of the next one.
  unsigned trail_ = 0, low_ = 0x80, high_ = 0xBF;
};

using LineSink = std::function<void(std::u16string_view line)>;

// Decodes bytes fed in pieces, in a known encoding (mark included, as the
// file starts), into lines passed to the sink. Throws std::bad_alloc when a
// line does not fit in memory.
class LineDecoder {
 public:
  LineDecoder(DetectedEncoding encoding, AnsiDecoder ansi, LineSink sink);
  void feed(std::string_view bytes);
  // The last line, when the text does not end with a line break.
  void finish();

 private:
  void decodeAvailable(bool last);
  void split(std::u16string_view text);

  DetectedEncoding encoding_;
  AnsiDecoder ansi_;
  LineSink sink_;
  std::size_t markLeft_;
  std::string bytes_;      // bytes not decoded yet
  std::u16string text_;    // decoded text of the piece at hand
  std::u16string line_;    // the line under way
  bool afterCr_ = false;   // the text so far ends in CR: an LF next is part of that break
};

// The lines of a whole text, as the decoder passes them.
void splitLines(std::u16string_view text, const LineSink& sink);

}  // namespace kestrune
