// What the lists and the options page do for a real mouse and keyboard
// (SendInput), in the three layouts: a name cut by its column shows whole in
// a tip while the mouse rests on it; a folder row's menu plays and enqueues
// the folder's tree; the tree node under dragged rows is lit; the options
// page scrolls to its lower and right groups when the library is small, and
// switching the number of lists there fits the next view's columns.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "devhost/mouse.h"
#include "resources/resource_ids.h"
#include "shown_plugin.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;
namespace mouse = devhost::mouse;

const std::wstring kLongName = L"A very long name that the narrow name column cuts short.mp3";

struct MoveCopy {
  std::wstring destination;
  bool copy;
  int pane;
  bool operator==(const MoveCopy&) const = default;
};
std::vector<MoveCopy> asked;

class InputFixture : public ::testing::Test, protected MadeTree {
 protected:
  void SetUp() override {
    asked.clear();
    // The plugin's own owner, but for the moves and copies, which are noted.
    recorder.onMoveCopy = [](const std::u16string& destination, bool copy, int pane) {
      asked.push_back({toW(destination), copy, pane});
    };
    root = makeTempRoot(L"kestrune-lists-input");
    a = dir(L"A\\");
    dir(L"A\\sub\\");
    dir(L"A\\sub\\x\\");
    dir(L"A\\sub\\The Inner\\");
    b = dir(L"B\\");
    for (const wchar_t* f : {L"A\\sub\\x\\1.mp3", L"A\\sub\\x\\2.wav", L"A\\sub\\The Inner\\i.mp3", L"A\\sub\\s.mp3",
                             L"A\\sub\\cover.jpg", L"A\\sub\\list.m3u", L"A\\sub\\clip.avi", L"A\\a1.mp3", L"A\\b.mp3",
                             L"B\\b1.mp3"})
      file(f);
    file(L"A\\" + kLongName);
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"A", a}, {L"B", b}});
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    if (host) host->quit();
    host.end();
    options.remove();
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    removeAll();
  }

  // The plugin, run in this program, its windows on top and in front; with
  // `node`, that node's view open and its lists showing their rows.
  void start(const wchar_t* multiple, const wchar_t* node = L"A") {
    options.set(L"multiple", multiple);
    host.show(shownHostSettings(root), recorder);
    two = multiple[0] != L'0';
    onTop();
    if (!node) return;
    ASSERT_TRUE(host->selectNode(host->findNode(node)->id));
    ASSERT_TRUE(waitFor([&] { return rowOf(0, L"sub") >= 0 && (!two || rowOf(1, L"sub") >= 0); }));
  }
  void onTop() {
    HWND top = host->library();
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    for (int i = 0; i < 20 && GetForegroundWindow() != top; ++i) {
      SetForegroundWindow(top);
      host->pump(20);
    }
  }
  HWND view() { return host->view(); }
  HWND list(int pane) { return GetDlgItem(view(), pane == 0 ? IDC_LIST0 : IDC_LIST1); }
  int pane() const { return two ? 1 : 0; }  // where two lists show, the second
  bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    for (int waited = 0; waited < ms && !done(); waited += 20) host->pump(20);
    return done();
  }
  int rowOf(int p, const std::wstring& name) {
    HWND l = list(p);
    for (int i = 0; l && i < ListView_GetItemCount(l); ++i) {
      wchar_t text[300] = {};
      ListView_GetItemText(l, i, 0, text, 300);
      if (name == text) return i;
    }
    return -1;
  }
  // A point on a row's name, on the screen.
  POINT onName(int p, int row, int in = 8) {
    RECT rc{};
    ListView_GetItemRect(list(p), row, &rc, LVIR_LABEL);
    return mouse::onScreen(list(p), POINT{rc.left + in, (rc.top + rc.bottom) / 2});
  }
  // The pointer glides to a point in steps, as a hand moves it.
  void glide(POINT from, POINT to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
      mouse::moveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
      host->pump(30);
    }
  }
  HTREEITEM treeItem(const wchar_t* title) { return host->treeItem(title); }
  POINT onTreeNode(const wchar_t* title) {
    RECT rc{};
    TreeView_GetItemRect(host->tree(), treeItem(title), &rc, TRUE);
    return mouse::onScreen(host->tree(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  HTREEITEM litNode() { return TreeView_GetDropHilight(host->tree()); }
  RECT placeIn(HWND window, int id) {
    RECT rc{};
    GetWindowRect(GetDlgItem(window, id), &rc);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  // Whether the whole of a control is in its page's sight.
  bool inSight(HWND page, int id) {
    RECT client{}, rc = placeIn(page, id);
    GetClientRect(page, &client);
    return rc.left >= 0 && rc.top >= 0 && rc.right <= client.right && rc.bottom <= client.bottom;
  }
  POINT middleOf(HWND page, int id) {
    const RECT rc = placeIn(page, id);
    return mouse::onScreen(page, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
  std::vector<std::wstring> playlist() {
    std::vector<std::wstring> out;
    for (const auto& item : host->model().playlist) out.push_back(folded(item.path));
    return out;
  }
  std::wstring status(int p) {
    wchar_t text[200] = {};
    GetDlgItemTextW(view(), statusControlId(p, two), text, 200);
    return text;
  }

  RecordingOwner recorder;
  ShownPlugin host;
  std::wstring a, b;
  OptionsFile options;
  bool two = false;
};

class ListsInput : public InputFixture, public ::testing::WithParamInterface<const wchar_t*> {};
class OptionsPageInput : public InputFixture {};

std::string layoutName(const ::testing::TestParamInfo<const wchar_t*>& layout) {
  return layout.param[0] == L'0' ? "OneList" : layout.param[0] == L'1' ? "SideBySide" : "Stacked";
}
INSTANTIATE_TEST_SUITE_P(Layouts, ListsInput, ::testing::Values(L"0", L"1", L"2"), layoutName);

std::wstring tipText(HWND tip, HWND list) {
  wchar_t text[300] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = list;
  tool.uId = 1;
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 300, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// The name column is narrow: the long name is cut, the short ones are not.
TEST_P(ListsInput, ANameCutByItsColumnShowsWholeInATipWhereTheMouseRests) {
  options.set(L"cwids0", L"150");
  start(GetParam());
  const int p = pane();
  HWND l = list(p);
  const int longRow = rowOf(p, kLongName), shortRow = rowOf(p, L"b.mp3");
  ASSERT_GE(longRow, 0);
  ASSERT_GE(shortRow, 0);
  auto tipShown = [&] { return plugin().browser.tipWindow && IsWindowVisible(plugin().browser.tipWindow); };
  mouse::moveTo(onName(p, shortRow));
  host->pump(50);
  glide(onName(p, shortRow), onName(p, longRow), 4);
  ASSERT_TRUE(waitFor(tipShown, 5000)) << "the tip comes once the mouse rests";
  HWND tip = plugin().browser.tipWindow;
  EXPECT_EQ(tipText(tip, l), kLongName) << "the name whole";
  // Laid over the name: it starts near the name's left edge, on its row.
  RECT shown{}, label{};
  GetWindowRect(tip, &shown);
  ListView_GetItemRect(l, longRow, &label, LVIR_LABEL);
  MapWindowPoints(l, nullptr, reinterpret_cast<POINT*>(&label), 2);
  EXPECT_LE(std::abs(shown.left - label.left), 12) << "the tip starts at the name";
  EXPECT_TRUE(shown.top <= label.bottom && shown.bottom >= label.top) << "the tip is on the name's row";
  EXPECT_GT(shown.right - shown.left, label.right - label.left) << "wider than the column";
  // To a name that fits: the tip goes and does not come back there.
  glide(onName(p, longRow), onName(p, shortRow), 4);
  EXPECT_TRUE(waitFor([&] { return !tipShown(); }, 3000));
  host->pump(900);
  EXPECT_FALSE(tipShown()) << "b.mp3 is not cut";
  // Back on the long name, then a click: the tip goes.
  glide(onName(p, shortRow), onName(p, longRow), 2);
  ASSERT_TRUE(waitFor(tipShown, 5000));
  mouse::click(onName(p, longRow));
  EXPECT_TRUE(waitFor([&] { return !tipShown(); }, 3000));
}

// The folder row's menu: Play folder replaces the playlist with every song
// below the folder, subfolders first, in name order; Enqueue folder adds
// them after what is there. Playlists and other files are no songs.
TEST_P(ListsInput, AFolderRowsMenuPlaysAndEnqueuesItsWholeTree) {
  start(GetParam());
  const int p = pane();
  host->model().playlist = {{L"C:\\before.mp3", L"", 0}};
  auto choose = [&](int downs) {
    const POINT at = onName(p, rowOf(p, L"sub"));
    mouse::click(at);  // the row alone selected
    host->pump(50);
    mouse::click(at, true);
    for (int i = 0; i < downs; ++i) input::pressKey(VK_DOWN);
    input::pressKey(VK_RETURN);
  };
  const std::wstring sub = folded(a + L"sub\\");
  const std::vector<std::wstring> tree = {sub + L"the inner\\i.mp3", sub + L"x\\1.mp3", sub + L"x\\2.wav",
                                          sub + L"clip.avi", sub + L"s.mp3"};
  choose(3);  // Play, Enqueue, Play folder
  ASSERT_TRUE(waitFor([&] { return playlist() == tree; })) << "Play folder replaced the playlist";
  EXPECT_TRUE(waitFor([&] { return status(p) == L"Playing 5 songs"; })) << std::string(status(p).begin(), status(p).end());
  host->model().playlist = {{L"C:\\before.mp3", L"", 0}};
  choose(4);  // ... Enqueue folder
  std::vector<std::wstring> after = {L"c:\\before.mp3"};
  after.insert(after.end(), tree.begin(), tree.end());
  ASSERT_TRUE(waitFor([&] { return playlist() == after; })) << "Enqueue folder added to it";
  EXPECT_TRUE(waitFor([&] { return status(p) == L"Enqueued 5 songs"; }));
}

// Rows dragged over the library's tree light the node a drop would go into,
// as a folder row is lit; the root node and the way back into the view
// light none, and none stays lit after the drop.
TEST_P(ListsInput, TheTreeNodeUnderDraggedRowsIsLit) {
  start(GetParam());
  const int p = pane();
  const int a1 = rowOf(p, L"a1.mp3");
  ListView_SetItemState(list(p), -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list(p), a1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const POINT row = onName(p, a1);
  mouse::moveTo(row);
  host->pump(50);
  mouse::press(row);  // on a selected row, which keeps the selection
  glide(row, POINT{row.x + 30, row.y + 30}, 3);  // the list begins the drag
  ASSERT_TRUE(waitFor([&] { return GetCapture() == view(); }, 3000)) << "the view holds the mouse for the drag";
  // The mapped folders' nodes come in as their checks end, on threads.
  ASSERT_TRUE(waitFor([&] { return treeItem(L"A") && treeItem(L"B"); })) << "both nodes in the tree";
  const POINT nodeB = onTreeNode(L"B");
  glide(POINT{row.x + 30, row.y + 30}, nodeB);
  EXPECT_TRUE(waitFor([&] { return litNode() == treeItem(L"B"); }, 3000)) << "B is lit";
  glide(nodeB, onTreeNode(L"Browser"), 3);
  EXPECT_TRUE(waitFor([&] { return litNode() == nullptr; }, 3000)) << "the root node takes no drop";
  glide(onTreeNode(L"Browser"), nodeB, 3);
  EXPECT_TRUE(waitFor([&] { return litNode() == treeItem(L"B"); }, 3000));
  glide(nodeB, row);
  EXPECT_TRUE(waitFor([&] { return litNode() == nullptr; }, 3000)) << "back in the view";
  glide(row, nodeB);
  ASSERT_TRUE(waitFor([&] { return litNode() == treeItem(L"B"); }, 3000));
  mouse::release(nodeB);
  EXPECT_TRUE(waitFor([&] { return !asked.empty(); }, 3000));
  EXPECT_EQ(asked, (std::vector<MoveCopy>{{b, false, p}}));
  EXPECT_EQ(litNode(), nullptr) << "nothing stays lit";
}

// On a 640 x 480 screen, whose height the library shares with the player's
// own window, the options page is smaller than its groups: its scroll bars
// bring the lowest and the rightmost ones into sight, clicked as a person
// clicks them, and a click there works; the wheel scrolls it too.
TEST_F(OptionsPageInput, TheOptionsPageScrollsAt640By480) {
  start(L"0", nullptr);
  SetWindowPos(host->library(), HWND_TOPMOST, 0, 0, 640, 400, SWP_SHOWWINDOW);
  ASSERT_TRUE(host->selectNode(host->nodes().at(0).id));
  HWND page = view();
  host->pump(100);
  ASSERT_FALSE(inSight(page, IDC_OPTIONS_TWO_HORIZONTALLY)) << "below the page's bottom";
  ASSERT_FALSE(inSight(page, IDC_OPTIONS_EDIT_POSITIONS)) << "past the page's right edge";
  ASSERT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_HSCROLL);
  RECT frame{}, client{};
  GetWindowRect(page, &frame);
  GetClientRect(page, &client);
  const POINT corner = mouse::onScreen(page, POINT{client.right, client.bottom});
  // Each bar's track just before its far arrow: a page on.
  const POINT down{corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2, corner.y - GetSystemMetrics(SM_CYVSCROLL) - 4};
  const POINT right{corner.x - GetSystemMetrics(SM_CXHSCROLL) - 4, corner.y + GetSystemMetrics(SM_CYHSCROLL) / 2};
  for (int i = 0; i < 4 && !inSight(page, IDC_OPTIONS_TWO_HORIZONTALLY); ++i) {
    mouse::click(down);
    host->pump(100);
  }
  ASSERT_TRUE(inSight(page, IDC_OPTIONS_TWO_HORIZONTALLY));
  EXPECT_FALSE(inSight(page, IDC_OPTIONS_HEADING)) << "the canvas moved up";
  mouse::click(middleOf(page, IDC_OPTIONS_TWO_HORIZONTALLY));
  EXPECT_TRUE(waitFor([&] { return plugin().options.layout == Layout::Stacked; }, 3000));
  for (int i = 0; i < 4 && !inSight(page, IDC_OPTIONS_EDIT_POSITIONS); ++i) {
    mouse::click(right);
    host->pump(100);
  }
  ASSERT_TRUE(inSight(page, IDC_OPTIONS_EDIT_POSITIONS));
  mouse::click(middleOf(page, IDC_OPTIONS_EDIT_POSITIONS));
  EXPECT_TRUE(waitFor([&] { return ownWindow(nullptr, L"Positions editor") != nullptr; }, 3000));
  // The wheel, as the page's controls pass it on to the page on Windows
  // (Wine's SendInput delivers no wheel turns here): a notch is three lines
  // of 16 pixels, and the top is as far as it goes.
  const int scrolled = GetScrollPos(page, SB_VERT);
  ASSERT_GT(scrolled, 48);
  SendMessageW(page, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(GetScrollPos(page, SB_VERT), scrolled - 48);
  for (int i = 0; i < 5; ++i) SendMessageW(page, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(GetScrollPos(page, SB_VERT), 0);
  // Made large again, the page shows whole with its links at the bottom.
  SetWindowPos(host->library(), HWND_TOPMOST, 0, 0, 1100, 760, SWP_SHOWWINDOW);
  host->pump(100);
  EXPECT_TRUE(inSight(page, IDC_OPTIONS_HEADING));
  EXPECT_TRUE(inSight(page, IDC_OPTIONS_EDIT_POSITIONS));
  EXPECT_FALSE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL) << "no bar where the page fits";
  GetClientRect(page, &client);
  EXPECT_GT(placeIn(page, IDC_OPTIONS_PLAYER_LINK).bottom, client.bottom - 30) << "the links keep to the bottom";
}

// Switching the number of lists on the options page, with a click, fits
// the columns of the next view to its lists: nothing but the name column's
// room changes, and the columns fill each list without passing it.
TEST_F(OptionsPageInput, SwitchingBetweenOneAndTwoListsFitsTheColumns) {
  options.set(L"showlength", L"1");
  options.set(L"shownumber", L"1");
  start(L"0", nullptr);
  SetWindowPos(host->library(), HWND_TOPMOST, 0, 0, 1100, 760, SWP_SHOWWINDOW);
  auto columnsWidth = [&](HWND l) {
    int sum = 0;
    for (int i = 0; i < Header_GetItemCount(ListView_GetHeader(l)); ++i) sum += ListView_GetColumnWidth(l, i);
    return sum;
  };
  for (const int button : {IDC_OPTIONS_TWO_VERTICALLY, IDC_OPTIONS_ONE_WINDOW, IDC_OPTIONS_TWO_HORIZONTALLY}) {
    SCOPED_TRACE(testing::Message() << "button " << button);
    ASSERT_TRUE(host->selectNode(host->nodes().at(0).id));
    host->pump(50);
    mouse::click(middleOf(view(), button));
    host->pump(100);
    ASSERT_TRUE(host->selectNode(host->findNode(L"A")->id));
    two = button != IDC_OPTIONS_ONE_WINDOW;
    ASSERT_TRUE(waitFor([&] { return rowOf(0, L"sub") >= 0; }));
    for (int p = 0; p < (two ? 2 : 1); ++p) {
      RECT client{};
      GetClientRect(list(p), &client);
      const int sum = columnsWidth(list(p));
      EXPECT_LE(sum, client.right) << "pane " << p << ": the columns pass the list";
      EXPECT_GE(sum, client.right - 24) << "pane " << p << ": the columns leave the list half empty";
    }
  }
}

}  // namespace
}  // namespace kestrune::test
