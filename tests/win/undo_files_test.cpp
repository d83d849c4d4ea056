// Undo and redo of file changes in a real view on real files: each change of
// the table is made as the view's commands make it, undone with Ctrl+Z and
// redone with Ctrl+Y pressed on the list (SendInput), and the disk, the
// Recycle Bin, the positions and the status line are checked after each;
// the positions file written at quit holds what the last step left. Then a
// file list that another program put on the clipboard is pasted with Ctrl+V,
// Ctrl+X and Ctrl+V move items into the other list, and Shift+Delete
// deletes for good after its question.
#include "browser/view_parts_win.h"
#include "devhost/input.h"
#include "fileops/delete_win.h"
#include "fileops_fixture.h"

#include <functional>

namespace kestrune::test {
namespace {

namespace input = devhost::input;

// Another program's side of the clipboard (tools/clipfiles).
bool runClipfiles(const std::wstring& arguments) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // what it prints is not wanted here
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + binFolder() + L"\\kestrune_clipfiles.exe\" " + arguments;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return false;
  WaitForSingleObject(process.hProcess, 10000);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code == 0;
}

std::vector<ForGoodQuestion> forGoodAsked;
bool answerForGood = false;
bool noteForGood(const ForGoodQuestion& question) {
  forGoodAsked.push_back(question);
  return answerForGood;
}

class UndoFiles : public FileOps {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    set(L"multiple", L"1");
    fileOpsCalls.askReplace = scriptedAnswer;
    deleteCalls.askForGood = noteForGood;
    forGoodAsked.clear();
  }
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    FileOps::TearDown();
  }
  // The plugin with both Music and Dest shown, in windows that take the keyboard.
  void openShown() {
    host = std::make_unique<devhost::Host>(shownHostSettings(plugins));
    host->adopt(&pluginRecord());
    host->init();
    plugin().moveSeek = SeekRetry{2000, 5};
    showMusic();
    paneAt(plugin().browserContext, 1).folder = u16(dest);
    startPaneLoad(plugin().browserContext, 1);
    ASSERT_TRUE(settled());
  }
  void press(WORD key, unsigned modifiers, int pane = 0) {
    HWND l = list(pane);
    HWND top = GetAncestor(l, GA_ROOT);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (int i = 0; i < 50 && (GetForegroundWindow() != top || GetFocus() != l); ++i) {
      SetForegroundWindow(top);
      SetFocus(l);
      host->pump(20);
    }
    ASSERT_EQ(GetFocus(), l);
    input::pressKey(key, modifiers);
    host->pump(50);
    ASSERT_TRUE(jobsDone());
  }
  // Until every job, an undo among them, has ended and the lists show the disk.
  bool jobsDone() {
    for (int i = 0; i < 500 && plugin().undoRunning; ++i) host->pump(10);
    return !plugin().undoRunning && workersEnded() && settled();
  }
  std::wstring paneStatus(int pane = 0) { return status(statusControlId(pane, true)); }
  // Both folders and what the bin holds of them, by path below the root.
  Files disk() {
    Files out;
    for (const auto& [name, content] : treeOf(music)) out[L"Music\\" + name] = content;
    for (const auto& [name, content] : treeOf(dest)) out[L"Dest\\" + name] = content;
    for (const auto& [name, content] : trashOfMine())
      if (name.back() != L'\\') out[L"bin:" + toW(fromAnsi(content))] = "";  // the bin by content: its names are its own
    return out;
  }
  std::wstring name(const std::wstring& bare) const { return bare + tag; }
};

struct FileChange {
  const char* what;
  std::function<void()> change;  // made as the view's commands make it
  std::wstring undone;                     // the status line after Ctrl+Z
  std::wstring redone;                     // and after Ctrl+Y
};

TEST_F(UndoFiles, EachFileChangeIsUndoneAndRedoneByTheKeys) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", sub = L"Sub" + tag;
  song(a);
  song(b);
  CreateDirectoryW((music + sub).c_str(), nullptr);
  song(sub + L"\\s.mp3");
  writeFile(dest + b, "the other b");
  openShown();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"60|Intro"));
  ASSERT_TRUE(plugin().positions.set(key(music + sub + L"\\s.mp3"), u"5|Sub song"));
  ASSERT_TRUE(plugin().positions.set(key(dest + b), u"7|Other b"));
  devhost::Model::Tag& titled = host->model().tags[folded(music + a)];
  titled.artist.clear();
  titled.title = L"Titled" + tag;
  titled.length = 100;
  const FileChange cases[] = {
      {"a song deleted with the Delete key",
       [&] {
         select({a});
         press(VK_DELETE, input::kNoModifier);
       },
       L"Undone: 1 item restored from the Recycle Bin", L"Redone: 1 item deleted"},
      {"a folder and a song deleted",
       [&] {
         select({sub, b});
         press(VK_DELETE, input::kNoModifier);
       },
       L"Undone: 2 items restored from the Recycle Bin", L"Redone: 2 items deleted"},
      {"a song moved into the other list's folder, replacing the song there",
       [&] {
         select({a, b});
         answers = {ReplaceAnswer::Replace};
         moveTo(dest);
       },
       L"Undone: 2 files moved back", L"Redone: 2 files moved"},
      {"a folder copied",
       [&] {
         select({sub});
         moveTo(dest, true);
       },
       L"Undone: 1 copy sent to the Recycle Bin", L"Redone: 1 item copied"},
      {"a song renamed",
       [&] {
         plugin().browser.panelPane = 0;
         plugin().browserContext.owner->rename(u16(music + a), u16(music + L"renamed" + tag + L".mp3"), false);
         ASSERT_TRUE(jobsDone());
       },
       L"Undone: " + a + L" renamed back", L"Redone: " + a + L" renamed"},
      {"a song auto-named",
       [&] {
         select({a});
         plugin().browserContext.owner->startAutoName(0);
         ASSERT_TRUE(jobsDone());
       },
       L"Undone: 1 song named back", L"Redone: 1 song auto-named"},
      {"a new folder",
       [&] {
         plugin().browserContext.owner->createFolder(u16(music + L"New" + tag));
         ASSERT_TRUE(jobsDone());
       },
       L"Undone: folder New" + tag + L" removed", L"Redone: folder New" + tag + L" made"},
      {"a copy pasted into its own folder",
       [&] {
         select({a});
         press('C', input::kCtrl);
         press('V', input::kCtrl);
       },
       L"Undone: 1 copy sent to the Recycle Bin", L"Redone: 1 file copied"},
  };
  // The files outside the bin as `expected` has them; the bin may hold
  // more than it did (a copy undone, the song a move replaced), never less.
  auto expectDisk = [&](const Files& expected, const char* when) {
    const Files now = disk();
    for (const auto& [p, content] : expected) {
      const auto it = now.find(p);
      EXPECT_TRUE(it != now.end() && it->second == content) << when << ": " << toAnsi(u16(p));
    }
    for (const auto& [p, content] : now) {
      EXPECT_TRUE(p.rfind(L"bin:", 0) == 0 || expected.count(p)) << when << ": also " << toAnsi(u16(p));
    }
  };
  for (const FileChange& c : cases) {
    SCOPED_TRACE(c.what);
    const Files before = disk();
    const Songs songsBefore = songsOf(plugin().positions);
    c.change();
    ASSERT_TRUE(jobsDone());
    const Files after = disk();
    const Songs songsAfter = songsOf(plugin().positions);
    ASSERT_NE(after, before) << "the change changed nothing";
    press('Z', input::kCtrl);
    expectDisk(before, "undone");
    EXPECT_EQ(songsOf(plugin().positions), songsBefore);
    EXPECT_EQ(paneStatus(), c.undone);
    // A redo is asked about what stands in its way as the change was.
    answers = {ReplaceAnswer::Replace};
    press('Y', input::kCtrl);
    expectDisk(after, "redone");
    EXPECT_EQ(songsOf(plugin().positions), songsAfter);
    EXPECT_EQ(paneStatus(), c.redone);
    // Back to where the case started, for the next one.
    press('Z', input::kCtrl);
    expectDisk(before, "undone again");
    ASSERT_EQ(songsOf(plugin().positions), songsBefore);
  }
  // Every change undone: nothing is left to undo, and the positions file
  // written at quit holds the first positions.
  while (plugin().undo.undoCount() > 0) press('Z', input::kCtrl);
  press('Z', input::kCtrl);
  EXPECT_EQ(paneStatus(), L"Nothing to undo");
  const Songs last = songsOf(plugin().positions);
  host->quit();
  host.reset();
  PositionStore written;
  std::u16string file = u16(plugins + L"ml_kestrune_parts.ini");
  ASSERT_TRUE(loadPositionsFile(file, written));
  EXPECT_EQ(songsOf(written), last);
}

// A file list that another program put on the clipboard, pasted with
// Ctrl+V: copied when it says copy, moved (and the clipboard emptied) when
// it says move, the positions following the songs, one undo step each.
TEST_F(UndoFiles, CtrlVPastesAFileListFromAnotherProgram) {
  const std::wstring elsewhere = root + L"Elsewhere" + tag + L"\\", x = L"x" + tag + L".mp3", f = L"F" + tag;
  CreateDirectoryW(elsewhere.c_str(), nullptr);
  CreateDirectoryW((elsewhere + f).c_str(), nullptr);
  writeFile(elsewhere + x, "x");
  writeFile(elsewhere + f + L"\\in.mp3", "in");
  openShown();
  ASSERT_TRUE(plugin().positions.set(key(elsewhere + x), u"12|x"));
  ASSERT_TRUE(runClipfiles(L"set copy \"" + elsewhere + x + L"\" \"" + elsewhere + f + L"\""));
  press('V', input::kCtrl);
  EXPECT_EQ(treeOf(music), (Files{{x, "x"}, {f + L"\\", ""}, {f + L"\\in.mp3", "in"}}));
  EXPECT_EQ(treeOf(elsewhere).size(), 3u) << "a copy leaves the originals";
  EXPECT_EQ(positionsOf(music + x), u"12|x");
  EXPECT_EQ(positionsOf(elsewhere + x), u"12|x");
  EXPECT_EQ(paneStatus(), L"Copied 2 items");
  EXPECT_TRUE(runClipfiles(L"get")) << "a copy's list stays on the clipboard";
  press('Z', input::kCtrl);
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_FALSE(positionsOf(music + x));
  EXPECT_EQ(paneStatus(), L"Undone: 2 copies sent to the Recycle Bin");
  // A move into the other list's folder.
  ASSERT_TRUE(runClipfiles(L"set move \"" + elsewhere + x + L"\""));
  press('V', input::kCtrl, 1);
  EXPECT_EQ(treeOf(dest), (Files{{x, "x"}}));
  EXPECT_FALSE(GetFileAttributesW((elsewhere + x).c_str()) != INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(positionsOf(dest + x), u"12|x");
  EXPECT_FALSE(positionsOf(elsewhere + x));
  EXPECT_EQ(paneStatus(1), L"Moved 1 file");
  EXPECT_FALSE(runClipfiles(L"get")) << "the moved items are no longer where the list says";
  press('Z', input::kCtrl, 1);
  EXPECT_EQ(readFile(elsewhere + x), "x");
  EXPECT_EQ(positionsOf(elsewhere + x), u"12|x");
  EXPECT_EQ(paneStatus(1), L"Undone: 1 file moved back");
  // Nothing on the clipboard: nothing to paste, and said so.
  press('V', input::kCtrl);
  EXPECT_EQ(paneStatus(), L"The clipboard holds no files to paste");
  // A list with no folder (no folder chosen yet) has nowhere to paste: the
  // files do not land in the root of the current drive.
  ASSERT_TRUE(runClipfiles(L"set copy \"" + elsewhere + x + L"\""));
  paneAt(plugin().browserContext, 1).folder.clear();
  press('V', input::kCtrl, 1);
  EXPECT_EQ(GetFileAttributesW((L"\\" + x).c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW((L"\\" + x).c_str());
  removeTree(elsewhere);
}

// Ctrl+X in one list and Ctrl+V in the other move the items, as Explorer
// does; pasted into the folder they came from, copies take Explorer's names.
TEST_F(UndoFiles, CutAndPasteMoveIntoTheOtherListAndCopiesBesideTheOriginalsTakeExplorersNames) {
  const std::wstring a = L"a" + tag + L".mp3", sub = L"Sub" + tag;
  song(a);
  CreateDirectoryW((music + sub).c_str(), nullptr);
  openShown();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"60|Intro"));
  select({a});
  press('X', input::kCtrl);
  press('V', input::kCtrl, 1);
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(treeOf(music), (Files{{sub + L"\\", ""}}));
  EXPECT_EQ(positionsOf(dest + a), u"60|Intro");
  EXPECT_EQ(paneStatus(1), L"Moved 1 file");
  press('Z', input::kCtrl, 1);
  EXPECT_EQ(readFile(music + a), contentOf(a));
  EXPECT_EQ(positionsOf(music + a), u"60|Intro");
  // Copied and pasted where they are: "a - Copy", then "a - Copy (2)".
  select({a, sub});
  press('C', input::kCtrl);
  press('V', input::kCtrl);
  press('V', input::kCtrl);
  const std::wstring stem = L"a" + tag;
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)},
                                  {stem + L" - Copy.mp3", contentOf(a)},
                                  {stem + L" - Copy (2).mp3", contentOf(a)},
                                  {sub + L"\\", ""},
                                  {sub + L" - Copy\\", ""},
                                  {sub + L" - Copy (2)\\", ""}}));
  EXPECT_EQ(positionsOf(music + stem + L" - Copy (2).mp3"), u"60|Intro");
  EXPECT_EQ(paneStatus(), L"Copied 2 items");
}

// The menus: Cut and Copy where an item is selected, Paste on a folder's
// menu (into it) and on the empty list's, each greyed when there is nothing
// to act on.
TEST_F(UndoFiles, TheMenusCutCopyAndPasteWhereExplorersDo) {
  const std::wstring a = L"a" + tag + L".mp3", sub = L"Sub" + tag;
  song(a);
  CreateDirectoryW((music + sub).c_str(), nullptr);
  openShown();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"60|Intro"));
  requestRefresh(plugin().browserContext);
  host->pump(50);
  ASSERT_TRUE(settled());
  auto rowOf = [&](const std::wstring& text) {
    for (int i = 0; i < ListView_GetItemCount(list()); ++i) {
      wchar_t shown[260] = {};
      ListView_GetItemText(list(), i, 0, shown, 260);
      if (text == shown) return i;
    }
    return -1;
  };
  {
    // Nothing on the clipboard: the empty list's Paste is greyed.
    auto menu = MenuDriver::dismissing();
    input::rightClickBelowRows(list());
    host->pump(200);
    EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"New folder", L"", L"Go to playing song", L"", L"Paste"}));
    EXPECT_EQ(menu.grayed(), (std::vector<std::wstring>{L"Paste"}));
  }
  {
    input::clickRow(list(), rowOf(a));
    auto menu = MenuDriver::choosing(IDM_COPY);
    input::rightClickRow(list(), rowOf(a));
    host->pump(200);
    EXPECT_TRUE(menu.grayed().empty());
    EXPECT_TRUE(runClipfiles(L"get"));
  }
  {
    // ".." and a position row: nothing that can go on the clipboard.
    input::clickRow(list(), rowOf(L".."));
    input::clickRow(list(), rowOf(L"01:00 - Intro"), true);
    auto menu = MenuDriver::dismissing();
    input::rightClickRow(list(), rowOf(L"01:00 - Intro"));
    host->pump(200);
    EXPECT_EQ(menu.grayed(), (std::vector<std::wstring>{L"Cut", L"Copy"}));
  }
  {
    // The folder's Paste pastes into it.
    input::clickRow(list(), rowOf(sub));
    auto menu = MenuDriver::choosing(IDM_PASTE);
    input::rightClickRow(list(), rowOf(sub));
    host->pump(200);
    // The clipboard's commands close the menu, whatever else it offers.
    const std::vector<std::wstring> captions = menu.captions();
    ASSERT_GE(captions.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(captions.end() - 4, captions.end()),
              (std::vector<std::wstring>{L"", L"Cut", L"Copy", L"Paste"}));
    ASSERT_TRUE(jobsDone());
    EXPECT_EQ(treeOf(music + sub + L"\\"), (Files{{a, contentOf(a)}}));
  }
}

// Shift+Delete deletes for good, after a question that says it cannot be
// undone; No deletes nothing.
std::wstring forGoodText;
bool forGoodYes = false;
void CALLBACK answerForGoodQuestion(HWND, UINT, UINT_PTR id, DWORD) {
  HWND question = ownWindow(L"#32770", L"Delete for good");
  if (!question) return;
  KillTimer(nullptr, id);
  wchar_t text[200] = {};
  GetDlgItemTextW(question, IDC_FOR_GOOD_TEXT, text, 200);
  forGoodText = text;
  PostMessageW(GetDlgItem(question, forGoodYes ? IDYES : IDNO), BM_CLICK, 0, 0);
}

TEST_F(UndoFiles, ShiftDeleteDeletesForGoodAfterAQuestion) {
  deleteCalls.askForGood = &askForGoodByDialog;
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", sub = L"Sub" + tag;
  song(a);
  song(b);
  CreateDirectoryW((music + sub).c_str(), nullptr);
  openShown();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"60|Intro"));
  struct Case {
    std::vector<std::wstring> rows;
    bool yes;
    const wchar_t* question;
    const wchar_t* said;
  };
  const Case cases[] = {
      {{a, b, sub}, false, L"Delete 3 items for good? This cannot be undone.", L"Nothing was deleted"},
      {{b}, true, L"Delete 1 item for good? This cannot be undone.", L"Deleted 1 file for good"},
      {{a, sub}, true, L"Delete 2 items for good? This cannot be undone.", L"Deleted 2 items for good"},
  };
  for (const Case& c : cases) {
    const Files before = treeOf(music);
    forGoodText.clear();
    forGoodYes = c.yes;
    select(c.rows);
    SetTimer(nullptr, 0, 50, &answerForGoodQuestion);
    press(VK_DELETE, input::kShift);
    EXPECT_EQ(forGoodText, c.question);
    EXPECT_EQ(paneStatus(), c.said);
    EXPECT_EQ(treeOf(music).size(), before.size() - (c.yes ? c.rows.size() : 0));
  }
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_TRUE(trashOfMine().empty()) << "nothing went to the bin";
  EXPECT_FALSE(positionsOf(music + a));
  // Nothing of it can be undone.
  press('Z', input::kCtrl);
  EXPECT_EQ(paneStatus(), L"Nothing to undo");
}

}  // namespace
}  // namespace kestrune::test
