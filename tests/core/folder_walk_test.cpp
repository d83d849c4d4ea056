/*
 * Runs walkSongs over folder trees held in memory and checks which songs it finds, in what order,
 * and what it counts. The walk asks a WalkSource for everything outside itself: the items of a
 * folder, the kind of a file, and whether to go on. TreeSource answers from a Tree and writes what
 * it was asked into a Walked, so a test sees both the songs and the folders that were listed. The
 * last test covers the status lines made from the counts.
 */
#include "model/folder_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/limits.h"
#include "model/entry.h"

namespace kestrune {
namespace {

// A tree of folders by path (ending in "\"), each with its names as the
// disk lists them, in no particular order; a folder missing from the map
// cannot be read.
using Tree = std::map<std::u16string, std::vector<WalkItem>>;

// Item names carry no separator, while the Tree's keys end in one: folder(u"a") under the root is
// looked up as the root's path + "a\".
WalkItem file(std::u16string name) { return {std::move(name), false, false}; }
WalkItem folder(std::u16string name) { return {std::move(name), true, false}; }
WalkItem hidden(std::u16string name, bool isFolder) { return {std::move(name), isFolder, true}; }

struct Walked {
  std::vector<std::u16string> songs;
  WalkCounts counts;
  std::vector<std::u16string> listed;  // the folders the walk listed, in order
};

// The tree as a disk, the file types the player knows by name alone, and
// a stop after so many songs or so many folders.
struct TreeSource final : WalkSource {
  // Keeps references only, so the tree and the result must outlive the source, as they do in
  // walk().
  TreeSource(const Tree& t, Walked& r) : tree(t), run(r) {}
  bool list(const std::u16string& f, std::vector<WalkItem>& items) override {
    // Noted before the lookup, so a folder that cannot be read appears in the list too.
    run.listed.push_back(f);
    const auto it = tree.find(f);
    if (it == tree.end()) return false;
    // A copy, as the tree is const and the walk gets the items to change as it likes.
    items = it->second;
    return true;
  }
  EntryKind kindOf(const std::u16string&, std::u16string_view name) override {
    // The callback stands in for the host's answer and is the same for every name, so the name
    // alone decides the kind.
    return classifyFile(name, [](std::u16string_view) { return std::u16string(); });
  }
  bool found(std::u16string path) override {
    run.songs.push_back(std::move(path));
    // The song is stored before the answer is given: with a limit of 2 the second song is kept and
    // the walk is told to stop. A limit of 0 means no limit.
    return stopAfterSongs == 0 || run.songs.size() < stopAfterSongs;
  }
  // Counts its own calls, and only while a limit is set. With 3, the first two calls let the walk
  // go on and the third stops it.
  bool stopping() override { return stopBeforeFolder != 0 && ++folders >= stopBeforeFolder; }

  const Tree& tree;
  Walked& run;
  std::size_t stopAfterSongs = 0;
  int stopBeforeFolder = 0;
  int folders = 0;
};

// The limits must be set before walkSongs runs, since the source is asked during the walk.
Walked walk(const Tree& tree, const std::u16string& root, WalkFilter filter = {}, std::size_t stopAfterSongs = 0,
            int stopBeforeFolder = 0) {
  Walked run;
  TreeSource source(tree, run);
  source.stopAfterSongs = stopAfterSongs;
  source.stopBeforeFolder = stopBeforeFolder;
  run.counts = walkSongs(root, filter, source);
  return run;
}

const std::u16string kRoot = u"D:\\Music\\";

// The lists' name order ("The " and A-Z case left aside), a folder's
// subfolders each walked whole before its own songs.
TEST(FolderWalk, SubfoldersFirstThenSongsEachInTheListsNameOrder) {
  // "The Beatles" sorts as "Beatles", between abba and Cream. Digits compare as plain characters,
  // so "10.mp3" comes before "2.mp3".
  const Tree tree = {
      {kRoot, {file(u"z.mp3"), folder(u"The Beatles"), file(u"a.mp3"), folder(u"abba"), folder(u"Cream")}},
      {kRoot + u"abba\\", {file(u"2.mp3"), file(u"10.mp3"), file(u"1.mp3")}},
      {kRoot + u"The Beatles\\", {folder(u"Help"), file(u"single.mp3")}},
      {kRoot + u"The Beatles\\Help\\", {file(u"b.flac"), file(u"A.wav")}},
      {kRoot + u"Cream\\", {}},
  };
  const Walked run = walk(tree, kRoot);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(run.songs, (std::vector<std::u16string>{
                           kRoot + u"abba\\1.mp3", kRoot + u"abba\\10.mp3", kRoot + u"abba\\2.mp3",
                           kRoot + u"The Beatles\\Help\\A.wav", kRoot + u"The Beatles\\Help\\b.flac",
                           kRoot + u"The Beatles\\single.mp3", kRoot + u"a.mp3", kRoot + u"z.mp3"}));
  EXPECT_EQ(run.counts.songs, 8);
  EXPECT_EQ(run.counts.unreadable, 0);
  EXPECT_FALSE(run.counts.stopped);
}

TEST(FolderWalk, OnlyWhatThePlayerPlaysAndTheListsShow) {
  // "list.m3u" is in the audio class by its name, so the walk has to leave playlists out by a
  // check of their own and not by the kind.
  const Tree tree = {{kRoot,
                      {file(u"song.mp3"), file(u"clip.avi"), file(u"track01.cda"), file(u"cover.jpg"),
                       file(u"notes.txt"), file(u"list.m3u"), file(u"list.pls"), file(u"list.m3u8"),
                       file(u"unknown.xyz"), hidden(u"hidden.mp3", false), file(u"ends in dot."),
                       file(u"ends in blank.mp3 "), file(u".mp3")}}};
  struct Case {
    const char* what;
    bool audioOnly, videoOnly;
    std::vector<std::u16string> songs;
  };
  // The two filters add up: with both on the result is the same as with both off.
  const Case cases[] = {
      {"every file the player plays; playlists, other files, hidden ones and unreachable names passed by", false,
       false, {kRoot + u".mp3", kRoot + u"clip.avi", kRoot + u"song.mp3", kRoot + u"track01.cda"}},
      {"audio only", true, false, {kRoot + u".mp3", kRoot + u"song.mp3", kRoot + u"track01.cda"}},
      {"video only", false, true, {kRoot + u"clip.avi"}},
      {"audio and video", true, true, {kRoot + u".mp3", kRoot + u"clip.avi", kRoot + u"song.mp3", kRoot + u"track01.cda"}},
  };
  for (const Case& c : cases) EXPECT_EQ(walk(tree, kRoot, WalkFilter{c.audioOnly, c.videoOnly}).songs, c.songs) << c.what;
}

TEST(FolderWalk, FoldersThatCannotBeReadAreCountedAndPassedBy) {
  const Tree tree = {
      {kRoot, {folder(u"a"), folder(u"gone"), folder(u"linked"), file(u"x.mp3")}},
      {kRoot + u"a\\", {file(u"1.mp3")}},
  };
  Tree withLink = tree;
  // Index 2 is "linked" in the root's list above; reordering that list would hide another item.
  withLink[kRoot][2] = hidden(u"linked", true);  // a junction: never entered
  const Walked run = walk(withLink, kRoot);
  EXPECT_EQ(run.songs, (std::vector<std::u16string>{kRoot + u"a\\1.mp3", kRoot + u"x.mp3"}));
  // The hidden folder is neither listed nor counted, so the one unreadable folder is "gone", which
  // is missing from the tree.
  EXPECT_EQ(run.counts.unreadable, 1) << "\"gone\"";
  EXPECT_EQ(run.listed, (std::vector<std::u16string>{kRoot, kRoot + u"a\\", kRoot + u"gone\\"}));

  const Walked none = walk(tree, u"D:\\Nowhere\\");
  EXPECT_TRUE(none.songs.empty());
  EXPECT_EQ(none.counts.unreadable, 1);
  // A folder that is no folder path is not listed at all.
  for (const std::u16string& bad : {std::u16string(), std::u16string(u"D:\\Music"), u"D:\\" + std::u16string(300, u'x') + u"\\"}) {
    // Empty, without a closing separator, or 304 characters long: each is counted as one
    // unreadable folder before the source is asked for anything.
    const Walked r = walk(tree, bad);
    EXPECT_TRUE(r.listed.empty());
    EXPECT_EQ(r.counts.unreadable, 1);
  }
}

// Paths past 259 characters cannot be opened: their songs are left out,
// and a folder whose own path passes it is not walked.
TEST(FolderWalk, PathsPastTheLimitAreLeftOut) {
  // With a limit of 259 and a root of 9 characters, 250 are left for a name. "fits" is 246 + 4 =
  // 250 and lands on the limit; "over" is one longer.
  const std::size_t room = kMaxPath - kRoot.size();
  const std::u16string longest(room, u'a'), tooLong(room + 1, u'b');
  const std::u16string fits = longest.substr(0, room - 4) + u".mp3", over = tooLong.substr(0, room - 3) + u".mp3";
  const std::u16string deep(room - 1, u'd');  // with its separator, exactly the limit
  // The folder "deep" is 249 characters and its separator, 259 with the root, so it is listed. The
  // one with "e" added reaches 260 and is not. The song inside "deep" is past the limit in its
  // turn.
  const Tree tree = {
      {kRoot, {file(fits), file(over), folder(deep), folder(deep + u"e")}},
      {kRoot + deep + u"\\", {file(u"x.mp3")}},
  };
  const Walked run = walk(tree, kRoot);
  EXPECT_EQ(run.songs, (std::vector<std::u16string>{kRoot + fits}));
  EXPECT_EQ(run.listed, (std::vector<std::u16string>{kRoot, kRoot + deep + u"\\"}));
}

TEST(FolderWalk, StopsWhenTheSongsAreNoLongerWantedOrTheWalkIsStopped) {
  const Tree tree = {
      {kRoot, {folder(u"a"), folder(u"b"), file(u"c.mp3")}},
      {kRoot + u"a\\", {file(u"1.mp3"), file(u"2.mp3")}},
      {kRoot + u"b\\", {file(u"3.mp3")}},
  };
  // Both songs come from "a", so the stop falls inside that folder, before "b" and before the
  // root's own song.
  const Walked early = walk(tree, kRoot, {}, 2);
  EXPECT_EQ(early.songs.size(), 2u);
  EXPECT_TRUE(early.counts.stopped);
  EXPECT_EQ(early.listed.size(), 2u) << "b is never listed";

  // The folders come in the order root, a, b. Stopping at the third keeps what was found in "a"
  // and leaves out c.mp3, since a folder's own songs follow its subfolders.
  const Walked stopped = walk(tree, kRoot, {}, 0, 3);  // stopped before the third folder
  EXPECT_TRUE(stopped.counts.stopped);
  EXPECT_EQ(stopped.songs, (std::vector<std::u16string>{kRoot + u"a\\1.mp3", kRoot + u"a\\2.mp3"}));
  EXPECT_EQ(stopped.counts.songs, 2);
}

TEST(FolderWalk, TheStatusLineSaysHowFarItGotAndWhatItDid) {
  EXPECT_EQ(walkProgressText(0), "Looking for songs: 0 found");
  EXPECT_EQ(walkProgressText(12345), "Looking for songs: 12,345 found");
  struct Case {
    PlayMode mode;
    std::int64_t songs;
    std::int32_t unreadable;
    const char* expected;
  };
  // EnqueueAndPlay is worded like Enqueue. With no songs the mode does not matter, and a count of
  // unreadable folders is added behind either sentence.
  const Case cases[] = {
      {PlayMode::Play, 1, 0, "Playing 1 song"},
      {PlayMode::Play, 1234, 0, "Playing 1,234 songs"},
      {PlayMode::Enqueue, 2, 0, "Enqueued 2 songs"},
      {PlayMode::EnqueueAndPlay, 1, 0, "Enqueued 1 song"},
      {PlayMode::Play, 0, 0, "No songs in this folder"},
      {PlayMode::Enqueue, 5, 1, "Enqueued 5 songs; 1 folder could not be read"},
      {PlayMode::Play, 0, 3, "No songs in this folder; 3 folders could not be read"},
  };
  for (const Case& c : cases) {
    WalkCounts counts;
    counts.songs = c.songs;
    counts.unreadable = c.unreadable;
    EXPECT_EQ(walkEndText(c.mode, counts), c.expected);
  }
}

}  // namespace
}  // namespace kestrune
