// The plugin's nodes in the library tree: the root node, the drive nodes and
// the mapped-folder nodes, in that order, with the ids the host gave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

enum class NodeKind { Root, Drive, Mapped };

struct NavNode {
  NodeKind kind = NodeKind::Root;
  std::intptr_t id = 0;      // the host's node id; 0 when the host gave none
  std::u16string path;       // root folder of a drive or mapped folder
  std::u16string title;
  std::int32_t index = -1;   // the drive's catalogue index or the mapped folder's index
};

class NodeTable {
 public:
  // The root, 26 drives and 32 mapped folders.
  static constexpr std::size_t kRoom = 1 + 26 + 32;

  void clear() { nodes_.clear(); }
  void truncate(std::size_t count) {
    if (nodes_.size() > count) nodes_.resize(count);
  }
  bool add(NavNode node);  // false when the table is full
  std::size_t size() const { return nodes_.size(); }
  const NavNode& operator[](std::size_t i) const { return nodes_[i]; }
  NavNode& operator[](std::size_t i) { return nodes_[i]; }

  // Index of the node with this host id, or -1. An id of 0 names no node:
  // the host answers 0 when it could not add one.
  int find(std::intptr_t id) const;

 private:
  std::vector<NavNode> nodes_;
};

}  // namespace kestrune
