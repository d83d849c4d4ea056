#include "tree/drives_win.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "base/text_win.h"
#include "base/thread_win.h"

namespace kestrune {

namespace {

// One drive's free-space and volume queries, shared by the thread that runs
// them and the enumeration that waits for them.
struct DriveQuery {
  std::u16string root;
  SystemCalls system;  // as they were when the query started
  UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  bool hasMedium = false;
  std::u16string volumeName;
  std::atomic<bool> late{false};  // the enumeration stopped waiting for it
};

std::atomic<bool> lateAnswer{false};

// Queries still running, or finished after their enumeration stopped
// waiting, by root. A dead drive has at most one thread at a time.
std::mutex queriesLock;
std::map<std::u16string, std::shared_ptr<DriveQuery>>& queries() {
  static std::map<std::u16string, std::shared_ptr<DriveQuery>> table;
  return table;
}

void queryMain(std::shared_ptr<DriveQuery>& holder) {
  DriveQuery& q = *holder;
  q.hasMedium = q.system.hasMedium(q.root);
  std::u16string name;
  if (q.system.volumeName(q.root, name)) q.volumeName = std::move(name);
  SetEvent(q.done.get());
  if (q.late.load()) lateAnswer = true;
}

// Starts the query of a drive, or finds the one still running for it (then
// `started` is false: an earlier build already waited for it in vain).
std::shared_ptr<DriveQuery> queryFor(const std::u16string& root, const SystemCalls& system, bool& started) {
  std::lock_guard<std::mutex> hold(queriesLock);
  auto& table = queries();
  started = false;
  if (const auto it = table.find(root); it != table.end()) return it->second;
  auto q = std::make_shared<DriveQuery>();
  q->root = root;
  q->system = system;
  if (!q->done) return nullptr;
  if (!startPinnedThread(&queryMain, std::make_unique<std::shared_ptr<DriveQuery>>(q))) return nullptr;
  table.emplace(root, q);
  started = true;
  return q;
}

void forget(const std::u16string& root) {
  std::lock_guard<std::mutex> hold(queriesLock);
  queries().erase(root);
}

bool isDone(const DriveQuery& q) { return WaitForSingleObject(q.done.get(), 0) == WAIT_OBJECT_0; }

}  // namespace

bool takeLateDriveAnswer() { return lateAnswer.exchange(false); }

std::vector<DriveRecord> enumerateDrives(const Options& options) {
  const SystemCalls system = systemCalls;
  SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);

  struct Candidate {
    DriveFacts facts;
    std::shared_ptr<DriveQuery> query;
    bool started = false;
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

  // All drives answer in parallel; the wait is bounded in all.
  const DWORD start = GetTickCount();
  for (Candidate& c : candidates) {
    if (!c.query || !c.started) continue;
    const DWORD elapsed = GetTickCount() - start;
    waitPumpingSent(c.query->done.get(), elapsed >= system.driveAnswerWait ? 0 : system.driveAnswerWait - elapsed);
  }

  std::vector<DriveRecord> catalogue;
  for (Candidate& c : candidates) {
    if (c.query && isDone(*c.query)) {
      c.facts.hasMedium = c.query->hasMedium;
      c.facts.volumeName = c.query->volumeName;
      forget(c.facts.root);
    } else {
      // Not answered yet: listed by its root path, never dropped.
      c.facts.hasMedium = true;
      if (c.query) {
        c.query->late = true;
        if (isDone(*c.query)) lateAnswer = true;  // it answered just now
      }
    }
    if (auto record = driveRecord(c.facts, options)) catalogue.push_back(std::move(*record));
  }
  return catalogue;
}

bool folderExists(const std::u16string& path) {
  if (path.size() < 2) return false;
  std::u16string folder = path.substr(0, path.size() - 1);
  if (folder.size() == 2 && folder[1] == u':') folder += u'\\';  // "D:" alone names the current folder of D
  const DWORD attributes = GetFileAttributesW(asW(folder));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kestrune
