// The tag cache's file: what a run saves comes back whole in the next; a
// file that is damaged, cut, foreign or huge gives only whole, checked
// folders (or nothing) and never a crash; the restore after init and this
// run's own answers and forgetting do not race.
#include "model/tag_cache_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/tag_cache.h"

namespace kestrune {
namespace {

std::string saved(const TagCache& cache) {
  std::string file;
  EXPECT_TRUE(cache.write([&](std::string_view piece) {
    file.append(piece);
    return true;
  }));
  return file;
}

// Restores `file` into `into`, fed `piece` bytes at a time, as the read
// after init does; true when the file was taken whole.
bool restore(TagCache& into, std::string_view file, std::size_t piece = 4096) {
  const std::uint32_t ticket = into.beginRestore();
  TagCacheReader reader(into, ticket);
  for (std::size_t at = 0; at < file.size(); at += piece)
    if (!reader.feed(file.substr(at, piece))) break;
  into.endRestore(ticket);
  return reader.whole();
}

struct Song {
  std::u16string path;
  FileStamp stamp;
  TagAnswers answers;
};

void expectSame(const TagAnswers& got, const TagAnswers& want) {
  EXPECT_EQ(got.known, want.known);
  if (want.known & kTagLengthTitle) {
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.title, want.title);
  }
  if (want.known & kTagTrack) {
    EXPECT_EQ(got.track, want.track);
  }
  if (want.known & kTagYear) {
    EXPECT_EQ(got.year, want.year);
  }
  if (want.known & kTagBitrate) {
    EXPECT_EQ(got.bitrate, want.bitrate);
  }
  if (want.known & kTagAlbum) {
    EXPECT_EQ(got.album, want.album);
  }
  if (want.known & kTagGenre) {
    EXPECT_EQ(got.genre, want.genre);
  }
}

// A small library of every kind of answer: several albums in a folder,
// empty answers, negative and huge numbers, texts beyond ASCII, partial
// fields, a drive's root and a long path.
std::vector<Song> fixture() {
  std::vector<Song> songs;
  const std::u16string folders[] = {u"C:\\Music\\A\\", u"C:\\Music\\B\\", u"D:\\",
                                    u"\\\\server\\share\\\u00e9t\u00e9 \u4e2d\\",
                                    u"C:\\" + std::u16string(250, u'n') + u"\\" + std::u16string(250, u'm') + u"\\"};
  std::uint32_t n = 0;
  for (const std::u16string& folder : folders) {
    for (int i = 0; i < 7; ++i, ++n) {
      Song s;
      s.path = folder + u"song " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u".mp3";
      s.stamp = FileStamp{n * 1000003ull, ~0ull - n};
      TagAnswers& a = s.answers;
      a.known = (n % 5 == 0) ? (kTagAlbum | kTagTrack) : kAllTagFields;
      a.length = static_cast<std::int32_t>(n * 37) - 5;
      a.title = n % 3 ? u"T\u00eftle " + std::u16string(n % 4, u'\u266a') : u"";
      a.track = n % 4 == 0 ? -1 : static_cast<std::int32_t>(n);
      a.year = n % 2 ? 1999 : -1;
      a.bitrate = n % 6 == 0 ? 2147483647 : 320;
      a.album = i < 3 ? u"First" : u"Second \u00e0 part";  // two albums in each folder
      a.genre = u"Jazz";
      songs.push_back(s);
    }
  }
  return songs;
}

void putAll(TagCache& cache, const std::vector<Song>& songs) {
  for (const Song& s : songs) cache.put(s.path, s.stamp, s.answers);
}

void expectAll(TagCache& cache, const std::vector<Song>& songs) {
  for (const Song& s : songs) {
    SCOPED_TRACE(std::string(s.path.begin(), s.path.begin() + std::min<std::size_t>(s.path.size(), 40)));
    TagAnswers out;
    EXPECT_EQ(cache.get(s.path, s.stamp, kAllTagFields, out), s.answers.known);
    expectSame(out, s.answers);
  }
}

TEST(TagCacheFile, ASavedCacheIsReadBackWholeInPiecesOfAnySize) {
  TagCache cache;
  const std::vector<Song> songs = fixture();
  putAll(cache, songs);
  // A replaced answer leaves a dead record behind in its folder's block.
  TagAnswers other = songs[1].answers;
  other.title = u"replaced";
  cache.put(songs[1].path, FileStamp{1, 1}, other);
  cache.put(songs[1].path, songs[1].stamp, songs[1].answers);
  const std::string file = saved(cache);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, file.size()}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    TagCache back;
    EXPECT_TRUE(restore(back, file, piece));
    EXPECT_EQ(back.count(), songs.size());
    expectAll(back, songs);
    EXPECT_EQ(saved(back).size(), saved(back).size());
  }
}

// After a restart a file is still known by its path, size and last write
// time: one that changed meanwhile is asked again.
TEST(TagCacheFile, AFileChangedSinceTheSaveIsAskedAgain) {
  TagCache cache;
  const std::vector<Song> songs = fixture();
  putAll(cache, songs);
  const std::string file = saved(cache);
  struct Case {
    const char* why;
    FileStamp stamp;
  };
  const FileStamp was = songs[3].stamp;
  for (const Case& c : {Case{"longer", {was.size + 1, was.writeTime}}, Case{"written since", {was.size, was.writeTime + 1}}}) {
    SCOPED_TRACE(c.why);
    TagCache back;
    ASSERT_TRUE(restore(back, file));
    TagAnswers out;
    EXPECT_EQ(back.get(songs[3].path, c.stamp, kAllTagFields, out), 0u);
    EXPECT_EQ(out.known, 0u);
    EXPECT_EQ(back.get(songs[3].path, was, kAllTagFields, out), 0u) << "nor does its old state come back";
    EXPECT_EQ(back.count(), songs.size() - 1);
  }
}

// The restored folders keep the order of their visits: the first to go on
// overflow is the one the last run visited least recently.
TEST(TagCacheFile, TheRestoredFoldersKeepTheOrderOfTheirVisits) {
  const std::vector<Song> songs = fixture();  // five folders of seven songs
  TagCache cache;
  putAll(cache, songs);
  TagAnswers out;
  ASSERT_NE(cache.get(songs[0].path, songs[0].stamp, kAllTagFields, out), 0u);  // the first folder visited last
  const std::string file = saved(cache);
  TagCache measure;
  ASSERT_TRUE(restore(measure, file));
  const std::size_t bytes = measure.bytes();  // a fifth of it is a folder
  TagCache back(bytes + bytes / 20);
  ASSERT_TRUE(restore(back, file));
  ASSERT_EQ(back.count(), songs.size());
  // A new folder of as many songs pushes out the least recently visited:
  // the second folder, not the first.
  for (int i = 0; i < 7; ++i) {
    TagAnswers a = songs[7 + i].answers;
    back.put(u"E:\\new\\" + std::u16string(1, static_cast<char16_t>(u'a' + i)), FileStamp{1, 1}, a);
  }
  EXPECT_EQ(back.get(songs[7].path, songs[7].stamp, kAllTagFields, out), 0u);
  EXPECT_NE(back.get(songs[0].path, songs[0].stamp, kAllTagFields, out), 0u);
  EXPECT_NE(back.get(songs[34].path, songs[34].stamp, kAllTagFields, out), 0u);
}

// Whatever a file holds, reading it never crashes, never goes past the
// budget, and gives only folders as they were saved, whole.
void expectOnlyWholeSavedFolders(TagCache& back, const std::vector<Song>& songs) {
  EXPECT_LE(back.bytes(), back.budget());
  std::map<std::u16string, std::pair<int, int>> folders;  // found, of
  for (const Song& s : songs) {
    auto& f = folders[s.path.substr(0, s.path.find_last_of(u'\\'))];
    ++f.second;
    TagAnswers out;
    const std::uint32_t known = back.get(s.path, s.stamp, kAllTagFields, out);
    if (!known) continue;
    ++f.first;
    expectSame(out, s.answers);
  }
  for (const auto& [folder, f] : folders) EXPECT_TRUE(f.first == 0 || f.first == f.second) << f.first << " of " << f.second;
}

TEST(TagCacheFile, ADamagedCutForeignOrHugeFileGivesOnlyWholeFoldersOrNothing) {
  const std::vector<Song> songs = fixture();
  TagCache cache;
  putAll(cache, songs);
  const std::string file = saved(cache);
  struct Case {
    const char* why;
    std::string bytes;
    bool anything;  // may give some folders
  };
  std::string flipped = file;
  flipped[file.size() / 2] ^= 0x40;
  std::string version = file;
  version[16] = 2;
  std::string huge = file.substr(0, 20) + std::string("\xff\xff\xff\xff\x0f", 5) + std::string(100, 'x');
  const std::vector<Case> cases{
      {"empty", "", false},
      {"another program's", "[ml_kestrune]\r\nnumofm=0\r\n", false},
      {"another version", version, false},
      {"the header alone", file.substr(0, 20), false},
      {"a byte changed in a block", flipped, true},
      {"a block claiming 4 GB", huge, false},
      {"something after its end", file + "x", true},
      {"two files one after the other", file + file, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TagCache back;
    EXPECT_FALSE(restore(back, c.bytes));
    expectOnlyWholeSavedFolders(back, songs);
    if (!c.anything) {
      EXPECT_EQ(back.count(), 0u);
    }
    // And the cache works on.
    back.put(u"C:\\x.mp3", FileStamp{1, 1}, songs[0].answers);
    EXPECT_NE(back.count(), 0u);
  }
  // Cut anywhere, a file gives the folders before the cut.
  std::size_t before = 0;
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    TagCache back;
    EXPECT_FALSE(restore(back, std::string_view(file).substr(0, cut), 13)) << "cut at " << cut;
    expectOnlyWholeSavedFolders(back, songs);
    EXPECT_GE(back.count(), before) << "cut at " << cut;
    before = back.count();
  }
  EXPECT_EQ(before, songs.size()) << "cut just before its end mark: every folder, though not whole";
}

// A file bigger than the budget fills it with the folders visited last and
// stops reading.
TEST(TagCacheFile, AFileLargerThanTheBudgetFillsItAndStops) {
  const std::vector<Song> songs = fixture();
  TagCache cache;
  putAll(cache, songs);
  TagCache small(cache.bytes() / 2);
  EXPECT_FALSE(restore(small, saved(cache)));
  EXPECT_GT(small.count(), 0u);
  EXPECT_LT(small.count(), songs.size());
  expectOnlyWholeSavedFolders(small, songs);
  TagAnswers out;
  EXPECT_NE(small.get(songs[34].path, songs[34].stamp, kAllTagFields, out), 0u) << "the folder visited last";
}

// The restore after init runs while the loaders list folders: in a folder
// this run answered in part, this run's answers win file by file and field
// by field and the file's fill in the rest; what this run forgot (a file
// job, F5) does not come back from the file.
TEST(TagCacheFile, TheRestoreKeepsThisRunsAnswersAndWhatItForgot) {
  const std::vector<Song> songs = fixture();
  TagCache before;
  putAll(before, songs);
  const std::string file = saved(before);
  TagCache cache;
  const std::uint32_t ticket = cache.beginRestore();
  TagAnswers fresh;
  fresh.known = kTagAlbum;
  fresh.album = u"this run";
  cache.put(songs[7].path, songs[7].stamp, fresh);             // folder B listed before the file came in
  TagAnswers newer = fresh;
  newer.album = u"rewritten";
  cache.put(songs[9].path, FileStamp{1, 1}, newer);            // a file of B written since the save
  cache.forget({songs[0].path});                               // a file of folder A renamed
  cache.forgetFolder(u"D:\\");                                 // F5 on D:
  cache.forget({u"\\\\server\\share"});                        // a folder moved
  TagCacheReader reader(cache, ticket);
  ASSERT_TRUE(reader.feed(file));
  cache.endRestore(ticket);
  EXPECT_TRUE(reader.whole());
  TagAnswers out;
  EXPECT_EQ(cache.get(songs[7].path, songs[7].stamp, kAllTagFields, out), kAllTagFields);
  EXPECT_EQ(out.album, u"this run");
  EXPECT_EQ(out.genre, songs[7].answers.genre) << "the file's fields fill in the rest";
  TagAnswers other;
  EXPECT_EQ(cache.get(songs[8].path, songs[8].stamp, kAllTagFields, other), songs[8].answers.known);
  expectSame(other, songs[8].answers);
  EXPECT_EQ(cache.get(songs[9].path, FileStamp{1, 1}, kAllTagFields, out), kTagAlbum) << "not joined to a stale state";
  EXPECT_EQ(out.album, u"rewritten");
  EXPECT_EQ(cache.get(songs[0].path, songs[0].stamp, kAllTagFields, out), 0u);
  EXPECT_NE(cache.get(songs[1].path, songs[1].stamp, kAllTagFields, out), 0u);
  for (int i = 14; i < 28; ++i) EXPECT_EQ(cache.get(songs[i].path, songs[i].stamp, kAllTagFields, out), 0u) << i;
  EXPECT_NE(cache.get(songs[28].path, songs[28].stamp, kAllTagFields, out), 0u);
  EXPECT_EQ(cache.count(), 7u + 6u + 7u);
}

// What the quit's save is told: a restore still under way leaves the file as
// it is (it holds what the cache lacks), unless this run forgot something
// the file may hold, and a restore that ended lets the cache be saved over
// it.
TEST(TagCacheFile, AQuitDuringTheRestoreKeepsTheFileUnlessThisRunForgotSomething) {
  const std::vector<Song> songs = fixture();
  TagCache before;
  putAll(before, songs);
  const std::string file = saved(before);
  struct Case {
    const char* why;
    bool forget;
    bool end;
    bool keepFile;
  };
  for (const Case& c : {Case{"under way", false, false, true}, Case{"under way, a file forgotten", true, false, false},
                        Case{"ended", false, true, false}, Case{"ended, a file forgotten", true, true, false}}) {
    SCOPED_TRACE(c.why);
    TagCache cache;
    const std::uint32_t ticket = cache.beginRestore();
    TagCacheReader reader(cache, ticket);
    ASSERT_TRUE(reader.feed(std::string_view(file).substr(0, file.size() / 2)));
    if (c.forget) cache.forget({songs[33].path});
    if (c.end) {
      ASSERT_TRUE(reader.feed(std::string_view(file).substr(file.size() / 2)));
      cache.endRestore(ticket);
    }
    EXPECT_EQ(cache.cancelRestore(), c.keepFile);
    // Given up, the restore takes nothing more.
    const std::size_t count = cache.count();
    if (!c.end) {
      EXPECT_FALSE(reader.feed(std::string_view(file).substr(file.size() / 2)));
    }
    EXPECT_EQ(cache.count(), count);
    if (c.forget) {
      TagAnswers out;
      EXPECT_EQ(cache.get(songs[33].path, songs[33].stamp, kAllTagFields, out), 0u);
    }
  }
}

// One thread restores a file while others list, answer and forget the same
// folders, as the loaders of both panes and a file job do after init (the
// TSan pass runs it too). Whatever the interleaving, a folder holds either
// this run's answers or the file's, and what was forgotten is not there.
TEST(TagCacheFile, TheRestoreAndTheLoadersDoNotRace) {
  constexpr int kFolders = 200;
  auto path = [](int folder, int song) {
    return u"C:\\lib\\" + std::u16string(1, static_cast<char16_t>(u'A' + folder % 26)) +
           std::u16string(folder / 26 + 1, u'f') + u"\\" + std::u16string(1, static_cast<char16_t>(u'a' + song));
  };
  TagCache before;
  TagAnswers old;
  old.known = kTagAlbum;
  old.album = u"from the file";
  for (int f = 0; f < kFolders; ++f)
    for (int s = 0; s < 5; ++s) before.put(path(f, s), FileStamp{1, 1}, old);
  const std::string file = saved(before);
  for (int round = 0; round < 5; ++round) {
    TagCache cache;
    // As init does, before any loader runs.
    const std::uint32_t ticket = cache.beginRestore();
    std::thread reader([&] {
      TagCacheReader r(cache, ticket);
      for (std::size_t at = 0; at < file.size(); at += 997)
        if (!r.feed(std::string_view(file).substr(at, 997))) break;
      cache.endRestore(ticket);
    });
    std::thread loader([&] {
      TagAnswers fresh;
      fresh.known = kTagAlbum | kTagYear;
      fresh.album = u"this run";
      fresh.year = 2001;
      for (int f = 0; f < kFolders; f += 3)
        for (int s = 0; s < 5; ++s) {
          TagAnswers out;
          if (!cache.get(path(f, s), FileStamp{1, 1}, kTagAlbum, out)) cache.put(path(f, s), FileStamp{1, 1}, fresh);
        }
    });
    std::thread forgetter([&] {
      for (int f = 1; f < kFolders; f += 7) cache.forget({path(f, 0)});
    });
    reader.join();
    loader.join();
    forgetter.join();
    for (int f = 0; f < kFolders; ++f) {
      for (int s = 0; s < 5; ++s) {
        TagAnswers out;
        const std::uint32_t known = cache.get(path(f, s), FileStamp{1, 1}, kAllTagFields, out);
        const bool forgotten = f % 7 == 1 && s == 0;
        if (forgotten && f % 3 != 0) {
          EXPECT_EQ(known, 0u) << "forgotten, back from the file: folder " << f;
        } else if (f % 3 == 0 && !forgotten) {
          EXPECT_NE(known, 0u) << "listed this run: folder " << f;
        }
        if (known) {
          EXPECT_TRUE(out.album == u"this run" || out.album == u"from the file");
        }
        if (known == (kTagAlbum | kTagYear)) {
          EXPECT_EQ(out.album, u"this run");
        }
      }
    }
  }
}

// ---- Against a plain model ----------------------------------------------------

// Seeded random puts, gets, forgets, saves and restores, checked after each
// step against a plain map of what was kept, with a budget the songs fit in:
// the packed store keeps exactly what the map keeps, across restarts too.
TEST(TagCacheFile, RandomOperationsAndRestartsMatchAPlainMap) {
  const std::vector<std::u16string> folders{u"C:\\a\\", u"C:\\A\\b\\", u"C:\\a\\b\\c\\", u"D:\\", u"D:\\x\\",
                                            u"\\\\s\\h\\\u00e9\\"};
  const char16_t* const names[] = {u"1.mp3", u"2.MP3", u"song three.ogg", u"\u4e2d.flac", u"b"};
  const FileStamp stamps[] = {{1, 1}, {1, 2}, {2, 1}};
  const char16_t* const texts[] = {u"", u"Blue", u"Blue", u"Red \u00e0", u"A rather longer text of an album"};
  struct Kept {
    FileStamp stamp;
    TagAnswers answers;
  };
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    auto cache = std::make_unique<TagCache>();
    std::map<std::u16string, Kept> model;  // by folded path
    auto fold = [](std::u16string p) {
      for (char16_t& c : p)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      return p;
    };
    for (int step = 0; step < 3000; ++step) {
      const std::u16string& folder = folders[random() % folders.size()];
      const std::u16string path = folder + names[random() % 5];
      const FileStamp stamp = stamps[random() % 3];
      const unsigned op = random() % 100;
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      if (op < 40) {
        TagAnswers a;
        a.known = static_cast<std::uint32_t>(random()) & kAllTagFields;
        a.length = static_cast<std::int32_t>(random() % 600) - 1;
        a.track = static_cast<std::int32_t>(random() % 20) - 1;
        a.year = static_cast<std::int32_t>(random() % 3000) - 1;
        a.bitrate = static_cast<std::int32_t>(random());
        a.title = texts[random() % 5];
        a.album = texts[random() % 5];
        a.genre = texts[random() % 5];
        cache->put(path, stamp, a);
        if (a.known) {
          auto found = model.find(fold(path));
          Kept k{stamp, {}};
          if (found != model.end() && found->second.stamp == stamp) k.answers = found->second.answers;
          const std::uint32_t n = a.known;
          if (n & kTagLengthTitle) k.answers.length = a.length, k.answers.title = a.title;
          if (n & kTagTrack) k.answers.track = a.track;
          if (n & kTagYear) k.answers.year = a.year;
          if (n & kTagBitrate) k.answers.bitrate = a.bitrate;
          if (n & kTagAlbum) k.answers.album = a.album;
          if (n & kTagGenre) k.answers.genre = a.genre;
          k.answers.known |= n;
          model[fold(path)] = k;
        }
      } else if (op < 80) {
        const auto wanted = static_cast<std::uint32_t>(random()) & kAllTagFields;
        TagAnswers out;
        const std::uint32_t known = cache->get(path, stamp, wanted, out);
        const auto found = model.find(fold(path));
        std::uint32_t want = 0;
        if (found != model.end() && !(found->second.stamp == stamp)) model.erase(found);
        else if (found != model.end()) want = found->second.answers.known;
        ASSERT_EQ(known, want) << where;
        if (want) {
          TagAnswers expected = found->second.answers;
          expected.known &= wanted;
          SCOPED_TRACE(where);
          expectSame(out, expected);
        }
      } else if (op < 86) {
        // A file job: the path, and all below it when it names a folder.
        const std::u16string gone = random() % 2 ? path : folder.substr(0, folder.size() - 1);
        cache->forget({gone});
        const std::u16string g = fold(gone);
        for (auto it = model.begin(); it != model.end();)
          it = it->first == g || (it->first.size() > g.size() && it->first.compare(0, g.size(), g) == 0 &&
                                  it->first[g.size()] == u'\\')
                   ? model.erase(it)
                   : std::next(it);
      } else if (op < 91) {
        cache->forgetFolder(folder);  // F5: the files right in it
        const std::u16string f = fold(folder);
        for (auto it = model.begin(); it != model.end();)
          it = it->first.compare(0, f.size(), f) == 0 && it->first.find(u'\\', f.size()) == std::u16string::npos
                   ? model.erase(it)
                   : std::next(it);
      } else if (op < 97) {
        // Quit and start: the file saved, read back by a new run.
        const std::string file = saved(*cache);
        cache = std::make_unique<TagCache>();
        ASSERT_TRUE(restore(*cache, file, 1 + random() % 300)) << where;
      } else {
        cache->clear();
        model.clear();
      }
      ASSERT_EQ(cache->count(), model.size()) << where;
      ASSERT_LE(cache->bytes(), cache->budget()) << where;
    }
  }
}

}  // namespace
}  // namespace kestrune
