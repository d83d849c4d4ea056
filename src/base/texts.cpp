/*
 * Looks texts up through one installed function pointer and puts numbered arguments into them. The
 * other readers go through text(), so they give empty strings while nothing is installed.
 */
#include "base/texts.h"

#include <atomic>

#include "base/utf8.h"

namespace kestrune {

namespace {

std::atomic<TextLookup> installed{nullptr};

}  // namespace

// The release half pairs with the acquire in text(): a thread that sees the new lookup also sees
// what was written before it was installed.
TextLookup installTexts(TextLookup lookup) { return installed.exchange(lookup, std::memory_order_acq_rel); }

std::u16string_view text(int id) {
  const TextLookup lookup = installed.load(std::memory_order_acquire);
  return lookup ? lookup(id) : std::u16string_view{};
}

std::string utf8Text(int id) {
  std::string out;
  (void)encodeUtf8(text(id), out);
  return out;
}

std::u16string formatText(int id, std::initializer_list<std::u16string_view> args) {
  const std::u16string_view pattern = text(id);
  std::u16string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    // A "%" that ends the pattern stays as it is. Inserted arguments are not scanned again: "%2 of
    // %1" with "%1" and "b" gives "b of %1".
    if (c != u'%' || i + 1 == pattern.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t next = pattern[++i];
    if (next >= u'1' && next <= u'9') {
      const auto n = static_cast<std::size_t>(next - u'1');
      if (n < args.size()) out.append(*(args.begin() + n));
    } else if (next == u'%') {
      out.push_back(u'%');
    } else {
      out.push_back(c);
      out.push_back(next);
    }
  }
  return out;
}

std::string formatUtf8(int id, std::initializer_list<std::u16string_view> args) {
  std::string out;
  (void)encodeUtf8(formatText(id, args), out);
  return out;
}

}  // namespace kestrune
