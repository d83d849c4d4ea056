// The keyboard in a real view, run in this program with the file operations
// caught: keys go to the focused control as a keyboard sends them (SendInput),
// through the host's loop and its dialog manager. The lists' keys run as one
// table over the three layouts, on the second list where there are two;
// then Tab, the path box, the panel and Esc in the dialogs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "browser/view_parts_win.h"
#include "devhost/input.h"
#include "dialogs/about_win.h"
#include "fileops/fileops_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

std::string toUtf8(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::vector<std::wstring> asked;  // what the caught operations were asked, as text
std::wstring selectedNames(int pane) {
  HWND list = plugin().browser.lists[static_cast<std::size_t>(pane)].window();
  std::wstring names;
  for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
    wchar_t text[260] = {};
    ListView_GetItemText(list, row, 0, text, 260);
    names += (names.empty() ? L"" : L",") + std::wstring(text);
  }
  return names;
}

struct RecordingOwner : PluginOwner {
  using PluginOwner::PluginOwner;
  void deleteSelected(int pane, bool) override { asked.push_back(L"delete " + std::to_wstring(pane) + L" " + selectedNames(pane)); }
  void createFolder(const std::u16string& path) override { asked.push_back(L"create " + toW(path)); }
  void rename(const std::u16string& from, const std::u16string& to, bool) override {
    asked.push_back(L"rename " + toW(from) + L" -> " + toW(to));
  }
};

class Keys : public ::testing::TestWithParam<const wchar_t*>, public MadeTree {
 public:
  void SetUp() override {
    asked.clear();
    root = makeTempRoot(L"kestrune-keys");
    a = dir(L"A\\");
    dir(L"A\\sub\\");
    b = dir(L"B\\");
    file(L"A\\sub\\s.mp3");
    file(L"A\\a1.mp3");
    file(L"A\\a2.mp3");
    file(L"B\\b1.mp3");
    for (int i = 0; i < kSongs; ++i) file(L"A\\t" + std::to_wstring(10 + i) + L".mp3");
    ini = root + L"ml_kestrune_options.ini";
    set(L"exclude", L"c;m;n;o;p;q;r;s;z");
    set(L"numofm", L"2");
    set(L"mappath0", a.c_str());
    set(L"mapname0", L"A");
    set(L"mappath1", b.c_str());
    set(L"mapname1", L"B");
    set(L"showcreated", L"0");
  }
  void TearDown() override {
    host.reset();
    plugin().browserContext.owner = &plugin().owner;
    DeleteFileW(ini.c_str());
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    DeleteFileW((a + L"a0.mp3").c_str());
    removeAll();
  }
  void set(const wchar_t* key, const wchar_t* value) { WritePrivateProfileStringW(L"ml_ex", key, value, ini.c_str()); }

  // The plugin with a view of node A in the layout `multiple`.
  void start(const wchar_t* multiple) {
    set(L"multiple", multiple);
    host = std::make_unique<devhost::Host>(shownHostSettings(root));
    host->adopt(&pluginRecord());
    host->init();
    plugin().browserContext.owner = &recorder;
    two = multiple[0] != L'0';
    ASSERT_TRUE(host->selectNode(host->findNode(L"A")->id));
    ASSERT_TRUE(waitRows(0, aRows()));
    if (two) {
      ASSERT_TRUE(waitRows(1, aRows()));
    }
  }
  HWND view() { return host->view(); }
  HWND control(int id) { return GetDlgItem(view(), id); }
  static int listId(int pane) { return pane == 0 ? IDC_LIST0 : IDC_LIST1; }
  static int pathId(int pane) { return pane == 0 ? IDC_PATH0 : IDC_PATH1; }
  HWND list(int pane) { return control(listId(pane)); }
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
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 150 && !done(); ++i) host->pump(20);
    return done();
  }
  bool waitRows(int pane, const std::vector<std::wstring>& expected) {
    return waitFor([&] { return rows(pane) == expected; });
  }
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
  std::wstring status(int pane) { return text(statusControlId(pane, two)); }
  std::vector<std::wstring> aRows() {
    std::vector<std::wstring> r{L"..", L"sub", L"a1.mp3", L"a2.mp3"};
    for (int i = 0; i < kSongs; ++i) r.push_back(L"t" + std::to_wstring(10 + i) + L".mp3");
    return r;
  }
  // The pane shows A again, whatever a case did to it.
  void backToA(int pane) {
    plugin().panes[static_cast<std::size_t>(pane)].folder = toU16(a);
    startPaneLoad(plugin().browserContext, pane);
    ASSERT_TRUE(waitRows(pane, aRows()));
  }
  // Only the rows named are selected, the first of them focused.
  void select(int pane, const std::vector<std::wstring>& names) {
    HWND l = list(pane);
    ListView_SetItemState(l, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int row = rowOf(pane, names[i]);
      ASSERT_GE(row, 0) << std::string(names[i].begin(), names[i].end());
      const UINT state = LVIS_SELECTED | (i == 0 ? LVIS_FOCUSED : 0);
      ListView_SetItemState(l, row, state, state);
    }
  }
  // The keyboard's focus on a control of the host's window, as a click there gives it.
  void focus(HWND target) {
    HWND top = GetAncestor(target, GA_ROOT);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    auto focused = [&] { return GetFocus() == target || IsChild(target, GetFocus()); };
    for (int i = 0; i < 50 && (GetForegroundWindow() != top || !focused()); ++i) {
      SetForegroundWindow(top);
      SetFocus(target);
      host->pump(20);
    }
    ASSERT_TRUE(focused());
  }
  void press(WORD key, unsigned modifiers = input::kNoModifier) {
    input::pressKey(key, modifiers);
    host->pump(50);
  }
  int focusedId() { return GetDlgCtrlID(GetFocus()); }

  // Songs t10.mp3 and on: more rows than the tallest list shows.
  static constexpr int kSongs = 70;
  RecordingOwner recorder{plugin()};
  std::unique_ptr<devhost::Host> host;
  std::wstring a, b, ini;
  bool two = false;
};

// The second list where there are two: the keys act on the list that has
// the focus, and the other is left alone.
int keyPane(const wchar_t* multiple) { return multiple[0] == L'0' ? 0 : 1; }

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

void showsRoot(Keys& t, int pane) {
  EXPECT_TRUE(t.waitFor([&] { return t.rowOf(pane, L"B") >= 0; })) << "the parent folder's rows";
  EXPECT_EQ(t.text(pane == 0 ? IDC_PATH0 : IDC_PATH1), t.root);
}

std::wstring focusedName(Keys& t, int pane) {
  return nameAt(t, pane, ListView_GetNextItem(t.list(pane), -1, LVNI_FOCUSED));
}

const KeyCase kListKeys[] = {
    {"Enter on a folder opens it", {L"sub"}, VK_RETURN, 0,
     [](Keys& t, int pane) { EXPECT_TRUE(t.waitRows(pane, {L"..", L"s.mp3"})); }},
    {"Enter activates the highest selected row: the song plays, the folder above it does not open", {L"sub", L"a2.mp3"},
     VK_RETURN, 0,
     [](Keys& t, int pane) {
       const auto& playlist = (*t.host).model().playlist;
       EXPECT_TRUE(std::any_of(playlist.begin(), playlist.end(),
                               [&](const auto& item) { return folded(item.path) == folded(t.a + L"a2.mp3"); }));
       t.host->pump(100);
       EXPECT_EQ(t.rows(pane), t.aRows());
     }},
    {"Enter on the parent row goes up", {L".."}, VK_RETURN, 0, showsRoot},
    {"Backspace goes up", {L"a1.mp3"}, VK_BACK, 0, showsRoot},
    {"Alt+Up goes up", {}, VK_UP, input::kAlt, showsRoot},
    {"F5 lists the folder again and keeps the selection, the focus and the top row by name", {L"t20.mp3", L"a2.mp3"},
     VK_F5, 0,
     [](Keys& t, int pane) {
       std::vector<std::wstring> expected{L"..", L"sub", L"a0.mp3", L"a1.mp3", L"a2.mp3"};
       for (int i = 0; i < Keys::kSongs; ++i) expected.push_back(L"t" + std::to_wstring(10 + i) + L".mp3");
       EXPECT_TRUE(t.waitRows(pane, expected)) << "the new file shows";
       EXPECT_EQ(selectedNames(pane), L"a2.mp3,t20.mp3");
       EXPECT_EQ(focusedName(t, pane), L"t20.mp3");
       EXPECT_EQ(nameAt(t, pane, ListView_GetTopIndex(t.list(pane))), L"t15.mp3");
     }},
    {"F2 opens Rename with the name selected up to its extension; Enter is OK", {L"a1.mp3"}, VK_F2, 0,
     [](Keys& t, int pane) {
       HWND box = GetDlgItem((*t.host).view(), IDC_PANEL_NAME);
       ASSERT_EQ(GetFocus(), box) << "the panel takes the focus";
       DWORD from = 9, to = 9;
       SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
       EXPECT_EQ(from, 0u);
       EXPECT_EQ(to, 2u) << "a1, not .mp3";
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
       EXPECT_EQ(asked, std::vector<std::wstring>{L"delete " + std::to_wstring(pane) + L" a1.mp3,a2.mp3"});
     }},
    {"Delete on the parent row alone does nothing", {L".."}, VK_DELETE, 0,
     [](Keys&, int) { EXPECT_TRUE(asked.empty()); }},
    {"Ctrl+A selects every row", {L"a1.mp3"}, 'A', input::kCtrl,
     [](Keys& t, int pane) {
       EXPECT_EQ(ListView_GetSelectedCount(t.list(pane)), static_cast<UINT>(t.rows(pane).size()));
     }},
    {"Letters find the next row whose name starts with them", {L".."}, 'T', 0,
     [](Keys& t, int pane) {
       EXPECT_EQ(selectedNames(pane), L"t10.mp3");
       (*t.host).pump(600);  // a pause: the next letters start a new search
       input::typeKeys(L"s");
       (*t.host).pump(600);
       EXPECT_EQ(selectedNames(pane), L"sub");
       input::typeKeys(L"t3");
       (*t.host).pump(50);
       EXPECT_EQ(selectedNames(pane), L"t30.mp3") << "the letters typed together";
       input::typeKeys(L"q");
       (*t.host).pump(600);
       EXPECT_EQ(selectedNames(pane), L"t30.mp3") << "no row starts with q: the selection stays";
     }},
};

TEST_P(Keys, EachKeyOfTheListDoesWhatItsTableSays) {
  const int pane = keyPane(GetParam());
  start(GetParam());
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
      RECT r{};
      ListView_GetItemRect(list(pane), 0, &r, LVIR_BOUNDS);
      ListView_Scroll(list(pane), 0, rowOf(pane, L"t15.mp3") * (r.bottom - r.top));
      ASSERT_EQ(rows(pane)[static_cast<std::size_t>(ListView_GetTopIndex(list(pane)))], L"t15.mp3");
      file(L"A\\a0.mp3");
    }
    focus(list(pane));
    press(c.key, c.modifiers);
    c.effect(*this, pane);
    if (two) {
      EXPECT_EQ(rows(1 - pane), otherRows) << "the other list is left alone";
    }
    if (c.key == VK_F5) DeleteFileW((a + L"a0.mp3").c_str());
    hidePanel(plugin().browserContext);
  }
}

TEST_P(Keys, TabAndShiftTabWalkTheListsAndTheirBoxes) {
  start(GetParam());
  const std::vector<int> order = two ? std::vector<int>{IDC_SEARCH0, IDC_LIST0, IDC_PATH1, IDC_SEARCH1, IDC_LIST1, IDC_PATH0}
                                     : std::vector<int>{IDC_SEARCH0, IDC_LIST0, IDC_PATH0};
  focus(control(IDC_PATH0));
  std::vector<int> walked;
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
  SendMessageW(box, EM_SETSEL, 0, -1);
  input::typeKeys(root);
  // The root, a folder, opens as soon as its final backslash is typed.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"B") >= 0; }))
      << "the box holds " << toUtf8(text(pathId(pane)));
  host->pump(100);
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
  openNewFolderPanel(context, pane);
  ASSERT_EQ(focusedId(), IDC_PANEL_NAME);
  input::typeKeys(L"New");
  host->pump(50);
  press(VK_RETURN);
  EXPECT_EQ(asked, std::vector<std::wstring>{L"create " + a + L"New"});
  EXPECT_EQ(context.view->panelMode, 0);
  // The new folder reloads the pane: its rows are looked up once they are back.
  ASSERT_TRUE(waitFor([&] { return rowOf(pane, L"a1.mp3") >= 0; }));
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
  press(VK_TAB);
  press(VK_ESCAPE);
  EXPECT_EQ(context.view->panelMode, 0);
  EXPECT_EQ(plugin().positions.count(), 1) << "Esc added nothing";
  EXPECT_EQ(GetFocus(), list(pane));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Keys, ::testing::Values(L"0", L"1", L"2"), [](const auto& layout) {
  return std::string(layout.param[0] == L'0' ? "OneList" : layout.param[0] == L'1' ? "SideBySide" : "Stacked");
});

// ---- Esc in the dialogs ----

class EscKey : public Keys {};

// The replace question, asked while the test presses Esc on it.
HWND questionFocus = nullptr;
void CALLBACK pressEscOnQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND question = ownWindow(L"#32770", L"Replace item");
  if (!question) return;
  KillTimer(nullptr, timer);
  SetForegroundWindow(question);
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
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, c.button)));
    HWND dialog = ownWindow(L"#32770", c.title);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    ASSERT_NE(first, nullptr);
    focus(first);
    press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(dialog));
  }
  EXPECT_TRUE(IsWindow(page)) << "the options page is a view: Esc leaves it";
  showAbout(plugin().about, GetModuleHandleW(nullptr), host->library());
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
  SetTimer(nullptr, 0, 50, &pressEscOnQuestion);
  EXPECT_EQ(askReplaceByDialog(question), ReplaceAnswer::CancelRest);
  EXPECT_NE(questionFocus, nullptr);
}

}  // namespace
}  // namespace kestrune::test
