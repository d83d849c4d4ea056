// The DLL's definitions of the standard library's throw functions
// (src/base/library_throws.cpp): the memory failures keep their standard
// types, the rest arrive as a std::exception with the library's own message,
// and the string map, which once caught std::length_error, still refuses a
// count no memory could hold. It is built natively and for Windows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "persist/string_map.h"

namespace kestrune {
namespace {

// Kept from the optimiser, so that the calls below happen at run time.
volatile std::size_t hugeCount = std::numeric_limits<std::size_t>::max() / 2;
const char* volatile nullText = nullptr;

void substrPastTheEnd() { EXPECT_EQ(std::string("abc").substr(5), ""); }
void elementPastTheEnd() { EXPECT_EQ(std::vector<int>(2).at(7), 0); }
void vectorTooLarge() {
  std::vector<int> v;
  v.reserve(v.max_size() + 1);
}
void stringFromNull() { EXPECT_EQ(std::string(nullText), ""); }
void lockFails() { std::__throw_system_error(EINVAL); }

TEST(LibraryThrows, TheLibrarysErrorsCarryItsMessage) {
  const std::string invalid = std::strerror(EINVAL);
  const struct {
    const char* what;
    void (*run)();
    std::string message;
  } cases[] = {
      {"a position past a string's end", substrPastTheEnd,
       "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
      {"an element past a vector's end", elementPastTheEnd,
       "vector::_M_range_check: __n (which is 7) >= this->size() (which is 2)"},
      {"more than a vector can hold", vectorTooLarge, "vector::reserve"},
      {"a string from a null pointer", stringFromNull, "basic_string: construction from null is not valid"},
      {"a lock that fails", lockFails, invalid},
  };
  for (const auto& c : cases) {
    bool caught = false;
    try {
      c.run();
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << c.what << ": taken for a memory failure";
      caught = true;
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.message) << c.what;
      caught = true;
    }
    EXPECT_TRUE(caught) << c.what;
  }
}

TEST(LibraryThrows, MemoryFailuresKeepTheirStandardTypes) {
  std::allocator<char> bytes;
  EXPECT_THROW(static_cast<void>(bytes.allocate(hugeCount + 1)), std::bad_alloc);
  std::allocator<std::int32_t> words;
  EXPECT_THROW(static_cast<void>(words.allocate(hugeCount)), std::bad_array_new_length);
}

TEST(LibraryThrows, AFormatLongerThanTheMessageIsCut) {
  const std::string name(1000, 'x');
  try {
    std::__throw_out_of_range_fmt("%s: %zu%%", name.c_str(), std::size_t{42});
  } catch (const std::exception& error) {
    const std::string what = error.what();
    EXPECT_GT(what.size(), 200u);
    EXPECT_EQ(what, std::string(what.size(), 'x'));
    return;
  }
  ADD_FAILURE() << "nothing thrown";
}

TEST(LibraryThrows, TheStringMapRefusesACountNoMemoryHolds) {
  const std::size_t counts[] = {std::numeric_limits<std::size_t>::max(), hugeCount,
                                static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())};
  for (std::size_t count : counts) {
    StringMap<int> map;
    EXPECT_FALSE(map.reserve(count)) << count;
    EXPECT_TRUE(map.set(u"song.mp3", 7)) << count;
    ASSERT_NE(map.find(u"song.mp3"), nullptr) << count;
    EXPECT_EQ(map.find(u"song.mp3")->value, 7) << count;
  }
}

}  // namespace
}  // namespace kestrune
