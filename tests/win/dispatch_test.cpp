// The message callback: the dispatch table, node clicks and the root popup.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// Each test loads the plugin afresh into a visible host, sends it messages or node clicks through
// host(), and checks the answer first and then the host's log or the windows on screen. Googletest
// builds a new fixture for each test, so the current node and an open dialog do not carry over
// from one to the next.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    devhost::Settings settings;
    settings.visible = true;  // hit tests and popups need windows on screen
    plugin = std::make_unique<LoadedPlugin>(settings);
    // A failed load ends SetUp here, before the node list is read, and googletest then skips the
    // test body.
    ASSERT_TRUE(plugin->ok);
    root = plugin->host.nodes().at(0).id;
  }
  devhost::Host& host() { return plugin->host; }
  std::unique_ptr<LoadedPlugin> plugin;
  INT_PTR root = 0;
};

TEST_F(Dispatch, NodeMessagesOfTheTable) {
  EXPECT_EQ(host().send(plugin_msg::kDropQuery, root), 1);
  POINT pt{10, 10};
  EXPECT_EQ(host().send(plugin_msg::kNodeToolTip, root, reinterpret_cast<INT_PTR>(&pt)), -1);
  for (INT_PTR type : {0x105, 0x120, 0x1FF}) EXPECT_EQ(host().send(type, root), 0) << std::hex << type;
  // Every node message naming a node that is not the plugin's answers 0.
  for (INT_PTR type : {0x100, 0x101, 0x102, 0x103, 0x104})
    EXPECT_EQ(host().send(type, root + 777, 1, 0), 0) << std::hex << type;
  EXPECT_EQ(host().send(0x99, root), 0);
  EXPECT_EQ(host().send(0x200, root), 0);
}

TEST_F(Dispatch, CreateViewForTheRootIsAChildDialogOfTheGivenParent) {
  ASSERT_TRUE(host().selectNode(root));
  HWND view = host().view();
  ASSERT_NE(view, nullptr);
  wchar_t cls[32] = {};
  GetClassNameW(view, cls, 32);
  // #32770 is the class Windows gives its standard dialogs.
  EXPECT_STREQ(cls, L"#32770");
  EXPECT_EQ(GetParent(view), host().content());
}

TEST_F(Dispatch, ItemCacheRequestOnlyWhenParam1IsZero) {
  host().clearLog();
  // Both sends answer 0, so only the log tells the ignored request from the forwarded one.
  EXPECT_EQ(host().send(plugin_msg::kItemCacheRequest, 5, 1234), 0);
  EXPECT_TRUE(host().logOf(LogEntry::Library, library::kItemCache).empty());
  EXPECT_EQ(host().send(plugin_msg::kItemCacheRequest, 0, 1234), 0);
  const auto sent = host().logOf(LogEntry::Library, library::kItemCache);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].detail.find(L"ItemCacheEx"), std::wstring::npos);
  // The spaces on both sides keep a longer number, such as 12345, from matching.
  EXPECT_NE(sent[0].detail.find(L" param=1234 "), std::wstring::npos) << sent[0].detail;
}

TEST_F(Dispatch, RepeatedClickOnTheCurrentNodeAndAForeignNodeBetween) {
  EXPECT_EQ(host().clickNode(root, 1), 1);  // first click
  EXPECT_EQ(host().clickNode(root, 1), 0);  // already current
  EXPECT_EQ(host().send(0x120, root + 777), 0);  // names no node: current becomes none
  // The answers run 1, 0, 0, 1: this last 1 shows that the foreign node cleared the current one,
  // as a plain repeat would give 0.
  EXPECT_EQ(host().clickNode(root, 1), 1);
}

TEST_F(Dispatch, ConfigureKeepsOneAboutDialog) {
  EXPECT_EQ(host().send(plugin_msg::kConfigure), 1);
  HWND about = ownWindow(L"#32770", L"About/Help");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(GetWindow(about, GW_OWNER), host().library());
  // Minimised first, so that the second request has to restore the window as well as find it.
  ShowWindow(about, SW_MINIMIZE);
  EXPECT_EQ(host().send(plugin_msg::kConfigure), 1);
  EXPECT_EQ(ownWindow(L"#32770", L"About/Help"), about);
  EXPECT_FALSE(IsIconic(about));
  // Dialogs only: a minimised window may leave an icon title of the same text.
  EXPECT_EQ(ownWindows(L"#32770", L"About/Help").size(), 1u);
  // SendMessageW returns only once the dialog has handled OK, so its window can be checked at
  // once.
  SendMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_EQ(host().send(plugin_msg::kConfigure), 1);
  EXPECT_NE(ownWindow(L"#32770", L"About/Help"), nullptr);
}

TEST_F(Dispatch, RootPopupShowsAboutAndConfiguration) {
  // The driver is set up before the click because an open popup menu runs its own message loop.
  auto menu = MenuDriver::dismissing();
  EXPECT_EQ(host().clickNode(root, 0), 1);
  EXPECT_TRUE(menu.sawMenu());
  EXPECT_EQ(menu.captions(), (std::vector<std::wstring>{L"About Kestrune", L"Configuration"}));
  // Dismissing the menu still answers 1 but must run neither command.
  EXPECT_EQ(ownWindow(L"#32770", L"About/Help"), nullptr);
}

TEST_F(Dispatch, RootPopupAboutOpensTheDialogOwnedByParam3) {
  auto menu = MenuDriver::choosing(IDM_ABOUT);
  EXPECT_EQ(host().clickNode(root, 0), 1);
  ASSERT_TRUE(menu.sawMenu());
  HWND about = ownWindow(L"#32770", L"About/Help");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(GetWindow(about, GW_OWNER), host().library());
}

TEST_F(Dispatch, RootPopupConfigurationSelectsTheRootNode) {
  host().clearLog();
  auto menu = MenuDriver::choosing(IDM_CONFIGURATION);
  EXPECT_EQ(host().clickNode(root, 0), 1);
  ASSERT_TRUE(menu.sawMenu());
  // The log was cleared before the click, so the single entry comes from the menu choice.
  const auto selects = host().logOf(LogEntry::Library, library::kSelectNode);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].wparam, root);
  EXPECT_NE(host().view(), nullptr);  // the options page opened
}

}  // namespace
}  // namespace kestrune::test
