#include "model/folder_walk_win.h"

#include "base/handles_win.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "host/file_queries_win.h"
#include "model/entry.h"

namespace kestrune {

ListedCalls<FolderWalkCalls> folderWalkCalls{FolderWalkCalls{&GetTickCount}};

namespace {

std::wstring searchPattern(const std::u16string& folder) {
  // The walk keeps to paths of 259 characters, which the plain form takes.
  return toW(folder) + L'*';
}

bool listFolder(const std::u16string& folder, std::vector<WalkItem>& items) {
  WIN32_FIND_DATAW data{};
  const std::wstring pattern = searchPattern(folder);
  HANDLE first = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
    first = FindFirstFileW(pattern.c_str(), &data);  // a system without the newer forms
  const UniqueFind found(first);
  if (!found) return false;
  do {
    WalkItem item;
    item.name = asU16(data.cFileName);
    item.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    item.passedBy = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
                    (item.folder && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    items.push_back(std::move(item));
  } while (FindNextFileW(found.get(), &data));
  return true;
}

// The walk's thread: the real disk, the player's answers about file types,
// and the songs handed over in batches.
class WalkJob final : public WalkSource {
 public:
  explicit WalkJob(FolderWalkSetup setup) : setup_(std::move(setup)), host_(setup_.player, setup_.passes, nullptr) {}

  void run() {
    lastPost_ = lastProgress_ = folderWalkCalls.tickCount();
    WalkCounts counts{};
    try {
      counts = walkSongs(setup_.folder, setup_.filter, *this);
    } catch (const std::bad_alloc&) {
      counts.songs = found_;  // what was found goes to the player; the rest is not played
      counts.stopped = true;
    }
    if (!current()) return;  // a newer walk, or quit: nothing more goes to the player
    news().ended = true;
    news_->counts = counts;
    (void)post(folderWalkCalls.tickCount());
  }

  bool list(const std::u16string& folder, std::vector<WalkItem>& items) override { return listFolder(folder, items); }
  EntryKind kindOf(const std::u16string& path, std::u16string_view name) override {
    return classifyFile(name, [&](std::u16string_view) { return host_.type(path, extensionOf(name)); });
  }
  bool found(std::u16string path) override {
    if (!current()) return false;
    news().pathLists.push_back(onePathList(path));
    const DWORD now = folderWalkCalls.tickCount();
    if (now - lastProgress_ >= kWalkProgressEveryMs) {
      lastProgress_ = now;
      news_->progress = true;
    }
    // The first song at once, so that it plays while the walk goes on.
    const bool due = found_++ == 0 || news_->progress || news_->pathLists.size() >= kWalkBatchSongs ||
                     now - lastPost_ >= kWalkBatchEveryMs;
    return !due || post(now);
  }
  bool stopping() override { return !current(); }

 private:
  bool current() const { return setup_.token->current.load(std::memory_order_acquire) == setup_.id; }
  FolderWalkNews& news() {
    if (!news_) news_ = std::make_unique<FolderWalkNews>();
    return *news_;
  }
  // False when the UI thread takes no more.
  bool post(DWORD now) {
    lastPost_ = now;
    news().id = setup_.id;
    news_->found = found_;
    return postOwned(setup_.target, setup_.message, 0, std::move(news_));
  }

  FolderWalkSetup setup_;
  FileQueries host_;
  std::unique_ptr<FolderWalkNews> news_;
  DWORD lastPost_ = 0;
  DWORD lastProgress_ = 0;
  std::int64_t found_ = 0;
};

void walkMain(WalkJob& job) { job.run(); }

}  // namespace

bool startFolderWalk(FolderWalkSetup setup) {
  if (!setup.token || !setup.passes) return false;
  return static_cast<bool>(startPinnedThread(&walkMain, std::make_unique<WalkJob>(std::move(setup))));
}

}  // namespace kestrune
