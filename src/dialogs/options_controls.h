// The options page's check boxes and radio buttons: the setting each one
// shows and writes, and what else a change of it sets off (a tree rebuild,
// new columns or widths, the menus' defaults, the position icon). The page
// (options_page_win.cpp) reads and writes the controls; this table says what
// they mean.
#pragma once

#include <array>
#include <cstdint>

#include "persist/options.h"
#include "resources/resource_ids.h"

namespace kestrune {

enum class OptionEffect {
  None,          // read where it is used, at the next load or redraw
  Tree,          // the drive and mapped-folder nodes are built again
  Columns,       // the column map and the default widths are computed again
  Widths,        // the default widths alone are computed again
  Menus,         // the popup menus' default items and enqueue caption
  PositionIcon,  // the list image list with the new position icon
};

// A check box: on writes 1, off 0.
struct FlagControl {
  int id;
  std::uint8_t Options::*setting;
  OptionEffect effect;
};

// The settings that radio buttons choose, each read and written as the
// integer that its buttons stand for.
enum class RadioSetting { SortColumn, SortDirection, Layout, DoubleClickAction, PositionIcon };
constexpr std::array<RadioSetting, 5> kRadioSettings = {RadioSetting::SortColumn, RadioSetting::SortDirection,
                                                        RadioSetting::Layout, RadioSetting::DoubleClickAction,
                                                        RadioSetting::PositionIcon};
std::int32_t radioValue(const Options& options, RadioSetting setting);
void setRadioValue(Options& options, RadioSetting setting, std::int32_t value);

// A radio button: a click writes its value; it is checked while the setting
// holds that value.
struct RadioControl {
  int id;
  RadioSetting setting;
  std::int32_t value;
  OptionEffect effect;
};

const std::array<FlagControl, 25>& flagControls();
const std::array<RadioControl, 18>& radioControls();

// The statistics check boxes and the rating sort, which need the companion.
constexpr std::array<int, 5> kCompanionControls = {IDC_OPTIONS_FIRST_PLAYED, IDC_OPTIONS_PLAY_COUNT,
                                                   IDC_OPTIONS_PLAY_LENGTH, IDC_OPTIONS_LAST_PLAYED,
                                                   IDC_OPTIONS_SORT_RATING};

// The setting the page shows for a sort key: without the companion there is
// no rating to sort by, and a saved sort key 13 becomes 0 (the file name).
void settleSortKey(Options& options, bool companionPresent);

}  // namespace kestrune
