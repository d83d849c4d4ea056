// A pane's history of folders: opening a folder drops the ones ahead, the
// same folder again is no new step, back and forward land past the folders
// found gone and take those out, and the oldest go beyond the limit; and a
// seeded run of opens, steps and folders going and coming back, checked
// against a plain list after each.
#include "model/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <vector>

namespace kestrune {
namespace {

std::u16string f(char c) { return std::u16string(u"C:\\") + static_cast<char16_t>(c) + u"\\"; }

// The history as letters, the one it is at in brackets: "a[b]c".
std::string shown(const FolderHistory& h) {
  std::string out;
  for (std::size_t i = 0; i < h.folders.size(); ++i) {
    const char name = static_cast<char>(h.folders[i][3]);
    if (i == h.at) {
      out += '[';
      out += name;
      out += ']';
    } else {
      out += name;
    }
  }
  return out;
}

FolderHistory visited(const char* folders) {
  FolderHistory h;
  for (const char* c = folders; *c; ++c) visitFolder(h, f(*c));
  return h;
}

TEST(History, OpeningAFolderDropsTheOnesAhead) {
  FolderHistory h = visited("abc");
  EXPECT_EQ(shown(h), "ab[c]");
  visitFolder(h, f('c'));
  EXPECT_EQ(shown(h), "ab[c]") << "a reload of the folder shown is no new step";
  settleStep(h, h.at, true, 0, true);
  EXPECT_EQ(shown(h), "a[b]c");
  visitFolder(h, f('b'));
  EXPECT_EQ(shown(h), "a[b]c") << "the folder back and forward landed on";
  visitFolder(h, f('d'));
  EXPECT_EQ(shown(h), "ab[d]") << "c is gone from ahead";
  visitFolder(h, std::u16string());
  EXPECT_EQ(shown(h), "ab[d]") << "no folder is no step";
}

// A path box opens each folder its text names as it is typed: only the
// last of them stays, in the place of the others.
TEST(History, FoldersOpenedOnTheWayOfATypedPathLeaveOnlyTheLast) {
  FolderHistory h = visited("ab");
  visitFolder(h, f('c'), true);
  visitFolder(h, f('d'), true);
  visitFolder(h, f('e'), true);
  EXPECT_EQ(shown(h), "ab[e]");
  visitFolder(h, f('e'), false);
  EXPECT_EQ(shown(h), "ab[e]") << "its reload";
  visitFolder(h, f('f'));
  visitFolder(h, f('g'), true);
  EXPECT_EQ(shown(h), "abef[g]") << "opened otherwise, the typed one stays";
  settleStep(h, h.at, true, 0, true);
  visitFolder(h, f('h'), true);
  EXPECT_EQ(shown(h), "abef[h]") << "a step back ends the typing";
}

TEST(History, StepsLandPastTheFoldersFoundGone) {
  const struct {
    const char* what;
    const char* start;
    std::size_t at;
    bool back;
    std::size_t gone;
    bool found;
    const char* after;
  } cases[] = {
      {"back one", "abcd", 3, true, 0, true, "ab[c]d"},
      {"forward one", "abcd", 1, false, 0, true, "ab[c]d"},
      {"back past two gone", "abcde", 4, true, 2, true, "a[b]e"},
      {"forward past one gone", "abcde", 1, false, 1, true, "ab[d]e"},
      {"back with every folder before gone", "abc", 2, true, 2, false, "[c]"},
      {"forward with every folder ahead gone", "abc", 0, false, 2, false, "[a]"},
      {"back at the start", "abc", 0, true, 0, false, "[a]bc"},
      {"forward at the end", "abc", 2, false, 0, false, "ab[c]"},
      {"more gone than there are", "abc", 2, true, 9, true, "[c]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FolderHistory h = visited(c.start);
    h.at = c.at;
    const std::uint32_t revision = h.revision;
    const std::string before = shown(h);
    settleStep(h, c.at, c.back, c.gone, c.found);
    EXPECT_EQ(shown(h), c.after);
    if (before != c.after) {
      EXPECT_NE(h.revision, revision);
    }
  }
}

// A second step asked before the first one's answer starts from the folder
// the first would land on: the folders between are passed, not gone.
TEST(History, AStepFromFurtherBackKeepsTheFoldersItPassed) {
  FolderHistory h = visited("abcde");
  EXPECT_EQ(stepCount(h, h.at, true), 4u);
  EXPECT_EQ(stepCount(h, h.at, false), 0u);
  EXPECT_EQ(stepCount(h, 3, true), 3u) << "from d, the one the first step would land on";
  EXPECT_EQ(stepCount(h, 1, false), 3u);
  settleStep(h, 3, true, 1, true);  // c is gone
  EXPECT_EQ(shown(h), "a[b]de");
  EXPECT_EQ(stepCount(h, 9, true), 0u);
  settleStep(h, 9, true, 1, true);
  EXPECT_EQ(shown(h), "a[b]de") << "a step from past the end changes nothing";
}

TEST(History, TheOldestFoldersGoBeyondTheLimit) {
  FolderHistory h;
  for (std::size_t i = 0; i < FolderHistory::kMaxFolders + 5; ++i) visitFolder(h, u"C:\\" + std::u16string(i + 1, u'x') + u"\\");
  ASSERT_EQ(h.folders.size(), FolderHistory::kMaxFolders);
  EXPECT_EQ(h.at, FolderHistory::kMaxFolders - 1);
  EXPECT_EQ(h.folders.front().size(), 3 + 6 + 1u) << "the first five went";
}

// What a pane's history should hold, kept the plain way: a list and the
// place in it. A step walks from the folder shown towards the end asked,
// taking out each folder gone until it meets one that is there.
struct PlainHistory {
  std::vector<std::u16string> folders;
  std::size_t at = 0;
  bool typed = false;

  void open(const std::u16string& folder, bool byTyping) {
    if (!folders.empty() && folders[at] == folder) return;
    if (!folders.empty()) folders.resize(byTyping && typed ? at : at + 1);
    folders.push_back(folder);
    while (folders.size() > FolderHistory::kMaxFolders) folders.erase(folders.begin());
    at = folders.size() - 1;
    typed = byTyping;
  }
  // The folder the step lands on, none when every one that way is gone.
  std::optional<std::u16string> step(bool back, const std::set<std::u16string>& gone) {
    while (back ? at > 0 : at + 1 < folders.size()) {
      const std::size_t next = back ? at - 1 : at + 1;
      if (!gone.count(folders[next])) {
        at = next;
        typed = false;
        return folders[at];
      }
      folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(next));
      if (back) --at;
    }
    return std::nullopt;
  }
};

// A step as the view takes it: the folders that way are looked at nearest
// first, the answer settles the history, and the pane then shows the folder
// landed on (which is no new step).
void stepAsTheViewDoes(FolderHistory& h, bool back, const std::set<std::u16string>& gone) {
  const std::size_t from = h.at;
  const std::size_t steps = stepCount(h, from, back);
  std::size_t passed = 0;
  while (passed < steps && gone.count(h.folders[back ? from - passed - 1 : from + passed + 1])) ++passed;
  const bool found = passed < steps;
  const std::u16string landing = found ? h.folders[back ? from - passed - 1 : from + passed + 1] : std::u16string();
  settleStep(h, from, back, passed, found);
  if (found) visitFolder(h, landing);
}

TEST(History, ARandomRunOfOpensStepsAndFoldersGoneMatchesAPlainList) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    FolderHistory h;
    PlainHistory model;
    std::set<std::u16string> gone;
    const auto pick = [&] { return f(static_cast<char>('a' + random() % 7)); };
    for (int i = 0; i < 500; ++i) {
      const unsigned what = random() % 10;
      std::string op;
      if (what < 4) {
        const std::u16string folder = pick();
        const bool typed = what == 3;
        op = typed ? "type " : "open ";
        op += static_cast<char>(folder[3]);
        if (gone.count(folder)) continue;  // a folder that is gone does not open
        visitFolder(h, folder, typed);
        model.open(folder, typed);
      } else if (what < 8) {
        const bool back = what < 6;
        op = back ? "back" : "forward";
        if (!h.folders.empty()) stepAsTheViewDoes(h, back, gone);
        if (!model.folders.empty()) model.step(back, gone);
      } else {
        const std::u16string folder = pick();
        op = "gone or back: ";
        op += static_cast<char>(folder[3]);
        if (!gone.erase(folder)) gone.insert(folder);
      }
      ASSERT_EQ(h.folders, model.folders) << "seed " << seed << ", step " << i << ": " << op;
      ASSERT_EQ(h.at, model.at) << "seed " << seed << ", step " << i << ": " << op << " " << shown(h);
      ASSERT_LE(h.folders.size(), FolderHistory::kMaxFolders);
    }
  }
}

}  // namespace
}  // namespace kestrune
