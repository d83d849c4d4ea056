// The title requests that the tracker's hook lets through to the player
// unanswered. Whoever is about to make the player ask for a file's title (a
// loader's length-and-title query, a play request, a file operation) raises
// a pass, from any thread; the hook takes one for each title request it
// passes on. Two loaders raising at once must let two requests through, so
// passes are counted, not a flag.
//
// A player need not ask for a title for every request that might make it
// ask. A pass that no title request took would linger and later let a
// request through that the hook must answer (a playing position's title
// would be lost), so the raiser withdraws its pass once its own request to
// the player has returned. Passes are taken oldest first; which raiser's
// pass a title request takes does not matter, only how many are left.
#pragma once

#include <cstdint>
#include <vector>

#include "base/mutex.h"

namespace kestrune {

class PassThroughCount {
 public:
  using Ticket = std::uint64_t;

  // One more title request may pass; the ticket names this pass.
  Ticket raise();
  // True, and one pass fewer, when there is any; never goes below none.
  bool take();
  // The raiser's request has returned: its pass goes if nothing took it.
  void withdraw(Ticket ticket);
  std::size_t pending() const;

 private:
  mutable Mutex lock_;
  std::vector<Ticket> passes_;  // oldest first
  Ticket next_ = 1;
};

// Raises a pass for its lifetime: made just before a request to the player
// that may make it ask for a title, gone once the request has returned.
class PassThroughScope {
 public:
  explicit PassThroughScope(PassThroughCount& count) : count_(count), ticket_(count.raise()) {}
  ~PassThroughScope() { count_.withdraw(ticket_); }
  PassThroughScope(const PassThroughScope&) = delete;
  PassThroughScope& operator=(const PassThroughScope&) = delete;

 private:
  PassThroughCount& count_;
  PassThroughCount::Ticket ticket_;
};

}  // namespace kestrune
