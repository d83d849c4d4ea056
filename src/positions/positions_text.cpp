#include "positions/positions_text.h"

#include "positions/positions.h"

namespace kestrune {

namespace {

// One line without its line end.
std::u16string_view lineText(std::u16string_view line) {
  if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
  return line;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

// The characters no Windows path holds, besides those below 32.
constexpr std::u16string_view kNotInPaths = u"\"*<>?|";

// The characters of a song's two lines besides its key and parts string:
// twice "song" and a number of up to ten digits, "path=" and "parts=", two
// line ends, and room for quotes around both values.
constexpr std::size_t kSavedSongOverhead = 2 * (4 + 10) + 5 + 6 + 2 * 2 + 2 * 2;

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

// The file's bytes in the ANSI code page, the last song first.
std::string ansiBytes(const PositionSongs& songs, AnsiEncoder ansi) {
  std::string out, line;
  for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
    if (!writable(*song)) continue;
    for (const std::u16string* text : {&song->first, &song->second}) {
      (void)ansi(*text, line);
      out += line;
      out += "\r\n";
    }
  }
  return out;
}

}  // namespace

std::size_t savedSongBytes(std::u16string_view key, std::u16string_view parts) {
  return 2 * (kSavedSongOverhead + key.size() + parts.size());
}

std::size_t savedSongsBytes(const PositionSongs& songs) {
  std::size_t total = 0;
  for (const auto& [key, parts] : songs) total += savedSongBytes(key, parts);
  return total;
}

bool isPartsString(std::u16string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == u'|') ++i;  // empty fields vanish
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) ++i;
  return i < line.size() && line[i] >= u'0' && line[i] <= u'9';
}

bool isKeyText(std::u16string_view text) {
  for (char16_t c : text)
    if (c < 0x20 || kNotInPaths.find(c) != std::u16string_view::npos) return false;
  return true;
}

PositionsTextRead readPositionsText(std::string_view bytes, AnsiDecoder ansi, PositionSongs& songs, std::size_t room) {
  songs.clear();
  const std::u16string text = decodeText(bytes, ansi);
  if (text.find(u'\0') != std::u16string::npos) return PositionsTextRead::NotPositions;
  std::size_t taken = 0;
  bool anyParts = false;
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
    if (!isKeyText(key) || !storable(key, line)) continue;
    anyParts = anyParts || isPartsString(line);
    taken += savedSongBytes(key, line);
    if (taken > room) {
      songs.clear();
      return PositionsTextRead::TooMany;
    }
    songs.emplace_back(std::u16string(key), std::u16string(line));
  }
  if (anyParts) return PositionsTextRead::Read;
  songs.clear();
  return PositionsTextRead::NotPositions;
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
  // ANSI bytes that a reader would take for another encoding: a start like
  // a byte-order mark ("\xEF\xBB\xBF" is "\u00EF\u00BB\u00BF" in Windows-1252),
  // or text that happens to be valid UTF-8. Such a file is written as UTF-8
  // with a mark of its own.
  return detectEncoding(ansiBytes(songs, ansi)).encoding == TextEncoding::Ansi ? PositionsTextEncoding::Ansi
                                                                             : PositionsTextEncoding::Utf8;
}

std::string writePositionsText(const PositionSongs& songs, AnsiEncoder ansi) {
  const PositionsTextEncoding encoding = positionsTextEncoding(songs, ansi);
  if (encoding == PositionsTextEncoding::Ansi) return ansiBytes(songs, ansi);
  // The byte-order mark first.
  std::string out(encoding == PositionsTextEncoding::Utf8 ? std::string_view("\xEF\xBB\xBF", 3)
                  : encoding == PositionsTextEncoding::Utf16Le ? std::string_view("\xFF\xFE", 2)
                                                               : std::string_view());
  std::string line;
  for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
    if (!writable(*song)) continue;
    for (const std::u16string* text : {&song->first, &song->second}) {
      switch (encoding) {
        case PositionsTextEncoding::Ansi:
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
