// A move or a copy is judged by what the disk shows afterwards, never by
// the shell's word: Wine's shell returns success for a copy onto a file
// held open, onto a folder of the file's name and onto a full disk (where
// it leaves a copy cut short). Each case below ends with the user's files
// where they were (no short copy left behind), the songs' positions where
// they were, the player where it was, and the reason in the status line.
#include "fileops_fixture.h"

namespace kestrune::test {
namespace {

class FileOpsDisk : public FileOps {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    answers.clear();
    asked.clear();
  }
  std::wstring statusLine() {
    host->pump(50);
    EXPECT_TRUE(settled());
    return status(IDC_STATUS);
  }
  // Opens Music with `a` there and the positions given, ready to act on a.
  void openWithSong(const std::wstring& a, const std::u16string& parts) {
    open();
    fileOpsCalls.askReplace = scriptedAnswer;
    ASSERT_TRUE(plugin().positions.set(key(music + a), parts));
    showMusic();
    select({a});
  }
};

const wchar_t* verbOf(bool copy) { return copy ? L"copied" : L"moved"; }

// Answered Replace, a copy or a move onto a song that another program holds
// open: the shell reports success and changes nothing. The song there keeps
// its content and its own positions.
TEST_F(FileOpsDisk, ACopyOrMoveOntoAFileHeldOpenChangesNothing) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    writeFile(dest + a, "held open by another program");
    {
      HeldOpen held(dest + a);
      ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
      openWithSong(a, u"30|Intro");
      ASSERT_TRUE(plugin().positions.set(key(dest + a), u"5|there"));
      answers = {ReplaceAnswer::Replace};
      moveTo(dest, copy);
    }
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(treeOf(dest), (Files{{a, "held open by another program"}}));
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(positionsOf(dest + a), u"5|there");
    EXPECT_TRUE(trashOfMine().empty());
    EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", 1 not replaced: the item there is in use");
    startAfresh();
  }
}

// The shell's two lies, through the seam: success with nothing done, and
// a copy cut short by a full disk (which is removed again). Onto a free
// name and onto an existing one answered Replace, for a move and a copy.
TEST_F(FileOpsDisk, WhatTheShellDidNotDoOrCutShortChangesNoPositions) {
  struct Case {
    const char* what;
    int (*shell)(SHFILEOPSTRUCTW&);
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"nothing done", shellDoesNothing, L"1 not done: the disk shows no change"},
      {"cut short", shellCutsCopiesShort, L"1 failed: the copy was not whole (is the disk full?)"},
  };
  for (const Case& c : cases)
    for (const bool copy : {true, false})
      for (const bool existing : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (copy ? ", copy" : ", move") + (existing ? ", onto an existing name" : ""));
        const std::wstring a = L"a" + tag + L".mp3";
        song(a);
        if (existing) writeFile(dest + a, "the one already there");
        openWithSong(a, u"30|Intro");
        if (existing) {
          ASSERT_TRUE(plugin().positions.set(key(dest + a), u"5|there"));
        }
        answers = {ReplaceAnswer::Replace};
        {
          const SavedSystemCalls shell;
          systemCalls.shellOperation = c.shell;
          moveTo(dest, copy);
        }
        EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
        EXPECT_EQ(treeOf(dest), (existing ? Files{{a, "the one already there"}} : Files{}));
        EXPECT_EQ(positionsOf(music + a), u"30|Intro");
        EXPECT_EQ(positionsOf(dest + a), existing ? std::optional<std::u16string>(u"5|there") : std::nullopt);
        EXPECT_TRUE(trashOfMine().empty());
        EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", " + c.reason);
        startAfresh();
      }
}

// The real thing: drive S: filled up to its last byte. Wine's shell leaves
// a copy cut short and returns success; nothing of it stays.
TEST_F(FileOpsDisk, ACopyOrMoveOntoAFullDiskLeavesNothingThere) {
  const std::wstring full = L"S:\\full" + tag + L"\\";
  if (!fillSmallDisk(full)) {
    removeTree(full);
    GTEST_SKIP() << "drive S: is no small volume here (./dev mounts one as root where the machine allows it); "
                    "WhatTheShellDidNotDoOrCutShortChangesNoPositions stands in for it";
  }
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::wstring a = L"a" + tag + L".mp3";
    writeFile(music + a, std::string(64 * 1024, 'a'));
    openWithSong(a, u"30|Intro");
    moveTo(full, copy);
    EXPECT_EQ(treeOf(music), (Files{{a, std::string(64 * 1024, 'a')}}));
    const Files left = treeOf(full);
    EXPECT_EQ(left.size(), 1u) << "only the filler";
    EXPECT_EQ(left.count(L"filler"), 1u);
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(positionsOf(full + a), std::nullopt);
    EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", 1 failed: the copy was not whole (is the disk full?)");
    startAfresh();
  }
  removeTree(full);
}

// Another program puts an item of a later song's name into the
// destination while the job runs (here as the shell makes the first item
// land). The job, which listed the destination as it started, still knows
// of it before the song would land there: it asks, and Skip leaves the other
// program's file as it is. Where the folder reports no changes, the job
// looks each name up on the disk instead.
HANDLE noWatch(const std::u16string&) { return INVALID_HANDLE_VALUE; }
std::wstring arriving;  // what the other program writes at the first shell call
int shellWhileAnotherProgramWrites(SHFILEOPSTRUCTW& operation) {
  if (!arriving.empty()) writeFile(arriving, "written by another program");
  arriving.clear();
  return SHFileOperationW(&operation);
}

TEST_F(FileOpsDisk, AnItemAnotherProgramPutsInTheDestinationDuringTheJobIsNeverReplaced) {
  struct Case {
    const char* what;
    bool copy;
    bool watched;
    const wchar_t* spelling;  // of the other program's item
  };
  const std::wstring b = L"b" + tag + L".mp3";
  const std::wstring otherCase = L"B" + tag + L".MP3";
  const Case cases[] = {
      {"move, watched", false, true, b.c_str()},
      {"copy, watched", true, true, b.c_str()},
      {"move, watched, another letter case", false, true, otherCase.c_str()},
      {"move, not watched, another letter case", false, false, otherCase.c_str()},
  };
  const std::wstring a = L"a" + tag + L".mp3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    song(a);
    song(b);
    open();
    fileOpsCalls.askReplace = scriptedAnswer;
    if (!c.watched) fileOpsCalls.watchFolder = noWatch;
    ASSERT_TRUE(plugin().positions.set(key(music + b), u"30|Intro"));
    showMusic();
    select({a, b});
    answers = {ReplaceAnswer::Skip};
    arriving = dest + c.spelling;
    systemCalls.shellOperation = shellWhileAnotherProgramWrites;
    moveTo(dest, c.copy);
    EXPECT_EQ(asked, (std::vector<std::wstring>{dest + b})) << "the question names the item there";
    Files there{{a, contentOf(a)}, {c.spelling, "written by another program"}};
    EXPECT_EQ(treeOf(dest), there);
    Files left{{b, contentOf(b)}};
    if (c.copy) left[a] = contentOf(a);
    EXPECT_EQ(treeOf(music), left);
    EXPECT_EQ(positionsOf(music + b), u"30|Intro");
    EXPECT_TRUE(trashOfMine().empty());
    EXPECT_EQ(statusLine(), std::wstring(L"1 ") + verbOf(c.copy) + L", 1 skipped: the name exists");
    systemCalls.shellOperation = realSystemCalls().shellOperation;
    fileOpsCalls.watchFolder = systemWatchFolder;
    startAfresh();
  }
}

// A song dropped where a folder of its name is: Wine's shell returns
// success and does nothing. No question is asked, nothing changes, and the
// status line says why.
TEST_F(FileOpsDisk, AFileOntoAFolderOfItsNameIsRefusedWithTheReason) {
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    makeFolders(dest + a + L"\\");
    writeFile(dest + a + L"\\inside.txt", "inside");
    openWithSong(a, u"30|Intro");
    answers = {ReplaceAnswer::Replace};
    moveTo(dest, copy);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(treeOf(dest), (Files{{a + L"\\", ""}, {a + L"\\inside.txt", "inside"}}));
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(positionsOf(dest + a), std::nullopt);
    EXPECT_EQ(plugin().positions.count(), 1);
    EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", 1 not done: a file and a folder have the name");
    startAfresh();
  }
}

// ---- the playing song ----

// Its move copies it, moves the player to the copy and removes the source:
// never before the copy is there whole. Whatever keeps it from arriving,
// the song stays where it was, the player with it, and so do its positions.
TEST_F(FileOpsDisk, ThePlayingSongIsNeverLostWhenItsMoveFails) {
  enum class Fault { HeldOpen, FolderOfItsName, CutShort, NothingDone };
  struct Case {
    const char* what;
    Fault fault;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"a file held open there", Fault::HeldOpen, L"0 moved, 1 not replaced: the item there is in use"},
      {"a folder of its name there", Fault::FolderOfItsName, L"0 moved, 1 not done: a file and a folder have the name"},
      {"a copy cut short", Fault::CutShort, L"0 moved, 1 failed: the copy was not whole (is the disk full?)"},
      {"nothing done", Fault::NothingDone, L"0 moved, 1 not done: the disk shows no change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    if (c.fault == Fault::HeldOpen) writeFile(dest + a, "held open");
    if (c.fault == Fault::FolderOfItsName) makeFolders(dest + a + L"\\");
    const Files destBefore = treeOf(dest);
    {
      HeldOpen held(dest + a);
      open();
      fileOpsCalls.askReplace = scriptedAnswer;
      answers = {ReplaceAnswer::Replace};
      ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
      showMusic();
      trackStart(*host, music + a);
      host->model().position = 12000;
      select({a});
      host->clearLog();
      const SavedSystemCalls shell;
      if (c.fault == Fault::CutShort) systemCalls.shellOperation = shellCutsCopiesShort;
      if (c.fault == Fault::NothingDone) systemCalls.shellOperation = shellDoesNothing;
      moveTo(dest);
    }
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(treeOf(dest), destBefore);
    EXPECT_TRUE(trashOfMine().empty());
    EXPECT_EQ(host->model().playingPath, music + a);
    EXPECT_EQ(host->model().position, 12000);
    EXPECT_EQ(host->model().playingStatus, 1);
    EXPECT_TRUE(host->logOf(LogEntry::Player, player::kNewPlayingPath).empty());
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(statusLine(), c.reason);
    startAfresh();
  }
}

// ---- positions keys: the disk's own spellings ----

// Positions are keyed without the drive letter, so "C:\Music\a.mp3" and
// "M:\Music\a.mp3" share them. Moved or copied onto its twin, answered
// Replace, the song keeps them: the twin's are its own.
TEST_F(FileOpsDisk, ASongKeepsItsPositionsWhenItReplacesItsTwinOnAnotherDrive) {
  const std::wstring twin = L"M:" + music.substr(2), a = L"a" + tag + L".mp3";
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    song(a);
    makeFolders(twin);
    writeFile(twin + a, "the twin on M:");
    openWithSong(a, u"30|Intro");
    answers = {ReplaceAnswer::Replace};
    moveTo(twin, copy);
    EXPECT_EQ(asked, std::vector<std::wstring>{twin + a});
    EXPECT_EQ(treeOf(twin), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(treeOf(music), (copy ? Files{{a, contentOf(a)}} : Files{}));
    EXPECT_EQ(positionsOf(twin + a), u"30|Intro") << "one key for both";
    EXPECT_EQ(plugin().positions.count(), 1);
    startAfresh();
    removeTree(L"M:" + root.substr(2));
  }
}

// "Song.mp3" onto "Dest\song.mp3", answered Replace: the one song left in
// Dest has the positions of the song that arrived, under the name the disk
// shows for it; the replaced one's positions are gone under theirs.
TEST_F(FileOpsDisk, ALetterCaseCollisionKeysTheSongUnderTheNameTheDiskShows) {
  const std::wstring upper = L"Song" + tag + L".mp3", lower = L"song" + tag + L".mp3";
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    song(upper);
    writeFile(dest + lower, "the one already there");
    openWithSong(upper, u"30|Intro");
    ASSERT_TRUE(plugin().positions.set(key(dest + lower), u"5|there"));
    answers = {ReplaceAnswer::Replace};
    moveTo(dest, copy);
    const Files there = treeOf(dest);
    ASSERT_EQ(there.size(), 1u);
    const std::wstring name = there.begin()->first;
    EXPECT_EQ(there.begin()->second, contentOf(upper));
    EXPECT_EQ(positionsOf(dest + name), u"30|Intro") << "keyed as " << toAnsi(u16(name));
    EXPECT_EQ(plugin().positions.count(), copy ? 2 : 1) << "nothing under the other spelling";
    EXPECT_EQ(positionsOf(music + upper), copy ? std::optional<std::u16string>(u"30|Intro") : std::nullopt);
    startAfresh();
  }
}

// ---- a folder onto a folder of its name ----

// Move and copy alike merge the two folders, as Explorer does: each file
// that meets one of its name is asked about, a replaced file goes to the
// Recycle Bin, and the positions follow what moved. A moved folder goes
// once it is empty; one that kept a skipped file stays.
TEST_F(FileOpsDisk, AFolderOntoAFolderOfItsNameMergesAskingForEachFileThere) {
  const std::wstring album = L"Album" + tag, sub = album + L"\\Sub" + tag;
  const std::wstring w = album + L"\\w" + tag + L".mp3", x = album + L"\\x" + tag + L".mp3",
                     y = album + L"\\y" + tag + L".mp3", z = sub + L"\\z" + tag + L".mp3",
                     keep = album + L"\\keep" + tag + L".txt";
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    makeFolders(music + sub + L"\\");
    makeFolders(dest + album + L"\\");
    for (const std::wstring& f : {w, x, y, z}) song(f);
    writeFile(dest + w, "the w already there");
    writeFile(dest + x, "the x already there");
    writeFile(dest + keep, "kept");
    openWithSong(album, u"1|the folder itself");
    for (const std::wstring& f : {w, x, y, z}) ASSERT_TRUE(plugin().positions.set(key(music + f), u"10|" + u16(f)));
    ASSERT_TRUE(plugin().positions.set(key(dest + w), u"2|old w"));
    ASSERT_TRUE(plugin().positions.set(key(dest + x), u"3|old x"));
    answers = {ReplaceAnswer::Replace, ReplaceAnswer::Skip};
    moveTo(dest, copy);
    EXPECT_EQ(asked, (std::vector<std::wstring>{dest + w, dest + x})) << "one question for each file there";
    const Files merged{{album + L"\\", ""},   {sub + L"\\", ""},        {z, contentOf(z)},
                       {keep, "kept"},        {w, contentOf(w)},        {x, "the x already there"},
                       {y, contentOf(y)}};
    EXPECT_EQ(treeOf(dest), merged);
    const Files all{{album + L"\\", ""}, {sub + L"\\", ""}, {z, contentOf(z)},
                    {w, contentOf(w)},   {x, contentOf(x)}, {y, contentOf(y)}};
    EXPECT_EQ(treeOf(music), (copy ? all : Files{{album + L"\\", ""}, {x, contentOf(x)}}));
    const Files bin = trashOfMine();
    ASSERT_EQ(bin.size(), 1u);
    EXPECT_EQ(bin.begin()->second, "the w already there");
    for (const std::wstring& f : {w, y, z}) EXPECT_EQ(positionsOf(dest + f), u"10|" + u16(f)) << toAnsi(u16(f));
    EXPECT_EQ(positionsOf(dest + x), u"3|old x") << "skipped: kept";
    EXPECT_EQ(positionsOf(music + x), u"10|" + u16(x));
    for (const std::wstring& f : {w, y, z})
      EXPECT_EQ(positionsOf(music + f), copy ? std::optional<std::u16string>(u"10|" + u16(f)) : std::nullopt);
    EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", 1 merged in part: some names were skipped");
    startAfresh();
  }
}

// ---- the path limit ----

// The folder fits at its new place but its songs would not: the move is
// refused before the shell, as a file that would not fit is.
TEST_F(FileOpsDisk, AFolderWhoseSongsWouldPassThePathLimitIsRefused) {
  const std::wstring album = L"Album" + tag;
  const std::wstring deep = dest + std::wstring(200 - dest.size(), L'd') + L"\\";
  ASSERT_LT(deep.size() + album.size(), 259u);
  const std::wstring name = std::wstring(259 - deep.size() - album.size() - 4, L's') + L".mp3";
  ASSERT_GT(deep.size() + album.size() + 1 + name.size(), 259u);
  ASSERT_LE(music.size() + album.size() + 1 + name.size(), 259u);
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    makeFolders(deep);
    makeFolders(music + album + L"\\");
    song(album + L"\\" + name);
    openWithSong(album, u"1|own");
    ASSERT_TRUE(plugin().positions.set(key(music + album + L"\\" + name), u"30|Intro"));
    moveTo(deep, copy);
    EXPECT_TRUE(treeOf(deep).empty());
    EXPECT_EQ(treeOf(music), (Files{{album + L"\\", ""}, {album + L"\\" + name, contentOf(album + L"\\" + name)}}));
    EXPECT_EQ(positionsOf(music + album + L"\\" + name), u"30|Intro");
    EXPECT_EQ(plugin().positions.count(), 2);
    EXPECT_EQ(statusLine(), std::wstring(L"0 ") + verbOf(copy) + L", 1 too long for Windows");
    startAfresh();
  }
}

// ---- the tag cache ----

// The album a row of pane 0 shows for `name`, once the tag pass gave it one.
std::u16string albumShown(devhost::Host& host, const std::wstring& name, const std::u16string& wanted) {
  std::u16string last = u"<none>";
  for (int i = 0; i < 200; ++i) {
    host.pump(10);
    for (const FileEntry* e : plugin().panes[0].visible)
      if (!e->isPosition() && e->path.view().ends_with(toU16(name)) && !e->album.empty()) {
        last = std::u16string(e->album.view());
        if (last == wanted) return last;
      }
  }
  return last;
}

// The cache knows a file by its path, size and time. The plugin's own
// Replace puts a file of the same size and time over another: the row then
// shows what the player says of the new file, not the old one's answers.
TEST_F(FileOpsDisk, AReplacedFileShowsTheTagsOfTheFileThatTookItsPlace) {
  set(L"showalbum", L"1");
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  ASSERT_TRUE(CopyFileW((music + a).c_str(), (dest + a).c_str(), FALSE)) << "same size and time";
  open();
  fileOpsCalls.askReplace = scriptedAnswer;
  auto album = [&](const std::wstring& path, const std::wstring& title) {
    devhost::Model::Tag& t = host->model().tags[folded(path)];
    t.album = title;
    t.length = 100;
  };
  album(dest + a, L"The Old One");
  album(music + a, L"The New One");
  const devhost::Node* destNode = host->findNode(L"Dest");
  ASSERT_NE(destNode, nullptr);
  ASSERT_TRUE(host->selectNode(destNode->id));
  ASSERT_TRUE(settled());
  ASSERT_EQ(albumShown(*host, a, u"The Old One"), u"The Old One");
  showMusic();
  select({a});
  album(dest + a, L"The New One");  // what the player reads from the file that will be there
  answers = {ReplaceAnswer::Replace};
  moveTo(dest);
  ASSERT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
  ASSERT_TRUE(host->selectNode(destNode->id));
  ASSERT_TRUE(settled());
  EXPECT_EQ(albumShown(*host, a, u"The New One"), u"The New One");
}

// Another program changes a song's tag (or the player its title format)
// and leaves its size and time alone: F5 and the refresh button ask the
// player again for the folder they list.
TEST_F(FileOpsDisk, F5AndTheRefreshButtonAskThePlayerAgain) {
  set(L"showalbum", L"1");
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  auto album = [&](const std::wstring& title) {
    devhost::Model::Tag& t = host->model().tags[folded(music + a)];
    t.album = title;
    t.length = 100;
  };
  album(L"First");
  showMusic();
  ASSERT_EQ(albumShown(*host, a, u"First"), u"First");
  album(L"Second");
  requestRefresh(plugin().browserContext);  // a job's reload: the cache's answers are good
  ASSERT_TRUE(settled());
  ASSERT_EQ(albumShown(*host, a, u"Second"), u"First") << "the cache answers";
  SendMessageW(list(), WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(albumShown(*host, a, u"Second"), u"Second") << "F5";
  album(L"Third");
  HWND refresh = GetDlgItem(host->view(), IDC_REFRESH);
  SendMessageW(host->view(), WM_COMMAND, MAKEWPARAM(IDC_REFRESH, STN_CLICKED), reinterpret_cast<LPARAM>(refresh));
  EXPECT_EQ(albumShown(*host, a, u"Third"), u"Third") << "the refresh button";
}

// ---- quit during a stuck shell call ----

// A shell call that does not come back (a dead network share): quit waits
// about two seconds, no more. The worker, which holds the DLL, finishes its
// item afterwards and writes what it did to the positions into the file.
HANDLE stuckEntered = nullptr, stuckRelease = nullptr;
int stuckShell(SHFILEOPSTRUCTW& operation) {
  SetEvent(stuckEntered);
  WaitForSingleObject(stuckRelease, 8000);
  return SHFileOperationW(&operation);
}

TEST_F(FileOpsDisk, QuitWaitsAboutTwoSecondsForAStuckShellAndTheWorkerSavesItsPositionsAfter) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|a"));
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|b"));
  showMusic();
  select({a, b});
  stuckEntered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stuckRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  systemCalls.shellOperation = stuckShell;
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  // The worker asks the player about the song before the call: answered.
  for (int i = 0; i < 500 && WaitForSingleObject(stuckEntered, 0) != WAIT_OBJECT_0; ++i) host->pump(10);
  ASSERT_EQ(WaitForSingleObject(stuckEntered, 0), WAIT_OBJECT_0);
  ASSERT_EQ(plugin().fileWorkers.size(), 1u);
  HANDLE worker = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), plugin().fileWorkers[0].get(), GetCurrentProcess(), &worker,
                              SYNCHRONIZE, FALSE, 0));
  const DWORD start = GetTickCount();
  host->quit();
  const DWORD took = GetTickCount() - start;
  EXPECT_LT(took, 3500u) << "quit waited " << took << " ms";
  EXPECT_GE(took, 1500u) << "quit gave the worker its time";
  SetEvent(stuckRelease);
  EXPECT_EQ(WaitForSingleObject(worker, 10000), WAIT_OBJECT_0);
  CloseHandle(worker);
  host.reset();
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(b)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
  PositionStore saved;
  std::u16string file = u16(plugins + L"ml_kestrune_parts.ini");
  loadPositionsFile(file, saved);
  EXPECT_EQ(saved.lookup(key(dest + a)), u"30|a");
  EXPECT_EQ(saved.lookup(key(music + b)), u"40|b");
  EXPECT_EQ(saved.count(), 2);
  CloseHandle(stuckEntered);
  CloseHandle(stuckRelease);
}

}  // namespace
}  // namespace kestrune::test
