#include "positions/positions_text.h"

#include "positions/positions.h"

namespace kestrune {

namespace {

bool startsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// The file's text by its byte-order mark alone: text without one is ANSI,
// whatever it looks like, as the file has always been read.
std::u16string decodeByMark(std::string_view bytes, AnsiDecoder ansi) {
  if (startsWith(bytes, "\xEF\xBB\xBF")) {
    std::u16string text;
    (void)decodeUtf8(bytes.substr(3), text);  // a damaged sequence reads as U+FFFD
    return text;
  }
  if (startsWith(bytes, "\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
  if (startsWith(bytes, "\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
  return bytes.empty() ? std::u16string() : ansi(bytes);
}

// One line without its line end, cut at its first NUL as a C string read
// of it would end there.
std::u16string_view lineText(std::u16string_view line) {
  if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
  const std::size_t nul = line.find(u'\0');
  return nul == std::u16string_view::npos ? line : line.substr(0, nul);
}

bool storable(std::u16string_view key, std::u16string_view parts) {
  return key.size() <= kMaxPositionKeyLength && parts.size() <= kMaxPartsLength &&
         key.find(u'\r') == std::u16string_view::npos && parts.find(u'\r') == std::u16string_view::npos;
}

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool wellFormed(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isSurrogate(text[i])) continue;
    if (text[i] >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
    ++i;
  }
  return true;
}

bool writable(const std::pair<std::u16string, std::u16string>& song) {
  constexpr std::u16string_view kBreaks(u"\r\n\0", 3);
  return song.first.find_first_of(kBreaks) == std::u16string::npos &&
         song.second.find_first_of(kBreaks) == std::u16string::npos;
}

void appendUtf16Le(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace

PositionSongs readPositionsText(std::string_view bytes, AnsiDecoder ansi, bool whole) {
  std::u16string text = decodeByMark(bytes, ansi);
  if (!whole) {
    const std::size_t last = text.rfind(u'\n');
    text.resize(last == std::u16string::npos ? 0 : last + 1);
  }
  PositionSongs songs;
  std::u16string_view rest(text);
  std::u16string_view key;
  bool haveKey = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find(u'\n');
    const std::u16string_view line = lineText(rest.substr(0, end));
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    if (!haveKey) {
      key = line;
      haveKey = true;
      continue;
    }
    haveKey = false;
    if (storable(key, line)) songs.emplace_back(std::u16string(key), std::u16string(line));
  }
  return songs;
}

PositionsTextEncoding positionsTextEncoding(const PositionSongs& songs, AnsiEncoder ansi) {
  bool fitsAnsi = true;
  std::string scratch;
  for (const auto& song : songs) {
    if (!writable(song)) continue;
    if (!wellFormed(song.first) || !wellFormed(song.second)) return PositionsTextEncoding::Utf16Le;
    if (fitsAnsi && (!ansi(song.first, scratch) || !ansi(song.second, scratch))) fitsAnsi = false;
  }
  if (!fitsAnsi) return PositionsTextEncoding::Utf8;
  // ANSI text that happens to start with the bytes of a byte-order mark
  // ("\xEF\xBB\xBF" is "ï»¿" in Windows-1252) would read back as UTF-8 or
  // UTF-16: such a file is written as UTF-8 with a mark of its own.
  for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
    if (!writable(*song)) continue;
    (void)ansi(song->first, scratch);
    const std::string_view start(scratch);
    const bool marked = startsWith(start, "\xEF\xBB\xBF") || startsWith(start, "\xFF\xFE") || startsWith(start, "\xFE\xFF");
    return marked ? PositionsTextEncoding::Utf8 : PositionsTextEncoding::Ansi;
  }
  return PositionsTextEncoding::Ansi;
}

std::string writePositionsText(const PositionSongs& songs, AnsiEncoder ansi) {
  const PositionsTextEncoding encoding = positionsTextEncoding(songs, ansi);
  std::string out;
  if (encoding == PositionsTextEncoding::Utf8) out = "\xEF\xBB\xBF";
  if (encoding == PositionsTextEncoding::Utf16Le) out = "\xFF\xFE";
  std::string line;
  for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
    if (!writable(*song)) continue;
    for (const std::u16string* text : {&song->first, &song->second}) {
      switch (encoding) {
        case PositionsTextEncoding::Ansi:
          (void)ansi(*text, line);
          out += line;
          out += "\r\n";
          break;
        case PositionsTextEncoding::Utf8:
          (void)encodeUtf8(*text, line);
          out += line;
          out += "\r\n";
          break;
        case PositionsTextEncoding::Utf16Le:
          appendUtf16Le(out, *text);
          appendUtf16Le(out, u"\r\n");
          break;
      }
    }
  }
  return out;
}

}  // namespace kestrune
