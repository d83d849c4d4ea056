// Start-up and shut-down of the real DLL in the stand-in host.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "base/system_calls_win.h"
#include "app/plugin_win.h"
#include "positions/positions_file_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// The host messages of init that this test follows, in the order they came.
std::vector<std::pair<LogEntry::Target, INT_PTR>> initMessages(const devhost::Host& host) {
  std::vector<std::pair<LogEntry::Target, INT_PTR>> seen;
  for (const LogEntry& e : host.log()) {
    const bool version = e.target == LogEntry::Player && e.code == player::kVersion;
    const bool library = e.target == LogEntry::Library &&
                         (e.code == library::kAddTreeImage || e.code == library::kAddNodeA ||
                          e.code == library::kAddNodeW);
    if (version || library) seen.emplace_back(e.target, e.code);
  }
  return seen;
}

TEST(Init, AsksVersionThenRegistersTreeImagesThenAddsRoot) {
  struct Case {
    int version;
    bool images;
  };
  for (const Case c : {Case{0x5030, true}, Case{0x5031, true}, Case{0x502F, false}, Case{0, false}}) {
    devhost::Settings settings;
    settings.version = c.version;
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok);
    std::vector<std::pair<LogEntry::Target, INT_PTR>> expected{{LogEntry::Player, player::kVersion}};
    if (c.images)
      for (int i = 0; i < 7; ++i) expected.emplace_back(LogEntry::Library, library::kAddTreeImage);
    expected.emplace_back(LogEntry::Library, library::kAddNodeA);
    // Then the drive and mapped-folder nodes under the root, in the form the host takes.
    std::vector<std::pair<LogEntry::Target, INT_PTR>> seen = initMessages(p.host);
    ASSERT_GE(seen.size(), expected.size());
    const INT_PTR childForm = c.version > 0x5030 ? library::kAddNodeW : library::kAddNodeA;
    for (std::size_t i = expected.size(); i < seen.size(); ++i)
      EXPECT_EQ(seen[i], std::make_pair(LogEntry::Library, childForm)) << i;
    seen.resize(expected.size());
    EXPECT_EQ(seen, expected) << std::hex << c.version;
    const std::vector<int> images = c.images ? std::vector<int>{3, 125, 123, 131, 132, 133, 134} : std::vector<int>{};
    EXPECT_EQ(p.host.treeImages(), images) << std::hex << c.version;
    const std::vector<devhost::Node> nodes = p.host.nodes();
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].title, L"Browser");
    EXPECT_EQ(nodes[0].parent, 0);
    EXPECT_TRUE(nodes[0].hasChildren);
    EXPECT_FALSE(nodes[0].wide);
  }
}

TEST(Init, RegisteredBitmapsLoadAsTreeImages) {
  LoadedPlugin p;
  ASSERT_TRUE(p.ok);
  for (const LogEntry& e : p.host.logOf(LogEntry::Library, library::kAddTreeImage))
    EXPECT_GE(e.result, 0) << std::string(e.detail.begin(), e.detail.end());
}

TEST(Quit, RestoresThePlayerWindowProcedure) {
  devhost::Host host;
  const LONG_PTR original = GetWindowLongPtrW(host.player(), GWLP_WNDPROC);
  ASSERT_TRUE(host.load(pluginDll()));
  host.init();
  EXPECT_NE(GetWindowLongPtrW(host.player(), GWLP_WNDPROC), original);
  // The player still answers through the hook.
  EXPECT_EQ(SendMessageW(host.player(), WM_USER, 0, player::kVersion), host.settings().version);
  host.quit();
  EXPECT_EQ(GetWindowLongPtrW(host.player(), GWLP_WNDPROC), original);
  host.unload();
  EXPECT_EQ(GetModuleHandleW(L"ml_kestrune.dll"), nullptr);
}

// Someone else hooked the player after the plugin: quit cannot take its hook
// out of the chain, so the hook must stay valid after the host unloads it.
WNDPROC laterNext = nullptr;
LRESULT CALLBACK laterHook(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcW(laterNext, w, m, wp, lp); }

TEST(Quit, HookedOverByAnotherPluginStaysSafeAfterUnload) {
  devhost::Host host;
  ASSERT_TRUE(host.load(pluginDll()));
  host.init();
  laterNext = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(host.player(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&laterHook)));
  host.quit();
  host.unload();
  // The plugin's hook is still called through the chain and still passes on.
  EXPECT_EQ(SendMessageW(host.player(), WM_USER, 0, player::kVersion), host.settings().version);
  EXPECT_NE(GetModuleHandleW(L"ml_kestrune.dll"), nullptr);
  SetWindowLongPtrW(host.player(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(laterNext));

  // A second start in the same process reuses the hook still in the chain.
  ASSERT_TRUE(host.load(pluginDll()));
  host.init();
  EXPECT_EQ(SendMessageW(host.player(), WM_USER, 0, player::kVersion), host.settings().version);
  host.quit();
  host.unload();
}

bool throwingSave(const std::u16string&, const PositionStore&) {
  throw std::bad_alloc();
}
bool failingSave(const std::u16string&, const PositionStore&) {
  return false;
}

std::string bytesOf(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A save at quit that runs out of memory (a huge store did) or fails must
// leave the old positions file whole and every later step of quit to run:
// above all the player's window gets its procedure back before the host
// unloads the DLL, which it does whatever quit did.
TEST(Quit, ASaveThatThrowsOrFailsLeavesTheOldFileAndTheOtherStepsRun) {
  struct Case {
    const char* why;
    decltype(positionsFileCalls.saveFile) save;
  };
  const Case cases[] = {{"out of memory", &throwingSave}, {"a failed save", &failingSave}};
  for (const Case& c : cases) {
    TempPluginFolder plugins;
    const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
    const std::string partsBefore = "[ml_ex]\r\ntotal=1\r\nsong0path=Music\\a.mp3\r\nsong0parts=90|Intro\r\n";
    {
      std::ofstream out(parts.c_str(), std::ios::binary);
      out << partsBefore;
    }
    devhost::Settings settings;
    settings.pluginFolder = plugins.ansi();
    devhost::Host host(settings);
    const LONG_PTR original = GetWindowLongPtrW(host.player(), GWLP_WNDPROC);
    host.adopt(&pluginRecord());
    host.init();
    Plugin& p = plugin();
    ASSERT_NE(GetWindowLongPtrW(host.player(), GWLP_WNDPROC), original) << c.why;
    ASSERT_NE(p.dispatcher, nullptr) << c.why;
    const HWND dispatcher = p.dispatcher;
    ASSERT_TRUE(p.positions.set(u"Music\\b.mp3", u"5|b"));
    p.options.layout = Layout::Stacked;
    {
      const SavedSystemCalls saved;
      positionsFileCalls.saveFile = c.save;
      host.quit();
    }
    EXPECT_EQ(GetWindowLongPtrW(host.player(), GWLP_WNDPROC), original) << c.why;
    EXPECT_FALSE(IsWindow(dispatcher)) << c.why << ": the dispatcher went";
    EXPECT_EQ(p.dispatcher, nullptr) << c.why;
    EXPECT_EQ(bytesOf(parts), partsBefore) << c.why;
    EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"multiple", -1, (plugins.path + L"\\ml_kestrune_options.ini").c_str()), 2)
        << c.why << ": the options were saved before";
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((plugins.path + L"\\*.tmp").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << c.why;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
}

TEST(Lifecycle, TwentyCyclesLeaveNoThreadWindowOrModule) {
  // Counted after the first cycle: the system may start threads of its own
  // the first time the shell or a dialog is used.
  int threadsBefore = 0;
  DWORD gdiBefore = 0, userBefore = 0;
  for (int i = 0; i < 21; ++i) {
    if (i == 1) {
      waitForThreadCount(0, 300);
      threadsBefore = threadCount();
      gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
      userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    }
    devhost::Host host;
    const LONG_PTR original = GetWindowLongPtrW(host.player(), GWLP_WNDPROC);
    ASSERT_TRUE(host.load(pluginDll()));
    host.init();
    ASSERT_FALSE(host.nodes().empty());
    ASSERT_TRUE(host.selectNode(host.nodes()[0].id));
    EXPECT_NE(host.view(), nullptr);
    host.send(plugin_msg::kConfigure);
    host.pump(20);
    host.quit();
    EXPECT_EQ(GetWindowLongPtrW(host.player(), GWLP_WNDPROC), original) << "cycle " << i;
    host.unload();
    EXPECT_EQ(GetModuleHandleW(L"ml_kestrune.dll"), nullptr) << "cycle " << i;
    EXPECT_EQ(ownWindow(nullptr, L"About/Help"), nullptr) << "cycle " << i;
  }
  EXPECT_TRUE(waitForThreadCount(threadsBefore, 3000)) << threadCount() << " threads, " << threadsBefore
                                                       << " before";
  // Wine may not count GUI objects; where it does, twenty cycles leave none.
  if (gdiBefore) {
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 8);
  }
  if (userBefore) {
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore + 8);
  }
}

TEST(Quit, StopsTheWatcherThreadPromptly) {
  devhost::Host host;
  const int before = threadCount();
  ASSERT_TRUE(host.load(pluginDll()));
  host.init();
  EXPECT_GT(threadCount(), before);
  host.quit();
  host.unload();
  EXPECT_TRUE(waitForThreadCount(before, 3000));
}

}  // namespace
}  // namespace kestrune::test
