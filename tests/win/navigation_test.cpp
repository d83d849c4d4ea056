// Walking folders, searching, sorting and the item menus through the real
// DLL, driven by the input a user's mouse and keyboard give the controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devhost/input.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;
namespace input = devhost::input;

// Counts each time a list is given its rows anew (a refresh or a sort sets
// the row count to 0 and then to the rows' count).
WNDPROC listProc = nullptr;
int rowResets = 0;
// Each refill counts once because only the reset to 0 is counted, not the row count set after it.
// Every message still goes on to the list's own procedure, so the list works as usual while it is
// watched.
LRESULT CALLBACK countingList(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == LVM_SETITEMCOUNT && wparam == 0) ++rowResets;
  return CallWindowProcW(listProc, hwnd, message, wparam, lparam);
}

// Each test writes its folders and settings first and only then makes its LoadedPlugin, so the
// plugin starts with them in place. The plugin is a local of the test body and is gone before
// TearDown deletes the files.
class Navigation : public ::testing::Test, protected MadeTree {
 protected:
  // Jazz is left empty, so opening it shows the parent row alone. Music has folders, songs and a
  // text file, enough to tell the sort groups apart.
  void SetUp() override {
    root = makeTempRoot(L"kestrune-nav");
    music = dir(L"Music\\");
    rock = dir(L"Music\\Rock\\");
    dir(L"Music\\Jazz\\");
    other = dir(L"Other\\");
    for (const wchar_t* f : {L"Music\\a.mp3", L"Music\\Live in 99.mp3", L"Music\\Live at Wembley.mp3",
                             L"Music\\notes.txt", L"Music\\Rock\\r1.mp3", L"Other\\o.mp3"})
      file(f);
    options.path = root + L"ml_kestrune_options.ini";
    parts = root + L"ml_kestrune_parts.ini";
    options.mapped({{L"Music", music}, {L"Other", other}});
    // The header test counts its columns (0 Filename, 1 Size, 2 Album) with this setting at 0.
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    options.remove();
    // Tests without positions may have no such file. DeleteFileW then just fails, and its result
    // is ignored.
    DeleteFileW(parts.c_str());
    removeAll();
  }
  // The view is asked for on each call, so no handle is kept here across a change of view. The
  // result is null when the view has no such control.
  static HWND control(LoadedPlugin& p, int id) { return GetDlgItem(p.host.view(), id); }
  // Only the first column is read. The rows are copied out, so a later reload does not change a
  // result already taken.
  static std::vector<std::wstring> rows(LoadedPlugin& p, int listId = IDC_LIST0) {
    HWND list = control(p, listId);
    std::vector<std::wstring> out;
    // A missing list reads as no rows, which lets waitRows keep pumping until the control exists.
    for (int i = 0; list && i < ListView_GetItemCount(list); ++i) {
      wchar_t text[260] = {};
      ListView_GetItemText(list, i, 0, text, 260);
      out.push_back(text);
    }
    return out;
  }
  // Holds up to 299 characters, enough for the 255-character folder of the deep folder test. A
  // missing control reads as empty text.
  static std::wstring text(LoadedPlugin& p, int id) {
    wchar_t buffer[300] = {};
    GetDlgItemTextW(p.host.view(), id, buffer, 300);
    return buffer;
  }
  // Pumps until the list shows exactly these rows (the loads end on the
  // dispatcher's messages).
  static bool waitRows(LoadedPlugin& p, const std::vector<std::wstring>& expected, int listId = IDC_LIST0) {
    // The rows are compared before the first pump, so a list that already matches returns at once.
    // A test that expects nothing to change must therefore pump first, or it proves nothing.
    for (int i = 0; i < 150; ++i) {
      if (rows(p, listId) == expected) return true;
      p.host.pump(20);
    }
    // Looks once more, because the loop ends on a pump whose effect it has not compared.
    return rows(p, listId) == expected;
  }
  // Gives the first exact match, case included, or -1. The index holds only until the list is next
  // refilled or sorted, so callers ask again after each change.
  static int rowOf(LoadedPlugin& p, const std::wstring& name, int listId = IDC_LIST0) {
    const auto r = rows(p, listId);
    const auto it = std::find(r.begin(), r.end(), name);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
  }
  // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
  // goes on with its next line.
  void openMusic(LoadedPlugin& p) {
    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
    ASSERT_TRUE(waitRows(p, musicRows));
  }
  // Music's a.mp3 gets the position "01:30 - Intro" in the positions file
  // (before the plugin starts); returns the song's path.
  std::wstring givePositionToA() {
    const std::wstring song = music + L"a.mp3";
    WritePrivateProfileStringW(L"ml_ex", L"total", L"1", parts.c_str());
    // The file keeps the path without its first three characters, the drive part: "C:\x\a.mp3" is
    // written as "x\a.mp3".
    WritePrivateProfileStringW(L"ml_ex", L"song0path", song.substr(3).c_str(), parts.c_str());
    // A position is its second and its name, so 90 becomes 01:30 in the row "01:30 - Intro".
    WritePrivateProfileStringW(L"ml_ex", L"song0parts", L"90|Intro", parts.c_str());
    return song;
  }
  // Waits for the position row alone rather than for an exact list, since the position changes
  // what Music shows. The tags go in under the song's folded path before the node is selected, so
  // they are there when the load begins.
  void openMusicWithItsPositionRow(LoadedPlugin& p, const std::wstring& song) {
    p.host.model().tags[folded(song)] = {L"Title", L"Artist", L"", L"", L"", L"", L"", 200};
    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
    for (int i = 0; i < 100 && rowOf(p, L"01:30 - Intro") < 0; ++i) p.host.pump(20);
    ASSERT_GE(rowOf(p, L"01:30 - Intro"), 0);
  }
  // The path box's text replaced by typing `typed`.
  static void typePath(LoadedPlugin& p, int id, const std::wstring& typed) {
    HWND box = control(p, id);
    // With everything selected, the first typed character replaces the old text instead of adding
    // to it.
    input::selectAllText(box);
    input::typeText(box, typed);
    p.host.pump(100);
  }

  // The three folders end in a backslash, so a file name can be appended directly and the path
  // box's text compared as it is. The last one is the path of the positions file.
  std::wstring music, rock, other, parts;
  OptionsFile options;
  // The order of a fresh load: the parent row, the folders, the file that is no song, then the
  // songs. Each group is sorted by name without regard to case, so a.mp3 comes before "Live at"
  // and "Live in".
  const std::vector<std::wstring> musicRows{L"..",        L"Jazz",      L"Rock", L"notes.txt", L"a.mp3",
                                            L"Live at Wembley.mp3", L"Live in 99.mp3"};
  const std::vector<std::wstring> rockRows{L"..", L"r1.mp3"};
};

TEST_F(Navigation, ATypedPathOpensOnItsFinalBackslash) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusic(p);
  typePath(p, IDC_PATH0, rock.substr(0, rock.size() - 1));  // without the backslash
  EXPECT_EQ(rows(p), musicRows) << "nothing until the backslash";
  input::typeText(control(p, IDC_PATH0), L"\\");
  EXPECT_TRUE(waitRows(p, rockRows));
  typePath(p, IDC_PATH0, root + L"Nowhere\\");
  // The list already shows Rock's rows, so waiting for them would pass at once. The extra pump
  // gives a wrong reload time to show.
  p.host.pump(200);
  EXPECT_EQ(rows(p), rockRows) << "a folder that does not exist changes nothing";
  EXPECT_EQ(text(p, IDC_PATH0), root + L"Nowhere\\") << "the typed text stays for more typing";
}

// A folder of 255 characters whose 253rd is the backslash after its parent:
// the path box shows it whole, and going back to its node opens it again.
TEST_F(Navigation, ADeepFolderStaysOpenAndItsNodeReturnsToIt) {
  ASSERT_LT(root.size(), 240u);
  // The filler brings the parent to 253 characters whatever the root's length: a root of 40 gets
  // 212 letters and a backslash, 40 + 212 + 1. The check above keeps the unsigned subtraction from
  // wrapping.
  const std::wstring parent = dir(std::wstring(252 - root.size(), L'd') + L"\\");
  // dir takes a path relative to the root, so the root is cut off again. "x\" adds two characters,
  // 253 + 2 = 255.
  const std::wstring deep = dir(parent.substr(root.size()) + L"x\\");
  file(deep.substr(root.size()) + L"f");
  ASSERT_EQ(parent.size(), 253u);
  ASSERT_EQ(deep.size(), 255u);
  // The file's full path has 256 characters, still inside the 260 of MAX_PATH. This makes sure it
  // is really on disk, so a missing row later is not the fault of the setup.
  ASSERT_NE(GetFileAttributesW((deep + L"f").c_str()), INVALID_FILE_ATTRIBUTES);
  options.mapped({{L"Music", music}, {L"Other", other}, {L"Deep", parent}});
  const std::vector<std::wstring> parentRows{L"..", L"x"}, deepRows{L"..", L"f"};
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Deep")));
  ASSERT_TRUE(waitRows(p, parentRows));
  input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L"x"));
  ASSERT_TRUE(waitRows(p, deepRows));
  p.host.pump(200);  // the box's own update, and any check it started, are handled
  EXPECT_EQ(rows(p), deepRows) << "the pane stays in the folder it opened";
  EXPECT_EQ(text(p, IDC_PATH0), deep);
  // Leaving for another node and coming back makes the plugin open the deep folder from what it
  // remembered, not from a double click.
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
  ASSERT_TRUE(waitRows(p, {L"..", L"o.mp3"}));
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Deep")));
  EXPECT_TRUE(waitRows(p, deepRows));
  p.host.pump(200);
  EXPECT_EQ(rows(p), deepRows) << "the node's last folder, not its parent";
  EXPECT_EQ(text(p, IDC_PATH0), deep);
  // Typed whole, the deep folder opens too.
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
  ASSERT_TRUE(waitRows(p, {L"..", L"o.mp3"}));
  typePath(p, IDC_PATH0, deep);
  p.host.pump(200);
  EXPECT_TRUE(waitRows(p, deepRows));
  EXPECT_EQ(text(p, IDC_PATH0), deep);
}

// A typed folder spelled another way than its disk spells it opens under
// the disk's spelling, by which its songs' positions are kept.
TEST_F(Navigation, AFolderTypedInAnotherSpellingOpensUnderItsDisksSpelling) {
  const std::wstring song = givePositionToA();
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusicWithItsPositionRow(p, song);
  const std::vector<std::wstring> shown = rows(p);
  const std::wstring musicBare = music.substr(0, music.size() - 1);
  // All five name the Music folder: Windows ignores case, merges doubled backslashes, resolves "."
  // and "..", and drops a dot at the end of a folder name.
  for (const std::wstring& typed : {folded(music), music + L"\\", music + L".\\", rock + L"..\\", musicBare + L".\\"}) {
    SCOPED_TRACE(testing::Message() << "typed " << std::string(typed.begin(), typed.end()));
    // Going to Other first changes the rows, so that the wait for Music's rows below cannot pass
    // on what an earlier pass left.
    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
    ASSERT_TRUE(waitRows(p, {L"..", L"o.mp3"}));
    typePath(p, IDC_PATH0, typed);
    EXPECT_TRUE(waitRows(p, shown)) << "the position row shows";
    // The box is waited for on its own, as its text may change later than the rows.
    for (int i = 0; i < 100 && text(p, IDC_PATH0) != music; ++i) p.host.pump(20);
    EXPECT_EQ(text(p, IDC_PATH0), music) << "the box shows the disk's spelling";
  }
}

TEST_F(Navigation, KeystrokesWaitingTogetherGiveOneSearch) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusic(p);
  HWND list = control(p, IDC_LIST0);
  // The list is watched only once Music is open, so the resets of that load are not counted.
  listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingList)));
  rowResets = 0;
  // No pump comes between the characters, so one refill has to serve them all. The words "live"
  // and "99" need not be adjacent: "Live in 99.mp3" has both, while "Live at Wembley.mp3" lacks
  // the second.
  input::typeText(control(p, IDC_SEARCH0), L"live 99");
  p.host.pump(200);
  EXPECT_EQ(rowResets, 1) << "seven keystrokes, one search";
  EXPECT_EQ(rows(p), (std::vector<std::wstring>{L"Live in 99.mp3"}));
  // Between quotes the blank belongs to the word.
  input::selectAllText(control(p, IDC_SEARCH0));
  input::typeText(control(p, IDC_SEARCH0), L"\"live in\"");
  p.host.pump(200);
  EXPECT_EQ(rows(p), (std::vector<std::wstring>{L"Live in 99.mp3"}));
  input::selectAllText(control(p, IDC_SEARCH0));
  input::typeText(control(p, IDC_SEARCH0), L"\"live a\"");
  p.host.pump(200);
  EXPECT_EQ(rows(p), (std::vector<std::wstring>{L"Live at Wembley.mp3"}));
  wchar_t status[128] = {};
  GetDlgItemTextW(p.host.view(), IDC_STATUS, status, 128);
  // rfind from position 0 finds only a match at the very start, so this checks the prefix and
  // leaves the rest of the text open.
  EXPECT_EQ(std::wstring(status).rfind(L"Found: ", 0), 0u) << status;
  // The list gets its own procedure back while its window still exists, before the plugin goes at
  // the end of the test.
  SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc));
}

TEST_F(Navigation, DoubleClicksOpenFoldersGoUpAndPlaySongs) {
  for (const wchar_t* dca : {L"0", L"1", L"2"}) {
    SCOPED_TRACE(testing::Message() << "dca=" << dca);
    // Written before the load, and every pass loads the plugin anew, so each value is in place at
    // start.
    options.set(L"dca", dca);
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    openMusic(p);
    input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L"Rock"));
    ASSERT_TRUE(waitRows(p, rockRows));
    EXPECT_EQ(text(p, IDC_PATH0), rock);
    input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L".."));
    ASSERT_TRUE(waitRows(p, musicRows));
    // Drops what the folder steps logged, so the counts below belong to the song's double click
    // alone.
    p.host.clearLog();
    input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L"a.mp3"));
    p.host.pump(50);
    const auto requests = p.host.logOf(LogEntry::Library, library::kPlayRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].detail.find(dca[0] == L'0' ? L"enqueue=0" : L"enqueue=1"), std::wstring::npos);
    // 0 plays at once, 1 only enqueues, and 2 enqueues and then sends the player a play command of
    // its own.
    EXPECT_EQ(p.host.logOf(LogEntry::PlayerCommand, player_command::kPlay).size(), dca[0] == L'2' ? 1u : 0u);
  }
}

TEST_F(Navigation, ADoubleClickedPositionPlaysFromItsTime) {
  const std::wstring song = givePositionToA();
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusicWithItsPositionRow(p, song);
  input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L"01:30 - Intro"));
  p.host.pump(50);
  ASSERT_EQ(p.host.model().playlist.size(), 1u);
  EXPECT_EQ(p.host.model().playlist[0].title.rfind(L"01:30 - Intro - ", 0), 0u) << p.host.model().playlist[0].title;
  ASSERT_TRUE(p.host.playItem(0));
  // The position is kept in seconds and the player counts milliseconds: 90 becomes 90000.
  EXPECT_EQ(p.host.model().position, 90 * 1000);
}

TEST_F(Navigation, EachNodeRestoresItsOwnLastFolder) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusic(p);
  input::doubleClickRow(control(p, IDC_LIST0), rowOf(p, L"Rock"));
  ASSERT_TRUE(waitRows(p, rockRows));
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
  EXPECT_TRUE(waitRows(p, {L"..", L"o.mp3"})) << "another node opens its own folder";
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  EXPECT_TRUE(waitRows(p, rockRows)) << "the node's last folder";
  EXPECT_EQ(text(p, IDC_PATH0), rock);
  // A typed path is no "last folder": it is not remembered.
  typePath(p, IDC_PATH0, music + L"Jazz\\");
  // Jazz is empty, so the parent row alone shows that the typed folder opened.
  ASSERT_TRUE(waitRows(p, {L".."}));
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
  ASSERT_TRUE(waitRows(p, {L"..", L"o.mp3"}));
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  // Rock was reached by double click and is still the remembered folder, although Jazz was the
  // last one shown.
  EXPECT_TRUE(waitRows(p, rockRows));
}

TEST_F(Navigation, Pane1WalksWithoutTouchingPane0) {
  options.set(L"multiple", L"1");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  ASSERT_TRUE(waitRows(p, musicRows));
  ASSERT_TRUE(waitRows(p, musicRows, IDC_LIST1));
  input::typeText(control(p, IDC_SEARCH0), L"live");
  ASSERT_TRUE(waitRows(p, {L"Live at Wembley.mp3", L"Live in 99.mp3"}));
  // "r" still matches Rock, so its row stays in pane 1 to be double-clicked while the box has text
  // that must be emptied.
  input::typeText(control(p, IDC_SEARCH1), L"r");
  p.host.pump(100);
  input::doubleClickRow(control(p, IDC_LIST1), rowOf(p, L"Rock", IDC_LIST1));
  EXPECT_TRUE(waitRows(p, rockRows, IDC_LIST1));
  EXPECT_EQ(text(p, IDC_SEARCH1), L"") << "pane 1's box is emptied";
  EXPECT_EQ(text(p, IDC_SEARCH0), L"live") << "pane 0's box is left alone";
  EXPECT_EQ(rows(p), (std::vector<std::wstring>{L"Live at Wembley.mp3", L"Live in 99.mp3"}));
  EXPECT_EQ(text(p, IDC_PATH0), music);
  // Pane 1's folder is not the node's last folder.
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Other")));
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  // Pane 1 was last in Rock. Had that been remembered for the node, pane 0 would show Rock's rows
  // here.
  EXPECT_TRUE(waitRows(p, musicRows));
}

TEST_F(Navigation, DeletePositionTakesEveryPositionAtItsSecondAndReloadsBothPanes) {
  options.set(L"multiple", L"2");
  const std::wstring song = music + L"a.mp3";
  WritePrivateProfileStringW(L"ml_ex", L"total", L"1", parts.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"song0path", song.substr(3).c_str(), parts.c_str());
  // Two positions share second 30, with another one stored between them. Deleting "a" must take
  // "b" too and leave 60 alone.
  WritePrivateProfileStringW(L"ml_ex", L"song0parts", L"30|a|60|c|30|b", parts.c_str());
  {
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
    for (int i = 0; i < 100 && (rowOf(p, L"00:30 - a") < 0 || rowOf(p, L"00:30 - a", IDC_LIST1) < 0); ++i)
      p.host.pump(20);
    const int row = rowOf(p, L"00:30 - a");
    ASSERT_GE(row, 0);
    HWND list = control(p, IDC_LIST0);
    // The row is selected first, since the menu offered depends on the selection.
    input::clickRow(list, row);
    p.host.pump(50);
    // The driver has to be ready before the right click, because an open popup menu runs its own
    // message loop until something answers it.
    auto menu = MenuDriver::choosing(IDM_DELETE_POSITION);
    input::rightClickRow(list, row);
    p.host.pump(200);
    ASSERT_TRUE(menu.sawMenu());
    // The empty captions are the separators.
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"Play", L"Enqueue", L"", L"View file info", L"",
                                                          L"Delete position"}));
    // Each pane reloads on its own: wait for both.
    auto reloaded = [&](int listId) { return rowOf(p, L"00:30 - a", listId) < 0 && rowOf(p, L"01:00 - c", listId) >= 0; };
    for (int i = 0; i < 150 && !(reloaded(IDC_LIST0) && reloaded(IDC_LIST1)); ++i) p.host.pump(20);
    for (int listId : {IDC_LIST0, IDC_LIST1}) {
      EXPECT_LT(rowOf(p, L"00:30 - a", listId), 0) << listId;
      EXPECT_LT(rowOf(p, L"00:30 - b", listId), 0) << listId;
      EXPECT_GE(rowOf(p, L"01:00 - c", listId), 0) << listId;
    }
  }
  wchar_t saved[100] = {};
  // Read after the plugin's block has ended, so this is what remains on disk once it has unloaded:
  // "30|a|60|c|30|b" has become "60|c".
  GetPrivateProfileStringW(L"ml_ex", L"song0parts", L"", saved, 100, parts.c_str());
  EXPECT_STREQ(saved, L"60|c");
}

TEST_F(Navigation, EachSelectionGetsItsMenuAndFileInfoGoesToThePlayer) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusic(p);
  HWND list = control(p, IDC_LIST0);
  {
    auto menu = MenuDriver::dismissing();
    input::rightClickBelowRows(list);
    p.host.pump(200);
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"New folder", L"", L"Go to playing song", L"", L"Paste"}));
  }
  {
    input::clickRow(list, rowOf(p, L".."));
    auto menu = MenuDriver::dismissing();
    input::rightClickRow(list, rowOf(p, L".."));
    p.host.pump(200);
    EXPECT_FALSE(menu.sawMenu()) << "the parent row alone has no menu";
  }
  {
    input::clickRow(list, rowOf(p, L"Rock"));
    // The last argument adds the row to the selection, so a folder and a song are selected
    // together. Their menu has no "View file info".
    input::clickRow(list, rowOf(p, L"a.mp3"), true);
    auto menu = MenuDriver::dismissing();
    input::rightClickRow(list, rowOf(p, L"a.mp3"));
    p.host.pump(200);
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"Play", L"Enqueue", L"", L"Auto-Name", L"", L"Delete", L"",
                                                         L"Cut", L"Copy"}));
  }
  {
    // A plain click drops Rock from the selection and leaves the single song, for which file info
    // is offered.
    input::clickRow(list, rowOf(p, L"a.mp3"));
    auto menu = MenuDriver::choosing(IDM_FILE_INFO);
    input::rightClickRow(list, rowOf(p, L"a.mp3"));
    p.host.pump(200);
    EXPECT_EQ(p.host.model().fileInfoShown, (std::vector<std::wstring>{music + L"a.mp3"}));
  }
}

TEST_F(Navigation, HeaderClicksSortAndMarkBothLists) {
  options.set(L"multiple", L"1");
  options.set(L"showalbum", L"1");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  ASSERT_TRUE(waitRows(p, musicRows));
  // Filename, Size, Album.
  p.host.clearLog();
  // The list starts in ascending order of name, so the first click on that header turns it round.
  input::clickHeader(control(p, IDC_LIST1), 0);
  p.host.pump(100);
  auto marks = p.host.logOf(LogEntry::Library, library::kSortMark);
  ASSERT_EQ(marks.size(), 2u) << "both lists get the mark";
  EXPECT_NE(marks[0].detail.find(L"column=0 ascending=0"), std::wstring::npos) << marks[0].detail;
  // The exact reverse of the fresh order: even the parent row moves, to the end.
  EXPECT_TRUE(waitRows(p, {L"Live in 99.mp3", L"Live at Wembley.mp3", L"a.mp3", L"notes.txt", L"Rock", L"Jazz",
                           L".."}))
      << "descending";
  p.host.clearLog();
  input::clickHeader(control(p, IDC_LIST0), 2);  // Album: no sort
  p.host.pump(100);
  EXPECT_TRUE(p.host.logOf(LogEntry::Library, library::kSortMark).empty());
  input::clickHeader(control(p, IDC_LIST0), 1);  // Size: the old mark goes, the direction stays
  p.host.pump(100);
  marks = p.host.logOf(LogEntry::Library, library::kSortMark);
  // The first entry is about the old column 0. The second puts the mark on column 1, still
  // descending as the click on Filename left it.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NE(marks[0].detail.find(L"column=0 ascending=1"), std::wstring::npos) << marks[0].detail;
  EXPECT_NE(marks[1].detail.find(L"column=1 ascending=0"), std::wstring::npos) << marks[1].detail;
}

TEST_F(Navigation, WidthsAreWrittenAtQuitOnlyAfterARealChange) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "changed" : "unchanged");
    // A null value deletes the key, so a width found afterwards was written during this pass.
    WritePrivateProfileStringW(L"ml_ex", L"cwids0", nullptr, options.path.c_str());
    {
      LoadedPlugin p(shownHostSettings(root));
      ASSERT_TRUE(p.ok);
      openMusic(p);
      HWND list = control(p, IDC_LIST0);
      if (change) ListView_SetColumnWidth(list, 0, 222);
      // Focus goes elsewhere first, because setting it to a window that already has it sends no
      // message. The list's report must not be taken for a change of width.
      SetFocus(control(p, IDC_SEARCH0));
      SetFocus(list);  // the list reports that it got the focus
      p.host.pump(50);
    }
    // Read after the plugin has gone, as the widths are written at quit. A key that was never
    // written gives the default of -1, which comes back as an unsigned value.
    const UINT width = GetPrivateProfileIntW(L"ml_ex", L"cwids0", -1, options.path.c_str());
    EXPECT_EQ(width, change ? 222u : static_cast<UINT>(-1));
  }
}

TEST_F(Navigation, ConfigOpensTheOptionsPageAndRefreshReloads) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  openMusic(p);
  // Made after Music was loaded, so the row can come only from a new reading of the folder.
  file(L"Music\\new.mp3");
  input::clickControl(control(p, IDC_REFRESH));
  EXPECT_TRUE(waitRows(p, {L"..", L"Jazz", L"Rock", L"notes.txt", L"a.mp3", L"Live at Wembley.mp3",
                           L"Live in 99.mp3", L"new.mp3"}));
  p.host.clearLog();
  SendMessageW(control(p, IDC_CONFIG), BM_CLICK, 0, 0);
  p.host.pump(50);
  const auto selects = p.host.logOf(LogEntry::Library, library::kSelectNode);
  ASSERT_EQ(selects.size(), 1u);
  // The options page is the first node the host lists. The request to select it is checked here,
  // and the node actually shown on the next line.
  EXPECT_EQ(selects[0].wparam, p.host.nodes().at(0).id);
  EXPECT_EQ(p.host.shownNode(), p.host.nodes().at(0).id);
}

}  // namespace
}  // namespace kestrune::test
