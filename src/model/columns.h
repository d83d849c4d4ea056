// The column set of the browser's lists: which columns the options show, in
// which order, their titles and reset widths, and the map from a display
// index of the list control to the column shown there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "persist/options.h"

namespace kestrune {

// The columns' codes. They double as the sort keys (the `sortColumn` setting):
// name 0, track 1, size 2, length 3, year 6 and created 8 sort by their
// column, and Rating, 13, sorts by a value that no column shows.
enum class ColumnId : std::int32_t {
  None = -1,  // a display index that shows no column
  Name = 0,
  Track = 1,
  Size = 2,
  Length = 3,
  Bitrate = 4,
  Album = 5,
  Year = 6,
  Genre = 7,
  Created = 8,
  PlayCount = 9,
  PlayLength = 10,
  FirstPlayed = 11,
  LastPlayed = 12,
  Rating = 13,  // a sort key only
};

// The `sortColumn` value of a sort key, and whether the options sort by it.
constexpr std::int32_t sortcolOf(ColumnId key) { return static_cast<std::int32_t>(key); }
constexpr bool sortsBy(const Options& options, ColumnId key) { return options.sortColumn == sortcolOf(key); }

// The columns that a click on their header sorts by and that show a sort
// mark; Bitrate, Album, Genre and the statistics columns do not.
constexpr bool sortableColumn(ColumnId column) {
  switch (column) {
    case ColumnId::Name:
    case ColumnId::Track:
    case ColumnId::Size:
    case ColumnId::Length:
    case ColumnId::Year:
    case ColumnId::Created: return true;
    default: return false;
  }
}

constexpr std::size_t kColumnSlots = 15;

constexpr std::array<ColumnId, kColumnSlots> nameColumnOnly() {
  std::array<ColumnId, kColumnSlots> s{};
  s.fill(ColumnId::None);
  s[0] = ColumnId::Name;
  return s;
}

// One slot per display index. Slot 0 always holds the name column; the slots
// past the last shown column hold ColumnId::None.
struct ColumnMap {
  std::array<ColumnId, kColumnSlots> slots = nameColumnOnly();
};

// Fills the map in display order: name, then the shown columns of 1 to 8,
// then, only with the companion plugin present, 9, 10, 12 and 11.
void buildColumnMap(ColumnMap& map, const Options& options, bool companionPresent);

// The column at a display index; ColumnId::None past the last shown column
// and for an index outside the map.
ColumnId columnOf(const ColumnMap& map, std::int32_t displayIndex);

// The display index of the first slot holding the column; -1 when not shown.
std::int32_t indexOf(const ColumnMap& map, ColumnId column);

// The header text of the column at a display index: "Title" or "Filename"
// for the name column (after `showSongTitles`), " " where no column is shown.
std::u16string columnTitle(const ColumnMap& map, const Options& options, std::int32_t displayIndex);

// The width a column gets from Reset widths; 0 for the name column, whose
// width is computed, and for ColumnId::None.
std::int32_t resetWidthOf(ColumnId column);

// Gives every shown column its reset width in Options::columnWidths (by display
// index), computes the name column's width from the browser window's width
// (half of it when the lists stand side by side), at least 160, and marks
// the widths for the next save.
void resetWidths(const ColumnMap& map, Options& options, std::int32_t windowWidth);

}  // namespace kestrune
