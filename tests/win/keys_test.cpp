// The keyboard in a real view, run in this program with the file operations
// caught: keys go to the focused control as a keyboard sends them (SendInput),
// through the host's loop and its dialog manager. The lists' keys run as one
// table over the three layouts, on the second list where there are two;
// then Tab, the path box, the panel and Esc in the dialogs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "browser/folder_look_win.h"
#include "browser/panel.h"
#include "base/text_win.h"
#include "browser/view_parts_win.h"
#include "devhost/input.h"
#include "dialogs/about_win.h"
#include "fileops/fileops_win.h"
#include "resources/resource_ids.h"
#include "shown_plugin.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

// Any unit from 0x80 up becomes '?', so the result has one byte for each unit and is good only for
// traces and failure texts. Paths that are compared stay wide.
std::string toUtf8(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::vector<std::wstring> asked;  // what the caught operations were asked, as text
// Reads the names from the control itself, top row first, whatever order they were selected in:
// selecting t20.mp3 and then a2.mp3 gives "a2.mp3,t20.mp3". Nothing selected gives an empty
// string.
std::wstring selectedNames(int pane) {
  HWND list = plugin().browser.lists[static_cast<std::size_t>(pane)].window();
  std::wstring names;
  // Starting from -1 makes the search begin at row 0 and include it; the same -1 as an answer ends
  // the loop.
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
    wchar_t text[260] = {};
    ListView_GetItemText(list, row, 0, text, 260);
    names += (names.empty() ? L"" : L",") + std::wstring(text);
  }
  return names;
}

// The parameter is the layout as the options file writes it: "0" has one list, "1" and "2" have
// two. Tests made with TEST_F have no parameter, so they hand start() a layout themselves and must
// not call GetParam.
class Keys : public ::testing::TestWithParam<const wchar_t*>, public MadeTree {
 public:
  void SetUp() override {
    asked.clear();
    // Delete names no files in its call, so the selection is read at the moment of asking. These
    // callbacks only write down what was asked: no file is deleted, renamed or created, and the
    // same tree serves case after case.
    recorder.onDelete = [](int pane, bool) { asked.push_back(L"delete " + std::to_wstring(pane) + L" " + selectedNames(pane)); };
    recorder.onCreateFolder = [](const std::u16string& path) { asked.push_back(L"create " + toW(path)); };
    recorder.onRename = [](const std::u16string& from, const std::u16string& to, bool) {
      asked.push_back(L"rename " + toW(from) + L" -> " + toW(to));
    };
    root = makeTempRoot(L"kestrune-keys");
    a = dir(L"A\\");
    dir(L"A\\sub\\");
    b = dir(L"B\\");
    file(L"A\\sub\\s.mp3");
    file(L"A\\a1.mp3");
    file(L"A\\a2.mp3");
    file(L"B\\b1.mp3");
    // Numbers from 10 to 79 all have two digits, so name order is also number order and aRows()
    // can list them by counting.
    for (int i = 0; i < kSongs; ++i) file(L"A\\t" + std::to_wstring(10 + i) + L".mp3");
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"A", a}, {L"B", b}});
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    // The view ends before its options file and its folders are deleted under it.
    host.end();
    options.remove();
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    // Only the F5 case makes this file and it deletes it again itself; when it is already gone the
    // call just fails.
    DeleteFileW((a + L"a0.mp3").c_str());
    removeAll();
  }

  // The plugin with a view of node A in the layout `multiple`.
  void start(const wchar_t* multiple) {
    // Written before the host shows the plugin, so the view is built in this layout. A failed
    // ASSERT in here leaves only start(), not the test that called it.
    options.set(L"multiple", multiple);
    host.show(shownHostSettings(root), recorder);
    two = multiple[0] != L'0';
    ASSERT_TRUE(host->selectNode(host->findNode(L"A")->id));
    ASSERT_TRUE(waitRows(0, aRows()));
    // Both lists begin on the same folder, so a test can tell later whether the list it did not
    // touch has changed.
    if (two) {
      ASSERT_TRUE(waitRows(1, aRows()));
    }
  }
  HWND view() { return host->view(); }
  HWND control(int id) { return GetDlgItem(view(), id); }
  static int listId(int pane) { return pane == 0 ? IDC_LIST0 : IDC_LIST1; }
  static int pathId(int pane) { return pane == 0 ? IDC_PATH0 : IDC_PATH1; }
  HWND list(int pane) { return control(listId(pane)); }
  // What the control shows, not what the pane's data holds. A layout without this list gives an
  // empty result, since its window is null.
  std::vector<std::wstring> rows(int pane) {
    std::vector<std::wstring> out;
    HWND l = list(pane);
    for (int i = 0; l && i < ListView_GetItemCount(l); ++i) {
      wchar_t text[260] = {};
      ListView_GetItemText(l, i, 0, text, 260);
      out.push_back(text);
    }
    return out;
  }
  // The condition is asked before the first pump and once more after the last, so it may run up to
  // 151 times and must have no effect of its own. One that holds already returns at once, without
  // pumping; a check that nothing changes therefore needs a pump of its own first.
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 150 && !done(); ++i) host->pump(20);
    return done();
  }
  bool waitRows(int pane, const std::vector<std::wstring>& expected) {
    return waitFor([&] { return rows(pane) == expected; });
  }
  // The spelling must match exactly, letter case too; -1 means no such row.
  int rowOf(int pane, const std::wstring& name) {
    const auto r = rows(pane);
    const auto it = std::find(r.begin(), r.end(), name);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
  }
  std::wstring text(int id) {
    wchar_t buffer[300] = {};
    GetDlgItemTextW(view(), id, buffer, 300);
    return buffer;
  }
  // Which control holds the line depends on the layout, so this is right only after start() has
  // set `two`.
  std::wstring status(int pane) { return text(statusControlId(pane, two)); }
  // The order the pane is expected to keep: the parent row, then the folder, then the songs by
  // name. With 70 songs that makes 74 rows, t10.mp3 at index 4 and t79.mp3 at index 73.
  std::vector<std::wstring> aRows() {
    std::vector<std::wstring> r{L"..", L"sub", L"a1.mp3", L"a2.mp3"};
    for (int i = 0; i < kSongs; ++i) r.push_back(L"t" + std::to_wstring(10 + i) + L".mp3");
    return r;
  }
  // The pane shows A again, whatever a case did to it.
  void backToA(int pane) {
    // Sets the folder in the pane's data and loads it, going round the keys and the path box under
    // test. The rows come in later, hence the wait.
    plugin().panes[static_cast<std::size_t>(pane)].folder = toU16(a);
    startPaneLoad(plugin().browserContext, pane);
    ASSERT_TRUE(waitRows(pane, aRows()));
  }
  // Only the rows named are selected, the first of them focused.
  void select(int pane, const std::vector<std::wstring>& names) {
    HWND l = list(pane);
    // Row -1 stands for every row, so whatever an earlier case left selected or focused is cleared
    // first.
    ListView_SetItemState(l, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int row = rowOf(pane, names[i]);
      ASSERT_GE(row, 0) << std::string(names[i].begin(), names[i].end());
      // The state serves as its own mask: for the later names the focus bit is not in it, so the
      // focus stays on the first. {t20.mp3, a2.mp3} selects both and leaves t20.mp3 focused,
      // though a2.mp3 is higher up.
      const UINT state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
      ListView_SetItemState(l, row, state, state);
    }
  }
  // The keyboard's focus on a control of the host's window, as a click there gives it.
  void focus(HWND target) {
    // SendInput sends keys to whichever window is in the foreground, not to a window of the
    // caller's choice, so the top window must come forward as well as the control take the focus.
    // Windows may refuse or delay the change, hence the repeated tries.
    HWND top = GetAncestor(target, GA_ROOT);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A focused child counts too, so a whole dialog can be the target.
    auto focused = [&] { return GetFocus() == target || IsChild(target, GetFocus()); };
    for (int i = 0; i < 50 && (GetForegroundWindow() != top || !focused()); ++i) {
      SetForegroundWindow(top);
      SetFocus(target);
      host->pump(20);
    }
    ASSERT_TRUE(focused());
  }
  void press(WORD key, unsigned modifiers = input::kNoModifier) {
    // The key only enters the input queue here; nothing acts on it until the host's loop is
    // pumped.
    input::pressKey(key, modifiers);
    host->pump(50);
  }
  int focusedId() { return GetDlgCtrlID(GetFocus()); }

  // Songs t10.mp3 and on: more rows than the tallest list shows.
  static constexpr int kSongs = 70;
  // Declared before the host that is given it, so it is destroyed after the host and outlives any
  // call made while the host ends.
  RecordingOwner recorder;
  ShownPlugin host;
  std::wstring a, b;
  OptionsFile options;
  bool two = false;
};

// The second list where there are two: the keys act on the list that has
// the focus, and the other is left alone.
int keyPane(const wchar_t* multiple) { return multiple[0] == L'0' ? 0 : 1; }

// One row of the table. The first name in `selected` also gets the focus, and an empty list leaves
// no row selected or focused. `effect` is a plain function pointer, so its lambdas can capture
// nothing and get the fixture as an argument.
struct KeyCase {
  const char* what;
  std::vector<std::wstring> selected;
  WORD key;
  unsigned modifiers;
  // Checks what the key did to the pane (the fixture, the pane).
  void (*effect)(Keys& t, int pane);
};

std::wstring nameAt(Keys& t, int pane, int row) {
  const auto r = t.rows(pane);
  return row >= 0 && row < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(row)] : L"<none>";
}

// B is a row of the root alone, so its presence tells that the pane has left A and finished
// loading.
void showsRoot(Keys& t, int pane) {
  EXPECT_TRUE(t.waitFor([&] { return t.rowOf(pane, L"B") >= 0; })) << "the parent folder's rows";
  EXPECT_EQ(t.text(pane == 0 ? IDC_PATH0 : IDC_PATH1), t.root);
}

std::wstring focusedName(Keys& t, int pane) {
  return nameAt(t, pane, ListView_GetNextItem(t.list(pane), -1, LVNI_FOCUSED));
}

// All cases run one after another in one view. Each starts from A's rows and its own selection,
// with an empty playlist and nothing asked, so a new case may count on those but not on what the
// case before it did.
const KeyCase kListKeys[] = {
    {"Enter on a folder opens it", {L"sub"}, VK_RETURN, 0,
     [](Keys& t, int pane) { EXPECT_TRUE(t.waitRows(pane, {L"..", L"s.mp3"})); }},
    {"Enter activates the highest selected row: the song plays, the folder above it does not open", {L"sub", L"a2.mp3"},
     VK_RETURN, 0,
     [](Keys& t, int pane) {
       // Of the rows 0 "..", 1 sub, 2 a1.mp3 and 3 a2.mp3, rows 1 and 3 are selected and sub has
       // the focus. The greatest index wins, not the focus, so a2.mp3 goes to the playlist.
       const auto& playlist = (*t.host).model().playlist;
       EXPECT_TRUE(std::any_of(playlist.begin(), playlist.end(),
                               [&](const auto& item) { return folded(item.path) == folded(t.a + L"a2.mp3"); }));
       // Time for a folder to open if Enter had wrongly opened one; without it the rows would
       // still be A's either way.
       t.host->pump(100);
       EXPECT_EQ(t.rows(pane), t.aRows());
     }},
    {"Enter on the parent row goes up", {L".."}, VK_RETURN, 0, showsRoot},
    {"Backspace goes up", {L"a1.mp3"}, VK_BACK, 0, showsRoot},
    {"Alt+Up goes up", {}, VK_UP, input::kAlt, showsRoot},
    {"F5 lists the folder again and keeps the selection, the focus and the top row by name", {L"t20.mp3", L"a2.mp3"},
     VK_F5, 0,
     [](Keys& t, int pane) {
       // a0.mp3 was made after the pane listed A and sorts before a1.mp3, so every song moves down
       // by one row.
       std::vector<std::wstring> expected{L"..", L"sub", L"a0.mp3", L"a1.mp3", L"a2.mp3"};
       for (int i = 0; i < Keys::kSongs; ++i) expected.push_back(L"t" + std::to_wstring(10 + i) + L".mp3");
       EXPECT_TRUE(t.waitRows(pane, expected)) << "the new file shows";
       EXPECT_EQ(selectedNames(pane), L"a2.mp3,t20.mp3");
       EXPECT_EQ(focusedName(t, pane), L"t20.mp3");
       // The top row is kept by name, not by index: t15.mp3 was row 9 and is now row 10. Keeping
       // index 9 would show t14.mp3 at the top.
       EXPECT_EQ(nameAt(t, pane, ListView_GetTopIndex(t.list(pane))), L"t15.mp3");
     }},
    {"F2 opens Rename with the name selected up to its extension; Enter is OK", {L"a1.mp3"}, VK_F2, 0,
     [](Keys& t, int pane) {
       HWND box = GetDlgItem((*t.host).view(), IDC_PANEL_NAME);
       ASSERT_EQ(GetFocus(), box) << "the panel takes the focus";
       // Both start at 9, which no right answer gives, so a box that leaves them unwritten fails
       // the checks below.
       DWORD from = 9, to = 9;
       SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
       EXPECT_EQ(from, 0u);
       EXPECT_EQ(to, 2u) << "a1, not .mp3";
       // The x replaces the selected a1 and leaves the extension, which gives x.mp3.
       input::typeKeys(L"x");
       (*t.host).pump(50);
       EXPECT_EQ(t.text(IDC_PANEL_NAME), L"x.mp3");
       t.press(VK_RETURN);
       EXPECT_EQ(asked, std::vector<std::wstring>{L"rename " + t.a + L"a1.mp3 -> " + t.a + L"x.mp3"});
       EXPECT_FALSE(IsWindowVisible(box)) << "the panel closes";
       EXPECT_EQ(GetFocus(), t.list(pane)) << "the focus goes back to the list";
     }},
    {"F2 then Esc is Cancel", {L"sub"}, VK_F2, 0,
     [](Keys& t, int pane) {
       HWND box = GetDlgItem((*t.host).view(), IDC_PANEL_NAME);
       ASSERT_EQ(GetFocus(), box);
       // The return value holds the start in its low word and the end in its high word: 0 and 3
       // for sub, which has no extension to leave out.
       EXPECT_EQ(SendMessageW(box, EM_GETSEL, 0, 0), MAKELONG(0, 3)) << "a folder's whole name";
       t.press(VK_ESCAPE);
       EXPECT_FALSE(IsWindowVisible(box));
       EXPECT_TRUE(asked.empty());
       EXPECT_EQ(GetFocus(), t.list(pane));
     }},
    {"F2 on several rows renames nothing", {L"a1.mp3", L"a2.mp3"}, VK_F2, 0,
     [](Keys& t, int) { EXPECT_FALSE(IsWindowVisible(GetDlgItem((*t.host).view(), IDC_PANEL_NAME))); }},
    {"Delete is the menu's Delete", {L"a1.mp3", L"a2.mp3"}, VK_DELETE, 0,
     [](Keys&, int pane) {
       // The list number and the names as they stood when the operation was asked for; the files
       // themselves stay on disk.
       EXPECT_EQ(asked, std::vector<std::wstring>{L"delete " + std::to_wstring(pane) + L" a1.mp3,a2.mp3"});
     }},
    {"Delete on the parent row alone does nothing", {L".."}, VK_DELETE, 0,
     [](Keys&, int) { EXPECT_TRUE(asked.empty()); }},
    {"Ctrl+A selects every row", {L"a1.mp3"}, 'A', input::kCtrl,
     [](Keys& t, int pane) {
       // The parent row counts as well: 74 selected of 74 rows.
       EXPECT_EQ(ListView_GetSelectedCount(t.list(pane)), static_cast<UINT>(t.rows(pane).size()));
     }},
    {"Letters find the next row whose name starts with them", {L".."}, 'T', 0,
     [](Keys& t, int pane) {
       EXPECT_EQ(selectedNames(pane), L"t10.mp3");
       (*t.host).pump(600);  // a pause: the next letters start a new search
       // No name after t10.mp3 starts with s, so the search has to go round to the top to reach
       // sub in row 1.
       input::typeKeys(L"s");
       (*t.host).pump(600);
       EXPECT_EQ(selectedNames(pane), L"sub");
       // Taken one by one, t and 3 would not lead here; as one prefix, t3 passes over t10 to t29
       // and stops at t30.mp3.
       input::typeKeys(L"t3");
       (*t.host).pump(50);
       EXPECT_EQ(selectedNames(pane), L"t30.mp3") << "the letters typed together";
       // Little time has passed since t3, so the q may still join those letters. Neither q nor t3q
       // starts a name, so t30.mp3 stays selected in both readings.
       input::typeKeys(L"q");
       (*t.host).pump(600);
       EXPECT_EQ(selectedNames(pane), L"t30.mp3") << "no row starts with q: the selection stays";
     }},
};

TEST_P(Keys, EachKeyOfTheListDoesWhatItsTableSays) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  // Taken before any key is pressed and compared after each case, so a key that reaches the wrong
  // list is caught in the case that did it.
  const std::vector<std::wstring> otherRows = two ? rows(1 - pane) : std::vector<std::wstring>{};
  for (const KeyCase& c : kListKeys) {
    SCOPED_TRACE(c.what);
    asked.clear();
    host->model().playlist.clear();
    backToA(pane);
    select(pane, c.selected);
    if (c.key == VK_F5) {
      // Row t15 at the top, and a file that sorts before the selection.
      ListView_Scroll(list(pane), 0, 0);
      // ListView_Scroll takes pixels and moves from where the list stands, so the row height is
      // measured and multiplied by the index: t15.mp3 is row 9, so with rows 17 pixels high the
      // list moves 153. The sum holds only while row 0 is at the top.
      RECT r{};
      ListView_GetItemRect(list(pane), 0, &r, LVIR_BOUNDS);
      ListView_Scroll(list(pane), 0, rowOf(pane, L"t15.mp3") * (r.bottom - r.top));
      ASSERT_EQ(rows(pane)[static_cast<std::size_t>(ListView_GetTopIndex(list(pane)))], L"t15.mp3");
      // Made only once A's rows are in, so that listing the folder again is what brings it into
      // view.
      file(L"A\\a0.mp3");
    }
    focus(list(pane));
    press(c.key, c.modifiers);
    c.effect(*this, pane);
    if (two) {
      EXPECT_EQ(rows(1 - pane), otherRows) << "the other list is left alone";
    }
    // It has to go before the next case, whose backToA() waits for exactly the rows of aRows() and
    // would fail with one more.
    if (c.key == VK_F5) DeleteFileW((a + L"a0.mp3").c_str());
    // Rename may still be open if a case failed halfway; left open, it would stand in the way of
    // the next one.
    hidePanel(plugin().browserContext);
  }
}

TEST_P(Keys, TabAndShiftTabWalkTheListsAndTheirBoxes) {
  start(GetParam());
  const std::vector<int> order = two ? std::vector<int>{IDC_SEARCH0, IDC_LIST0, IDC_PATH1, IDC_SEARCH1, IDC_LIST1, IDC_PATH0}
                                     : std::vector<int>{IDC_SEARCH0, IDC_LIST0, IDC_PATH0};
  focus(control(IDC_PATH0));
  std::vector<int> walked;
  // As many presses as there are stops, so the walk must end at the path box it began from. That
  // shows the ring is closed and holds nothing else.
  for (std::size_t i = 0; i < order.size(); ++i) {
    press(VK_TAB);
    walked.push_back(focusedId());
  }
  EXPECT_EQ(walked, order);
  std::vector<int> back;
  for (std::size_t i = 0; i < order.size(); ++i) {
    press(VK_TAB, input::kShift);
    back.push_back(focusedId());
  }
  // The way back starts on the first list's path box, which is last in `order`, so that one is
  // skipped and put at the end. With one list the order search, list, path becomes list, search,
  // path.
  std::vector<int> reversed(order.rbegin() + 1, order.rend());
  reversed.push_back(IDC_PATH0);
  EXPECT_EQ(back, reversed);
  // The keys act on the list that has the focus.
  const int last = two ? 1 : 0;
  select(last, {L"sub"});
  focus(list(last));
  press(VK_RETURN);
  EXPECT_TRUE(waitRows(last, {L"..", L"s.mp3"}));
  if (two) {
    EXPECT_EQ(rows(0), aRows());
  }
}

// Typed a character at a time, a path stays as typed with the caret at its
// end, also when the pane opens a folder that the text names on its way;
// Enter opens the folder, or says there is none.
TEST_P(Keys, APathTypedIntoTheBoxStaysAsTypedAndEnterOpensIt) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  HWND box = control(pathId(pane));
  focus(box);
  // 0 and -1 select the whole text, so the first character typed replaces the path that was there.
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(root);
  // The root, a folder, opens as soon as its final backslash is typed.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"B") >= 0; }))
      << "the box holds " << toUtf8(text(pathId(pane)));
  // Lets the load finish its last updates, so that a late change to the box does not mix with the
  // next characters.
  host->pump(100);
  // B exists but has no folder sub. The text therefore names a real folder at "B\" and none at its
  // end, which tries both the opening on the way and the failing Enter.
  const std::wstring typed = root + L"B\\sub";
  for (wchar_t c : std::wstring(L"B\\sub")) {
    input::typeKeys(std::wstring(1, c));
    host->pump(100);  // time for a folder that the text names so far to open
  }
  EXPECT_EQ(text(pathId(pane)), typed);
  DWORD from = 0, to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, typed.size());
  EXPECT_EQ(to, typed.size()) << "the caret at the end of the text";
  EXPECT_TRUE(waitRows(pane, {L"..", L"b1.mp3"})) << "B opened on its way";
  press(VK_RETURN);
  host->pump(200);
  EXPECT_TRUE(waitFor([&] { return status(pane) == L"Folder not found"; })) << "B has no sub";
  EXPECT_EQ(text(pathId(pane)), typed) << "the text stays for mending";
  EXPECT_EQ(rows(pane), (std::vector<std::wstring>{L"..", L"b1.mp3"}));
  // Mended, without its final backslash, Enter opens the folder.
  input::pressKey(VK_BACK);
  // Five presses in all take off the five characters of B\sub and leave the root with its final
  // backslash, ready for A\sub.
  input::pressKey(VK_BACK);
  input::pressKey(VK_BACK);
  input::pressKey(VK_BACK);
  input::pressKey(VK_BACK);
  host->pump(100);
  input::typeKeys(L"A\\sub");
  host->pump(100);
  press(VK_RETURN);
  EXPECT_TRUE(waitRows(pane, {L"..", L"s.mp3"}));
  EXPECT_TRUE(waitFor([&] { return text(pathId(pane)) == a + L"sub\\"; })) << "the box shows the folder as the pane spells it";
}

TEST_P(Keys, ThePanelTakesTheFocusAndEnterIsOkEscCancel) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  BrowserContext& context = plugin().browserContext;
  focus(list(pane));
  // Opened by the plugin's own function, so this test is about the panel's keys and not about the
  // key or menu that opens it.
  openNewFolderPanel(context, pane);
  ASSERT_EQ(focusedId(), IDC_PANEL_NAME);
  input::typeKeys(L"New");
  host->pump(50);
  press(VK_RETURN);
  // The pane's folder and the typed name put together. The caught operation makes no folder on
  // disk.
  EXPECT_EQ(asked, std::vector<std::wstring>{L"create " + a + L"New"});
  EXPECT_EQ(context.view->panelMode, 0);
  // The new folder reloads the pane: its rows are looked up once they are back.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"a1.mp3") >= 0; }));
  // The entry belongs to the pane's rows, which a reload replaces, so it is looked up anew after
  // each reload and not kept from one panel to the next.
  const FileEntry* song = paneRows(plugin().panes[static_cast<std::size_t>(pane)]).at(rowOf(pane, L"a1.mp3"));
  ASSERT_NE(song, nullptr);
  openAddPositionPanel(context, pane, *song);
  ASSERT_EQ(focusedId(), IDC_PANEL_MINUTES);
  input::typeKeys(L"2");
  host->pump(50);
  press(VK_TAB);
  EXPECT_EQ(focusedId(), IDC_PANEL_SECONDS);
  input::typeKeys(L"05");
  host->pump(50);
  press(VK_RETURN);
  EXPECT_EQ(context.view->panelMode, 0);
  EXPECT_EQ(plugin().positions.count(), 1) << "the position 2:05 went into the store";
  // So does the added position.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"a2.mp3") >= 0; }));
  const FileEntry* other = paneRows(plugin().panes[static_cast<std::size_t>(pane)]).at(rowOf(pane, L"a2.mp3"));
  ASSERT_NE(other, nullptr);
  openAddPositionPanel(context, pane, *other);
  // Leaves the minutes for the seconds, so Esc is tried from a box other than the one the panel
  // opens with.
  press(VK_TAB);
  press(VK_ESCAPE);
  EXPECT_EQ(context.view->panelMode, 0);
  EXPECT_EQ(plugin().positions.count(), 1) << "Esc added nothing";
  EXPECT_EQ(GetFocus(), list(pane));
}

// ---- going places ----

// The pane shows `folder` (a folder of the test's tree) and its rows.
void showFolder(Keys& t, int pane, const std::wstring& folder) {
  // Does not wait for the rows, since it cannot know them: the caller must wait for what the
  // folder holds. The folder joins the pane's history like any other, which the test of Back and
  // Forward counts on.
  plugin().panes[static_cast<std::size_t>(pane)].folder = toU16(folder);
  startPaneLoad(plugin().browserContext, pane);
  t.host->pump(100);
}

TEST_P(Keys, BackAndForwardWalkTheFoldersShownAndUpOrBackSelectsTheFolderLeft) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  HWND l = list(pane);
  const std::vector<std::wstring> subRows{L"..", L"s.mp3"};
  select(pane, {L"sub"});
  focus(l);
  press(VK_RETURN);
  ASSERT_TRUE(waitRows(pane, subRows));
  // Up selects the folder just left, focused, so Down goes on from it.
  press(VK_BACK);
  ASSERT_TRUE(waitRows(pane, aRows()));
  // Waited for separately, because the selection may be set after the rows are there.
  EXPECT_TRUE(waitFor([&] { return selectedNames(pane) == L"sub"; })) << toUtf8(selectedNames(pane));
  EXPECT_EQ(focusedName(*this, pane), L"sub");
  // From sub in row 1, Down goes to a1.mp3 in row 2. Were the focus missing or on the parent row,
  // it would land elsewhere.
  press(VK_DOWN);
  EXPECT_EQ(selectedNames(pane), L"a1.mp3") << "Down starts at the folder left";
  // The folders shown: A, sub, A. Back twice, the keys and the mouse.
  press(VK_LEFT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, subRows)) << "Alt+Left";
  press(VK_LEFT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, aRows()));
  EXPECT_TRUE(waitFor([&] { return selectedNames(pane) == L"sub"; })) << "back selects the folder left";
  input::pressSideButton(l, 2);
  EXPECT_TRUE(waitRows(pane, subRows)) << "the forward button";
  input::pressSideButton(l, 1);
  EXPECT_TRUE(waitRows(pane, aRows())) << "the back button";
  press(VK_RIGHT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, subRows)) << "Alt+Right";
  press(VK_RIGHT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, aRows()));
  press(VK_RIGHT, input::kAlt);
  // The rows are already those expected, so waiting for them would pass at once; the pump gives a
  // wrong move time to show.
  host->pump(200);
  EXPECT_EQ(rows(pane), aRows()) << "nothing ahead";
  // Opening a folder drops the ones ahead: A, sub, B.
  press(VK_LEFT, input::kAlt);
  ASSERT_TRUE(waitRows(pane, subRows));
  HWND box = control(pathId(pane));
  focus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(b);
  ASSERT_TRUE(waitRows(pane, {L"..", L"b1.mp3"}));
  focus(l);
  press(VK_RIGHT, input::kAlt);
  host->pump(200);
  EXPECT_EQ(rows(pane), (std::vector<std::wstring>{L"..", L"b1.mp3"})) << "A went from ahead";
  press(VK_LEFT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, subRows));
  // A folder in the history that has gone is passed over, with a word.
  const std::wstring gone = dir(L"Gone\\");
  showFolder(*this, pane, gone);
  ASSERT_TRUE(waitRows(pane, {L".."}));
  showFolder(*this, pane, b);
  ASSERT_TRUE(waitRows(pane, {L"..", L"b1.mp3"}));
  // With Gone and then B shown after sub, the history is A, sub, Gone, B and the pane stands on B.
  // Back now has to pass over Gone to reach sub, and the next forward step goes from sub straight
  // to B.
  ASSERT_TRUE(RemoveDirectoryW(gone.c_str()));
  focus(l);
  press(VK_LEFT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, subRows)) << "Gone is skipped";
  EXPECT_TRUE(waitFor([&] { return status(pane) == L"Skipped a folder that is gone"; })) << toUtf8(status(pane));
  press(VK_RIGHT, input::kAlt);
  EXPECT_TRUE(waitRows(pane, {L"..", L"b1.mp3"})) << "Gone left the history";
  // Backspace and Alt+Up stay up.
  press(VK_UP, input::kAlt);
  EXPECT_TRUE(waitFor([&] { return rowOf(pane, L"A") >= 0; }));
  EXPECT_TRUE(waitFor([&] { return selectedNames(pane) == L"B"; }));
  if (two) {
    EXPECT_EQ(rows(1 - pane), aRows()) << "the other list is left alone";
  }
}

// A folder typed in any spelling opens under the spelling its disk gives
// it, which the box then shows; its song positions show, since they are
// kept by that spelling.
TEST_P(Keys, AnySpellingOfAPathOpensTheFolderUnderItsRealSpelling) {
  const int pane = keyPane(GetParam());
  const std::wstring song = b + L"b1.mp3";
  const std::wstring parts = root + L"ml_kestrune_parts.ini";
  // The positions file is written before start(), so the plugin finds it when it begins. The
  // song's path is stored without its first three characters, the drive, colon and backslash, and
  // its 90 seconds show in the list as 01:30.
  WritePrivateProfileStringW(L"ml_ex", L"total", L"1", parts.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"song0path", song.substr(3).c_str(), parts.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"song0parts", L"90|Intro", parts.c_str());
  start(GetParam());
  const std::wstring bare = b.substr(0, b.size() - 1);
  std::wstring slashes = b, doubled, shortName(MAX_PATH, L'\0');
  for (wchar_t& c : slashes)
    if (c == L'\\') c = L'/';
  for (wchar_t c : b) doubled += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
  // On success the call returns the length without the closing null, so the resize cuts the buffer
  // to the text. On failure it returns 0, the name becomes empty, and the loop below goes without
  // it.
  shortName.resize(GetShortPathNameW(b.c_str(), shortName.data(), MAX_PATH));
  struct Spelling {
    const char* what;
    std::wstring typed;
  };
  // The dotted spelling goes from A into sub, up two levels to the root and down into B, so it
  // must end at the same folder as the others.
  std::vector<Spelling> spellings = {
      {"letter case", folded(b)},
      {"no final backslash", folded(bare)},
      {"slashes", slashes},
      {"doubled backslashes", doubled},
      {"dot and dot-dot", a + L".\\sub\\..\\..\\B\\"},
      {"a final dot and blank", bare + L". "},
  };
  EXPECT_NE(shortName, b) << "Wine gives the test's long folder name a short one";
  if (!shortName.empty()) spellings.push_back({"the short name", shortName});
  HWND box = control(pathId(pane));
  for (const Spelling& s : spellings) {
    SCOPED_TRACE(std::string(s.what) + ": " + toUtf8(s.typed));
    // Each spelling starts from A. If the pane still showed B from the one before, every check
    // below would pass without the typed text doing anything.
    showFolder(*this, pane, a);
    ASSERT_TRUE(waitRows(pane, aRows()));
    focus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    input::typeKeys(s.typed);
    host->pump(100);
    press(VK_RETURN);
    EXPECT_TRUE(waitFor([&] { return rowOf(pane, L"01:30 - Intro") >= 0; })) << "the position row shows";
    EXPECT_TRUE(waitFor([&] { return text(pathId(pane)) == b; })) << "the box shows " << toUtf8(text(pathId(pane)));
    EXPECT_EQ(toW(plugin().panes[static_cast<std::size_t>(pane)].folder), b);
  }
  // Typed with its final separator, it opens without Enter too.
  showFolder(*this, pane, a);
  focus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(folded(b));
  EXPECT_TRUE(waitFor([&] { return rowOf(pane, L"01:30 - Intro") >= 0; }));
  EXPECT_TRUE(waitFor([&] { return text(pathId(pane)) == b; }));
  // Only a folder that is not there is not found (the folders its text
  // names on the way open as it is typed).
  for (const std::wstring& typed : {root + L"Nowhere", a + L"a1.mp3", root + L"A\\*", std::wstring(L"A\\sub")}) {
    // The four texts fail for different reasons: a name that does not exist, a song instead of a
    // folder, a wildcard, and a path with no drive or root to start from.
    SCOPED_TRACE(toUtf8(typed));
    SendMessageW(box, EM_SETSEL, 0, -1);
    input::typeKeys(typed);
    host->pump(100);
    press(VK_RETURN);
    EXPECT_TRUE(waitFor([&] { return status(pane) == L"Folder not found"; }));
    EXPECT_EQ(text(pathId(pane)), typed) << "the text stays for mending";
  }
}

// A share that does not answer: the view goes on while its folder is looked for.
HANDLE shareAnswers = nullptr;
decltype(BrowserCalls::findNames) realBrowserFindNames = nullptr;
// Stands in for the search for folder names: it waits for the event and then passes the call on
// unchanged. The wait ends after 10 seconds in any case, so a test that fails before setting the
// event does not block the caller for good.
bool slowFindNames(const std::u16string& pattern, bool foldersOnly, std::vector<std::u16string>& names, std::size_t limit) {
  WaitForSingleObject(shareAnswers, 10000);
  return realBrowserFindNames(pattern, foldersOnly, names, limit);
}

TEST_F(Keys, AFolderOnAShareThatDoesNotAnswerNeverHoldsTheView) {
  start(L"0");
  SavedSystemCalls saved;
  realBrowserFindNames = browserCalls.findNames;
  // A manual-reset event, not yet set: once the test sets it, every waiting call and every later
  // one goes through, however many searches the path takes.
  shareAnswers = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Swapped in only after start(), so the view's first load does not meet the wait.
  browserCalls.findNames = &slowFindNames;
  HWND box = control(IDC_PATH0);
  focus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(b);
  host->pump(100);
  press(VK_RETURN);
  // The keys go on working meanwhile.
  press('F', input::kCtrl);
  EXPECT_EQ(focusedId(), IDC_SEARCH0) << "the view answers while the share does not";
  // B must not be shown yet; otherwise the folder would have opened without the held search, and
  // the check of the focus would prove nothing.
  EXPECT_NE(rows(0), (std::vector<std::wstring>{L"..", L"b1.mp3"}));
  SetEvent(shareAnswers);
  EXPECT_TRUE(waitRows(0, {L"..", L"b1.mp3"})) << "the folder opens once the share answers";
  CloseHandle(shareAnswers);
}

TEST_P(Keys, ThePathBoxOffersTheTypedFoldersSubfoldersAndEscGivesBackThePath) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  HWND box = control(pathId(pane));
  EXPECT_TRUE((GetWindowLongW(box, GWL_STYLE) & WS_BORDER) || (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
      << "it looks like an edit box";
  const FolderOffer& offer = plugin().browser.offer;
  // A list that was never made and one that is hidden both give no names, so an empty answer means
  // that nothing is on offer to the user.
  auto offered = [&] {
    std::vector<std::wstring> names;
    if (!offer.list || !IsWindowVisible(offer.list)) return names;
    for (int i = 0; i < ListBox_GetCount(offer.list); ++i) {
      wchar_t name[260] = {};
      ListBox_GetText(offer.list, i, name);
      names.push_back(name);
    }
    return names;
  };
  focus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(root);
  ASSERT_TRUE(waitFor([&] { return offered() == std::vector<std::wstring>{L"A", L"B"}; })) << "the root's subfolders";
  // Typed in small letters, it still counts as the whole of A, so there is nothing left to offer.
  input::typeKeys(L"a");
  EXPECT_TRUE(waitFor([&] { return offered().empty(); })) << "A is typed whole";
  input::typeKeys(L"\\s");
  ASSERT_TRUE(waitFor([&] { return offered() == std::vector<std::wstring>{L"sub"}; }));
  press(VK_DOWN);
  // A, typed, may have opened on its way and given the box its spelling.
  EXPECT_EQ(folded(text(pathId(pane))), folded(a + L"sub")) << "Down writes the name into the box";
  press(VK_RETURN);
  EXPECT_TRUE(waitRows(pane, {L"..", L"s.mp3"}));
  EXPECT_TRUE(waitFor([&] { return text(pathId(pane)) == a + L"sub\\"; }));
  EXPECT_TRUE(offered().empty());
  // A click on a name opens it.
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(root);
  ASSERT_TRUE(waitFor([&] { return offered().size() == 2; }));
  // The root, typed with its final separator, has opened on its way.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"B") >= 0; }));
  host->pump(100);
  RECT item{};
  // Item 1 is B, as A and B are offered in that order. The click goes four pixels in from the left
  // edge, halfway down the item.
  ListBox_GetItemRect(offer.list, 1, &item);
  input::leftClickAt(offer.list, POINT{item.left + 4, (item.top + item.bottom) / 2});
  EXPECT_TRUE(waitRows(pane, {L"..", L"b1.mp3"})) << "B, clicked";
  EXPECT_EQ(GetFocus(), box) << "the focus stays in the box";
  // Esc: the list closes, then the box gives back the folder, then the focus goes to the list.
  input::typeKeys(L"x");
  host->pump(100);
  // B holds no folder that starts with x, so no list of names is open to be closed first: this one
  // press already gives the path back, and the next moves the focus.
  press(VK_ESCAPE);
  EXPECT_EQ(text(pathId(pane)), b) << "the pane's folder again";
  EXPECT_EQ(SendMessageW(box, EM_GETSEL, 0, 0), MAKELONG(0, b.size())) << "selected";
  EXPECT_EQ(GetFocus(), box);
  press(VK_ESCAPE);
  EXPECT_EQ(GetFocus(), list(pane));
}

TEST_P(Keys, FocusKeysReachTheSearchAndPathBoxesAndEscComesBack) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  const int searchId = pane == 0 ? IDC_SEARCH0 : IDC_SEARCH1;
  const struct {
    WORD key;
    unsigned modifiers;
    int target;
  } cases[] = {{'F', input::kCtrl, searchId},   {'E', input::kCtrl, searchId},  {'L', input::kCtrl, pathId(pane)},
               {'D', input::kAlt, pathId(pane)}, {VK_F4, 0, pathId(pane)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Each key is tried from the list and from both boxes, so also from the box it leads to, where
    // it must keep the focus and still select a path's text.
    for (HWND from : {list(pane), control(searchId), control(pathId(pane))}) {
      SetDlgItemTextW(view(), searchId, L"");
      focus(from);
      press(c.key, c.modifiers);
      EXPECT_EQ(focusedId(), c.target);
      if (c.target == pathId(pane)) {
        EXPECT_EQ(SendMessageW(control(c.target), EM_GETSEL, 0, 0), MAKELONG(0, a.size())) << "its text selected";
      }
    }
  }
  // Esc in the search box empties it, and then gives the focus to the list.
  focus(list(pane));
  press('F', input::kCtrl);
  input::typeKeys(L"t1");
  // Ten rows exactly: neither the parent row nor sub, a1.mp3 or a2.mp3 is among the results.
  EXPECT_TRUE(waitFor([&] { return rows(pane).size() == 10; })) << "t10 to t19";
  press(VK_ESCAPE);
  EXPECT_EQ(text(searchId), L"");
  EXPECT_TRUE(waitRows(pane, aRows()));
  EXPECT_EQ(focusedId(), searchId);
  press(VK_ESCAPE);
  EXPECT_EQ(GetFocus(), list(pane));
}

std::vector<std::wstring> propertiesShown;
// Takes the place of the call that shows the system's properties window, so none opens. The call
// table holds plain function pointers, hence the list outside the fixture.
void recordProperties(const std::u16string& path) { propertiesShown.push_back(toW(path)); }

TEST_P(Keys, MenuKeysOpenTheItemMenuAndCtrlShiftNAndAltEnterDoWhatTheySay) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  // An empty caption is a separator line.
  const std::vector<std::wstring> songMenu{L"Play", L"Enqueue", L"", L"View file info", L"Auto-Name",
                                           L"Add position", L"", L"Rename", L"Delete", L"", L"Cut", L"Copy"};
  for (const auto& [key, modifiers] : {std::pair<WORD, unsigned>{VK_F10, input::kShift}, {VK_APPS, 0u}}) {
    SCOPED_TRACE(key);
    select(pane, {L"a2.mp3"});
    focus(list(pane));
    // The driver must exist before the key is pressed: an open menu runs its own message loop, and
    // the press may not return until something closes it.
    auto menu = MenuDriver::dismissing();
    press(key, modifiers);
    host->pump(200);
    ASSERT_TRUE(menu.sawMenu());
    EXPECT_EQ(menu.captions(), songMenu);
  }
  {
    select(pane, {});
    auto menu = MenuDriver::dismissing();
    press(VK_APPS);
    host->pump(200);
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"New folder", L"", L"Go to playing song", L"", L"Paste"}))
        << "the empty list's menu";
  }
  press('N', input::kCtrl | input::kShift);
  EXPECT_EQ(plugin().browser.panelMode, static_cast<int>(PanelMode::NewFolder));
  EXPECT_EQ(focusedId(), IDC_PANEL_NAME);
  press(VK_ESCAPE);
  SavedSystemCalls saved;
  browserCalls.showProperties = &recordProperties;
  propertiesShown.clear();
  // a1.mp3 is named first and so has the focus, though sub is selected too and stands above it.
  // The properties must be those of a1.mp3 alone.
  select(pane, {L"a1.mp3", L"sub"});
  focus(list(pane));
  press(VK_RETURN, input::kAlt);
  EXPECT_TRUE(waitFor([&] { return propertiesShown.size() == 1; }));
  // Clears the focus as well as the selection, so no row is left to ask about and the pane's own
  // folder is used.
  select(pane, {});
  press(VK_RETURN, input::kAlt);
  EXPECT_TRUE(waitFor([&] { return propertiesShown.size() == 2; }));
  EXPECT_EQ(propertiesShown, (std::vector<std::wstring>{a + L"a1.mp3", a})) << "the focused row; with none, the folder";
  EXPECT_EQ(rows(pane), aRows()) << "Enter did not open a row";
}

TEST_P(Keys, TypingANameWithBlanksSelectsItsRow) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  const std::wstring bands = dir(L"Bands\\");
  for (const wchar_t* name : {L"Bands\\The Band.mp3", L"Bands\\The Beatles.mp3", L"Bands\\Thebes.mp3", L"Bands\\Them.mp3"})
    file(name);
  showFolder(*this, pane, bands);
  ASSERT_TRUE(waitFor([&] { return rows(pane).size() == 5; }));
  focus(list(pane));
  // The blank is part of the search: "The Band" fails at the e and "Thebes" has no blank, which
  // leaves "The Beatles". Typed as "thebe" it finds "Thebes", and "the b" stops at the first of
  // the two that match, "The Band".
  input::typeKeys(L"the be");
  host->pump(100);
  EXPECT_EQ(selectedNames(pane), L"The Beatles.mp3");
  host->pump(1200);  // a pause: the next letters search anew
  input::typeKeys(L"thebe");
  host->pump(100);
  EXPECT_EQ(selectedNames(pane), L"Thebes.mp3");
  host->pump(1200);
  input::typeKeys(L"the b");
  host->pump(100);
  EXPECT_EQ(selectedNames(pane), L"The Band.mp3");
  host->pump(1200);
  // A blank after a pause is the list's own Space.
  select(pane, {L"Them.mp3"});
  // No name starts with a blank, so Space here must neither search nor move the selection.
  press(VK_SPACE);
  EXPECT_EQ(selectedNames(pane), L"Them.mp3");
  for (const wchar_t* name : {L"Bands\\The Band.mp3", L"Bands\\The Beatles.mp3", L"Bands\\Thebes.mp3", L"Bands\\Them.mp3"})
    DeleteFileW((root + name).c_str());
}

TEST_P(Keys, CtrlJAndTheEmptyListsMenuGoToThePlayingSong) {
  const int pane = keyPane(GetParam());
  start(GetParam());
  host->model().playingPath = L"";
  showFolder(*this, pane, b);
  ASSERT_TRUE(waitRows(pane, {L"..", L"b1.mp3"}));
  focus(list(pane));
  press('J', input::kCtrl);
  EXPECT_TRUE(waitFor([&] { return status(pane) == L"No song is playing from a folder"; }));
  // The player names the song in a spelling of its own.
  host->model().playingPath = folded(a) + L"t79.mp3";
  // t79.mp3 is the last of 74 rows, more than the list can show at once, so it has to be scrolled
  // to.
  press('J', input::kCtrl);
  ASSERT_TRUE(waitRows(pane, aRows()));
  EXPECT_TRUE(waitFor([&] { return selectedNames(pane) == L"t79.mp3"; }));
  EXPECT_EQ(focusedName(*this, pane), L"t79.mp3");
  const int row = rowOf(pane, L"t79.mp3");
  const int top = ListView_GetTopIndex(list(pane));
  EXPECT_TRUE(row >= top && row < top + ListView_GetCountPerPage(list(pane))) << "scrolled into view";
  // The same from the empty list's menu.
  host->model().playingPath = a + L"a2.mp3";
  // Back to B first, so that the jump to A's song is seen to come from the menu and not from the
  // key before it.
  showFolder(*this, pane, b);
  ASSERT_TRUE(waitRows(pane, {L"..", L"b1.mp3"}));
  select(pane, {});
  auto menu = MenuDriver::choosing(IDM_GO_TO_PLAYING);
  input::rightClickBelowRows(list(pane));
  host->pump(200);
  ASSERT_TRUE(menu.sawMenu());
  EXPECT_TRUE(waitFor([&] { return selectedNames(pane) == L"a2.mp3"; }));
}

// The suffix names the layout in the test's name, where only letters, digits and underscores may
// stand. Every TEST_P of Keys runs once for each of the three values.
INSTANTIATE_TEST_SUITE_P(Layouts, Keys, ::testing::Values(L"0", L"1", L"2"), [](const auto& layout) {
  return std::string(layout.param[0] == L'0' ? "OneList" : layout.param[0] == L'1' ? "SideBySide" : "Stacked");
});

// ---- Esc in the dialogs ----

class EscKey : public Keys {};

// The replace question, asked while the test presses Esc on it.
HWND questionFocus = nullptr;
// The question does not return to its caller until it is answered, so the key has to come from a
// timer, which the question's own message loop runs. Ticks before the window exists do nothing;
// the first that finds it stops the timer, so Esc is pressed once.
void CALLBACK pressEscOnQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND question = ownWindow(L"#32770", L"Replace item");
  if (!question) return;
  KillTimer(nullptr, timer);
  SetForegroundWindow(question);
  // Kept from the moment before Esc, since the window is gone by the time the test can look.
  questionFocus = GetFocus();
  input::pressKey(VK_ESCAPE);
}

TEST_F(EscKey, EscClosesEveryDialog) {
  start(L"0");
  HWND page = nullptr;
  ASSERT_TRUE(host->selectNode(host->nodes().at(0).id));
  page = view();
  const struct {
    int button;
    const wchar_t* title;
  } fromThePage[] = {{IDC_OPTIONS_EDIT_POSITIONS, L"Positions editor"}, {IDC_OPTIONS_EDIT_MAPPED, L"Mapped Folders"}};
  for (const auto& c : fromThePage) {
    SCOPED_TRACE(std::string(c.title, c.title + wcslen(c.title)));
    // The message a button sends its parent when clicked. The dialog is looked for as soon as the
    // call returns, so it must not be one that holds its caller until it closes.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, c.button)));
    HWND dialog = ownWindow(L"#32770", c.title);
    ASSERT_NE(dialog, nullptr);
    // With no control to start from, this gives the dialog's first one that Tab reaches.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    ASSERT_NE(first, nullptr);
    focus(first);
    press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(dialog));
  }
  EXPECT_TRUE(IsWindow(page)) << "the options page is a view: Esc leaves it";
  showAbout(plugin().about, GetModuleHandleW(nullptr), host->library());
  // The handle is copied, so the check after Esc asks about the window that was open, whatever the
  // plugin's own field holds by then.
  HWND about = plugin().about;
  ASSERT_NE(about, nullptr);
  focus(about);  // it has no control that takes the focus
  press(VK_ESCAPE);
  EXPECT_FALSE(IsWindow(about));
  // The replace question is modal: Esc answers Cancel, which stops the rest.
  ReplaceQuestion question;
  question.owner = host->library();
  question.instance = GetModuleHandleW(nullptr);
  question.existing = u"a1.mp3";
  // Set before the question is asked, because the next call does not come back until Esc has been
  // pressed. With no window given, Windows picks the timer's number and hands it to the callback,
  // which needs it to stop the timer.
  SetTimer(nullptr, 0, 50, &pressEscOnQuestion);
  EXPECT_EQ(askReplaceByDialog(question), ReplaceAnswer::CancelRest);
  EXPECT_NE(questionFocus, nullptr);
}

}  // namespace
}  // namespace kestrune::test
