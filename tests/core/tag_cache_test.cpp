#include "model/tag_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <list>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

// A stamp is the size and then the write time. The two stamps below each differ from this one in a
// single field, so a test can tell which field was compared.
constexpr FileStamp kFirst{1000, 5};
constexpr FileStamp kLater{1000, 6};  // written again, same size
constexpr FileStamp kLonger{1001, 5};

TagAnswers albumAndTitle(const char16_t* album, const char16_t* title, std::int32_t length) {
  TagAnswers a;
  // One bit stands for length and title together, so the two are always known or unknown as a
  // pair.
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
  // Asking for more than is kept is no error: the result names the fields that are known, and the
  // others in out keep their defaults, here an empty genre and track -1.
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
  // The result covers everything known about the file, while out.known names just the fields that
  // were copied. A caller can thus learn that more is there without paying for the copies of the
  // texts.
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
  // The bit decides, not the value: an empty album that was asked for is an answer, and a caller
  // need not ask again.
  EXPECT_EQ(cache.get(u"x", kFirst, kAllTagFields, out), kTagAlbum | kTagTrack);
  EXPECT_EQ(out.track, -1);
  EXPECT_TRUE(out.album.empty());
  // Answers with no field keep nothing.
  cache.put(u"y", kFirst, TagAnswers{});
  EXPECT_EQ(cache.count(), 1u);
}

// An album library as a collection has it: artist and album folders of a
// dozen songs, each knowing every field; `title` names its songs.
void putAlbums(TagCache& cache, int from, int to, int songs) {
  for (int a = from; a < to; ++a) {
    const std::u16string n = std::u16string(1, static_cast<char16_t>(u'A' + a % 26)) + std::u16string(a / 26 + 1, u'x');
    for (int t = 1; t <= songs; ++t) {
      TagAnswers s;
      s.known = kAllTagFields;
      s.album = u"The Album " + n;
      s.genre = u"Progressive Rock";
      s.year = 1970 + a % 40;
      s.track = t;
      s.bitrate = 192 + t;
      s.length = 180 + t * 7;
      s.title = u"Song number " + std::u16string(1, static_cast<char16_t>(u'a' + t % 26)) + n;
      const std::u16string folder = u"D:\\Music\\Artist " + n + u"\\The Album " + n + u" (1999)\\";
      cache.put(folder + s.title + u".mp3", FileStamp{4000000u + t, 133000000000000000ull + t}, s);
    }
  }
}

// How many songs of album `a` (as putAlbums made it) the cache gives back.
int songsOf(TagCache& cache, int a, int songs) {
  const std::u16string n = std::u16string(1, static_cast<char16_t>(u'A' + a % 26)) + std::u16string(a / 26 + 1, u'x');
  int found = 0;
  for (int t = 1; t <= songs; ++t) {
    const std::u16string title = u"Song number " + std::u16string(1, static_cast<char16_t>(u'a' + t % 26)) + n;
    const std::u16string path = u"D:\\Music\\Artist " + n + u"\\The Album " + n + u" (1999)\\" + title + u".mp3";
    TagAnswers out;
    if (cache.get(path, FileStamp{4000000u + t, 133000000000000000ull + t}, kAllTagFields, out) == kAllTagFields &&
        out.title == title && out.track == t && out.album == u"The Album " + n)
      ++found;
  }
  return found;
}

TEST(TagCache, ALibraryOfAlbumsCostsAtMost120BytesASongAndAtLeastItsTexts) {
  TagCache cache;
  putAlbums(cache, 0, 400, 12);
  ASSERT_EQ(cache.count(), 400u * 12);
  const double perSong = static_cast<double>(cache.bytes()) / static_cast<double>(cache.count());
  EXPECT_LE(perSong, 120.0);
  std::printf("%.1f bytes a song\n", perSong);
  // What is counted covers at least each song's own title: the count is not
  // below what the cache must hold.
  EXPECT_GE(perSong, 25.0);
  // Forgetting every folder gives its memory back.
  const std::size_t full = cache.bytes();
  cache.forget({u"D:\\Music"});
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u) << "of " << full;
}

// Past the budget whole folders go, the one visited least recently first: a
// folder is answered whole or asked again whole.
TEST(TagCache, TheFolderVisitedLeastRecentlyGoesWholeWhenTheBudgetIsFull) {
  TagCache measure;
  putAlbums(measure, 0, 3, 12);
  const std::size_t three = measure.bytes();
  TagCache cache(three + three / 6);  // room for three folders and half of one
  putAlbums(cache, 0, 3, 12);
  ASSERT_EQ(songsOf(cache, 0, 12), 12);  // album 1 is now the one visited least recently
  putAlbums(cache, 3, 4, 12);
  EXPECT_EQ(songsOf(cache, 1, 12), 0) << "the least recently visited folder goes whole";
  EXPECT_EQ(songsOf(cache, 0, 12), 12) << "the first one put, visited since";
  EXPECT_EQ(songsOf(cache, 2, 12), 12);
  EXPECT_EQ(songsOf(cache, 3, 12), 12);
  EXPECT_LE(cache.bytes(), cache.budget());
}

// A sweep through more folders than fit keeps the folders it visited last,
// each of them whole, as many as the budget holds.
TEST(TagCache, ASweepThatDoesNotFitKeepsTheLastFoldersWholeAndFillsTheBudget) {
  TagCache measure;
  putAlbums(measure, 0, 40, 12);
  const std::size_t perFolder = measure.bytes() / 40;
  TagCache cache(40 * perFolder);
  putAlbums(cache, 0, 100, 12);
  EXPECT_LE(cache.bytes(), cache.budget());
  std::vector<int> kept;
  for (int a = 0; a < 100; ++a) {
    const int songs = songsOf(cache, a, 12);
    EXPECT_TRUE(songs == 0 || songs == 12) << "album " << a << " half kept: " << songs;
    if (songs) kept.push_back(a);
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_GE(kept.size(), 36u) << "most of the budget holds songs";
  EXPECT_EQ(kept.back(), 99);
  EXPECT_EQ(kept.front(), 100 - static_cast<int>(kept.size())) << "the last folders visited, none between them missing";
}

TEST(TagCache, AnswersUtf8CannotHoldAreNotKeptAndLeaveNoHalfState) {
  struct Case {
    const char* why;
    std::u16string path;
    std::u16string title;
  };
  const std::vector<Case> cases{
      {"a lone surrogate in the title", u"C:\\m\\a.mp3", std::u16string(u"x") + char16_t(0xD800)},
      {"a lone surrogate in the folder's name", std::u16string(u"C:\\m") + char16_t(0xDC00) + u"\\a.mp3", u"t"},
      {"a path longer than any Windows takes", u"C:\\" + std::u16string(40000, u'a') + u"\\a.mp3", u"t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TagCache cache;
    cache.put(c.path, kFirst, albumAndTitle(u"Blue", c.title.c_str(), 1));
    TagAnswers out;
    EXPECT_EQ(cache.get(c.path, kFirst, kAllTagFields, out), 0u);
    EXPECT_EQ(cache.count(), 0u);
  }
  // Beside them, any other character comes back as it was given.
  TagCache cache;
  const std::u16string odd = u"\u00e9\u4e2d\U0001F3B5 end";
  cache.put(u"C:\\\u00e9\\" + odd, kFirst, albumAndTitle(odd.c_str(), odd.c_str(), 1));
  TagAnswers out;
  ASSERT_NE(cache.get(u"c:\\\u00e9\\" + odd, kFirst, kAllTagFields, out), 0u) << "letters A-Z folded";
  EXPECT_EQ(out.album, std::u16string(odd.c_str()));
}

TEST(TagCache, AnEntryLargerThanTheBudgetIsNotKeptAndDropsItsOlderState) {
  TagAnswers small;
  small.known = kTagTrack;
  TagCache measure;
  measure.put(u"C:\\m\\song", kFirst, small);
  TagCache cache(measure.bytes() + 100);
  cache.put(u"C:\\m\\song", kFirst, small);
  ASSERT_EQ(cache.count(), 1u);
  const std::u16string album(1000, u'a');
  cache.put(u"C:\\m\\song", kLater, albumAndTitle(album.c_str(), u"", 1));
  EXPECT_EQ(cache.count(), 0u);
  TagAnswers out;
  EXPECT_EQ(cache.get(u"C:\\m\\song", kFirst, kAllTagFields, out), 0u);
  EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(TagCache, ClearForgetsEverything) {
  TagCache cache;
  cache.put(u"a", kFirst, albumAndTitle(u"x", u"y", 1));
  cache.put(u"b", kFirst, albumAndTitle(u"x", u"y", 1));
  cache.clear();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u) << "its memory too";
  TagAnswers out;
  EXPECT_EQ(cache.get(u"a", kFirst, kAllTagFields, out), 0u);
  cache.put(u"a", kFirst, albumAndTitle(u"x", u"y", 1));  // and works on
  EXPECT_EQ(cache.count(), 1u);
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
  // The threads just count, and the checks run on the main thread after the join.
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value, as the loop changes it while the threads run.
    threads.emplace_back([&cache, &mismatches, t] {
      for (int i = 0; i < 2000; ++i) {
        // The four threads walk the same 50 paths, each shifted by its t, so they meet on a path,
        // often with different stamps.
        const std::u16string path = u"C:\\f" + std::u16string(1, static_cast<char16_t>(u'a' + (i + t) % 50));
        const FileStamp stamp{static_cast<std::uint64_t>(i % 3), 1};
        TagAnswers a;
        a.known = kTagAlbum | kTagYear;
        a.album = path;  // every writer writes the same answers for a file
        a.year = static_cast<std::int32_t>(stamp.size);
        cache.put(path, stamp, a);
        TagAnswers out;
        // Another thread may have replaced or evicted the entry since the put above, so finding
        // nothing is allowed. What is found must belong to this path and stamp; anything else
        // would be a mixture of two writes.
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
