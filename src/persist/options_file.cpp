/*
 * Translates between the keys of an INI section and the Options record. Reading and writing walk
 * the same two flag tables, so a key and its field are paired in one place. Reading also completes
 * the mapped folder paths, while writing leaves out the groups whose change marks are off. The
 * last two functions check and build paths, and signal a path that cannot be used by an empty
 * result.
 */
#include "persist/options_file.h"

#include <algorithm>

#include "base/limits.h"

namespace kestrune {

namespace {

// The keys of the flags and integers in their file order (also the save
// order of the first group), with the field each one names.
struct FlagKey {
  const char16_t* key;
  // A pointer to member, applied as o.*f.field, so a new flag needs just one more row to be both
  // read and written.
  std::uint8_t Options::*field;
};

constexpr FlagKey kDriveAndColumnFlags[] = {
    {u"shownames", &Options::showDriveNames},   {u"showhd", &Options::showHardDrives},
    {u"showd", &Options::showDiskDrives},           {u"showrd", &Options::showRemovableDrives},
    {u"shownd", &Options::showNetworkDrives},         {u"showod", &Options::showOtherDrives},
    {u"showmp", &Options::showMappedFolders},         {u"showsize", &Options::showSize},
    {u"showlength", &Options::showLength}, {u"showcreated", &Options::showCreated},
    {u"shownumber", &Options::showTrackNumber}, {u"showalbum", &Options::showAlbum},
    {u"showyear", &Options::showYear},     {u"showgenre", &Options::showGenre},
    {u"showfirstp", &Options::showFirstPlayed}, {u"showlastp", &Options::showLastPlayed},
    {u"showpcount", &Options::showPlayCount}, {u"showplength", &Options::showPlayLength},
    {u"showe", &Options::showEmptyDrives},           {u"showposit", &Options::showPositions},
    {u"showplaying", &Options::showPlaying},
};
// Kept apart from the first table because `posicon` goes between the two groups when saving.
constexpr FlagKey kFilterFlags[] = {
    {u"onlysongs", &Options::audioOnly},
    {u"onlyvids", &Options::videoOnly},
    {u"showtitle", &Options::showSongTitles},
    {u"showbitrate", &Options::showBitrate},
};

// Builds the keys of a numbered series, counted from 0: stem "mappath" and 2 give "mappath2".
std::u16string numbered(std::u16string_view stem, std::size_t i, std::u16string_view tail = {}) {
  return std::u16string(stem) + decimalText(static_cast<std::int64_t>(i)) + std::u16string(tail);
}

std::uint8_t flag(const IniSection& s, const char16_t* key, std::uint8_t fallback) {
  // Compared before it is narrowed to eight bits: 256 would otherwise turn into 0. A negative
  // number counts as on.
  return s.integer(key, fallback) != 0 ? 1 : 0;
}

}  // namespace

Options readOptions(const IniSection& s) {
  Options o;
  o.sortDirection = s.integer(u"sortdir", o.sortDirection);
  o.sortColumn = s.integer(u"sortcol", o.sortColumn);
  for (const FlagKey& f : kDriveAndColumnFlags) o.*f.field = flag(s, f.key, o.*f.field);
  // The cast does no range check. The enum's underlying type is a 32-bit integer, so an unknown
  // number is held unchanged and saved back.
  o.positionIcon = static_cast<PositionIcon>(s.integer(u"posicon", static_cast<std::int32_t>(o.positionIcon)));
  for (const FlagKey& f : kFilterFlags) o.*f.field = flag(s, f.key, o.*f.field);
  for (std::size_t i = 0; i < kColumnWidthCount; ++i)
    o.columnWidths[i] = s.integer(numbered(u"cwids", i), kDefaultColumnWidths[i]);
  o.layout = static_cast<Layout>(s.integer(u"multiple", static_cast<std::int32_t>(o.layout)));
  o.doubleClickAction = static_cast<PlayMode>(s.integer(u"dca", static_cast<std::int32_t>(o.doubleClickAction)));
  o.excludedDrives = s.text(u"exclude", u"", 48);
  const std::int32_t count = std::clamp<std::int32_t>(s.integer(u"numofm", 0), 0, kMaxMappedFolders);
  // The count alone decides how many entries are made: with `numofm` at 3 and only `mappath0`
  // present, the other two folders have empty paths.
  for (std::int32_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // The path is read whole: cut to a pane's 259 characters it could name
    // another folder (its parent, when the cut falls after a backslash). A
    // path too long for a pane gets no node and is kept as written.
    std::u16string path = s.text(numbered(u"mappath", n), u"", kMaxMappedPathRead);
    if (auto root = mappedFolderRoot(path)) path = std::move(*root);
    o.mappedFolders.push_back({std::move(path), s.text(numbered(u"mapname", n), u"", 39)});
  }
  return o;
}

IniValues optionValues(const Options& o) {
  IniValues v;
  auto put = [&](std::u16string key, std::int64_t value) { v.emplace_back(std::move(key), decimalText(value)); };
  put(u"sortdir", o.sortDirection);
  put(u"sortcol", o.sortColumn);
  for (const FlagKey& f : kDriveAndColumnFlags) put(f.key, o.*f.field != 0);
  put(u"posicon", static_cast<std::int32_t>(o.positionIcon));
  for (const FlagKey& f : kFilterFlags) put(f.key, o.*f.field != 0);
  // Keys left out here keep their lines in the file, since IniFile::write touches only the keys it
  // is given.
  if (o.widthsChanged)
    for (std::size_t i = 0; i < kColumnWidthCount; ++i) put(numbered(u"cwids", i), o.columnWidths[i]);
  put(u"multiple", static_cast<std::int32_t>(o.layout));
  put(u"dca", static_cast<std::int32_t>(o.doubleClickAction));
  v.emplace_back(u"exclude", o.excludedDrives);
  if (o.mappedChanged) {
    // When the list shrinks from 5 to 3, the old `mappath3` and `mappath4` lines stay in the file,
    // but a read stops at the new count.
    const std::size_t count = std::min(o.mappedFolders.size(), kMaxMappedFolders);
    put(u"numofm", static_cast<std::int64_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      v.emplace_back(numbered(u"mappath", i), o.mappedFolders[i].path);
      v.emplace_back(numbered(u"mapname", i), o.mappedFolders[i].name);
    }
  }
  return v;
}

std::optional<std::u16string> mappedFolderRoot(std::u16string_view path) {
  std::u16string root(path);
  // Added before the length check, so that the backslash counts towards the limit.
  if (root.empty() || root.back() != u'\\') root.push_back(u'\\');
  if (root.size() > kMaxPath) return std::nullopt;
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  // "C:" passes as "C:\", but "C:music" does not: its third character is no backslash, and it
  // depends on the drive's current folder.
  if (root.size() >= 3 && letter(root[0]) && root[1] == u':' && root[2] == u'\\') return root;
  // "\\server\share\": both names present.
  if (root.size() < 2 || root[0] != u'\\' || root[1] != u'\\') return std::nullopt;
  // Searches past the two leading backslashes for the end of the server name. "\\srv" has become
  // "\\srv\", where the find gives 5 and nothing follows, so it is refused for want of a share.
  const std::size_t share = root.find(u'\\', 2);
  if (share == std::u16string::npos || share == 2 || share + 1 == root.size() || root[share + 1] == u'\\')
    return std::nullopt;
  return root;
}

std::u16string fileInFolder(std::u16string_view folder, std::u16string_view name) {
  // Without this, the bare file name would resolve against the current folder. Callers take the
  // empty result as no path.
  if (folder.empty()) return {};
  std::u16string path(folder);
  if (path.back() != u'\\') path.push_back(u'\\');
  path.append(name);
  if (path.size() > kMaxPath) return {};
  return path;
}

}  // namespace kestrune
