// The tree build and the drive watcher with drives that Wine cannot fake: a
// drive that comes while the plugin runs, and one that never answers. The
// plugin's code is linked into this program and its drive calls replaced.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "base/system_calls_win.h"
#include "base/mutex.h"
#include "base/text_win.h"
#include "app/plugin_win.h"
#include "support.h"
#include "tree/drives_win.h"
#include "tree/tree_win.h"
#include "app/node_actions_win.h"
#include "tree/watcher_win.h"

namespace kestrune::test {
namespace {

struct FakeDrive {
  std::int32_t type = kDriveFixed;
  bool medium = true;
  std::u16string volume;
  bool hangs = false;  // the volume query waits for `release`
};

Mutex drivesLock;
std::map<std::u16string, FakeDrive> fakeDrives;
HANDLE release = nullptr;

std::vector<std::u16string> fakeLogicalDrives() {
  MutexHold hold(drivesLock);
  std::vector<std::u16string> roots;
  for (const auto& [root, drive] : fakeDrives) roots.push_back(root);
  return roots;
}
FakeDrive fakeDrive(const std::u16string& root) {
  MutexHold hold(drivesLock);
  const auto it = fakeDrives.find(root);
  return it == fakeDrives.end() ? FakeDrive{kDriveNoRoot, false, {}, false} : it->second;
}
std::int32_t fakeType(const std::u16string& root) { return fakeDrive(root).type; }
bool fakeMedium(const std::u16string& root) { return fakeDrive(root).medium; }
// Volume queries of a hanging drive: made, and still waiting for `release`.
std::atomic<int> hangingQueries{0};
std::atomic<int> hangingNow{0};
bool fakeVolume(const std::u16string& root, std::u16string& name) {
  const FakeDrive d = fakeDrive(root);
  if (d.hangs) {
    ++hangingQueries;
    ++hangingNow;
    WaitForSingleObject(release, 30000);
    --hangingNow;
  }
  name = d.volume;
  return true;
}

void setDrive(const std::u16string& root, FakeDrive drive) {
  MutexHold hold(drivesLock);
  fakeDrives[root] = drive;
}

class TreeWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
      MutexHold hold(drivesLock);
      fakeDrives = {{u"C:\\", {kDriveFixed, true, u"System", false}}, {u"D:\\", {kDriveCd, false, u"", false}}};
    }
    systemCalls.logicalDrives = fakeLogicalDrives;
    systemCalls.driveType = fakeType;
    systemCalls.hasMedium = fakeMedium;
    systemCalls.volumeName = fakeVolume;
    plugin().watcherPeriod = 100;
    threadsBefore = threadCount();
  }
  void TearDown() override {
    SetEvent(release);
    host.reset();
    plugin().watcherPeriod = kWatcherPeriod;
    waitForThreadCount(threadsBefore, 5000);
    CloseHandle(release);
  }
  void start(int version = 0x5031) {
    devhost::Settings settings;
    settings.version = version;
    settings.pluginFolder = plugins.ansi();
    host = std::make_unique<devhost::Host>(settings);
    host->adopt(&pluginRecord());
    host->init();
  }
  std::vector<std::wstring> titles() const {
    std::vector<std::wstring> out;
    for (const devhost::Node& n : host->nodes())
      if (n.parent != 0) out.push_back(n.title);
    return out;
  }
  // Pumps until the host's tree holds a node titled `title` (or not).
  bool waitForNode(const std::wstring& title, bool present, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
      if ((host->findNode(title) != nullptr) == present) return true;
      host->pump(20);
    }
    return (host->findNode(title) != nullptr) == present;
  }

  const SavedSystemCalls savedCalls;
  TempPluginFolder plugins;  // outlives the host, which saves the options at quit
  std::unique_ptr<devhost::Host> host;
  int threadsBefore = 0;
};

TEST_F(TreeWatch, ADriveThatComesGetsItsNodeWithinOneWatcherPass) {
  start();
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"System (C:)", L"D:\\"}));
  host->pump(300);  // the watcher's first pass only records
  EXPECT_EQ(titles().size(), 2u);
  setDrive(u"E:\\", {kDriveRemovable, true, u"Stick", false});
  const int passes = watcherPasses(plugin().watcher);
  ASSERT_TRUE(waitForNode(L"Stick (E:)", true, 3000));
  EXPECT_LE(watcherPasses(plugin().watcher) - passes, 2);
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"System (C:)", L"D:\\", L"Stick (E:)"}));
  // A medium that comes into the empty CD drive is a change too.
  setDrive(u"D:\\", {kDriveCd, true, u"Audio CD", false});
  ASSERT_TRUE(waitForNode(L"Audio CD (D:)", true, 3000));
}

// Fourteen drives: the last one's status stands past the snapshot's first
// 50 characters, and a medium that comes into it is a change all the same.
TEST_F(TreeWatch, AMediumInTheFourteenthDriveRebuildsTheTree) {
  {
    MutexHold hold(drivesLock);
    fakeDrives.clear();
    for (char16_t letter = u'C'; letter < u'P'; ++letter)
      fakeDrives[std::u16string{letter, u':', u'\\'}] = {kDriveFixed, true, u"", false};
    fakeDrives[u"P:\\"] = {kDriveRemovable, false, u"", false};
  }
  start();
  ASSERT_EQ(titles().size(), 14u);
  EXPECT_EQ(titles().back(), L"P:\\");
  host->pump(300);  // the watcher's first pass only records
  setDrive(u"P:\\", {kDriveRemovable, true, u"Stick", false});
  ASSERT_TRUE(waitForNode(L"Stick (P:)", true, 3000));
  EXPECT_EQ(titles().size(), 14u);
}

TEST_F(TreeWatch, ChangesOfAnExcludedDriveRebuildNothing) {
  start();
  plugin().options.excludedDrives = u"d";
  rebuildNodes(plugin(), false);
  host->pump(300);
  host->clearLog();
  setDrive(u"D:\\", {kDriveCd, true, u"Disc", false});
  host->pump(600);
  EXPECT_TRUE(host->logOf(devhost::LogEntry::Library, library::kAddNodeW).empty());
}

TEST_F(TreeWatch, ARebuildWhileAViewIsOpenSelectsItsNodeAgainAndKeepsItsFolder) {
  start();
  const devhost::Node* c = host->findNode(L"System (C:)");
  ASSERT_NE(c, nullptr);
  const INT_PTR oldId = c->id;
  ASSERT_TRUE(host->selectNode(oldId));
  host->clickNode(oldId, 1);  // opening the node sets the selected key to its root
  host->pump(50);
  plugin().panes[0].folder = u"C:\\windows\\";  // the person went into a sub-folder
  host->pump(300);
  setDrive(u"F:\\", {kDriveFixed, true, u"More", false});
  ASSERT_TRUE(waitForNode(L"More (F:)", true, 3000));
  host->pump(100);
  const devhost::Node* again = host->findNode(L"System (C:)");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->id, oldId) << "a new node";
  EXPECT_EQ(host->shownNode(), again->id) << "the open node is selected again";
  // The new view opened in the folder the old one showed, and used the flag up.
  EXPECT_FALSE(plugin().nav.keepFolder);
  EXPECT_EQ(plugin().panes[0].folder, u"C:\\windows\\") << "kept, not reset to the root";
  // An opening of the node while the flag stands keeps the folder too.
  plugin().nav.keepFolder = true;
  host->clickNode(again->id, 1);
  EXPECT_FALSE(plugin().nav.keepFolder);
  EXPECT_EQ(plugin().panes[0].folder, u"C:\\windows\\");
}

TEST_F(TreeWatch, OpeningANodeResetsPane0AndRecordsItsLastFolder) {
  start();
  const devhost::Node* c = host->findNode(L"System (C:)");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(host->selectNode(c->id));
  plugin().panes[0].folder = u"C:\\windows\\";
  host->clickNode(c->id, 1);
  EXPECT_EQ(plugin().panes[0].folder, u"C:\\");
  ASSERT_NE(plugin().nav.lastFolders.find(u"C:\\"), nullptr);
  EXPECT_EQ(plugin().nav.lastFolders.find(u"C:\\")->value, u"C:\\");
  EXPECT_EQ(plugin().nav.selectedKey, u"C:\\");
}

// The build waits for the drives' answers only as long as its bound (the
// seam shortens it): a drive that never answers is listed by its root path
// while its query still hangs, and later builds start no second query.
TEST_F(TreeWatch, ADriveThatNeverAnswersHoldsTheBuildOnlyForItsBound) {
  setDrive(u"N:\\", {kDriveRemote, true, u"Slow share", true});
  hangingQueries = hangingNow = 0;
  systemCalls.driveAnswerWait = 200;
  start();
  EXPECT_EQ(hangingNow.load(), 1) << "the build ended with the query still waiting";
  EXPECT_EQ(titles(), (std::vector<std::wstring>{L"System (C:)", L"D:\\", L"N:\\"}))
      << "listed by its root path, never dropped";
  rebuildNodes(plugin(), false);
  EXPECT_EQ(hangingQueries.load(), 1) << "no second query of the dead drive";
  EXPECT_EQ(hangingNow.load(), 1);
  // Once it answers, the watcher's next pass brings its label.
  SetEvent(release);
  EXPECT_TRUE(waitForNode(L"Slow share (N:)", true, 3000));
}

TEST_F(TreeWatch, QuitStopsTheWatcherInTheMiddleOfItsWait) {
  plugin().watcherPeriod = 60000;
  start();
  host->pump(200);
  host->quit();
  // A watcher that slept out its minute-long wait would still be there.
  EXPECT_TRUE(waitForThreadCount(threadsBefore, 3000));
}

TEST_F(TreeWatch, OldHostsGetEightBitTitlesWithoutImages) {
  start(0x5030);
  const auto added = host->logOf(devhost::LogEntry::Library, library::kAddNodeA);
  EXPECT_EQ(added.size(), 3u);  // the root and two drives
  EXPECT_TRUE(host->logOf(devhost::LogEntry::Library, library::kAddNodeW).empty());
  for (const devhost::Node& n : host->nodes()) {
    EXPECT_FALSE(n.wide);
    EXPECT_EQ(n.image, -1);
  }
}

}  // namespace
}  // namespace kestrune::test
