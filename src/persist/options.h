// Every preference of the plugin, with its default. The record lives in
// memory from init to quit.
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
// The second and third places hold the size ("17,718 KB") and the creation
// date by default, or the size after the track number: wide enough for both.
constexpr std::array<std::int32_t, kColumnWidthCount> kDefaultColumnWidths = {
    300, 72, 100, 120, 120, 100, 100, 100, 100, 100, 100, 100, 100, 100};

// How many lists the browser view shows and how: its dialog template. A
// value the file holds that is none of these is kept as it is (and saved
// back); it shows the two lists one above the other.
enum class Layout : std::int32_t {
  OneList = 0,
  SideBySide = 1,  // two lists side by side
  Stacked = 2,     // two lists one above the other
};

// How rows go to the player: the double-click action on a file row (and the
// item menus' default). Play: the first request replaces the playlist, the
// rest are added; Enqueue: everything is added; EnqueueAndPlay: added, then
// played.
enum class PlayMode : std::int32_t {
  Play = 0,
  Enqueue = 1,
  EnqueueAndPlay = 2,
};

// The icon of the position rows.
enum class PositionIcon : std::int32_t {
  Clock = 0,
  Diamond = 1,
  Pin = 2,
};

// Every preference, named for what it means; the options file's reader and
// writer (options_file.cpp) alone know the file's key of each. A flag is 1
// when on; the integers keep whatever value the file held.
struct Options {
  std::int32_t sortDirection = 0;  // 0 ascending, 1 descending
  std::int32_t sortColumn = 0;     // the sort key: a ColumnId code
  // The tree: drive labels in the node names, and which nodes are shown.
  std::uint8_t showDriveNames = 1;
  std::uint8_t showHardDrives = 1;
  std::uint8_t showDiskDrives = 1;
  std::uint8_t showRemovableDrives = 1;
  std::uint8_t showNetworkDrives = 1;
  std::uint8_t showOtherDrives = 1;
  std::uint8_t showMappedFolders = 1;
  // The columns of the lists.
  std::uint8_t showSize = 1;
  std::uint8_t showLength = 0;
  std::uint8_t showCreated = 1;
  std::uint8_t showTrackNumber = 0;
  std::uint8_t showAlbum = 0;
  std::uint8_t showYear = 0;
  std::uint8_t showGenre = 0;
  std::uint8_t showFirstPlayed = 0;
  std::uint8_t showLastPlayed = 0;
  std::uint8_t showPlayCount = 0;
  std::uint8_t showPlayLength = 0;
  std::uint8_t showEmptyDrives = 1;  // drives without a medium get nodes too
  std::uint8_t showPositions = 1;    // songs' position rows under them
  std::uint8_t showPlaying = 1;      // the playing row's icon blinks
  PositionIcon positionIcon = PositionIcon::Clock;
  std::uint8_t audioOnly = 0;        // the lists show folders and audio files only
  std::uint8_t videoOnly = 0;        // ... and video files only
  std::uint8_t showSongTitles = 0;   // the name column shows tag titles
  std::uint8_t showBitrate = 0;
  std::array<std::int32_t, kColumnWidthCount> columnWidths = kDefaultColumnWidths;  // by display position
  Layout layout = Layout::OneList;
  PlayMode doubleClickAction = PlayMode::Play;
  std::u16string excludedDrives;  // drive letters without nodes, at most 48 characters
  std::vector<MappedFolder> mappedFolders;  // at most 32

  // Change marks read by the save.
  bool widthsChanged = false;
  bool mappedChanged = false;
  bool positionsChanged = false;
};

}  // namespace kestrune
