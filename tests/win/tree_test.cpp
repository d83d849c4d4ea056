// The tree the stand-in host ends up with, through the real DLL and the
// fake drives of the test prefix (see README.md beside this file).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// Each test gets its own temporary folder, which serves as the plugin folder and holds both the
// options file and the mapped folders. A test that changes options calls `set` before it
// constructs its `LoadedPlugin`, so the plugin starts with them.
class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-tree");
    CreateDirectoryW((root + L"one").c_str(), nullptr);
    CreateDirectoryW((root + L"three").c_str(), nullptr);
    // An empty file is enough, since only its path is looked for. The handle has share mode 0, so
    // it must be closed before anything else can open or delete the song.
    HANDLE song = CreateFileW((root + L"three\\song.ogg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(song);
    ini = root + L"ml_kestrune_options.ini";
    // Wine's own c: and z: drives answer as the machine they run on does.
    set(L"exclude", L"c;z");
    set(L"numofm", L"3");
    const wchar_t* names[] = {L"One", L"Two", L"Three"};
    const wchar_t* folders[] = {L"one\\", L"two\\", L"three\\"};  // two is missing
    for (int i = 0; i < 3; ++i) {
      set((L"mappath" + std::to_wstring(i)).c_str(), (root + folders[i]).c_str());
      set((L"mapname" + std::to_wstring(i)).c_str(), names[i]);
    }
  }
  // Contents go before their folders, because RemoveDirectoryW removes only empty ones.
  void TearDown() override {
    DeleteFileW((root + L"three\\song.ogg").c_str());
    RemoveDirectoryW((root + L"three").c_str());
    RemoveDirectoryW((root + L"one").c_str());
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(root.c_str());
  }
  // `ini` must already hold the full path: given a bare file name, this call writes to the Windows
  // directory instead.
  void set(const wchar_t* key, const wchar_t* value) { WritePrivateProfileStringW(L"ml_ex", key, value, ini.c_str()); }

  devhost::Settings settings(int version) const {
    devhost::Settings s;
    s.version = version;
    // Drops the trailing backslash of `root` and narrows it character by character, which keeps
    // the path intact only while it is plain ASCII.
    s.pluginFolder = std::string(root.begin(), root.end() - 1);
    return s;
  }
  // Titles in the host's own node order, without top-level nodes (parent 0), so comparing them
  // checks order as well as content.
  static std::vector<std::wstring> children(const devhost::Host& host) {
    std::vector<std::wstring> out;
    for (const devhost::Node& n : host.nodes())
      if (n.parent != 0) out.push_back(n.title);
    return out;
  }

  std::wstring root;
  std::wstring ini;
};

TEST_F(Tree, DrivesOfEachClassThenTheMappedFoldersThatExist) {
  LoadedPlugin p(settings(0x5031));
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(children(p.host), (std::vector<std::wstring>{L"Fixed Data (M:)", L"Music Disc (N:)", L"Audio CD (O:)",
                                                         L"P:\\", L"Q:\\", L"Share (R:)", L"Small Disk (S:)",
                                                         L"One", L"Three"}));
  // Each node carries the image registered for its class.
  const std::vector<int> bitmaps = p.host.treeImages();  // bitmap ids in registration order
  // Gives a bitmap's place in the registration order. For an unregistered bitmap, -2 turns into a
  // huge index below, where `at` throws and fails the test.
  auto imageOf = [&](int bitmap) {
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
      if (bitmaps[i] == bitmap) return static_cast<int>(i);
    return -2;
  };
  const std::pair<const wchar_t*, int> images[] = {{L"Fixed Data (M:)", 131}, {L"Music Disc (N:)", 125},
                                                   {L"Audio CD (O:)", 123},   {L"P:\\", 134},
                                                   {L"Q:\\", 134},            {L"Share (R:)", 132},
                                                   {L"Three", 3}};
  for (const auto& [title, bitmap] : images) {
    const devhost::Node* n = p.host.findNode(title);
    ASSERT_NE(n, nullptr) << title;
    EXPECT_TRUE(n->wide);
    // The n-th add-image call in the log belongs to the n-th registered bitmap, and its result is
    // the image index the node must carry.
    EXPECT_EQ(n->image, p.host.logOf(LogEntry::Library, library::kAddTreeImage).at(imageOf(bitmap)).result)
        << title;
  }
}

TEST_F(Tree, OldHostsGetEightBitNodesWithoutImages) {
  LoadedPlugin p(settings(0x5030));
  ASSERT_TRUE(p.ok);
  // The same seven drives and two existing mapped folders as on the newer host.
  EXPECT_EQ(children(p.host).size(), 9u);
  for (const devhost::Node& n : p.host.nodes()) {
    EXPECT_FALSE(n.wide) << n.title;
    EXPECT_EQ(n.image, -1) << n.title;
  }
}

TEST_F(Tree, DriveSettingsChooseTheNodes) {
  set(L"showe", L"0");
  set(L"shownames", L"0");
  set(L"showd", L"0");
  set(L"showmp", L"0");
  LoadedPlugin p(settings(0x5031));
  ASSERT_TRUE(p.ok);
  // Compared with the default tree, N:, O:, Q: and the mapped folders are gone, and the drives
  // left show root paths instead of labels.
  EXPECT_EQ(children(p.host), (std::vector<std::wstring>{L"M:\\", L"P:\\", L"R:\\", L"S:\\"}));
}

// With the second folder missing, "Three" is the second mapped node but still the third setting,
// so counting nodes shown would open the wrong folder.
TEST_F(Tree, TheThirdMappedFolderOpensTheThirdFolder) {
  LoadedPlugin p(settings(0x5031));
  ASSERT_TRUE(p.ok);
  const devhost::Node* three = p.host.findNode(L"Three");
  ASSERT_NE(three, nullptr);
  ASSERT_TRUE(p.host.selectNode(three->id));
  // Only requests made after the click may count.
  p.host.clearLog();
  p.host.clickNode(three->id, 1);  // opens its root folder in pane 0
  bool asked = false;
  // The request may come late, so messages are pumped for up to 100 rounds of 20 ms, about two
  // seconds, ending early once it is seen.
  for (int i = 0; i < 100 && !asked; ++i) {
    p.host.pump(20);
    for (const LogEntry& e : p.host.logOf(LogEntry::Player, player::kMetadata))
      if (e.detail.find(root + L"three\\song.ogg") != std::wstring::npos) asked = true;
  }
  EXPECT_TRUE(asked) << "the load of the third folder asks for its song's type";
}

}  // namespace
}  // namespace kestrune::test
