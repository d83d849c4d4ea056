/*
 * Moves slow shell icon lookups off the listing thread. While listing, iconOrAsk answers from the
 * cache or queues one question per extension, and waitFor notes which entries want the answer;
 * finish comes last, lets the helper drain the queue and fills the entries in. The helper starts
 * with the first question. If it cannot start, the shell is asked on the calling thread instead.
 */
#include "model/late_icons_win.h"

#include <objbase.h>

#include <new>

#include "base/ascii.h"
#include "base/mutex.h"
#include "base/system_calls_win.h"
#include "base/thread_win.h"

namespace kestrune::loading {

// `lock` guards the vectors, `next` and the two flags while the helper runs; `cache` is set before
// it starts. `paths` and `icons` keep the same length, so that an answer has its slot.
struct LateIconAsks {
  Mutex lock;
  IconCache* cache = nullptr;
  // Resets itself after one wait. A signal set between the helper's look at the queue and its wait
  // is kept, so no question is slept through.
  UniqueHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::vector<std::u16string> paths;  // one file of each extension asked for
  std::vector<std::int32_t> icons;    // the answers, -1 until given
  std::size_t next = 0;               // the first question the helper has not taken
  bool closed = false;                // no more questions come
  bool stop = false;                  // the load was abandoned
};

namespace {

struct HelperJob {
  LateIconAsks* asks;
};

void helperMain(HelperJob& job) {
  LateIconAsks& a = *job.asks;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // for the shell's icons
  for (;;) {
    std::u16string path;
    std::size_t at = 0;
    bool wait = false;
    {
      MutexHold hold(a.lock);
      // `stop` drops the questions still queued; `closed` lets them be answered first.
      if (a.stop || (a.closed && a.next == a.paths.size())) break;
      if (a.next < a.paths.size()) {
        at = a.next++;
        // Copied, since a later question may move the vector's strings once the lock is released.
        path = a.paths[at];
      } else {
        wait = true;
      }
    }
    if (wait) {
      WaitForSingleObject(a.wake.get(), INFINITE);
      continue;
    }
    // Asked without the lock, so that the listing can queue more questions during a slow shell
    // call.
    const std::int32_t icon =
        a.cache->iconFor(path, false, [](std::u16string_view p) { return systemCalls.shellIconIndex(p); });
    MutexHold hold(a.lock);
    a.icons[at] = icon;
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

std::int32_t askShell(std::u16string_view path) { return systemCalls.shellIconIndex(path); }

}  // namespace

LateIcons::LateIcons(IconCache* cache) : cache_(cache) {}

// The helper reads the questions until it is joined.
LateIcons::~LateIcons() { stop(); }

void LateIcons::stop() {
  if (!helper_) return;
  {
    MutexHold hold(asks_->lock);
    asks_->stop = true;
  }
  SetEvent(asks_->wake.get());
  WaitForSingleObject(helper_.get(), INFINITE);
  helper_.reset();
}

std::int32_t LateIcons::iconOrAsk(std::u16string_view path, std::int32_t& ask) {
  ask = -1;
  const std::u16string_view key = iconCacheKey(path, false);
  for (const auto& [known, question] : askedFor_)
    if (equalsFolded(known, key)) {
      ask = question;
      return -1;
    }
  std::int32_t icon = 0;
  if (cache_->cached(path, icon)) return icon;
  if (!helper_ && !noHelper_) {
    try {
      asks_ = std::make_unique<LateIconAsks>();
      asks_->cache = cache_;
      if (asks_->wake) helper_ = startPinnedThread(&helperMain, std::make_unique<HelperJob>(HelperJob{asks_.get()}));
    } catch (const std::bad_alloc&) {
    }
    // One failure is final: later extensions do not try to start a thread again.
    noHelper_ = !helper_;
  }
  if (noHelper_) return cache_->iconFor(path, false, askShell);
  try {
    {
      MutexHold hold(asks_->lock);
      asks_->paths.emplace_back(path);
      try {
        asks_->icons.push_back(-1);
      } catch (const std::bad_alloc&) {
        asks_->paths.pop_back();
        throw;
      }
    }
    askedFor_.emplace_back(key, static_cast<std::int32_t>(askedFor_.size()));
  } catch (const std::bad_alloc&) {
    return cache_->iconFor(path, false, askShell);
  }
  SetEvent(asks_->wake.get());
  ask = askedFor_.back().second;
  return -1;
}

// `ask` must be a question's number, not -1, as it indexes the answers. The entry's address must
// hold until finish has written the icon.
void LateIcons::waitFor(FileEntry& entry, std::int32_t ask) {
  try {
    waiting_.emplace_back(&entry, ask);
  } catch (const std::bad_alloc&) {
    // The entry keeps the icon its kind shows until the shell's comes.
  }
}

bool LateIcons::finishWhile(void* context, bool (*current)(void*)) {
  if (!helper_) return true;
  {
    MutexHold hold(asks_->lock);
    asks_->closed = true;
  }
  SetEvent(asks_->wake.get());
  // Wakes every 20 ms to see whether the load still counts. On false the helper is left running
  // and `helper_` set, so that stop() can join it.
  while (WaitForSingleObject(helper_.get(), 20) == WAIT_TIMEOUT)
    if (!current(context)) return false;  // the destructor waits for the call under way
  helper_.reset();
  for (const auto& [entry, ask] : waiting_) {
    // The helper has ended, so the answers are read without the lock. A negative one leaves the
    // entry's icon as it was.
    const std::int32_t icon = asks_->icons[static_cast<std::size_t>(ask)];
    if (icon >= 0) entry->icon = entry->normalIcon = icon;
  }
  return true;
}

}  // namespace kestrune::loading
