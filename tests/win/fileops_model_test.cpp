// One model-based test of the file operations on real files: a seeded random
// sequence of moves, copies, drops onto folder rows, renames, deletes, new
// folders and auto-names, with destinations that exist, collide or have
// gone, a person answering the replace question at random and the shell
// failing now and then. After every step the disk, the Recycle Bin and the
// positions store are checked against a plain model: every file's content
// is where the model says (or in the bin), and every song's positions are
// under the key of the name it has on disk. A failure names the seed and
// the step, so that a run can be repeated.
#include "fileops_fixture.h"

#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace kestrune::test {
namespace {

// ---- what the seams saw: the shell's calls and the questions ----

struct ShellCallSeen {
  UINT function = 0;
  std::wstring from;
  bool failed = false;
};
struct QuestionSeen {
  std::wstring existing;
  ReplaceAnswer answer = ReplaceAnswer::Skip;
};

std::mt19937* chance = nullptr;  // the seeded source of the seams' choices
std::vector<ShellCallSeen> shellSeen;
std::vector<QuestionSeen> questionsSeen;
// What a run went through, printed at its end.
int shellFailures = 0, questionsAsked = 0;

int modelShell(SHFILEOPSTRUCTW& operation) {
  ShellCallSeen seen{operation.wFunc, operation.pFrom ? operation.pFrom : L"", false};
  seen.failed = std::uniform_int_distribution<int>(0, 7)(*chance) == 0;
  shellSeen.push_back(seen);
  if (seen.failed) {
    ++shellFailures;
    return 0x78;
  }  // access denied, nothing done
  return SHFileOperationW(&operation);
}

ReplaceAnswer modelAnswer(const ReplaceQuestion& question) {
  // A folder onto a folder is never merged here: the model keeps to what
  // every shell does alike.
  const DWORD attributes = GetFileAttributesW(asW(question.existing));
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  const int pick = std::uniform_int_distribution<int>(folder ? 1 : 0, 2)(*chance);
  const ReplaceAnswer answer = pick == 0 ? ReplaceAnswer::Replace : pick == 1 ? ReplaceAnswer::Skip : ReplaceAnswer::CancelRest;
  questionsSeen.push_back({asW(question.existing), answer});
  ++questionsAsked;
  return answer;
}

// ---- the model ----

bool endsInDotOrBlank(const std::wstring& name) { return !name.empty() && (name.back() == L'.' || name.back() == L' '); }
std::wstring nameOf(const std::wstring& rel) { return rel.substr(rel.rfind(L'\\') + 1); }
std::wstring parentOf(const std::wstring& rel) {
  const std::size_t cut = rel.rfind(L'\\');
  return cut == std::wstring::npos ? std::wstring() : rel.substr(0, cut);
}
bool inside(const std::wstring& foldedPath, const std::wstring& foldedFolder) {
  return foldedPath.size() > foldedFolder.size() && foldedPath.compare(0, foldedFolder.size(), foldedFolder) == 0 &&
         foldedPath[foldedFolder.size()] == L'\\';
}

// Paths are relative to the fixture's root, "\"-separated, without a final
// separator.
struct Item {
  std::wstring spelled;  // as the disk spells it
  bool folder = false;
  std::string content;
};

struct Model {
  std::map<std::wstring, Item> items;                 // by folded path
  std::multiset<std::string> bin;                     // contents of the files in the bin
  std::map<std::wstring, std::u16string> positions;   // by exact path

  bool has(const std::wstring& rel) const { return items.count(folded(rel)) != 0; }
  const Item* at(const std::wstring& rel) const {
    auto it = items.find(folded(rel));
    return it == items.end() ? nullptr : &it->second;
  }
  bool isFolder(const std::wstring& rel) const {
    const Item* i = at(rel);
    return i && i->folder;
  }
  // The item and everything inside it, as folded paths.
  std::vector<std::wstring> subtree(const std::wstring& rel) const {
    std::vector<std::wstring> out;
    const std::wstring f = folded(rel);
    for (const auto& [k, v] : items)
      if (k == f || inside(k, f)) out.push_back(k);
    return out;
  }
  // The direct children of a folder, as they are spelled.
  std::vector<std::wstring> children(const std::wstring& rel) const {
    std::vector<std::wstring> out;
    const std::wstring f = folded(rel);
    for (const auto& [k, v] : items)
      if (inside(k, f) && k.find(L'\\', f.size() + 1) == std::wstring::npos) out.push_back(v.spelled);
    return out;
  }
  // Copies (or moves) the item at `from` and everything inside it to `to`.
  // By value: `from` may be the spelling of an item that this erases.
  void transfer(const std::wstring from, const std::wstring to, bool keep) {
    const std::wstring f = folded(from);
    std::vector<std::pair<std::wstring, Item>> moved;
    for (const std::wstring& k : subtree(from)) {
      Item item = items[k];
      item.spelled = to + item.spelled.substr(from.size());
      moved.emplace_back(folded(item.spelled), item);
    }
    if (!keep)
      for (const std::wstring& k : subtree(from)) items.erase(k);
    for (auto& [k, item] : moved) items[k] = item;
    // The positions go as the store's moveTree and copyTree take them.
    std::vector<std::pair<std::wstring, std::u16string>> keys;
    for (const auto& [k, parts] : positions)
      if (k == from || (k.size() > from.size() && k.compare(0, from.size(), from) == 0 && k[from.size()] == L'\\'))
        keys.emplace_back(k, parts);
    if (!keep)
      for (const auto& [k, parts] : keys) positions.erase(k);
    for (const auto& [k, parts] : keys) positions[to + k.substr(from.size())] = parts;
  }
  void removeTree(const std::wstring& rel, bool toBin) {
    for (const std::wstring& k : subtree(rel)) {
      if (toBin && !items[k].folder) bin.insert(items[k].content);
      items.erase(k);
    }
  }
};

// ---- the test ----

class FileOpsModel : public FileOps, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    FileOps::SetUp();
    musicRel = L"Music" + tag;
    destRel = L"Dest" + tag;
    shellSeen.clear();
    questionsSeen.clear();
    shellFailures = questionsAsked = 0;
  }
  void TearDown() override {
    chance = nullptr;
    FileOps::TearDown();
  }

  std::wstring full(const std::wstring& rel) const { return root + rel; }
  std::u16string storeKey(const std::wstring& rel) const { return positionKey(u16(full(rel))); }

  // ---- the fixture ----
  void addFile(const std::wstring& rel, const std::string& content) {
    writeFile(exactPath(full(rel)), content);
    model.items[folded(rel)] = Item{rel, false, content};
  }
  void addFolder(const std::wstring& rel) {
    CreateDirectoryW(full(rel).c_str(), nullptr);
    model.items[folded(rel)] = Item{rel, true, ""};
  }
  void addPositions(const std::wstring& rel, const std::u16string& parts) {
    ASSERT_TRUE(plugin().positions.set(storeKey(rel), parts));
    model.positions[rel] = parts;
  }
  std::wstring song(int n) const { return L"s" + std::to_wstring(n) + tag + L".mp3"; }

  void makeFixture() {
    model.items[folded(musicRel)] = Item{musicRel, true, ""};
    model.items[folded(destRel)] = Item{destRel, true, ""};
    for (int n = 0; n < 6; ++n) addFile(musicRel + L"\\" + song(n), "song " + std::to_string(n));
    addFile(musicRel + L"\\t" + tag + L".mp3", "plain t");
    addFile(musicRel + L"\\t" + tag + L".mp3.", "t with a dot");
    addFile(musicRel + L"\\notes" + tag + L".txt", "some notes");
    addFolder(musicRel + L"\\F0" + tag);
    addFile(musicRel + L"\\F0" + tag + L"\\" + song(6), "song 6");
    addFolder(musicRel + L"\\F0" + tag + L"\\F1" + tag);
    addFile(musicRel + L"\\F0" + tag + L"\\F1" + tag + L"\\" + song(7), "song 7");
    addFolder(musicRel + L"\\F2" + tag);
    addFile(destRel + L"\\" + song(1), "another song 1");
    addFolder(destRel + L"\\F2" + tag);
  }
  void addFixturePositions() {
    addPositions(musicRel + L"\\" + song(0), u"10|zero");
    addPositions(musicRel + L"\\" + song(2), u"20|two|40|more");
    addPositions(musicRel + L"\\" + song(4), u"30|four");
    addPositions(musicRel + L"\\t" + tag + L".mp3", u"5|plain");
    addPositions(musicRel + L"\\t" + tag + L".mp3.", u"6|dotted");
    addPositions(musicRel + L"\\F0" + tag + L"\\" + song(6), u"60|six");
    addPositions(musicRel + L"\\F0" + tag + L"\\F1" + tag + L"\\" + song(7), u"70|seven");
    addPositions(destRel + L"\\" + song(1), u"1|dest one");
  }

  // ---- running a step ----
  // Selects the rows of Music's pane for the items named; returns their
  // names in the list's order, the order a job takes them in.
  std::vector<std::wstring> selectItems(const std::vector<std::wstring>& names) {
    select(names);
    std::vector<std::wstring> ordered;
    for (const FileEntry* e : plugin().panes[0].visible) {
      if (e->isPosition() || e->kind == EntryKind::Parent) continue;
      const std::wstring name = nameOf(toW(e->path));
      if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
    }
    EXPECT_EQ(ordered.size(), names.size());
    return ordered;
  }

  // Waits for the step's jobs and the reload that follows, then reloads
  // once more so that the next step starts from the folder as it is.
  void finishStep() {
    ASSERT_TRUE(workersEnded());
    host->pump(20);
    ASSERT_TRUE(settled());
    requestRefresh(plugin().browserContext);
    host->pump(20);
    ASSERT_TRUE(settled());
  }

  // The next shell call the model expects, which must be for `rel`.
  bool nextShellCall(const std::wstring& rel, std::size_t& call) {
    EXPECT_LT(call, shellSeen.size()) << "no shell call for " << toAnsi(toU16(rel));
    if (call >= shellSeen.size()) return false;
    const ShellCallSeen& seen = shellSeen[call++];
    EXPECT_EQ(folded(seen.from), folded(full(rel)));
    return !seen.failed;
  }
  // The next question, which must be about `rel`.
  ReplaceAnswer nextQuestion(const std::wstring& rel, std::size_t& question) {
    EXPECT_LT(question, questionsSeen.size()) << "nobody was asked about " << toAnsi(toU16(rel));
    if (question >= questionsSeen.size()) return ReplaceAnswer::CancelRest;
    const QuestionSeen& seen = questionsSeen[question++];
    EXPECT_EQ(folded(seen.existing), folded(full(rel)));
    return seen.answer;
  }

  void moveOrCopy(const std::vector<std::wstring>& chosen, const std::wstring& destination, bool copy) {
    shellSeen.clear();
    questionsSeen.clear();
    const std::vector<std::wstring> names = selectItems(chosen);
    plugin().browserContext.owner->startMoveCopy(u16(full(destination)), copy, 0);
    finishStep();
    std::size_t call = 0, question = 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name)) {  // refused before the job
        ++refused;
        continue;
      }
      const std::wstring source = musicRel + L"\\" + name;
      if (!copy && folded(destination) == folded(musicRel)) continue;  // already there
      if (!model.isFolder(destination)) {  // gone: the job stops
        ++destinationsGone;
        break;
      }
      const std::wstring target = destination + L"\\" + model.at(source)->spelled.substr(musicRel.size() + 1);
      bool replacing = false;
      if (model.has(target)) {
        const ReplaceAnswer answer = nextQuestion(target, question);
        if (answer == ReplaceAnswer::Skip) continue;
        if (answer == ReplaceAnswer::CancelRest) break;
        replacing = true;
      }
      if (!nextShellCall(source, call)) continue;
      if (replacing) {
        model.positions.erase(model.at(target)->spelled);
        model.removeTree(target, false);
      }
      model.transfer(model.at(source)->spelled, target, copy);
    }
    EXPECT_EQ(call, shellSeen.size()) << "shell calls the model did not expect";
    EXPECT_EQ(question, questionsSeen.size()) << "questions the model did not expect";
  }

  void deleteItems(const std::vector<std::wstring>& chosen) {
    shellSeen.clear();
    const std::vector<std::wstring> names = selectItems(chosen);
    deleteSelected();
    finishStep();
    std::size_t call = 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name)) continue;
      const std::wstring source = musicRel + L"\\" + name;
      if (!nextShellCall(source, call)) continue;
      const Item item = *model.at(source);
      // A song's positions go with it; a folder's songs keep theirs for a
      // restore from the bin.
      if (!item.folder) model.positions.erase(item.spelled);
      model.removeTree(source, true);
    }
    EXPECT_EQ(call, shellSeen.size());
  }

  // After a rename that the disk may or may not have made in letter case:
  // the model takes the spelling the disk shows.
  void takeSpellingFromDisk(const std::wstring& rel) {
    const Files disk = treeOf(full(parentOf(rel)) + L"\\");
    for (const auto& [name, content] : disk) {
      std::wstring bare = name.back() == L'\\' ? name.substr(0, name.size() - 1) : name;
      if (bare.find(L'\\') != std::wstring::npos || folded(bare) != folded(nameOf(rel))) continue;
      const std::wstring now = parentOf(rel) + L"\\" + bare;
      const std::wstring before = model.at(rel)->spelled;
      if (now != before) model.transfer(before, now, false);
      return;
    }
  }

  // Renames one item as the panel's OK does (`by` the shell call of that
  // worker) and returns whether the model expects a shell call.
  void renameModel(const std::wstring& source, const std::wstring& target, std::size_t& call) {
    const bool caseOnly = folded(source) == folded(target);
    if (model.has(target) && !caseOnly) return;  // never onto another item
    if (!nextShellCall(source, call)) return;
    if (caseOnly) {
      takeSpellingFromDisk(source);
      // The store moves the key only to the name the disk really has.
      return;
    }
    model.transfer(model.at(source)->spelled, target, false);
  }

  void rename(const std::wstring& name, const std::wstring& newName) {
    shellSeen.clear();
    const std::wstring source = musicRel + L"\\" + name, target = musicRel + L"\\" + newName;
    plugin().browser.panelPane = 0;
    plugin().browserContext.owner->rename(u16(full(source)), u16(full(target)), model.isFolder(source));
    finishStep();
    std::size_t call = 0;
    if (!endsInDotOrBlank(name)) renameModel(source, target, call);
    EXPECT_EQ(call, shellSeen.size());
  }

  void newFolder(const std::wstring& name) {
    const std::wstring rel = musicRel + L"\\" + name;
    plugin().browserContext.owner->createFolder(u16(full(rel)));
    finishStep();
    if (!model.has(rel)) model.items[folded(rel)] = Item{rel, true, ""};
  }

  // Each named song gets the formatted title `titles[i]` (the player's
  // answer); auto-name renames it to that title and ".mp3".
  void autoName(const std::map<std::wstring, std::wstring>& titles) {
    shellSeen.clear();
    std::vector<std::wstring> chosen;
    for (const auto& [name, title] : titles) {
      devhost::Model::Tag& t = host->model().tags[folded(full(musicRel + L"\\" + name))];
      t.artist.clear();
      t.title = title;
      t.length = 100;
      chosen.push_back(name);
    }
    const std::vector<std::wstring> names = selectItems(chosen);
    plugin().browserContext.owner->startAutoName(0);
    finishStep();
    std::size_t call = 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name) || model.isFolder(musicRel + L"\\" + name)) continue;
      if (name.size() < 4 || folded(name.substr(name.size() - 4)) != L".mp3") continue;  // songs only
      const std::wstring newName = titles.at(name) + L".mp3";
      if (newName == name) continue;  // keeps its name
      renameModel(musicRel + L"\\" + name, musicRel + L"\\" + newName, call);
    }
    EXPECT_EQ(call, shellSeen.size());
  }

  // ---- the check ----
  void check() {
    // The disk holds what the model says, by name (letter case aside) and
    // content.
    std::map<std::wstring, Item> disk;
    for (const std::wstring& top : {musicRel, destRel}) {
      if (!model.has(top)) continue;
      disk[folded(top)] = Item{top, true, ""};
      for (const auto& [name, content] : treeOf(full(top) + L"\\")) {
        const bool folder = name.back() == L'\\';
        const std::wstring rel = top + L"\\" + (folder ? name.substr(0, name.size() - 1) : name);
        disk[folded(rel)] = Item{rel, folder, content};
      }
    }
    std::vector<std::wstring> wrong;
    for (const auto& [k, item] : model.items) {
      auto it = disk.find(k);
      if (it == disk.end())
        wrong.push_back(L"missing " + item.spelled);
      else if (it->second.folder != item.folder || it->second.content != item.content)
        wrong.push_back(L"other content " + item.spelled);
    }
    for (const auto& [k, item] : disk)
      if (!model.items.count(k)) wrong.push_back(L"unexpected " + item.spelled);
    std::wstring all;
    for (const std::wstring& w : wrong) all += w + L"; ";
    EXPECT_TRUE(wrong.empty()) << toAnsi(toU16(all));
    // The bin holds what was deleted.
    std::multiset<std::string> bin;
    for (const auto& [name, content] : trashOfMine())
      if (name.back() != L'\\') bin.insert(content);
    EXPECT_EQ(bin, model.bin);
    // Every song's positions are under the key of the name it has on disk.
    for (const auto& [rel, parts] : model.positions) {
      EXPECT_EQ(plugin().positions.lookup(storeKey(rel)), parts) << toAnsi(toU16(rel));
      auto it = disk.find(folded(rel));
      if (it != disk.end()) {
        EXPECT_EQ(it->second.spelled, rel) << "the key is not the name on disk";
      }
    }
    EXPECT_EQ(plugin().positions.count(), static_cast<std::int32_t>(model.positions.size()));
    EXPECT_TRUE(ownWindows(L"#32770", L"Replace item").empty());
    if (HasFailure()) {
      std::string seen = "store:";
      for (const auto& [k, parts] : plugin().positions.snapshot()) seen += " [" + toAnsi(k) + "=" + toAnsi(parts) + "]";
      seen += "\ndisk:";
      for (const auto& [k, item] : disk) seen += " [" + toAnsi(toU16(item.spelled)) + "=" + item.content + "]";
      seen += "\nshell calls of the step:";
      for (const ShellCallSeen& c : shellSeen)
        seen += " [" + std::to_string(c.function) + " " + toAnsi(toU16(c.from)) + (c.failed ? " failed]" : "]");
      ADD_FAILURE() << seen;
    }
  }

  std::wstring musicRel, destRel;
  Model model;
  int destinationsGone = 0, refused = 0;
};

TEST_P(FileOpsModel, EveryFileAndEverySongsPositionsAreWhereTheModelSays) {
  const unsigned seed = GetParam();
  std::mt19937 rng(seed);
  chance = &rng;
  makeFixture();
  open();
  addFixturePositions();
  systemCalls.shellOperation = modelShell;
  fileOpsCalls.askReplace = modelAnswer;
  showMusic();
  check();
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::wstring> folderPool{L"F0" + tag, L"F2" + tag, L"F3" + tag, L"F4" + tag};
  constexpr int kSteps = 300;
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    std::vector<std::wstring> rows = model.children(musicRel);
    for (std::wstring& r : rows) r = nameOf(r);
    // A few rows of the Music folder, in the list's order.
    auto someRows = [&] {
      std::vector<std::wstring> chosen;
      if (rows.empty()) return chosen;
      const int count = 1 + pick(std::min<int>(3, static_cast<int>(rows.size())));
      std::set<std::wstring> seen;
      while (static_cast<int>(chosen.size()) < count) {
        const std::wstring& r = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
        if (seen.insert(r).second) chosen.push_back(r);
      }
      return chosen;
    };
    // A name for a rename or a title: fresh, another item's, or its own in
    // other letter case.
    auto otherName = [&](const std::wstring& name, bool folder) {
      switch (pick(3)) {
        case 0:
          return folder ? folderPool[static_cast<std::size_t>(pick(4))] : song(pick(10));
        case 1: {
          // Another row's name; the panel never gives one that ends in a dot.
          const std::wstring other = rows.empty() ? name : rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
          return endsInDotOrBlank(other) ? name : other;
        }
        default: {
          std::wstring upper = name;
          for (wchar_t& c : upper)
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
          return upper;
        }
      }
    };
    std::ostringstream what;
    const int kind = pick(8);
    if (kind <= 2 && !rows.empty()) {
      // A move or copy into Dest, a folder row of Music (a drop onto it),
      // Music itself, or a folder that is not there.
      const std::vector<std::wstring> chosen = someRows();
      std::vector<std::wstring> destinations{destRel, musicRel, L"Gone" + tag};
      for (const std::wstring& r : rows)
        if (model.isFolder(musicRel + L"\\" + r) &&
            std::find(chosen.begin(), chosen.end(), r) == chosen.end())
          destinations.push_back(musicRel + L"\\" + r);
      const bool copy = kind == 2;
      std::wstring destination = destinations[static_cast<std::size_t>(pick(static_cast<int>(destinations.size())))];
      if (copy && destination == musicRel) destination = destRel;  // a copy onto itself makes a second name
      what << (copy ? "copy" : "move") << " into " << toAnsi(toU16(destination)) << ":";
      for (const std::wstring& c : chosen) what << " " << toAnsi(toU16(c));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      moveOrCopy(chosen, destination, copy);
    } else if (kind == 3 && !rows.empty()) {
      const std::vector<std::wstring> chosen = someRows();
      what << "delete:";
      for (const std::wstring& c : chosen) what << " " << toAnsi(toU16(c));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      deleteItems(chosen);
    } else if (kind == 4 && !rows.empty()) {
      const std::wstring name = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
      const std::wstring newName = otherName(name, model.isFolder(musicRel + L"\\" + name));
      what << "rename " << toAnsi(toU16(name)) << " to " << toAnsi(toU16(newName));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      rename(name, newName);
    } else if (kind == 5 && pick(2) == 0) {
      // Another program puts a song into Music (the pool of songs never
      // runs dry): the next reload shows it.
      const std::wstring name = song(pick(10));
      what << "a song appears: " << toAnsi(toU16(name));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      if (!model.has(musicRel + L"\\" + name)) addFile(musicRel + L"\\" + name, "new song " + std::to_string(step));
      finishStep();
    } else if (kind == 5) {
      const std::wstring name = folderPool[static_cast<std::size_t>(pick(4))];
      what << "new folder " << toAnsi(toU16(name));
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      newFolder(name);
    } else if (!rows.empty()) {
      std::map<std::wstring, std::wstring> titles;
      what << "auto-name:";
      for (const std::wstring& c : someRows()) {
        std::wstring title = otherName(c, false);
        if (title.size() > 4 && folded(title.substr(title.size() - 4)) == L".mp3") title.resize(title.size() - 4);
        titles[c] = title;
        what << " " << toAnsi(toU16(c)) << " as " << toAnsi(toU16(title));
      }
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what.str());
      autoName(titles);
    } else {
      continue;
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", after step " + std::to_string(step) + ": " + what.str());
    check();
  }
  std::printf("seed %u: %d questions, %d shell failures, %d destinations gone, %d items refused by name\n", seed,
              questionsAsked, shellFailures, destinationsGone, refused);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FileOpsModel, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace kestrune::test
