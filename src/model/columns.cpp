#include "model/columns.h"

#include <algorithm>

#include "base/texts.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

struct ColumnInfo {
  ColumnId id;
  std::uint8_t Options::*shownBy;  // null for the name column, which is always shown
  bool needsCompanion;
  int title;  // string-table id, 0 for the name column
  std::int32_t resetWidth;
};

// In display order. "Last played" stands before "First played", although its
// code is the higher one.
constexpr std::array<ColumnInfo, 13> kColumns = {{
    {ColumnId::Name, nullptr, false, 0, 0},
    {ColumnId::Track, &Options::showTrackNumber, false, IDS_COLUMN_TRACK, 25},
    // Wide enough for Explorer's "17,718 KB".
    {ColumnId::Size, &Options::showSize, false, IDS_COLUMN_SIZE, 72},
    {ColumnId::Length, &Options::showLength, false, IDS_COLUMN_LENGTH, 45},
    {ColumnId::Bitrate, &Options::showBitrate, false, IDS_COLUMN_BITRATE, 45},
    {ColumnId::Album, &Options::showAlbum, false, IDS_COLUMN_ALBUM, 110},
    {ColumnId::Year, &Options::showYear, false, IDS_COLUMN_YEAR, 36},
    {ColumnId::Genre, &Options::showGenre, false, IDS_COLUMN_GENRE, 93},
    {ColumnId::Created, &Options::showCreated, false, IDS_COLUMN_CREATED, 100},
    {ColumnId::PlayCount, &Options::showPlayCount, true, IDS_COLUMN_PLAY_COUNT, 40},
    {ColumnId::PlayLength, &Options::showPlayLength, true, IDS_COLUMN_PLAY_LENGTH, 50},
    {ColumnId::LastPlayed, &Options::showLastPlayed, true, IDS_COLUMN_LAST_PLAYED, 100},
    {ColumnId::FirstPlayed, &Options::showFirstPlayed, true, IDS_COLUMN_FIRST_PLAYED, 100},
}};

const ColumnInfo* infoOf(ColumnId id) {
  for (const ColumnInfo& c : kColumns)
    if (c.id == id) return &c;
  return nullptr;
}

// Widths below this leave the name column unreadable.
constexpr std::int32_t kMinNameWidth = 160;
// Room for the list's scroll bar and border.
constexpr std::int32_t kNameWidthMargin = 20;

}  // namespace

void buildColumnMap(ColumnMap& map, const Options& options, bool companionPresent) {
  map.slots = nameColumnOnly();
  std::size_t next = 1;
  for (const ColumnInfo& c : kColumns) {
    // The name column is skipped here because slot 0 already holds it.
    if (!c.shownBy) continue;
    if (c.needsCompanion && !companionPresent) continue;
    if (!(options.*c.shownBy)) continue;
    // The table has twelve optional columns, so `next` ends at 13 at most and stays inside the 15
    // slots without a check. With only Size and Album shown, the slots read Name, Size, Album,
    // then None.
    map.slots[next++] = c.id;
  }
}

ColumnId columnOf(const ColumnMap& map, std::int32_t displayIndex) {
  if (displayIndex < 0 || static_cast<std::size_t>(displayIndex) >= kColumnSlots) return ColumnId::None;
  return map.slots[static_cast<std::size_t>(displayIndex)];
}

std::int32_t indexOf(const ColumnMap& map, ColumnId column) {
  // None also fills the unused slots, so searching for it would return the first free position
  // instead of -1.
  if (column == ColumnId::None) return -1;
  const auto it = std::find(map.slots.begin(), map.slots.end(), column);
  return it == map.slots.end() ? -1 : static_cast<std::int32_t>(it - map.slots.begin());
}

std::u16string columnTitle(const ColumnMap& map, const Options& options, std::int32_t displayIndex) {
  const ColumnId id = columnOf(map, displayIndex);
  if (id == ColumnId::Name) return std::u16string(text(options.showSongTitles ? IDS_COLUMN_TITLE : IDS_COLUMN_FILENAME));
  const ColumnInfo* info = infoOf(id);
  // None has no row in the table, so the lookup gives null and the title becomes a single space.
  return info ? std::u16string(text(info->title)) : std::u16string(u" ");
}

std::int32_t resetWidthOf(ColumnId column) {
  const ColumnInfo* info = infoOf(column);
  return info ? info->resetWidth : 0;
}

void resetWidths(const ColumnMap& map, Options& options, std::int32_t windowWidth) {
  std::int64_t sum = 0;
  for (std::size_t i = 1; i < kColumnSlots && i < options.columnWidths.size(); ++i) {
    const ColumnId id = map.slots[i];
    // buildColumnMap leaves no gaps, so the first None ends the shown columns. Widths stored past
    // it keep their old values.
    if (id == ColumnId::None) break;
    options.columnWidths[i] = resetWidthOf(id);
    sum += options.columnWidths[i];
  }
  // Side by side, each list gets half of the window.
  const std::int64_t available = options.layout == Layout::SideBySide ? windowWidth / 2 : windowWidth;
  // With Track, Size and Length shown the sum is 25 + 54 + 45 = 124. A single list in a window of
  // 800 gives the name 800 - 124 - 20 = 656, while a window of 300 gives 156, which is raised to
  // 160.
  const std::int64_t name = available - sum - kNameWidthMargin;
  options.columnWidths[0] = static_cast<std::int32_t>(std::clamp<std::int64_t>(name, kMinNameWidth, INT32_MAX));
  options.widthsChanged = true;
}

}  // namespace kestrune
