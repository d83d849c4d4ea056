// Delete, move and copy on real files in a temporary folder, through a real
// browser view of the plugin's code linked into this program. After every
// test the fixture's files and the bin hold, by name and content, exactly
// what they should: no file of the user's is ever lost.
#include "fileops_fixture.h"

namespace kestrune::test {
namespace {

// ---- delete ----

TEST_F(FileOps, DeleteSendsTheSelectedSongsToTheBinAndTheirPositionsGo) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", c = L"c" + tag + L".mp3";
  for (const std::wstring& n : {a, b, c}) song(n);
  open();
  // A value is a run of number and label pairs joined by bars: "30|Intro" is one position at 30,
  // "30|Intro|90|Solo" two. A position shows up in the list as a row of its own, named after the
  // song with "@" and the number, such as "@30".
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  ASSERT_TRUE(plugin().positions.set(key(music + c), u"60|Drop"));
  showMusic();
  // Only a has positions among the two selected songs, so the delete also has to cope with b,
  // which has no key to remove. The unselected c is the control: its file and its key must both
  // outlast the delete.
  select({a, b});
  deleteSelected();
  EXPECT_EQ(positionsOf(music + a), std::nullopt);
  EXPECT_EQ(positionsOf(music + c), u"60|Drop") << "not deleted, kept";
  // The extra parentheses around the expected value are needed: the preprocessor splits macro
  // arguments at commas inside braces, though not at commas inside parentheses.
  EXPECT_EQ(treeOf(music), (Files{{c, contentOf(c)}}));
  EXPECT_EQ(trashOfMine(), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
  // The refresh that follows shows the folder without them.
  ASSERT_TRUE(settled());
  // The refresh comes after the delete, so being settled once is no proof that it has run.
  // Messages are pumped for a while to let it start, and the wait is then repeated for the reload
  // itself.
  host->pump(100);
  ASSERT_TRUE(settled());
  EXPECT_EQ(plugin().panes[0].visible.count(), 3) << ".., c and its position row";
}

// A position row carries the path of its song, so code that took it for a file would delete the
// song. Here the selection holds nothing else but "..", which leaves no item at all for the
// delete.
TEST_F(FileOps, DeleteNeverTakesTheParentRowOrAPositionRow) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({L"..", a + L"@30"});
  deleteSelected();
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(treeOf(root + L"Music" + tag + L"\\"), (Files{{a, contentOf(a)}}));
  EXPECT_TRUE(trashOfMine().empty());
  // The ".." row of Music leads to root, the folder that holds everything the test made. Taking
  // that row for an ordinary folder would send the whole tree away, Music included.
  EXPECT_NE(GetFileAttributesW(root.c_str()), INVALID_FILE_ATTRIBUTES) << "the parent folder is still there";
}

// Only the key equal to the selected row's own path is dropped. The key of Album goes, while the
// longer key of Album\x.mp3 stays, so a folder brought back from the bin finds its songs'
// positions again.
TEST_F(FileOps, ADeletedFolderKeepsItsSongsPositionsForARestore) {
  const std::wstring album = L"Album" + tag;
  CreateDirectoryW((music + album).c_str(), nullptr);
  song(album + L"\\x.mp3");
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + album + L"\\x.mp3"), u"10|in"));
  ASSERT_TRUE(plugin().positions.set(key(music + album), u"1|own"));
  showMusic();
  select({album});
  deleteSelected();
  EXPECT_EQ(positionsOf(music + album + L"\\x.mp3"), u"10|in");
  EXPECT_EQ(positionsOf(music + album), std::nullopt) << "the folder's own key goes";
  EXPECT_TRUE(treeOf(music).empty());
  // A folder is listed with a backslash at the end of its name and with empty content, which tells
  // it from an empty file. The bin is compared at full depth, so a song missing from the deleted
  // folder would show.
  EXPECT_EQ(trashOfMine(), (Files{{album + L"\\", ""}, {album + L"\\x.mp3", contentOf(album + L"\\x.mp3")}}));
}

// Positions are keyed without the drive letter: the same song on drive M:
// shares them, and deleting the copy here must not take them from it.
TEST_F(FileOps, DeletingOneCopyKeepsThePositionsThatTheCopyOnAnotherDriveUses) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  // Dropping the first two characters takes off the drive letter and its colon, so the twin has
  // the same path on M: and therefore the same key.
  const std::wstring twin = L"M:" + music.substr(2);
  makeFolders(twin);
  // The twin's content differs from what song() wrote, so the later comparison also shows that the
  // file on M: was neither replaced nor removed.
  writeFile(twin + a, "the backup");
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|Outro"));
  showMusic();
  // Both songs go in one delete, but only a has a twin on M:. The decision about positions thus
  // has to be made for each song and not once for the whole selection.
  select({a, b});
  deleteSelected();
  EXPECT_EQ(positionsOf(music + a), u"30|Intro") << "M: still has the song";
  EXPECT_EQ(positionsOf(music + b), std::nullopt) << "no other copy";
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(trashOfMine(), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
  EXPECT_EQ(treeOf(twin), (Files{{a, "the backup"}}));
  removeTree(L"M:" + root.substr(2));
}

// A drive that does not answer (a dead network share) neither holds the UI
// thread longer than the drive catalogue's wait nor costs the positions.
HANDLE deadDriveRelease = nullptr;
// Stands in for the path check. A path on M: blocks until the event is set, or for 20 seconds at
// most, so a thread caught here ends even if nobody sets the event. Paths on other drives are
// answered from the real disk at once.
bool deadDriveM(const std::u16string& path) {
  if (path[0] == u'M' || path[0] == u'm') WaitForSingleObject(deadDriveRelease, 20000);
  return GetFileAttributesW(asW(path)) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(FileOps, ADriveThatDoesNotAnswerInTimeKeepsThePositions) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  // The event is manual-reset and starts unset: one SetEvent lets go of all threads waiting on M:,
  // and a check that arrives later passes straight through.
  deadDriveRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  systemCalls.pathExists = deadDriveM;
  // The wait is made far shorter than the 20 seconds for which the check on M: can block, so the
  // delete has to decide without an answer from that drive.
  systemCalls.driveAnswerWait = 30;
  select({a});
  deleteSelected();
  // Set only after deleteSelected has returned. Had the delete waited for M: to answer, it would
  // have been held for the full 20 seconds, as nothing else releases the check.
  SetEvent(deadDriveRelease);
  EXPECT_EQ(positionsOf(music + a), u"30|Intro") << "the safe side";
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(trashOfMine(), (Files{{a, contentOf(a)}}));
  // The released check may still be on its way out of its wait on another thread, so it gets some
  // time before the handle it waits on is closed.
  host->pump(50);
  CloseHandle(deadDriveRelease);
}

// ---- move and copy ----

TEST_F(FileOps, MovingSongsTakesTheirPositionsAlong) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", c = L"c" + tag + L".mp3";
  for (const std::wstring& n : {a, b, c}) song(n);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro|90|Solo"));
  ASSERT_TRUE(plugin().positions.set(key(music + c), u"5|x"));
  showMusic();
  // Four rows are selected but only two are items to move. The "@90" row belongs to song a, which
  // is in the job already, and ".." is not an item; neither may cause a second move or take other
  // files along.
  select({a, b, a + L"@90", L".."});
  moveTo(dest);
  // The whole string moves to the new key, with both pairs in it, although only the "@90" position
  // row was selected beside the song.
  EXPECT_EQ(positionsOf(dest + a), u"30|Intro|90|Solo");
  EXPECT_EQ(positionsOf(music + a), std::nullopt);
  EXPECT_EQ(positionsOf(music + c), u"5|x");
  EXPECT_EQ(treeOf(music), (Files{{c, contentOf(c)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
  EXPECT_TRUE(trashOfMine().empty());
  EXPECT_TRUE(plugin().positions.changed());
}

TEST_F(FileOps, CopyingASongGivesTheCopyItsOwnPositions) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({a});
  // The destination is given here without its trailing backslash, while the move tests pass it
  // with one. Both forms have to lead to the same folder and the same keys.
  moveTo(dest.substr(0, dest.size() - 1), true);
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(positionsOf(dest + a), u"30|Intro");
  // Changing the copy's positions and then reading the source's again shows that the two keys do
  // not share one string; otherwise "more" would turn up under the source too.
  ASSERT_TRUE(plugin().positions.addPosition(key(dest + a), 60, u"more"));
  EXPECT_EQ(positionsOf(music + a), u"30|Intro") << "a string of its own";
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

// A moved folder takes the positions of every song inside it, at any depth;
// a copied one duplicates them.
TEST_F(FileOps, AFoldersSongsPositionsFollowTheFolder) {
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::wstring album = L"Album" + tag, x = album + L"\\x.mp3", y = album + L"\\CD1\\y.mp3";
    makeFolders(music + album + L"\\CD1\\");
    song(x);
    song(y);
    open();
    // The keys belong to the songs and not to the selected row. The move therefore has to find
    // them by the folder's path in front: Album\x.mp3 directly inside, and Album\CD1\y.mp3 one
    // level further down.
    ASSERT_TRUE(plugin().positions.set(key(music + x), u"10|x"));
    ASSERT_TRUE(plugin().positions.set(key(music + y), u"20|y"));
    showMusic();
    select({album});
    moveTo(dest, copy);
    EXPECT_EQ(positionsOf(dest + x), u"10|x");
    EXPECT_EQ(positionsOf(dest + y), u"20|y");
    // The optional is spelled out because a string literal and std::nullopt have no common type
    // that the conditional operator could use.
    EXPECT_EQ(positionsOf(music + x), copy ? std::optional<std::u16string>(u"10|x") : std::nullopt);
    EXPECT_EQ(positionsOf(music + y), copy ? std::optional<std::u16string>(u"20|y") : std::nullopt);
    const Files album3{{album + L"\\", ""}, {album + L"\\CD1\\", ""}, {x, contentOf(x)}, {y, contentOf(y)}};
    EXPECT_EQ(treeOf(dest), album3);
    EXPECT_EQ(treeOf(music), copy ? album3 : Files{});
    // The copy round makes the same names again, so it starts with a new host and with empty
    // folders. The host goes first, so that nothing is still showing the folders when they are
    // removed.
    host->quit();
    host.reset();
    removeTree(dest);
    removeTree(music);
    // removeTree takes the folder itself as well as what is in it, so both are made anew for the
    // next round.
    CreateDirectoryW(music.c_str(), nullptr);
    CreateDirectoryW(dest.c_str(), nullptr);
  }
}

// The shell calls made, by function and source, passed on to the shell.
std::vector<std::pair<UINT, std::wstring>> shellCalls;
// The shell's source field is a list of strings, each ended by a null. Building a string from it
// stops at the first null, so the first source of a call is what gets recorded; a null pointer is
// recorded as empty.
int recordingShell(SHFILEOPSTRUCTW& operation) {
  shellCalls.emplace_back(operation.wFunc, operation.pFrom ? operation.pFrom : L"");
  return SHFileOperationW(&operation);
}

// A drop onto the folder the rows are already in asks for a move onto
// itself: the shell is not even asked, and the positions stay.
TEST_F(FileOps, AMoveIntoTheFolderTheSongIsInDoesNothing) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({a});
  host->clearLog();
  // The list is shared by several tests and lives as long as the program, so it is emptied before
  // use. Calls left from an earlier test would make the check for no calls fail.
  shellCalls.clear();
  systemCalls.shellOperation = recordingShell;
  moveTo(music);
  EXPECT_TRUE(shellCalls.empty());
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_TRUE(trashOfMine().empty());
}

// A root destination reaches the shell as "X:\": "X:" alone would name the
// folder that the process last used on that drive.
TEST_F(FileOps, ADriveRootDestinationLandsTheItemsInTheRoot) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  const std::wstring elsewhere = L"M:\\cwd" + tag + L"\\";
  CreateDirectoryW(elsewhere.c_str(), nullptr);
  wchar_t previous[MAX_PATH] = {};
  // The current folder is noted and put back at once. Windows does not remove a folder that is a
  // process's current one, and this test removes elsewhere at its end.
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.c_str()));
  ASSERT_TRUE(SetCurrentDirectoryW(previous));  // drive M: remembers its folder
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({a});
  // If the backslash were lost on the way, "M:" would mean the folder set above and the song would
  // land in elsewhere. Hence the two checks that follow: the file is in the root, and elsewhere is
  // empty.
  moveTo(L"M:\\");
  EXPECT_EQ(readFile(L"M:\\" + a), contentOf(a));
  EXPECT_TRUE(treeOf(elsewhere).empty());
  // Without the drive and the root's backslash, only the bare file name is left as the key.
  // M:\a.mp3, for example, would be looked up as a.mp3.
  EXPECT_EQ(plugin().positions.lookup(u16(a)), u"30|Intro") << "keyed as a song in the root";
  EXPECT_TRUE(treeOf(music).empty());
  // Both the moved song and the extra folder lie on M: outside the fixture's own folders, so the
  // test removes them by name.
  DeleteFileW((L"M:\\" + a).c_str());
  RemoveDirectoryW(elsewhere.c_str());
}

// The shell fails (the file went away behind the list) or the person aborts
// at its question: that item is skipped whole, positions included.
int failingShell(SHFILEOPSTRUCTW&) { return 0x7C; }  // DE_INVALIDFILES
// The person kept the file already at the destination: the shell reports
// success and moves nothing.
int skippingShell(SHFILEOPSTRUCTW&) { return 0; }

TEST_F(FileOps, AFailedOrAbortedShellCallChangesNoPositions) {
  struct Case {
    const char* what;
    int (*shell)(SHFILEOPSTRUCTW&);
    bool copy;
  };
  const Case cases[] = {{"aborted move", abortedShell, false},  {"failed move", failingShell, false},
                        {"skipped move", skippingShell, false}, {"aborted copy", abortedShell, true},
                        {"skipped copy", skippingShell, true},  {"aborted delete", abortedShell, false},
                        {"failed delete", failingShell, false}};
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  for (const Case& c : cases) {
    // The selection is made anew for each case, since a job may deselect rows and the refresh
    // after it may rebuild the list.
    select({a});
    {
      const SavedSystemCalls shell;
      systemCalls.shellOperation = c.shell;
      // The word "delete" in the case's name picks the operation; the copy flag counts only for
      // the other cases.
      if (std::string(c.what).find("delete") != std::string::npos)
        deleteSelected();
      else
        moveTo(dest, c.copy);
    }
    EXPECT_EQ(positionsOf(music + a), u"30|Intro") << c.what;
    EXPECT_EQ(positionsOf(dest + a), std::nullopt) << c.what;
    ASSERT_TRUE(settled());
  }
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_TRUE(treeOf(dest).empty());
  EXPECT_TRUE(trashOfMine().empty());
}

// The real shell fails a move of a file that is no longer there.
TEST_F(FileOps, AMoveOfAFileThatWentAwayKeepsItsPositions) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({a});
  // The file is moved after its row was selected, and straight through Windows, so the plugin's
  // list still shows a song that is gone. Putting it in root keeps it at hand for the last check,
  // which proves that its content was not touched.
  ASSERT_TRUE(MoveFileW((music + a).c_str(), (root + a).c_str()));
  moveTo(dest);
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(positionsOf(dest + a), std::nullopt);
  EXPECT_TRUE(treeOf(dest).empty());
  EXPECT_EQ(readFile(root + a), contentOf(a));
}

TEST_F(FileOps, RowsThatDoNotQualifyAreDeselectedAndAnEmptyJobMovesNothing) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({L"..", a + L"@30"});
  const std::uint32_t generation = plugin().panes[0].generation;
  // The job is started directly and not through moveTo, so that the selection can be looked at
  // before anything has waited for the worker.
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  EXPECT_TRUE(selectedRows().empty()) << "the parent and position rows are deselected at once";
  ASSERT_TRUE(workersEnded());
  host->pump(50);
  ASSERT_TRUE(settled());
  // The generation goes up with a reload, so a higher number proves that the list was read again,
  // even though the job had no items.
  EXPECT_GT(plugin().panes[0].generation, generation) << "a move in the one-list view reloads";
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_TRUE(treeOf(dest).empty());
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
}

// In the one-list view a copy shows no status text and does not reload; in
// the two-list view both lines show it and both panes reload.
TEST_F(FileOps, TheStatusTextAndRefreshOfACopyInEachView) {
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two ? "two lists" : "one list");
    set(L"multiple", two ? L"1" : L"0");
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    open();
    showMusic();
    std::vector<std::wstring> texts;
    select({a});
    // Both the generation and the status text are noted just before the start, as the checks
    // compare against them: the first tells whether a reload took place, the second whether the
    // worker has written anything.
    const std::uint32_t generation = plugin().panes[0].generation;
    const std::wstring before = status(two ? IDC_STATUS0 : IDC_STATUS);
    plugin().browserContext.owner->startMoveCopy(u16(dest), true, 0);
    // The worker's first message, handled before any reload.
    for (int i = 0; i < 500 && status(two ? IDC_STATUS1 : IDC_STATUS) == before; ++i) {
      // Messages are taken one by one, and only those for the dispatcher window, so the loop can
      // stop right after the worker's start message. An ordinary pump could run on into the
      // reload, which may replace the text before it is read. In the one-list view the text does
      // not change, so the message or the 500 rounds end the loop.
      MSG msg;
      if (PeekMessageW(&msg, plugin().dispatcher, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
        if (msg.message == kMoveCopyStarted) break;
      }
      Sleep(1);
    }
    if (two) {
      EXPECT_EQ(status(IDC_STATUS0), L"Moving file(s)...");
      EXPECT_EQ(status(IDC_STATUS1), L"Moving file(s)...");
    } else {
      EXPECT_EQ(status(IDC_STATUS), before);
    }
    ASSERT_TRUE(workersEnded());
    host->pump(50);
    ASSERT_TRUE(settled());
    // One comparison covers both views: the generation must have changed with two lists and must
    // be the same with one.
    EXPECT_EQ(plugin().panes[0].generation != generation, two);
    EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
    host->quit();
    host.reset();
    DeleteFileW((dest + a).c_str());
  }
}

// The companion hears of every item that a move took, and of nothing else.
std::vector<std::tuple<std::wstring, std::wstring, std::int32_t>> companionCalls;
// Answers 0 and leaves the output alone. It is there because the table of functions needs an entry
// for statistics.
std::uint8_t __cdecl noStats(const char16_t*, PlayStats*) { return 0; }
// Copies both strings into the list, so the record does not depend on how long the caller keeps
// its buffers.
void __cdecl noteFileChanged(const char16_t* source, const char16_t* destination, std::int32_t code) {
  companionCalls.emplace_back(asW(source), asW(destination), code);
}
CompanionApi fakeCompanion{noStats, noteFileChanged};

TEST_F(FileOps, TheCompanionIsToldOfEachMovedItemOnly) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", album = L"Album" + tag;
  song(a);
  song(b);
  CreateDirectoryW((music + album).c_str(), nullptr);
  open();
  plugin().companion.api = &fakeCompanion;
  showMusic();
  companionCalls.clear();
  // Three jobs run in a row: a copy, an aborted move and a move that succeeds. The list of calls
  // is checked after each, so a wrong call can be told by the job that made it.
  select({b});
  moveTo(dest, true);
  EXPECT_TRUE(companionCalls.empty()) << "a copy";
  select({a});
  {
    const SavedSystemCalls shell;
    systemCalls.shellOperation = abortedShell;
    moveTo(dest);
  }
  EXPECT_TRUE(companionCalls.empty()) << "aborted";
  select({a, album});
  moveTo(dest);
  // For a move the companion gets the full path of the source but only the folder of the
  // destination, without its trailing backslash. A rename differs: there both are full paths.
  const std::wstring to = dest.substr(0, dest.size() - 1);
  // The folder is reported first although the song was named first in the selection. The code is 1
  // for the moved folder and 3 for the moved song, one call for each item.
  EXPECT_EQ(companionCalls, (std::vector<std::tuple<std::wstring, std::wstring, std::int32_t>>{
                                {music + album, to, 1}, {music + a, to, 3}}));
  plugin().companion.api = nullptr;
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(b)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}, {b, contentOf(b)}, {album + L"\\", ""}}));
}

// ---- the playing song ----


TEST_F(FileOps, MovingThePlayingSongResumesItFromItsNewPlace) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  trackStart(*host, music + a);
  host->model().position = 12000;
  host->model().seekRefusals = 3;  // the new file is not ready at once
  select({a});
  host->clearLog();
  moveTo(dest);
  EXPECT_EQ(host->model().playingPath, dest + a);
  EXPECT_EQ(host->model().position, 12500) << "half a second on";
  EXPECT_EQ(host->model().playingStatus, 1);
  const std::vector<std::pair<int, INT_PTR>> codes = playerSequence();
  const std::vector<std::pair<int, INT_PTR>> expected{{1, player::kPosition},       {1, player::kNewPlayingPath},
                                                      {0, player_command::kPlay},   {1, player::kSeek},
                                                      {1, player::kSeek},           {1, player::kSeek},
                                                      {1, player::kSeek}};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(positionsOf(dest + a), u"30|Intro");
  EXPECT_EQ(positionsOf(music + a), std::nullopt);
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(trashOfMine(), (Files{{a, contentOf(a)}})) << "removed to the bin, once the copy was there whole";
}

// A player that never takes the seek is given up on: the worker ends and
// the old file still goes.
TEST_F(FileOps, TheResumeOfAMovedPlayingSongGivesUpOnAPlayerThatNeverSeeks) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  // The limits for trying again are made small for this test, so that the worker gives up soon
  // enough for the test to see it end by itself.
  plugin().moveSeek = SeekRetry{60, 5};
  showMusic();
  trackStart(*host, music + a);
  host->model().seekRefusals = 1 << 30;
  select({a});
  host->clearLog();
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  // The result is kept and not asserted at once. Should the worker still be asking, the test must
  // first let the seek succeed and wait for the worker, or it would end with a thread still using
  // the host.
  const bool ended = workersEnded();
  host->model().seekRefusals = 0;  // a worker still asking lets go now
  ASSERT_TRUE(workersEnded());
  EXPECT_TRUE(ended) << "the worker gave up by itself";
  EXPECT_GE(host->logOf(LogEntry::Player, player::kSeek).size(), 2u) << "tried again";
  // Giving up concerns the seek only: the player already has the new path, and the move is
  // finished as usual, with one file at the destination and none at the source.
  EXPECT_EQ(host->model().playingPath, dest + a);
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

TEST_F(FileOps, AStoppedPlayingSongMovesWithoutBeingStarted) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  showMusic();
  trackStart(*host, music + a);
  // Both sides have to say stopped: the tracker's polled state, which belongs to the plugin, and
  // the model's own state, which is what the player would answer.
  plugin().tracker.polledStatus = 0;  // the poller saw it stop
  host->model().playingStatus = 0;
  select({a});
  host->clearLog();
  moveTo(dest);
  // The player still has to learn the new path, or a later play would look for a file that is
  // gone. Only the play command and the seek are left out.
  EXPECT_EQ(host->model().playingPath, dest + a);
  EXPECT_TRUE(host->logOf(LogEntry::PlayerCommand, player_command::kPlay).empty());
  EXPECT_TRUE(host->logOf(LogEntry::Player, player::kSeek).empty());
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

TEST_F(FileOps, CopyingThePlayingSongIsAPlainCopy) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  showMusic();
  trackStart(*host, music + a);
  host->model().position = 12000;
  select({a});
  host->clearLog();
  moveTo(dest, true);
  // The source stays in place on a copy, so the player needs no new path and no interruption; its
  // path and position are just as they were.
  EXPECT_TRUE(playerCodes().empty());
  EXPECT_EQ(host->model().playingPath, music + a);
  EXPECT_EQ(host->model().position, 12000);
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

// The playing song dropped onto its own folder: copying it onto itself and
// deleting "the source" would delete the only copy.
TEST_F(FileOps, ThePlayingSongMovedOntoItsOwnFolderStaysWhereItIs) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  showMusic();
  trackStart(*host, music + a);
  select({a});
  host->clearLog();
  shellCalls.clear();
  systemCalls.shellOperation = recordingShell;
  // One folder in three spellings: with the trailing backslash, without it, and in folded letter
  // case. Comparing the strings as they stand would miss the last two and treat the song as moving
  // elsewhere.
  for (const std::wstring& same : {music, music.substr(0, music.size() - 1), folded(music)}) {
    moveTo(same);
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}})) << toAnsi(toU16(same));
  }
  EXPECT_TRUE(shellCalls.empty()) << "the shell copies a file onto itself as a second file";
  EXPECT_TRUE(playerCodes().empty());
  EXPECT_TRUE(trashOfMine().empty());
}

// ---- new folder and rename (the inline panel's OK) ----

TEST_F(FileOps, ANewFolderIsMadeAndAnExistingOneIsLeftAsItIs) {
  const std::wstring a = L"a" + tag + L".mp3", fresh = L"Fresh" + tag, old = L"Old" + tag;
  song(a);
  makeFolders(music + old + L"\\");
  song(old + L"\\x.mp3");
  open();
  showMusic();
  plugin().browserContext.owner->createFolder(u16(music + fresh));
  // The existing folder holds a song, so replacing or emptying it would show in the tree below as
  // a missing entry.
  plugin().browserContext.owner->createFolder(u16(music + old));
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)},
                                  {fresh + L"\\", ""},
                                  {old + L"\\", ""},
                                  {old + L"\\x.mp3", contentOf(old + L"\\x.mp3")}}));
  host->pump(50);
  ASSERT_TRUE(settled());
  // The four rows are "..", the two folders and the song a; no positions were set, so there are no
  // position rows.
  EXPECT_EQ(plugin().panes[0].visible.count(), 4) << "the reload shows the new folder";
}

TEST_F(FileOps, RenamingASongKeepsItsContentAndItsPositions) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"B" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  plugin().companion.api = &fakeCompanion;
  companionCalls.clear();
  showMusic();
  plugin().browserContext.owner->rename(u16(music + a), u16(music + b), false);
  ASSERT_TRUE(workersEnded());
  plugin().companion.api = nullptr;
  // The content expected under the new name is still contentOf(a), because the file was written
  // under that name and a rename must not change it.
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(a)}}));
  EXPECT_EQ(positionsOf(music + b), u"30|Intro");
  EXPECT_EQ(positionsOf(music + a), std::nullopt);
  // A renamed song is reported with -5 and a renamed folder with -6, each with the full old and
  // new paths.
  EXPECT_EQ(companionCalls, (std::vector<std::tuple<std::wstring, std::wstring, std::int32_t>>{
                                {music + a, music + b, -5}}));
  EXPECT_TRUE(trashOfMine().empty());
  // The reload that follows shows the position under the new name.
  host->pump(50);
  ASSERT_TRUE(settled());
  std::vector<std::u16string> positionRows;
  // Position rows keep the path of their song, so the new path here shows that the reload looked
  // the positions up under the new key.
  for (const FileEntry* e : plugin().panes[0].visible)
    if (e->isPosition()) positionRows.push_back(e->path);
  EXPECT_EQ(positionRows, (std::vector<std::u16string>{u16(music + b)}));
}

// A folder's own key and the keys of every song inside it go with the new
// name, as they do when the folder moves.
TEST_F(FileOps, RenamingAFolderTakesItsSongsPositionsAlong) {
  const std::wstring album = L"Album" + tag, renamed = L"Renamed" + tag;
  makeFolders(music + album + L"\\CD1\\");
  song(album + L"\\x.mp3");
  song(album + L"\\CD1\\y.mp3");
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + album + L"\\x.mp3"), u"10|x"));
  ASSERT_TRUE(plugin().positions.set(key(music + album + L"\\CD1\\y.mp3"), u"20|y"));
  plugin().companion.api = &fakeCompanion;
  companionCalls.clear();
  showMusic();
  plugin().browserContext.owner->rename(u16(music + album), u16(music + renamed), true);
  ASSERT_TRUE(workersEnded());
  plugin().companion.api = nullptr;
  EXPECT_EQ(positionsOf(music + renamed + L"\\x.mp3"), u"10|x");
  EXPECT_EQ(positionsOf(music + renamed + L"\\CD1\\y.mp3"), u"20|y");
  // Two keys before and two after: the old ones were replaced and not left beside the new ones.
  EXPECT_EQ(plugin().positions.count(), 2);
  // One call for the folder itself; the songs inside it are not reported one by one.
  EXPECT_EQ(companionCalls, (std::vector<std::tuple<std::wstring, std::wstring, std::int32_t>>{
                                {music + album, music + renamed, -6}}));
  EXPECT_EQ(treeOf(music), (Files{{renamed + L"\\", ""},
                                  {renamed + L"\\CD1\\", ""},
                                  {renamed + L"\\CD1\\y.mp3", contentOf(album + L"\\CD1\\y.mp3")},
                                  {renamed + L"\\x.mp3", contentOf(album + L"\\x.mp3")}}));
}

// A name that another file has already: that file is never replaced, and
// the song keeps its name and its positions.
TEST_F(FileOps, ARenameOntoAnExistingNameLosesNoFile) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|Other"));
  showMusic();
  // The song is made the playing one because such a rename begins with a stop. The taken name has
  // to be noticed before that, or the music would be cut off for a rename that can't happen.
  trackStart(*host, music + a);
  host->clearLog();
  plugin().browserContext.owner->rename(u16(music + a), u16(music + b), false);
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(positionsOf(music + b), u"40|Other");
  EXPECT_TRUE(playerCodes().empty()) << "the playing song plays on";
}

TEST_F(FileOps, AFailedRenameChangesNoPositions) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  {
    const SavedSystemCalls shell;
    systemCalls.shellOperation = abortedShell;
    plugin().browserContext.owner->rename(u16(music + a), u16(music + b), false);
    ASSERT_TRUE(workersEnded());
  }
  // The second way to fail uses the real shell: the source does not exist. The name b is free in
  // both attempts, so it must end up with neither a file nor a key.
  plugin().browserContext.owner->rename(u16(music + L"gone" + tag + L".mp3"), u16(music + b), false);
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(positionsOf(music + a), u"30|Intro");
  EXPECT_EQ(positionsOf(music + b), std::nullopt);
}

TEST_F(FileOps, RenamingThePlayingSongStopsItAndResumesItUnderItsNewName) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  open();
  showMusic();
  trackStart(*host, music + a);
  host->model().position = 12000;
  host->model().seekRefusals = 2;
  host->clearLog();
  plugin().browserContext.owner->rename(u16(music + a), u16(music + b), false);
  ASSERT_TRUE(workersEnded());
  const std::vector<std::pair<int, INT_PTR>> codes = playerSequence();
  // The position is read before the stop and the new path is given after it, so the song is not
  // playing while its file changes its name. Two refusals make three seeks, and 12000 plus the
  // half second gives 12500.
  const std::vector<std::pair<int, INT_PTR>> expected{
      {1, player::kPosition}, {0, player_command::kStop}, {1, player::kNewPlayingPath}, {0, player_command::kPlay},
      {1, player::kSeek},     {1, player::kSeek},         {1, player::kSeek}};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(host->model().playingPath, music + b);
  EXPECT_EQ(host->model().position, 12500);
  EXPECT_EQ(host->model().playingStatus, 1);
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(a)}}));
}

// A rename that fails leaves the song it stopped stopped, under its name.
TEST_F(FileOps, ThePlayingSongWhoseRenameFailsStaysStopped) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  open();
  showMusic();
  trackStart(*host, music + a);
  host->clearLog();
  {
    const SavedSystemCalls shell;
    systemCalls.shellOperation = abortedShell;
    plugin().browserContext.owner->rename(u16(music + a), u16(music + b), false);
    ASSERT_TRUE(workersEnded());
  }
  // After the stop the rename failed, so no new path, no play and no seek follow. The player keeps
  // the old path, which still names an existing file.
  EXPECT_EQ(host->model().playingStatus, 0);
  EXPECT_EQ(host->model().playingPath, music + a);
  EXPECT_TRUE(host->logOf(LogEntry::PlayerCommand, player_command::kPlay).empty());
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
}

// ---- auto-name ----

class AutoName : public FileOps {
 protected:
  // The player's formatted title of a file in Music: "artist - title", or
  // the title alone when the artist is empty.
  void tagSong(const std::wstring& name, const std::wstring& artist, const std::wstring& title) {
    // The tag is filed under the folded full path, so the letter case of a name does not matter
    // when the player is asked for its title. The entry is made on first use.
    devhost::Model::Tag& t = host->model().tags[folded(music + name)];
    t.artist = artist;
    t.title = title;
    t.length = 200;
  }
  void autoName(const std::vector<std::wstring>& rows) {
    select(rows);
    plugin().browserContext.owner->startAutoName(0);
    // A failed ASSERT in a helper leaves the helper only; the test that called it goes on to its
    // own checks.
    ASSERT_TRUE(workersEnded());
  }
  // The first-column text and path of the row whose sort name is `name`.
  const FileEntry* rowNamed(const std::wstring& name) {
    // The first match in list order is returned, or null if there is none. The pointer leads into
    // the pane's own entry, so it may be compared before and after a change in place, but not kept
    // across a reload.
    for (const FileEntry* e : plugin().panes[0].visible)
      if (e->sortName == u16(name)) return e;
    return nullptr;
  }
};

TEST_F(AutoName, SongsGetTheirFormattedTitlesAsSafeNamesWithTheExtensionInLowerCase) {
  struct Case {
    std::wstring file, artist, title, expected;
  };
  // Each character that a file name can't hold becomes one space: "Who?" turns into "Who ", and
  // with " - " after it two spaces stand in a row. A dot at the end of the title stays, so the
  // first name ends in "..mp3". The extension is the file's own in lower case, and an empty artist
  // leaves the title alone.
  const std::vector<Case> cases{
      {L"01" + tag + L".mp3", L"Alpha/Beta", L"Gamma" + tag + L".", L"Alpha Beta - Gamma" + tag + L"..mp3"},
      {L"02" + tag + L".Flac", L"Who?", L"Why?" + tag, L"Who  - Why " + tag + L".flac"},
      {L"03" + tag + L".wav", L"a:b", L"c*d\"e<f>g|h\\i" + tag, L"a b - c d e f g h i" + tag + L".wav"},
      {L"list" + tag + L".M3U", L"", L"Mix" + tag, L"Mix" + tag + L".m3u"},
  };
  std::vector<std::wstring> rows;
  for (const Case& c : cases) {
    song(c.file);
    rows.push_back(c.file);
  }
  open();
  // The tags live in the host's model, so they can be set only once open() has made the host.
  for (const Case& c : cases) tagSong(c.file, c.artist, c.title);
  ASSERT_TRUE(plugin().positions.set(key(music + cases[0].file), u"30|Intro"));
  showMusic();
  autoName(rows);
  Files expected;
  for (const Case& c : cases) expected[c.expected] = contentOf(c.file);
  EXPECT_EQ(treeOf(music), expected);
  EXPECT_EQ(positionsOf(music + cases[0].expected), u"30|Intro");
  EXPECT_EQ(positionsOf(music + cases[0].file), std::nullopt);
  EXPECT_TRUE(trashOfMine().empty());
}

// Windows' shell renames a file to its own name in other letter cases;
// Wine's refuses, as the name exists, and Wine's MoveFileW leaves the name
// as it was. The seam renames as Windows does, by way of a second name.
int renameAsWindowsDoes(SHFILEOPSTRUCTW& operation) {
  // Only renames need the detour; other operations go to the real shell unchanged.
  if (operation.wFunc != FO_RENAME) return SHFileOperationW(&operation);
  const std::wstring between = std::wstring(operation.pFrom) + L".renaming";
  // The second move runs only if the first succeeded. The result follows the shell's convention,
  // where 0 is success and anything else a failure.
  return MoveFileW(operation.pFrom, between.c_str()) && MoveFileW(between.c_str(), operation.pTo) ? 0 : 1;
}

TEST_F(AutoName, ANameThatDiffersOnlyInLetterCaseIsGiven) {
  const std::wstring upper = L"Some Song" + tag + L".MP3", lower = L"Some Song" + tag + L".mp3";
  song(upper);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + upper), u"30|Intro"));
  showMusic();
  shellCalls.clear();
  {
    const SavedSystemCalls shell;
    // The lambda captures nothing, as shellCalls is not a local variable, and can therefore serve
    // as a plain function pointer.
    systemCalls.shellOperation = [](SHFILEOPSTRUCTW& operation) {
      shellCalls.emplace_back(operation.wFunc, operation.pFrom);
      return renameAsWindowsDoes(operation);
    };
    autoName({upper});
  }
  // One rename call and no other. On a file system that ignores letter case the new name seems to
  // exist already, but it is the song's own file, so it must not count as taken.
  EXPECT_EQ(shellCalls, (std::vector<std::pair<UINT, std::wstring>>{{FO_RENAME, music + upper}}));
  EXPECT_EQ(treeOf(music), (Files{{lower, contentOf(upper)}}));
  EXPECT_EQ(positionsOf(music + lower), u"30|Intro") << "a name in another letter case is another key";
  EXPECT_EQ(positionsOf(music + upper), std::nullopt);
  const FileEntry* row = rowNamed(lower);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->path, u16(music + lower));
}

// Videos, other files and folders keep their names; so does a song whose
// title would give no name, or the name it has.
TEST_F(AutoName, WhatIsNotASongOrHasNoNewNameIsLeftAlone) {
  const std::wstring video = L"clip" + tag + L".AVI", other = L"notes" + tag + L".TXT", album = L"Album" + tag,
                     empty = L"empty" + tag + L".mp3", same = L"Same" + tag + L".mp3", blank = L"blank" + tag + L".mp3";
  for (const std::wstring& n : {video, other, empty, same, blank}) song(n);
  makeFolders(music + album + L"\\");
  open();
  // The video and the text file get usable titles on purpose, so it is their type and not a
  // missing title that saves their names. The three songs fail in other ways: no title, the name
  // it already has, and spaces only.
  tagSong(video, L"V", L"Video");
  tagSong(other, L"O", L"Other");
  tagSong(empty, L"", L"");
  tagSong(same, L"", L"Same" + tag);
  tagSong(blank, L"", L"   ");
  plugin().companion.api = &fakeCompanion;
  companionCalls.clear();
  showMusic();
  host->clearLog();
  autoName({video, other, album, empty, same, blank});
  plugin().companion.api = nullptr;
  EXPECT_EQ(treeOf(music), (Files{{video, contentOf(video)},
                                  {other, contentOf(other)},
                                  {album + L"\\", ""},
                                  {empty, contentOf(empty)},
                                  {same, contentOf(same)},
                                  {blank, contentOf(blank)}}));
  EXPECT_TRUE(companionCalls.empty());
  // The three questions are for empty, same and blank. The video, the text file and the folder are
  // ruled out before the player is asked for a title.
  EXPECT_EQ(host->logOf(LogEntry::Player, player::kLengthTitle).size(), 3u) << "asked for the songs only";
}

// Two songs with one title: the first takes the name, the second keeps its
// own; neither file is lost.
TEST_F(AutoName, TheSecondSongWithTheSameTitleKeepsItsName) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", named = L"Artist - Song" + tag + L".mp3";
  song(a);
  song(b);
  open();
  tagSong(a, L"Artist", L"Song" + tag);
  tagSong(b, L"Artist", L"Song" + tag);
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|b"));
  showMusic();
  // Song a is renamed first, so by the time b's turn comes the wanted name exists and b is
  // skipped.
  autoName({a, b});
  EXPECT_EQ(treeOf(music), (Files{{named, contentOf(a)}, {b, contentOf(b)}}));
  EXPECT_EQ(positionsOf(music + b), u"40|b");
  // The name that b wanted now belongs to a's file, which has no positions. Had b's been moved
  // regardless of the skipped rename, they would show up here under the wrong song.
  EXPECT_EQ(positionsOf(music + named), std::nullopt);
}

// Another program writes the name the second song is to take while the
// job renames the first (as the shell renames it): the job, which lists the
// folder once, still knows of it, and neither that file nor the song is lost.
// The seam's shell renames over an existing name without asking, as some
// shells move over one.
std::wstring writtenMeanwhile;
int renameWhileAnotherProgramWrites(SHFILEOPSTRUCTW& operation) {
  if (!writtenMeanwhile.empty()) writeFile(writtenMeanwhile, "written by another program");
  writtenMeanwhile.clear();
  if (operation.wFunc != FO_RENAME) return SHFileOperationW(&operation);
  return MoveFileExW(operation.pFrom, operation.pTo, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

TEST_F(AutoName, ANameAnotherProgramTakesDuringTheJobIsNotRenamedOnto) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  const std::wstring first = L"Artist - First" + tag + L".mp3", second = L"Artist - Second" + tag + L".mp3";
  song(a);
  song(b);
  open();
  tagSong(a, L"Artist", L"First" + tag);
  tagSong(b, L"Artist", L"Second" + tag);
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|b"));
  showMusic();
  {
    const SavedSystemCalls shell;
    writtenMeanwhile = music + second;
    systemCalls.shellOperation = renameWhileAnotherProgramWrites;
    autoName({a, b});
  }
  EXPECT_EQ(treeOf(music),
            (Files{{first, contentOf(a)}, {b, contentOf(b)}, {second, "written by another program"}}));
  EXPECT_EQ(positionsOf(music + b), u"40|b");
  EXPECT_EQ(positionsOf(music + second), std::nullopt);
}

// In the one-list view the renamed rows change in place, without a reload:
// the first column shows the new name unless it shows titles; the song's
// position rows play the file under its new name and are searched by it.
TEST_F(AutoName, TheRowsChangeInPlaceAndShowTheNewNameUnlessTitlesAreShown) {
  for (const bool showTitles : {false, true}) {
    SCOPED_TRACE(showTitles ? "titles shown" : "file names shown");
    const std::wstring a = L"a" + tag + L".mp3", named = L"Artist - Song" + tag + L".mp3";
    song(a);
    set(L"showtitle", showTitles ? L"1" : L"0");
    open();
    tagSong(a, L"Artist", L"Song" + tag);
    ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
    showMusic();
    const std::uint32_t generation = plugin().panes[0].generation;
    // With titles shown a row is sorted by its title, without an extension; otherwise by its file
    // name. After the rename the sort name is the new file name in both views, which is why the
    // later lookup needs no such choice.
    const FileEntry* before = rowNamed(showTitles ? L"Artist - Song" + tag : a);
    ASSERT_NE(before, nullptr);
    // The text is copied, because the entry itself is changed in place and a reference would show
    // the new text.
    const std::u16string shownBefore = before->displayName;
    autoName({a});
    host->pump(50);
    EXPECT_EQ(plugin().panes[0].generation, generation) << "no reload";
    const FileEntry* after = rowNamed(named);
    ASSERT_NE(after, nullptr);
    // Comparing the pointers shows that the entry was changed and not replaced by a new one.
    EXPECT_EQ(after, before) << "the same entry";
    EXPECT_EQ(after->path, u16(music + named));
    EXPECT_EQ(after->displayName, showTitles ? shownBefore : u16(named));
    wchar_t text[300] = {};
    // The text is read back from the list control itself, so a row that was not redrawn with its
    // entry's new name would be noticed.
    ListView_GetItemText(list(), after->row, 0, text, 300);
    EXPECT_EQ(toU16(text), after->displayName) << "the row is drawn from the entry";
    for (const FileEntry* e : plugin().panes[0].visible)
      if (e->isPosition()) {
        EXPECT_EQ(e->path, u16(music + named));
        EXPECT_EQ(e->sortName, after->sortName) << "a search finds the song's rows together";
      }
    EXPECT_EQ(treeOf(music), (Files{{named, contentOf(a)}}));
    host->quit();
    host.reset();
    DeleteFileW((music + named).c_str());
  }
}

TEST_F(AutoName, ThePlayingSongResumesUnderItsNewName) {
  const std::wstring a = L"a" + tag + L".mp3", named = L"Artist - Song" + tag + L".mp3";
  song(a);
  open();
  tagSong(a, L"Artist", L"Song" + tag);
  showMusic();
  trackStart(*host, music + a);
  host->model().position = 8000;
  host->clearLog();
  autoName({a});
  EXPECT_EQ(host->model().playingPath, music + named);
  // Starting from 8000, the same half second is added as in a move of the playing song, which
  // gives 8500.
  EXPECT_EQ(host->model().position, 8500);
  EXPECT_EQ(host->model().playingStatus, 1);
  // Auto-name takes the way of a rename in place, which stops the song before its file gets the
  // new name.
  EXPECT_FALSE(host->logOf(LogEntry::PlayerCommand, player_command::kStop).empty());
  EXPECT_EQ(treeOf(music), (Files{{named, contentOf(a)}}));
}

}  // namespace
}  // namespace kestrune::test
