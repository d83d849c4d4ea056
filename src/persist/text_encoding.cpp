#include "persist/text_encoding.h"

namespace kestrune {

namespace {

unsigned byteAt(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool startsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// The high bytes of the ASCII characters of UTF-16LE text are zero. A stray
// zero byte in a damaged ANSI file must not turn the whole file into UTF-16,
// hence the share of one zero per four code units.
bool looksUtf16Le(std::string_view bytes) {
  std::size_t odd = 0, even = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\0') ++(i % 2 ? odd : even);
  return odd > even && odd * 4 >= bytes.size() / 2;
}

bool hasNonAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// The lines of 8-bit text up to its last line break. A line break byte is
// never part of a longer character in UTF-8 or in the ANSI code pages (their
// trail bytes start at 0x40).
std::string_view wholeLines(std::string_view bytes) {
  const std::size_t last = bytes.find_last_of("\r\n");
  return last == std::string_view::npos ? std::string_view() : bytes.substr(0, last + 1);
}

void append(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

}  // namespace

bool decodeUtf8(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  bool wellFormed = true;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned lead = byteAt(bytes, i);
    if (lead < 0x80) {
      out.push_back(static_cast<char16_t>(lead));
      ++i;
      continue;
    }
    // The lead byte fixes the length and the range of the first trail byte,
    // which is what rules out overlong forms (E0, F0), surrogates (ED) and
    // code points above U+10FFFF (F4); C0, C1 and F5 to FF never lead.
    std::size_t trail = 0;
    unsigned low = 0x80, high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      wellFormed = false;
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    for (std::size_t k = 0; k < trail; ++k, ++j) {
      if (j >= bytes.size() || byteAt(bytes, j) < low || byteAt(bytes, j) > high) {
        complete = false;
        break;
      }
      c = (c << 6) | (byteAt(bytes, j) & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    if (complete) {
      append(out, c);
    } else {
      // The wrong byte starts the next sequence.
      wellFormed = false;
      out.push_back(u'\uFFFD');
    }
    i = j;
  }
  return wellFormed;
}

std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned first = byteAt(bytes, 2 * i), second = byteAt(bytes, 2 * i + 1);
    text[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
  }
  return text;
}

DetectedEncoding detectEncoding(std::string_view bytes, bool whole) {
  if (startsWith(bytes, "\xFF\xFE")) return {TextEncoding::Utf16Le, 2};
  if (startsWith(bytes, "\xFE\xFF")) return {TextEncoding::Utf16Be, 2};
  if (startsWith(bytes, "\xEF\xBB\xBF")) return {TextEncoding::Utf8, 3};
  if (looksUtf16Le(bytes)) return {TextEncoding::Utf16Le, 0};
  const std::string_view judged = whole ? bytes : wholeLines(bytes);
  std::u16string scratch;
  if (hasNonAscii(judged) && decodeUtf8(judged, scratch)) return {TextEncoding::Utf8, 0};
  return {TextEncoding::Ansi, 0};
}

std::u16string decodeText(std::string_view bytes, AnsiDecoder ansi, bool whole) {
  const DetectedEncoding detected = detectEncoding(bytes, whole);
  std::string_view body = bytes.substr(detected.markSize);
  std::u16string text;
  switch (detected.encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
      text = decodeUtf16(body, detected.encoding == TextEncoding::Utf16Be);
      if (!whole) {
        const std::size_t last = text.find_last_of(u"\r\n");
        text.resize(last == std::u16string::npos ? 0 : last + 1);
      }
      return text;
    }
    case TextEncoding::Utf8:
      (void)decodeUtf8(whole ? body : wholeLines(body), text);
      return text;
    case TextEncoding::Ansi:
      if (!whole) body = wholeLines(body);
      return body.empty() ? std::u16string() : ansi(body);
  }
  return text;
}

}  // namespace kestrune
