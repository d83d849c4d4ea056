/*
 * Checks StringMap, whose iteration order is part of what callers see: keys are grouped in buckets
 * by bucketCode, a new bucket goes to the front, and a new key goes in second place behind the
 * head of its bucket. Small tests spell that order out for chosen keys. A random run then compares
 * the map with Model, which keeps the same order in plain lists, and the last test puts thousands
 * of keys in one bucket.
 */
#include "persist/string_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace kestrune {
namespace {

// Reads the order through nodeAt, which gives null outside 0 .. count() - 1, so the loop must stay
// within count().
std::vector<std::u16string> order(const StringMap<int>& m) {
  std::vector<std::u16string> keys;
  for (std::int32_t i = 0; i < m.count(); ++i) keys.push_back(m.nodeAt(i)->key);
  return keys;
}

TEST(StringMap, BucketCodesAndIterationOrder) {
  EXPECT_EQ(bucketCode(u""), 0);
  EXPECT_EQ(bucketCode(u"A"), 65);
  // The code is the low byte of the sum of the characters: 3 * 107 = 321 and 321 - 256 = 65, the
  // code of "A". "zzM" gives 122 + 122 + 77 = 321 as well.
  EXPECT_EQ(bucketCode(u"kkk"), 65);
  EXPECT_EQ(bucketCode(u"zzM"), 65);
  EXPECT_EQ(bucketCode(u"\uFFFF\u0002"), 1);  // the sum wraps into the low byte
  StringMap<int> m;
  m.set(u"A", 1);
  m.set(u"B", 2);
  m.set(u"kkk", 3);
  m.set(u"zzM", 4);
  // "A" opens bucket 65 and "B" opens 66 in front of it. "kkk" goes in behind "A", then "zzM" also
  // goes right behind "A" and pushes "kkk" back.
  EXPECT_EQ(order(m), (std::vector<std::u16string>{u"B", u"A", u"zzM", u"kkk"}));
  EXPECT_EQ(m.nodeAt(-1), nullptr);
  EXPECT_EQ(m.nodeAt(4), nullptr);
  // Removing a bucket head promotes its chain in the same place.
  EXPECT_TRUE(m.remove(u"A"));
  EXPECT_EQ(order(m), (std::vector<std::u16string>{u"B", u"zzM", u"kkk"}));
  EXPECT_EQ(m.get(u"kkk"), 3);
  EXPECT_FALSE(m.remove(u"A"));
  EXPECT_FALSE(m.remove(u"Mzz"));  // absent, though its bucket is in use
  EXPECT_EQ(m.count(), 3);
}

TEST(StringMap, KeysAreExactAndAnagramsShareABucket) {
  StringMap<std::u16string> m;
  m.set(u"ab", u"1");
  m.set(u"ba", u"2");
  m.set(u"Music\\a.mp3", u"x");
  // Differs from the key before it in case alone and must stay a separate entry.
  m.set(u"music\\a.mp3", u"y");
  m.set(u"", u"empty");
  EXPECT_EQ(m.get(u"ab"), u"1");
  EXPECT_EQ(m.get(u"ba"), u"2");
  EXPECT_EQ(m.get(u"Music\\a.mp3"), u"x");
  EXPECT_EQ(m.get(u"music\\a.mp3"), u"y");
  EXPECT_EQ(m.get(u""), u"empty");
  EXPECT_EQ(m.count(), 5);
  m.set(u"ab", u"3");  // replace keeps the place and the count
  EXPECT_EQ(m.get(u"ab"), u"3");
  EXPECT_EQ(m.count(), 5);
  EXPECT_EQ(m.take(u"ba"), std::optional<std::u16string>(u"2"));
  m.clear();
  EXPECT_EQ(m.count(), 0);
  EXPECT_EQ(m.nodeAt(0), nullptr);
  EXPECT_EQ(m.find(u"ab"), nullptr);
}

// A reference model of the order: a list of buckets, each a list of keys.
struct Model {
  // No bucket in this list is ever empty, and a key stands in exactly one bucket while it is in
  // values. set and remove both rely on this.
  std::vector<std::pair<std::uint8_t, std::vector<std::u16string>>> buckets;
  std::map<std::u16string, int> values;

  // A key that is already present keeps its place and just gets the new value. Otherwise it opens
  // a bucket at the front or goes in behind the head of its own; begin() + 1 is valid because a
  // bucket holds at least one key.
  void set(const std::u16string& k, int v) {
    if (!values.count(k)) {
      auto it = std::find_if(buckets.begin(), buckets.end(), [&](auto& b) { return b.first == bucketCode(k); });
      if (it == buckets.end()) buckets.insert(buckets.begin(), {bucketCode(k), {k}});
      else it->second.insert(it->second.begin() + 1, k);
    }
    values[k] = v;
  }
  bool remove(const std::u16string& k) {
    // Erasing from values first also answers whether the key existed, so an absent key leaves the
    // buckets alone.
    if (!values.erase(k)) return false;
    for (auto it = buckets.begin(); it != buckets.end(); ++it) {
      auto& keys = it->second;
      auto at = std::find(keys.begin(), keys.end(), k);
      if (at == keys.end()) continue;
      keys.erase(at);
      // An emptied bucket has to go, or set would later step past its end. The erase makes the
      // iterator invalid, so the loop must be left straight after it.
      if (keys.empty()) buckets.erase(it);
      break;
    }
    return true;
  }
  std::vector<std::u16string> order() const {
    std::vector<std::u16string> o;
    for (auto& b : buckets) o.insert(o.end(), b.second.begin(), b.second.end());
    return o;
  }
};

TEST(StringMap, MatchesAReferenceModelOverRandomOperations) {
  // A fixed seed repeats the same operations in each run, so a reported step can be reached again.
  std::mt19937 rng(7);
  // Short keys over a small alphabet, so buckets collide often.
  auto randomKey = [&] {
    std::u16string k;
    // Lengths 0 to 3 over four letters give 1 + 4 + 16 + 64 = 85 keys, the empty one among them,
    // so sets often replace and removes often hit.
    const int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) k.push_back(static_cast<char16_t>(u'a' + rng() % 4));
    return k;
  };
  StringMap<int> m;
  Model model;
  for (int step = 0; step < 4000; ++step) {
    const unsigned op = rng() % 100;
    const std::u16string k = randomKey();
    // Of 100 draws about 55 set, 43 remove and 2 clear, which lets the map grow between clears.
    if (op < 55) {
      const int v = static_cast<int>(rng() % 1000) + 1;
      ASSERT_TRUE(m.set(k, v));
      model.set(k, v);
    } else if (op < 98) {
      ASSERT_EQ(m.remove(k), model.remove(k)) << step;
    } else {
      m.clear();
      model = Model{};
    }
    ASSERT_EQ(m.count(), static_cast<std::int32_t>(model.values.size())) << step;
    ASSERT_EQ(order(m), model.order()) << step;
    std::vector<std::u16string> walked;
    // forEach is checked as well as nodeAt, since both have to give the same order.
    m.forEach([&](const std::u16string& key, int) { walked.push_back(key); });
    ASSERT_EQ(walked, model.order()) << step;
    for (const auto& [key, value] : model.values) ASSERT_EQ(m.get(key), value);
  }
}

TEST(StringMap, NodeAtJumpsBackAndForth) {
  StringMap<int> m;
  // Ten letters, each repeated 1 to 5 times, make 50 different keys: i = 7 gives "bbb".
  for (int i = 0; i < 50; ++i) m.set(std::u16string(1 + i % 5, static_cast<char16_t>(u'a' + i / 5)), i);
  std::vector<std::u16string> forward;
  for (int i = 0; i < m.count(); ++i) forward.push_back(m.nodeAt(i)->key);
  // The indexes step back, repeat, and touch both ends, so an answer must not depend on the node
  // asked for before.
  for (int i : {10, 3, 3, 40, 0, 49, 25}) EXPECT_EQ(m.nodeAt(i)->key, forward[i]) << i;
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

TEST(StringMap, ManyKeysOfOneBucketStayFindableThroughGrowthAndRemoval) {
  // Every key is made to have bucket code 7, so all share one chain.
  StringMap<int> m;
  std::vector<std::u16string> keys;
  for (int i = 0; i < 3000; ++i) {
    // The second character is different for each i, which keeps the keys distinct whatever the
    // third becomes.
    std::u16string k = u"k" + std::u16string(1, static_cast<char16_t>(0x100 + i));
    // For i = 0 the code so far is 107; (7 - 107) & 0xFF is 156, and 107 + 156 = 263 has the low
    // byte 7.
    k.push_back(static_cast<char16_t>((7 - bucketCode(k)) & 0xFF));  // fix the code to 7
    ASSERT_EQ(bucketCode(k), 7);
    keys.push_back(k);
    ASSERT_TRUE(m.set(k, i));
  }
  // keys[0] was the head of the chain, so this also promotes keys[2999] to head. It is odd and
  // stays there, and the even keys set again below go in behind it one after another.
  for (int i = 0; i < 3000; i += 2) ASSERT_TRUE(m.remove(keys[i]));
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(m.find(keys[i]) != nullptr, i % 2 == 1) << i;
  for (int i = 0; i < 3000; i += 2) ASSERT_TRUE(m.set(keys[i], -i));
  EXPECT_EQ(m.count(), 3000);
  EXPECT_EQ(m.get(keys[2]), -2);
  // Newest first within the bucket: the last key set again is the second node.
  EXPECT_EQ(m.nodeAt(1)->key, keys[2998]);
}

}  // namespace
}  // namespace kestrune
