// The drive catalogue's decisions, the watcher's snapshot and the node plan.
#include "tree/drives.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace kestrune {
namespace {

// The list is split at blanks, tabs, commas and semicolons, and a piece counts when it is a single
// letter in either case. "c; D,e" therefore excludes C, D and E, while "c:" and "cd" exclude
// nothing.
TEST(Drives, Exclusion) {
  struct Case {
    const char16_t* excludedDrives;
    const char16_t* root;
    bool excluded;
  };
  const Case cases[] = {
      {u"c; D,e", u"C:\\", true}, {u"c; D,e", u"D:\\", true}, {u"c; D,e", u"E:\\", true},
      {u"c; D,e", u"F:\\", false}, {u"c:", u"C:\\", false},   {u"cd", u"C:\\", false},
      {u"\tz\t", u"Z:\\", true},  {u"", u"C:\\", false},       {u";;,, ", u"C:\\", false},
      {u"x", u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isExcluded(c.root, c.excludedDrives), c.excluded) << (&c - cases);
}

TEST(Drives, ClassSettings) {
  struct Case {
    std::uint8_t Options::*setting;
    std::vector<std::int32_t> types;
  };
  const Case cases[] = {
      {&Options::showHardDrives, {kDriveFixed}},
      {&Options::showDiskDrives, {kDriveCd, kDriveAudioCd}},
      {&Options::showRemovableDrives, {kDriveRemovable}},
      {&Options::showNetworkDrives, {kDriveRemote}},
      {&Options::showOtherDrives, {kDriveUnknown, kDriveRam}},
  };
  for (const Case& c : cases) {
    // The options are fresh for each class, so exactly one setting is switched off before the
    // second loop. Turning off showDiskDrives, for example, hides both kDriveCd and kDriveAudioCd.
    Options o;
    for (std::int32_t t : c.types) EXPECT_TRUE(driveTypeShown(t, o)) << t;
    o.*(c.setting) = 0;
    for (std::int32_t t : c.types) EXPECT_FALSE(driveTypeShown(t, o)) << t;
  }
  Options all;
  // These types belong to no setting and stay hidden although the defaults show every class.
  for (std::int32_t never : {std::int32_t{kDriveNoRoot}, 8, -1, 99}) EXPECT_FALSE(driveTypeShown(never, all)) << never;
}

// A label is the volume name with the drive letter in brackets, as long as it fits in 20
// characters: fifteen characters and " (F:)" make 20, sixteen make 21 and fall back to the root.
// The root also stands in when the volume has no name or showDriveNames is off. A CD drive becomes
// kDriveAudioCd when its volume is spelled exactly "Audio CD", whatever the label shows.
TEST(Drives, LabelsAndTypes) {
  struct Case {
    const char16_t* root;
    std::int32_t type;
    bool medium;
    const char16_t* volume;
    bool showDriveNames, showEmptyDrives;
    bool listed;
    const char16_t* label;
    std::int32_t recordType;
  };
  const Case cases[] = {
      {u"D:\\", kDriveFixed, true, u"Music", true, true, true, u"Music (D:)", kDriveFixed},
      {u"D:\\", kDriveFixed, true, u"Music", false, true, true, u"D:\\", kDriveFixed},
      {u"E:\\", kDriveCd, true, u"Audio CD", true, true, true, u"Audio CD (E:)", kDriveAudioCd},
      {u"E:\\", kDriveCd, true, u"Audio CD", false, true, true, u"E:\\", kDriveAudioCd},
      {u"E:\\", kDriveCd, true, u"AUDIO CD", true, true, true, u"AUDIO CD (E:)", kDriveCd},
      {u"F:\\", kDriveRemovable, true, u"123456789012345", true, true, true, u"123456789012345 (F:)",
       kDriveRemovable},
      {u"F:\\", kDriveRemovable, true, u"1234567890123456", true, true, true, u"F:\\", kDriveRemovable},
      {u"G:\\", kDriveRemovable, false, u"", true, true, true, u"G:\\", kDriveRemovable},
      {u"G:\\", kDriveRemovable, false, u"", true, false, false, u"", 0},
      {u"H:\\", kDriveRemote, true, u"", true, true, true, u"H:\\", kDriveRemote},
  };
  for (const Case& c : cases) {
    Options o;
    o.showDriveNames = c.showDriveNames;
    o.showEmptyDrives = c.showEmptyDrives;
    const auto r = driveRecord(DriveFacts{c.root, c.type, c.medium, c.volume}, o);
    ASSERT_EQ(r.has_value(), c.listed);
    // After the ASSERT an empty r is an expected one: the drive without a medium while
    // showEmptyDrives is off, whose label and type in the table go unread.
    if (!r) continue;
    EXPECT_EQ(r->root, c.root);
    EXPECT_EQ(r->label, c.label);
    EXPECT_LE(r->label.size(), 20u);
    EXPECT_EQ(r->type, c.recordType);
  }
}

TEST(Drives, TreeImages) {
  const std::pair<std::int32_t, int> cases[] = {{kDriveRemovable, 134}, {kDriveFixed, 131}, {kDriveRemote, 132},
                                                {kDriveCd, 125},        {kDriveAudioCd, 123}, {kDriveRam, 133},
                                                {kDriveUnknown, 133}};
  for (const auto& [type, bitmap] : cases) EXPECT_EQ(driveBitmap(type), bitmap) << type;
  // The values differ from one another, so the result tells which place was picked: the mapped
  // folder's bitmap has the first, 134 the last, and an unknown bitmap gets -1.
  const std::array<int, kTreeImageCount> images{10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(treeImageIndex(images, kMappedFolderBitmap), 10);
  EXPECT_EQ(treeImageIndex(images, 134), 16);
  EXPECT_EQ(treeImageIndex(images, 999), -1);
}

// A drive adds four characters: its root and then 1 with a medium, - without one, or X when it is
// excluded and the previous snapshot has nothing for it.
TEST(DriveWatcher, SnapshotText) {
  std::set<std::u16string> withMedium{u"C:\\"};
  auto medium = [&](const std::u16string& root) { return withMedium.count(root) > 0; };
  EXPECT_EQ(watcherSnapshot({u"C:\\", u"D:\\"}, u"", u"", medium), u"C:\\1D:\\-");
  // An excluded drive keeps the character its place held, or "X"; it is never asked.
  int asked = 0;
  // Counts the questions, since asking about D would not show in the text; the one counted is for
  // C.
  auto counting = [&](const std::u16string& root) {
    ++asked;
    return medium(root);
  };
  EXPECT_EQ(watcherSnapshot({u"C:\\", u"D:\\"}, u"", u"d", counting), u"C:\\1D:\\X");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(watcherSnapshot({u"C:\\", u"D:\\"}, u"C:\\1D:\\-", u"d", medium), u"C:\\1D:\\-");
  withMedium.insert(u"D:\\");
  EXPECT_EQ(watcherSnapshot({u"C:\\", u"D:\\"}, u"C:\\1D:\\-", u"d", medium), u"C:\\1D:\\-")
      << "a medium in an excluded drive changes nothing";
  EXPECT_TRUE(snapshotChanged(u"C:\\1D:\\-", watcherSnapshot({u"C:\\", u"D:\\"}, u"", u"", medium)));
}

// A medium that comes or goes on any drive is a change, the thirteenth and
// later ones (past the snapshot's first 50 characters) as much as the first.
TEST(DriveWatcher, EveryDriveOfTheSnapshotCounts) {
  std::vector<std::u16string> roots;
  for (char16_t letter = u'C'; letter < u'C' + 14; ++letter) roots.push_back(std::u16string{letter, u':', u'\\'});
  // No root begins with 0, so at first all drives have a medium. The lambda reads this variable by
  // reference, so a later assignment takes out one drive's medium.
  char16_t without = 0;
  auto medium = [&](const std::u16string& root) { return root[0] != without; };
  const std::u16string before = watcherSnapshot(roots, u"", u"", medium);
  // Four characters for each of the drives C to P make 56. The thirteenth drive's medium mark sits
  // at index 51 and the fourteenth's at 55, so a comparison of the first 50 characters would miss
  // both.
  ASSERT_EQ(before.size(), 14u * 4);
  for (char16_t letter = u'C'; letter < u'C' + 14; ++letter) {
    without = letter;
    const std::u16string gone = watcherSnapshot(roots, before, u"", medium);
    EXPECT_TRUE(snapshotChanged(before, gone)) << "medium gone from drive " << char(letter);
    EXPECT_TRUE(snapshotChanged(gone, before)) << "medium back in drive " << char(letter);
  }
  without = 0;
  EXPECT_FALSE(snapshotChanged(before, watcherSnapshot(roots, before, u"", medium)));
  // A fifteenth drive that comes, or the fourteenth that goes.
  std::vector<std::u16string> more = roots;
  more.push_back(u"Q:\\");
  EXPECT_TRUE(snapshotChanged(before, watcherSnapshot(more, before, u"", medium)));
  std::vector<std::u16string> fewer(roots.begin(), roots.end() - 1);
  EXPECT_TRUE(snapshotChanged(before, watcherSnapshot(fewer, before, u"", medium)));
  EXPECT_TRUE(snapshotChanged(u"", before));
  EXPECT_FALSE(snapshotChanged(u"", u""));
}

TEST(DriveWatcher, SnapshotStaysWithinItsRoom) {
  // Two hundred drives would take 800 characters. Where the text is cut, it must be cut between
  // drives, or a root would be left without its mark.
  std::vector<std::u16string> roots(200, u"C:\\");
  const std::u16string s = watcherSnapshot(roots, u"", u"", [](const std::u16string&) { return true; });
  EXPECT_LE(s.size(), kSnapshotRoom);
  EXPECT_EQ(s.size() % 4, 0u);
}

TEST(NodePlan, DrivesThenExistingMappedFolders) {
  Options o;
  o.mappedFolders = {{u"C:\\one\\", u"One"}, {u"C:\\two\\", u"Two"}, {u"C:\\three\\", u"Three"}};
  const std::vector<DriveRecord> drives{{u"C:\\", u"System (C:)", kDriveFixed}, {u"E:\\", u"E:\\", kDriveCd}};
  auto exists = [](const std::u16string& folder) { return folder != u"C:\\two\\"; };
  const auto plan = planNodes(drives, o, exists);
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0].node.title, u"System (C:)");
  EXPECT_EQ(plan[0].bitmap, 131);
  EXPECT_EQ(plan[1].node.kind, NodeKind::Drive);
  EXPECT_EQ(plan[2].node.title, u"One");
  EXPECT_EQ(plan[3].node.path, u"C:\\three\\") << "the third folder's node opens the third folder";
  // The index is the place in mappedFolders, counting the missing second folder, and not the place
  // in the plan, which is 3.
  EXPECT_EQ(plan[3].node.index, 2);
  EXPECT_EQ(plan[3].bitmap, kMappedFolderBitmap);
  o.showMappedFolders = 0;
  EXPECT_EQ(planNodes(drives, o, exists).size(), 2u);
}

TEST(NodePlan, OnlyAbsoluteFoldersThatFitAPaneGetNodes) {
  const std::u16string fits = u"C:\\" + std::u16string(255, u'f') + u"\\";  // 259 characters
  struct Case {
    std::u16string path;
    std::u16string root;  // empty: no node
  };
  // An accepted path starts with a drive and backslash or with a server and share, and gets a
  // closing backslash if it lacks one. With that backslash it may have 259 characters at most.
  // "\tmp\" and "C:lib\" fail because they depend on the current drive or folder.
  const Case cases[] = {
      {u"C:\\one\\", u"C:\\one\\"},
      {u"C:\\two", u"C:\\two\\"},
      {u"\\\\nas\\music\\", u"\\\\nas\\music\\"},
      {fits, fits},
      {u"..\\lib\\", u""},
      {u"\\tmp\\", u""},
      {u"lib\\", u""},
      {u"C:lib\\", u""},
      {u"\\\\nas\\", u""},
      {fits.substr(0, 258) + u"g", u""},  // 259 characters, no room for the backslash
      {fits + u"x\\", u""},
      {u"", u""},
  };
  Options o;
  for (const Case& c : cases) o.mappedFolders.push_back({c.path, u"n"});
  std::vector<std::u16string> asked;
  const auto plan = planNodes({}, o, [&](const std::u16string& folder) {
    asked.push_back(folder);
    return true;
  });
  std::vector<std::u16string> expected;
  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].root.empty()) continue;
    expected.push_back(cases[i].root);
    // Stops the test before plan[next] would read past a plan that is too short.
    ASSERT_LT(next, plan.size());
    EXPECT_EQ(plan[next].node.path, cases[i].root);
    EXPECT_EQ(plan[next].node.index, static_cast<std::int32_t>(i)) << "a node stands for its own folder";
    ++next;
  }
  EXPECT_EQ(plan.size(), next);
  // A relative path is never handed to the system, which would resolve it
  // against the player's current folder.
  EXPECT_EQ(asked, expected);
}

TEST(NodePlan, NodeToSelectAgain) {
  Options o;
  o.mappedFolders = {{u"C:\\a\\", u"Same"}, {u"C:\\b\\", u"Same"}};
  const std::vector<DriveRecord> drives{{u"C:\\", u"System (C:)", kDriveFixed}};
  const auto plan = planNodes(drives, o, [](const std::u16string&) { return true; });
  // Results are one more than the place in the plan: the drive at plan[0] gives 1 and the second
  // "Same" at plan[2] gives 3. No match gives -1.
  EXPECT_EQ(nodeToSelect(plan, u"Same"), 3) << "the last match counts";
  EXPECT_EQ(nodeToSelect(plan, u"same"), -1);
  EXPECT_EQ(nodeToSelect(plan, u"C:\\"), 1) << "a drive answers to its root path";
  EXPECT_EQ(nodeToSelect(plan, u"System (C:)"), 1);
  EXPECT_EQ(nodeToSelect(plan, u"C:\\Music\\Rock\\"), 1) << "and to a folder that pane 0 showed under it";
  EXPECT_EQ(nodeToSelect(plan, u"D:\\Music\\"), -1);
  EXPECT_EQ(nodeToSelect(plan, u"C:"), -1);
  EXPECT_EQ(nodeToSelect(plan, u""), -1);
  // A drive's key is its root path and a mapped folder's is its title, both of which nodeToSelect
  // finds above. A title of 60 characters is cut to 41.
  EXPECT_EQ(selectedKeyOf(plan[0].node), u"C:\\");
  EXPECT_EQ(selectedKeyOf(plan[1].node), u"Same");
  NavNode longName{NodeKind::Mapped, 0, u"C:\\x\\", std::u16string(60, u'n'), 0};
  EXPECT_EQ(selectedKeyOf(longName).size(), 41u);
}

}  // namespace
}  // namespace kestrune
