// platform/src/winmm/mmtimer.cpp - timeSetEvent and its timer thread
// One thread per process runs the events whose time the host clock has passed, in order
// of their time; a periodic event's next time is counted from its last one. resetAll()
// drops every event, waiting for a callback still running.

#include "win/mmsystem.h"

#include "host/mmsystem.h"
#include "win/sync.h"
#include "win/system.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace mmtimer_impl {

struct Event {
  UINT id;
  UINT delay;
  LPTIMECALLBACK callback;
  DWORD_PTR user;
  UINT flags;
  ULONGLONG due;
};

struct Timers {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Event> events;
  UINT nextId = 1;
  UINT running = 0;  // the event whose callback runs now
  size_t ran = 0;
  std::thread::id threadId;
  std::thread thread;
  bool stop = false;

  ~Timers() {
    {
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    changed.notify_all();
    if (thread.joinable()) thread.join();
  }
};

Timers& timers() {
  static Timers t;
  return t;
}

// The earliest event due at \p now, or the end.
std::vector<Event>::iterator dueEvent(Timers& t, ULONGLONG now) {
  auto best = t.events.end();
  for (auto it = t.events.begin(); it != t.events.end(); ++it)
    if (it->due <= now && (best == t.events.end() || it->due < best->due)) best = it;
  return best;
}

void fire(const Event& e) {
  if ((e.flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) != 0) {
    auto event = reinterpret_cast<HANDLE>(e.callback);
    SetEvent(event);
    if ((e.flags & TIME_CALLBACK_EVENT_PULSE) != 0) ResetEvent(event);
    return;
  }
  e.callback(e.id, 0, e.user, 0, 0);
}

void run() {
  Timers& t = timers();
  std::unique_lock<std::mutex> g(t.lock);
  while (!t.stop) {
    auto it = dueEvent(t, GetTickCount64());
    if (it == t.events.end()) {
      t.changed.wait_for(g, std::chrono::milliseconds(1));
      continue;
    }
    const Event e = *it;
    if ((e.flags & TIME_PERIODIC) != 0)
      it->due += e.delay;
    else
      t.events.erase(it);
    t.running = e.id;
    g.unlock();
    fire(e);
    g.lock();
    t.running = 0;
    ++t.ran;
    t.changed.notify_all();
  }
}

void ensureThread(Timers& t) {
  if (t.thread.joinable()) return;
  t.thread = std::thread(run);
  t.threadId = t.thread.get_id();
}

[[maybe_unused]] const bool kTimersResetRegistered = host::registerReset([] {
  Timers& t = timers();
  std::unique_lock<std::mutex> g(t.lock);
  t.events.clear();
  // A callback still running is waited for, but not forever: it may be waiting on the
  // thread that resets.
  if (std::this_thread::get_id() != t.threadId)
    t.changed.wait_for(g, std::chrono::seconds(2), [&] { return t.running == 0; });
  t.nextId = 1;
  t.ran = 0;
});

}  // namespace mmtimer_impl

using namespace mmtimer_impl;

MMRESULT timeSetEvent(UINT uDelay, UINT, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent) {
  if (uDelay < 1 || uDelay > 1000000 || fptc == nullptr) return 0;
  Timers& t = timers();
  std::lock_guard<std::mutex> g(t.lock);
  ensureThread(t);
  const UINT id = t.nextId++;
  t.events.push_back(Event{id, uDelay, fptc, dwUser, fuEvent, GetTickCount64() + uDelay});
  t.changed.notify_all();
  return id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  Timers& t = timers();
  std::unique_lock<std::mutex> g(t.lock);
  auto it = std::find_if(t.events.begin(), t.events.end(),
                         [&](const Event& e) { return e.id == uTimerID; });
  const bool runningNow = t.running == uTimerID && uTimerID != 0;
  if (it == t.events.end() && !runningNow) return MMSYSERR_INVALPARAM;
  if (it != t.events.end()) t.events.erase(it);
  // A callback that kills its own event does not wait for itself.
  if (runningNow && std::this_thread::get_id() != t.threadId)
    t.changed.wait(g, [&] { return t.running != uTimerID; });
  return TIMERR_NOERROR;
}

DWORD timeGetTime() { return static_cast<DWORD>(GetTickCount64()); }

MMRESULT timeGetDevCaps(TIMECAPS* ptc, UINT cbtc) {
  if (ptc == nullptr || cbtc < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  *ptc = TIMECAPS{1, 1000000};
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT uPeriod) { return uPeriod >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT uPeriod) { return uPeriod >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

namespace host {

size_t settleTimeEvents() {
  Timers& t = timers();
  std::unique_lock<std::mutex> g(t.lock);
  const size_t before = t.ran;
  const ULONGLONG now = GetTickCount64();
  // A periodic event far behind would keep the thread busy; the guard ends the wait.
  for (int guard = 0; guard < 100000; ++guard) {
    if (t.running == 0 && dueEvent(t, now) == t.events.end()) break;
    t.changed.wait_for(g, std::chrono::milliseconds(1));
  }
  return t.ran - before;
}

size_t pendingTimeEvents() {
  Timers& t = timers();
  std::lock_guard<std::mutex> g(t.lock);
  return t.events.size();
}

}  // namespace host
