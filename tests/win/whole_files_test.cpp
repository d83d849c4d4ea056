// The plugin's own files at any size: read whole, or never saved over.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "persist/profile_win.h"
#include "positions/positions_file.h"
#include "positions/positions_file_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

bool exists(const std::wstring& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

void putUtf16(std::string& bytes, std::wstring_view text) {
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
}

// The key and parts string of song n of the big files below.
std::wstring songKey(int n) {
  return L"Music\\Artist " + std::to_wstring(n / 100) + L"\\Album " + std::to_wstring(n / 10) + L"\\" +
         std::to_wstring(n) + L" - A Song With An Ordinary Title.mp3";
}
std::wstring songParts(int n) { return std::to_wstring(n % 600) + L"|Intro|330|Drop"; }

// A positions file of `songs` songs in UTF-16LE, as the plugin saves it.
std::string positionsFile(int songs) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(static_cast<std::size_t>(songs) * 230);
  putUtf16(bytes, L"[ml_ex]\r\ntotal=" + std::to_wstring(songs) + L"\r\n");
  for (int i = 0; i < songs; ++i) {
    const std::wstring n = std::to_wstring(i);
    putUtf16(bytes, L"song" + n + L"path=" + songKey(i) + L"\r\nsong" + n + L"parts=" + songParts(i) + L"\r\n");
  }
  return bytes;
}

// The songs of a positions file as the plugin reads it.
std::unique_ptr<PositionStore> readBack(const std::wstring& file) {
  auto store = std::make_unique<PositionStore>();
  std::u16string path = toU16(file);
  EXPECT_TRUE(loadPositionsFile(path, *store));
  return store;
}

std::wstring profile(const std::wstring& file, const wchar_t* key) {
  wchar_t value[1024] = {};
  GetPrivateProfileStringW(L"ml_ex", key, L"<missing>", value, 1024, file.c_str());
  return value;
}

// This program's own plugin in a stand-in host, from init to quit.
struct OwnPlugin {
  explicit OwnPlugin(const devhost::Settings& settings) : host(settings) {
    host.adopt(&pluginRecord());
    host.init();
  }
  ~OwnPlugin() { host.quit(); }
  devhost::Host host;
};

TEST(WholeFiles, AFileTheProfileFunctionsWroteIsReadWhole) {
  TempPluginFolder plugins;
  const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
  WritePrivateProfileStringW(L"ml_ex", L"total", L"1", parts.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"song0path", L"Music\\kept.mp3", parts.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"song0parts", L"10|kept", parts.c_str());
  const auto back = readBack(parts);
  EXPECT_EQ(back->count(), 1);
}

// Past the 64 MiB that the plugin once read of its files, and cut there:
// the songs beyond were gone from the store, and a save wrote the store
// over the whole file.
constexpr int kBigSongs = 330000;

TEST(WholeFiles, APositionsFileLargerThanAnyBoundIsReadAndSavedWhole) {
  TempPluginFolder plugins;
  const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
  const std::string before = positionsFile(kBigSongs);
  ASSERT_GT(before.size(), std::size_t{64} << 20);
  writeFileBytes(parts, before);
  {
    devhost::Settings settings;
    settings.pluginFolder = plugins.ansi();
    OwnPlugin p(settings);
    PositionStore& store = plugin().positions;
    ASSERT_EQ(store.count(), kBigSongs);
    EXPECT_EQ(store.lookup(toU16(songKey(0))), toU16(songParts(0)));
    EXPECT_EQ(store.lookup(toU16(songKey(kBigSongs - 1))), toU16(songParts(kBigSongs - 1)));
    ASSERT_TRUE(store.set(u"Music\\new.mp3", u"5|new"));
  }
  // Every song is saved, and the one added.
  EXPECT_EQ(profile(parts, L"total"), std::to_wstring(kBigSongs + 1));
  const auto back = readBack(parts);
  ASSERT_EQ(back->count(), kBigSongs + 1);
  EXPECT_EQ(back->lookup(toU16(songKey(kBigSongs - 1))), toU16(songParts(kBigSongs - 1)));
  EXPECT_EQ(back->lookup(u"Music\\new.mp3"), u"5|new");
}

TEST(WholeFiles, AnOptionsFileLargerThanAnyBoundIsReadAndSavedWhole) {
  TempPluginFolder plugins;
  const std::wstring options = plugins.path + L"\\ml_kestrune_options.ini";
  // Another section of 65 MiB, then the plugin's own.
  std::string before = "[other]\r\n";
  const std::string line = "key=" + std::string(120, 'v') + "\r\n";
  while (before.size() < (std::size_t{65} << 20)) before += line;
  before += "[ml_ex]\r\nmultiple=2\r\nlast=kept\r\n";
  writeFileBytes(options, before);
  {
    devhost::Settings settings;
    settings.pluginFolder = plugins.ansi();
    OwnPlugin p(settings);
    EXPECT_EQ(plugin().options.layout, Layout::Stacked);
    plugin().options.layout = Layout::SideBySide;
  }
  EXPECT_EQ(profile(options, L"multiple"), L"1");
  EXPECT_EQ(profile(options, L"last"), L"kept");
  EXPECT_GE(fileBytes(options).size(), 2 * before.size()) << "saved as UTF-16, every line kept";
}

// A read that fails part of the way, after so many successful reads.
int readsLeft = -1;
BOOL WINAPI readsThenFails(HANDLE file, LPVOID data, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  if (readsLeft == 0) {
    *read = 0;
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  if (readsLeft > 0) --readsLeft;
  return ReadFile(file, data, size, read, overlapped);
}

std::vector<std::wstring> toldAtStart;
int WINAPI recordMessage(HWND, LPCWSTR text, LPCWSTR, UINT) {
  toldAtStart.emplace_back(text);
  return IDOK;
}

TEST(WholeFiles, APositionsFileThatCannotBeReadToItsEndIsNeverSavedOver) {
  struct Case {
    const char* why;
    int readsBeforeFault;  // -1: none fail
    bool changed;
    bool unsavedThere;     // a file of the first unsaved name is there already
  };
  const Case cases[] = {
      {"read whole: saved in place", -1, true, false},
      {"the read fails after its first piece, a change", 2, true, false},
      {"the read fails after its first piece, no change", 2, false, false},
      {"the first read fails, a change", 0, true, false},
      {"a file of changes from an earlier run is kept", 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempPluginFolder plugins;
    const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
    const std::wstring unsaved = plugins.path + L"\\ml_kestrune_parts-unsaved.ini";
    const std::wstring unsaved2 = plugins.path + L"\\ml_kestrune_parts-unsaved-2.ini";
    // Three pieces of a mebibyte and more.
    const std::string before = positionsFile(12000);
    ASSERT_GT(before.size(), std::size_t{2} << 20);
    writeFileBytes(parts, before);
    const std::string earlier = "[ml_ex]\r\ntotal=1\r\nsong0path=a\r\nsong0parts=1|a\r\n";
    if (c.unsavedThere) writeFileBytes(unsaved, earlier);
    int count = 0;
    {
      const SavedSystemCalls saved;
      systemCalls.readFile = &readsThenFails;
      systemCalls.messageBox = &recordMessage;
      toldAtStart.clear();
      // The first read takes the mark; the fault counts the reads after it.
      readsLeft = c.readsBeforeFault;
      devhost::Settings settings;
      settings.pluginFolder = plugins.ansi();
      OwnPlugin p(settings);
      readsLeft = -1;
      PositionStore& store = plugin().positions;
      count = store.count();
      if (c.readsBeforeFault < 0) {
        EXPECT_EQ(count, 12000);
        EXPECT_TRUE(toldAtStart.empty());
      } else {
        EXPECT_LT(count, 12000);
        ASSERT_EQ(toldAtStart.size(), 1u) << "said once, at start";
        EXPECT_NE(toldAtStart[0].find(L"could not be read whole"), std::wstring::npos) << toldAtStart[0];
        EXPECT_NE(toldAtStart[0].find(c.unsavedThere ? unsaved2 : unsaved), std::wstring::npos) << toldAtStart[0];
        if (c.readsBeforeFault > 0) {
          EXPECT_GT(count, 0) << "what was read is shown";
          EXPECT_EQ(store.lookup(toU16(songKey(0))), toU16(songParts(0)));
        }
      }
      if (c.changed) {
        ASSERT_TRUE(store.set(u"Music\\new.mp3", u"5|new"));
      }
    }
    if (c.readsBeforeFault < 0) {
      EXPECT_EQ(readBack(parts)->count(), 12001);
      EXPECT_FALSE(exists(unsaved));
      continue;
    }
    EXPECT_EQ(fileBytes(parts), before) << "the file it could not read is as it was";
    if (c.unsavedThere) {
      EXPECT_EQ(fileBytes(unsaved), earlier) << "an earlier run's changes are kept";
    }
    const std::wstring mine = c.unsavedThere ? unsaved2 : unsaved;
    if (!c.changed) {
      EXPECT_FALSE(exists(mine)) << "nothing to save";
      continue;
    }
    const auto back = readBack(mine);
    EXPECT_EQ(back->count(), count + 1);
    EXPECT_EQ(back->lookup(u"Music\\new.mp3"), u"5|new");
  }
}

}  // namespace
}  // namespace kestrune::test
