// The clipboard's file lists with other programs: Ctrl+C and Ctrl+X pressed
// on a list (SendInput) put the selected items there, and another process
// reads them back with the shell's own functions.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

// What another program reads from the clipboard: its lines ("copy" or
// "move", then each path), or nothing when it finds no file list.
std::vector<std::wstring> readByAnotherProgram() {
  // TRUE makes both pipe ends inheritable, which the child needs in order to write its output into
  // one of them.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return {};
  // The read end stays private to this process, so the child inherits only the end it writes to.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = write;
  start.hStdError = write;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // The command line is built in a non-const string because CreateProcessW may write into that
  // buffer.
  std::wstring command = L"\"" + binFolder() + L"\\kestrune_clipfiles.exe\" get";
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                      &process);
  // This copy of the write end must go before the read loop: ReadFile reports the end of the pipe
  // only once every write handle is closed, so keeping it open would make the loop wait forever.
  CloseHandle(write);
  std::string out;
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    // The wait comes after the pipe is drained, so a child with much output can't block on a full
    // pipe while this side waits for it to exit.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(read);
  std::vector<std::wstring> lines;
  std::size_t at = 0;
  // Splits at each line feed and drops a carriage return before it: "copy\r\nC:\\a\r\n" gives
  // "copy" and "C:\\a", with no empty entry after the last break. A last line without a break is
  // kept too.
  while (at < out.size()) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // With an explicit length the count has no terminator in it, so the wide string gets exactly
    // the converted characters.
    const int size = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), wide.data(), size);
    lines.push_back(wide);
    at = end + 1;
  }
  return lines;
}

void emptyTheClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

class Clipboard : public ::testing::Test, public MadeTree {
 public:
  // The tree and both settings files are written before the host starts the plugin. Setup ends
  // only when the position row shows, so a test can select it at once.
  void SetUp() override {
    root = makeTempRoot(L"kestrune-clipboard");
    music = dir(L"Music\\");
    dir(L"Music\\Sub\\");
    file(L"Music\\a.mp3");
    file(L"Music\\b \u66F2.mp3");
    ini = root + L"ml_kestrune_options.ini";
    parts = root + L"ml_kestrune_parts.ini";
    OptionsFile{ini}.mapped({{L"Music", music}});
    OptionsFile{parts}.set(L"total", L"1");
    // Cuts the first three characters, the drive and its backslash: "C:\\Music\\a.mp3" would be
    // stored as "Music\\a.mp3".
    OptionsFile{parts}.set(L"song0path", (music + L"a.mp3").substr(3).c_str());
    // Sixty seconds and a name, which the list shows as the row "01:00 - Intro".
    OptionsFile{parts}.set(L"song0parts", L"60|Intro");
    emptyTheClipboard();
    host = std::make_unique<devhost::Host>(shownHostSettings(root));
    host->adopt(&pluginRecord());
    host->init();
    ASSERT_TRUE(host->selectNode(host->findNode(L"Music")->id));
    ASSERT_TRUE(waitFor([&] { return rowOf(L"01:00 - Intro") >= 0; }));
  }
  void TearDown() override {
    // The host goes first, so that the plugin is no longer running when its files are deleted.
    host.reset();
    emptyTheClipboard();
    DeleteFileW(ini.c_str());
    DeleteFileW(parts.c_str());
    removeAll();
  }
  HWND list() { return GetDlgItem(host->view(), IDC_LIST0); }
  int rowOf(const std::wstring& name) {
    for (int i = 0; i < ListView_GetItemCount(list()); ++i) {
      wchar_t text[260] = {};
      ListView_GetItemText(list(), i, 0, text, 260);
      if (name == text) return i;
    }
    return -1;
  }
  // Pumps the host's messages at most 150 times and stops early once the condition holds. The
  // condition is evaluated again for the result, so it must be repeatable.
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 150 && !done(); ++i) host->pump(20);
    return done();
  }
  void select(const std::vector<std::wstring>& names) {
    // Index -1 applies the change to every row, which clears what an earlier call selected.
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED);
    for (const std::wstring& name : names) {
      const int row = rowOf(name);
      // A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_GE(row, 0);
      ListView_SetItemState(list(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  void press(WORD key, unsigned modifiers) {
    ASSERT_TRUE(takeKeyboardFocus(*host, list()));
    input::pressKey(key, modifiers);
    // The key arrives as a message, so the host must pump before the clipboard or the status is
    // read.
    host->pump(100);
  }
  std::wstring status() {
    wchar_t text[300] = {};
    GetDlgItemTextW(host->view(), statusControlId(0, false), text, 300);
    return text;
  }

  std::unique_ptr<devhost::Host> host;
  std::wstring music, ini, parts;
};

TEST_F(Clipboard, CopyAndCutPutTheSelectedItemsThereForAnyProgram) {
  struct Case {
    const char* what;
    WORD key;
    const wchar_t* effect;
    const wchar_t* status;
  };
  const Case cases[] = {
      {"Ctrl+C", 'C', L"copy", L"3 items on the clipboard, to be copied"},
      {"Ctrl+X", 'X', L"move", L"3 items on the clipboard, to be moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyTheClipboard();
    // The parent row and a position row are never put there.
    select({L"..", L"Sub", L"a.mp3", L"01:00 - Intro", L"b \u66F2.mp3"});
    press(c.key, input::kCtrl);
    // Five rows are selected but three paths are expected, in list order, which matches the count
    // in the status text.
    const std::vector<std::wstring> expected{c.effect, music + L"Sub", music + L"a.mp3", music + L"b \u66F2.mp3"};
    EXPECT_EQ(readByAnotherProgram(), expected);
    EXPECT_EQ(status(), c.status);
  }
  // Nothing that can go there: the clipboard is left as it was.
  emptyTheClipboard();
  select({L"..", L"01:00 - Intro"});
  press('C', input::kCtrl);
  EXPECT_TRUE(readByAnotherProgram().empty());
}

}  // namespace
}  // namespace kestrune::test
