// The tag cache's file in the plugin's life: saved beside the options file
// at quit, read back on a thread after the next init, a damaged one ignored
// and made again, and a quit while it is still being read losing nothing
// of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/plugin_win.h"
#include "base/text_win.h"
#include "model/tag_cache_file.h"
#include "support.h"

namespace kestrune::test {
namespace {

constexpr FileStamp kStamp{4096, 133000000000000000ull};

TagAnswers albumOf(const char16_t* album) {
  TagAnswers a;
  a.known = kTagAlbum | kTagYear;
  a.album = album;
  a.year = 1999;
  return a;
}

// One run of the player with the plugin linked in: init, then `during`,
// then quit.
template <typename During>
void run(const TempPluginFolder& plugins, During during) {
  devhost::Settings settings;
  settings.pluginFolder = plugins.ansi();
  devhost::Host own(settings);
  own.adopt(&pluginRecord());
  own.init();
  during();
  own.quit();
}

// Waits until the cache holds `count` files (the read after init is done).
bool holds(std::size_t count) {
  for (int i = 0; i < 500 && plugin().tags.count() < count; ++i) Sleep(10);
  return plugin().tags.count() == count;
}

std::string cacheFile(const TempPluginFolder& plugins) { return fileBytes(plugins.path + L"\\ml_kestrune_tags.bin"); }

TEST(TagCacheOfThePlugin, QuitSavesTheAnswersAndTheNextStartReadsThemBack) {
  TempPluginFolder plugins;
  run(plugins, [] {
    plugin().tags.put(u"C:\\m\\a.mp3", kStamp, albumOf(u"Blue"));
    plugin().tags.put(u"C:\\m\\b.mp3", kStamp, albumOf(u"Blue"));
  });
  EXPECT_EQ(plugin().tags.count(), 0u) << "quit empties the cache";
  EXPECT_EQ(cacheFile(plugins).substr(0, 16), "KestruneTagCache");
  run(plugins, [] {
    ASSERT_TRUE(holds(2));
    TagAnswers out;
    EXPECT_EQ(plugin().tags.get(u"c:\\M\\A.mp3", kStamp, kAllTagFields, out), kTagAlbum | kTagYear);
    EXPECT_EQ(out.album, u"Blue");
    // Rewritten since, a file is asked again.
    EXPECT_EQ(plugin().tags.get(u"C:\\m\\b.mp3", FileStamp{4097, kStamp.writeTime}, kAllTagFields, out), 0u);
  });
  // That run's quit saved what it knew then.
  run(plugins, [] {
    ASSERT_TRUE(holds(1));
  });
}

// The read after init may not have begun when the player quits at once: with
// no file to keep, the quit saves what the cache holds all the same.
TEST(TagCacheOfThePlugin, AQuitBeforeTheReadOfNoFileEndedStillSaves) {
  TempPluginFolder plugins;
  run(plugins, [] {
    (void)plugin().tags.beginRestore();  // a read that has not ended, as if its thread had not run yet
    plugin().tags.put(u"C:\\m\\a.mp3", kStamp, albumOf(u"Blue"));
  });
  EXPECT_EQ(cacheFile(plugins).substr(0, 16), "KestruneTagCache");
  run(plugins, [] { EXPECT_TRUE(holds(1)); });
}

TEST(TagCacheOfThePlugin, ADamagedOrForeignFileIsIgnoredAndMadeAgainAtQuit) {
  TempPluginFolder plugins;
  run(plugins, [] { plugin().tags.put(u"C:\\m\\a.mp3", kStamp, albumOf(u"Blue")); });
  const std::string good = cacheFile(plugins);
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* why;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[good.size() - 12] ^= 0x01;
  for (const Case& c : {Case{"cut short", good.substr(0, good.size() / 2)}, Case{"a byte changed", flipped},
                        Case{"another program's", std::string("[ml_kestrune]\r\nnumofm=0\r\n")},
                        Case{"empty", std::string()}}) {
    SCOPED_TRACE(c.why);
    writeFileBytes(plugins.path + L"\\ml_kestrune_tags.bin", c.bytes);
    run(plugins, [] {
      Sleep(100);
      EXPECT_EQ(plugin().tags.count(), 0u);
      plugin().tags.put(u"C:\\m\\c.mp3", kStamp, albumOf(u"Red"));
    });
    run(plugins, [] {
      ASSERT_TRUE(holds(1));
      TagAnswers out;
      EXPECT_NE(plugin().tags.get(u"C:\\m\\c.mp3", kStamp, kAllTagFields, out), 0u);
      EXPECT_EQ(out.album, u"Red");
    });
  }
}

// A file large enough that its read after init is likely still under way
// when the player quits at once: whether the quit came before or after the
// read's end, the file afterwards holds every answer it held.
TEST(TagCacheOfThePlugin, AQuitWhileTheFileIsStillBeingReadLosesNothingOfIt) {
  TempPluginFolder plugins;
  constexpr std::size_t kSongs = 60000;
  run(plugins, [] {
    for (std::size_t i = 0; i < kSongs; ++i) {
      const std::u16string folder = u"C:\\lib\\" + toU16(std::to_wstring(i / 12)) + u"\\";
      plugin().tags.put(folder + toU16(std::to_wstring(i)) + u".mp3", kStamp, albumOf(u"An album"));
    }
  });
  const std::string before = cacheFile(plugins);
  ASSERT_GT(before.size(), kSongs * 20);
  std::size_t atQuit = 0;
  run(plugins, [&] { atQuit = plugin().tags.count(); });
  std::printf("the read had taken %u of %u songs at quit\n", static_cast<unsigned>(atQuit),
              static_cast<unsigned>(kSongs));
  run(plugins, [] { EXPECT_TRUE(holds(kSongs)); });
}

}  // namespace
}  // namespace kestrune::test
