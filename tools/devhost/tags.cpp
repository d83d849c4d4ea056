// The stand-in host's tags: a sample library's tags.txt read into the
// model, and the player's answers to the tag queries (codes 3026 and 1291).
#include <windows.h>

#include <algorithm>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {
namespace {

// A dot before the last backslash belongs to a folder, so "C:\a.b\song" has no extension. The
// result keeps its dot and is folded, so case variants can be compared.
std::wstring extensionOf(std::wstring_view path) {
  const std::size_t dot = path.rfind(L'.'), slash = path.rfind(L'\\');
  if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash)) return {};
  return foldedPath(path.substr(dot));
}

// Copies `text` into a player answer buffer of `size` characters.
void fillAnswer(Model::Answers mode, char16_t* buffer, std::int32_t size, std::wstring_view text) {
  // In Nothing mode the caller's buffer stays exactly as it was, without even a terminator.
  if (!buffer || size <= 0 || mode == Model::Answers::Nothing) return;
  const std::size_t room = static_cast<std::size_t>(size);
  // Fills the buffer to its last character with no terminating zero, but only when the text is
  // long enough: with a size of 4, "abcd" is stored without a zero, while "abc" takes the normal
  // path below.
  if (mode == Model::Answers::Unterminated && text.size() >= room) {
    for (std::size_t k = 0; k < room; ++k) buffer[k] = static_cast<char16_t>(text[k]);
    return;
  }
  // Keeps one place for the zero: with a size of 4, "abcdef" becomes "abc", and a size of 1 leaves
  // an empty string.
  const std::size_t n = std::min(text.size(), room - 1);
  for (std::size_t k = 0; k < n; ++k) buffer[k] = static_cast<char16_t>(text[k]);
  buffer[n] = 0;
}

}  // namespace

// Reads the whole file, then splits it into lines and tab-separated fields. libraryFolder is set
// even when the file cannot be opened, and tags already in the model are kept unless a line names
// the same file.
bool Model::loadTags(const std::wstring& root) {
  libraryFolder = root;
  HANDLE file = CreateFileW((root + L"\\tags.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = bytes.size();
    std::vector<std::wstring> fields;
    std::size_t f = start;
    for (;;) {
      const std::size_t tab = bytes.find('\t', f);
      // A tab at or beyond `end` belongs to a later line, so what remains up to `end` is this
      // line's last field. Splitting the raw bytes before decoding is sound because tab and
      // newline bytes never occur inside a longer UTF-8 sequence.
      if (tab == std::string::npos || tab >= end) {
        std::size_t last = end;
        if (last > f && bytes[last - 1] == '\r') --last;
        fields.push_back(fromUtf8(std::string_view(bytes).substr(f, last - f)));
        break;
      }
      fields.push_back(fromUtf8(std::string_view(bytes).substr(f, tab - f)));
      f = tab + 1;
    }
    start = end + 1;
    // Blank and short lines are skipped; fields after the ninth are ignored.
    if (fields.size() < 9) continue;
    Tag tag;
    tag.title = fields[1];
    tag.artist = fields[2];
    tag.album = fields[3];
    tag.year = fields[4];
    tag.genre = fields[5];
    tag.track = fields[6];
    // Text that is not a number gives a length of 0.
    tag.length = _wtoi(fields[7].c_str());
    tag.bitrate = fields[8];
    // The first field is a path relative to root. The key is folded just as the queries fold
    // theirs, or lookups would miss; a later line for the same file replaces the earlier one.
    tags[foldedPath(root + L"\\" + fields[0])] = std::move(tag);
  }
  return true;
}

// The answer goes into the record's buffer; the returned string is only the detail for the log.
// "type" is judged by extension alone and needs no tags. For other keys, a file without tags
// leaves the buffer untouched, while a known file with an unrecognised key is answered with an
// empty text.
std::wstring Host::Impl::answerMetadata(kestrune::MetadataRecord* record) {
  if (!record || !record->file || !record->key) return L"no record";
  const std::wstring file = boundedWide(record->file), key = boundedWide(record->key);
  std::wstring value;
  bool known = true;
  if (key == L"type") {
    static const wchar_t* const audio[] = {L".mp3", L".ogg", L".flac", L".m4a", L".wma", L".wav", L".aac",
                                           L".ape", L".opus", L".m3u", L".m3u8", L".pls", L".cda"};
    static const wchar_t* const video[] = {L".mp4", L".avi", L".mkv", L".mov", L".wmv", L".mpg", L".flv"};
    const std::wstring ext = extensionOf(file);
    for (const wchar_t* e : audio)
      if (ext == e) value = L"0";
    for (const wchar_t* e : video)
      if (ext == e) value = L"1";
  } else {
    const auto it = model.tags.find(foldedPath(file));
    if (it == model.tags.end()) {
      known = false;
    } else if (key == L"track") {
      value = it->second.track;
    } else if (key == L"year") {
      value = it->second.year;
    } else if (key == L"bitrate") {
      value = it->second.bitrate;
    } else if (key == L"album") {
      value = it->second.album;
    } else if (key == L"genre") {
      value = it->second.genre;
    }
  }
  if (known) fillAnswer(model.answers, record->answer, record->size, value);
  // Comes after the answer is filled in, so switching query logging off changes only the log.
  if (!model.logQueries) return {};
  return L"file=" + file + L" key=" + key + L" size=" + dec(record->size) + L" -> " + value;
}

std::wstring Host::Impl::answerLengthTitle(kestrune::LengthTitleRecord* record) {
  if (!record || !record->file) return L"no record";
  const std::wstring file = boundedWide(record->file);
  std::wstring title;
  const auto it = model.tags.find(foldedPath(file));
  if (it != model.tags.end()) {
    // For a file without tags, or in Nothing mode, the record keeps the length the caller put
    // there.
    if (model.answers != Model::Answers::Nothing) record->length = it->second.length;
    // Artist "Band" and title "Song" give "Band - Song"; with no artist it is just "Song".
    title = it->second.artist.empty() ? it->second.title : it->second.artist + L" - " + it->second.title;
  } else {
    // A player formats a file it knows nothing of after its name.
    const std::size_t slash = file.rfind(L'\\');
    title = file.substr(slash == std::wstring::npos ? 0 : slash + 1);
    const std::size_t dot = title.rfind(L'.');
    // Cuts at the last dot only, so "a.b.mp3" becomes "a.b".
    if (dot != std::wstring::npos) title.resize(dot);
  }
  fillAnswer(model.answers, record->title, record->size, title);
  if (!model.logQueries) return {};
  return L"file=" + file + L" size=" + dec(record->size) + L" -> length=" + dec(record->length) + L" title=" + title;
}

}  // namespace devhost
