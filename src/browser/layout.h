// Geometry of the browser view's controls: the two anchor tables that the
// host's layout functions fill and apply, and the hand layout of the views
// that the host does not lay out (the two-list views, and the one-list view
// while the inline panel takes room at the bottom). Pixel arithmetic only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/records.h"
#include "persist/options.h"
#include "resources/resource_ids.h"

namespace kestrune {

// The dialog template of the browser view for the `layout` setting: one
// list, two side by side, or (any other value) two one above the other.
int browserTemplate(Layout layout);

// An anchored edge keeps its distance from the view's right edge (left and
// right) or bottom edge (top and bottom) while the view is resized.
inline constexpr std::int32_t kAnchorLeft = 0x1000;
inline constexpr std::int32_t kAnchorTop = 0x0100;
inline constexpr std::int32_t kAnchorRight = 0x0010;
inline constexpr std::int32_t kAnchorBottom = 0x0001;

using LayoutTableA = std::array<LayoutRow, 9>;
using LayoutTableB = std::array<LayoutRow, 14>;

// Table A: the one-list view's own controls. Table B: the inline panel.
// The host writes into the rows, so the view keeps a copy of its own for as
// long as the host may use it.
LayoutTableA layoutTableA();
LayoutTableB layoutTableB();

// The hand layouts' numbers are pixels of the templates' font at 96 DPI as
// they were measured (under Wine, whose MS Sans Serif 8 has these dialog
// base units: what MapDialogRect makes of 4 x 8 dialog units). At another
// DPI or text size the view measures its own base units, and every number
// grows or shrinks with them, as the templates' own controls do.
inline constexpr int kReferenceBaseX = 7;
inline constexpr int kReferenceBaseY = 13;
struct LayoutScale {
  int baseX = kReferenceBaseX;
  int baseY = kReferenceBaseY;
  // A horizontal or a vertical number of reference pixels in the view's
  // pixels, rounded to the nearest.
  int x(int pixels) const;
  int y(int pixels) const;
};

// The numbers the hand layouts are made of, in reference pixels. Each pane has a row
// of its own height at its top: its path box, its "Search:" label and its
// search box; the lists start below it.
inline constexpr int kSearchBoxHeight = 18;
inline constexpr int kLineThickness = 2;  // the etched lines between the lists and above the panel
inline constexpr int kPathBoxHeight = kSearchBoxHeight;  // bordered as the search boxes are
inline constexpr int kLabelHeight = 13;  // the "Search:" label, on the path box's line
inline constexpr int kRefreshSize = 16;  // the refresh icon, squeezed to a square
// A search box takes a quarter of its pane, within these bounds: room for a
// few words, and never a sliver.
inline constexpr int kMinSearchBoxWidth = 80;
inline constexpr int kMaxSearchBoxWidth = 200;
inline constexpr int kMinPathBoxWidth = 40;
// The gaps of a pane's row: path box, label, search box, the pane's edge.
inline constexpr int kPathGap = 6;
inline constexpr int kLabelGap = 3;
inline constexpr int kRowMargin = 2;
// The Config button: its caption and this much room on either side, and
// never narrower than kMinConfigWidth; kConfigHeight high.
inline constexpr int kButtonPadding = 8;
inline constexpr int kMinConfigWidth = 40;
inline constexpr int kConfigHeight = 15;

// What the two-list views' texts measure in the view's font: the label
// before each search box and the Config button's caption. The Windows side
// measures them; the defaults are MS Sans Serif 8's.
struct TextWidths {
  int searchLabel = 38;
  int configCaption = 30;
};

// The Config button's width for its caption.
int configWidth(const TextWidths& texts, const LayoutScale& scale = {});

// The narrowest and lowest view whose two lists show every control whole
// and apart from the others. A narrower view is laid out as at this width
// (its right part cut off); a lower one gives the lists no height.
int minimumTwoListWidth(Layout layout, const TextWidths& texts, const LayoutScale& scale = {});
inline constexpr int kMinTwoListHeight = 220;

// The room the open inline panel takes from the lists at the bottom of the
// view: the one list stands cy - kOneListPanelRoom high while the panel is
// open and cy - kOneListClosedRoom once it has closed; side by side both
// lists lose kSideBySidePanelRoom; one above the other pane 1's list loses
// kStackedPanelRoom.
inline constexpr int kOneListPanelRoom = 95;
inline constexpr int kOneListClosedRoom = 45;
inline constexpr int kSideBySidePanelRoom = 60;
inline constexpr int kStackedPanelRoom = 65;

// Where a control goes, in pixels of the view's client area.
struct ControlPlace {
  int id;
  int x, y, width, height;
  bool operator==(const ControlPlace&) const = default;
};

// A control resized where it stands.
struct ControlSize {
  int id;
  int width, height;
  bool operator==(const ControlSize&) const = default;
};

// The hand layout of the two-list views for a client area of cx x cy, with
// the inline panel open or closed: nothing overlaps and everything stays in
// the view from minimumTwoListWidth and kMinTwoListHeight on. A very low
// view gives negative heights, which the window manager takes as zero.
std::vector<ControlPlace> sideBySideLayout(int cx, int cy, bool panelOpen, const TextWidths& texts = {});
std::vector<ControlPlace> stackedLayout(int cx, int cy, bool panelOpen, const TextWidths& texts = {});
// The same at the view's scale (the two above are at the reference one).
std::vector<ControlPlace> sideBySideLayoutAt(int cx, int cy, bool panelOpen, const TextWidths& texts,
                                             const LayoutScale& scale);
std::vector<ControlPlace> stackedLayoutAt(int cx, int cy, bool panelOpen, const TextWidths& texts,
                                          const LayoutScale& scale);

// List 1031 of the one-list view: cx x (cy - kOneListPanelRoom) with the
// panel open, cx x (cy - kOneListClosedRoom) once the panel gives the room
// back.
ControlSize oneListLayout(int cx, int cy, bool panelOpen, const LayoutScale& scale = {});

}  // namespace kestrune
