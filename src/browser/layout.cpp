#include "browser/layout.h"

#include <algorithm>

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

namespace {

// What a pane's row needs at the least: the path box, the label, the search
// box and their gaps, and `before` pixels at its left edge, `reserved` more
// between the path box and the label (pane 1's refresh icon, stacked).
int rowNeeds(const TextWidths& t, int before, int reserved) {
  return before + kMinPathBoxWidth + kPathGap + reserved + t.searchLabel + kLabelGap + kMinSearchBoxWidth + kRowMargin;
}

// A pane's row across [left, right) at `top`: the search box at the right,
// a quarter of the row wide within its bounds, the label before it, the
// path box filling the rest from `left + before`. Returns where the path
// box ends, before any `reserved` room.
int paneRow(std::vector<ControlPlace>& out, int pathId, int labelId, int searchId, int left, int right, int top,
            const TextWidths& t, int before, int reserved) {
  const int search = std::clamp((right - left) / 4, kMinSearchBoxWidth, kMaxSearchBoxWidth);
  const int searchLeft = right - kRowMargin - search;
  const int labelLeft = searchLeft - kLabelGap - t.searchLabel;
  const int pathRight = labelLeft - kPathGap - reserved;
  out.push_back({searchId, searchLeft, top, search, kSearchBoxHeight});
  out.push_back({labelId, labelLeft, top + 3, t.searchLabel, kLabelHeight});
  out.push_back({pathId, left + before, top + 3, pathRight - left - before, kPathBoxHeight});
  return pathRight;
}

}  // namespace

int configWidth(const TextWidths& texts) { return std::max(kMinConfigWidth, texts.configCaption + 2 * kButtonPadding); }

int minimumTwoListWidth(Layout layout, const TextWidths& texts) {
  if (layout == Layout::SideBySide) {
    // Each half holds its pane's row: the left one less the line, the
    // right one with its path box 2 pixels in.
    return 2 * (rowNeeds(texts, 2, 0) + kLineThickness);
  }
  return std::max({rowNeeds(texts, 0, 0), rowNeeds(texts, 2, kRefreshSize + 4), configWidth(texts) + 4});
}

std::vector<ControlPlace> sideBySideLayout(int cx, int cy, bool panelOpen, const TextWidths& texts) {
  cx = std::max(cx, minimumTwoListWidth(Layout::SideBySide, texts));
  const int h = cx / 2;
  // The open panel takes the bottom of both lists; the divider runs as
  // long as the lists.
  const int listHeight = panelOpen ? cy - 35 - kSideBySidePanelRoom : cy - 35;
  std::vector<ControlPlace> places = {
      {IDC_LIST1, h, kSearchBoxHeight, h, listHeight},
      {IDC_LIST0, 0, kSearchBoxHeight, h - kLineThickness, listHeight},
      {IDC_LISTS_VLINE, h - kLineThickness, kSearchBoxHeight, kLineThickness, listHeight},
  };
  places.reserve(14);
  paneRow(places, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, h - kLineThickness, 0, texts, 0, 0);
  paneRow(places, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, h, cx, 0, texts, 2, 0);
  // The bottom row: pane 0's status line, the refresh icon and the Config
  // button across the middle, pane 1's status line.
  const int config = configWidth(texts);
  const int configLeft = h - config / 2;
  const int refreshLeft = configLeft - 2 - kRefreshSize;
  places.insert(places.end(), {
                                  {IDC_CONFIG, configLeft, cy - 16, config, kConfigHeight},
                                  {IDC_REFRESH, refreshLeft, cy - kRefreshSize, kRefreshSize, kRefreshSize},
                                  {IDC_STATUS0, 0, cy - 15, refreshLeft - 2, 14},
                                  {IDC_STATUS1, configLeft + config + 3, cy - 15, cx - configLeft - config - 3, 14},
                              });
  return places;
}

std::vector<ControlPlace> stackedLayout(int cx, int cy, bool panelOpen, const TextWidths& texts) {
  cx = std::max(cx, minimumTwoListWidth(Layout::Stacked, texts));
  const int v = cy / 2;
  const int config = configWidth(texts);
  std::vector<ControlPlace> places;
  places.reserve(14);
  if (panelOpen) {
    // Pane 1 gives up its bottom to the panel; the line sits above the panel.
    places.push_back({IDC_PANEL_LINE, 0, cy - 71, cx, kLineThickness});
    places.push_back({IDC_LIST1, 0, v + 20, cx, v - 40 - kStackedPanelRoom});
    places.push_back({IDC_STATUS1, 2, cy - 85, cx - 4, 12});
  } else {
    places.push_back({IDC_LIST1, 0, v + 20, cx, v - 40});
    places.push_back({IDC_STATUS1, 2, cy - 15, cx - config - 5, 12});
  }
  paneRow(places, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, cx, 0, texts, 0, 0);
  const int pathEnd = paneRow(places, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, 0, cx, v, texts, 2, kRefreshSize + 4);
  places.insert(places.end(), {
                                  {IDC_LISTS_HLINE, 0, v - kLineThickness, cx, kLineThickness},
                                  {IDC_REFRESH, pathEnd + 2, v, kRefreshSize, kRefreshSize},
                                  {IDC_LIST0, 0, kSearchBoxHeight, cx, v - 37},
                                  {IDC_CONFIG, cx - config, cy - 16, config, kConfigHeight},
                                  {IDC_STATUS0, 0, v - 17, cx, 12},
                              });
  return places;
}

ControlSize oneListLayout(int cx, int cy, bool panelOpen) {
  return {IDC_LIST0, cx, panelOpen ? cy - kOneListPanelRoom : cy - kOneListClosedRoom};
}

}  // namespace kestrune
