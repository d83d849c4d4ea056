#include "base/posted_win.h"

#include "base/mutex.h"

namespace kestrune {

namespace {

// Every payload in flight, newest first, under one lock: posts come from
// any thread, takes and drains from the receiver's.
Mutex inFlightLock;
Posted* inFlight = nullptr;

}  // namespace

bool postOwned(HWND target, UINT message, WPARAM wparam, std::unique_ptr<Posted> payload) {
  if (!payload) return false;
  Posted* raw = payload.get();
  {
    // Listed before the post: the receiver may take it the moment it is posted.
    MutexHold hold(inFlightLock);
    raw->target_ = target;
    raw->previous_ = nullptr;
    raw->next_ = inFlight;
    if (inFlight) inFlight->previous_ = raw;
    inFlight = raw;
  }
  (void)payload.release();  // the list owns it now
  if (PostMessageW(target, message, wparam, reinterpret_cast<LPARAM>(raw))) return true;
  // Not posted: freed here, unless a drain has already freed it.
  takePosted(reinterpret_cast<LPARAM>(raw)).reset();
  return false;
}

std::unique_ptr<Posted> takePosted(LPARAM lparam) {
  const auto* wanted = reinterpret_cast<const Posted*>(lparam);
  if (!wanted) return nullptr;
  MutexHold hold(inFlightLock);
  // Found by address among the listed ones, so that a payload already
  // freed is never looked into.
  for (Posted* p = inFlight; p; p = p->next_) {
    if (p != wanted) continue;
    if (p->previous_) p->previous_->next_ = p->next_; else inFlight = p->next_;
    if (p->next_) p->next_->previous_ = p->previous_;
    p->previous_ = p->next_ = nullptr;
    return std::unique_ptr<Posted>(p);
  }
  return nullptr;
}

void drainPosted(HWND target) {
  Posted* drained = nullptr;
  {
    MutexHold hold(inFlightLock);
    for (Posted* p = inFlight; p;) {
      Posted* next = p->next_;
      if (p->target_ == target) {
        if (p->previous_) p->previous_->next_ = next; else inFlight = next;
        if (next) next->previous_ = p->previous_;
        p->previous_ = nullptr;
        p->next_ = drained;
        drained = p;
      }
      p = next;
    }
  }
  // Freed outside the lock: a payload's end may take time.
  while (drained) {
    std::unique_ptr<Posted> p(drained);
    drained = p->next_;
  }
}

}  // namespace kestrune
