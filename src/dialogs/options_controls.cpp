#include "dialogs/options_controls.h"

#include "model/columns.h"

namespace kestrune {

const std::array<FlagControl, 25>& flagControls() {
  using E = OptionEffect;
  static const std::array<FlagControl, 25> table = {{
      {IDC_OPTIONS_HARD_DRIVES, &Options::showhd, E::Tree},
      {IDC_OPTIONS_DISK_DRIVES, &Options::showd, E::Tree},
      {IDC_OPTIONS_REMOVABLE_DRIVES, &Options::showrd, E::Tree},
      {IDC_OPTIONS_NETWORK_DRIVES, &Options::shownd, E::Tree},
      {IDC_OPTIONS_OTHER_DRIVES, &Options::showod, E::Tree},
      {IDC_OPTIONS_MAPPED_FOLDERS, &Options::showmp, E::Tree},
      {IDC_OPTIONS_DRIVE_NAMES, &Options::shownames, E::Tree},
      {IDC_OPTIONS_EMPTY_DRIVES, &Options::showe, E::Tree},
      {IDC_OPTIONS_TRACK, &Options::shownumber, E::Columns},
      {IDC_OPTIONS_FILE_SIZE, &Options::showsize, E::Columns},
      {IDC_OPTIONS_SONG_LENGTH, &Options::showlength, E::Columns},
      {IDC_OPTIONS_BITRATE, &Options::showbitrate, E::Columns},
      {IDC_OPTIONS_ALBUM, &Options::showalbum, E::Columns},
      {IDC_OPTIONS_YEAR, &Options::showyear, E::Columns},
      {IDC_OPTIONS_GENRE, &Options::showgenre, E::Columns},
      {IDC_OPTIONS_DATE_CREATED, &Options::showcreated, E::Columns},
      {IDC_OPTIONS_PLAY_COUNT, &Options::showpcount, E::Columns},
      {IDC_OPTIONS_PLAY_LENGTH, &Options::showplength, E::Columns},
      {IDC_OPTIONS_LAST_PLAYED, &Options::showlastp, E::Columns},
      {IDC_OPTIONS_FIRST_PLAYED, &Options::showfirstp, E::Columns},
      {IDC_OPTIONS_SONG_TITLES, &Options::showtitle, E::None},
      {IDC_OPTIONS_PLAYING, &Options::showplaying, E::None},
      {IDC_OPTIONS_AUDIO_ONLY, &Options::onlysongs, E::None},
      {IDC_OPTIONS_VIDEO_ONLY, &Options::onlyvids, E::None},
      {IDC_OPTIONS_SHOW_POSITIONS, &Options::showposit, E::None},
  }};
  return table;
}

const std::array<RadioControl, 18>& radioControls() {
  using E = OptionEffect;
  static const std::array<RadioControl, 18> table = {{
      {IDC_OPTIONS_ONE_WINDOW, &Options::multiple, 0, E::Widths},
      {IDC_OPTIONS_TWO_VERTICALLY, &Options::multiple, 1, E::Widths},
      {IDC_OPTIONS_TWO_HORIZONTALLY, &Options::multiple, 2, E::Widths},
      {IDC_OPTIONS_SORT_NAME, &Options::sortcol, sortcolOf(ColumnId::Name), E::None},
      {IDC_OPTIONS_SORT_SIZE, &Options::sortcol, sortcolOf(ColumnId::Size), E::None},
      {IDC_OPTIONS_SORT_LENGTH, &Options::sortcol, sortcolOf(ColumnId::Length), E::None},
      {IDC_OPTIONS_SORT_CREATED, &Options::sortcol, sortcolOf(ColumnId::Created), E::None},
      {IDC_OPTIONS_SORT_TRACK, &Options::sortcol, sortcolOf(ColumnId::Track), E::None},
      {IDC_OPTIONS_SORT_YEAR, &Options::sortcol, sortcolOf(ColumnId::Year), E::None},
      {IDC_OPTIONS_SORT_RATING, &Options::sortcol, sortcolOf(ColumnId::Rating), E::None},
      {IDC_OPTIONS_SORT_ASCENDING, &Options::sortdir, 0, E::None},
      {IDC_OPTIONS_SORT_DESCENDING, &Options::sortdir, 1, E::None},
      {IDC_OPTIONS_DCA_PLAY, &Options::dca, 0, E::Menus},
      {IDC_OPTIONS_DCA_ENQUEUE, &Options::dca, 1, E::Menus},
      {IDC_OPTIONS_DCA_ENQUEUE_PLAY, &Options::dca, 2, E::Menus},
      {IDC_OPTIONS_ICON0, &Options::posicon, 0, E::PositionIcon},
      {IDC_OPTIONS_ICON1, &Options::posicon, 1, E::PositionIcon},
      {IDC_OPTIONS_ICON2, &Options::posicon, 2, E::PositionIcon},
  }};
  return table;
}

void settleSortKey(Options& options, bool companionPresent) {
  if (!companionPresent && sortsBy(options, ColumnId::Rating)) options.sortcol = sortcolOf(ColumnId::Name);
}

}  // namespace kestrune
