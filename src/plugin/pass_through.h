// The count of title requests that the tracker's hook lets through to the
// player unanswered. Whoever is about to make the player ask for a file's
// title (a loader's length-and-title query, a play request, a file
// operation) raises it, from any thread; the hook takes one for each title
// request it passes on. Two loaders raising at once must let two requests
// through, so this is a count, not a flag.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrune {

class PassThroughCount {
 public:
  // One more title request may pass.
  void raise();
  // True, and one fewer may pass, when any may; the count never goes below 0.
  bool take();

 private:
  std::atomic<std::uint32_t> count_{0};
};

}  // namespace kestrune
