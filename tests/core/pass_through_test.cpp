// The title pass-through count: each raise lets exactly one title request
// through, whichever threads raise and take.
#include "host/pass_through.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

TEST(TitlePassThrough, EachRaiseLetsOneRequestPass) {
  for (const int raises : {0, 1, 2, 5}) {
    PassThroughCount count;
    for (int i = 0; i < raises; ++i) count.raise();
    int passed = 0;
    for (int i = 0; i < raises + 3; ++i) passed += count.take() ? 1 : 0;
    EXPECT_EQ(passed, raises);
  }
}

TEST(TitlePassThrough, TakesAtZeroDoNotGoBelowIt) {
  PassThroughCount count;
  EXPECT_FALSE(count.take());
  EXPECT_FALSE(count.take());
  // Failed takes owe nothing: the next raise still lets one request pass.
  count.raise();
  EXPECT_TRUE(count.take());
  EXPECT_FALSE(count.take());
}

// Two loaders and a file operation raising while the hook takes: every
// raise is taken exactly once, and no take succeeds without a raise.
TEST(TitlePassThrough, RaisesAndTakesFromManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 5000;
  PassThroughCount count;
  std::atomic<int> lostTakes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      // A thread that has raised and not yet taken keeps the count above
      // zero, so its own take can never find it empty.
      for (int i = 0; i < kRounds; ++i) {
        count.raise();
        if (!count.take()) ++lostTakes;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(lostTakes.load(), 0);
  EXPECT_FALSE(count.take());
}

TEST(TitlePassThrough, RacingTakersShareOutExactlyTheRaises) {
  constexpr int kRaises = 2000;
  constexpr int kTakers = 8;
  constexpr int kAttempts = 1000;  // 8000 attempts for 2000 raises
  PassThroughCount count;
  std::atomic<int> passed{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; i < kRaises; ++i) count.raise();
  });
  for (int t = 0; t < kTakers; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kAttempts; ++i)
        if (count.take()) ++passed;
    });
  for (auto& th : threads) th.join();
  // The takers may finish before every raise: what is left stays for later.
  int left = 0;
  for (int i = 0; i <= kRaises && count.take(); ++i) ++left;
  EXPECT_EQ(passed.load() + left, kRaises);
}

// A pass that no title request took goes with its scope; one that was
// taken leaves nothing to withdraw. Two raisers may see their passes taken
// in either order: what is left afterwards is the same.
TEST(TitlePassThrough, AScopesPassGoesWhenNoRequestTookIt) {
  struct Case {
    const char* what;
    int takesInsideFirst;   // title requests while only the first scope is open
    int takesInsideBoth;    // while both are open
    int takesAfterFirst;    // after the first scope closed, the second still open
    int passedInAll;
  } cases[] = {
      {"no request at all", 0, 0, 0, 0},
      {"each scope's own request", 1, 1, 0, 2},
      {"the second's request arrives first", 0, 1, 0, 1},
      {"both requests while both are open", 0, 2, 0, 2},
      {"a stray request beyond the passes", 0, 3, 0, 2},
      {"the second's request after the first closed", 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassThroughCount count;
    int passed = 0;
    auto takes = [&](int n) {
      for (int i = 0; i < n; ++i) passed += count.take() ? 1 : 0;
    };
    {
      auto first = std::make_unique<PassThroughScope>(count);
      takes(c.takesInsideFirst);
      PassThroughScope second(count);
      takes(c.takesInsideBoth);
      first.reset();
      takes(c.takesAfterFirst);
    }
    EXPECT_EQ(passed, c.passedInAll);
    EXPECT_EQ(count.pending(), 0u) << "nothing lingers after the scopes";
    EXPECT_FALSE(count.take());
  }
}

// Scopes on many threads while the hook takes: nothing ever lingers.
TEST(TitlePassThrough, ScopesOnManyThreadsLeaveNoPassBehind) {
  PassThroughCount count;
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 3000; ++i) {
        PassThroughScope scope(count);
        if (i % 3 == 0) (void)count.take();
      }
    });
  std::thread hook([&] {
    while (!done) (void)count.take();
  });
  for (auto& th : threads) th.join();
  done = true;
  hook.join();
  EXPECT_EQ(count.pending(), 0u);
}

}  // namespace
}  // namespace kestrune
