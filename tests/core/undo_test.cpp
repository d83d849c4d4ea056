#include "model/undo.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace kestrune {
namespace {

using Songs = std::map<std::u16string, std::u16string>;

Songs songsOf(const PositionStore& store) {
  Songs out;
  for (const auto& [key, parts] : store.snapshot()) out[key] = parts;
  return out;
}

// A change of the store around `op`, as the plugin records one.
template <typename Op>
Change recorded(PositionStore& store, ChangeKind kind, std::u16string_view key, Op&& op) {
  Change c;
  c.kind = kind;
  PositionEdit edit = editBefore(store, key);
  op();
  if (editAfter(store, edit)) c.positions.push_back(std::move(edit));
  return c;
}

TEST(Undo, ANewChangeDropsWhatCouldBeRedoneAndTheOldestGoesFirst) {
  UndoList list;
  for (int i = 0; i < static_cast<int>(UndoList::kDepth) + 5; ++i) {
    Change c;
    c.label = std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    list.record(c);
  }
  EXPECT_EQ(list.undoCount(), UndoList::kDepth);
  std::optional<Change> last = list.takeUndo();
  ASSERT_TRUE(last);
  list.undone(*last);
  EXPECT_EQ(list.redoCount(), 1u);
  list.record(Change{});
  EXPECT_EQ(list.redoCount(), 0u) << "a new change cannot be followed by a redo of an older one";
  EXPECT_FALSE(list.takeRedo());
}

TEST(Undo, AKeyChangedSinceIsLeftAlone) {
  PositionStore store;
  ASSERT_TRUE(store.set(u"Music\\a.mp3", u"60|Intro"));
  Change c = recorded(store, ChangeKind::PositionAdded, u"Music\\a.mp3",
                      [&] { ASSERT_TRUE(store.addPosition(u"Music\\a.mp3", 95, u"Verse")); });
  ASSERT_EQ(c.positions.size(), 1u);
  // Another position added since: the undo would take it too.
  ASSERT_TRUE(store.addPosition(u"Music\\a.mp3", 200, u"Later"));
  EXPECT_EQ(store.applyEdits(c.positions, true), 1u);
  EXPECT_EQ(store.lookup(u"Music\\a.mp3"), u"60|Intro|95|Verse|200|Later");
  // A song that left the store is not brought back by a redo either.
  store.remove(u"Music\\a.mp3");
  EXPECT_EQ(store.applyEdits(c.positions, false), 1u);
  EXPECT_FALSE(store.lookup(u"Music\\a.mp3"));
}

TEST(Undo, TheStatusLineSaysWhatWasUndone) {
  Change deleted;
  deleted.kind = ChangeKind::PositionDeleted;
  deleted.label = u"01:35 - Verse";
  Change moved;
  moved.kind = ChangeKind::Moved;
  moved.items.resize(12);
  Change movedFolder = moved;
  movedFolder.items.resize(1);
  movedFolder.items[0].folder = true;
  Change all;
  all.kind = ChangeKind::EditorDeletedAll;
  all.positions.resize(1234);
  // The items a move replaced, and the folders a merge emptied, are not
  // what the person moved.
  Change replacing;
  replacing.kind = ChangeKind::Moved;
  replacing.items.resize(4);
  replacing.items[0].role = ItemRole::Replaced;
  replacing.items[3].role = ItemRole::Merged;
  replacing.items[3].folder = true;
  Change nothing;
  nothing.kind = ChangeKind::Deleted;
  struct Case {
    const Change* change;
    bool redo;
    std::size_t leftAlone;
    const char* text;
  };
  const Case cases[] = {
      {&deleted, false, 0, "Undone: position 01:35 - Verse deleted"},
      {&deleted, true, 0, "Redone: position 01:35 - Verse deleted"},
      {&moved, false, 0, "Undone: 12 files moved back"},
      {&moved, true, 2, "Redone: 12 files moved; 2 left alone: they changed since"},
      {&movedFolder, false, 1, "Undone: 1 item moved back; 1 left alone: it changed since"},
      {&all, false, 0, "Undone: the positions of all 1,234 songs deleted"},
      {&replacing, false, 0, "Undone: 2 files moved back"},
      {&nothing, false, 1, "Not undone; 1 left alone: it changed since"},
      {&nothing, true, 0, "Not redone"},
      {nullptr, false, 0, "Nothing to undo"},
      {nullptr, true, 0, "Nothing to redo"},
  };
  for (const Case& c : cases) EXPECT_EQ(undoText(c.change, c.redo, c.leftAlone), c.text);
  // What could not be done follows what was, and what changed since comes last.
  EXPECT_EQ(undoText(&moved, false, 1, u", 2 skipped: names exist"),
            "Undone: 12 files moved back, 2 skipped: names exist; 1 left alone: it changed since");
}

// A position's name keeps every character on the status line (carried as
// UTF-8, shown as UTF-16), not only those of ASCII.
TEST(Undo, ThePositionsNameIsSaidWhole) {
  Change deleted;
  deleted.kind = ChangeKind::PositionDeleted;
  deleted.label = u"01:35 - Café \u266B \U0001F3B5";
  std::string expected;
  (void)encodeUtf8(u"Undone: position 01:35 - Café \u266B \U0001F3B5 deleted", expected);
  EXPECT_EQ(undoText(&deleted, false, 0), expected);
}

// Random adds and deletes of positions, each recorded, with undos and redos
// among them: after every step the store is what a plain model of the same
// steps says, and undoing everything gives back the first store.
TEST(Undo, UndoingEveryChangeGivesBackTheFirstStore) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    PositionStore store;
    const std::u16string keys[] = {u"a", u"b", u"c"};
    ASSERT_TRUE(store.set(u"a", u"10|x"));
    const Songs first = songsOf(store);
    UndoList list;
    // The model: the store after each change still on the undo side, and
    // the stores that the redo side would give, newest last.
    std::vector<Songs> done{first}, undone;
    for (int step = 0; step < 60; ++step) {
      const unsigned what = random() % 5;
      const std::u16string& key = keys[random() % 3];
      if (what < 2) {
        const std::int32_t seconds = static_cast<std::int32_t>(random() % 4) * 10;
        Change c = what == 0 ? recorded(store, ChangeKind::PositionAdded, key,
                                        [&] { (void)store.addPosition(key, seconds, u"n"); })
                             : recorded(store, ChangeKind::PositionDeleted, key,
                                        [&] { store.deletePosition(key, seconds); });
        if (c.positions.empty()) continue;  // nothing changed: nothing recorded
        list.record(std::move(c));
        done.push_back(songsOf(store));
        undone.clear();
      } else if (what < 4) {
        std::optional<Change> c = list.takeUndo();
        if (!c) {
          ASSERT_EQ(done.size(), 1u);
          continue;
        }
        ASSERT_EQ(store.applyEdits(c->positions, true), 0u);
        list.undone(std::move(*c));
        undone.push_back(done.back());
        done.pop_back();
      } else {
        std::optional<Change> c = list.takeRedo();
        if (!c) {
          ASSERT_TRUE(undone.empty());
          continue;
        }
        ASSERT_EQ(store.applyEdits(c->positions, false), 0u);
        list.redone(std::move(*c));
        done.push_back(undone.back());
        undone.pop_back();
      }
      ASSERT_EQ(songsOf(store), done.back()) << "step " << step;
    }
    while (std::optional<Change> c = list.takeUndo()) ASSERT_EQ(store.applyEdits(c->positions, true), 0u);
    EXPECT_EQ(songsOf(store), first);
  }
}

}  // namespace
}  // namespace kestrune
