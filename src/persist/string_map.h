// StringMap: the plugin's map from a UTF-16 key to a value, a hash table of
// 256 bucket codes with a stable iteration order that the positions file and
// the positions editor walk by index.
//
// Order: the buckets in use, newest bucket first; within a bucket its head,
// then the keys added to it later, newest first. The bucket heads are found
// through a 256-entry index, and a key through a hash index of its own, so
// that neither a lookup nor a load of tens of thousands of songs walks the
// long chains that 256 bucket codes give. Values are held by value: replacing
// a value destroys the old one, while Remove hands the value back to the
// caller (take).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// The low 8 bits of the sum of the key's code units.
constexpr std::uint8_t bucketCode(std::u16string_view key) {
  std::uint32_t sum = 0;
  for (char16_t c : key) sum += c;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

template <typename V>
class StringMap {
 public:
  struct Node {
    std::uint8_t code = 0;
    std::u16string key;
    V value{};
    std::int32_t chainNext = -1;   // next node of the same bucket
    std::int32_t bucketNext = -1;  // on a bucket head: the next bucket's head
    std::int32_t bucketPrev = -1;  // on a bucket head: the previous bucket's head
    std::size_t hash = 0;
    bool used = false;
  };

  // Inserts or replaces. False (map unchanged) when memory ran out.
  bool set(std::u16string_view key, V value) {
    return place(key, std::move(value), [key](std::u16string& to) { to.assign(key); });
  }
  // The same, keeping the key's own string instead of a copy: a load of
  // many keys never holds each twice.
  bool setOwned(std::u16string&& key, V value) {
    return place(key, std::move(value), [&key](std::u16string& to) { to = std::move(key); });
  }

  const Node* find(std::u16string_view key) const {
    const std::int32_t i = findIndex(key);
    return i < 0 ? nullptr : &nodes_[i];
  }
  Node* find(std::u16string_view key) {
    const std::int32_t i = findIndex(key);
    return i < 0 ? nullptr : &nodes_[i];
  }

  // The value, or the empty value when the key is absent.
  V get(std::u16string_view key) const {
    const Node* n = find(key);
    return n ? n->value : V{};
  }

  // Removes the key; the value passes to the caller.
  std::optional<V> take(std::u16string_view key) {
    const std::size_t slot = findSlot(key, hashOf(key));
    if (slot == kNoSlot) return std::nullopt;
    const std::int32_t i = slots_[slot];
    if (heads_[nodes_[i].code] == i) {
      unlinkHead(i);
    } else {
      std::int32_t prev = heads_[nodes_[i].code];
      while (nodes_[prev].chainNext != i) prev = nodes_[prev].chainNext;
      nodes_[prev].chainNext = nodes_[i].chainNext;
    }
    slots_[slot] = kDeleted;
    ++deleted_;
    std::optional<V> value(std::move(nodes_[i].value));
    release(i);
    --count_;
    cursorIndex_ = -1;
    return value;
  }
  bool remove(std::u16string_view key) { return take(key).has_value(); }

  // The n-th node in iteration order, or null. Walking n = 0, 1, 2, ...
  // continues from the previous position, so a whole walk is linear.
  const Node* nodeAt(std::int32_t n) const {
    if (n < 0 || n >= count_) return nullptr;
    std::int32_t i, at;
    if (cursorIndex_ >= 0 && n >= cursorIndex_) {
      i = cursorNode_;
      at = cursorIndex_;
    } else {
      i = head_;
      at = 0;
    }
    for (; at < n; ++at) i = nextInOrder(i);
    cursorIndex_ = n;
    cursorNode_ = i;
    return &nodes_[i];
  }

  template <typename F>
  void forEach(F&& f) const {
    for (std::int32_t b = head_; b >= 0; b = nodes_[b].bucketNext)
      for (std::int32_t i = b; i >= 0; i = nodes_[i].chainNext) f(nodes_[i].key, nodes_[i].value);
  }

  std::int32_t count() const { return count_; }

  // Makes room for `keys` keys in all; false when memory ran out or when
  // no memory could hold that many (a count read from a damaged file). The
  // sizes are checked here rather than left to the vectors' length_error:
  // the DLL throws no std::length_error (base/library_throws.cpp).
  bool reserve(std::size_t keys) {
    if (keys > nodes_.max_size() || keys > free_.max_size() || keys > (slots_.max_size() - 4) / 4)
      return false;
    try {
      nodes_.reserve(keys);
      free_.reserve(keys);
      reserveIndex(static_cast<std::int32_t>(keys));
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  void clear() {
    nodes_.clear();
    free_.clear();
    slots_.clear();
    deleted_ = 0;
    heads_.fill(-1);
    head_ = -1;
    count_ = 0;
    cursorIndex_ = -1;
  }

 private:
  template <typename Store>
  bool place(std::u16string_view key, V value, Store&& storeKey) {
    if (Node* n = find(key)) {
      n->value = std::move(value);
      return true;
    }
    std::int32_t index = -1;
    try {
      reserveIndex(count_ + 1);
      index = allocate();
    } catch (const std::bad_alloc&) {
      if (index >= 0) release(index);
      return false;
    }
    Node& node = nodes_[index];
    node.code = bucketCode(key);
    node.hash = hashOf(key);
    try {
      storeKey(node.key);  // `key` may view the string that moves here
    } catch (const std::bad_alloc&) {
      release(index);
      return false;
    }
    node.value = std::move(value);
    node.used = true;
    link(index);
    indexInsert(index);
    ++count_;
    cursorIndex_ = -1;
    return true;
  }

  static constexpr std::int32_t kEmpty = -1;
  static constexpr std::int32_t kDeleted = -2;
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  static std::size_t hashOf(std::u16string_view key) { return std::hash<std::u16string_view>{}(key); }

  std::int32_t findIndex(std::u16string_view key) const {
    const std::size_t slot = findSlot(key, hashOf(key));
    return slot == kNoSlot ? -1 : slots_[slot];
  }

  // Open addressing with linear probing over node indexes.
  std::size_t findSlot(std::u16string_view key, std::size_t hash) const {
    if (slots_.empty()) return kNoSlot;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      const std::int32_t i = slots_[s];
      if (i == kEmpty) return kNoSlot;
      if (i >= 0 && nodes_[i].hash == hash && nodes_[i].key == key) return s;
    }
  }

  void indexInsert(std::int32_t node) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = nodes_[node].hash & mask;
    while (slots_[s] >= 0) s = (s + 1) & mask;
    if (slots_[s] == kDeleted) --deleted_;
    slots_[s] = node;
  }

  // Keeps the index at most half full (deleted slots counted), so probes stay short.
  void reserveIndex(std::int32_t keys) {
    const std::size_t needed = 2 * (static_cast<std::size_t>(keys) + deleted_);
    if (slots_.size() >= needed && !slots_.empty()) return;
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(keys) + 2) size *= 2;
    std::vector<std::int32_t> fresh(size, kEmpty);
    slots_.swap(fresh);
    deleted_ = 0;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].used) indexInsert(static_cast<std::int32_t>(i));
  }

  std::int32_t nextInOrder(std::int32_t i) const {
    if (nodes_[i].chainNext >= 0) return nodes_[i].chainNext;
    return nodes_[heads_[nodes_[i].code]].bucketNext;
  }

  std::int32_t allocate() {
    if (!free_.empty()) {
      const std::int32_t i = free_.back();
      free_.pop_back();
      return i;
    }
    // Room for every node in the free list, so that release never
    // allocates; grown by doubling, as one more slot each time would copy
    // the whole list on every insert.
    if (free_.capacity() < nodes_.size() + 1) free_.reserve(std::max(nodes_.size() + 1, 2 * free_.capacity()));
    nodes_.emplace_back();
    return static_cast<std::int32_t>(nodes_.size() - 1);
  }

  void release(std::int32_t i) {
    nodes_[i] = Node{};
    free_.push_back(i);
  }

  void link(std::int32_t i) {
    Node& node = nodes_[i];
    const std::int32_t h = heads_[node.code];
    if (h >= 0) {
      node.chainNext = nodes_[h].chainNext;
      nodes_[h].chainNext = i;
      return;
    }
    node.bucketNext = head_;
    if (head_ >= 0) nodes_[head_].bucketPrev = i;
    head_ = i;
    heads_[node.code] = i;
  }

  // Takes a bucket head out: its chain's first node takes its place in the
  // bucket list, or the bucket leaves the list.
  void unlinkHead(std::int32_t i) {
    Node& old = nodes_[i];
    const std::int32_t next = old.chainNext;
    if (next >= 0) {
      Node& promoted = nodes_[next];
      promoted.bucketNext = old.bucketNext;
      promoted.bucketPrev = old.bucketPrev;
      if (old.bucketNext >= 0) nodes_[old.bucketNext].bucketPrev = next;
      if (old.bucketPrev >= 0) nodes_[old.bucketPrev].bucketNext = next;
      else head_ = next;
      heads_[old.code] = next;
      return;
    }
    if (old.bucketNext >= 0) nodes_[old.bucketNext].bucketPrev = old.bucketPrev;
    if (old.bucketPrev >= 0) nodes_[old.bucketPrev].bucketNext = old.bucketNext;
    else head_ = old.bucketNext;
    heads_[old.code] = -1;
  }

  std::vector<Node> nodes_;
  std::vector<std::int32_t> free_;
  std::vector<std::int32_t> slots_;  // the hash index: node indexes, kEmpty or kDeleted
  std::size_t deleted_ = 0;
  std::array<std::int32_t, 256> heads_ = filledHeads();
  std::int32_t head_ = -1;
  std::int32_t count_ = 0;
  mutable std::int32_t cursorIndex_ = -1;
  mutable std::int32_t cursorNode_ = -1;

  static constexpr std::array<std::int32_t, 256> filledHeads() {
    std::array<std::int32_t, 256> a{};
    for (auto& x : a) x = -1;
    return a;
  }
};

}  // namespace kestrune
