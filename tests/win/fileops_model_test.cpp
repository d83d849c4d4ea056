// One model-based test of the file operations on real files: a seeded random
// sequence of moves, copies, drops onto folder rows, renames, deletes, new
// folders and auto-names, from both lists of the two-list view, with a
// playing song among the items (the stand-in player plays), a file in each
// folder held open by another program, destinations that exist, collide
// (in letter case only too), merge, have gone, sit on another drive letter
// with the same relative paths (and so the same positions keys), or on a
// full volume (drive S:, a 1 MB tmpfs filled up, or where the machine gives
// none, a stand-in through the shell's seam); a person answering the
// replace question at random, for all the conflicts at times; and the shell
// failing now and then, returning success for work it did not do, or
// leaving a copy cut short. After every step the disk, the Recycle Bin, the
// positions store and the player's current song are checked against a
// plain model: every file's content is where the model says (or in the
// bin), and every song's positions are under the key of the name it has on
// disk. A failure names the seed and the step, so that a run can be
// repeated.
#include "browser/view_parts_win.h"
#include "fileops_fixture.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace kestrune::test {
namespace {

// ---- what the seams saw: the shell's calls and the questions ----

enum class Fault { None, Fail, Nothing, CutShort };
struct ShellCallSeen {
  UINT function = 0;
  std::wstring from;
  Fault fault = Fault::None;
};
struct QuestionSeen {
  std::wstring existing;
  ReplaceAnswer answer = ReplaceAnswer::Skip;
  bool forAll = false;
  std::int32_t others = 0;
};

std::mt19937* chance = nullptr;  // the seeded source of the seams' choices
std::vector<ShellCallSeen> shellSeen;
std::vector<QuestionSeen> questionsSeen;
// The step's kind of faults: a move or copy's main calls may meet any of
// them, every other call only a plain failure.
bool jobFaults = false;
// An undo or a redo: the shell does what it is asked, and a redo's questions
// are answered Replace, as the change's own were where it replaced.
bool quietShell = false;
// The full volume's folder, and whether S: is the real 1 MB tmpfs (else the
// seam stands in for it, as Wine's shell treats a full disk).
std::wstring fullFolder;
bool realFullDisk = false;
// What a run went through, printed at its end.
int shellFaults = 0, questionsAsked = 0, answersForAll = 0, merges = 0, playingMoved = 0, fullDiskTries = 0,
    heldTouched = 0, twinsReplaced = 0;

bool isFolderPath(const wchar_t* path) {
  const DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int modelShell(SHFILEOPSTRUCTW& operation) {
  ShellCallSeen seen{operation.wFunc, operation.pFrom ? operation.pFrom : L"", Fault::None};
  const bool main = operation.wFunc == FO_MOVE || operation.wFunc == FO_COPY;
  const bool folder = isFolderPath(seen.from.c_str());
  const int roll = std::uniform_int_distribution<int>(0, 15)(*chance);
  if (quietShell) {
    // no fault
  } else if (!jobFaults) {
    if (roll < 2) seen.fault = Fault::Fail;
  } else if (main) {  // a job's own removals to the bin meet none
    if (roll == 0) seen.fault = Fault::Fail;
    if (roll == 1) seen.fault = Fault::Nothing;
    if (roll == 2 && !folder) seen.fault = Fault::CutShort;
  }
  shellSeen.push_back(seen);
  switch (seen.fault) {
    case Fault::Fail:
      ++shellFaults;
      return 0x78;  // access denied, nothing done
    case Fault::Nothing:
      ++shellFaults;
      return 0;
    case Fault::CutShort:
      ++shellFaults;
      return shellCutsCopiesShort(operation);
    case Fault::None:
      break;
  }
  // A full disk where the machine has none: what Wine's shell does on one.
  const std::wstring to = operation.pTo ? operation.pTo : L"";
  if (main && !realFullDisk && folded(to + L"\\").rfind(folded(fullFolder), 0) == 0) {
    if (folder && operation.wFunc == FO_MOVE) return 0;  // across volumes a folder does not move
    return shellCutsCopiesShort(operation);
  }
  return SHFileOperationW(&operation);
}

ReplaceAnswer modelAnswer(ReplaceQuestion& question) {
  if (quietShell) {
    questionsSeen.push_back({asW(question.existing), ReplaceAnswer::Replace, false, question.others});
    return ReplaceAnswer::Replace;
  }
  const int pick = std::uniform_int_distribution<int>(0, 4)(*chance);
  const ReplaceAnswer answer = pick <= 1 ? ReplaceAnswer::Replace : pick <= 3 ? ReplaceAnswer::Skip : ReplaceAnswer::CancelRest;
  question.forAll = question.others > 0 && std::uniform_int_distribution<int>(0, 3)(*chance) == 0;
  answersForAll += question.forAll ? 1 : 0;
  questionsSeen.push_back({asW(question.existing), answer, question.forAll, question.others});
  ++questionsAsked;
  return answer;
}

// ---- the model ----

bool endsInDotOrBlank(const std::wstring& name) { return !name.empty() && (name.back() == L'.' || name.back() == L' '); }
std::wstring nameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }
std::wstring parentOf(const std::wstring& path) {
  const std::size_t cut = path.rfind(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}
bool inside(const std::wstring& foldedPath, const std::wstring& foldedFolder) {
  return foldedPath.size() > foldedFolder.size() && foldedPath.compare(0, foldedFolder.size(), foldedFolder) == 0 &&
         foldedPath[foldedFolder.size()] == L'\\';
}
// A song's positions key: its path without the drive.
std::wstring keyOf(const std::wstring& path) { return path.substr(3); }

// Paths are full paths, "\"-separated, without a final separator.
struct Item {
  std::wstring spelled;  // as the disk spells it
  bool folder = false;
  std::string content;
};

struct Model {
  std::map<std::wstring, Item> items;                // by folded path
  std::multiset<std::string> bin;                    // contents of the files in the bin
  std::map<std::wstring, std::u16string> positions;  // by key, exact
  std::set<std::wstring> held;                       // folded paths of the files held open
  // Keys a delete kept for an item of another drive whose name differs in
  // letter case only: the delete's look-up on the other drives folds case,
  // though that item's own key is another.
  std::set<std::wstring> keptForTwin;
  std::wstring playing;                              // the player's current song

  bool has(const std::wstring& p) const { return items.count(folded(p)) != 0; }
  const Item* at(const std::wstring& p) const {
    auto it = items.find(folded(p));
    return it == items.end() ? nullptr : &it->second;
  }
  bool isFolder(const std::wstring& p) const {
    const Item* i = at(p);
    return i && i->folder;
  }
  bool isHeld(const std::wstring& p) const { return held.count(folded(p)) != 0; }
  // The item and everything inside it, as folded paths.
  std::vector<std::wstring> subtree(const std::wstring& p) const {
    std::vector<std::wstring> out;
    const std::wstring f = folded(p);
    for (const auto& [k, v] : items)
      if (k == f || inside(k, f)) out.push_back(k);
    return out;
  }
  // The direct children of a folder, as they are spelled.
  std::vector<std::wstring> children(const std::wstring& p) const {
    std::vector<std::wstring> out;
    const std::wstring f = folded(p);
    for (const auto& [k, v] : items)
      if (inside(k, f) && k.find(L'\\', f.size() + 1) == std::wstring::npos) out.push_back(v.spelled);
    return out;
  }
  // Another drive holds an item of the same key (a delete keeps the
  // positions that it still uses).
  const Item* twinElsewhere(const std::wstring& p) const {
    for (const auto& [k, v] : items)
      if (folded(keyOf(v.spelled)) == folded(keyOf(p)) && folded(v.spelled.substr(0, 1)) != folded(p.substr(0, 1)))
        return &v;
    return nullptr;
  }
  // Copies (or moves) the item at `from` and everything inside it to `to`,
  // and its positions as the store's moveTree and copyTree take them. By
  // value: `from` may be the spelling of an item that this erases.
  void transfer(const std::wstring from, const std::wstring to, bool keep) {
    std::vector<std::pair<std::wstring, Item>> moved;
    for (const std::wstring& k : subtree(from)) {
      Item item = items[k];
      item.spelled = to + item.spelled.substr(from.size());
      moved.emplace_back(folded(item.spelled), item);
    }
    if (!keep)
      for (const std::wstring& k : subtree(from)) items.erase(k);
    for (auto& [k, item] : moved) items[k] = item;
    const std::wstring fromKey = keyOf(from), toKey = keyOf(to);
    if (fromKey == toKey) return;
    std::vector<std::pair<std::wstring, std::u16string>> keys;
    for (const auto& [k, parts] : positions)
      if (k == fromKey || (k.size() > fromKey.size() && k.compare(0, fromKey.size(), fromKey) == 0 &&
                           k[fromKey.size()] == L'\\'))
        keys.emplace_back(k, parts);
    if (!keep)
      for (const auto& [k, parts] : keys) positions.erase(k);
    for (const auto& [k, parts] : keys) positions[toKey + k.substr(fromKey.size())] = parts;
  }
  void removeTree(const std::wstring& p, bool toBin) {
    for (const std::wstring& k : subtree(p)) {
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
    musicPath = music.substr(0, music.size() - 1);
    destPath = dest.substr(0, dest.size() - 1);
    twinPath = L"M:" + musicPath.substr(2);
    fullPath = L"S:\\full" + tag;
    fullFolder = fullPath + L"\\";
    removeTree(twinPath + L"\\");
    removeTree(fullFolder);
    shellSeen.clear();
    questionsSeen.clear();
    shellFaults = questionsAsked = answersForAll = merges = playingMoved = fullDiskTries = heldTouched = twinsReplaced = 0;
    set(L"multiple", L"1");
  }
  void TearDown() override {
    chance = nullptr;
    jobFaults = false;
    quietShell = false;
    heldOpen.clear();
    FileOps::TearDown();
    removeTree(twinPath + L"\\");
    removeTree(fullFolder);
    removeTree(L"M:" + root.substr(2));
  }

  // ---- the fixture ----
  void addFile(const std::wstring& p, const std::string& content) {
    writeFile(exactPath(p), content);
    model.items[folded(p)] = Item{p, false, content};
  }
  void addFolder(const std::wstring& p) {
    CreateDirectoryW(p.c_str(), nullptr);
    model.items[folded(p)] = Item{p, true, ""};
  }
  void addPositions(const std::wstring& p, const std::u16string& parts) {
    ASSERT_TRUE(plugin().positions.set(u16(keyOf(p)), parts));
    model.positions[keyOf(p)] = parts;
  }
  void holdOpen(const std::wstring& p) {
    heldOpen.push_back(std::make_unique<HeldOpen>(p));
    ASSERT_NE(heldOpen.back()->handle, INVALID_HANDLE_VALUE);
    model.held.insert(folded(p));
    model.items[folded(p)].content = "<unreadable>";  // as another reader sees it
  }
  std::wstring song(int n) const { return L"s" + std::to_wstring(n) + tag + L".mp3"; }
  std::wstring upper(std::wstring name) const {
    for (wchar_t& c : name)
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    return name;
  }

  void makeFixture() {
    for (const std::wstring& top : {musicPath, destPath}) model.items[folded(top)] = Item{top, true, ""};
    for (int n = 0; n < 6; ++n) addFile(musicPath + L"\\" + song(n), "song " + std::to_string(n));
    addFile(musicPath + L"\\t" + tag + L".mp3", "plain t");
    addFile(musicPath + L"\\t" + tag + L".mp3.", "t with a dot");
    addFile(musicPath + L"\\notes" + tag + L".txt", "some notes");
    addFile(musicPath + L"\\held" + tag + L".mp3", "held in Music");
    addFolder(musicPath + L"\\F0" + tag);
    addFile(musicPath + L"\\F0" + tag + L"\\" + song(6), "song 6");
    addFolder(musicPath + L"\\F0" + tag + L"\\F1" + tag);
    addFile(musicPath + L"\\F0" + tag + L"\\F1" + tag + L"\\" + song(7), "song 7");
    addFolder(musicPath + L"\\F2" + tag);
    addFile(destPath + L"\\" + song(1), "another song 1");
    addFile(destPath + L"\\" + upper(song(3)), "song 3 in capitals");  // a letter-case-only collision
    addFile(destPath + L"\\" + song(9), "song 9");
    addFile(destPath + L"\\held" + tag + L".mp3", "held in Dest");
    addFolder(destPath + L"\\F2" + tag);
    addFolder(destPath + L"\\F0" + tag);  // a folder that merges
    addFile(destPath + L"\\F0" + tag + L"\\" + song(6), "another song 6");
    // The same relative paths on another drive: the same positions keys.
    makeFolders(twinPath + L"\\");
    model.items[folded(twinPath)] = Item{twinPath, true, ""};
    addFile(twinPath + L"\\" + song(0), "the twin of song 0");
    addFolder(twinPath + L"\\F0" + tag);
    addFile(twinPath + L"\\F0" + tag + L"\\" + song(6), "the twin of song 6");
    // A full volume.
    realFullDisk = fillSmallDisk(fullFolder);
    makeFolders(fullFolder);
    model.items[folded(fullPath)] = Item{fullPath, true, ""};
  }
  void addFixturePositions() {
    addPositions(musicPath + L"\\" + song(0), u"10|zero");
    addPositions(musicPath + L"\\" + song(2), u"20|two|40|more");
    addPositions(musicPath + L"\\" + song(3), u"30|three");
    addPositions(musicPath + L"\\" + song(4), u"30|four");
    addPositions(musicPath + L"\\t" + tag + L".mp3", u"5|plain");
    addPositions(musicPath + L"\\t" + tag + L".mp3.", u"6|dotted");
    addPositions(musicPath + L"\\held" + tag + L".mp3", u"7|held");
    addPositions(musicPath + L"\\F0" + tag + L"\\" + song(6), u"60|six");
    addPositions(musicPath + L"\\F0" + tag + L"\\F1" + tag + L"\\" + song(7), u"70|seven");
    addPositions(destPath + L"\\" + song(1), u"1|dest one");
    addPositions(destPath + L"\\" + upper(song(3)), u"3|capital three");
    addPositions(destPath + L"\\" + song(9), u"90|nine");
    addPositions(destPath + L"\\F0" + tag + L"\\" + song(6), u"66|dest six");
  }
  void holdFiles() {
    holdOpen(musicPath + L"\\held" + tag + L".mp3");
    holdOpen(destPath + L"\\held" + tag + L".mp3");
  }

  // ---- the view ----
  std::wstring paneFolder(int pane) const { return pane == 0 ? musicPath : destPath; }
  bool bothSettled() {
    for (int i = 0; i < 500; ++i) {
      host->pump(10);
      const Pane& a = plugin().panes[0];
      const Pane& b = plugin().panes[1];
      if (!a.loading && a.visibleBuilt && !b.loading && b.visibleBuilt) return true;
    }
    return false;
  }
  void showBoth() {
    showMusic();
    paneAt(plugin().browserContext, 1).folder = u16(dest);
    startPaneLoad(plugin().browserContext, 1);
    ASSERT_TRUE(bothSettled());
  }
  // Selects the rows of a pane for the items named; returns their names in
  // the list's order, the order a job takes them in.
  std::vector<std::wstring> selectItems(int pane, const std::vector<std::wstring>& names) {
    HWND l = GetDlgItem(host->view(), pane == 0 ? IDC_LIST0 : IDC_LIST1);
    ListView_SetItemState(l, -1, 0, LVIS_SELECTED);
    std::vector<std::wstring> ordered;
    const EntryList& rows = plugin().panes[static_cast<std::size_t>(pane)].visible;
    for (std::int32_t r = 0; r < rows.count(); ++r) {
      const FileEntry* e = rows.at(r);
      if (e->isPosition() || e->kind == EntryKind::Parent) continue;
      const std::wstring name = nameOf(toW(e->path));
      if (std::find(names.begin(), names.end(), name) == names.end()) continue;
      ListView_SetItemState(l, r, LVIS_SELECTED, LVIS_SELECTED);
      ordered.push_back(name);
    }
    EXPECT_EQ(ordered.size(), names.size()) << "a row to select is missing";
    return ordered;
  }
  // Waits for the step's jobs and the reload that follows, then reloads
  // once more so that the next step starts from the folders as they are.
  void finishStep() {
    ASSERT_TRUE(workersEnded());
    host->pump(20);
    ASSERT_TRUE(bothSettled());
    requestRefresh(plugin().browserContext);
    host->pump(20);
    ASSERT_TRUE(bothSettled());
  }

  // ---- the seams' record, as the model reads it ----
  // The next shell call, which must be for `p`: its fault, or nullopt when
  // there was none.
  Fault nextShellCall(const std::wstring& p) {
    EXPECT_LT(call, shellSeen.size()) << "no shell call for " << toAnsi(u16(p));
    if (call >= shellSeen.size()) return Fault::Fail;
    const ShellCallSeen& seen = shellSeen[call++];
    EXPECT_EQ(folded(seen.from), folded(p));
    return seen.fault;
  }
  // The answer to the conflict at `p`: the one given for all, or the next
  // question, which must be about `p` and count the conflicts still to come.
  ReplaceAnswer answerAt(const std::wstring& p) {
    --conflictsLeft;
    if (forAll) return *forAll;
    EXPECT_LT(question, questionsSeen.size()) << "nobody was asked about " << toAnsi(u16(p));
    if (question >= questionsSeen.size()) return ReplaceAnswer::CancelRest;
    const QuestionSeen& seen = questionsSeen[question++];
    EXPECT_EQ(folded(seen.existing), folded(p));
    EXPECT_EQ(seen.others, conflictsLeft) << "the conflicts still to come";
    if (seen.forAll && seen.answer != ReplaceAnswer::CancelRest) forAll = seen.answer;
    return seen.answer;
  }

  // ---- a move or copy, as the plugin carries it out ----
  enum class Part { Done, Skipped, Failed, Cancel };
  bool copying = false;
  std::size_t call = 0, question = 0;
  std::int32_t conflictsLeft = 0;
  std::optional<ReplaceAnswer> forAll;

  bool onFullDisk(const std::wstring& p) const {
    return folded(p) == folded(fullPath) || inside(folded(p), folded(fullPath));
  }
  bool hasFiles(const std::wstring& p) const {
    for (const std::wstring& k : model.subtree(p))
      if (!model.items.at(k).folder) return true;
    return false;
  }

  // A file lands as root\name.
  Part landFile(const std::wstring& source, const std::wstring& into, const std::wstring& name) {
    const std::wstring path = into + L"\\" + name;
    const Item* existing = model.at(path);
    std::optional<Item> replaced;
    if (existing) {
      if (existing->folder) return Part::Failed;  // a file and a folder of one name
      const ReplaceAnswer answer = answerAt(path);
      if (answer == ReplaceAnswer::Skip) return Part::Skipped;
      if (answer == ReplaceAnswer::CancelRest) return Part::Cancel;
      if (model.isHeld(path)) {  // cannot be set aside
        ++heldTouched;
        return Part::Failed;
      }
      replaced = *existing;
    }
    const Item item = *model.at(source);
    const bool playing = !copying && model.playing == item.spelled;
    const Fault fault = nextShellCall(source);
    heldTouched += model.isHeld(source) ? 1 : 0;
    fullDiskTries += onFullDisk(path) ? 1 : 0;
    if (fault != Fault::None || model.isHeld(source) || onFullDisk(path)) return Part::Failed;
    playingMoved += playing ? 1 : 0;
    twinsReplaced += replaced && keyOf(replaced->spelled) == keyOf(source) ? 1 : 0;
    const std::wstring landed = parentOf(path) + L"\\" + nameOf(item.spelled);
    if (playing) {
      nextShellCall(source);  // to the bin, once the copy is whole
      model.bin.insert(item.content);
      model.playing = landed;
    }
    if (replaced) {
      nextShellCall(replaced->spelled + L".replaced");  // the replaced item, to the bin
      model.bin.insert(replaced->content);
      if (keyOf(replaced->spelled) != keyOf(source)) model.positions.erase(keyOf(replaced->spelled));
      model.items.erase(folded(replaced->spelled));
    }
    model.transfer(item.spelled, landed, copying);
    return Part::Done;
  }

  // A folder lands whole as root\name.
  Part landFolder(const std::wstring& source, const std::wstring& into, const std::wstring& name) {
    const Fault fault = nextShellCall(source);
    if (fault != Fault::None) return Part::Failed;
    if (onFullDisk(into) && (!copying || hasFiles(source))) return Part::Failed;
    model.transfer(model.at(source)->spelled, into + L"\\" + name, copying);
    return Part::Done;
  }

  // A folder onto a folder of its name: each item inside lands on its own,
  // in the order of the listing (letters A-Z folded).
  Part merge(const std::wstring& source, const std::wstring& into) {
    ++merges;
    std::vector<std::pair<std::wstring, std::wstring>> parts;  // folded and spelled names below `source`
    for (const std::wstring& k : model.subtree(source))
      if (k != folded(source)) parts.emplace_back(k.substr(source.size() + 1), model.items.at(k).spelled.substr(source.size() + 1));
    std::sort(parts.begin(), parts.end());
    std::set<std::wstring> settled;
    Part outcome = Part::Done;
    for (const auto& [rel, spelled] : parts) {
      bool below = false;
      for (std::size_t i = rel.find(L'\\'); i != std::wstring::npos && !below; i = rel.find(L'\\', i + 1))
        below = settled.count(rel.substr(0, i)) != 0;
      if (below) continue;
      const std::wstring from = source + L"\\" + spelled;
      const Item* there = model.at(into + L"\\" + rel);
      const bool folder = model.isFolder(from);
      if (there && there->folder && folder) continue;
      if (folder) settled.insert(rel);
      // Its folders spelled as they are there.
      const std::wstring parent = parentOf(spelled);
      const Item* parentThere = parent.empty() ? nullptr : model.at(into + L"\\" + parent);
      const std::wstring name =
          parent.empty() ? spelled : parentThere->spelled.substr(into.size() + 1) + L"\\" + nameOf(spelled);
      Part part = Part::Failed;
      if (!there || there->folder == folder) part = folder ? landFolder(from, into, name) : landFile(from, into, name);
      if (part == Part::Cancel) return part;
      if (part == Part::Skipped && outcome == Part::Done) outcome = Part::Skipped;
      if (part == Part::Failed) outcome = Part::Failed;
    }
    // A moved folder goes once it is empty.
    if (!copying) {
      std::vector<std::wstring> folders;
      for (const std::wstring& k : model.subtree(source))
        if (model.items.at(k).folder) folders.push_back(k);
      std::sort(folders.rbegin(), folders.rend());
      for (const std::wstring& f : folders)
        if (model.children(f).empty()) model.items.erase(f);
    }
    return outcome;
  }

  // The conflicts a job counts as it starts.
  std::int32_t conflictsOf(const std::vector<std::wstring>& sources, const std::wstring& destination) const {
    std::int32_t n = 0;
    for (const std::wstring& source : sources) {
      if (folded(parentOf(source)) == folded(destination)) continue;
      const Item* there = model.at(destination + L"\\" + nameOf(source));
      if (!there || there->folder != model.isFolder(source)) continue;
      if (!there->folder) {
        ++n;
        continue;
      }
      for (const std::wstring& k : model.subtree(source)) {
        const Item& item = model.items.at(k);
        const Item* inside = model.at(there->spelled + item.spelled.substr(source.size()));
        if (!item.folder && inside && !inside->folder) ++n;
      }
    }
    return n;
  }

  void moveOrCopy(int pane, const std::vector<std::wstring>& chosen, const std::wstring& destination, bool copy) {
    shellSeen.clear();
    questionsSeen.clear();
    const std::vector<std::wstring> names = selectItems(pane, chosen);
    jobFaults = true;
    plugin().browserContext.owner->startMoveCopy(u16(destination), copy, pane);
    finishStep();
    jobFaults = false;
    copying = copy;
    call = question = 0;
    forAll.reset();
    std::vector<std::wstring> sources;
    for (const std::wstring& name : names)
      if (!endsInDotOrBlank(name)) sources.push_back(model.at(paneFolder(pane) + L"\\" + name)->spelled);
    conflictsLeft = model.isFolder(destination) ? conflictsOf(sources, destination) : 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name)) {  // refused before the job
        ++refused;
        continue;
      }
      const std::wstring source = model.at(paneFolder(pane) + L"\\" + name)->spelled;
      if (folded(parentOf(source)) == folded(destination)) continue;  // already there
      if (!model.isFolder(destination)) {  // gone: the job stops
        ++destinationsGone;
        break;
      }
      const std::wstring into = model.at(destination)->spelled;
      const Item* there = model.at(into + L"\\" + name);
      Part part = Part::Done;
      if (!model.isFolder(source))
        part = landFile(source, into, name);
      else if (!there)
        part = landFolder(source, into, name);
      else if (there->folder)
        part = merge(source, there->spelled);
      if (part == Part::Cancel) break;
    }
    EXPECT_EQ(call, shellSeen.size()) << "shell calls the model did not expect";
    EXPECT_EQ(question, questionsSeen.size()) << "questions the model did not expect";
  }

  void deleteItems(int pane, const std::vector<std::wstring>& chosen) {
    shellSeen.clear();
    const std::vector<std::wstring> names = selectItems(pane, chosen);
    plugin().browserContext.owner->deleteSelected(pane, false);
    finishStep();
    call = 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name)) continue;
      const Item item = *model.at(paneFolder(pane) + L"\\" + name);
      if (nextShellCall(item.spelled) != Fault::None || model.isHeld(item.spelled)) continue;
      // The positions go, unless another drive holds an item of the key;
      // a folder's songs keep theirs for a restore from the bin.
      if (const Item* twin = model.twinElsewhere(item.spelled)) {
        if (keyOf(twin->spelled) != keyOf(item.spelled)) model.keptForTwin.insert(keyOf(item.spelled));
      } else {
        model.positions.erase(keyOf(item.spelled));
      }
      model.removeTree(item.spelled, true);
    }
    EXPECT_EQ(call, shellSeen.size());
  }

  // After a rename that the disk may or may not have made in letter case:
  // the model takes the spelling the disk shows.
  void takeSpellingFromDisk(const std::wstring& p) {
    const Files disk = treeOf(parentOf(p) + L"\\");
    for (const auto& [name, content] : disk) {
      const std::wstring bare = name.back() == L'\\' ? name.substr(0, name.size() - 1) : name;
      if (bare.find(L'\\') != std::wstring::npos || folded(bare) != folded(nameOf(p))) continue;
      const std::wstring now = parentOf(p) + L"\\" + bare, before = model.at(p)->spelled;
      if (now != before) {
        model.transfer(before, now, false);
        if (model.playing == before) model.playing = now;
      }
      return;
    }
  }

  // Renames one item as the panel's OK or auto-name does.
  void renameModel(const std::wstring& source, const std::wstring& target) {
    const bool caseOnly = folded(source) == folded(target);
    if (model.has(target) && !caseOnly) return;  // never onto another item
    if (nextShellCall(source) != Fault::None || model.isHeld(source)) return;
    if (caseOnly) return takeSpellingFromDisk(source);  // the key moves only to the name the disk has
    const std::wstring before = model.at(source)->spelled;
    model.transfer(before, target, false);
    if (model.playing == before) model.playing = target;
  }

  void rename(const std::wstring& name, const std::wstring& newName) {
    shellSeen.clear();
    const std::wstring source = musicPath + L"\\" + name, target = musicPath + L"\\" + newName;
    plugin().browser.panelPane = 0;
    plugin().browserContext.owner->rename(u16(source), u16(target), model.isFolder(source));
    finishStep();
    call = 0;
    if (!endsInDotOrBlank(name)) renameModel(source, target);
    EXPECT_EQ(call, shellSeen.size());
  }

  void newFolder(const std::wstring& name) {
    const std::wstring p = musicPath + L"\\" + name;
    plugin().browserContext.owner->createFolder(u16(p));
    finishStep();
    if (!model.has(p)) model.items[folded(p)] = Item{p, true, ""};
  }

  // Each named song gets the formatted title `titles[i]` (the player's
  // answer); auto-name renames it to that title and ".mp3".
  void autoName(const std::map<std::wstring, std::wstring>& titles) {
    shellSeen.clear();
    std::vector<std::wstring> chosen;
    for (const auto& [name, title] : titles) {
      devhost::Model::Tag& t = host->model().tags[folded(musicPath + L"\\" + name)];
      t.artist.clear();
      t.title = title;
      t.length = 100;
      chosen.push_back(name);
    }
    const std::vector<std::wstring> names = selectItems(0, chosen);
    plugin().browserContext.owner->startAutoName(0);
    finishStep();
    call = 0;
    for (const std::wstring& name : names) {
      if (endsInDotOrBlank(name) || model.isFolder(musicPath + L"\\" + name)) continue;
      if (name.size() < 4 || folded(name.substr(name.size() - 4)) != L".mp3") continue;  // songs only
      const std::wstring newName = titles.at(name) + L".mp3";
      if (newName == name) continue;  // keeps its name
      renameModel(musicPath + L"\\" + name, musicPath + L"\\" + newName);
    }
    EXPECT_EQ(call, shellSeen.size());
  }

  void playSong(const std::wstring& p) {
    trackStart(*host, p);
    model.playing = p;
    host->pump(20);
  }

  // ---- the check ----
  void check() {
    // The disk holds what the model says, by name (letter case aside) and
    // content.
    std::map<std::wstring, Item> disk;
    for (const std::wstring& top : {musicPath, destPath, twinPath, fullPath}) {
      if (!model.has(top)) continue;
      disk[folded(top)] = Item{top, true, ""};
      for (const auto& [name, content] : treeOf(top + L"\\")) {
        if (top == fullPath && name == L"filler") continue;
        const bool folder = name.back() == L'\\';
        const std::wstring p = top + L"\\" + (folder ? name.substr(0, name.size() - 1) : name);
        disk[folded(p)] = Item{p, folder, content};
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
    EXPECT_TRUE(wrong.empty()) << toAnsi(u16(all));
    // The bin holds what was deleted or replaced.
    std::multiset<std::string> bin;
    for (const auto& [name, content] : trashOfMine())
      if (name.back() != L'\\') bin.insert(content);
    EXPECT_EQ(bin, model.bin);
    // Every song's positions are under the key of the name it has on disk.
    for (const auto& [k, parts] : model.positions) {
      EXPECT_EQ(plugin().positions.lookup(u16(k)), parts) << toAnsi(u16(k));
      bool named = false, found = false;
      for (const auto& [dk, item] : disk)
        if (folded(keyOf(item.spelled)) == folded(k)) {
          found = true;
          named = named || keyOf(item.spelled) == k;
        }
      if (found && !model.keptForTwin.count(k)) {
        EXPECT_TRUE(named) << "the key is not the name on disk: " << toAnsi(u16(k));
      }
    }
    EXPECT_EQ(plugin().positions.count(), static_cast<std::int32_t>(model.positions.size()));
    EXPECT_EQ(host->model().playingPath, model.playing) << "the player's current song";
    EXPECT_TRUE(ownWindows(L"#32770", L"Replace item").empty());
    if (HasFailure()) {
      std::string seen = "store:";
      for (const auto& [k, parts] : plugin().positions.snapshot()) seen += " [" + toAnsi(k) + "=" + toAnsi(parts) + "]";
      seen += "\ndisk:";
      for (const auto& [k, item] : disk) seen += " [" + toAnsi(u16(item.spelled)) + "=" + item.content + "]";
      seen += "\nshell calls of the step:";
      for (const ShellCallSeen& c : shellSeen)
        seen += " [" + std::to_string(c.function) + " " + toAnsi(u16(c.from)) + " fault " +
                std::to_string(static_cast<int>(c.fault)) + "]";
      seen += "\nquestions of the step:";
      for (const QuestionSeen& q : questionsSeen)
        seen += " [" + toAnsi(u16(q.existing)) + " " + std::to_string(static_cast<int>(q.answer)) +
                (q.forAll ? " for all" : "") + " others " + std::to_string(q.others) + "]";
      ADD_FAILURE() << seen;
    }
  }

  // The fixture on disk and in the store, the seams, and both lists shown.
  void begin(std::mt19937& rng) {
    chance = &rng;
    makeFixture();
    open();
    addFixturePositions();
    holdFiles();
    systemCalls.shellOperation = modelShell;
    fileOpsCalls.askReplace = modelAnswer;
    showBoth();
  }

  // ---- undo and redo, as the plugin's undo list holds the changes ----
  // A change the plugin recorded: the model before and after it, what it
  // put in the bin (an undo takes it out again) and, of a copy, the files
  // it made (an undo sends them to the bin).
  struct Recorded {
    Model before, after;
    std::multiset<std::string> binned, made;
  };
  static std::multiset<std::string> without(std::multiset<std::string> from, const std::multiset<std::string>& less) {
    for (const std::string& c : less)
      if (auto it = from.find(c); it != from.end()) from.erase(it);
    return from;
  }
  // After a step that may have changed files: a change the undo list took
  // is recorded with the model before it, and nothing can be redone then.
  void noteChange(const Model& before, std::size_t undoCountBefore, bool copy) {
    if (plugin().undo.undoCount() <= undoCountBefore) return;
    Recorded r{before, model, without(model.bin, before.bin), {}};
    if (copy)
      for (const auto& [k, item] : model.items)
        if (const Item* was = before.at(item.spelled); !item.folder && (!was || was->content != item.content))
          r.made.insert(item.content);
    undone.clear();
    done.push_back(std::move(r));
  }
  // Ctrl+Z (Ctrl+Y) as the keys call it, on a worker of its own; the model
  // goes back to the state before the change (on to the state after it).
  void undoStep(bool redo) {
    shellSeen.clear();
    questionsSeen.clear();
    std::vector<Recorded>& from = redo ? undone : done;
    std::vector<Recorded>& to = redo ? done : undone;
    ASSERT_FALSE(from.empty());
    quietShell = true;
    plugin().browserContext.owner->undo(0, redo);
    for (int i = 0; i < 2000 && plugin().undoRunning; ++i) host->pump(10);
    EXPECT_FALSE(plugin().undoRunning);
    EXPECT_TRUE(workersEnded() && bothSettled());
    // In order, with nothing touched since, all of it is undone (redone).
    const std::wstring said = status(statusControlId(0, true));
    finishStep();
    quietShell = false;
    EXPECT_EQ(said.rfind(redo ? L"Redone: " : L"Undone: ", 0), 0u) << toAnsi(u16(said));
    EXPECT_TRUE(said.find(L';') == std::wstring::npos && said.find(L", ") == std::wstring::npos) << toAnsi(u16(said));
    Recorded r = std::move(from.back());
    from.pop_back();
    const std::multiset<std::string> bin = model.bin;
    std::set<std::wstring> kept = model.keptForTwin;
    model = redo ? r.after : r.before;
    model.keptForTwin.insert(kept.begin(), kept.end());
    if (redo) {
      model.bin = bin;
      model.bin.insert(r.binned.begin(), r.binned.end());
    } else {
      model.bin = without(bin, r.binned);
      model.bin.insert(r.made.begin(), r.made.end());
      EXPECT_TRUE(questionsSeen.empty()) << "an undo in order meets nothing in its way";
    }
    to.push_back(std::move(r));
    EXPECT_EQ(plugin().undo.undoCount(), done.size());
    EXPECT_EQ(plugin().undo.redoCount(), undone.size());
  }

  std::wstring musicPath, destPath, twinPath, fullPath;
  Model model;
  std::vector<Recorded> done, undone;
  std::vector<std::unique_ptr<HeldOpen>> heldOpen;
  int destinationsGone = 0, refused = 0;
};

TEST_P(FileOpsModel, EveryFileEverySongsPositionsAndThePlayerAreWhereTheModelSays) {
  const unsigned seed = GetParam();
  std::printf("seed %u\n", seed);
  std::mt19937 rng(seed);
  begin(rng);
  playSong(musicPath + L"\\" + song(2));
  check();
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::wstring> folderPool{L"F0" + tag, L"F2" + tag, L"F3" + tag, L"F4" + tag};
  constexpr int kSteps = 250;
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    const int pane = pick(3) == 0 ? 1 : 0;
    std::vector<std::wstring> rows = model.children(paneFolder(pane));
    for (std::wstring& r : rows) r = nameOf(r);
    // A few rows of the pane's folder, in the list's order.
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
        default:
          return upper(name);
      }
    };
    std::ostringstream what;
    const int kind = pick(10);
    auto trace = [&](const std::string& when) { return "seed " + std::to_string(seed) + ", " + when + " step " + std::to_string(step) + ": " + what.str(); };
    if (kind <= 3 && !rows.empty()) {
      // A move or copy into the other pane's folder, a folder row (a drop
      // onto it), the pane's own folder, the twin on drive M:, the full
      // volume, or a folder that is not there.
      const std::vector<std::wstring> chosen = someRows();
      std::vector<std::wstring> destinations{paneFolder(1 - pane), paneFolder(pane), twinPath, fullPath,
                                             root + L"Gone" + tag};
      for (const std::wstring& r : rows)
        if (model.isFolder(paneFolder(pane) + L"\\" + r) && std::find(chosen.begin(), chosen.end(), r) == chosen.end())
          destinations.push_back(paneFolder(pane) + L"\\" + r);
      const bool copy = kind == 3;
      const std::wstring destination = destinations[static_cast<std::size_t>(pick(static_cast<int>(destinations.size())))];
      what << (copy ? "copy" : "move") << " from pane " << pane << " into " << toAnsi(u16(destination)) << ":";
      for (const std::wstring& c : chosen) what << " " << toAnsi(u16(c));
      SCOPED_TRACE(trace("at"));
      moveOrCopy(pane, chosen, destination, copy);
    } else if (kind == 4 && !rows.empty()) {
      const std::vector<std::wstring> chosen = someRows();
      what << "delete from pane " << pane << ":";
      for (const std::wstring& c : chosen) what << " " << toAnsi(u16(c));
      SCOPED_TRACE(trace("at"));
      deleteItems(pane, chosen);
    } else if (kind == 5) {
      std::vector<std::wstring> inMusic = model.children(musicPath);
      if (inMusic.empty()) continue;
      const std::wstring name = nameOf(inMusic[static_cast<std::size_t>(pick(static_cast<int>(inMusic.size())))]);
      const std::wstring newName = otherName(name, model.isFolder(musicPath + L"\\" + name));
      what << "rename " << toAnsi(u16(name)) << " to " << toAnsi(u16(newName));
      SCOPED_TRACE(trace("at"));
      rename(name, newName);
    } else if (kind == 6 && pick(2) == 0) {
      // Another program puts a song into a folder (the pool of songs never
      // runs dry): the next reload shows it.
      const std::wstring p = paneFolder(pane) + L"\\" + song(pick(10));
      what << "a song appears: " << toAnsi(u16(p));
      SCOPED_TRACE(trace("at"));
      if (!model.has(p)) addFile(p, "new song " + std::to_string(step));
      finishStep();
    } else if (kind == 6) {
      const std::wstring name = folderPool[static_cast<std::size_t>(pick(4))];
      what << "new folder " << toAnsi(u16(name));
      SCOPED_TRACE(trace("at"));
      newFolder(name);
    } else if (kind == 7) {
      // The player moves on to a song of either folder.
      std::vector<std::wstring> songs;
      for (const std::wstring& top : {musicPath, destPath})
        for (const std::wstring& p : model.children(top))
          if (!model.isFolder(p) && !endsInDotOrBlank(p)) songs.push_back(p);
      if (songs.empty()) continue;
      const std::wstring p = songs[static_cast<std::size_t>(pick(static_cast<int>(songs.size())))];
      what << "the player plays " << toAnsi(u16(p));
      SCOPED_TRACE(trace("at"));
      playSong(p);
    } else {
      std::vector<std::wstring> inMusic = model.children(musicPath);
      if (inMusic.empty()) continue;
      std::map<std::wstring, std::wstring> titles;
      what << "auto-name:";
      for (int n = 1 + pick(2); n > 0; --n) {
        const std::wstring c = nameOf(inMusic[static_cast<std::size_t>(pick(static_cast<int>(inMusic.size())))]);
        std::wstring title = otherName(c, false);
        if (title.size() > 4 && folded(title.substr(title.size() - 4)) == L".mp3") title.resize(title.size() - 4);
        titles[c] = title;
      }
      for (const auto& [c, title] : titles) what << " " << toAnsi(u16(c)) << " as " << toAnsi(u16(title));
      SCOPED_TRACE(trace("at"));
      autoName(titles);
    }
    SCOPED_TRACE(trace("after"));
    check();
  }
  std::printf(
      "seed %u: %d questions (%d for all), %d shell faults, %d merges, %d moves of the playing song, %d tries onto "
      "the full disk, %d onto or of a file held open, %d twins on M: replaced, %d destinations gone, %d items "
      "refused by name; %s\n",
      seed, questionsAsked, answersForAll, shellFaults, merges, playingMoved, fullDiskTries, heldTouched,
      twinsReplaced, destinationsGone, refused,
      realFullDisk ? "a real full disk on S:" : "S: stood in for a full disk through the shell's seam");
}

// Undo and redo as steps among the changes: each undo gives back the model
// as it was before its change (each redo, as it was after), files, bin and
// positions; and once every change is undone, the disk, the bin and the
// store hold the first state again (the bin, the copies that undoing sent
// there). No program but the plugin touches the folders meanwhile, and the
// player plays nothing: the first state is then what the undo list can
// give back whole. The changes themselves still meet the shell's faults.
TEST_P(FileOpsModel, UndoingEveryChangeGivesBackTheFirstState) {
  const unsigned seed = GetParam();
  std::printf("seed %u\n", seed);
  std::mt19937 rng(seed);
  begin(rng);
  check();
  const Model first = model;
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<std::wstring> folderPool{L"F0" + tag, L"F2" + tag, L"F3" + tag};
  int undos = 0, redos = 0;
  std::string steps;  // what each step did, printed when one failed
  auto did = [&](int step, const std::string& what) { steps += "step " + std::to_string(step) + ": " + what + "\n"; };
  constexpr int kSteps = 70;
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    const int pane = pick(3) == 0 ? 1 : 0;
    std::vector<std::wstring> rows = model.children(paneFolder(pane));
    for (std::wstring& r : rows) r = nameOf(r);
    std::vector<std::wstring> chosen;
    if (!rows.empty())
      for (int n = 1 + pick(std::min<int>(2, static_cast<int>(rows.size()))); n > 0; --n) {
        const std::wstring& r = rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))];
        if (std::find(chosen.begin(), chosen.end(), r) == chosen.end()) chosen.push_back(r);
      }
    std::ostringstream what;
    for (const std::wstring& c : chosen) what << " " << toAnsi(u16(c));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", rows" + what.str());
    const Model before = model;
    const std::size_t count = plugin().undo.undoCount();
    const int kind = pick(10);
    if (kind <= 1 && !done.empty()) {
      did(step, "undo");
      undoStep(false);
      ++undos;
    } else if (kind <= 3 && !undone.empty()) {
      did(step, "redo");
      undoStep(true);
      ++redos;
    } else if (kind <= 5 && !chosen.empty()) {
      std::vector<std::wstring> destinations{paneFolder(1 - pane), twinPath, fullPath};
      for (const std::wstring& r : rows)
        if (model.isFolder(paneFolder(pane) + L"\\" + r) && std::find(chosen.begin(), chosen.end(), r) == chosen.end())
          destinations.push_back(paneFolder(pane) + L"\\" + r);
      const std::wstring destination = destinations[static_cast<std::size_t>(pick(static_cast<int>(destinations.size())))];
      const bool copy = kind == 5;
      did(step, std::string(copy ? "copy from pane " : "move from pane ") + std::to_string(pane) + what.str() + " into " +
                    toAnsi(u16(destination)));
      moveOrCopy(pane, chosen, destination, copy);
      noteChange(before, count, copy);
    } else if (kind == 6 && !chosen.empty()) {
      did(step, "delete from pane " + std::to_string(pane) + what.str());
      deleteItems(pane, chosen);
      noteChange(before, count, false);
    } else if (kind == 7) {
      std::vector<std::wstring> inMusic = model.children(musicPath);
      if (inMusic.empty()) continue;
      const std::wstring name = nameOf(inMusic[static_cast<std::size_t>(pick(static_cast<int>(inMusic.size())))]);
      const bool folder = model.isFolder(musicPath + L"\\" + name);
      const std::wstring newName = pick(2) ? upper(name) : folder ? folderPool[static_cast<std::size_t>(pick(3))] : song(pick(10));
      did(step, "rename " + toAnsi(u16(name)) + " to " + toAnsi(u16(newName)));
      rename(name, newName);
      noteChange(before, count, false);
    } else if (kind == 8) {
      const std::wstring name = folderPool[static_cast<std::size_t>(pick(3))];
      did(step, "new folder " + toAnsi(u16(name)));
      newFolder(name);
      noteChange(before, count, false);
    } else {
      std::vector<std::wstring> inMusic = model.children(musicPath);
      if (inMusic.empty()) continue;
      const std::wstring c = nameOf(inMusic[static_cast<std::size_t>(pick(static_cast<int>(inMusic.size())))]);
      std::wstring title = song(pick(10));
      title.resize(title.size() - 4);
      did(step, "auto-name " + toAnsi(u16(c)) + " as " + toAnsi(u16(title)));
      autoName({{c, title}});
      noteChange(before, count, false);
    }
    check();
  }
  // Every change undone, newest first.
  for (int step = 0; !done.empty() && !HasFailure(); ++step) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", undoing all, undo " + std::to_string(step));
    undoStep(false);
    ++undos;
    check();
  }
  if (HasFailure()) {
    std::printf("seed %u, the steps:\n%s", seed, steps.c_str());
    return;
  }
  EXPECT_EQ(model.items.size(), first.items.size());
  for (const auto& [k, item] : first.items) {
    const Item* now = model.at(item.spelled);
    EXPECT_TRUE(now && now->content == item.content && now->folder == item.folder) << toAnsi(u16(item.spelled));
  }
  EXPECT_EQ(model.positions, first.positions);
  std::printf("seed %u: %d undos, %d redos, %d shell faults in the changes\n", seed, undos, redos, shellFaults);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FileOpsModel, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace kestrune::test
