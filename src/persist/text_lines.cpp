#include "persist/text_lines.h"

#include <utility>

namespace kestrune {

namespace {

bool startsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// The end of the whole lines of 8-bit text: just past its last line break,
// 0 when it has none. A line break byte is never part of a longer character
// in UTF-8 or in the ANSI code pages (their trail bytes start at 0x40).
std::size_t wholeLinesEnd(std::string_view bytes) {
  const std::size_t last = bytes.find_last_of("\r\n");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

void EncodingScan::feed(std::string_view bytes) {
  if (head_.size() < 3) head_.append(bytes.substr(0, 3 - head_.size()));
  for (const char c : bytes) {
    const unsigned b = static_cast<unsigned char>(c);
    if (b == 0) ++((size_ & 1) ? zeroOdd_ : zeroEven_);
    ++size_;
    if (b >= 0x80) nonAscii_ = true;
    if (utf8Wrong_) continue;
    // The same rules as decodeUtf8: the lead byte fixes the length and the
    // range of the first trail byte.
    if (trail_ > 0) {
      if (b < low_ || b > high_) {
        utf8Wrong_ = true;
        continue;
      }
      --trail_;
      low_ = 0x80;
      high_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    if (b >= 0xC2 && b <= 0xDF) {
      trail_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      trail_ = 2;
      if (b == 0xE0) low_ = 0xA0;
      if (b == 0xED) high_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      trail_ = 3;
      if (b == 0xF0) low_ = 0x90;
      if (b == 0xF4) high_ = 0x8F;
    } else {
      utf8Wrong_ = true;
    }
  }
}

bool EncodingScan::decided() const {
  return startsWith(head_, "\xFF\xFE") || startsWith(head_, "\xFE\xFF") || startsWith(head_, "\xEF\xBB\xBF");
}

DetectedEncoding EncodingScan::result() const {
  if (startsWith(head_, "\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
  if (startsWith(head_, "\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
  if (startsWith(head_, "\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  // The high bytes of the ASCII characters of UTF-16LE text are zero; a
  // stray zero in a damaged ANSI file must not make the file UTF-16.
  if (zeroOdd_ > zeroEven_ && zeroOdd_ * 4 >= size_ / 2) return {TextEncoding::Utf16Le, 0};
  if (nonAscii_ && !utf8Wrong_ && trail_ == 0) return {TextEncoding::Utf8, 0};
  return {TextEncoding::Ansi, 0};
}

LineDecoder::LineDecoder(DetectedEncoding encoding, AnsiDecoder ansi, LineSink sink)
    : encoding_(encoding), ansi_(ansi), sink_(std::move(sink)), markLeft_(encoding.markSize) {}

void LineDecoder::feed(std::string_view bytes) {
  if (markLeft_ > 0) {
    const std::size_t skip = bytes.size() < markLeft_ ? bytes.size() : markLeft_;
    bytes.remove_prefix(skip);
    markLeft_ -= skip;
  }
  if (bytes.empty()) return;
  bytes_.append(bytes);
  decodeAvailable(false);
}

void LineDecoder::finish() {
  decodeAvailable(true);
  if (!line_.empty()) {
    sink_(line_);
    line_.clear();
  }
}

void LineDecoder::decodeAvailable(bool last) {
  std::size_t take = 0;
  switch (encoding_.encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      // Whole code units; an odd last byte of the file is dropped.
      take = bytes_.size() & ~static_cast<std::size_t>(1);
      text_ = decodeUtf16(std::string_view(bytes_).substr(0, take), encoding_.encoding == TextEncoding::Utf16Be);
      if (last) take = bytes_.size();
      break;
    case TextEncoding::Utf8:
    case TextEncoding::Ansi: {
      // Whole lines only, so that no character is cut between two pieces.
      take = last ? bytes_.size() : wholeLinesEnd(bytes_);
      const std::string_view piece = std::string_view(bytes_).substr(0, take);
      if (piece.empty()) {
        text_.clear();
      } else if (encoding_.encoding == TextEncoding::Utf8) {
        (void)decodeUtf8(piece, text_);
      } else {
        text_ = ansi_(piece);
      }
      break;
    }
  }
  bytes_.erase(0, take);
  split(text_);
}

void LineDecoder::split(std::u16string_view text) {
  if (text.empty()) return;
  std::size_t at = 0;
  if (afterCr_ && text.front() == u'\n') at = 1;
  afterCr_ = false;
  while (at < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", at);
    if (end == std::u16string_view::npos) {
      line_.append(text.substr(at));
      return;
    }
    if (line_.empty()) {
      sink_(text.substr(at, end - at));
    } else {
      line_.append(text.substr(at, end - at));
      sink_(line_);
      line_.clear();
    }
    if (text[end] == u'\r') {
      if (end + 1 == text.size())
        afterCr_ = true;
      else if (text[end + 1] == u'\n')
        ++end;
    }
    at = end + 1;
  }
}

void splitLines(std::u16string_view text, const LineSink& sink) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    sink(text.substr(start, end - start));
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

}  // namespace kestrune
