/*
 * Checks that a node table finds nodes by host id, answering with their place in the order of
 * adding or -1, and that it takes no more nodes once it is full.
 */
#include "tree/nodes.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(NodeTable, FindsByHostIdAndNeverMatchesIdZero) {
  NodeTable table;
  ASSERT_TRUE(table.add({NodeKind::Root, 0, {}, u"Browser"}));  // host gave no id
  ASSERT_TRUE(table.add({NodeKind::Drive, 1001, u"C:\\", u"C:"}));
  ASSERT_TRUE(table.add({NodeKind::Mapped, 1002, u"D:\\Music\\", u"Music"}));
  EXPECT_EQ(table.find(1001), 1);
  EXPECT_EQ(table.find(1002), 2);
  EXPECT_EQ(table.find(0), -1);
  EXPECT_EQ(table.find(999), -1);
}

TEST(NodeTable, HoldsRootDrivesAndMappedFoldersOnly) {
  NodeTable table;
  for (std::size_t i = 0; i < NodeTable::kRoom; ++i)
    ASSERT_TRUE(table.add({NodeKind::Drive, static_cast<std::intptr_t>(i + 1), {}, {}}));
  // The refused node leaves no trace: the size stays at the 59 already added and its id finds
  // nothing.
  EXPECT_FALSE(table.add({NodeKind::Mapped, 5000, {}, {}}));
  EXPECT_EQ(table.size(), 59u);
  EXPECT_EQ(table.find(5000), -1);
}

}  // namespace
}  // namespace kestrune
