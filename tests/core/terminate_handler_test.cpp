// The DLL's terminate handler (src/base/terminate_handler.cpp), which stands
// in for the standard library's: it must still name what was thrown, give a
// standard exception's what(), and end the process.
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace kestrune {
namespace {

void throwRuntimeError() { throw std::runtime_error("disk full"); }
void throwInt() { throw 42; }
void terminateBare() { std::terminate(); }

// An exception that leaves a noexcept function ends in std::terminate with
// the exception in flight, as one escaping a thread's entry function would.
void uncaught(void (*run)()) noexcept { run(); }

TEST(TerminateHandlerDeathTest, SaysWhatWasThrownAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    void (*run)();
    const char* says;  // a regular expression over what the handler writes
  } cases[] = {
      {"a standard exception", throwRuntimeError,
       "terminate called after throwing an instance of 'St13runtime_error'\n  what\\(\\):  disk full\n"},
      {"anything else", throwInt, "terminate called after throwing an instance of 'i'\n$"},
      {"no exception in flight", terminateBare, "terminate called without an active exception\n"},
  };
  for (const auto& c : cases) EXPECT_DEATH(uncaught(c.run), c.says) << c.what;
}

}  // namespace
}  // namespace kestrune
