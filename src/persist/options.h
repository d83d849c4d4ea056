// Every preference of the plugin, named by its key in the options file, with
// its default. The record lives in memory from init to quit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct MappedFolder {
  std::u16string path;  // at most 259 characters, ending in "\"
  std::u16string name;  // at most 39 characters
};

constexpr std::size_t kMaxMappedFolders = 32;
constexpr std::size_t kColumnWidthCount = 14;
constexpr std::array<std::int32_t, kColumnWidthCount> kDefaultColumnWidths = {
    300, 60, 45, 120, 120, 100, 100, 100, 100, 100, 100, 100, 100, 100};

struct Options {
  std::int32_t sortdir = 0;
  std::int32_t sortcol = 0;
  std::uint8_t shownames = 1;
  std::uint8_t showhd = 1;
  std::uint8_t showd = 1;
  std::uint8_t showrd = 1;
  std::uint8_t shownd = 1;
  std::uint8_t showod = 1;
  std::uint8_t showmp = 1;
  std::uint8_t showsize = 1;
  std::uint8_t showlength = 0;
  std::uint8_t showcreated = 1;
  std::uint8_t shownumber = 0;
  std::uint8_t showalbum = 0;
  std::uint8_t showyear = 0;
  std::uint8_t showgenre = 0;
  std::uint8_t showfirstp = 0;
  std::uint8_t showlastp = 0;
  std::uint8_t showpcount = 0;
  std::uint8_t showplength = 0;
  std::uint8_t showe = 1;
  std::uint8_t showposit = 1;
  std::uint8_t showplaying = 1;
  std::int32_t posicon = 0;
  std::uint8_t onlysongs = 0;
  std::uint8_t onlyvids = 0;
  std::uint8_t showtitle = 0;
  std::uint8_t showbitrate = 0;
  std::array<std::int32_t, kColumnWidthCount> cwids = kDefaultColumnWidths;
  std::int32_t multiple = 0;
  std::int32_t dca = 0;
  std::u16string exclude;  // at most 48 characters
  std::vector<MappedFolder> mapped;  // numofm of them, at most 32

  // Change marks read by the save.
  bool widthsChanged = false;
  bool mappedChanged = false;
  bool positionsChanged = false;
};

}  // namespace kestrune
