#include "browser/layout.h"

#include <algorithm>

namespace kestrune {

// layoutView picks its geometry with the same fallback, so an unknown value gets the stacked
// dialog and the stacked places together.
int browserTemplate(Layout layout) {
  if (layout == Layout::OneList) return IDD_BROWSER_ONE;
  if (layout == Layout::SideBySide) return IDD_BROWSER_SIDE;
  return IDD_BROWSER_STACKED;
}

namespace {

constexpr std::int32_t kPanelAnchors = kAnchorTop | kAnchorBottom;  // rides on the bottom edge

}  // namespace

LayoutTableA layoutTableA() {
  // Two opposite edges move a control, a single one stretches it: the search box slides with the
  // right edge, while list 0 grows to the right and downwards. Flags of 0 leave a control where it
  // is.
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

int LayoutScale::x(int pixels) const { return (pixels * baseX + kReferenceBaseX / 2) / kReferenceBaseX; }
int LayoutScale::y(int pixels) const { return (pixels * baseY + kReferenceBaseY / 2) / kReferenceBaseY; }

namespace {

// A control by its edges.
ControlPlace between(int id, int left, int top, int right, int bottom) {
  return {id, left, top, right - left, bottom - top};
}

// What a pane's row needs at the least: the path box, the label, the search
// box and their gaps, and `before` pixels at its left edge, `reserved` more
// between the path box and the label (pane 1's refresh icon, stacked).
int rowNeeds(const TextWidths& t, const LayoutScale& s, int before, int reserved) {
  return before + s.x(kMinPathBoxWidth) + s.x(kPathGap) + reserved + t.searchLabel + s.x(kLabelGap) +
         s.x(kMinSearchBoxWidth) + s.x(kRowMargin);
}

// A pane's row across [left, right) at `top`: the search box at the right,
// a quarter of the row wide within its bounds, the label before it, the
// path box filling the rest from `left + before`. Returns where the path
// box ends, before any `reserved` room.
int paneRow(std::vector<ControlPlace>& out, int pathId, int labelId, int searchId, int left, int right, int top,
            const TextWidths& t, const LayoutScale& s, int before, int reserved) {
  const int search = std::clamp((right - left) / 4, s.x(kMinSearchBoxWidth), s.x(kMaxSearchBoxWidth));
  const int searchLeft = right - s.x(kRowMargin) - search;
  const int labelLeft = searchLeft - s.x(kLabelGap) - t.searchLabel;
  const int pathRight = labelLeft - s.x(kPathGap) - reserved;
  const int inner = top + s.y(3);  // the label sits 3 pixels into the row
  out.push_back({searchId, searchLeft, top, search, s.y(kSearchBoxHeight)});
  out.push_back({labelId, labelLeft, inner, t.searchLabel, s.y(kLabelHeight)});
  out.push_back({pathId, left + before, top, pathRight - left - before, s.y(kPathBoxHeight)});
  return pathRight;
}

}  // namespace

int configWidth(const TextWidths& texts, const LayoutScale& s) {
  return std::max(s.x(kMinConfigWidth), texts.configCaption + 2 * s.x(kButtonPadding));
}

int minimumTwoListWidth(Layout layout, const TextWidths& texts, const LayoutScale& s) {
  if (layout == Layout::SideBySide) {
    // Each half holds its pane's row: the left one less the line, the
    // right one with its path box 2 pixels in.
    return 2 * (rowNeeds(texts, s, s.x(2), 0) + s.x(kLineThickness));
  }
  return std::max({rowNeeds(texts, s, 0, 0), rowNeeds(texts, s, s.x(2), s.x(kRefreshSize) + s.x(4)),
                   configWidth(texts, s) + s.x(4)});
}

std::vector<ControlPlace> sideBySideLayout(int cx, int cy, bool panelOpen, const TextWidths& texts) {
  return sideBySideLayoutAt(cx, cy, panelOpen, texts, {});
}

std::vector<ControlPlace> stackedLayout(int cx, int cy, bool panelOpen, const TextWidths& texts) {
  return stackedLayoutAt(cx, cy, panelOpen, texts, {});
}

std::vector<ControlPlace> sideBySideLayoutAt(int cx, int cy, bool panelOpen, const TextWidths& texts,
                                             const LayoutScale& s) {
  cx = std::max(cx, minimumTwoListWidth(Layout::SideBySide, texts, s));
  const int h = cx / 2;
  const int line = s.x(kLineThickness);
  // The lists run from under the rows to above the bottom row; the open
  // panel takes the bottom of both, and the divider runs as long as they do.
  const int top = s.y(kSearchBoxHeight);
  const int bottom = cy - (panelOpen ? s.y(17 + kSideBySidePanelRoom) : s.y(17));
  std::vector<ControlPlace> places = {
      between(IDC_LIST1, h, top, 2 * h, bottom),
      between(IDC_LIST0, 0, top, h - line, bottom),
      between(IDC_LISTS_VLINE, h - line, top, h, bottom),
  };
  places.reserve(14);
  paneRow(places, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, h - line, 0, texts, s, 0, 0);
  paneRow(places, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, h, cx, 0, texts, s, s.x(2), 0);
  // The bottom row: pane 0's status line, the refresh icon and the Config
  // button across the middle, pane 1's status line.
  const int config = configWidth(texts, s);
  const int configLeft = h - config / 2;
  const int refreshLeft = configLeft - s.x(2) - s.x(kRefreshSize);
  places.insert(places.end(), {
                                  {IDC_CONFIG, configLeft, cy - s.y(16), config, s.y(kConfigHeight)},
                                  {IDC_REFRESH, refreshLeft, cy - s.y(kRefreshSize), s.x(kRefreshSize), s.y(kRefreshSize)},
                                  {IDC_STATUS0, 0, cy - s.y(15), refreshLeft - s.x(2), s.y(14)},
                                  between(IDC_STATUS1, configLeft + config + s.x(3), cy - s.y(15), cx, cy - s.y(1)),
                              });
  return places;
}

std::vector<ControlPlace> stackedLayoutAt(int cx, int cy, bool panelOpen, const TextWidths& texts,
                                          const LayoutScale& s) {
  cx = std::max(cx, minimumTwoListWidth(Layout::Stacked, texts, s));
  const int v = cy / 2;
  const int config = configWidth(texts, s);
  const int list1Top = v + s.y(20);
  std::vector<ControlPlace> places;
  places.reserve(14);
  if (panelOpen) {
    // Pane 1 gives up its bottom to the panel; the line sits above the panel.
    places.push_back({IDC_PANEL_LINE, 0, cy - s.y(71), cx, s.y(kLineThickness)});
    places.push_back(between(IDC_LIST1, 0, list1Top, cx, 2 * v - s.y(20 + kStackedPanelRoom)));
    places.push_back({IDC_STATUS1, s.x(2), cy - s.y(85), cx - s.x(4), s.y(12)});
  } else {
    places.push_back(between(IDC_LIST1, 0, list1Top, cx, 2 * v - s.y(20)));
    places.push_back({IDC_STATUS1, s.x(2), cy - s.y(15), cx - config - s.x(5), s.y(12)});
  }
  paneRow(places, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, cx, 0, texts, s, 0, 0);
  const int pathEnd =
      paneRow(places, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, 0, cx, v, texts, s, s.x(2), s.x(kRefreshSize) + s.x(4));
  places.insert(places.end(), {
                                  between(IDC_LISTS_HLINE, 0, v - s.y(kLineThickness), cx, v),
                                  {IDC_REFRESH, pathEnd + s.x(2), v, s.x(kRefreshSize), s.y(kRefreshSize)},
                                  between(IDC_LIST0, 0, s.y(kSearchBoxHeight), cx, v - s.y(19)),
                                  {IDC_CONFIG, cx - config, cy - s.y(16), config, s.y(kConfigHeight)},
                                  {IDC_STATUS0, 0, v - s.y(17), cx, s.y(12)},
                              });
  return places;
}

ControlSize oneListLayout(int cx, int cy, bool panelOpen, const LayoutScale& s) {
  return {IDC_LIST0, cx, cy - s.y(panelOpen ? kOneListPanelRoom : kOneListClosedRoom)};
}

}  // namespace kestrune
