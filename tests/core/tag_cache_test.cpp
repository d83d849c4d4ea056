#include "model/tag_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

constexpr FileStamp kFirst{1000, 5};
constexpr FileStamp kLater{1000, 6};  // written again, same size
constexpr FileStamp kLonger{1001, 5};

TagAnswers albumAndTitle(const char16_t* album, const char16_t* title, std::int32_t length) {
  TagAnswers a;
  a.known = kTagAlbum | kTagLengthTitle;
  a.album = album;
  a.title = title;
  a.length = length;
  return a;
}

TEST(TagCache, GivesBackWhatWasKeptForTheSameFileState) {
  TagCache cache;
  cache.put(u"C:\\m\\a.mp3", kFirst, albumAndTitle(u"Blue", u"Song A", 61));
  TagAnswers out;
  EXPECT_EQ(cache.get(u"C:\\m\\a.mp3", kFirst, kAllTagFields, out), kTagAlbum | kTagLengthTitle);
  EXPECT_EQ(out.known, kTagAlbum | kTagLengthTitle);
  EXPECT_EQ(out.album, u"Blue");
  EXPECT_EQ(out.title, u"Song A");
  EXPECT_EQ(out.length, 61);
  EXPECT_EQ(out.genre, u"");
  EXPECT_EQ(out.track, -1);
  TagAnswers other;
  EXPECT_EQ(cache.get(u"C:\\m\\b.mp3", kFirst, kAllTagFields, other), 0u);
  EXPECT_EQ(other.known, 0u);
}

TEST(TagCache, AFileWhoseSizeOrWriteTimeChangedIsForgotten) {
  for (const FileStamp changed : {kLater, kLonger}) {
    TagCache cache;
    cache.put(u"C:\\a.mp3", kFirst, albumAndTitle(u"Blue", u"T", 1));
    TagAnswers out;
    EXPECT_EQ(cache.get(u"C:\\a.mp3", changed, kAllTagFields, out), 0u);
    EXPECT_EQ(out.known, 0u);
    EXPECT_TRUE(out.album.empty());
    EXPECT_EQ(cache.count(), 0u) << "the stale answers are dropped";
    EXPECT_EQ(cache.bytes(), 0u);
    // Nor does the old state come back.
    EXPECT_EQ(cache.get(u"C:\\a.mp3", kFirst, kAllTagFields, out), 0u);
  }
}

TEST(TagCache, CopiesOnlyTheWantedFieldsAndTellsWhatElseIsKnown) {
  TagCache cache;
  TagAnswers a = albumAndTitle(u"A long album name past the short form", u"Title", 7);
  a.known |= kTagYear | kTagGenre;
  a.year = 1999;
  a.genre = u"Jazz";
  cache.put(u"x", kFirst, a);
  TagAnswers out;
  EXPECT_EQ(cache.get(u"x", kFirst, kTagYear, out), a.known);
  EXPECT_EQ(out.known, kTagYear);
  EXPECT_EQ(out.year, 1999);
  EXPECT_TRUE(out.album.empty());
  EXPECT_TRUE(out.title.empty());
  EXPECT_TRUE(out.genre.empty());
}

TEST(TagCache, NewFieldsJoinThoseKeptForTheSameStateAndANewStateReplacesThem) {
  TagCache cache;
  cache.put(u"x", kFirst, albumAndTitle(u"Blue", u"T", 3));
  TagAnswers genre;
  genre.known = kTagGenre;
  genre.genre = u"Rock";
  genre.album = u"ignored: its bit is not set";
  cache.put(u"x", kFirst, genre);
  TagAnswers out;
  EXPECT_EQ(cache.get(u"x", kFirst, kAllTagFields, out), kTagAlbum | kTagLengthTitle | kTagGenre);
  EXPECT_EQ(out.album, u"Blue");
  EXPECT_EQ(out.genre, u"Rock");
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.bytes(), TagCache::cost(1, out));

  cache.put(u"x", kLater, genre);
  TagAnswers after;
  EXPECT_EQ(cache.get(u"x", kLater, kAllTagFields, after), kTagGenre);
  EXPECT_TRUE(after.album.empty());
  EXPECT_EQ(cache.count(), 1u);
}

TEST(TagCache, EmptyAnswersAreKnownAnswers) {
  TagCache cache;
  TagAnswers nothing;
  nothing.known = kTagAlbum | kTagTrack;  // the player gave nothing for either
  cache.put(u"x", kFirst, nothing);
  TagAnswers out;
  EXPECT_EQ(cache.get(u"x", kFirst, kAllTagFields, out), kTagAlbum | kTagTrack);
  EXPECT_EQ(out.track, -1);
  EXPECT_TRUE(out.album.empty());
  // Answers with no field keep nothing.
  cache.put(u"y", kFirst, TagAnswers{});
  EXPECT_EQ(cache.count(), 1u);
}

TEST(TagCache, TheLeastRecentlyUsedFileGoesFirstWhenTheBudgetIsFull) {
  TagAnswers a;
  a.known = kTagTrack;
  const std::size_t one = TagCache::cost(1, a);
  TagCache cache(3 * one);
  cache.put(u"a", kFirst, a);
  cache.put(u"b", kFirst, a);
  cache.put(u"c", kFirst, a);
  TagAnswers out;
  ASSERT_NE(cache.get(u"a", kFirst, kAllTagFields, out), 0u);  // "b" is now the oldest
  cache.put(u"d", kFirst, a);
  EXPECT_EQ(cache.count(), 3u);
  EXPECT_EQ(cache.bytes(), 3 * one);
  EXPECT_EQ(cache.get(u"b", kFirst, kAllTagFields, out), 0u);
  EXPECT_NE(cache.get(u"a", kFirst, kAllTagFields, out), 0u);
  EXPECT_NE(cache.get(u"c", kFirst, kAllTagFields, out), 0u);
  EXPECT_NE(cache.get(u"d", kFirst, kAllTagFields, out), 0u);
}

TEST(TagCache, AnEntryLargerThanTheBudgetIsNotKeptAndDropsItsOlderState) {
  TagAnswers small;
  small.known = kTagTrack;
  TagCache cache(TagCache::cost(4, small) + 10);
  cache.put(u"song", kFirst, small);
  ASSERT_EQ(cache.count(), 1u);
  TagAnswers big = albumAndTitle(u"An album whose name does not fit", u"", 1);
  cache.put(u"song", kLater, big);
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(TagCache, ClearForgetsEverything) {
  TagCache cache;
  cache.put(u"a", kFirst, albumAndTitle(u"x", u"y", 1));
  cache.put(u"b", kFirst, albumAndTitle(u"x", u"y", 1));
  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
  TagAnswers out;
  EXPECT_EQ(cache.get(u"a", kFirst, kAllTagFields, out), 0u);
  cache.put(u"a", kFirst, albumAndTitle(u"x", u"y", 1));  // and works on
  EXPECT_EQ(cache.count(), 1u);
}

// ---- Against a plain model ----------------------------------------------------

// The same rules, written as plainly as possible: a map of the kept files
// and a list of their paths, most recently used first.
struct Model {
  struct Kept {
    FileStamp stamp;
    TagAnswers answers;
  };
  std::size_t budget;
  std::map<std::u16string, Kept> files;
  std::list<std::u16string> order;
  std::size_t bytes = 0;

  std::size_t costOf(const std::u16string& path) const { return TagCache::cost(path.size(), files.at(path).answers); }
  void erase(const std::u16string& path) {
    if (!files.count(path)) return;
    bytes -= costOf(path);
    files.erase(path);
    order.remove(path);
  }
  void touch(const std::u16string& path) {
    order.remove(path);
    order.push_front(path);
  }
  std::uint32_t get(const std::u16string& path, FileStamp stamp, std::uint32_t wanted, TagAnswers& out) {
    const auto found = files.find(path);
    if (found == files.end()) return 0;
    if (!(found->second.stamp == stamp)) {
      erase(path);
      return 0;
    }
    touch(path);
    const TagAnswers& a = found->second.answers;
    const std::uint32_t k = a.known & wanted;
    if (k & kTagLengthTitle) out.length = a.length, out.title = a.title;
    if (k & kTagTrack) out.track = a.track;
    if (k & kTagYear) out.year = a.year;
    if (k & kTagBitrate) out.bitrate = a.bitrate;
    if (k & kTagAlbum) out.album = a.album;
    if (k & kTagGenre) out.genre = a.genre;
    out.known |= k;
    return a.known;
  }
  void put(const std::u16string& path, FileStamp stamp, const TagAnswers& given) {
    if (!given.known) return;
    TagAnswers merged;
    const auto found = files.find(path);
    if (found != files.end() && found->second.stamp == stamp) merged = found->second.answers;
    const std::uint32_t k = given.known;
    if (k & kTagLengthTitle) merged.length = given.length, merged.title = given.title;
    if (k & kTagTrack) merged.track = given.track;
    if (k & kTagYear) merged.year = given.year;
    if (k & kTagBitrate) merged.bitrate = given.bitrate;
    if (k & kTagAlbum) merged.album = given.album;
    if (k & kTagGenre) merged.genre = given.genre;
    merged.known |= k;
    erase(path);
    if (TagCache::cost(path.size(), merged) > budget) return;
    files[path] = Kept{stamp, merged};
    order.push_front(path);
    bytes += costOf(path);
    while (bytes > budget && order.back() != path) erase(order.back());
  }
};

std::u16string randomText(std::mt19937& random, std::size_t most) {
  std::u16string s(std::uniform_int_distribution<std::size_t>(0, most)(random), u'a');
  for (char16_t& c : s) c = static_cast<char16_t>(u'a' + random() % 26);
  return s;
}

void expectSame(const TagAnswers& cached, const TagAnswers& model) {
  EXPECT_EQ(cached.known, model.known);
  EXPECT_EQ(cached.length, model.length);
  EXPECT_EQ(cached.track, model.track);
  EXPECT_EQ(cached.year, model.year);
  EXPECT_EQ(cached.bitrate, model.bitrate);
  EXPECT_EQ(cached.title, model.title);
  EXPECT_EQ(cached.album, model.album);
  EXPECT_EQ(cached.genre, model.genre);
}

TEST(TagCache, RandomPutsGetsAndEvictionsMatchAPlainModel) {
  const std::vector<std::u16string> paths{u"C:\\a.mp3", u"C:\\b.mp3", u"C:\\music\\c.flac", u"D:\\d.ogg",
                                          u"D:\\long\\folder\\name\\e.mp3", u"f", u"C:\\g.avi", u"C:\\h.cda",
                                          u"E:\\i.mp3", u"E:\\j.mp3"};
  const FileStamp stamps[] = {kFirst, kLater, kLonger};
  for (std::uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::size_t budget = 300 + random() % 2000;
    TagCache cache(budget);
    Model model{budget, {}, {}, 0};
    for (int step = 0; step < 1500; ++step) {
      const std::u16string& path = paths[random() % paths.size()];
      const FileStamp stamp = stamps[random() % 3];
      const unsigned op = random() % 100;
      if (op < 45) {
        TagAnswers a;
        a.known = static_cast<std::uint32_t>(random() % 64);
        a.length = static_cast<std::int32_t>(random() % 600);
        a.track = static_cast<std::int32_t>(random() % 20) - 1;
        a.year = static_cast<std::int32_t>(random() % 3000) - 1;
        a.bitrate = static_cast<std::int32_t>(random() % 400) - 1;
        a.title = randomText(random, 119);
        a.album = randomText(random, 49);
        a.genre = randomText(random, 49);
        cache.put(path, stamp, a);
        model.put(path, stamp, a);
      } else if (op < 98) {
        const auto wanted = static_cast<std::uint32_t>(random() % 64);
        TagAnswers fromCache, fromModel;
        ASSERT_EQ(cache.get(path, stamp, wanted, fromCache), model.get(path, stamp, wanted, fromModel))
            << "step " << step;
        expectSame(fromCache, fromModel);
      } else {
        cache.clear();
        model = Model{budget, {}, {}, 0};
      }
      ASSERT_EQ(cache.count(), model.files.size()) << "step " << step;
      ASSERT_EQ(cache.bytes(), model.bytes) << "step " << step;
      ASSERT_LE(cache.bytes(), budget);
    }
    // Everything the model still holds, the cache gives back whole.
    for (const auto& [path, kept] : model.files) {
      TagAnswers out;
      EXPECT_EQ(cache.get(path, kept.stamp, kAllTagFields, out), kept.answers.known);
      expectSame(out, kept.answers);
    }
  }
}

// What a file job wrote, renamed or removed is asked again, whatever its
// size and time: a file the plugin put over another of the same size and
// time would otherwise show the old one's tags. The file system's letter
// case does not matter; a name that merely begins the same does.
TEST(TagCache, ForgetDropsEachPathAndWhatLiesBelowIt) {
  const std::vector<std::u16string> all{u"C:\\M\\a.mp3", u"C:\\M\\Album\\b.mp3", u"C:\\M\\Album\\CD\\c.mp3",
                                        u"C:\\M\\Albums.mp3", u"C:\\N\\a.mp3", u"C:\\M\\c.mp3"};
  TagCache cache;
  TagAnswers a;
  a.known = kTagAlbum;
  a.album = u"x";
  for (const std::u16string& p : all) cache.put(p, FileStamp{1, 1}, a);
  cache.forget({u"c:\\m\\A.MP3", u"C:\\M\\album", u"D:\\elsewhere"});  // in compareFolded order
  std::vector<std::u16string> kept;
  for (const std::u16string& p : all) {
    TagAnswers out;
    if (cache.get(p, FileStamp{1, 1}, kAllTagFields, out)) kept.push_back(p);
  }
  EXPECT_EQ(kept, (std::vector<std::u16string>{u"C:\\M\\Albums.mp3", u"C:\\N\\a.mp3", u"C:\\M\\c.mp3"}));
  EXPECT_EQ(cache.count(), 3u);
  cache.forget({});
  EXPECT_EQ(cache.count(), 3u);
}

// F5 asks again for the folder it lists, not for the folders inside it.
TEST(TagCache, ForgetFolderDropsTheFilesRightInIt) {
  TagCache cache;
  TagAnswers a;
  a.known = kTagYear;
  a.year = 1999;
  for (const char16_t* p : {u"C:\\M\\a.mp3", u"C:\\m\\B.mp3", u"C:\\M\\Sub\\c.mp3", u"C:\\Mx\\d.mp3", u"D:\\e.mp3"})
    cache.put(p, FileStamp{1, 1}, a);
  cache.forgetFolder(u"c:\\M\\");
  EXPECT_EQ(cache.count(), 3u);
  TagAnswers out;
  EXPECT_NE(cache.get(u"C:\\M\\Sub\\c.mp3", FileStamp{1, 1}, kTagYear, out), 0u);
  EXPECT_NE(cache.get(u"C:\\Mx\\d.mp3", FileStamp{1, 1}, kTagYear, out), 0u);
  cache.forgetFolder(u"D:\\");
  EXPECT_EQ(cache.get(u"D:\\e.mp3", FileStamp{1, 1}, kTagYear, out), 0u) << "a drive's root";
  EXPECT_LE(cache.bytes(), cache.budget());
}

// Both panes' loaders use one cache at once.
TEST(TagCache, ThreadsPutAndGetAtOnce) {
  TagCache cache(64 * 1024);
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, &mismatches, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::u16string path = u"C:\\f" + std::u16string(1, static_cast<char16_t>(u'a' + (i + t) % 50));
        const FileStamp stamp{static_cast<std::uint64_t>(i % 3), 1};
        TagAnswers a;
        a.known = kTagAlbum | kTagYear;
        a.album = path;  // every writer writes the same answers for a file
        a.year = static_cast<std::int32_t>(stamp.size);
        cache.put(path, stamp, a);
        TagAnswers out;
        if (cache.get(path, stamp, kAllTagFields, out) & kTagAlbum)
          if (out.album != path || out.year != a.year) ++mismatches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_LE(cache.bytes(), cache.budget());
}

}  // namespace
}  // namespace kestrune
