/*
 * Ties the option page's buttons to the settings behind them. The page walks two constant tables,
 * once to show the current settings and again to find a clicked control by its id, and passes the
 * row's setting and effect to the owner. Radio settings of different types go through one integer
 * form, read by radioValue and written by setRadioValue, so the page needs no case for each.
 */
#include "dialogs/options_controls.h"

#include "model/columns.h"

namespace kestrune {

// The table is built on the first call and lasts as long as the program, so callers may keep the
// reference. The count in the type must match the rows: one row too many does not compile, and one
// too few leaves an entry with a null setting, which the page would read through.
const std::array<FlagControl, 25>& flagControls() {
  using E = OptionEffect;
  // A click on IDC_OPTIONS_TRACK, for instance, hands the owner showTrackNumber, the box's new
  // state and the Columns effect. The search stops at the first matching id, so an id belongs in
  // one row only.
  static const std::array<FlagControl, 25> table = {{
      {IDC_OPTIONS_HARD_DRIVES, &Options::showHardDrives, E::Tree},
      {IDC_OPTIONS_DISK_DRIVES, &Options::showDiskDrives, E::Tree},
      {IDC_OPTIONS_REMOVABLE_DRIVES, &Options::showRemovableDrives, E::Tree},
      {IDC_OPTIONS_NETWORK_DRIVES, &Options::showNetworkDrives, E::Tree},
      {IDC_OPTIONS_OTHER_DRIVES, &Options::showOtherDrives, E::Tree},
      {IDC_OPTIONS_MAPPED_FOLDERS, &Options::showMappedFolders, E::Tree},
      {IDC_OPTIONS_DRIVE_NAMES, &Options::showDriveNames, E::Tree},
      {IDC_OPTIONS_EMPTY_DRIVES, &Options::showEmptyDrives, E::Tree},
      {IDC_OPTIONS_TRACK, &Options::showTrackNumber, E::Columns},
      {IDC_OPTIONS_FILE_SIZE, &Options::showSize, E::Columns},
      {IDC_OPTIONS_SONG_LENGTH, &Options::showLength, E::Columns},
      {IDC_OPTIONS_BITRATE, &Options::showBitrate, E::Columns},
      {IDC_OPTIONS_ALBUM, &Options::showAlbum, E::Columns},
      {IDC_OPTIONS_YEAR, &Options::showYear, E::Columns},
      {IDC_OPTIONS_GENRE, &Options::showGenre, E::Columns},
      {IDC_OPTIONS_DATE_CREATED, &Options::showCreated, E::Columns},
      {IDC_OPTIONS_PLAY_COUNT, &Options::showPlayCount, E::Columns},
      {IDC_OPTIONS_PLAY_LENGTH, &Options::showPlayLength, E::Columns},
      {IDC_OPTIONS_LAST_PLAYED, &Options::showLastPlayed, E::Columns},
      {IDC_OPTIONS_FIRST_PLAYED, &Options::showFirstPlayed, E::Columns},
      {IDC_OPTIONS_SONG_TITLES, &Options::showSongTitles, E::None},
      {IDC_OPTIONS_PLAYING, &Options::showPlaying, E::None},
      {IDC_OPTIONS_AUDIO_ONLY, &Options::audioOnly, E::None},
      {IDC_OPTIONS_VIDEO_ONLY, &Options::videoOnly, E::None},
      {IDC_OPTIONS_SHOW_POSITIONS, &Options::showPositions, E::None},
  }};
  return table;
}

const std::array<RadioControl, 18>& radioControls() {
  using E = OptionEffect;
  // Within one setting the values must differ, or two buttons would show as checked. With the
  // layout at 2, only IDC_OPTIONS_TWO_HORIZONTALLY matches. Sort keys come from sortcolOf, so they
  // stay in step with the column ids.
  static const std::array<RadioControl, 18> table = {{
      {IDC_OPTIONS_ONE_WINDOW, RadioSetting::Layout, 0, E::Widths},
      {IDC_OPTIONS_TWO_VERTICALLY, RadioSetting::Layout, 1, E::Widths},
      {IDC_OPTIONS_TWO_HORIZONTALLY, RadioSetting::Layout, 2, E::Widths},
      {IDC_OPTIONS_SORT_NAME, RadioSetting::SortColumn, sortcolOf(ColumnId::Name), E::None},
      {IDC_OPTIONS_SORT_SIZE, RadioSetting::SortColumn, sortcolOf(ColumnId::Size), E::None},
      {IDC_OPTIONS_SORT_LENGTH, RadioSetting::SortColumn, sortcolOf(ColumnId::Length), E::None},
      {IDC_OPTIONS_SORT_CREATED, RadioSetting::SortColumn, sortcolOf(ColumnId::Created), E::None},
      {IDC_OPTIONS_SORT_TRACK, RadioSetting::SortColumn, sortcolOf(ColumnId::Track), E::None},
      {IDC_OPTIONS_SORT_YEAR, RadioSetting::SortColumn, sortcolOf(ColumnId::Year), E::None},
      {IDC_OPTIONS_SORT_RATING, RadioSetting::SortColumn, sortcolOf(ColumnId::Rating), E::None},
      {IDC_OPTIONS_SORT_ASCENDING, RadioSetting::SortDirection, 0, E::None},
      {IDC_OPTIONS_SORT_DESCENDING, RadioSetting::SortDirection, 1, E::None},
      {IDC_OPTIONS_DCA_PLAY, RadioSetting::DoubleClickAction, 0, E::Menus},
      {IDC_OPTIONS_DCA_ENQUEUE, RadioSetting::DoubleClickAction, 1, E::Menus},
      {IDC_OPTIONS_DCA_ENQUEUE_PLAY, RadioSetting::DoubleClickAction, 2, E::Menus},
      {IDC_OPTIONS_ICON0, RadioSetting::PositionIcon, 0, E::PositionIcon},
      {IDC_OPTIONS_ICON1, RadioSetting::PositionIcon, 1, E::PositionIcon},
      {IDC_OPTIONS_ICON2, RadioSetting::PositionIcon, 2, E::PositionIcon},
  }};
  return table;
}

std::int32_t radioValue(const Options& o, RadioSetting setting) {
  switch (setting) {
    case RadioSetting::SortColumn: return o.sortColumn;
    case RadioSetting::SortDirection: return o.sortDirection;
    case RadioSetting::Layout: return static_cast<std::int32_t>(o.layout);
    case RadioSetting::DoubleClickAction: return static_cast<std::int32_t>(o.doubleClickAction);
    case RadioSetting::PositionIcon: return static_cast<std::int32_t>(o.positionIcon);
  }
  // Reached only by a value outside the enumerators, as each of the five returns above.
  return 0;
}

// The inverse of radioValue. The number is stored without a range test, so it should be one from
// the table's rows; carrying out the row's effect is left to the caller.
void setRadioValue(Options& o, RadioSetting setting, std::int32_t value) {
  switch (setting) {
    case RadioSetting::SortColumn: o.sortColumn = value; break;
    case RadioSetting::SortDirection: o.sortDirection = value; break;
    case RadioSetting::Layout: o.layout = static_cast<Layout>(value); break;
    case RadioSetting::DoubleClickAction: o.doubleClickAction = static_cast<PlayMode>(value); break;
    case RadioSetting::PositionIcon: o.positionIcon = static_cast<PositionIcon>(value); break;
  }
}

void settleSortKey(Options& options, bool companionPresent) {
  // Only a sort by rating is replaced, and the direction is kept. The page has its owner settle
  // the key before it checks the radio buttons; otherwise the mark would sit on the rating button,
  // which is disabled without the companion.
  if (!companionPresent && sortsBy(options, ColumnId::Rating)) options.sortColumn = sortcolOf(ColumnId::Name);
}

}  // namespace kestrune
