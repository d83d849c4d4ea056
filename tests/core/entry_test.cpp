#include "model/entry.h"
#include "model/pane.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

TEST(EntryList, GrowsAndShrinksInBlocksOf32) {
  std::vector<FileEntry> entries(70);
  EntryList list;
  EXPECT_EQ(list.capacity(), 0);
  struct Step {
    int count;     // after appending up to this many
    int capacity;
  };
  int n = 0;
  for (const Step s : {Step{1, 32}, Step{32, 32}, Step{33, 64}, Step{64, 64}, Step{65, 96}}) {
    while (n < s.count) ASSERT_TRUE(list.append(&entries[n++]));
    EXPECT_EQ(list.count(), s.count);
    EXPECT_EQ(list.capacity(), s.capacity) << s.count;
  }
  // Removing down to a non-zero multiple of 32 shrinks to exactly that.
  while (list.count() > 64) list.removeAt(0);
  EXPECT_EQ(list.capacity(), 64);
  while (list.count() > 33) list.removeAt(list.count() - 1);
  EXPECT_EQ(list.capacity(), 64);
  list.removeAt(5);
  EXPECT_EQ(list.count(), 32);
  EXPECT_EQ(list.capacity(), 32);
  while (list.count() > 0) list.removeAt(0);
  EXPECT_EQ(list.capacity(), 32);  // the last removal keeps the storage
  EXPECT_TRUE(list.append(&entries[0]));
  EXPECT_EQ(list.capacity(), 32);
}

TEST(EntryList, OutOfRangeAccessAndRemovalChangeNothing) {
  FileEntry a, b, c;
  EntryList list;
  list.removeAt(0);  // no storage yet
  for (FileEntry* e : {&a, &b, &c}) list.append(e);
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_EQ(list.at(3), nullptr);
  list.removeAt(3);
  list.removeAt(-1);
  EXPECT_EQ(list.count(), 3);
  list.removeAt(1);  // closes the gap
  EXPECT_EQ(list.at(0), &a);
  EXPECT_EQ(list.at(1), &c);
  list.release();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.capacity(), 0);
}

TEST(Entry, ClassifyFileTable) {
  struct Case {
    std::u16string_view name;
    std::u16string_view hostAnswer;
    EntryKind kind;
    bool asksHost;
  };
  const Case cases[] = {
      {u"Song.MP3", u"1", EntryKind::Song, false},
      {u"clip.RMVB", u"0", EntryKind::Video, false},
      {u"track01.cda", u"", EntryKind::CdTrack, false},
      {u"setup.EXE", u"0", EntryKind::Other, false},
      {u"list.m3u", u"1", EntryKind::Song, false},  // audio class decides first
      {u"mix.m3u8", u"x", EntryKind::Song, true},
      {u"radio.PLS", u"", EntryKind::Song, true},
      {u"notes", u"x", EntryKind::Other, true},
      {u"tune.ogg", u"0", EntryKind::Song, true},
      {u"film.mkv", u"1", EntryKind::Video, true},
      {u"odd.mkv", u"2", EntryKind::Other, true},
      {u"mix.m3u8", u"1", EntryKind::Video, true},
      {u"archive.tar.ZIP", u"0", EntryKind::Other, false},
      {u"a.", u"", EntryKind::Other, true},
      {u"\u00E9t\u00E9.\u00C4VI", u"", EntryKind::Other, true},  // only A-Z fold: ".ÄVI" is no video
  };
  for (const Case& c : cases) {
    bool asked = false;
    const EntryKind kind = classifyFile(c.name, [&](std::u16string_view) {
      asked = true;
      return std::u16string(c.hostAnswer);
    });
    EXPECT_EQ(kind, c.kind) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(asked, c.asksHost) << std::string(c.name.begin(), c.name.end());
  }
}

TEST(Entry, DotNamesAndExtensions) {
  EXPECT_TRUE(isDotName(u"."));
  EXPECT_TRUE(isDotName(u".."));
  for (std::u16string_view n : {u"...", u". ", u"a.", u"", u".a"}) EXPECT_FALSE(isDotName(n));
  EXPECT_EQ(extensionOf(u"a.b.Mp3"), u".Mp3");
  EXPECT_EQ(extensionOf(u"noext"), u"");
  EXPECT_TRUE(isAudio(u"x.FLAC"));
  EXPECT_FALSE(isAudio(u"mp3"));
  EXPECT_TRUE(isPlaylist(u"x.m3u"));
  EXPECT_TRUE(isVideo(u"x.Mpeg"));
  EXPECT_TRUE(isCdTrack(u"Track05.CDA"));
}

TEST(Entry, CopyLeavesStatisticsSongLinkTrackAndYearBehind) {
  FileEntry song;
  song.path = u"C:\\a.mp3";
  FileEntry row;
  row.displayName = u"01:30 - Intro";
  row.path = u"C:\\a.mp3";
  row.sortName = u"a.mp3";
  row.songTitle = u"A";
  row.album = u"Al";
  row.genre = u"Ge";
  row.kind = EntryKind::Song;
  row.positionSeconds = 90;
  row.song = &song;
  row.icon = 7;
  row.normalIcon = 3;
  row.track = 4;
  row.year = 1999;
  row.lengthSeconds = 200;
  row.stats = std::make_unique<PlayStats>();
  const auto copy = copyEntry(row);
  EXPECT_EQ(copy->displayName, row.displayName);
  EXPECT_EQ(copy->songTitle, u"A");
  EXPECT_EQ(copy->album, u"Al");
  EXPECT_EQ(copy->positionSeconds, 90);
  EXPECT_EQ(copy->lengthSeconds, 200);
  EXPECT_EQ(copy->song, nullptr);
  EXPECT_EQ(copy->stats, nullptr);
  EXPECT_EQ(copy->track, -1);
  EXPECT_EQ(copy->year, -1);
  EXPECT_EQ(copy->normalIcon, 7);
}

// A loaded entry's names are views of its path's end in the load's store,
// and its display and sort names share one copy of a title; a text replaced
// later is a block of its own, and whatever shares a replaced text keeps
// reading it (the sanitizer build reports a text read after its free).
TEST(EntryText, FieldsThatShareATextKeepReadingItWhenOneIsReplaced) {
  EntryStore store;
  FileEntry& e = store.make();
  const std::u16string_view folder = u"C:\\Music\\";
  e.path = store.keep(folder, u"Song.mp3");
  e.sortName = EntryText::viewOf(e.path.view().substr(folder.size()));
  e.displayName.share(e.sortName);
  EXPECT_EQ(e.path, u"C:\\Music\\Song.mp3");
  EXPECT_EQ(e.sortName.data(), e.path.data() + folder.size()) << "the name is the path's end, not a copy";
  EXPECT_FALSE(e.sortName.ownsBlock());

  e.setTitle(u"Artist - Title");
  EXPECT_EQ(e.displayName, u"Artist - Title");
  EXPECT_EQ(e.displayName.data(), e.sortName.data()) << "one copy for both names";
  // A rename with titles shown replaces the sort name alone.
  e.sortName = u"Renamed.mp3";
  EXPECT_EQ(e.displayName, u"Artist - Title");
  e.displayName = e.displayName.view().substr(0, 6);  // a text from its own block
  EXPECT_EQ(e.displayName, u"Artist");
  e.setDisplayName(u"Shown");
  EXPECT_EQ(e.displayName, u"Shown");
  EXPECT_EQ(e.sortName, u"Renamed.mp3");
  e.sortName.clear();
  EXPECT_TRUE(e.sortName.empty());
}

// A copy for a file-operation job owns all of its text: it outlives the
// load's store and may go to another thread.
TEST(EntryText, ACopyOutlivesTheStore) {
  std::unique_ptr<FileEntry> copy;
  {
    EntryStore store;
    FileEntry& e = store.make();
    e.path = store.keep(u"C:\\a\\", u"b.mp3");
    e.sortName = EntryText::viewOf(e.path.view().substr(5));
    e.displayName.share(e.sortName);
    e.songTitle = store.keep(u"Title");
    copy = copyEntry(e);
  }
  EXPECT_EQ(copy->path, u"C:\\a\\b.mp3");
  EXPECT_EQ(copy->displayName, u"b.mp3");
  EXPECT_EQ(copy->sortName, u"b.mp3");
  EXPECT_EQ(copy->songTitle, u"Title");
  EXPECT_TRUE(copy->path.ownsBlock());
}

// A rewind destroys the entries made since the mark (their own blocks and
// statistics with them) and gives back the room of the texts kept since;
// the entries made before stay whole, across blocks of both kinds.
TEST(EntryStore, RewindDropsWhatWasMadeSinceTheMark) {
  EntryStore store;
  const std::u16string big(20000, u'x');  // more than one block of text
  std::vector<FileEntry*> kept;
  for (int i = 0; i < 300; ++i) {
    FileEntry& e = store.make();
    e.path = store.keep(u"C:\\", std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    e.row = i;
    kept.push_back(&e);
  }
  struct Case {
    int made;        // entries made after the mark
    bool bigText;    // one of them keeps a text beyond a block
  };
  for (const Case c : {Case{1, false}, Case{300, false}, Case{3, true}, Case{600, true}}) {
    const EntryStore::Mark mark = store.mark();
    for (int i = 0; i < c.made; ++i) {
      FileEntry& e = store.make();
      e.path = c.bigText && i == 1 ? store.keep(big) : store.keep(u"C:\\later");
      e.stats = std::make_unique<PlayStats>();
      e.album = u"an album name in a block of its own";
    }
    EXPECT_EQ(store.entries(), 300u + static_cast<std::size_t>(c.made));
    store.rewind(mark);
    EXPECT_EQ(store.entries(), 300u) << c.made;
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(kept[static_cast<std::size_t>(i)]->row, i);
      ASSERT_EQ(kept[static_cast<std::size_t>(i)]->path.size(), 4u);
    }
  }
  // The room given back is used again, and a later text does not overwrite an earlier one.
  const EntryText a = store.keep(u"first");
  const EntryText b = store.keep(big);
  const EntryText c = store.keep(u"third");
  EXPECT_EQ(a, u"first");
  EXPECT_EQ(b.size(), big.size());
  EXPECT_EQ(c, u"third");
  store.rewind(EntryStore::Mark{});
  EXPECT_EQ(store.entries(), 0u);
}

TEST(EntryList, RoomMadeBeforehandLetsAppendsSucceedAndKeepsTheBlockRule) {
  std::vector<FileEntry> entries(40);
  EntryList list;
  ASSERT_TRUE(list.makeRoom(33));
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(list.append(&entries[static_cast<std::size_t>(i)]));
  EXPECT_EQ(list.capacity(), 64);
  EntryList other;
  other.swap(list);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(other.count(), 33);
  EXPECT_EQ(other.at(32), &entries[32]);
}

TEST(Entry, OnePathListEndsWithTwoNuls) {
  const std::u16string list = onePathList(u"C:\\x");
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[4], u'\0');
  EXPECT_EQ(list[5], u'\0');
}

TEST(Entry, ClearEntriesFreesThePanesEntriesAndEmptiesBothLists) {
  Pane pane;
  for (int i = 0; i < 40; ++i) {
    FileEntry* e = &pane.store().make();
    e->stats = std::make_unique<PlayStats>();
    e->album = u"an album name longer than any inline room";
    pane.full.append(e);
    if (i % 2) pane.visible.append(e);
  }
  clearEntries(pane);  // the sanitizer build reports anything left behind
  EXPECT_EQ(pane.full.count(), 0);
  EXPECT_EQ(pane.visible.count(), 0);
  EXPECT_EQ(pane.entries, nullptr);
  clearEntries(pane);  // an empty pane clears without harm
}

}  // namespace
}  // namespace kestrune
