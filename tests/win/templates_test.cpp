// The browser view's dialog templates 221, 223 and 224, created from the
// built DLL's resources: every control the code addresses, with its class,
// styles, caption and visibility; none of another template's; and, as the
// dialog manager places them, the relations the view relies on: nothing
// outside the view or cut off, the hidden panel's controls inside its frame
// with each label left of its box, and the panel below what the open
// layout leaves of the lists.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browser/layout.h"
#include "resources/resource_ids.h"
#include "support.h"
#include "template_support.h"

namespace kestrune::test {
namespace {

enum class Kind {
  List,        // owner-data report list
  PathEdit,    // edit without border
  Edit,        // bordered edit
  NumberEdit,  // bordered edit, digits only
  Text,
  CentredText,
  Icon,        // the refresh icon, notifies clicks
  HorzLine,    // etched
  VertLine,    // etched
  OwnerButton,
  Button,
  Group,
};

struct Expected {
  int id;
  Kind kind;
  const wchar_t* text;  // null: not checked
  bool visible;
};

struct Template {
  int id;
  int width, height;  // dialog units: the view's first size
  std::vector<Expected> controls;
};

constexpr bool kHidden = false;
constexpr bool kShown = true;

// The inline panel, hidden in every template; the stacked view's has no "At".
std::vector<Expected> panel(bool withAt) {
  std::vector<Expected> controls = {
      {IDC_PANEL_FRAME, Kind::Group, L"", kHidden},
      {IDC_PANEL_CAPTION, Kind::Text, L"New Folder", kHidden},
      {IDC_PANEL_NAME_LABEL, Kind::Text, L"Name:", kHidden},
      {IDC_PANEL_NAME, Kind::Edit, L"", kHidden},
      {IDC_PANEL_MINUTES, Kind::NumberEdit, L"", kHidden},
      {IDC_PANEL_COLON, Kind::CentredText, L":", kHidden},
      {IDC_PANEL_SECONDS, Kind::NumberEdit, L"", kHidden},
      {IDC_PANEL_CURRENT, Kind::Button, L"Current", kHidden},
      {IDC_PANEL_POSITION_LABEL, Kind::Text, L"Name:", kHidden},
      {IDC_PANEL_POSITION_NAME, Kind::Edit, L"", kHidden},
      {IDC_PANEL_OK, Kind::Button, L"OK", kHidden},
      {IDC_PANEL_CANCEL, Kind::Button, L"Cancel", kHidden},
  };
  if (withAt) controls.push_back({IDC_PANEL_AT, Kind::Text, L"At", kHidden});
  return controls;
}

std::vector<Expected> with(std::vector<Expected> controls, const std::vector<Expected>& more) {
  controls.insert(controls.end(), more.begin(), more.end());
  return controls;
}

const std::vector<Template>& templates() {
  static const std::vector<Template> all = {
      {IDD_BROWSER_ONE, 291, 274,
       with(panel(true),
            {
                {IDC_LIST0, Kind::List, nullptr, kShown},
                {IDC_PATH0, Kind::PathEdit, L"", kShown},
                {IDC_SEARCH0, Kind::Edit, L"", kShown},
                {IDC_SEARCH_LABEL, Kind::Text, L"Search:", kShown},
                {IDC_REFRESH, Kind::Icon, nullptr, kShown},
                {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown},
                {IDC_STATUS, Kind::Text, L"", kShown},
            })},
      {IDD_BROWSER_SIDE, 415, 292,
       with(panel(true),
            {
                {IDC_LIST0, Kind::List, nullptr, kShown},
                {IDC_LIST1, Kind::List, nullptr, kShown},
                {IDC_PATH0, Kind::PathEdit, L"", kShown},
                {IDC_PATH1, Kind::PathEdit, L"", kShown},
                {IDC_SEARCH0, Kind::Edit, L"", kShown},
                {IDC_SEARCH1, Kind::Edit, L"", kShown},
                {IDC_SEARCH_LABEL0, Kind::Text, L"Search:", kShown},
                {IDC_SEARCH_LABEL1, Kind::Text, L"Search:", kShown},
                {IDC_LISTS_VLINE, Kind::VertLine, L"", kShown},
                {IDC_REFRESH, Kind::Icon, nullptr, kShown},
                {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown},
                {IDC_STATUS0, Kind::Text, L"ST0", kShown},
                {IDC_STATUS1, Kind::Text, L"ST1", kShown},
                {IDC_PANEL_LINE, Kind::HorzLine, L"", kHidden},
            })},
      {IDD_BROWSER_STACKED, 331, 298,
       with(panel(false),
            {
                {IDC_LIST0, Kind::List, nullptr, kShown},
                {IDC_LIST1, Kind::List, nullptr, kShown},
                {IDC_PATH0, Kind::PathEdit, L"", kShown},
                {IDC_PATH1, Kind::PathEdit, L"", kShown},
                {IDC_SEARCH0, Kind::Edit, L"", kShown},
                {IDC_SEARCH1, Kind::Edit, L"", kShown},
                {IDC_SEARCH_LABEL0, Kind::Text, L"Search:", kShown},
                {IDC_SEARCH_LABEL1, Kind::Text, L"Search:", kShown},
                {IDC_LISTS_HLINE, Kind::HorzLine, L"", kShown},
                {IDC_REFRESH, Kind::Icon, nullptr, kShown},
                {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown},
                {IDC_STATUS0, Kind::Text, L"ST0", kShown},
                {IDC_STATUS1, Kind::Text, L"ST1", kShown},
                {IDC_PANEL_LINE, Kind::HorzLine, L"", kHidden},
            })},
  };
  return all;
}

const Template& templateOf(int id) {
  for (const Template& t : templates())
    if (t.id == id) return t;
  ADD_FAILURE() << "no template " << id;
  return templates().front();
}

// What each mode of the panel shows, from the left; New folder and Rename
// share the first.
const std::vector<int> kNameMode = {IDC_PANEL_NAME_LABEL, IDC_PANEL_NAME, IDC_PANEL_OK, IDC_PANEL_CANCEL};
const std::vector<int> kPositionMode = {IDC_PANEL_AT,      IDC_PANEL_MINUTES,        IDC_PANEL_COLON,
                                        IDC_PANEL_SECONDS, IDC_PANEL_CURRENT,        IDC_PANEL_POSITION_LABEL,
                                        IDC_PANEL_POSITION_NAME, IDC_PANEL_OK, IDC_PANEL_CANCEL};

// Dialogs give an edit's border back as a client edge.
bool bordered(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_BORDER) != 0 ||
         (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
}

void expectKind(HWND window, Kind kind) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  switch (kind) {
    case Kind::List:
      EXPECT_TRUE(isClass(window, WC_LISTVIEWW)) << classOf(window);
      EXPECT_EQ(style & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
      EXPECT_NE(style & LVS_OWNERDATA, 0u);
      EXPECT_NE(style & LVS_SHOWSELALWAYS, 0u);
      EXPECT_NE(style & LVS_SHAREIMAGELISTS, 0u);  // the plugin's image list outlives every view
      EXPECT_NE(style & WS_TABSTOP, 0u);
      EXPECT_EQ(style & LVS_SINGLESEL, 0u);
      break;
    case Kind::PathEdit:
    case Kind::Edit:
    case Kind::NumberEdit:
      EXPECT_TRUE(isClass(window, L"Edit")) << classOf(window);
      EXPECT_NE(style & ES_AUTOHSCROLL, 0u);
      EXPECT_TRUE(bordered(window)) << "every edit looks like one, the path boxes too";
      EXPECT_EQ((style & ES_NUMBER) != 0, kind == Kind::NumberEdit);
      EXPECT_EQ(style & ES_MULTILINE, 0u);
      break;
    case Kind::Text:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT));
      break;
    case Kind::CentredText:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_CENTER));
      break;
    case Kind::Icon:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
      EXPECT_NE(style & SS_NOTIFY, 0u);
      EXPECT_NE(SendMessageW(window, STM_GETICON, 0, 0), 0) << "icon 165 did not load";
      break;
    case Kind::HorzLine:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_ETCHEDHORZ));
      break;
    case Kind::VertLine:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_ETCHEDVERT));
      break;
    case Kind::OwnerButton:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
      break;
    case Kind::Button:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
      EXPECT_NE(style & WS_TABSTOP, 0u);
      break;
    case Kind::Group:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_GROUPBOX));
      break;
  }
}

// Where the dialog manager put a control, in pixels of the dialog's client
// area, right and bottom exclusive.
RECT placeOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The dialog manager scales a control's x, y, width and height each on its
// own, as MapDialogRect scales each field of a rectangle; so mapping
// {x, y, width, height} gives exactly the pixels it uses.
RECT pixelsOf(HWND dialog, int x, int y, int width, int height) {
  RECT r{x, y, width, height};
  MapDialogRect(dialog, &r);
  return r;
}

using LayoutFunction = std::vector<ControlPlace> (*)(int, int, bool, const TextWidths&);

std::string describe(const RECT& r) {
  std::string text = "[" + std::to_string(r.left) + ", " + std::to_string(r.right) + ") x [";
  return text + std::to_string(r.top) + ", " + std::to_string(r.bottom) + ")";
}

bool overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The dialog manager rounds a control's x and its width each on its own, so
// two controls that meet in dialog units may share a column of pixels.
constexpr LONG kRounding = 1;

bool overlapBeyondRounding(RECT a, RECT b) {
  a.right -= kRounding;
  b.right -= kRounding;
  return overlap(a, b);
}

// Both on one line: each one's vertical middle within the other's extent.
bool sameLine(const RECT& a, const RECT& b) {
  const LONG ma = (a.top + a.bottom) / 2, mb = (b.top + b.bottom) / 2;
  return a.top <= mb && mb < a.bottom && b.top <= ma && ma < b.bottom;
}

// A text's extent in the control's own font, broken into lines of `width`
// as a static control breaks it, or on one line.
SIZE inkOf(HWND control, const std::wstring& text, LONG width, bool wrap) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right, r.bottom};
}

std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// A dialog made from one template, destroyed at the end of the scope.
class View {
 public:
  View(HMODULE dll, HWND parent, int id)
      : dialog_(CreateDialogParamW(dll, MAKEINTRESOURCEW(id), parent, bareDialogProc, 0)) {}
  ~View() {
    if (dialog_) DestroyWindow(dialog_);
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  HWND window() const { return dialog_; }
  HWND operator[](int id) const { return GetDlgItem(dialog_, id); }
  // A control's place; a control that is not there fails the test and gives an empty rectangle.
  RECT at(int id) const {
    HWND control = GetDlgItem(dialog_, id);
    if (!control) {
      ADD_FAILURE() << "no control " << id;
      return {};
    }
    return placeOf(dialog_, control);
  }
  SIZE client() const {
    RECT r{};
    GetClientRect(dialog_, &r);
    return {r.right, r.bottom};
  }

 private:
  HWND dialog_;
};

class Templates : public TemplateTest {};

TEST_F(Templates, DialogsAreControlParentChildrenInMsSansSerif8) {
  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    HWND dialog = CreateDialogParamW(dll, MAKEINTRESOURCEW(t.id), parent, bareDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << GetLastError();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    EXPECT_NE(style & WS_CHILD, 0u);
    EXPECT_NE(style & WS_CLIPCHILDREN, 0u);
    EXPECT_NE(style & WS_CLIPSIBLINGS, 0u);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_POPUP), 0u);
    EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);

    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, L"MS Sans Serif");
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72));
    ReleaseDC(nullptr, dc);

    RECT client{};
    GetClientRect(dialog, &client);
    const RECT size = pixelsOf(dialog, 0, 0, t.width, t.height);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    DestroyWindow(dialog);
  }
}

TEST_F(Templates, EveryControlHasItsKindCaptionAndVisibility) {
  for (const Template& t : templates()) {
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr) << "template " << t.id << ": " << GetLastError();
    for (const Expected& c : t.controls) {
      SCOPED_TRACE(testing::Message() << "template " << t.id << ", control " << c.id);
      HWND control = view[c.id];
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(GetParent(control), view.window());
      expectKind(control, c.kind);
      if (c.text) {
        EXPECT_EQ(textOf(control), c.text);
      }
      EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
    }
  }
}

TEST_F(Templates, ControlsOfOtherTemplatesAreAbsentAndNothingIsExtra) {
  std::set<int> everyId;
  for (const Template& t : templates())
    for (const Expected& c : t.controls) everyId.insert(c.id);

  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr) << GetLastError();
    std::set<int> own;
    for (const Expected& c : t.controls) own.insert(c.id);
    EXPECT_EQ(own.size(), t.controls.size()) << "a control listed twice";
    for (const int id : everyId) {
      if (!own.count(id)) {
        EXPECT_EQ(view[id], nullptr) << "control " << id;
      }
    }
    int children = 0;
    for (HWND child = GetWindow(view.window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, static_cast<int>(t.controls.size()));
  }
}

// The ids the layout code places, hands to the host or shows with the panel
// are the template's controls, of the kinds listed above.
TEST_F(Templates, EveryControlTheLayoutAddressesIsInItsTemplate) {
  const auto expectIn = [](int templateId, const std::set<int>& ids) {
    std::set<int> own;
    for (const Expected& c : templateOf(templateId).controls) own.insert(c.id);
    for (const int id : ids) EXPECT_TRUE(own.count(id)) << "template " << templateId << ", control " << id;
  };
  const auto placed = [](LayoutFunction layout) {
    std::set<int> ids;
    for (const bool open : {false, true})
      for (const ControlPlace& p : layout(800, 600, open, TextWidths{})) ids.insert(p.id);
    return ids;
  };
  expectIn(IDD_BROWSER_SIDE, placed(sideBySideLayout));
  expectIn(IDD_BROWSER_STACKED, placed(stackedLayout));
  expectIn(IDD_BROWSER_ONE, {oneListLayout(800, 600, true).id});

  // Table A names the second pane's list and path box, which the one-list
  // view does not have; the host passes them by.
  std::set<int> tableA;
  for (const LayoutRow& row : layoutTableA())
    if (row.id != IDC_LIST1 && row.id != IDC_PATH1) tableA.insert(row.id);
  expectIn(IDD_BROWSER_ONE, tableA);

  // Table B is the panel: in every template but for the line above it,
  // which only the two-list views have, and the "At", which the stacked view lacks.
  for (const Template& t : templates()) {
    std::set<int> tableB;
    for (const LayoutRow& row : layoutTableB()) tableB.insert(row.id);
    if (t.id == IDD_BROWSER_ONE) tableB.erase(IDC_PANEL_LINE);
    if (t.id == IDD_BROWSER_STACKED) tableB.erase(IDC_PANEL_AT);
    expectIn(t.id, tableB);
  }
  for (const std::vector<int>* mode : {&kNameMode, &kPositionMode})
    for (const Template& t : templates()) {
      std::set<int> ids(mode->begin(), mode->end());
      if (t.id == IDD_BROWSER_STACKED) ids.erase(IDC_PANEL_AT);
      expectIn(t.id, ids);
    }
}

TEST_F(Templates, NothingStandsOutsideTheViewOrIsCutOff) {
  for (const Template& t : templates()) {
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr);
    const SIZE client = view.client();
    for (const Expected& c : t.controls) {
      HWND control = view[c.id];
      ASSERT_NE(control, nullptr);
      const std::wstring text = textOf(control);
      const RECT r = placeOf(view.window(), control);
      SCOPED_TRACE(testing::Message() << "template " << t.id << ", control " << c.id << " \"" << narrow(text)
                                      << "\" at " << describe(r));
      // The refresh icon of the side-by-side view reaches a dialog unit
      // below the template's edge until the first size message squeezes it
      // onto the bottom row.
      const bool overhangs = t.id == IDD_BROWSER_SIDE && c.id == IDC_REFRESH;
      const LONG bottom = overhangs ? client.cy + pixelsOf(view.window(), 0, 0, 0, 1).bottom : client.cy;
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.cx && r.bottom <= bottom)
          << "outside the view of " << client.cx << " x " << client.cy;
      RECT inner{};
      GetClientRect(control, &inner);
      if (text.empty()) continue;
      if (isClass(control, L"Static")) {
        const SIZE ink = inkOf(control, text, inner.right, true);
        EXPECT_LE(ink.cx, inner.right) << "a word wider than the text";
        EXPECT_LE(ink.cy, inner.bottom) << "lines below the text's bottom";
      }
      if (isClass(control, L"Button") && c.kind != Kind::Group) {
        const SIZE ink = inkOf(control, text, 0, false);
        EXPECT_LE(ink.cx + 8, inner.right) << "a caption wider than its button";
        EXPECT_LE(ink.cy, inner.bottom) << "a caption taller than its button";
      }
    }
  }
}

TEST_F(Templates, ThePanelsControlsSitInsideItsFrameWithTheCaptionOnItsTopEdge) {
  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr);
    const RECT frame = view.at(IDC_PANEL_FRAME);
    for (const std::vector<int>* mode : {&kNameMode, &kPositionMode})
      for (const int id : *mode) {
        if (!view[id]) continue;  // the stacked view's "At"
        const RECT r = view.at(id);
        EXPECT_TRUE(r.left > frame.left && r.right < frame.right && r.top > frame.top && r.bottom < frame.bottom)
            << "control " << id << " at " << describe(r) << " outside the frame at " << describe(frame);
      }
    const RECT caption = view.at(IDC_PANEL_CAPTION);
    EXPECT_TRUE(caption.top < frame.top && frame.top < caption.bottom) << describe(caption);
    EXPECT_TRUE(caption.left > frame.left && caption.right < frame.right) << describe(caption);
  }
}

TEST_F(Templates, EachPanelModeRunsLeftToRightOnOneLineEachLabelBeforeItsBox) {
  for (const Template& t : templates()) {
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr);
    for (const std::vector<int>* mode : {&kNameMode, &kPositionMode}) {
      std::vector<int> ids;
      for (const int id : *mode)
        if (view[id]) ids.push_back(id);
      for (std::size_t i = 1; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "template " << t.id << ", control " << ids[i - 1] << " before " << ids[i]);
        const RECT a = view.at(ids[i - 1]), b = view.at(ids[i]);
        EXPECT_TRUE(sameLine(a, b)) << describe(a) << " and " << describe(b);
        // OK's right edge tucks under Cancel's left one.
        const bool buttons = ids[i - 1] == IDC_PANEL_OK && ids[i] == IDC_PANEL_CANCEL;
        if (buttons) {
          EXPECT_TRUE(a.left < b.left && b.left < a.right && a.right < b.right) << describe(a) << " and " << describe(b);
        } else {
          EXPECT_LE(a.right, b.left + kRounding) << describe(a) << " and " << describe(b);
        }
      }
      // Nothing of the mode lies on anything else of it but the two buttons.
      for (const int a : ids)
        for (const int b : ids)
          if (a < b && !(a == IDC_PANEL_OK && b == IDC_PANEL_CANCEL)) {
            EXPECT_FALSE(overlapBeyondRounding(view.at(a), view.at(b)))
                << "template " << t.id << ": " << a << " on " << b;
          }
    }
  }
}

TEST_F(Templates, TheTopRowsAndTheListsStandInTheirPanesOrder) {
  {
    View one(dll, parent, IDD_BROWSER_ONE);
    ASSERT_NE(one.window(), nullptr);
    // Path box, refresh icon, "Search:" and the search box, from the left
    // (the icon's control reaches under the label); the list below them.
    EXPECT_LE(one.at(IDC_PATH0).right, one.at(IDC_REFRESH).left);
    EXPECT_LT(one.at(IDC_REFRESH).left, one.at(IDC_SEARCH_LABEL).left);
    EXPECT_LE(one.at(IDC_SEARCH_LABEL).right, one.at(IDC_SEARCH0).left);
    EXPECT_TRUE(sameLine(one.at(IDC_SEARCH_LABEL), one.at(IDC_SEARCH0)));
    for (const int id : {IDC_PATH0, IDC_SEARCH0, IDC_SEARCH_LABEL}) EXPECT_LE(one.at(id).bottom, one.at(IDC_LIST0).top) << id;
    // The config button and the status line beside it under the list.
    for (const int id : {IDC_CONFIG, IDC_STATUS}) EXPECT_GE(one.at(id).top, one.at(IDC_LIST0).bottom) << id;
    EXPECT_LE(one.at(IDC_CONFIG).right, one.at(IDC_STATUS).left);
  }
  {
    View side(dll, parent, IDD_BROWSER_SIDE);
    ASSERT_NE(side.window(), nullptr);
    // Pane 0 left of the divider, pane 1 right of it.
    const RECT divider = side.at(IDC_LISTS_VLINE);
    for (const int id : {IDC_LIST0, IDC_PATH0, IDC_SEARCH0, IDC_STATUS0}) EXPECT_LE(side.at(id).right, divider.right) << id;
    for (const int id : {IDC_LIST1, IDC_PATH1, IDC_SEARCH1, IDC_STATUS1}) EXPECT_GE(side.at(id).left, divider.right) << id;
    EXPECT_LE(side.at(IDC_LIST0).right, divider.left);
    for (const auto& [path, search, list] :
         {std::array{IDC_PATH0, IDC_SEARCH0, IDC_LIST0}, std::array{IDC_PATH1, IDC_SEARCH1, IDC_LIST1}}) {
      EXPECT_LE(side.at(path).right, side.at(search).left) << path;
      EXPECT_LE(side.at(search).bottom, side.at(list).top) << search;
    }
  }
  {
    View stacked(dll, parent, IDD_BROWSER_STACKED);
    ASSERT_NE(stacked.window(), nullptr);
    // Pane 0 above the line, pane 1 below it, each with its row above its list.
    const RECT line = stacked.at(IDC_LISTS_HLINE);
    for (const int id : {IDC_LIST0, IDC_PATH0, IDC_SEARCH0, IDC_STATUS0}) EXPECT_LE(stacked.at(id).bottom, line.top) << id;
    for (const int id : {IDC_LIST1, IDC_PATH1, IDC_SEARCH1, IDC_REFRESH, IDC_STATUS1})
      EXPECT_GE(stacked.at(id).top, line.bottom) << id;
    EXPECT_LE(stacked.at(IDC_LIST0).bottom, stacked.at(IDC_STATUS0).top);
    EXPECT_LE(stacked.at(IDC_LIST1).bottom, stacked.at(IDC_STATUS1).top);
    for (const auto& [path, search, list] :
         {std::array{IDC_PATH0, IDC_SEARCH0, IDC_LIST0}, std::array{IDC_PATH1, IDC_SEARCH1, IDC_LIST1}}) {
      EXPECT_LE(stacked.at(path).right, stacked.at(search).left) << path;
      EXPECT_LE(stacked.at(search).bottom, stacked.at(list).top) << search;
    }
  }
}

// At the view's first size, opening the panel leaves the lists ending above
// it: what the layout code gives the lists and the panel's line, against
// where the template puts the panel.
TEST_F(Templates, TheOpenPanelFitsTheRoomTheLayoutLeavesIt) {
  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    View view(dll, parent, t.id);
    ASSERT_NE(view.window(), nullptr);
    const SIZE size = view.client();
    const LONG panelTop = view.at(IDC_PANEL_CAPTION).top;
    if (t.id == IDD_BROWSER_ONE) {
      const ControlSize list = oneListLayout(size.cx, size.cy, true);
      EXPECT_LE(view.at(IDC_LIST0).top + list.height, panelTop);
      continue;
    }
    const bool side = t.id == IDD_BROWSER_SIDE;
    const std::vector<ControlPlace> places = (side ? sideBySideLayout : stackedLayout)(size.cx, size.cy, true, TextWidths{});
    LONG lowest = 0;  // the lowest bottom edge of anything above the panel
    RECT line = view.at(IDC_PANEL_LINE);  // side by side, the line is shown where it stands
    for (const ControlPlace& p : places) {
      if (p.id == IDC_PANEL_LINE) {
        line = {p.x, p.y, p.x + p.width, p.y + p.height};
        continue;
      }
      if (p.id == IDC_CONFIG || p.id == IDC_REFRESH || (side && (p.id == IDC_STATUS0 || p.id == IDC_STATUS1)))
        continue;  // the bottom row, beside or below the panel
      lowest = std::max<LONG>(lowest, p.y + p.height);
    }
    EXPECT_LE(lowest, line.top) << "the lists reach into the line above the panel at " << describe(line);
    EXPECT_LE(line.bottom, panelTop) << "the line above the panel at " << describe(line);
  }
}

}  // namespace
}  // namespace kestrune::test
