#include "host/pass_through.h"

#include <algorithm>

namespace kestrune {

PassThroughCount::Ticket PassThroughCount::raise() {
  MutexHold hold(lock_);
  const Ticket ticket = next_++;
  passes_.push_back(ticket);
  return ticket;
}

bool PassThroughCount::take() {
  MutexHold hold(lock_);
  if (passes_.empty()) return false;
  passes_.erase(passes_.begin());
  return true;
}

void PassThroughCount::withdraw(Ticket ticket) {
  MutexHold hold(lock_);
  const auto it = std::find(passes_.begin(), passes_.end(), ticket);
  if (it != passes_.end()) passes_.erase(it);
}

std::size_t PassThroughCount::pending() const {
  MutexHold hold(lock_);
  return passes_.size();
}

}  // namespace kestrune
