// Finding the companion statistics plugin in the host's Plugins folder. This
// program runs from a folder of its own, so that each test can put the
// companion variant it needs in place.
#include <gtest/gtest.h>

#include "support.h"

namespace kestrune::test {
namespace {

std::wstring pluginsFolder() { return exeFolder() + L"\\Plugins"; }
std::wstring companionInPlace() { return pluginsFolder() + L"\\ml_pollix.dll"; }

// Puts the named build of the companion in place, or none.
void placeCompanion(const wchar_t* variant) {
  CreateDirectoryW(pluginsFolder().c_str(), nullptr);
  DeleteFileW(companionInPlace().c_str());
  if (variant) {
    ASSERT_TRUE(CopyFileW((binFolder() + L"\\Plugins\\" + variant).c_str(), companionInPlace().c_str(), FALSE))
        << GetLastError();
  }
}

struct Case {
  const wchar_t* variant;  // null: no companion file
  bool kept;               // the plugin keeps the companion loaded
};

class Companion : public ::testing::TestWithParam<Case> {};

TEST_P(Companion, KeptOnlyWhenItsExportGivesAnInterface) {
  const Case c = GetParam();
  placeCompanion(c.variant);
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  {
    LoadedPlugin p;
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(GetModuleHandleW(L"ml_pollix.dll") != nullptr, c.kept);
    // The lookup leaves the host's current directory alone.
    wchar_t after[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, cwd);
    // The plugin works either way.
    EXPECT_EQ(p.host.nodes().at(0).title, L"Browser");
  }
  EXPECT_EQ(GetModuleHandleW(L"ml_pollix.dll"), nullptr);  // released at quit
  DeleteFileW(companionInPlace().c_str());
}

INSTANTIATE_TEST_SUITE_P(Variants, Companion,
                         ::testing::Values(Case{nullptr, false}, Case{L"ml_pollix.dll", true},
                                           Case{L"ml_pollix_noexport.dll", false},
                                           Case{L"ml_pollix_null.dll", false}));

// A companion DLL in the current directory is never picked up in place of
// the one in the host's Plugins folder.
TEST(CompanionSearch, IgnoresACompanionInTheCurrentDirectory) {
  placeCompanion(nullptr);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"kestrune-cwd";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring planted = folder + L"\\ml_pollix.dll";
  ASSERT_TRUE(CopyFileW((binFolder() + L"\\Plugins\\ml_pollix.dll").c_str(), planted.c_str(), FALSE));
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  SetCurrentDirectoryW(folder.c_str());
  {
    LoadedPlugin p;
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(GetModuleHandleW(L"ml_pollix.dll"), nullptr);
  }
  SetCurrentDirectoryW(cwd);
  DeleteFileW(planted.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace kestrune::test
