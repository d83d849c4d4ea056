// What the status line says while a file job runs and when it ends, and why
// each refused operation did nothing: a real browser view, the texts its
// status control received, and the shell and the disk stood in for where a
// test needs thousands of items or a refusal.
#include <algorithm>
#include <cwctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "browser/view_parts_win.h"
#include "fileops/disk_win.h"
#include "devhost/input.h"
#include "fileops_fixture.h"

namespace kestrune::test {
namespace {

// Every text the status control was given, in order.
std::vector<std::wstring>* received = nullptr;
WNDPROC statusProc = nullptr;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTEXT && received && lparam) received->push_back(reinterpret_cast<const wchar_t*>(lparam));
  return CallWindowProcW(statusProc, window, message, wparam, lparam);
}

// A disk of names only: the shell's move takes a name from its folder to
// the destination; nothing is on the real disk.
std::set<std::wstring>* disk = nullptr;
int shellRefusals = 0;  // the next so many calls fail

std::wstring firstPath(const wchar_t* list) { return list ? std::wstring(list) : std::wstring(); }

int namesShell(SHFILEOPSTRUCTW& op) {
  if (shellRefusals > 0) {
    --shellRefusals;
    return 0x75;  // the shell's "cancelled" error
  }
  const std::wstring from = firstPath(op.pFrom);
  std::wstring to = firstPath(op.pTo);
  if ((op.wFunc == FO_MOVE || op.wFunc == FO_COPY) && disk->count(from)) {
    if (op.wFunc == FO_MOVE) disk->erase(from);
    if (to.back() != L'\\') to += L'\\';
    disk->insert(to + from.substr(from.rfind(L'\\') + 1));
  }
  return 0;
}
bool namesExist(const std::u16string& path) { return disk->count(toW(path)) > 0; }
// The facts of a name: a file of one size and time, known by its path (a
// move shows as a whole copy whose source has gone); the folders are the
// real ones.
DiskFacts namesFacts(const std::u16string& path, bool identity) {
  const std::wstring p = toW(path);
  if (!disk->count(p)) return systemDiskFacts(path, identity);
  return DiskFacts{true, false, 1, 1, 1, std::hash<std::wstring>{}(p)};
}
bool namesList(const std::u16string& folder, Listing& out, bool) {
  std::vector<Listed> found;
  const std::wstring prefix = toW(folder) + L'\\';
  for (const std::wstring& n : *disk)
    if (n.compare(0, prefix.size(), prefix) == 0 && n.find(L'\\', prefix.size()) == std::wstring::npos)
      found.push_back(Listed{toU16(n.substr(prefix.size())), false, 1, 1});
  out.take(std::move(found));
  return true;
}
void useNamesDisk() {
  systemCalls.shellOperation = namesShell;
  systemCalls.pathExists = namesExist;
  fileOpsCalls.facts = namesFacts;
  fileOpsCalls.list = namesList;
}

// A clock that moves one millisecond each time it is read: the job's
// progress posts are due every kJobProgressEveryMs items.
DWORD clockNow = 0;
DWORD WINAPI steppingClock() { return ++clockNow; }

ReplaceAnswer skipEvery(ReplaceQuestion&) { return ReplaceAnswer::Skip; }

class Feedback : public FileOps {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    received = &texts;
    disk = &names;
    shellRefusals = 0;
    clockNow = 0;
  }
  void TearDown() override {
    if (host && host->view()) {
      if (HWND status = GetDlgItem(host->view(), IDC_STATUS); status && statusProc)
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(statusProc));
    }
    received = nullptr;
    disk = nullptr;
    statusProc = nullptr;
    FileOps::TearDown();
  }
  void recordStatus() {
    HWND status = GetDlgItem(host->view(), IDC_STATUS);
    ASSERT_NE(status, nullptr);
    statusProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProc)));
    texts.clear();
  }
  std::wstring statusLine() { return status(IDC_STATUS); }
  // Puts `count` songs of the names-only disk into pane 0's rows, all
  // selected, as a load of the folder would show them.
  void showSongsOfNames(int count) {
    Pane& pane = plugin().panes[0];
    for (int i = 0; i < count; ++i) {
      FileEntry& e = pane.store().make();
      wchar_t name[32];
      swprintf(name, 32, L"s%05d.mp3", i);
      e.path = u16(music + name);
      e.displayName = e.sortName = toU16(name);
      e.kind = EntryKind::Song;
      names.insert(music + name);
      ASSERT_TRUE(pane.full.append(&e));
    }
    refreshPane(plugin().browserContext, 0);
    ListView_SetItemState(list(), -1, LVIS_SELECTED, LVIS_SELECTED);
  }
  std::vector<std::wstring> progressTexts() {
    std::vector<std::wstring> out;
    for (const std::wstring& t : texts)
      if (t.rfind(L"Moving ", 0) == 0 && t.size() > 7 && std::iswdigit(t[7])) out.push_back(t);
    return out;
  }

  std::vector<std::wstring> texts;
  std::set<std::wstring> names;
};

// A move of 2,000 files says how far it has got a few times a second (here
// every 250 items of a clock that moves 1 ms per item), never once per
// file, on the pane that started it, and ends with what it did; the reload
// that follows keeps that.
TEST_F(Feedback, AMoveOf2000FilesShowsItsProgressAndItsEnd) {
  open();
  showMusic();
  useNamesDisk();
  fileOpsCalls.tickCount = steppingClock;
  showSongsOfNames(2000);
  recordStatus();
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  ASSERT_TRUE(workersEnded());
  std::vector<std::wstring> expected;
  for (int at = 1; at <= 2000; at += 250)
    expected.push_back(L"Moving " + std::wstring(at >= 1000 ? L"1," : L"") +
                       (at >= 1000 ? std::to_wstring(at % 1000 + 1000).substr(1) : std::to_wstring(at)) +
                       L" of 2,000 files");
  EXPECT_EQ(progressTexts(), expected);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"Moved 2,000 files"), texts.end());
  EXPECT_EQ(statusLine(), L"Moved 2,000 files") << "after the job's own reload";
  EXPECT_EQ(names.count(dest + L"s01999.mp3"), 1u);
  // The next load of the pane shows its own line again.
  startPaneLoad(plugin().browserContext, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(statusLine(), L"0 files ");
}

// The job's line gives way to the pane's own once the reload the job caused
// has shown: a search typed after a move says what it found, in the
// one-list view and both two-list views, on the pane that started the job. A search typed while the job's line stands (its reload
// still to come) keeps it.
TEST_F(Feedback, AJobsResultGivesWayToThePanesLineAfterItsReload) {
  for (const wchar_t* multiple : {L"0", L"1", L"2"}) {
    SCOPED_TRACE(testing::Message() << "multiple=" << multiple);
    const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", c = L"c" + tag + L".mp3";
    for (const std::wstring& name : {a, b, c}) song(name);
    set(L"multiple", multiple);
    open();
    showMusic();
    const int statusId = statusControlId(0, multiple[0] != L'0');
    select({a});
    moveTo(dest);
    ASSERT_TRUE(settled());
    EXPECT_EQ(status(statusId), L"Moved 1 file") << "the job's reload shows its line";
    HWND search = GetDlgItem(host->view(), IDC_SEARCH0);
    devhost::input::typeText(search, L"b" + tag);
    for (int i = 0; i < 100 && status(statusId) == L"Moved 1 file"; ++i) host->pump(10);
    EXPECT_EQ(status(statusId), L"Found: 1 file (0.0 MB)") << "the search's line";
    SetWindowTextW(search, L"");
    for (int i = 0; i < 100 && status(statusId).rfind(L"Found", 0) == 0; ++i) host->pump(10);
    EXPECT_EQ(status(statusId), L"2 files (0.0 MB)");
    // A job's line with its reload still to come stands through a search.
    showPaneNotice(plugin().browserContext, 0, "Moving 1 of 2 files", true);
    devhost::input::typeText(search, L"c");
    host->pump(200);
    EXPECT_EQ(status(statusId), L"Moving 1 of 2 files");
    host->quit();
    host.reset();
    for (const std::wstring& name : {b, c}) DeleteFileW((music + name).c_str());
    DeleteFileW((dest + a).c_str());
  }
}

// Items the person skips at the replace question, and items the shell
// refuses, are counted with their reasons.
TEST_F(Feedback, AMoveThatLeavesItemsSaysWhy) {
  open();
  showMusic();
  useNamesDisk();
  fileOpsCalls.askReplace = skipEvery;
  showSongsOfNames(2000);
  names.insert(dest + L"s00007.mp3");
  names.insert(dest + L"s01500.mp3");
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(statusLine(), L"1,998 moved, 2 skipped: names exist");
}

// Browsing the other pane does not take the job's line from the pane that
// started it: the two-list view keeps a copy's progress and end on pane 0.
TEST_F(Feedback, TheJobsLineStaysOnItsPaneWhileTheOtherPaneBrowses) {
  set(L"multiple", L"1");
  open();
  showMusic();
  useNamesDisk();
  showSongsOfNames(3);
  plugin().browserContext.owner->startMoveCopy(u16(dest), true, 0);
  paneAt(plugin().browserContext, 1).folder = u16(dest);
  startPaneLoad(plugin().browserContext, 1);
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(status(IDC_STATUS0), L"Copied 3 files");
  EXPECT_NE(status(IDC_STATUS1).find(L"file"), std::wstring::npos) << "pane 1 shows its own folder";
}

// The status line shows every character of its text (UTF-8 in the pane,
// UTF-16 on the screen): a position's name, a translated sentence.
TEST_F(Feedback, TheStatusLineShowsEveryCharacterOfItsText) {
  open();
  showMusic();
  const std::u16string line = u"Undone: position 01:35 - Caf\u00E9 \u266B \u0416 deleted";
  std::string utf8;
  ASSERT_TRUE(encodeUtf8(line, utf8));
  showPaneStatusText(plugin().browserContext, 0, utf8);
  EXPECT_EQ(statusLine(), toW(line));
}

// Each refusal and failure of the file operations says why on the pane's
// status line.
TEST_F(Feedback, EveryRefusalSaysWhy) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  // A destination whose items' paths pass the 259 characters Windows allows.
  const std::wstring deep = root + std::wstring(250 - root.size(), L'd') + L"\\";
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
  open();
  showMusic();
  BrowserContext& context = plugin().browserContext;
  HWND view = host->view();
  struct Case {
    const char* what;
    std::function<void()> run;
    std::wstring text;
  };
  auto panelOk = [&](void (*opener)(BrowserContext&, int), const std::wstring& name) {
    opener(context, 0);
    SetDlgItemTextW(view, IDC_PANEL_NAME, name.c_str());
    onPanelButton(context, view, IDC_PANEL_OK);
    EXPECT_TRUE(workersEnded());
  };
  auto newFolder = [](BrowserContext& c, int pane) { openNewFolderPanel(c, pane); };
  const std::vector<Case> cases{
      {"a name with characters no name holds", [&] { panelOk(newFolder, L"a:b?c"); },
       L"A name cannot contain : or ?"},
      {"a name ending in a dot", [&] { panelOk(newFolder, L"new."); }, L"A name cannot end in a dot or a blank"},
      {"a folder that exists", [&] { panelOk(newFolder, a); },
       L"The folder was not made: an item of that name is there already"},
      {"a rename onto an existing name",
       [&] {
         plugin().browser.panelPane = 0;
         context.owner->rename(u16(music + a), u16(music + b), false);
         ASSERT_TRUE(workersEnded());
       },
       L"Not renamed: an item of that name is there already"},
      {"a rename the shell refused",
       [&] {
         shellRefusals = 1;
         systemCalls.shellOperation = namesShell;
         plugin().browser.panelPane = 0;
         context.owner->rename(u16(music + a), u16(music + L"c" + tag + L".mp3"), false);
         ASSERT_TRUE(workersEnded());
         systemCalls.shellOperation = realSystemCalls().shellOperation;
       },
       L"Not renamed: the shell refused"},
      {"a move the shell refused",
       [&] {
         shellRefusals = 1;
         systemCalls.shellOperation = namesShell;
         select({a});
         moveTo(dest);
         systemCalls.shellOperation = realSystemCalls().shellOperation;
       },
       L"0 moved, 1 refused by the shell"},
      {"a move too long for Windows",
       [&] {
         select({a});
         moveTo(deep);
       },
       L"0 moved, 1 too long for Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    ASSERT_TRUE(settled());
    EXPECT_EQ(statusLine(), c.text);
  }
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
  removeTree(deep);
}

// A position row stands in under its song: its name starts one icon's
// width further right than the song's.
TEST_F(Feedback, APositionRowIsIndentedUnderItsSong) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"90|Intro"));
  showMusic();
  const EntryList& rows = plugin().panes[0].visible;
  int songRow = -1, positionRow = -1;
  for (int r = 0; r < rows.count(); ++r) {
    if (rows.at(r)->isPosition())
      positionRow = r;
    else if (rows.at(r)->kind == EntryKind::Song)
      songRow = r;
  }
  ASSERT_GE(songRow, 0);
  ASSERT_GE(positionRow, 0);
  RECT songIcon{LVIR_ICON, 0, 0, 0}, positionIcon{LVIR_ICON, 0, 0, 0};
  ASSERT_TRUE(SendMessageW(list(), LVM_GETITEMRECT, songRow, reinterpret_cast<LPARAM>(&songIcon)));
  ASSERT_TRUE(SendMessageW(list(), LVM_GETITEMRECT, positionRow, reinterpret_cast<LPARAM>(&positionIcon)));
  EXPECT_GE(positionIcon.left - songIcon.left, GetSystemMetrics(SM_CXSMICON));
  // And the list asks for the indent of the name column as it asks for a cell.
  LVITEMW item{};
  item.mask = LVIF_INDENT;
  item.iItem = positionRow;
  ASSERT_TRUE(SendMessageW(list(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iIndent, 1);
  item.iItem = songRow;
  item.iIndent = 7;
  ASSERT_TRUE(SendMessageW(list(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.iIndent, 0);
}

}  // namespace
}  // namespace kestrune::test
