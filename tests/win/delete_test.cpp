// Delete where the Recycle Bin cannot take an item: nothing goes for good
// without a yes. The bin is made unavailable as Wine has it (its trash
// folder cannot be made), or is given Windows' rules (fixed drives only, a
// volume's own size limit), and what was deleted is read from the disk, not
// from the shell's answer.
#include "fileops/delete_win.h"
#include "fileops_fixture.h"

namespace kestrune::test {
namespace {

// A person who answers the question, and what it was asked.
struct Asked {
  int times = 0;
  std::int32_t count = 0;
  HWND owner = nullptr;
  bool yes = false;
};
Asked asked;
bool answering(const ForGoodQuestion& question) {
  ++asked.times;
  asked.count = question.count;
  asked.owner = question.owner;
  return asked.yes;
}

// Drive C:'s Recycle Bin settings are the prefix's own, which test programs
// running at the same time share: who reads or changes them holds this lock
// (a mutex named in the prefix) while it does.
class BinSettingsLock {
 public:
  BinSettingsLock() : mutex_(CreateMutexW(nullptr, FALSE, L"kestrune-tests-bin-settings")) {
    if (mutex_) WaitForSingleObject(mutex_, 60000);
  }
  ~BinSettingsLock() {
    if (!mutex_) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  BinSettingsLock(const BinSettingsLock&) = delete;
  BinSettingsLock& operator=(const BinSettingsLock&) = delete;

 private:
  HANDLE mutex_;
};

// The Recycle Bin settings of drive C:'s volume, as Windows keeps them for
// each volume, while the object lives.
class BinSettings {
 public:
  BinSettings(DWORD maxMegabytes, DWORD nukeOnDelete) {
    wchar_t volume[64] = {};
    if (!GetVolumeNameForVolumeMountPointW(L"C:\\", volume, 64)) return;
    const std::wstring name(volume);
    const std::size_t open = name.find(L'{'), close = name.find(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos) return;
    key_ = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" +
           name.substr(open, close - open + 1);
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr)) return;
    RegSetValueExW(k, L"MaxCapacity", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&maxMegabytes), sizeof(DWORD));
    RegSetValueExW(k, L"NukeOnDelete", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&nukeOnDelete), sizeof(DWORD));
    RegCloseKey(k);
    ready_ = true;
  }
  ~BinSettings() {
    if (!key_.empty()) RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
  }
  BinSettings(const BinSettings&) = delete;
  BinSettings& operator=(const BinSettings&) = delete;
  bool ready() const { return ready_; }

 private:
  BinSettingsLock lock_;
  std::wstring key_;
  bool ready_ = false;
};

// The names of a tree, without their contents (some are megabytes).
std::set<std::wstring> namesOf(const Files& files) {
  std::set<std::wstring> out;
  for (const auto& [name, content] : files) out.insert(name);
  return out;
}

class DeleteForGood : public FileOps {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    asked = Asked{};
    deleteCalls.askForGood = &answering;
  }
  void bigFile(const std::wstring& relative, std::size_t bytes) {
    writeFile(music + relative, std::string(bytes, 'x'));
  }
};

TEST_F(DeleteForGood, WithNoBinTheDeleteAsksFirstNoKeepsEveryItemAndYesDeletesForGood) {
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + a), u"30|Intro"));
  showMusic();
  {
    NoRecycleBin noBin;
    if (!noBin.ready()) GTEST_SKIP() << "the Recycle Bin was set up earlier in this process: run this test alone";
    select({a, b});
    deleteSelected();
    EXPECT_EQ(asked.times, 1);
    EXPECT_EQ(asked.count, 2);
    EXPECT_EQ(asked.owner, host->view()) << "owned by the view";
    EXPECT_EQ(treeOf(music), (Files{{a, contentOf(a)}, {b, contentOf(b)}})) << "No deletes nothing";
    EXPECT_EQ(positionsOf(music + a), u"30|Intro");
    EXPECT_EQ(status(IDC_STATUS), L"Nothing was deleted");
    ASSERT_TRUE(settled());

    asked.yes = true;
    select({a});
    deleteSelected();
    EXPECT_EQ(asked.times, 2);
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(treeOf(music), (Files{{b, contentOf(b)}}));
    EXPECT_EQ(positionsOf(music + a), std::nullopt);
    EXPECT_EQ(status(IDC_STATUS), L"Deleted 1 file for good");
  }
  EXPECT_TRUE(trashOfMine().empty()) << "deleted for good, not in the bin";
}

// Windows' rules (here under Wine, with C:'s volume given a bin of 1 MB):
// only what the bin cannot hold is asked for, and on Yes the rest still goes
// to the bin; a folder counts with everything in it. These settings are the
// test prefix's, which test programs running beside this one share: no other
// test writes them.
TEST_F(DeleteForGood, OnlyWhatTheBinCannotHoldIsAskedForAndTheRestStillGoesToTheBin) {
  const std::wstring small = L"small" + tag + L".mp3", big = L"big" + tag + L".mp3";
  const std::wstring album = L"Album" + tag, light = L"Light" + tag;
  song(small);
  bigFile(big, 2 << 20);
  CreateDirectoryW((music + album).c_str(), nullptr);
  CreateDirectoryW((music + album + L"\\Disc").c_str(), nullptr);
  bigFile(album + L"\\1.mp3", 700 << 10);
  bigFile(album + L"\\Disc\\2.mp3", 700 << 10);
  CreateDirectoryW((music + light).c_str(), nullptr);
  song(light + L"\\x.mp3");
  const std::set<std::wstring> before = namesOf(treeOf(music));
  BinSettings settings(1, 0);
  ASSERT_TRUE(settings.ready());
  deleteCalls.recycleBin = &recycleBinAsWindows;
  open();
  ASSERT_TRUE(plugin().positions.set(key(music + big), u"30|Intro"));
  showMusic();
  select({small, big, album, light});
  deleteSelected();
  EXPECT_EQ(asked.count, 2) << "the big song and the album";
  EXPECT_EQ(namesOf(treeOf(music)), before);
  EXPECT_TRUE(trashOfMine().empty());
  ASSERT_TRUE(settled());

  asked.yes = true;
  select({small, big, album, light});
  deleteSelected();
  EXPECT_EQ(asked.count, 2);
  EXPECT_TRUE(treeOf(music).empty());
  // Wine's shell keeps no limit and takes the big ones too; what the rules
  // said the bin takes is there.
  const std::set<std::wstring> inBin = namesOf(trashOfMine());
  for (const std::wstring& name : {small, light + L"\\x.mp3"}) EXPECT_EQ(inBin.count(name), 1u) << toAnsi(u16(name));
  EXPECT_EQ(positionsOf(music + big), std::nullopt);
  EXPECT_EQ(status(IDC_STATUS), L"Deleted 4 items, 2 deleted for good");
  ASSERT_TRUE(settled());

  // A volume whose bin deletes at once ("Do not move files to the Recycle
  // Bin") takes nothing. (One test: the settings are the prefix's own.)
  song(small);
  BinSettings nuke(0, 1);
  ASSERT_TRUE(nuke.ready());
  startPaneLoad(plugin().browserContext, 0);
  ASSERT_TRUE(settled());
  asked.yes = false;
  select({small});
  deleteSelected();
  EXPECT_EQ(asked.count, 1);
  EXPECT_EQ(treeOf(music), (Files{{small, contentOf(small)}}));
}

// Windows keeps a bin on fixed drives only; the test prefix's drives are of
// every kind.
TEST(RecycleBinAsWindows, TakesFromFixedDrivesOnly) {
  struct Case {
    const char16_t* root;
    bool takes;
  };
  const Case cases[] = {{u"C:\\", true},  {u"M:\\", true},  {u"N:\\", false},
                        {u"P:\\", false}, {u"Q:\\", false}, {u"R:\\", false},
                        {u"\\\\server\\share\\", false},    {u"", false}};
  const BinSettingsLock lock;  // C:'s own settings, not another test's
  for (const Case& c : cases) EXPECT_EQ(recycleBinAsWindows(c.root).takes, c.takes) << toAnsi(c.root);
}

// Wine's shell keeps one trash folder, under $XDG_DATA_HOME (a Unix path)
// or else in the home folder it names; the bin is there when that folder can
// be made.
TEST(RecycleBinAsWine, IsThereWhenItsTrashFolderCanBeMade) {
  wchar_t data[MAX_PATH] = {}, home[MAX_PATH] = {};
  GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH);
  GetEnvironmentVariableW(L"WINEHOMEDIR", home, MAX_PATH);
  const std::wstring root = makeTempRoot(L"kestrune-wine-trash");
  CreateDirectoryW((root + L"home").c_str(), nullptr);
  CreateDirectoryW((root + L"home\\.local").c_str(), nullptr);
  CreateDirectoryW((root + L"home\\.local\\share").c_str(), nullptr);
  CreateDirectoryW((root + L"bare").c_str(), nullptr);
  struct Case {
    const char* what;
    const wchar_t* data;  // null: unset
    std::wstring home;
    bool takes;
    std::wstring made;    // the trash folder it made
  };
  const Case cases[] = {
      {"a home with its share folder", nullptr, L"\\??\\" + root + L"home", true,
       root + L"home\\.local\\share\\Trash\\info"},
      {"a home without one", nullptr, L"\\??\\" + root + L"bare", false, L""},
      {"a data folder that is not a Unix path", L"relative", L"\\??\\" + root + L"bare", false, L""},
      {"no home at all", nullptr, L"", false, L""},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableW(L"XDG_DATA_HOME", c.data);
    SetEnvironmentVariableW(L"WINEHOMEDIR", c.home.empty() ? nullptr : c.home.c_str());
    EXPECT_EQ(recycleBinAsWine(u"C:\\").takes, c.takes) << c.what;
    if (!c.made.empty()) {
      const DWORD made = GetFileAttributesW(c.made.c_str());
      EXPECT_TRUE(made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY)) << c.what;
    }
  }
  SetEnvironmentVariableW(L"XDG_DATA_HOME", data[0] ? data : nullptr);
  SetEnvironmentVariableW(L"WINEHOMEDIR", home[0] ? home : nullptr);
  EXPECT_TRUE(recycleBinAsWine(u"C:\\").takes) << "the test run's own bin";
  removeTree(root);
}

// ---- the disk, not the shell's answer ----

// A shell that reports success and deletes nothing, one that deletes and
// reports a failure, and one that deletes every other item and says all went.
int deletesNothing(SHFILEOPSTRUCTW&) { return 0; }
int deletesButFails(SHFILEOPSTRUCTW& op) {
  DeleteFileW(op.pFrom);
  return 0x7C;
}
int calls = 0;
int deletesEveryOther(SHFILEOPSTRUCTW& op) {
  if (calls++ % 2 == 0) DeleteFileW(op.pFrom);
  return 0;
}

TEST_F(DeleteForGood, WhatWentIsReadFromTheDiskNotFromTheShellsAnswer) {
  struct Case {
    const char* what;
    int (*shell)(SHFILEOPSTRUCTW&);
    bool gone;
    const wchar_t* status;
  };
  const Case cases[] = {{"success, nothing deleted", &deletesNothing, false, L"0 deleted, 1 refused by the shell"},
                        {"deleted, a failure reported", &deletesButFails, true, L"Deleted 1 file"}};
  auto name = [&](const Case& c) { return L"a" + std::to_wstring(&c - cases) + tag + L".mp3"; };
  for (const Case& c : cases) song(name(c));
  open();
  for (const Case& c : cases) ASSERT_TRUE(plugin().positions.set(key(music + name(c)), u"30|Intro"));
  showMusic();
  for (const Case& c : cases) {
    const std::wstring a = name(c);
    select({a});
    {
      const SavedSystemCalls shell;
      systemCalls.shellOperation = c.shell;
      deleteSelected();
    }
    EXPECT_EQ(GetFileAttributesW((music + a).c_str()) == INVALID_FILE_ATTRIBUTES, c.gone) << c.what;
    EXPECT_EQ(positionsOf(music + a).has_value(), !c.gone) << c.what;
    EXPECT_EQ(status(IDC_STATUS), c.status) << c.what;
    ASSERT_TRUE(settled());
  }
  EXPECT_EQ(asked.times, 0) << "the bin takes them";
}

// Many items of one folder are found in one listing of it, not looked up
// one by one.
TEST_F(DeleteForGood, OfManyItemsOnlyThoseTheDiskNoLongerShowsLoseTheirPositions) {
  std::vector<std::wstring> names;
  for (int i = 0; i < 40; ++i) names.push_back(L"s" + std::to_wstring(10 + i) + tag + L".mp3");
  for (const std::wstring& n : names) song(n);
  open();
  for (const std::wstring& n : names) ASSERT_TRUE(plugin().positions.set(key(music + n), u"5|x"));
  showMusic();
  select(names);
  calls = 0;
  systemCalls.shellOperation = &deletesEveryOther;
  deleteSelected();
  // The rows are in name order, and so were the calls.
  Files left;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool kept = i % 2 == 1;
    EXPECT_EQ(positionsOf(music + names[i]).has_value(), kept) << toAnsi(u16(names[i]));
    if (kept) left[names[i]] = contentOf(names[i]);
  }
  EXPECT_EQ(treeOf(music), left);
  EXPECT_EQ(status(IDC_STATUS), L"20 deleted, 20 refused by the shell");
}

}  // namespace
}  // namespace kestrune::test
