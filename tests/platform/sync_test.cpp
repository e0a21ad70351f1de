// tests/platform/sync_test.cpp - critical sections, mutexes, events, threads and time-outs

#include "win/error.h"
#include "win/handle.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/system.h"

#include "host/host.h"
#include "host/module.h"
#include "host/system.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace sync_test {

// Resets the host before each test, so that clock switches, registered modules and the like set by
// one test do not reach the next.
class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// Runs \p fn on a new thread and gives its result.
template <class Fn>
DWORD onThread(Fn fn) {
  // CreateThread takes a plain function and one pointer, so the callable travels in this box. It
  // lives on the caller's stack, which holds because the wait below has no time limit and the
  // thread is finished before the function returns. Whatever lock the callable leaves held is
  // still held when its thread ends.
  struct Box {
    Fn fn;
  } box{fn};
  HANDLE t = CreateThread(
      nullptr, 0, [](LPVOID p) -> DWORD { return static_cast<Box*>(p)->fn(); }, &box, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  CloseHandle(t);
  return code;
}

TEST_F(SyncTest, CriticalSectionsAreReentrant) {
  CRITICAL_SECTION cs;
  // The second argument is a spin count, which affects how long a contended Enter spins before it
  // blocks, not who may enter.
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner again
  // One Enter and one TryEnter by the same thread make two, so two Leaves are needed before
  // another thread gets in.
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_EQ(onThread([&] { return DWORD(TryEnterCriticalSection(&cs)); }), DWORD(FALSE));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  // The section belongs to a thread, so the helper thread that gets it must also leave it before
  // it ends.
  EXPECT_EQ(onThread([&] {
              BOOL got = TryEnterCriticalSection(&cs);
              if (got) LeaveCriticalSection(&cs);
              return DWORD(got);
            }),
            DWORD(TRUE));
  DeleteCriticalSection(&cs);
}

TEST_F(SyncTest, MutexOwnershipAndTimeOuts) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  // The owner's second wait returns at once and raises the count to two. That is why two releases
  // succeed further down and the third fails.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner may take it again
  // Taken before the thread is created, so the measured time covers the whole 30 ms wait.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(onThread([&] { return WaitForSingleObject(m, 30); }), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(onThread([&] { return DWORD(ReleaseMutex(m)) + GetLastError(); }), ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(onThread([&] {
              DWORD r = WaitForSingleObject(m, 0);
              // Without this release the thread would end as owner, and the next wait would report
              // an abandoned mutex instead of a plain success.
              ReleaseMutex(m);
              return r;
            }),
            WAIT_OBJECT_0);

  // A thread that ends holding the mutex abandons it.
  EXPECT_EQ(onThread([&] { return WaitForSingleObject(m, 0); }), WAIT_OBJECT_0);
  // WAIT_ABANDONED still hands over ownership, so the release after it succeeds.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SyncTest, NamedMutexesAreShared) {
  // Clears the error, so that NO_ERROR below speaks for the creation and not for an earlier call.
  SetLastError(0);
  HANDLE a = CreateMutexW(nullptr, TRUE, u"Qv.Settings");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), NO_ERROR);
  // "Local\" names the session's own namespace, which is also where a name without a prefix goes,
  // so this opens the same mutex. An existing mutex still gives a valid handle; only the last
  // error tells it was there before.
  HANDLE b = CreateMutexW(nullptr, FALSE, u"Local\\Qv.Settings");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE c = OpenMutexW(SYNCHRONIZE, FALSE, u"Qv.Settings");
  ASSERT_NE(c, nullptr);
  // Asked from another thread because the owner's own wait would succeed.
  EXPECT_EQ(onThread([&] { return WaitForSingleObject(c, 0); }), WAIT_TIMEOUT);  // a owns it
  // Ownership lies with the thread and not with a handle, so the mutex taken through a is released
  // through b.
  EXPECT_TRUE(ReleaseMutex(b));  // the same mutex through another handle
  EXPECT_EQ(onThread([&] {
              DWORD r = WaitForSingleObject(b, 0);
              ReleaseMutex(b);
              return r;
            }),
            WAIT_OBJECT_0);
  // Mutexes and events share one set of names, so a name in use by one kind cannot be created as
  // the other.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Qv.Settings"), nullptr);  // another kind
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Qv.Settings"), nullptr);  // gone with its handles
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SyncTest, EventsAndThreads) {
  // The two flags are manual reset and initial state: go starts unset and lets one wait through
  // per SetEvent, while manual starts set and stays so until ResetEvent.
  HANDLE go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

  DWORD id = 0;
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        // Exit code 7 shows that the event ended the wait, and 1 that the wait failed.
        return WaitForSingleObject(static_cast<HANDLE>(p), INFINITE) == WAIT_OBJECT_0 ? 7 : 1;
      },
      go, CREATE_SUSPENDED, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // The thread was created suspended, so it cannot end yet.
  EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread returns the suspend count from before the call, so 1 means the thread now runs.
  EXPECT_EQ(ResumeThread(t), 1u);
  // It does not matter whether the thread already waits: an auto-reset event stays set until a
  // wait takes it.
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(WaitForSingleObject(go, 0), WAIT_TIMEOUT);  // auto-reset by the thread's wait

  HANDLE both[] = {manual, go};
  SetEvent(go);
  // The result adds the index of the signalled handle: manual was reset above, so go at index 1
  // ends the wait. That wait also resets go, and the next one finds neither event set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  CloseHandle(t);
  CloseHandle(go);
  CloseHandle(manual);
}

TEST_F(SyncTest, InterlockedOperations) {
  LONG v = 5;
  // Increment and Decrement return the new value, while the exchange calls return the old one. So
  // v goes 5, 6, 5, 9, 11 while ExchangeAdd returns 9.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 2), 9);
  // The arguments are target, new value, expected value. With 11 stored and 3 expected nothing is
  // written; with 11 expected, 1 goes in.
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 3), 11);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 11), 11);
  EXPECT_EQ(v, 1);
  PVOID p = nullptr;
  int x = 0;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &x, nullptr), nullptr);
  EXPECT_EQ(p, &x);

  // Static because a lambda used as a thread function cannot capture. It keeps its value between
  // runs in one process, hence the assignment after it.
  static LONG counter;
  counter = 0;
  HANDLE threads[4];
  for (auto& t : threads)
    t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
          for (int i = 0; i < 1000; ++i) InterlockedIncrement(&counter);
          return 0;
        },
        nullptr, 0, nullptr);
  // Waits for all four threads, so the counter is final when read: 4 times 1000, with no increment
  // lost.
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 4000);
  for (auto t : threads) CloseHandle(t);
}

// The thread drops the library's reference and ends in one step: its handle is signalled
// with the exit code, and nothing after the call runs.
TEST_F(SyncTest, FreeLibraryAndExitThreadEndsTheThread) {
  host::registerModule({u"Pinned.dll", u"", {}, u""});
  HMODULE m = LoadLibraryW(u"Pinned.dll");
  ASSERT_NE(m, nullptr);
  // Loading again returns the same module with a count of two. The thread gives up one and the
  // FreeLibrary at the end the other.
  ASSERT_NE(LoadLibraryW(u"Pinned.dll"), nullptr);
  EXPECT_EQ(host::moduleLoadCount(u"Pinned.dll"), 2);
  static std::atomic<bool> g_after{false};
  g_after = false;
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        FreeLibraryAndExitThread(static_cast<HMODULE>(p), 7);
        g_after = true;  // never reached
      },
      m, 0, nullptr);
  ASSERT_NE(t, nullptr);
  // The limit turns a thread that never ends into a failed test instead of a hang.
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(g_after);
  EXPECT_EQ(host::moduleLoadCount(u"Pinned.dll"), 1);
  CloseHandle(t);
  FreeLibrary(m);
}

// With the switch on, Sleep on a stopped clock returns once the clock has moved on by the
// time asked, and not before.
TEST_F(SyncTest, SleepFollowsAStoppedClock) {
  SYSTEMTIME clock{2026, 3, 1, 12, 9, 30, 15, 0};
  host::setClock(clock);
  host::setSleepFollowsClock(true);
  static std::atomic<bool> g_woke{false};
  g_woke = false;
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        Sleep(1000);
        g_woke = true;
        return 0;
      },
      nullptr, 0, nullptr);
  // Polls for up to 500 times 10 ms until the thread is counted as sleeping. If the clock moved
  // before Sleep began, that time would not count toward the 1000 ms and the thread would not wake
  // below.
  for (int i = 0; i < 500 && host::clockSleepers() != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(host::clockSleepers(), 1);
  // One short of the 1000 ms asked. The 50 ms wait after it runs on real time, because only Sleep
  // follows the clock here.
  host::advanceClock(999);
  EXPECT_EQ(WaitForSingleObject(t, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(g_woke);
  // 999 + 1 reaches the time asked, and the thread wakes.
  host::advanceClock(1);
  EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(g_woke);
  EXPECT_EQ(host::clockSleepers(), 0);
  CloseHandle(t);
}

// With waits following a stopped clock, a timed wait ends by advanceClock, not by time:
// what it waits for may still come first.
TEST_F(SyncTest, TimedWaitsFollowAStoppedClock) {
  SYSTEMTIME clock{2026, 3, 1, 12, 9, 30, 15, 0};
  host::setClock(clock);
  // This switch covers every timed wait, the test's own included. So it is turned off before the
  // test waits for the thread.
  host::setWaitsFollowClock(true);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  static std::atomic<DWORD> g_result{0};
  g_result = 0;
  // The wait's result goes into g_result because the thread itself ends with 0 in either case.
  auto waitOnce = [](LPVOID e) -> DWORD {
    g_result = WaitForSingleObject(static_cast<HANDLE>(e), 60000);
    return 0;
  };
  // Polls on real time, for about five seconds at most, and returns the last count, so a miss
  // shows up in the ASSERT with the number found.
  auto sleepers = [](int n) {
    for (int i = 0; i < 500 && host::clockSleepers() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return host::clockSleepers();
  };
  HANDLE t = CreateThread(nullptr, 0, waitOnce, event, 0, nullptr);
  ASSERT_EQ(sleepers(1), 1);
  host::advanceClock(59999);
  // Gives a thread that woke too early real time to end. A timed WaitForSingleObject would itself
  // follow the stopped clock here.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE) << "still waiting";
  // The last of the 60000 ms, so the thread's wait times out.
  host::advanceClock(1);
  host::setWaitsFollowClock(false);  // the test's own waits run on real time again
  ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_result.load(), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(t);

  host::setWaitsFollowClock(true);
  // g_result still holds WAIT_TIMEOUT from the first round, so WAIT_OBJECT_0 below can only come
  // from this thread.
  t = CreateThread(nullptr, 0, waitOnce, event, 0, nullptr);
  ASSERT_EQ(sleepers(1), 1);
  SetEvent(event);
  host::setWaitsFollowClock(false);
  ASSERT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_result.load(), WAIT_OBJECT_0) << "signalled before the clock moved";
  // A wait ended by its event must also leave the count of sleepers.
  EXPECT_EQ(host::clockSleepers(), 0);
  CloseHandle(t);
  CloseHandle(event);
}

}  // namespace sync_test
