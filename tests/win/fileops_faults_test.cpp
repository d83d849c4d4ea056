// The file operations where a file or a song's positions could be lost: an
// item that would replace another, names that a plain path cannot reach, a
// destination that has gone, a rename that the shell reports but does not
// make, a player that moves on or stops while a job runs, and quit during a
// long job. On real files, through a real browser view.
#include "fileops_fixture.h"

#include <atomic>

namespace kestrune::test {
namespace {

class FileOpFaults : public FileOps {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    answers.clear();
    asked.clear();
  }
  std::wstring statusLine() { return status(IDC_STATUS); }
};

// ---- an item of the same name at the destination ----

// Wine's shell replaces it without asking and the old file is not in the
// bin: the plugin asks first. Skip keeps both items and both positions and
// goes on with the next item; Cancel stops the rest.
TEST_F(FileOpFaults, AMoveOrCopyOntoAnExistingNameAsksAndSkipOrCancelKeepsBoth) {
  for (const bool copy : {false, true})
    for (const int answer : {IDNO, IDCANCEL}) {
      SCOPED_TRACE(std::string(copy ? "copy, " : "move, ") + (answer == IDNO ? "skip" : "cancel"));
      const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
      song(a);
      song(b);
      writeFile(dest + a, "the one already there");
      open();
      ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
      ASSERT_TRUE(plugin().positions.set(key(dest + a), u"5|there"));
      ASSERT_TRUE(plugin().positions.set(key(music + b), u"7|b"));
      showMusic();
      select({a, b});
      plugin().browserContext.owner->startMoveCopy(u16(dest), copy, 0);
      HWND question = findQuestion();
      ASSERT_NE(question, nullptr) << "nobody was asked";
      wchar_t shown[MAX_PATH * 2] = {};
      GetDlgItemTextW(question, IDC_REPLACE_NAME, shown, static_cast<int>(std::size(shown)));
      EXPECT_EQ(std::wstring(shown), dest + a);
      PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(answer), 0);
      ASSERT_TRUE(workersEnded());
      EXPECT_EQ(positionsOf(music + a), u"30|Intro");
      EXPECT_EQ(positionsOf(dest + a), u"5|there");
      const bool bWent = answer == IDNO;
      Files inMusic{{a, contentOf(a)}}, inDest{{a, "the one already there"}};
      if (copy || !bWent) inMusic[b] = contentOf(b);
      if (bWent) inDest[b] = contentOf(b);
      EXPECT_EQ(treeOf(music), inMusic);
      EXPECT_EQ(treeOf(dest), inDest);
      EXPECT_EQ(positionsOf(dest + b), bWent ? std::optional<std::u16string>(u"7|b") : std::nullopt);
      EXPECT_TRUE(trashOfMine().empty());
      startAfresh();
    }
}

// Replace lets the shell replace the item without a second question, and
// the moved song's positions take the place of the old one's; a song with
// none leaves none under the name. An identical earlier copy (same size
// and time) is replaced like any other.
TEST_F(FileOpFaults, ReplaceReplacesTheItemAndItsPositionsEvenAnIdenticalCopy) {
  for (const int variant : {0, 1, 2}) {
    const bool identical = variant == 1, withPositions = variant != 2;
    SCOPED_TRACE(identical ? "identical copy" : withPositions ? "another file" : "a song without positions");
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    if (identical)
      ASSERT_TRUE(CopyFileW((music + a).c_str(), (dest + a).c_str(), FALSE));
    else
      writeFile(dest + a, "the one already there");
    open();
    fileOpsCalls.askReplace = scriptedAnswer;
    answers = {ReplaceAnswer::Replace};
    if (withPositions) {
      ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
    }
    ASSERT_TRUE(plugin().positions.set(key(dest + a), u"5|there"));
    showMusic();
    select({a});
    moveTo(dest);
    EXPECT_EQ(asked, std::vector<std::wstring>{dest + a});
    EXPECT_EQ(treeOf(music), Files{});
    EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(positionsOf(dest + a), withPositions ? std::optional<std::u16string>(u"30|Intro") : std::nullopt);
    EXPECT_EQ(positionsOf(music + a), std::nullopt);
    EXPECT_TRUE(ownWindows(L"#32770", nullptr).empty()) << "no second question";
    startAfresh();
  }
}

// ---- what the question shows, and its answer for all ----

// A file's last write set to a known time, and that time as the question
// shows it: local, "YYYY-MM-DD HH:MM".
std::wstring stampFile(const std::wstring& path, WORD year, WORD month, WORD day) {
  SYSTEMTIME utc{year, month, 0, day, 12, 30, 0, 0};
  FILETIME t{};
  SystemTimeToFileTime(&utc, &t);
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &t);
  CloseHandle(h);
  SYSTEMTIME local{};
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  wchar_t text[32];
  swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
  return text;
}

std::wstring textOf(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

// The person sees what they choose between: the size and last change of
// the item there and of the one that would replace it, the newer one
// marked; with no other conflict to come, no check box.
TEST_F(FileOpFaults, TheQuestionShowsBothItemsSizeAndTimeAndWhichIsNewer) {
  const std::wstring a = L"a" + tag + L".mp3";
  writeFile(music + a, std::string(1234, 'n'));
  writeFile(dest + a, std::string(20, 'o'));
  const std::wstring coming = stampFile(music + a, 2024, 3, 9), there = stampFile(dest + a, 2019, 11, 30);
  open();
  showMusic();
  select({a});
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  HWND question = findQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(textOf(question, IDC_REPLACE_THERE), L"20 bytes, changed " + there);
  EXPECT_EQ(textOf(question, IDC_REPLACE_COMING), L"1,234 bytes, changed " + coming + L" (newer)");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(question, IDC_REPLACE_ALL))) << "no other conflict";
  PostMessageW(question, WM_COMMAND, IDNO, 0);
  ASSERT_TRUE(workersEnded());
  EXPECT_EQ(treeOf(dest), (Files{{a, std::string(20, 'o')}}));
  EXPECT_EQ(treeOf(music), (Files{{a, std::string(1234, 'n')}}));
}

// A job of many conflicts is one question when the person ticks "Do this
// for the other N conflicts": the answer goes for the rest of the job, the
// conflicts inside a folder that merges counted too.
TEST_F(FileOpFaults, TheCheckBoxGivesTheAnswerForTheOtherConflicts) {
  for (const int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "replace all" : "skip all");
    const std::wstring album = L"Album" + tag;
    const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", c = L"c" + tag + L".mp3",
                       d = L"d" + tag + L".mp3", p = album + L"\\p" + tag + L".mp3", q = album + L"\\q" + tag + L".mp3";
    makeFolders(music + album + L"\\");
    makeFolders(dest + album + L"\\");
    for (const std::wstring& f : {a, b, c, d, p, q}) song(f);
    for (const std::wstring& f : {a, b, c, p, q}) writeFile(dest + f, "old");
    open();
    showMusic();
    select({a, b, c, d, album});
    plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
    HWND question = findQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(question, IDC_REPLACE_ALL)));
    EXPECT_EQ(textOf(question, IDC_REPLACE_ALL_TEXT), L"Do this for the other 4 conflicts");
    SendDlgItemMessageW(question, IDC_REPLACE_ALL, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    ASSERT_TRUE(workersEnded());
    EXPECT_TRUE(ownWindows(L"#32770", L"Replace item").empty()) << "one question";
    Files there{{album + L"\\", ""}, {d, contentOf(d)}};
    for (const std::wstring& f : {a, b, c, p, q}) there[f] = answer == IDYES ? contentOf(f) : "old";
    EXPECT_EQ(treeOf(dest), there);
    Files left;
    if (answer == IDNO) {
      left = Files{{album + L"\\", ""}};
      for (const std::wstring& f : {a, b, c, p, q}) left[f] = contentOf(f);
    }
    EXPECT_EQ(treeOf(music), left);
    EXPECT_EQ(trashOfMine().size(), answer == IDYES ? 5u : 0u) << "what was replaced is in the bin";
    host->pump(50);
    ASSERT_TRUE(settled());
    EXPECT_EQ(statusLine(), answer == IDYES ? L"Moved 5 items" : L"1 moved, 3 skipped: names exist, 1 merged in part: some names were skipped");
    startAfresh();
  }
}

// The same file under another spelling is no other item: nobody is asked.
TEST_F(FileOpFaults, NoQuestionWhenNothingOrTheItemItselfIsThere) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  open();
  fileOpsCalls.askReplace = scriptedAnswer;
  showMusic();
  select({a});
  moveTo(dest);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

// ---- names that a plain path cannot reach ----

// "t.mp3." and "t.mp3 " beside "t.mp3": a call by the plain path of either
// would act on "t.mp3". Such a row is left alone, whatever the operation,
// and the status line says why; the plain row's operations touch it only.
TEST_F(FileOpFaults, ARowWhoseNameEndsInADotOrABlankIsLeftAloneAndItsSiblingUntouched) {
  for (const std::wstring& odd : {L"t" + tag + L".mp3.", L"t" + tag + L".mp3 "}) {
    SCOPED_TRACE(toAnsi(toU16(odd)));
    const std::wstring plain = L"t" + tag + L".mp3";
    song(plain);
    writeFile(exactPath(music + odd), "the odd one");
    ASSERT_EQ(readFile(exactPath(music + odd)), "the odd one");
    ASSERT_EQ(readFile(music + plain), contentOf(plain)) << "two files";
    open();
    ASSERT_TRUE(plugin().positions.set(key(music + plain), u"30|plain"));
    ASSERT_TRUE(plugin().positions.set(key(music + odd), u"40|odd"));
    showMusic();
    const Files both{{plain, contentOf(plain)}, {odd, "the odd one"}};
    ASSERT_EQ(treeOf(music), both);
    struct Step {
      const char* what;
      std::function<void()> run;
    };
    const std::vector<Step> steps{
        {"delete", [&] { deleteSelected(); }},
        {"move", [&] { moveTo(dest); }},
        {"copy", [&] { moveTo(dest, true); }},
        {"auto-name",
         [&] {
           plugin().browserContext.owner->startAutoName(0);
           ASSERT_TRUE(workersEnded());
         }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      select({odd});
      step.run();
      host->pump(50);
      ASSERT_TRUE(settled());
      EXPECT_EQ(treeOf(music), both);
      EXPECT_TRUE(treeOf(dest).empty());
      EXPECT_TRUE(trashOfMine().empty());
      EXPECT_EQ(positionsOf(music + plain), u"30|plain");
      EXPECT_EQ(positionsOf(music + odd), u"40|odd");
      EXPECT_EQ(statusLine(), L"1 item was left alone: its name ends in a dot or a blank");
    }
    plugin().browser.panelPane = 0;
    plugin().browserContext.owner->rename(u16(music + odd), u16(music + L"r" + tag + L".mp3"), false);
    ASSERT_TRUE(workersEnded());
    EXPECT_EQ(treeOf(music), both) << "rename";
    // A folder row of such a name as the destination of a drop.
    select({plain});
    plugin().browserContext.owner->startMoveCopy(u16(music + odd), false, 0);
    ASSERT_TRUE(workersEnded());
    EXPECT_EQ(treeOf(music), both) << "into a folder of such a name";
    // The plain row's move takes the plain file only.
    select({plain});
    moveTo(dest);
    EXPECT_EQ(treeOf(music), (Files{{odd, "the odd one"}}));
    EXPECT_EQ(treeOf(dest), (Files{{plain, contentOf(plain)}}));
    EXPECT_EQ(positionsOf(dest + plain), u"30|plain");
    EXPECT_EQ(positionsOf(music + odd), u"40|odd");
    host->quit();
    host.reset();
    DeleteFileW(exactPath(music + odd).c_str());
    startAfresh();
  }
}

// ---- a destination that has gone ----

TEST_F(FileOpFaults, AMoveOrCopyIntoAFolderThatIsGoneMovesNothing) {
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    const std::wstring a = L"a" + tag + L".mp3", gone = root + L"Gone" + tag;
    song(a);
    open();
    ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
    showMusic();
    select({a});
    moveTo(gone, copy);
    EXPECT_EQ(GetFileAttributesW(gone.c_str()), INVALID_FILE_ATTRIBUTES) << "no file took the folder's name";
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(plugin().positions.count(), 1);
    host->pump(50);
    ASSERT_TRUE(settled());
    EXPECT_EQ(statusLine(), copy ? L"The destination folder does not exist: nothing was copied"
                                 : L"The destination folder does not exist: nothing was moved");
    startAfresh();
  }
}

// The destination goes away after the first item arrived (the companion
// hears of it then): the job stops there.
std::wstring destinationToTakeAway, takenAwayTo;
std::uint8_t __cdecl noStats(const char16_t*, PlayStats*) { return 0; }
void __cdecl takeTheDestinationAway(const char16_t*, const char16_t*, std::int32_t) {
  MoveFileW(destinationToTakeAway.c_str(), takenAwayTo.c_str());
}
CompanionApi destinationTaker{noStats, takeTheDestinationAway};

TEST_F(FileOpFaults, AJobStopsAtTheItemWhoseDestinationHasGone) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|a"));
  ASSERT_TRUE(plugin().positions.set(key(music + b), u"40|b"));
  showMusic();
  select({a, b});
  destinationToTakeAway = dest.substr(0, dest.size() - 1);
  takenAwayTo = root + L"Elsewhere" + tag;
  plugin().companion.api = &destinationTaker;
  moveTo(dest);
  plugin().companion.api = nullptr;
  EXPECT_EQ(treeOf(takenAwayTo + L"\\"), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(b)}}));
  EXPECT_EQ(GetFileAttributesW(destinationToTakeAway.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(positionsOf(music + b), u"40|b");
  EXPECT_EQ(positionsOf(dest + a), u"30|a") << "it went while the folder was there";
  host->pump(50);
  ASSERT_TRUE(settled());
  EXPECT_EQ(statusLine(), L"The destination folder does not exist any more: the rest was not moved");
  removeTree(takenAwayTo + L"\\");
}

// ---- the rename that was reported but not made ----

// Wine's shell reports a change of letter case only as done and keeps the
// old name: the positions stay under the name the file really has.
TEST_F(FileOpFaults, APositionKeyFollowsTheNameTheFileReallyHasAfterARename) {
  const std::wstring a = L"a" + tag + L".mp3", upper = L"A" + tag + L".mp3";
  song(a);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  plugin().browserContext.owner->rename(u16(music + a), u16(music + upper), false);
  ASSERT_TRUE(workersEnded());
  const Files after = treeOf(music);
  ASSERT_EQ(after.size(), 1u);
  const std::wstring real = after.begin()->first;
  EXPECT_EQ(positionsOf(music + real), u"30|Intro") << "under " << toAnsi(toU16(real));
  EXPECT_EQ(plugin().positions.count(), 1);
}

// ---- the player while a job runs ----

// A shell call that, before it runs, makes the player do something: what a
// person at the player does while a long job runs.
std::function<void()> atFirstCall;
int shellAfterThePlayerChanged(SHFILEOPSTRUCTW& operation) {
  if (atFirstCall) {
    std::function<void()> once = std::move(atFirstCall);
    atFirstCall = nullptr;
    once();
  }
  return SHFileOperationW(&operation);
}

// The player moves on to the next song of the job while the job runs (and
// tells its plugins, as it does at every track start): that song is treated
// as playing when it is reached (copied, the player moved on to the copy,
// the source removed), not moved from under the player.
TEST_F(FileOpFaults, TheSongThePlayerMovedOnToDuringTheJobIsMovedAsPlaying) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  showMusic();
  select({a, b});
  host->clearLog();
  atFirstCall = [&] {
    trackStart(*host, music + b);
    host->model().position = 3000;
  };
  systemCalls.shellOperation = shellAfterThePlayerChanged;
  moveTo(dest);
  EXPECT_EQ(host->model().playingPath, dest + b) << "the player was told the song's new place";
  EXPECT_EQ(host->logOf(LogEntry::PlayerCommand, player_command::kPlay).size(), 1u);
  EXPECT_EQ(host->model().position, 3500);
  EXPECT_TRUE(treeOf(music).empty());
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}, {b, contentOf(b)}}));
}

// The person stops the player while the job runs: the playing song is let
// go and given its new place, but the player is not started again. The
// same holds for auto-name.
TEST_F(FileOpFaults, APlayerStoppedDuringTheJobIsNotStartedAgain) {
  for (const bool autoName : {false, true}) {
    SCOPED_TRACE(autoName ? "auto-name" : "move");
    const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
    song(a);
    song(b);
    open();
    showMusic();
    trackStart(*host, music + b);
    for (const std::wstring& n : {a, b}) {
      devhost::Model::Tag& t = host->model().tags[folded(music + n)];
      t.artist = L"Artist";
      t.title = L"Title " + n.substr(0, 1);
      t.length = 100;
    }
    select({a, b});
    host->clearLog();
    atFirstCall = [&] { host->model().playingStatus = 0; };
    systemCalls.shellOperation = shellAfterThePlayerChanged;
    if (autoName) {
      plugin().browserContext.owner->startAutoName(0);
      ASSERT_TRUE(workersEnded());
    } else {
      moveTo(dest);
    }
    EXPECT_TRUE(host->logOf(LogEntry::PlayerCommand, player_command::kPlay).empty());
    EXPECT_TRUE(host->logOf(LogEntry::Player, player::kSeek).empty());
    EXPECT_EQ(host->model().playingStatus, 0);
    const std::wstring bNow = autoName ? music + L"Artist - Title b.mp3" : dest + b;
    EXPECT_EQ(host->model().playingPath, bNow);
    EXPECT_EQ(readFile(bNow), contentOf(b));
    startAfresh();
  }
}

// ---- quit during a long job ----

// Quit asks the job to stop after the item it is on: the first shell call
// goes on only once quit has asked, so the rest is certainly not begun.
std::shared_ptr<FileJobControl> quitControl;
int shellOnceQuitAsked(SHFILEOPSTRUCTW& operation) {
  for (int i = 0; i < 4000 && quitControl && !quitControl->stop; ++i) Sleep(5);
  return SHFileOperationW(&operation);
}

TEST_F(FileOpFaults, QuitStopsAJobAfterTheItemUnderWayAndSavesWhatMoved) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3", c = L"c" + tag + L".mp3";
  for (const std::wstring& n : {a, b, c}) song(n);
  open();
  for (const std::wstring& n : {a, b, c}) ASSERT_TRUE(plugin().positions.set(key(music + n), u"30|" + u16(n)));
  showMusic();
  select({a, b, c});
  quitControl = plugin().fileJobControl;
  systemCalls.shellOperation = shellOnceQuitAsked;
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  host->quit();
  quitControl.reset();
  EXPECT_TRUE(plugin().fileWorkers.empty());
  host.reset();
  PositionStore saved;
  std::u16string file = u16(plugins + L"ml_kestrune_parts.ini");
  loadPositionsFile(file, saved);
  EXPECT_EQ(saved.lookup(key(dest + a)), u"30|" + u16(a));
  EXPECT_EQ(saved.lookup(key(music + b)), u"30|" + u16(b));
  EXPECT_EQ(saved.lookup(key(music + c)), u"30|" + u16(c));
  EXPECT_EQ(saved.count(), 3);
  EXPECT_EQ(treeOf(music), (Files{{b, contentOf(b)}, {c, contentOf(c)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, contentOf(a)}}));
}

// A question still open at quit answers Cancel by itself: quit ends, and
// both items stay as they were.
TEST_F(FileOpFaults, QuitWithTheReplaceQuestionOpenCancelsTheRest) {
  const std::wstring a = L"a" + tag + L".mp3";
  song(a);
  writeFile(dest + a, "the one already there");
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  select({a});
  plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
  ASSERT_NE(findQuestion(), nullptr);
  host->quit();
  EXPECT_TRUE(plugin().fileWorkers.empty());
  EXPECT_TRUE(ownWindows(L"#32770", L"Replace item").empty());
  host.reset();
  EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}}));
  EXPECT_EQ(treeOf(dest), (Files{{a, "the one already there"}}));
  PositionStore saved;
  std::u16string file = u16(plugins + L"ml_kestrune_parts.ini");
  loadPositionsFile(file, saved);
  EXPECT_EQ(saved.lookup(key(music + a)), u"30|Intro");
}

}  // namespace
}  // namespace kestrune::test
