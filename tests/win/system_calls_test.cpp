// The table of replaceable system calls: what a test puts in goes back, in
// the table itself and in every layer's table listed with it, however the
// saves nest.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/system_calls_win.h"
#include "fileops/delete_win.h"
#include "fileops/fileops_win.h"
#include "model/loader_win.h"
#include "positions/positions_file_win.h"

namespace kestrune::test {
namespace {

HANDLE WINAPI refusedCreate(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}
ReplaceAnswer alwaysSkip(ReplaceQuestion&) { return ReplaceAnswer::Skip; }
bool alwaysYes(const ForGoodQuestion&) { return true; }
bool neverSaved(const std::u16string&, const PositionStore&) {
  return false;
}

TEST(SystemCalls, ASavedTablePutsBackTheSystemCallsAndEveryListedLayerTable) {
  const SystemCalls real = realSystemCalls();
  ASSERT_EQ(systemCalls.createFile, real.createFile);
  ASSERT_EQ(systemCalls.driveAnswerWait, kDriveAnswerWait);
  const auto askReplace = fileOpsCalls.askReplace;
  const auto askForGood = deleteCalls.askForGood;
  const auto saveFile = positionsFileCalls.saveFile;
  {
    const SavedSystemCalls outer;
    systemCalls.createFile = &refusedCreate;
    systemCalls.driveAnswerWait = 5;
    fileOpsCalls.askReplace = &alwaysSkip;
    deleteCalls.askForGood = &alwaysYes;
    loaderFaults.handOverFails = true;
    {
      const SavedSystemCalls inner;
      positionsFileCalls.saveFile = &neverSaved;
      loaderFaults.listedBeforeFailure = 3;
      systemCalls.driveAnswerWait = 7;
    }
    // The inner save put back what the outer test had put in, not the system's.
    EXPECT_EQ(systemCalls.createFile, &refusedCreate);
    EXPECT_EQ(systemCalls.driveAnswerWait, 5u);
    EXPECT_EQ(positionsFileCalls.saveFile, saveFile);
    EXPECT_EQ(loaderFaults.listedBeforeFailure, -1);
    EXPECT_TRUE(loaderFaults.handOverFails);
  }
  EXPECT_EQ(systemCalls.createFile, real.createFile);
  EXPECT_EQ(systemCalls.driveAnswerWait, kDriveAnswerWait);
  EXPECT_EQ(fileOpsCalls.askReplace, askReplace);
  EXPECT_EQ(deleteCalls.askForGood, askForGood);
  EXPECT_EQ(positionsFileCalls.saveFile, saveFile);
  EXPECT_FALSE(loaderFaults.handOverFails);
  EXPECT_EQ(loaderFaults.listedBeforeFailure, -1);
}

}  // namespace
}  // namespace kestrune::test
