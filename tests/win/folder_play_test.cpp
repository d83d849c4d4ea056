// Play folder and Enqueue folder through the plugin's owner, on the real
// disk and the stand-in player: which songs go and in which order (the
// player asked about the types it alone knows), Enqueue and play starting
// at the folder's first song, the status line while a big tree is walked
// and at the end, a walk that a newer one replaces, and quit during a walk.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "model/folder_walk_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// Every text the status control was given, in order.
std::vector<std::wstring>* received = nullptr;
WNDPROC statusProc = nullptr;
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETTEXT && received && lparam) received->push_back(reinterpret_cast<const wchar_t*>(lparam));
  return CallWindowProcW(statusProc, window, message, wparam, lparam);
}

// A clock that moves 0.3 seconds each time it is read: every song the walk
// finds is due to be told.
DWORD clockNow = 0;
DWORD WINAPI steppingClock() { return clockNow += 300; }

class FolderPlay : public ::testing::Test, protected MadeTree {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-folder-play");
    music = dir(L"Music\\");
    dir(L"Music\\B side\\");
    dir(L"Music\\a side\\");
    dir(L"Music\\a side\\deeper\\");
    for (const wchar_t* f : {L"Music\\z.mp3", L"Music\\song.ogg", L"Music\\film.mkv", L"Music\\x.xyz",
                             L"Music\\notes.txt", L"Music\\list.m3u", L"Music\\hidden.mp3", L"Music\\B side\\1.mp3",
                             L"Music\\a side\\2.mp3", L"Music\\a side\\deeper\\3.flac"})
      file(f);
    SetFileAttributesW((music + L"hidden.mp3").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ini = root + L"ml_kestrune_options.ini";
    OptionsFile{ini}.mapped({{L"Root", root}});
    set(L"showcreated", L"0");
    clockNow = 0;
    texts.clear();
    received = &texts;
  }
  void TearDown() override {
    received = nullptr;
    if (host) host->quit();
    host.reset();
    SetFileAttributesW((music + L"hidden.mp3").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(ini.c_str());
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    removeAll();
  }
  void set(const wchar_t* key, const wchar_t* value) { WritePrivateProfileStringW(L"ml_ex", key, value, ini.c_str()); }
  void start() {
    host = std::make_unique<devhost::Host>(shownHostSettings(root));
    host->adopt(&pluginRecord());
    host->init();
    ASSERT_TRUE(host->selectNode(host->findNode(L"Root")->id));
    for (int i = 0; i < 200 && !plugin().panes[0].visibleBuilt; ++i) host->pump(10);
    HWND status = GetDlgItem(host->view(), IDC_STATUS);
    statusProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProc)));
  }
  void play(PlayMode mode, const std::wstring& folder) {
    plugin().browserContext.owner->playFolder(toU16(folder), mode, 0);
  }
  bool walkEnded() {
    for (int i = 0; i < 300 && plugin().folderPlay.token->current.load() != 0; ++i) host->pump(10);
    host->pump(20);
    return plugin().folderPlay.token->current.load() == 0;
  }
  std::vector<std::wstring> playlist() {
    std::vector<std::wstring> out;
    for (const auto& item : host->model().playlist) out.push_back(folded(item.path));
    return out;
  }
  std::wstring status() {
    wchar_t text[200] = {};
    GetDlgItemTextW(host->view(), IDC_STATUS, text, 200);
    return text;
  }
  std::vector<std::wstring> tree() {
    const std::wstring m = folded(music);
    return {m + L"a side\\deeper\\3.flac", m + L"a side\\2.mp3", m + L"b side\\1.mp3",
            m + L"film.mkv",               m + L"song.ogg",      m + L"z.mp3"};
  }

  const SavedSystemCalls saved;
  std::unique_ptr<devhost::Host> host;
  std::wstring music, ini;
  std::vector<std::wstring> texts;
};

// Subfolders first, each whole, then the folder's own songs, in name order
// (letter case aside); the types the player alone knows are asked; hidden
// files, playlists and other files stay out.
TEST_F(FolderPlay, PlayReplacesThePlaylistWithTheTreesSongsInNameOrder) {
  start();
  host->model().playlist = {{L"C:\\before.mp3", L"", 0}};
  play(PlayMode::Play, music);
  ASSERT_TRUE(walkEnded());
  EXPECT_EQ(playlist(), tree());
  const auto requests = host->logOf(LogEntry::Library, library::kPlayRequest);
  ASSERT_EQ(requests.size(), tree().size());
  EXPECT_NE(requests[0].detail.find(L"enqueue=0"), std::wstring::npos) << "the first replaces the playlist";
  for (std::size_t i = 1; i < requests.size(); ++i)
    EXPECT_NE(requests[i].detail.find(L"enqueue=1"), std::wstring::npos) << "the others are added";
  EXPECT_EQ(status(), L"Playing 6 songs");
}

TEST_F(FolderPlay, EnqueueAddsAndEnqueueAndPlayStartsAtTheFoldersFirstSong) {
  start();
  host->model().playlist = {{L"C:\\one.mp3", L"", 0}, {L"C:\\two.mp3", L"", 0}};
  play(PlayMode::Enqueue, music + L"a side\\");
  ASSERT_TRUE(walkEnded());
  const std::wstring m = folded(music);
  EXPECT_EQ(playlist(), (std::vector<std::wstring>{L"c:\\one.mp3", L"c:\\two.mp3", m + L"a side\\deeper\\3.flac",
                                                   m + L"a side\\2.mp3"}));
  EXPECT_TRUE(host->logOf(LogEntry::PlayerCommand, 40045).empty()) << "Enqueue plays nothing";
  EXPECT_EQ(status(), L"Enqueued 2 songs");

  host->clearLog();
  play(PlayMode::EnqueueAndPlay, music + L"B side\\");
  ASSERT_TRUE(walkEnded());
  ASSERT_EQ(playlist().size(), 5u);
  EXPECT_EQ(playlist().back(), m + L"b side\\1.mp3");
  // The playlist's length before the songs went in is where play starts.
  const auto positions = host->logOf(LogEntry::Player, 121);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].wparam, 4);
  EXPECT_EQ(host->logOf(LogEntry::PlayerCommand, 40045).size(), 1u);
}

// A big tree says how far the walk has got while it goes (here every song
// is found 0.3 seconds after the one before), then what it did.
TEST_F(FolderPlay, ABigTreeShowsHowFarTheWalkHasGot) {
  for (int i = 0; i < 40; ++i) file(L"Music\\B side\\t" + std::to_wstring(10 + i) + L".mp3");
  folderWalkCalls.tickCount = steppingClock;
  start();
  texts.clear();
  play(PlayMode::Play, music);
  ASSERT_TRUE(walkEnded());
  std::vector<std::wstring> progress;
  for (const std::wstring& t : texts)
    if (t.rfind(L"Looking for songs: ", 0) == 0) progress.push_back(t);
  ASSERT_GE(progress.size(), 2u) << "told more than once";
  EXPECT_EQ(progress.back(), L"Looking for songs: 46 found");
  EXPECT_EQ(texts.back(), L"Playing 46 songs");
  EXPECT_EQ(playlist().size(), 46u);
  // A search afterwards writes the pane's own line again.
  SetDlgItemTextW(host->view(), IDC_SEARCH0, L"side");
  for (int i = 0; i < 100 && status() == L"Playing 46 songs"; ++i) host->pump(10);
  EXPECT_EQ(status().rfind(L"Found: ", 0), 0u) << std::string(status().begin(), status().end());
}

// A walk that a newer one replaced sends nothing more, even what it had
// found already.
TEST_F(FolderPlay, ANewerWalkTakesThePlaceOfTheOneBefore) {
  start();
  play(PlayMode::Play, music);
  play(PlayMode::Play, music + L"B side\\");
  ASSERT_TRUE(walkEnded());
  host->pump(200);
  EXPECT_EQ(playlist(), (std::vector<std::wstring>{folded(music) + L"b side\\1.mp3"}));
  EXPECT_EQ(status(), L"Playing 1 song");
}

TEST_F(FolderPlay, AFolderWithNoSongsOrThatIsGoneSaysSo) {
  start();
  dir(L"Music\\empty\\");
  play(PlayMode::Play, music + L"empty\\");
  ASSERT_TRUE(walkEnded());
  EXPECT_EQ(status(), L"No songs in this folder");
  play(PlayMode::Enqueue, music + L"gone\\");
  ASSERT_TRUE(walkEnded());
  EXPECT_EQ(status(), L"No songs in this folder; 1 folder could not be read");
  EXPECT_TRUE(host->logOf(LogEntry::Library, library::kPlayRequest).empty());
}

// Quit while a walk goes on: it stops at its next folder, sends nothing
// more, and its thread ends.
TEST_F(FolderPlay, QuitDuringAWalkEndsIt) {
  for (int i = 0; i < 20; ++i) dir(L"Music\\many " + std::to_wstring(i) + L"\\");
  start();
  const int before = threadCount();
  play(PlayMode::Play, music);
  host->quit();
  EXPECT_EQ(plugin().folderPlay.token->current.load(), 0u);
  EXPECT_TRUE(waitForThreadCount(before, 5000)) << "the walk's thread ends";
  host.reset();
}

}  // namespace
}  // namespace kestrune::test
