// Drag and drop in a real view, run in this program with its moves and
// copies caught before they reach the file operations: what is dragged,
// where the drop goes, the highlight, the cursor, the drop menu, the tree
// nodes and the enqueue outside.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "resources/resource_ids.h"
#include "shown_plugin.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;
namespace input = devhost::input;

// Performs drags in the plugin's lists with simulated mouse input and checks where each drop would
// go. A RecordingOwner stands in for the plugin's own owner, so a move or copy request ends in
// recordMoveCopy, which fills asked and draggedAtDrop instead of touching files. A test calls
// start, beginDrag, moveTo and release in that order and then reads the two vectors. They are
// globals, so SetUp empties them, while TearDown closes the host and puts the real owner back.
struct MoveCopy {
  std::wstring destination;
  bool copy;
  int pane;
  bool operator==(const MoveCopy&) const = default;
};
std::vector<MoveCopy> asked;
// Gets one entry together with each entry of asked, so equal indices mean the same drop until a
// test clears asked alone.
std::vector<std::vector<std::wstring>> draggedAtDrop;  // pane 0's selected rows at each drop
// Has to read the lists during the drop itself: dropTargetRow is back to -1 once release returns.
// The pane is the one the drag began in, not the one it ended over.
void recordMoveCopy(const std::u16string& destination, bool copy, int pane) {
  asked.push_back({toW(destination), copy, pane});
  // What the file operations would take: the selection but the lit target.
  std::vector<std::wstring> selected;
  HWND list = plugin().browser.lists[static_cast<std::size_t>(pane)].window();
  // Starting at -1 lets the search include row 0; it ends when the list returns -1 for no further
  // row.
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
    // A lit folder counts as selected in its own list. With a1.mp3 and a2.mp3 dragged onto sub,
    // the selection is sub, a1.mp3 and a2.mp3, and this leaves the two songs.
    if (row == plugin().panes[static_cast<std::size_t>(pane)].dropTargetRow) continue;
    wchar_t text[260] = {};
    ListView_GetItemText(list, row, 0, text, 260);
    selected.push_back(text);
  }
  draggedAtDrop.push_back(selected);
}

class Drag : public ::testing::Test, protected MadeTree {
 protected:
  void SetUp() override {
    asked.clear();
    draggedAtDrop.clear();
    recorder.onMoveCopy = recordMoveCopy;  // the moves and copies are caught
    root = makeTempRoot(L"kestrune-drag");
    a = dir(L"A\\");
    dir(L"A\\sub\\");
    b = dir(L"B\\");
    for (const wchar_t* f : {L"A\\a1.mp3", L"A\\a2.mp3", L"A\\sub\\s.mp3", L"B\\b1.mp3"}) file(f);
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"A", a}, {L"B", b}});
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    host.end();
    options.remove();
    removeAll();
  }

  // The plugin, run in this program, with a view of node A open.
  void start(const wchar_t* multiple, bool acceptDrops = true) {
    options.set(L"multiple", multiple);
    devhost::Settings s = shownHostSettings(root);
    s.acceptDrops = acceptDrops;
    host.show(s, recorder);
    // Other test programs share the desktop: keep this host's windows on top.
    SetWindowPos(host->library(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(host->selectNode(host->findNode(L"A")->id));
    ASSERT_TRUE(waitRows(IDC_LIST0, aRows));
    if (multiple[0] != L'0') {
      ASSERT_TRUE(waitRows(IDC_LIST1, aRows));
    }
  }
  RecordingOwner recorder;
  HWND view() { return host->view(); }
  HWND list(int id) { return GetDlgItem(view(), id); }
  std::vector<std::wstring> rows(int id) {
    std::vector<std::wstring> out;
    HWND l = list(id);
    for (int i = 0; l && i < ListView_GetItemCount(l); ++i) {
      wchar_t text[260] = {};
      ListView_GetItemText(l, i, 0, text, 260);
      out.push_back(text);
    }
    return out;
  }
  bool waitRows(int id, const std::vector<std::wstring>& expected) {
    for (int i = 0; i < 150 && rows(id) != expected; ++i) host->pump(20);
    return rows(id) == expected;
  }
  int rowOf(int id, const std::wstring& name) {
    const auto r = rows(id);
    const auto it = std::find(r.begin(), r.end(), name);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
  }
  POINT rowPoint(int id, int row) {
    RECT rc{};
    ListView_GetItemRect(list(id), row, &rc, LVIR_LABEL);
    POINT p{rc.left + 4, (rc.top + rc.bottom) / 2};
    ClientToScreen(list(id), &p);
    return p;
  }
  POINT belowRows(int id) {
    RECT rc{};
    GetClientRect(list(id), &rc);
    POINT p{20, rc.bottom - 20};
    ClientToScreen(list(id), &p);
    return p;
  }
  // Selects the rows, presses the button on the first and moves the mouse
  // away with it held: the list begins the drag.
  void beginDrag(int id, const std::vector<std::wstring>& names, bool right = false) {
    onTop();
    HWND l = list(id);
    for (std::size_t i = 0; i < names.size(); ++i) input::clickRow(l, rowOf(id, names[i]), i > 0);
    host->pump(20);
    RECT rc{};
    ListView_GetItemRect(l, rowOf(id, names[0]), &rc, LVIR_LABEL);
    const LPARAM at = MAKELPARAM(rc.left + 4, (rc.top + rc.bottom) / 2);
    const LPARAM away = MAKELPARAM(rc.left + 4, (rc.top + rc.bottom) / 2 + 40);
    // The button goes down on a selected row, which keeps the selection.
    const WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
    PostMessageW(l, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button, at);
    PostMessageW(l, WM_MOUSEMOVE, button, away);
    host->pump(50);
    ASSERT_EQ(GetCapture(), view()) << "the view holds the mouse for the drag";
  }
  // Other test programs' windows may have come up over ours meanwhile.
  void onTop() {
    SetWindowPos(host->library(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The pointer at a screen point: the view holds the capture, so the
  // message is the view's, in its client coordinates.
  void moveTo(POINT screen) {
    POINT client = screen;
    ScreenToClient(view(), &client);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(view(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  }
  void release(POINT screen, bool right = false) {
    POINT client = screen;
    ScreenToClient(view(), &client);
    SendMessageW(view(), right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    host->pump(50);
  }
  POINT treeNodePoint(const wchar_t* title) {
    RECT rc{};
    if (!TreeView_GetItemRect(host->tree(), host->treeItem(title), &rc, TRUE)) return POINT{-1, -1};
    POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(host->tree(), &p);
    return p;
  }
  static HCURSOR noDrop() { return LoadCursorW(nullptr, IDC_NO); }
  // A point on the player's window, which stands below the library's.
  POINT besideTheLibrary() {
    SetWindowPos(host->player(), HWND_TOPMOST, 0, 705, 300, 60, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT rc{};
    GetWindowRect(host->player(), &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }

  ShownPlugin host;
  std::wstring a, b;
  OptionsFile options;
  const std::vector<std::wstring> aRows{L"..", L"sub", L"a1.mp3", L"a2.mp3"};
};

TEST_F(Drag, OntoAFolderRowOfTheSameListMovesIntoIt) {
  start(L"0");
  beginDrag(IDC_LIST0, {L"a1.mp3", L"a2.mp3"});
  moveTo(rowPoint(IDC_LIST0, rowOf(IDC_LIST0, L"sub")));
  EXPECT_EQ(plugin().panes[0].dropTargetRow, rowOf(IDC_LIST0, L"sub"));
  EXPECT_TRUE(plugin().browser.lists[0].isSelected(rowOf(IDC_LIST0, L"sub"))) << "the folder is lit";
  EXPECT_EQ(GetCursor(), plugin().dropCursor);
  release(rowPoint(IDC_LIST0, rowOf(IDC_LIST0, L"sub")));
  // The destination is the list's folder joined with the row's name, without a trailing backslash;
  // false means move and 0 is the source pane.
  ASSERT_EQ(asked, (std::vector<MoveCopy>{{a + L"sub", false, 0}}));
  EXPECT_EQ(draggedAtDrop[0], (std::vector<std::wstring>{L"a1.mp3", L"a2.mp3"})) << "the folder row is not dragged";
  EXPECT_EQ(plugin().panes[0].dropTargetRow, -1);
  EXPECT_NE(GetCapture(), view());
}

TEST_F(Drag, OntoTheEmptyPartOfTheSameListNothingHappens) {
  start(L"0");
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  moveTo(belowRows(IDC_LIST0));
  // The empty part stands for the folder the list shows, and the dragged song is already in it.
  EXPECT_EQ(GetCursor(), noDrop());
  release(belowRows(IDC_LIST0));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Drag, TheParentRowAndSongRowsOfTheOtherListAreNoTargets) {
  start(L"1");
  // ".." dragged with a song leaves the selection at the first move.
  beginDrag(IDC_LIST0, {L"..", L"a1.mp3"});
  moveTo(rowPoint(IDC_LIST1, rowOf(IDC_LIST1, L"a2.mp3")));
  EXPECT_FALSE(plugin().browser.lists[0].isSelected(0)) << "\"..\" is not dragged";
  // The row under the pointer is recorded even when it is no valid target, here row 3. A
  // dropTargetRow of 0 or more therefore does not mean that a drop would be accepted.
  EXPECT_EQ(plugin().panes[1].dropTargetRow, rowOf(IDC_LIST1, L"a2.mp3"));
  EXPECT_FALSE(plugin().browser.lists[1].isSelected(rowOf(IDC_LIST1, L"a2.mp3"))) << "a song row is not lit";
  EXPECT_EQ(GetCursor(), noDrop());
  release(rowPoint(IDC_LIST1, rowOf(IDC_LIST1, L"a2.mp3")));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Drag, OntoTheOtherListsEmptyPartMovesIntoItsFolderUnlessItIsTheSame) {
  start(L"1");
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  moveTo(belowRows(IDC_LIST1));
  release(belowRows(IDC_LIST1));
  EXPECT_TRUE(asked.empty()) << "both lists show A";
  // Pane 1 goes into B.
  input::doubleClickRow(list(IDC_LIST1), rowOf(IDC_LIST1, L".."));
  ASSERT_TRUE(waitRows(IDC_LIST1, {L"..", L"A", L"B", L"ml_kestrune_options.ini"}));
  input::doubleClickRow(list(IDC_LIST1), rowOf(IDC_LIST1, L"B"));
  ASSERT_TRUE(waitRows(IDC_LIST1, {L"..", L"b1.mp3"}));
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  moveTo(belowRows(IDC_LIST1));
  EXPECT_EQ(GetCursor(), plugin().dropCursor);
  release(belowRows(IDC_LIST1));
  // The request names pane 0, where the drag began, although the drop was on pane 1. No clearing
  // was needed, since the first drop added nothing.
  EXPECT_EQ(asked, (std::vector<MoveCopy>{{b, false, 0}}));
}

TEST_F(Drag, OntoTheParentRowMovesIntoTheParentFolder) {
  start(L"1");
  input::doubleClickRow(list(IDC_LIST1), rowOf(IDC_LIST1, L"sub"));
  ASSERT_TRUE(waitRows(IDC_LIST1, {L"..", L"s.mp3"}));
  // From A\sub\ onto pane 0's "..": into the root.
  beginDrag(IDC_LIST1, {L"s.mp3"});
  moveTo(rowPoint(IDC_LIST0, 0));
  release(rowPoint(IDC_LIST0, 0));
  // Pane 1 is the source this time. Row 0 of pane 0 leads from A up to the root.
  EXPECT_EQ(asked, (std::vector<MoveCopy>{{root, false, 1}}));
  // From A\ onto pane 1's "..", which stands for A\ itself: a left drop does nothing.
  asked.clear();
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  // Pane 1 still shows A\sub, so its parent row means A, the folder a1.mp3 is already in.
  moveTo(rowPoint(IDC_LIST1, 0));
  release(rowPoint(IDC_LIST1, 0));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Drag, ARightDropAsksMoveCopyOrCancel) {
  start(L"1");
  const struct {
    UINT command;
    std::vector<MoveCopy> expected;
  } cases[] = {
      {IDM_MOVE_HERE, {{a + L"sub", false, 0}}},
      {IDM_COPY_HERE, {{a + L"sub", true, 0}}},
      {IDM_CANCEL_DROP, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    asked.clear();
    beginDrag(IDC_LIST0, {L"a1.mp3"}, true);
    moveTo(rowPoint(IDC_LIST1, rowOf(IDC_LIST1, L"sub")));
    auto menu = MenuDriver::choosing(c.command);
    release(rowPoint(IDC_LIST1, rowOf(IDC_LIST1, L"sub")), true);
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"Move here", L"Copy here", L"", L"Cancel"}));
    EXPECT_EQ(asked, c.expected);
    EXPECT_FALSE(plugin().browser.lists[1].isSelected(rowOf(IDC_LIST1, L"sub"))) << "the highlight goes";
  }
}

TEST_F(Drag, OntoAPluginNodeOfTheTree) {
  start(L"0");
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  moveTo(treeNodePoint(L"B"));
  host->clearLog();
  release(treeNodePoint(L"B"));
  EXPECT_EQ(asked, (std::vector<MoveCopy>{{b, false, 0}}));
  EXPECT_EQ(host->logOf(LogEntry::Library, library::kDragOver).size(), 1u);
  EXPECT_EQ(host->logOf(LogEntry::Library, library::kDragDropped).size(), 1u);
  // With the right button the drop menu asks first.
  asked.clear();
  beginDrag(IDC_LIST0, {L"a1.mp3"}, true);
  moveTo(treeNodePoint(L"B"));
  auto menu = MenuDriver::choosing(IDM_COPY_HERE);
  release(treeNodePoint(L"B"), true);
  EXPECT_EQ(asked, (std::vector<MoveCopy>{{b, true, 0}}));
  // The root node takes nothing.
  asked.clear();
  beginDrag(IDC_LIST0, {L"a1.mp3"});
  moveTo(treeNodePoint(L"Browser"));
  release(treeNodePoint(L"Browser"));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Drag, OutsideOnNoNodeTheRowsAreEnqueued) {
  start(L"0");
  // Taken before the drag begins, because it moves and shows the player's window.
  const POINT outside = besideTheLibrary();
  beginDrag(IDC_LIST0, {L"a1.mp3", L"a2.mp3"});
  moveTo(outside);
  host->clearLog();
  release(outside);
  EXPECT_TRUE(asked.empty());
  const auto requests = host->logOf(LogEntry::Library, library::kPlayRequest);
  // Each dragged row makes a request of its own, so two songs give two.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0].detail.find(L"enqueue=1"), std::wstring::npos);
  EXPECT_EQ(host->logOf(LogEntry::Library, library::kDragDropped).size(), 1u);
}

TEST_F(Drag, ARightDropOutsideThatTheLibraryRefusesDoesNothing) {
  // The second argument makes the library refuse drops. The refusal comes before any menu, so this
  // right drop needs no MenuDriver.
  start(L"0", false);
  const POINT outside = besideTheLibrary();
  beginDrag(IDC_LIST0, {L"a1.mp3"}, true);
  moveTo(outside);
  host->clearLog();
  release(outside, true);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(host->logOf(LogEntry::Library, library::kPlayRequest).empty());
  EXPECT_EQ(host->logOf(LogEntry::Library, library::kDragOver).size(), 1u);
  EXPECT_TRUE(host->logOf(LogEntry::Library, library::kDragDropped).empty()) << "no 0x301 after a refusal";
}

}  // namespace
}  // namespace kestrune::test
