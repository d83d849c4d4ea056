/*
 * Appends nodes up to a fixed room and scans them in order, so the first matching id wins.
 */
#include "tree/nodes.h"

namespace kestrune {

bool NodeTable::add(NavNode node) {
  if (nodes_.size() >= kRoom) return false;
  nodes_.push_back(std::move(node));
  return true;
}

int NodeTable::find(std::intptr_t id) const {
  if (id == 0) return -1;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace kestrune
