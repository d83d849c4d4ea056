// The browser view's dialog templates 221, 223 and 224, created from the
// built DLL's resources: every control with its class, styles and caption,
// and where the dialog manager puts it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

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
  int x, y, width, height;  // dialog units
};

struct Template {
  int id;
  int width, height;  // dialog units
  std::vector<Expected> controls;
};

// The inline panel is hidden in every template.
constexpr bool kHidden = false;
constexpr bool kShown = true;

const std::vector<Template>& templates() {
  static const std::vector<Template> all = {
      {IDD_BROWSER_ONE, 291, 274,
       {
           {IDC_STATUS, Kind::Text, L"", kShown, 38, 262, 250, 8},
           {IDC_SEARCH0, Kind::Edit, L"", kShown, 233, 0, 56, 11},
           {IDC_PATH0, Kind::PathEdit, L"", kShown, 0, 1, 191, 9},
           {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown, 0, 261, 35, 11},
           {IDC_LIST0, Kind::List, nullptr, kShown, 0, 12, 289, 247},
           {IDC_PANEL_OK, Kind::Button, L"OK", kHidden, 194, 240, 30, 14},
           {IDC_PANEL_CANCEL, Kind::Button, L"Cancel", kHidden, 223, 240, 40, 14},
           {IDC_PANEL_MINUTES, Kind::NumberEdit, L"", kHidden, 16, 241, 18, 12},
           {IDC_SEARCH_LABEL, Kind::Text, L"Search:", kShown, 207, 1, 26, 8},
           {IDC_REFRESH, Kind::Icon, nullptr, kShown, 193, 0, 21, 20},
           {IDC_PANEL_NAME, Kind::Edit, L"", kHidden, 30, 240, 159, 14},
           {IDC_PANEL_FRAME, Kind::Group, L"", kHidden, 1, 234, 266, 23},
           {IDC_PANEL_CAPTION, Kind::Text, L"New Folder", kHidden, 2, 230, 99, 8},
           {IDC_PANEL_NAME_LABEL, Kind::Text, L"Name:", kHidden, 5, 243, 22, 8},
           {IDC_PANEL_SECONDS, Kind::NumberEdit, L"", kHidden, 42, 241, 15, 12},
           {IDC_PANEL_POSITION_NAME, Kind::Edit, L"", kHidden, 115, 241, 79, 12},
           {IDC_PANEL_AT, Kind::Text, L"At", kHidden, 5, 243, 8, 8},
           {IDC_PANEL_COLON, Kind::CentredText, L":", kHidden, 34, 243, 8, 8},
           {IDC_PANEL_POSITION_LABEL, Kind::Text, L"Name:", kHidden, 91, 243, 22, 8},
           {IDC_PANEL_CURRENT, Kind::Button, L"Current", kHidden, 58, 240, 30, 14},
       }},
      {IDD_BROWSER_SIDE, 415, 292,
       {
           {IDC_SEARCH0, Kind::Edit, L"", kShown, 166, 1, 40, 12},
           {IDC_PATH0, Kind::PathEdit, L"", kShown, 0, 1, 152, 12},
           {IDC_PATH1, Kind::PathEdit, L"", kShown, 208, 2, 149, 12},
           {IDC_SEARCH1, Kind::Edit, L"", kShown, 372, 2, 40, 12},
           {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown, 190, 279, 34, 12},
           {IDC_LIST0, Kind::List, nullptr, kShown, 1, 18, 204, 219},
           {IDC_LIST1, Kind::List, nullptr, kShown, 208, 18, 204, 220},
           {IDC_PANEL_OK, Kind::Button, L"OK", kHidden, 280, 261, 30, 14},
           {IDC_PANEL_CANCEL, Kind::Button, L"Cancel", kHidden, 309, 261, 40, 14},
           {IDC_PANEL_MINUTES, Kind::NumberEdit, L"", kHidden, 102, 262, 18, 12},
           {IDC_REFRESH, Kind::Icon, nullptr, kShown, 175, 273, 21, 20},
           {IDC_STATUS0, Kind::Text, L"ST0", kShown, 3, 281, 184, 8},
           {IDC_STATUS1, Kind::Text, L"ST1", kShown, 226, 282, 186, 8},
           {IDC_PANEL_NAME, Kind::Edit, L"", kHidden, 116, 261, 159, 14},
           {IDC_PANEL_FRAME, Kind::Group, L"", kHidden, 87, 255, 266, 23},
           {IDC_PANEL_CAPTION, Kind::Text, L"New Folder", kHidden, 88, 251, 99, 8},
           {IDC_PANEL_NAME_LABEL, Kind::Text, L"Name:", kHidden, 91, 264, 22, 8},
           {IDC_PANEL_SECONDS, Kind::NumberEdit, L"", kHidden, 128, 262, 15, 12},
           {IDC_PANEL_POSITION_NAME, Kind::Edit, L"", kHidden, 201, 262, 79, 12},
           {IDC_PANEL_AT, Kind::Text, L"At", kHidden, 91, 264, 8, 8},
           {IDC_PANEL_COLON, Kind::CentredText, L":", kHidden, 120, 264, 8, 8},
           {IDC_PANEL_POSITION_LABEL, Kind::Text, L"Name:", kHidden, 177, 264, 22, 8},
           {IDC_PANEL_CURRENT, Kind::Button, L"Current", kHidden, 144, 261, 30, 14},
           {IDC_PANEL_LINE, Kind::HorzLine, L"", kHidden, 0, 247, 413, 1},
           {IDC_LISTS_VLINE, Kind::VertLine, L"", kShown, 206, 13, 2, 225},
       }},
      {IDD_BROWSER_STACKED, 331, 298,
       {
           {IDC_SEARCH0, Kind::Edit, L"", kShown, 273, 1, 56, 12},
           {IDC_PATH0, Kind::PathEdit, L"", kShown, 1, 1, 268, 12},
           {IDC_PATH1, Kind::PathEdit, L"", kShown, 4, 155, 259, 12},
           {IDC_SEARCH1, Kind::Edit, L"", kShown, 280, 155, 40, 12},
           {IDC_CONFIG, Kind::OwnerButton, L"Config", kShown, 294, 283, 35, 11},
           {IDC_LIST0, Kind::List, nullptr, kShown, 2, 15, 327, 79},
           {IDC_LIST1, Kind::List, nullptr, kShown, 3, 168, 324, 71},
           {IDC_PANEL_OK, Kind::Button, L"OK", kHidden, 223, 267, 30, 14},
           {IDC_PANEL_CANCEL, Kind::Button, L"Cancel", kHidden, 252, 267, 40, 14},
           {IDC_PANEL_MINUTES, Kind::NumberEdit, L"", kHidden, 45, 268, 18, 12},
           {IDC_LISTS_HLINE, Kind::HorzLine, L"", kShown, 3, 151, 321, 1},
           {IDC_REFRESH, Kind::Icon, nullptr, kShown, 265, 155, 21, 20},
           {IDC_STATUS0, Kind::Text, L"ST0", kShown, 4, 140, 184, 8},
           {IDC_STATUS1, Kind::Text, L"ST1", kShown, 3, 283, 186, 8},
           {IDC_PANEL_NAME, Kind::Edit, L"", kHidden, 59, 267, 159, 14},
           {IDC_PANEL_FRAME, Kind::Group, L"", kHidden, 30, 261, 266, 23},
           {IDC_PANEL_CAPTION, Kind::Text, L"New Folder", kHidden, 31, 257, 99, 8},
           {IDC_PANEL_NAME_LABEL, Kind::Text, L"Name:", kHidden, 34, 270, 22, 8},
           {IDC_PANEL_SECONDS, Kind::NumberEdit, L"", kHidden, 71, 268, 15, 12},
           {IDC_PANEL_POSITION_NAME, Kind::Edit, L"", kHidden, 144, 268, 79, 12},
           {IDC_PANEL_COLON, Kind::CentredText, L":", kHidden, 63, 270, 8, 8},
           {IDC_PANEL_POSITION_LABEL, Kind::Text, L"Name:", kHidden, 120, 270, 22, 8},
           {IDC_PANEL_CURRENT, Kind::Button, L"Current", kHidden, 87, 267, 30, 14},
           {IDC_PANEL_LINE, Kind::HorzLine, L"", kHidden, 2, 251, 320, 1},
       }},
  };
  return all;
}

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
      EXPECT_EQ(bordered(window), kind != Kind::PathEdit);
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

// Where the dialog manager put a control, relative to the dialog's client
// area, as {x, y, width, height}.
RECT placeOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The dialog manager scales a control's x, y, width and height each on its
// own, as MapDialogRect scales each field of a rectangle; so mapping
// {x, y, width, height} gives exactly the pixels it uses.
RECT pixelsOf(HWND dialog, int x, int y, int width, int height) {
  RECT r{x, y, width, height};
  MapDialogRect(dialog, &r);
  return r;
}

bool isLine(Kind kind) { return kind == Kind::HorzLine || kind == Kind::VertLine; }

// An etched line draws itself as a static edge round an empty client area:
// the control keeps its place and its length along the line, then gives up
// its thickness and takes a one-pixel edge on every side.
RECT asEtchedLine(HWND control, Kind kind, RECT r) {
  if (!(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_STATICEDGE)) return r;
  if (kind == Kind::HorzLine) return {r.left, r.top, r.right + 2, 2};
  return {r.left, r.top, 2, r.bottom + 2};
}

std::string describe(const RECT& r) {
  std::string text = std::to_string(r.left);
  text.append(", ").append(std::to_string(r.top)).append(", ");
  text.append(std::to_string(r.right)).append(" x ").append(std::to_string(r.bottom));
  return text;
}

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

TEST_F(Templates, EveryControlHasItsKindCaptionVisibilityAndPlace) {
  for (const Template& t : templates()) {
    HWND dialog = CreateDialogParamW(dll, MAKEINTRESOURCEW(t.id), parent, bareDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << "template " << t.id << ": " << GetLastError();
    for (const Expected& c : t.controls) {
      SCOPED_TRACE(testing::Message() << "template " << t.id << ", control " << c.id);
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(GetParent(control), dialog);
      expectKind(control, c.kind);
      if (c.text) {
        EXPECT_EQ(textOf(control), c.text);
      }
      EXPECT_EQ((GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0, c.visible);
      RECT expected = pixelsOf(dialog, c.x, c.y, c.width, c.height);
      if (isLine(c.kind)) expected = asEtchedLine(control, c.kind, expected);
      const RECT got = placeOf(dialog, control);
      EXPECT_TRUE(EqualRect(&got, &expected)) << "at " << describe(got) << ", expected " << describe(expected);
    }
    DestroyWindow(dialog);
  }
}

TEST_F(Templates, ControlsOfOtherTemplatesAreAbsentAndNothingIsExtra) {
  std::set<int> everyId;
  for (const Template& t : templates())
    for (const Expected& c : t.controls) everyId.insert(c.id);

  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    HWND dialog = CreateDialogParamW(dll, MAKEINTRESOURCEW(t.id), parent, bareDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << GetLastError();
    std::set<int> own;
    for (const Expected& c : t.controls) own.insert(c.id);
    for (const int id : everyId) {
      if (!own.count(id)) {
        EXPECT_EQ(GetDlgItem(dialog, id), nullptr) << "control " << id;
      }
    }

    int children = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, static_cast<int>(t.controls.size()));
    DestroyWindow(dialog);
  }
}

}  // namespace
}  // namespace kestrune::test
