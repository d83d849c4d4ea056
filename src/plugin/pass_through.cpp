#include "plugin/pass_through.h"

namespace kestrune {

void PassThroughCount::raise() { count_.fetch_add(1); }

bool PassThroughCount::take() {
  std::uint32_t seen = count_.load();
  // A blind decrement would wrap below zero when two takers race for the
  // last raise; the exchange only lands on the value it saw.
  while (seen > 0)
    if (count_.compare_exchange_weak(seen, seen - 1)) return true;
  return false;
}

}  // namespace kestrune
