#include "browser/layout.h"

namespace kestrune {

namespace {

constexpr std::int32_t kPanelAnchors = kAnchorTop | kAnchorBottom;  // rides on the bottom edge

}  // namespace

LayoutTableA layoutTableA() {
  return {{
      {1006, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {1031, kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
      {1032, 0, 0, 0, 0, 0},
      {1018, kAnchorTop | kAnchorBottom, 0, 0, 0, 0},
      {1001, kAnchorTop | kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
      {1064, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {1065, kAnchorLeft | kAnchorRight, 0, 0, 0, 0},
      {1007, kAnchorRight, 0, 0, 0, 0},
      {1008, kAnchorRight, 0, 0, 0, 0},
  }};
}

LayoutTableB layoutTableB() {
  return {{
      {1087, kPanelAnchors, 0, 0, 0, 0},
      {1088, kPanelAnchors, 0, 0, 0, 0},
      {1055, kPanelAnchors, 0, 0, 0, 0},
      {1056, kPanelAnchors, 0, 0, 0, 0},
      {1085, kPanelAnchors, 0, 0, 0, 0},
      {1081, kPanelAnchors, 0, 0, 0, 0},
      {1063, kPanelAnchors, 0, 0, 0, 0},
      {1089, kPanelAnchors, 0, 0, 0, 0},
      {1090, kPanelAnchors, 0, 0, 0, 0},
      {1091, kPanelAnchors, 0, 0, 0, 0},
      {1092, kPanelAnchors, 0, 0, 0, 0},
      {1093, kPanelAnchors, 0, 0, 0, 0},
      {1094, kPanelAnchors, 0, 0, 0, 0},
      {1104, kAnchorTop | kAnchorRight | kAnchorBottom, 0, 0, 0, 0},
  }};
}

std::vector<ControlPlace> sideBySideLayout(int cx, int cy, bool panelOpen) {
  const int h = cx / 2;
  // The open panel takes the bottom 60 pixels of both lists and the divider.
  const int listHeight = panelOpen ? cy - 95 : cy - 35;
  const int dividerHeight = panelOpen ? cy - 94 : cy - 32;
  return {
      {1032, h, 18, h, listHeight},
      {1031, 0, 18, h - 2, listHeight},
      {1128, h - 2, 17, 2, dividerHeight},
      {1009, cx - 45, 0, 45, 18},
      {1008, h + 2, 3, h - 47, 12},
      {1006, h - 45, 0, 45, 18},
      {1007, 0, 3, h - 45, 12},
      {1018, h - 17, cy - 16, 36, 15},
      {1065, h - 35, cy - 16, 16, 16},
      {1073, 0, cy - 15, h - 37, 14},
      {1074, h + 22, cy - 15, h - 18, 14},
  };
}

std::vector<ControlPlace> stackedLayout(int cx, int cy, bool panelOpen) {
  const int v = cy / 2;
  std::vector<ControlPlace> places;
  places.reserve(12);
  if (panelOpen) {
    // Pane 1 gives up 65 pixels to the panel; the line sits above the panel.
    places.push_back({1104, 0, cy - 71, cx, 2});
    places.push_back({1032, 0, v + 20, cx, v - 105});
    places.push_back({1074, 2, cy - 85, cx - 60, 12});
  } else {
    places.push_back({1032, 0, v + 20, cx, v - 40});
    places.push_back({1074, 2, cy - 15, cx - 40, 12});
  }
  places.insert(places.end(), {
                                  {1064, 0, v - 2, cx, 2},
                                  {1009, cx - 45, v, 45, 18},
                                  {1065, cx - 63, v, 16, 16},
                                  {1008, 2, v + 3, cx - 65, 12},
                                  {1031, 0, 18, cx, v - 37},
                                  {1006, cx - 45, 0, 45, 18},
                                  {1007, 0, 3, cx - 45, 12},
                                  {1018, cx - 40, cy - 16, 40, 15},
                                  {1073, 0, v - 17, cx, 12},
                              });
  return places;
}

ControlSize oneListLayout(int cx, int cy, bool panelOpen) {
  return {1031, cx, panelOpen ? cy - 95 : cy - 45};
}

}  // namespace kestrune
