#include "persist/profile_win.h"

#include "base/whole_file_win.h"
#include "base/handles_win.h"
#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "persist/text_encoding.h"
#include "persist/text_lines.h"

namespace kestrune {

namespace {

// Tries of the move over the old file while another program holds it.
constexpr int kMoveTries = 10;

// The new file's bytes go to disk whenever this many have gathered.
constexpr std::size_t kWriteAt = 1u << 20;

// The lines of an open file, each passed to `sink`: a first pass over the
// bytes finds the encoding of a file without a mark, the second decodes.
// `going` is asked before each piece; false from it stops the read. False
// when a read failed.
bool readLines(PieceReader& file, const LineSink& sink, const std::function<bool()>& going) {
  EncodingScan scan;
  if (!file.readAll([&](std::string_view piece) {
        scan.feed(piece);
        return !scan.decided();
      }))
    return false;
  LineDecoder decoder(scan.result(), &fromAnsi, sink);
  if (!file.readAll([&](std::string_view piece) {
        decoder.feed(piece);
        return going();
      }))
    return false;
  decoder.finish();
  return true;
}

ReadResult openResult(FileRead opened) {
  switch (opened) {
    case FileRead::Read: return ReadResult::Read;
    case FileRead::Missing: return ReadResult::Missing;
    case FileRead::Unreadable:
    case FileRead::TooLarge: break;
  }
  return ReadResult::Unreadable;
}

// Whether a save may replace the file: its path reaches it by the plain
// calls that read it (a longer one, which not every system reaches, would
// read as missing and lose its lines), and the user did not make it
// read-only (a profile write would fail on it too; a rename over it would
// not on every system).
bool mayReplace(const std::u16string& path) {
  if (path.empty() || path.size() > kMaxPath) return false;
  const DWORD attributes = GetFileAttributesW(asW(path));
  return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

ReadResult readIniLines(const std::u16string& path, const LineSink& sink) {
  PieceReader file;
  const ReadResult opened = openResult(file.open(toW(path)));
  if (opened != ReadResult::Read) return opened;
  return readLines(file, sink, [] { return true; }) ? ReadResult::Read : ReadResult::Unreadable;
}

ReadResult readIniFile(const std::u16string& path, IniFile& file) {
  file = IniFile();
  const ReadResult result = readIniLines(path, [&](std::u16string_view line) { file.appendLine(line); });
  if (result != ReadResult::Read) file = IniFile();
  return result;
}

IniFile readIniFile(const std::u16string& path) {
  IniFile file;
  (void)readIniFile(path, file);
  return file;
}

bool rewriteIniFile(const std::u16string& path, const IniRewrite& rewrite) {
  if (!mayReplace(path)) return false;
  // Lines that could not be read would be lost: a locked or denied file is
  // left as it is, and so is one whose read fails part of the way.
  PieceReader old;
  const ReadResult opened = openResult(old.open(toW(path)));
  if (opened == ReadResult::Unreadable) return false;
  std::string& out = *rewrite.out;
  return replaceFileWithPieces(
      toW(path),
      [&](const ByteWriter& write) {
        bool written = true;
        auto drain = [&] {
          written = written && write(out);
          out.clear();
        };
        if (opened == ReadResult::Read) {
          const LineSink sink = [&](std::u16string_view line) {
            rewrite.oldLine(line);
            if (out.size() >= kWriteAt) drain();
          };
          const bool read = readLines(old, sink, [&] { return written; });
          // The old file must not be open when the new one replaces it:
          // Wine refuses to move a file over one that a handle holds.
          old.close();
          if (!read) return false;
        }
        rewrite.finish();
        drain();
        return written;
      },
      kMoveTries);
}

bool saveIniSection(const std::u16string& path, std::u16string_view section,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  if (!mayReplace(path)) return false;
  IniFile file;
  if (readIniFile(path, file) == ReadResult::Unreadable) return false;
  file.write(section, values);
  const std::u16string text = file.serialize();
  std::string bytes;
  bytes.reserve(2 + 2 * text.size());
  bytes.push_back('\xFF');
  bytes.push_back('\xFE');
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return replaceFileWith(toW(path), bytes, kMoveTries);
}

}  // namespace kestrune
