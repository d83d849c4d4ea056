#include "persist/options_file.h"

#include <algorithm>

#include "base/limits.h"

namespace kestrune {

namespace {

// The keys of the flags and integers in their file order (also the save
// order of the first group), with the field each one names.
struct FlagKey {
  const char16_t* key;
  std::uint8_t Options::*field;
};

constexpr FlagKey kDriveAndColumnFlags[] = {
    {u"shownames", &Options::shownames},   {u"showhd", &Options::showhd},
    {u"showd", &Options::showd},           {u"showrd", &Options::showrd},
    {u"shownd", &Options::shownd},         {u"showod", &Options::showod},
    {u"showmp", &Options::showmp},         {u"showsize", &Options::showsize},
    {u"showlength", &Options::showlength}, {u"showcreated", &Options::showcreated},
    {u"shownumber", &Options::shownumber}, {u"showalbum", &Options::showalbum},
    {u"showyear", &Options::showyear},     {u"showgenre", &Options::showgenre},
    {u"showfirstp", &Options::showfirstp}, {u"showlastp", &Options::showlastp},
    {u"showpcount", &Options::showpcount}, {u"showplength", &Options::showplength},
    {u"showe", &Options::showe},           {u"showposit", &Options::showposit},
    {u"showplaying", &Options::showplaying},
};
constexpr FlagKey kFilterFlags[] = {
    {u"onlysongs", &Options::onlysongs},
    {u"onlyvids", &Options::onlyvids},
    {u"showtitle", &Options::showtitle},
    {u"showbitrate", &Options::showbitrate},
};

std::u16string numbered(std::u16string_view stem, std::size_t i, std::u16string_view tail = {}) {
  return std::u16string(stem) + decimalText(static_cast<std::int64_t>(i)) + std::u16string(tail);
}

std::uint8_t flag(const IniSection& s, const char16_t* key, std::uint8_t fallback) {
  return s.integer(key, fallback) != 0 ? 1 : 0;
}

}  // namespace

Options readOptions(const IniSection& s) {
  Options o;
  o.sortdir = s.integer(u"sortdir", o.sortdir);
  o.sortcol = s.integer(u"sortcol", o.sortcol);
  for (const FlagKey& f : kDriveAndColumnFlags) o.*f.field = flag(s, f.key, o.*f.field);
  o.posicon = s.integer(u"posicon", o.posicon);
  for (const FlagKey& f : kFilterFlags) o.*f.field = flag(s, f.key, o.*f.field);
  for (std::size_t i = 0; i < kColumnWidthCount; ++i)
    o.cwids[i] = s.integer(numbered(u"cwids", i), kDefaultColumnWidths[i]);
  o.multiple = s.integer(u"multiple", o.multiple);
  o.dca = s.integer(u"dca", o.dca);
  o.exclude = s.text(u"exclude", u"", 48);
  const std::int32_t count = std::clamp<std::int32_t>(s.integer(u"numofm", 0), 0, kMaxMappedFolders);
  for (std::int32_t i = 0; i < count; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // The path is read whole: cut to a pane's 259 characters it could name
    // another folder (its parent, when the cut falls after a backslash). A
    // path too long for a pane gets no node and is kept as written.
    std::u16string path = s.text(numbered(u"mappath", n), u"", kMaxMappedPathRead);
    if (auto root = mappedFolderRoot(path)) path = std::move(*root);
    o.mapped.push_back({std::move(path), s.text(numbered(u"mapname", n), u"", 39)});
  }
  return o;
}

IniValues optionValues(const Options& o) {
  IniValues v;
  auto put = [&](std::u16string key, std::int64_t value) { v.emplace_back(std::move(key), decimalText(value)); };
  put(u"sortdir", o.sortdir);
  put(u"sortcol", o.sortcol);
  for (const FlagKey& f : kDriveAndColumnFlags) put(f.key, o.*f.field != 0);
  put(u"posicon", o.posicon);
  for (const FlagKey& f : kFilterFlags) put(f.key, o.*f.field != 0);
  if (o.widthsChanged)
    for (std::size_t i = 0; i < kColumnWidthCount; ++i) put(numbered(u"cwids", i), o.cwids[i]);
  put(u"multiple", o.multiple);
  put(u"dca", o.dca);
  v.emplace_back(u"exclude", o.exclude);
  if (o.mappedChanged) {
    const std::size_t count = std::min(o.mapped.size(), kMaxMappedFolders);
    put(u"numofm", static_cast<std::int64_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      v.emplace_back(numbered(u"mappath", i), o.mapped[i].path);
      v.emplace_back(numbered(u"mapname", i), o.mapped[i].name);
    }
  }
  return v;
}

std::optional<std::u16string> mappedFolderRoot(std::u16string_view path) {
  std::u16string root(path);
  if (root.empty() || root.back() != u'\\') root.push_back(u'\\');
  if (root.size() > kMaxPath) return std::nullopt;
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  if (root.size() >= 3 && letter(root[0]) && root[1] == u':' && root[2] == u'\\') return root;
  // "\\server\share\": both names present.
  if (root.size() < 2 || root[0] != u'\\' || root[1] != u'\\') return std::nullopt;
  const std::size_t share = root.find(u'\\', 2);
  if (share == std::u16string::npos || share == 2 || share + 1 == root.size() || root[share + 1] == u'\\')
    return std::nullopt;
  return root;
}

std::u16string fileInFolder(std::u16string_view folder, std::u16string_view name) {
  if (folder.empty()) return {};
  std::u16string path(folder);
  if (path.back() != u'\\') path.push_back(u'\\');
  path.append(name);
  if (path.size() > kMaxPath) return {};
  return path;
}

}  // namespace kestrune
