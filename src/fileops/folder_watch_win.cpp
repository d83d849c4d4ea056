#include "fileops/folder_watch_win.h"

#include <new>

#include "base/text_win.h"
#include "fileops/disk_win.h"
#include "fileops/fileops_win.h"

namespace kestrune {

namespace {

constexpr DWORD kBufferWords = 4096;  // 16 KiB: a few hundred names between two items
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

}  // namespace

HANDLE systemWatchFolder(const std::u16string& folder) {
  return CreateFileW(asW(folder), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
}

FolderWatch::~FolderWatch() { stop(); }

void FolderWatch::stop() {
  if (pending_) {
    // The system writes into the buffer until the read is cancelled.
    CancelIoEx(directory_.get(), &overlapped_);
    DWORD bytes = 0;
    GetOverlappedResult(directory_.get(), &overlapped_, &bytes, TRUE);
    pending_ = false;
  }
  directory_.reset();
}

void FolderWatch::start(const std::u16string& folder) {
  stop();
  folder_ = folder;
  directory_.reset(fileOpsCalls.watchFolder(folder));
  if (!directory_) return;
  if (!event_) event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!buffer_) buffer_.reset(new (std::nothrow) DWORD[kBufferWords]);
  if (!event_ || !buffer_ || !issue()) directory_.reset();
}

bool FolderWatch::issue() {
  overlapped_ = OVERLAPPED{};
  overlapped_.hEvent = event_.get();
  ResetEvent(event_.get());
  pending_ = ReadDirectoryChangesW(directory_.get(), buffer_.get(), kBufferWords * sizeof(DWORD), FALSE, kChanges,
                                   nullptr, &overlapped_, nullptr) != 0;
  return pending_;
}

// A name that came is looked at once (it is there: no scan); a name that
// went leaves the set only when the disk no longer has it, since the job's
// own item may stand under it again by now.
void FolderWatch::take(Listing& names, DWORD bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(buffer_.get());
  const auto* end = at + bytes;
  while (at + sizeof(FILE_NOTIFY_INFORMATION) <= end) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
    const std::size_t length = record->FileNameLength / sizeof(wchar_t);
    if (reinterpret_cast<const unsigned char*>(record->FileName + length) > end) break;
    const std::u16string name(asU16(record->FileName), length);
    const bool came = record->Action == FILE_ACTION_ADDED || record->Action == FILE_ACTION_RENAMED_NEW_NAME;
    const bool went = record->Action == FILE_ACTION_REMOVED || record->Action == FILE_ACTION_RENAMED_OLD_NAME;
    if ((came && !names.find(name)) || (went && names.find(name))) {
      const DiskFacts facts = diskFacts(folder_ + u'\\' + name);
      if (facts.present)
        names.add(Listed{name, facts.folder, facts.size, facts.writeTime});
      else
        names.remove(name);
    }
    if (record->NextEntryOffset == 0) break;
    at += record->NextEntryOffset;
  }
}

void FolderWatch::catchUp(Listing& names) {
  bool relist = false;
  while (pending_ && WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0) {
    DWORD bytes = 0;
    const bool read = GetOverlappedResult(directory_.get(), &overlapped_, &bytes, FALSE) != 0;
    pending_ = false;
    // No records: more changed than the buffer holds, and the folder is
    // read again once the next read is under way.
    if (read && bytes > 0)
      take(names, bytes);
    else
      relist = true;
    if (!issue()) directory_.reset();
  }
  if (relist && pending_) {
    Listing fresh;
    if (listFolder(folder_, fresh, false)) names = std::move(fresh);
  }
}

const Listed* FolderWatch::find(Listing& names, std::u16string_view name) {
  catchUp(names);
  if (const Listed* known = names.find(name)) return known;
  if (pending_ || folder_.empty()) return nullptr;
  const DiskFacts facts = diskFacts(folder_ + u'\\' + std::u16string(name));
  if (!facts.present) return nullptr;
  names.add(Listed{std::u16string(name), facts.folder, facts.size, facts.writeTime});
  return names.find(name);
}

}  // namespace kestrune
