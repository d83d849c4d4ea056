// The window kit: the dialog base every dialog of the plugin stands on, the
// payloads posted owned, and the thread start that owns its job. Each is
// driven through real windows, messages and threads of this program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/posted_win.h"
#include "base/thread_win.h"
#include "kit/dialog_win.h"
#include "resources/resource_ids.h"

namespace kestrune::test {
namespace {

// ---- the dialog base ----

// What the library's hook saw, and what it answers (0: nothing).
std::vector<UINT> hookSaw;
// Read when the hook is called rather than when the dialog is made, so a test can change it while
// a window lives. It is shared by the whole program: the test that sets it puts 0 back.
INT_PTR hookAnswers = 0;
// Creation and the final message get 0 even while hookAnswers is 7, so only the messages between
// them are answered here.
INT_PTR __cdecl recordingHook(HWND, UINT message, WPARAM, LPARAM) {
  hookSaw.push_back(message);
  return message == WM_INITDIALOG || message == WM_NCDESTROY ? 0 : hookAnswers;
}

// Lives outside the handler, because the tests read it after the handler is gone. Declare it
// before the dialog is made and keep it until the dialog has ended.
struct Record {
  std::vector<UINT> seen;       // by the handler's switch
  std::vector<UINT> bookkeeping;  // by beforeHook
  int freed = 0;
};

class Probe final : public Dialog {
 public:
  explicit Probe(Record& r) : r_(r) {}
  ~Probe() override { ++r_.freed; }
  UINT throwAt = 0;    // a message whose handler throws
  UINT destroyAt = 0;  // a message whose handler destroys the window
  bool hooked = false;

 private:
  DialogHookFn hook() const override { return hooked ? &recordingHook : nullptr; }
  void beforeHook(HWND, UINT message, WPARAM, LPARAM) override { r_.bookkeeping.push_back(message); }
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM, LPARAM) override {
    // Noted before the throw or the destruction below, so a message whose handling fails still
    // shows in the record.
    r_.seen.push_back(message);
    if (message == throwAt) throw std::runtime_error("a handler's fault");
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so onMessage is entered
    // again from inside this call. After it only the local message is read, no member.
    if (message == destroyAt) DestroyWindow(dialog);
    return message == WM_INITDIALOG ? TRUE : FALSE;
  }
  Record& r_;
};

bool saw(const std::vector<UINT>& messages, UINT message) {
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// A 0 for throwAt or destroyAt means none: message 0 is WM_NULL, which these tests do not send.
HWND makeProbe(Record& r, UINT throwAt = 0, UINT destroyAt = 0, bool hooked = false) {
  auto probe = std::make_unique<Probe>(r);
  probe->throwAt = throwAt;
  probe->destroyAt = destroyAt;
  probe->hooked = hooked;
  return createDialog(GetModuleHandleW(nullptr), IDD_ABOUT, nullptr, std::move(probe));
}

TEST(DialogKit, TheHandlerSeesTheWindowFromBeforeItsStartToItsEndAndIsFreedOnce) {
  Record r;
  HWND dialog = makeProbe(r);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(saw(r.seen, WM_INITDIALOG));
  EXPECT_NE(r.seen.front(), static_cast<UINT>(WM_INITDIALOG)) << "messages before the start reach the handler being made";
  EXPECT_EQ(r.freed, 0);
  DestroyWindow(dialog);
  EXPECT_EQ(r.freed, 1);
  EXPECT_EQ(r.seen.back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST(DialogKit, NothingAHandlerThrowsLeavesTheProcedure) {
  // The four cases fail at the start, in the middle and at the two steps of the end, each with a
  // dialog and a record of its own.
  for (UINT at : {static_cast<UINT>(WM_INITDIALOG), static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_DESTROY),
                  static_cast<UINT>(WM_NCDESTROY)}) {
    Record r;
    HWND dialog = makeProbe(r, at);
    ASSERT_NE(dialog, nullptr) << at;
    // For WM_COMMAND this is the send that throws; in the other rounds it shows that the dialog
    // still answers after, or before, its fault.
    EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, IDOK, 0), 0) << at;
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(dialog)) << at;
    EXPECT_EQ(r.freed, 1) << "a handler that threw at its end is freed all the same: " << at;
  }
}

TEST(DialogKit, AWindowThatEndsAsItIsMadeLeavesItsHandlerToItsMakerWhoFreesItOnce) {
  Record r;
  HWND dialog = makeProbe(r, 0, WM_INITDIALOG);
  // Either outcome is accepted: a null result, or a handle that no longer names a window.
  EXPECT_FALSE(dialog && IsWindow(dialog));
  EXPECT_TRUE(saw(r.seen, WM_NCDESTROY));
  EXPECT_EQ(r.freed, 1);
}

TEST(DialogKit, TheHooksAnswerStandsButTheWindowsEndReachesTheHandlerWhateverItAnswers) {
  // Cleared first, since the list outlives each test and older messages would satisfy the checks
  // below.
  hookSaw.clear();
  hookAnswers = 7;
  Record r;
  HWND dialog = makeProbe(r, 0, 0, true);
  ASSERT_NE(dialog, nullptr);
  // Counted after creation, so that only messages sent from here on can change it.
  const std::size_t before = r.seen.size();
  // Answered by the hook: the handler never sees it, and the answer is the
  // message's result.
  EXPECT_EQ(SendMessageW(dialog, WM_COMMAND, IDOK, 0), 7);
  EXPECT_EQ(r.seen.size(), before);
  EXPECT_TRUE(saw(r.bookkeeping, WM_COMMAND)) << "the bookkeeping sees it before the hook";
  // A message answered by return value takes the hook's answer as it is.
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0), 7);
  DestroyWindow(dialog);
  // Put back only after the window has ended, so the hook still answers 7 to WM_DESTROY.
  hookAnswers = 0;
  EXPECT_TRUE(saw(r.bookkeeping, WM_DESTROY));
  EXPECT_TRUE(saw(hookSaw, WM_NCDESTROY));
  EXPECT_TRUE(saw(r.seen, WM_NCDESTROY));
  EXPECT_EQ(r.freed, 1);
}

// ---- a control whose own procedure is under way when its dialog goes ----

// A control of its own class whose procedure, on kCloseInside, destroys
// its dialog as a loop of a control's would let the host do (a view closed
// or the plugin quit from inside a scroll-bar drag or a menu), then goes on
// with its own window, as a list control does when its loop returns.
constexpr UINT kCloseInside = WM_APP + 7;
constexpr UINT kAfterTheClose = WM_APP + 8;
bool controlAliveAfterTheClose = false;
LRESULT CALLBACK loopingControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCloseInside) {
    DestroyWindow(GetParent(control));
    controlAliveAfterTheClose = IsWindow(control) != FALSE;
    if (controlAliveAfterTheClose) SendMessageW(control, kAfterTheClose, 0, 0);
    return 1;
  }
  return DefWindowProcW(control, message, wparam, lparam);
}

struct CountingFilter final : ControlFilter {
  bool takesKey(HWND, const Keystroke&) override { return false; }
  void onKey(HWND, const Keystroke&) override {}
  bool onMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
    if (message == kAfterTheClose) ++seen;
    return false;
  }
  int seen = 0;
};

TEST(DialogKit, AControlWhoseProcedureIsUnderWayWhenItsDialogGoesOutlivesItUntilTheCallReturns) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &loopingControlProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KestruneLoopingControl";
  RegisterClassW(&wc);
  Record r;
  HWND dialog = makeProbe(r);
  ASSERT_NE(dialog, nullptr);
  HWND control = CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dialog, nullptr,
                                 wc.hInstance, nullptr);
  ASSERT_NE(control, nullptr);
  // The filter goes with its dialog, as a view's key filter does.
  auto filter = std::make_unique<CountingFilter>();
  filterControl(control, *filter);
  controlAliveAfterTheClose = false;
  EXPECT_EQ(SendMessageW(control, kCloseInside, 0, 0), 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(r.freed, 1);
  EXPECT_TRUE(controlAliveAfterTheClose) << "the control's window stays while its procedure runs";
  EXPECT_FALSE(IsWindow(control)) << "and goes when the call returns";
  EXPECT_EQ(filter->seen, 0) << "nothing reaches the filter once its dialog has gone";
  filter.reset();
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// ---- payloads posted owned ----

struct Counts {
  int freed = 0;
};
struct KindA : PostedOf<KindA> {
  explicit KindA(Counts& c) : counts(c) {}
  ~KindA() override { ++counts.freed; }
  Counts& counts;
};
struct KindB : PostedOf<KindB> {
  explicit KindB(Counts& c) : counts(c) {}
  ~KindB() override { ++counts.freed; }
  Counts& counts;
};

// A message-only window of a system class: it needs no registration, is not shown, and still has
// posted messages queued for it.
HWND messageWindow() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Takes the lparam of the next message `message` queued for `window`.
LPARAM queued(HWND window, UINT message) {
  // The same message as lower and upper bound leaves the others in the queue. The answer is 0 when
  // none is waiting, which the callers treat as no payload.
  MSG msg{};
  return PeekMessageW(&msg, window, message, message, PM_REMOVE) ? msg.lParam : 0;
}

TEST(PostedPayloads, WhatIsStillInFlightWhenItsWindowEndsIsFreedWhateverItsKind) {
  Counts mine, other;
  HWND target = messageWindow();
  HWND elsewhere = messageWindow();
  ASSERT_TRUE(target && elsewhere);
  ASSERT_TRUE(postOwned(target, WM_APP + 40, 0, std::make_unique<KindA>(mine)));
  ASSERT_TRUE(postOwned(target, WM_APP + 41, 0, std::make_unique<KindB>(mine)));
  ASSERT_TRUE(postOwned(elsewhere, WM_APP + 40, 0, std::make_unique<KindA>(other)));
  EXPECT_EQ(mine.freed, 0);
  // The messages queued for the window go with it, so from here nobody will receive their payloads
  // and drainPosted has to find them.
  DestroyWindow(target);
  drainPosted(target);
  EXPECT_EQ(mine.freed, 2);
  EXPECT_EQ(other.freed, 0) << "another window's payloads stay in flight";
  auto taken = takePosted<KindA>(queued(elsewhere, WM_APP + 40));
  ASSERT_NE(taken, nullptr);
  taken.reset();
  EXPECT_EQ(other.freed, 1);
  DestroyWindow(elsewhere);
  drainPosted(elsewhere);
  EXPECT_EQ(other.freed, 1) << "a payload taken is its receiver's, not the drain's";
}

TEST(PostedPayloads, APostThatFailsFreesItsPayloadAtOnce) {
  Counts c;
  HWND gone = messageWindow();
  DestroyWindow(gone);
  // The handle names a destroyed window, so the message cannot be queued and no receiver will come
  // for the payload.
  EXPECT_FALSE(postOwned(gone, WM_APP + 40, 0, std::make_unique<KindA>(c)));
  EXPECT_EQ(c.freed, 1);
  drainPosted(gone);
  EXPECT_EQ(c.freed, 1);
}

TEST(PostedPayloads, TheReceiverTakesOnlyAPayloadInFlightAndOfItsKind) {
  Counts c;
  HWND target = messageWindow();
  ASSERT_TRUE(postOwned(target, WM_APP + 40, 0, std::make_unique<KindB>(c)));
  const LPARAM lparam = queued(target, WM_APP + 40);
  ASSERT_NE(lparam, 0);
  EXPECT_EQ(takePosted<KindA>(lparam), nullptr) << "a payload of another kind";
  EXPECT_EQ(c.freed, 1) << "is freed, not left to leak";
  // The object behind lparam has been freed by the call before, so the refusal has to come from
  // the address alone, without reading through it.
  EXPECT_EQ(takePosted<KindB>(lparam), nullptr) << "a payload already taken is in flight no more";
  Counts notPosted;
  // Handing this out as an owned pointer would delete an object on the stack; the address has the
  // right type but was not posted.
  KindA onTheStack(notPosted);
  EXPECT_EQ(takePosted(reinterpret_cast<LPARAM>(&onTheStack)), nullptr);
  EXPECT_EQ(takePosted(0), nullptr);
  DestroyWindow(target);
  drainPosted(target);
  EXPECT_EQ(c.freed, 1);
}

// ---- the thread start ----

struct Job {
  explicit Job(int& f) : freed(f) {}
  ~Job() { ++freed; }
  int& freed;
  bool fails = false;
  DWORD thread = 0;
  bool* ranOut = nullptr;
};

void runJob(Job& job) {
  job.thread = GetCurrentThreadId();
  *job.ranOut = job.thread != 0;
  if (job.fails) throw std::runtime_error("a job's fault");
}

TEST(PinnedThread, TheThreadOwnsItsJobAndFreesItWhenTheBodyEndsEvenByAnException) {
  for (bool fails : {false, true}) {
    int freed = 0;
    bool ran = false;
    // Kept outside the job, which is already destroyed when the flag is checked.
    auto job = std::make_unique<Job>(freed);
    job->fails = fails;
    job->ranOut = &ran;
    UniqueHandle thread = startPinnedThread(&runJob, std::move(job));
    ASSERT_TRUE(thread) << fails;
    // The thread has ended once its handle is signalled, so ran and freed can be read without a
    // lock. The ten seconds bound a hang.
    ASSERT_EQ(WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0) << fails;
    EXPECT_TRUE(ran) << fails;
    EXPECT_EQ(freed, 1) << fails;
  }
}

TEST(PinnedThread, NoJobStartsNoThread) {
  EXPECT_FALSE(startPinnedThread(&runJob, std::unique_ptr<Job>()));
}

}  // namespace
}  // namespace kestrune::test
