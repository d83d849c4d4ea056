#include "browser/layout.h"

namespace kestrune {

int browserTemplate(Layout layout) {
  if (layout == Layout::OneList) return IDD_BROWSER_ONE;
  if (layout == Layout::SideBySide) return IDD_BROWSER_SIDE;
  return IDD_BROWSER_STACKED;
}

namespace {

constexpr std::int32_t kPanelAnchors = kAnchorTop | kAnchorBottom;  // rides on the bottom edge

}  // namespace

LayoutTableA layoutTableA() {
  return {{
      {IDC_SEARCH0, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {IDC_LIST0, kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
      {IDC_LIST1, 0, 0, 0, 0, 0},
      {IDC_CONFIG, kAnchorTop | kAnchorBottom, 0, 0, 0, 0},
      {IDC_STATUS, kAnchorTop | kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
      {IDC_SEARCH_LABEL, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {IDC_REFRESH, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {IDC_PATH0, kAnchorRight, 0, 0, 0, 0},
      {IDC_PATH1, kAnchorRight, 0, 0, 0, 0},
  }};
}

LayoutTableB layoutTableB() {
  return {{
      {IDC_PANEL_CAPTION, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_NAME_LABEL, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_OK, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_CANCEL, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_FRAME, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_NAME, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_MINUTES, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_SECONDS, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_POSITION_NAME, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_AT, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_COLON, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_POSITION_LABEL, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_CURRENT, kPanelAnchors, 0, 0, 0, 0},
      {IDC_PANEL_LINE, kAnchorTop | kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
  }};
}

std::vector<ControlPlace> sideBySideLayout(int cx, int cy, bool panelOpen) {
  const int h = cx / 2;
  // The open panel takes the bottom of both lists; the divider reaches down
  // to the status lines while it is closed and ends with the lists while it
  // is open.
  const int listHeight = panelOpen ? cy - 35 - kSideBySidePanelRoom : cy - 35;
  const int dividerHeight = panelOpen ? listHeight + 1 : listHeight + 3;
  return {
      {IDC_LIST1, h, kSearchBoxHeight, h, listHeight},
      {IDC_LIST0, 0, kSearchBoxHeight, h - kLineThickness, listHeight},
      {IDC_LISTS_VLINE, h - kLineThickness, kSearchBoxHeight - 1, kLineThickness, dividerHeight},
      {IDC_SEARCH1, cx - kSearchBoxWidth, 0, kSearchBoxWidth, kSearchBoxHeight},
      {IDC_PATH1, h + 2, 0, h - 2 - kSearchBoxWidth, kPathBoxHeight},
      {IDC_SEARCH0, h - kSearchBoxWidth, 0, kSearchBoxWidth, kSearchBoxHeight},
      {IDC_PATH0, 0, 0, h - kSearchBoxWidth, kPathBoxHeight},
      {IDC_CONFIG, h - 17, cy - 16, 36, 15},
      {IDC_REFRESH, h - 35, cy - kRefreshSize, kRefreshSize, kRefreshSize},
      {IDC_STATUS0, 0, cy - 15, h - 37, 14},
      {IDC_STATUS1, h + 22, cy - 15, h - 18, 14},
  };
}

std::vector<ControlPlace> stackedLayout(int cx, int cy, bool panelOpen) {
  const int v = cy / 2;
  std::vector<ControlPlace> places;
  places.reserve(12);
  if (panelOpen) {
    // Pane 1 gives up its bottom to the panel; the line sits above the panel.
    places.push_back({IDC_PANEL_LINE, 0, cy - 71, cx, kLineThickness});
    places.push_back({IDC_LIST1, 0, v + 20, cx, v - 40 - kStackedPanelRoom});
    places.push_back({IDC_STATUS1, 2, cy - 85, cx - 60, 12});
  } else {
    places.push_back({IDC_LIST1, 0, v + 20, cx, v - 40});
    places.push_back({IDC_STATUS1, 2, cy - 15, cx - 40, 12});
  }
  places.insert(places.end(), {
                                  {IDC_LISTS_HLINE, 0, v - kLineThickness, cx, kLineThickness},
                                  {IDC_SEARCH1, cx - kSearchBoxWidth, v, kSearchBoxWidth, kSearchBoxHeight},
                                  {IDC_REFRESH, cx - 63, v, kRefreshSize, kRefreshSize},
                                  {IDC_PATH1, 2, v, cx - 65, kPathBoxHeight},
                                  {IDC_LIST0, 0, kSearchBoxHeight, cx, v - 37},
                                  {IDC_SEARCH0, cx - kSearchBoxWidth, 0, kSearchBoxWidth, kSearchBoxHeight},
                                  {IDC_PATH0, 0, 0, cx - kSearchBoxWidth, kPathBoxHeight},
                                  {IDC_CONFIG, cx - 40, cy - 16, 40, 15},
                                  {IDC_STATUS0, 0, v - 17, cx, 12},
                              });
  return places;
}

ControlSize oneListLayout(int cx, int cy, bool panelOpen) {
  return {IDC_LIST0, cx, panelOpen ? cy - kOneListPanelRoom : cy - kOneListClosedRoom};
}

}  // namespace kestrune
