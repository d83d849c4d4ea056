// The fake drives that ./dev gives the test prefix, seen through the real
// Win32 calls. The drive tree's tests rely on these answers; if a new Wine
// (or a broken prefix) changes one of them, this test says which.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> logicalDrives() {
  std::vector<wchar_t> buffer(512);
  DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<std::wstring> roots;
  if (length == 0 || length >= buffer.size()) return roots;
  for (const wchar_t* p = buffer.data(); *p; p += roots.back().size() + 1) roots.emplace_back(p);
  return roots;
}

struct Drive {
  const wchar_t* root;
  UINT type;                // GetDriveTypeW
  bool nameFits;            // GetVolumeInformationW with room for 15 characters succeeds
  DWORD nameError;          // ... and otherwise fails with this error
  const wchar_t* name;      // the volume name with room to spare
  bool hasSpace;            // GetDiskFreeSpaceExW succeeds
  DWORD spaceError;         // ... and otherwise fails with this error
};

// An empty removable drive (q:) differs from Windows, where the volume query
// fails with ERROR_NOT_READY: Wine answers it with an empty name, so only the
// free-space call tells that no medium is in. A name longer than the buffer
// fails the call rather than being cut short.
const Drive drives[] = {
    {L"M:\\", DRIVE_FIXED, true, 0, L"Fixed Data", true, 0},
    {L"N:\\", DRIVE_CDROM, true, 0, L"Music Disc", true, 0},
    {L"O:\\", DRIVE_CDROM, true, 0, L"Audio CD", true, 0},
    {L"P:\\", DRIVE_REMOVABLE, false, ERROR_BAD_LENGTH, L"USB STICK 16GB_X", true, 0},
    {L"Q:\\", DRIVE_REMOVABLE, true, 0, L"", false, ERROR_PATH_NOT_FOUND},
    {L"R:\\", DRIVE_REMOTE, true, 0, L"Share", true, 0},
    {L"S:\\", DRIVE_FIXED, true, 0, L"Small Disk", true, 0},
};

TEST(DrivesEnv, FakeDrivesReportTheirTypeNameAndSpace) {
  const std::vector<std::wstring> roots = logicalDrives();
  ASSERT_FALSE(roots.empty()) << "GetLogicalDriveStringsW failed: " << GetLastError();
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (const Drive& d : drives) {
    SCOPED_TRACE(testing::Message() << "drive " << d.root);
    EXPECT_NE(std::find(roots.begin(), roots.end(), d.root), roots.end())
        << "not among the logical drives";
    EXPECT_EQ(GetDriveTypeW(d.root), d.type);

    wchar_t small[16];  // room for 15 characters
    wcscpy(small, L"untouched");
    SetLastError(0);
    const BOOL fits = GetVolumeInformationW(d.root, small, 16, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(fits != FALSE, d.nameFits);
    if (fits) {
      EXPECT_EQ(std::wstring(small), d.name);
    } else if (!d.nameFits) {
      EXPECT_EQ(GetLastError(), d.nameError);
    }

    wchar_t large[MAX_PATH + 1] = L"untouched";
    EXPECT_TRUE(GetVolumeInformationW(d.root, large, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        << "error " << GetLastError();
    EXPECT_EQ(std::wstring(large), d.name);

    ULARGE_INTEGER available{}, total{}, freeBytes{};
    SetLastError(0);
    const BOOL space = GetDiskFreeSpaceExW(d.root, &available, &total, &freeBytes);
    EXPECT_EQ(space != FALSE, d.hasSpace);
    if (space) {
      EXPECT_GT(total.QuadPart, 0u);
    } else if (!d.hasSpace) {
      EXPECT_EQ(GetLastError(), d.spaceError);
    }

    // A drive with a medium shows its folder's file; one without has none.
    const std::wstring readme = std::wstring(d.root) + L"readme.txt";
    EXPECT_EQ(GetFileAttributesW(readme.c_str()) != INVALID_FILE_ATTRIBUTES, d.hasSpace);
  }
  SetErrorMode(oldMode);
}

}  // namespace
