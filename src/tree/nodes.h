// The plugin's nodes in the library tree: the root node, the drive nodes and
// the mapped-folder nodes, in that order, with the ids the host gave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/string_map.h"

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

// Characters of the selected-node key.
constexpr std::size_t kMaxSelectedKey = 41;

// Which node the library last named and which view a rebuilt tree opens
// again. Indexes are into the node table; -1 names none.
struct NavState {
  int currentNode = -1;   // the node the last library message about a node named
  int previousNode = -1;  // the current node before that message
  std::intptr_t dropTargetNode = -1;  // the node id the library last reported under a drag
  // The node whose view was opened last, found again by a rebuild: a drive's
  // root path or a mapped folder's name, at most 41 characters.
  std::u16string selectedKey;
  // A rebuild selected the node again: its next opening keeps pane 0's folder.
  bool keepFolder = false;
  // Node root folder -> the folder pane 0 last showed under that node.
  StringMap<std::u16string> lastFolders;

  void reset() {
    currentNode = previousNode = -1;
    dropTargetNode = -1;
  }
};

}  // namespace kestrune
