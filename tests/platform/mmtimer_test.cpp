// tests/platform/mmtimer_test.cpp - multimedia timer events on the host clock

#include "win/mmsystem.h"

#include "host/host.h"
#include "host/mmsystem.h"
#include "host/system.h"
#include "win/handle.h"
#include "win/sync.h"
#include "win/user.h"  // CALLBACK

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace mmtimer_test {

// Multimedia timer events run on a host clock that the tests move by hand. A test sets an event,
// moves the clock with advanceClock() and calls settleTimeEvents(), which returns how many
// callbacks ran. Tick notes its calls in these atomics because it runs on another thread, so they
// are read after settling.
std::atomic<int> g_ticks{0};
std::atomic<DWORD> g_thread{0};
std::atomic<UINT> g_lastId{0};

// The user value comes from timeSetEvent: 1 makes the event kill itself, so timeKillEvent must
// work from inside the event's own callback.
void CALLBACK Tick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  ++g_ticks;
  g_thread = GetCurrentThreadId();
  g_lastId = id;
  if (user == 1) timeKillEvent(id);  // an event that stops itself
}

class TimeEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    host::setClock(SYSTEMTIME{2026, 12, 0, 16, 9, 0, 0, 0});
    g_ticks = 0;
    g_thread = 0;
  }
  void TearDown() override { host::resetAll(); }
};

TEST_F(TimeEventTest, PeriodicEventRunsOnTheTimerThreadAsTheClockMoves) {
  const MMRESULT id = timeSetEvent(700, 700, Tick, 0, TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // One millisecond short of the 700 delay, so nothing is due until the next step.
  host::advanceClock(699);
  EXPECT_EQ(host::settleTimeEvents(), 0u);
  host::advanceClock(1);
  EXPECT_EQ(host::settleTimeEvents(), 1u);
  // One jump passes two due times, 1400 and 2100, and each gets its own run, making three in all.
  host::advanceClock(1400);
  EXPECT_EQ(host::settleTimeEvents(), 2u);
  EXPECT_EQ(g_ticks, 3);
  EXPECT_EQ(g_lastId, id);
  EXPECT_NE(g_thread, GetCurrentThreadId());

  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  host::advanceClock(5000);
  EXPECT_EQ(host::settleTimeEvents(), 0u);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(TimeEventTest, OneShotEventsGoOnceTheyRan) {
  ASSERT_NE(timeSetEvent(10, 0, Tick, 0, TIME_ONESHOT), 0u);
  // Left alone it would come due at 20, 40, 60, 80 and 100. It stops after the first run, so the
  // two events make 2 ticks.
  const MMRESULT self = timeSetEvent(20, 0, Tick, 1, TIME_PERIODIC);  // kills itself
  EXPECT_EQ(host::pendingTimeEvents(), 2u);
  host::advanceClock(100);
  host::settleTimeEvents();
  EXPECT_EQ(g_ticks, 2);
  EXPECT_EQ(host::pendingTimeEvents(), 0u);
  EXPECT_EQ(timeKillEvent(self), MMSYSERR_INVALPARAM);
}

TEST_F(TimeEventTest, EventFormSetsTheEvent) {
  // A manual-reset event, not signalled at first, so the waits with no timeout only look at its
  // state.
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // With TIME_CALLBACK_EVENT_SET the callback argument holds an event handle, hence the cast.
  ASSERT_NE(timeSetEvent(5, 0, reinterpret_cast<LPTIMECALLBACK>(ev), 0,
                         TIME_ONESHOT | TIME_CALLBACK_EVENT_SET),
            0u);
  EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  host::advanceClock(5);
  host::settleTimeEvents();
  EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(ev);
}

TEST_F(TimeEventTest, RefusesBadRequests) {
  // Delays of 0 and 1000001 lie just outside the range of 1 to 1000000 milliseconds. A refusal is
  // the id 0.
  EXPECT_EQ(timeSetEvent(0, 0, Tick, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(1000001, 0, Tick, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeKillEvent(12345), MMSYSERR_INVALPARAM);
  TIMECAPS caps{};
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  const DWORD t0 = timeGetTime();
  host::advanceClock(250);
  // Unsigned subtraction gives the right difference even if the counter wraps past 2^32 between
  // the two readings.
  EXPECT_EQ(timeGetTime() - t0, 250u);
}

}  // namespace mmtimer_test
