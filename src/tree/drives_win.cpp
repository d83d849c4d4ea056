#include "tree/drives_win.h"

#include <atomic>
#include <map>
#include <memory>

#include "base/mutex.h"
#include "base/text_win.h"
#include "base/thread_win.h"

namespace kestrune {

namespace {

// One drive's free-space and volume queries, or the look for one mapped
// folder, shared by the thread that runs them and the build that waits for
// them.
struct DriveQuery {
  std::u16string root;
  bool folder = false;  // a mapped folder's look: `hasMedium` tells that it is there
  SystemCalls system;  // as they were when the query started
  UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  bool hasMedium = false;
  std::u16string volumeName;
  std::atomic<bool> late{false};  // the enumeration stopped waiting for it
};

std::atomic<bool> lateAnswer{false};

// Queries still running, or finished after their enumeration stopped
// waiting, by root. A dead drive has at most one thread at a time.
Mutex queriesLock;
std::map<std::u16string, std::shared_ptr<DriveQuery>>& queries() {
  static std::map<std::u16string, std::shared_ptr<DriveQuery>> table;
  return table;
}

// The path without its last character names a folder.
bool isFolderWith(const SystemCalls& system, const std::u16string& path) {
  if (path.size() < 2) return false;
  std::u16string folder = path.substr(0, path.size() - 1);
  if (folder.size() == 2 && folder[1] == u':') folder += u'\\';  // "D:" alone names the current folder of D
  return system.isFolder(folder);
}

void queryMain(std::shared_ptr<DriveQuery>& holder) {
  DriveQuery& q = *holder;
  if (q.folder) {
    q.hasMedium = isFolderWith(q.system, q.root);
  } else {
    q.hasMedium = q.system.hasMedium(q.root);
    std::u16string name;
    if (q.system.volumeName(q.root, name)) q.volumeName = std::move(name);
  }
  SetEvent(q.done.get());
  if (q.late.load()) lateAnswer = true;
}

// A folder's look stands in the table apart from a drive's queries of the
// same root: no path holds a "?".
std::u16string tableKey(const std::u16string& root, bool folder) { return folder ? u"?" + root : root; }

// Starts the query of a drive (or the look for a folder), or finds the one
// still running for it (then `started` is false: an earlier build already
// waited for it in vain).
std::shared_ptr<DriveQuery> queryFor(const std::u16string& root, const SystemCalls& system, bool& started,
                                     bool folder = false) {
  MutexHold hold(queriesLock);
  auto& table = queries();
  started = false;
  if (const auto it = table.find(tableKey(root, folder)); it != table.end()) return it->second;
  auto q = std::make_shared<DriveQuery>();
  q->root = root;
  q->folder = folder;
  q->system = system;
  if (!q->done) return nullptr;
  if (!startPinnedThread(&queryMain, std::make_unique<std::shared_ptr<DriveQuery>>(q))) return nullptr;
  table.emplace(tableKey(root, folder), q);
  started = true;
  return q;
}

bool isDone(const DriveQuery& q) { return WaitForSingleObject(q.done.get(), 0) == WAIT_OBJECT_0; }

struct Asked {
  std::shared_ptr<DriveQuery> query;
  bool started = false;
};

// The queries this build started answer in parallel; the wait is bounded in all.
void waitForAnswers(const std::vector<Asked*>& asked, DWORD bound) {
  const DWORD start = GetTickCount();
  for (const Asked* a : asked) {
    if (!a->query || !a->started) continue;
    const DWORD elapsed = GetTickCount() - start;
    waitPumpingSent(a->query->done.get(), elapsed >= bound ? 0 : bound - elapsed);
  }
}

// True when the query has answered: it leaves the table, so that the next
// build asks again. Otherwise its answer, when it comes, asks the watcher
// for a rebuild.
bool answered(const Asked& a) {
  if (!a.query) return false;
  if (isDone(*a.query)) {
    MutexHold hold(queriesLock);
    queries().erase(tableKey(a.query->root, a.query->folder));
    return true;
  }
  a.query->late = true;
  if (isDone(*a.query)) lateAnswer = true;  // it answered just now
  return false;
}

}  // namespace

bool takeLateDriveAnswer() { return lateAnswer.exchange(false); }

std::vector<DriveRecord> enumerateDrives(const Options& options) {
  const SystemCalls system = systemCalls;
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);

  struct Candidate : Asked {
    DriveFacts facts;
  };
  std::vector<Candidate> candidates;
  for (const std::u16string& root : system.logicalDrives()) {
    if (isExcluded(root, options.excludedDrives)) continue;
    const std::int32_t type = system.driveType(root);
    if (!driveTypeShown(type, options)) continue;
    Candidate c;
    c.facts.root = root;
    c.facts.type = type;
    c.query = queryFor(root, system, c.started);
    candidates.push_back(std::move(c));
  }

  std::vector<Asked*> asked;
  for (Candidate& c : candidates) asked.push_back(&c);
  waitForAnswers(asked, system.driveAnswerWait);

  std::vector<DriveRecord> catalogue;
  for (Candidate& c : candidates) {
    if (answered(c)) {
      c.facts.hasMedium = c.query->hasMedium;
      c.facts.volumeName = c.query->volumeName;
    } else {
      c.facts.hasMedium = true;  // not answered yet: listed by its root path, never dropped
    }
    if (auto record = driveRecord(c.facts, options)) catalogue.push_back(std::move(*record));
  }
  return catalogue;
}

bool folderExists(const std::u16string& path) { return isFolderWith(systemCalls, path); }

std::vector<std::u16string> reachableFolders(const std::vector<std::u16string>& folders) {
  const SystemCalls system = systemCalls;
  std::vector<Asked> looks(folders.size());
  std::vector<Asked*> asked;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    looks[i].query = queryFor(folders[i], system, looks[i].started, true);
    asked.push_back(&looks[i]);
  }
  waitForAnswers(asked, system.driveAnswerWait);
  std::vector<std::u16string> there;
  for (std::size_t i = 0; i < folders.size(); ++i)
    if (answered(looks[i]) && looks[i].query->hasMedium) there.push_back(folders[i]);
  return there;
}

}  // namespace kestrune
