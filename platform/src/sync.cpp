// platform/src/sync.cpp - critical sections, mutexes, events, threads and waits
// All waitable objects share one lock and one condition variable: a change of any
// object wakes every waiter, which then checks its own objects. Simple, and waits here
// are few and short.

#include "clock_state.h"
#include "kernel_object.h"
#include "win/error.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/text.h"

#include "host/host.h"

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

// Never destroyed: a finished thread may still touch them while the process exits.
std::mutex& syncLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::condition_variable& syncChanged() {
  static auto* cv = new std::condition_variable;
  return *cv;
}

// One counter serves the threads of CreateThread and the threads that first ask for an id later,
// so both kinds draw from the same series: 0x1000, 0x1004, 0x1008 and so on.
std::atomic<DWORD> g_nextThreadId{0x1000};
thread_local DWORD t_threadId = 0;

// A thread draws its id on its first call. CreateThread fills t_threadId before the start routine
// runs, so such a thread reports the id its creator was given. Zero means "not drawn yet" here and
// "no owner" in MutexObject, so it must not become a real id.
DWORD currentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(4);
  return t_threadId;
}

// A wait has two steps: signaled() asks without changing anything, acquire() then applies the
// effect of the wait. acquire() does not check that the object is free, so both calls belong under
// one hold of the lock.
class Waitable : public qv::KernelObject {
 public:
  // Both under syncLock().
  virtual bool signaled(DWORD thread) const = 0;
  /// Takes the object for \p thread; \returns WAIT_OBJECT_0 or WAIT_ABANDONED.
  virtual DWORD acquire(DWORD /*thread*/) { return WAIT_OBJECT_0; }
};

class MutexObject;
// The mutexes this thread holds, so that its end can abandon them. The pointers are weak because
// the list must not keep a mutex alive after its last handle has gone.
thread_local std::vector<std::weak_ptr<MutexObject>> t_ownedMutexes;

// FreeLibraryAndExitThread on a thread of CreateThread jumps back to the thread's start,
// past the frames of the library it frees, as Windows ends a thread without unwinding.
thread_local std::jmp_buf t_exitJump;
// True only while the start routine runs, when t_exitJump points into a live frame. A jump at any
// other time would land in a frame that does not exist.
thread_local bool t_exitArmed = false;
// Together with t_exitCode this carries the arguments of FreeLibraryAndExitThread across the jump,
// where the caller's frame no longer exists.
thread_local HMODULE t_exitModule = nullptr;
thread_local DWORD t_exitCode = 0;

// A recursive mutex owned by thread id; an owner of 0 means free. acquire() and release() also
// edit the calling thread's t_ownedMutexes, so they must run on the very thread whose id they are
// given. Two acquires bring m_count to 2, and only the second release frees the mutex.
class MutexObject final : public Waitable, public std::enable_shared_from_this<MutexObject> {
 public:
  bool signaled(DWORD thread) const override { return m_owner == 0 || m_owner == thread; }
  DWORD acquire(DWORD thread) override {
    if (m_owner == thread) {
      ++m_count;
      return WAIT_OBJECT_0;
    }
    m_owner = thread;
    m_count = 1;
    // Listed on the first acquire only; the recursive path above returns earlier, so a mutex
    // stands in the list once however deep the recursion is.
    t_ownedMutexes.push_back(weak_from_this());
    // Only the first thread to take the mutex after its owner ended learns of it. That thread owns
    // the mutex all the same, and later acquires report WAIT_OBJECT_0.
    if (m_abandoned) {
      m_abandoned = false;
      return WAIT_ABANDONED;
    }
    return WAIT_OBJECT_0;
  }
  bool release(DWORD thread) {
    if (m_owner != thread) return false;
    if (--m_count == 0) {
      m_owner = 0;
      // Entries whose mutex no longer exists are dropped in the same pass, so the list does not
      // grow with mutexes that were closed while held.
      std::erase_if(t_ownedMutexes, [this](const auto& w) {
        auto m = w.lock();
        return m == nullptr || m.get() == this;
      });
    }
    return true;
  }
  // The owner thread ended.
  void abandon(DWORD thread) {
    // The caller walks t_ownedMutexes while calling this, so the list is left alone here; erasing
    // from it would break that loop.
    if (m_owner != thread) return;
    m_owner = 0;
    m_count = 0;
    m_abandoned = true;
  }

 private:
  DWORD m_owner = 0;
  LONG m_count = 0;
  bool m_abandoned = false;
};

class EventObject final : public Waitable {
 public:
  EventObject(bool manual, bool state) : m_manual(manual), m_state(state) {}
  bool signaled(DWORD) const override { return m_state; }
  DWORD acquire(DWORD) override {
    // An auto-reset event lets one wait through for each set: the first waiter to get the lock
    // clears the state, and the others find it false and sleep on. A manual event stays set until
    // ResetEvent.
    if (!m_manual) m_state = false;
    return WAIT_OBJECT_0;
  }
  void set(bool state) { m_state = state; }

 private:
  bool m_manual;
  bool m_state;
};

// Signaled once the thread has ended, and it stays so, since acquire() is not overridden and
// changes nothing. After the thread is started, m_done, m_suspended and m_exitCode are touched
// only under syncLock().
class ThreadObject final : public Waitable {
 public:
  bool signaled(DWORD) const override { return m_done; }
  bool m_done = false;
  bool m_suspended = false;
  DWORD m_exitCode = STILL_ACTIVE;
  DWORD m_id = 0;
};

// Named objects, by name; an entry dies with the last handle to its object.
std::map<std::u16string, std::weak_ptr<Waitable>>& names() {
  static std::map<std::u16string, std::weak_ptr<Waitable>> m;
  return m;
}

// The initializer runs for its side effect of registering the reset. Clearing drops names only:
// objects with open handles live on, but a later create with the same name builds a new object.
const bool kSyncResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(syncLock());
  names().clear();
});

// Drops a leading "Local\", so "Local\Job" and "Job" name the same object. Any other prefix stays
// part of the name, and the comparison is case-sensitive.
std::u16string objectName(LPCWSTR name) {
  std::u16string n(name);
  if (n.compare(0, 6, u"Local\\") == 0) n.erase(0, 6);
  return n;
}

// The first call measures, the second converts. With -1 as length the count includes the
// terminator, which pop_back removes; a failed conversion gives the one-character string and so
// ends up empty. The string must not be null.
std::u16string syncWide(LPCSTR s) {
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::u16string w(size_t(n > 0 ? n : 1), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
  w.pop_back();
  return w;
}

// Creates or finds a named object of kind T; \p make builds a new one.
template <class T, class Make>
HANDLE createNamed(LPCWSTR name, Make make) {
  std::shared_ptr<T> object;
  bool existed = false;
  {
    std::lock_guard<std::mutex> g(syncLock());
    if (name != nullptr && *name != 0) {
      // operator[] adds an empty slot for a new name. An expired pointer from an earlier object
      // locks to null as well, so both cases go on to build an object and fill the slot.
      auto& slot = names()[objectName(name)];
      if (auto old = slot.lock()) {
        // Mutexes and events share one name space. A name already used by the other kind fails the
        // cast and is refused instead of being replaced.
        object = std::dynamic_pointer_cast<T>(old);
        if (object == nullptr) {
          SetLastError(ERROR_INVALID_HANDLE);
          return nullptr;
        }
        existed = true;
      } else {
        // make() runs under syncLock(), which is not recursive, so it must not take that lock
        // itself. Lookup and creation under one hold keep two threads from each creating the same
        // name.
        object = make();
        slot = object;
      }
    } else {
      object = make();
    }
  }
  HANDLE h = qv::insertHandle(object);
  // Set last, after the handle is inserted, because callers tell a new object from a found one by
  // this code; the handle is valid in both cases.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : NO_ERROR);
  return h;
}

// Finds without creating. An unknown name, an object that has died and an object of another kind
// all end as ERROR_FILE_NOT_FOUND.
template <class T>
HANDLE openNamed(LPCWSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<T> object;
  {
    std::lock_guard<std::mutex> g(syncLock());
    auto it = names().find(objectName(name));
    if (it != names().end()) object = std::dynamic_pointer_cast<T>(it->second.lock());
  }
  if (object == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return qv::insertHandle(object);
}

struct SectionLock {
  std::recursive_mutex mutex;
};

}  // namespace

// The real lock is a recursive mutex on the heap behind section->Lock; the other fields only
// mirror its state. Each initialization needs one DeleteCriticalSection to free it.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->Lock = new SectionLock;
  section->RecursionCount = 0;
  section->OwningThread = 0;
  section->SpinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  InitializeCriticalSection(section);
  // Kept for readers of the structure only; entering the section does not use it.
  section->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  static_cast<SectionLock*>(section->Lock)->mutex.lock();
  // Owner and count are written only while the mutex is held, so they need no lock of their own.
  // Entering twice on one thread leaves a count of 2.
  section->OwningThread = currentThreadId();
  ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (!static_cast<SectionLock*>(section->Lock)->mutex.try_lock()) return FALSE;
  section->OwningThread = currentThreadId();
  ++section->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // The fields must be updated before the unlock; afterwards another thread may already be writing
  // its own id and count.
  if (--section->RecursionCount == 0) section->OwningThread = 0;
  static_cast<SectionLock*>(section->Lock)->mutex.unlock();
}

// No thread may hold the section or wait for it here, since destroying a mutex in use is
// undefined. Later use needs a new initialization.
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<SectionLock*>(section->Lock);
  section->Lock = nullptr;
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES* /*security*/, BOOL initialOwner, LPCWSTR name) {
  DWORD self = currentThreadId();
  bool created = false;
  HANDLE h = createNamed<MutexObject>(name, [&] {
    created = true;
    return std::make_shared<MutexObject>();
  });
  // initialOwner counts only for a mutex made by this call; an existing one keeps its owner. The
  // last error is saved and put back, so the caller still sees what createNamed reported.
  if (h != nullptr && created && initialOwner) {
    DWORD error = GetLastError();
    auto m = qv::findHandleAs<MutexObject>(h);
    std::lock_guard<std::mutex> g(syncLock());
    m->acquire(self);
    SetLastError(error);
  }
  return h;
}

HANDLE CreateMutexA(SECURITY_ATTRIBUTES* security, BOOL initialOwner, LPCSTR name) {
  if (name == nullptr) return CreateMutexW(security, initialOwner, nullptr);
  std::u16string w = syncWide(name);
  return CreateMutexW(security, initialOwner, w.c_str());
}

HANDLE OpenMutexW(DWORD /*access*/, BOOL /*inherit*/, LPCWSTR name) {
  return openNamed<MutexObject>(name);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = qv::findHandleAs<MutexObject>(mutex);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(syncLock());
    if (!m->release(currentThreadId())) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
  }
  // Notified even if the owner still holds the mutex through recursion; the woken waiters check
  // again and go back to sleep.
  syncChanged().notify_all();
  return TRUE;
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES* /*security*/, BOOL manualReset, BOOL initialState,
                    LPCWSTR name) {
  return createNamed<EventObject>(name, [&] {
    return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
  });
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES* security, BOOL manualReset, BOOL initialState,
                    LPCSTR name) {
  if (name == nullptr) return CreateEventW(security, manualReset, initialState, nullptr);
  std::u16string w = syncWide(name);
  return CreateEventW(security, manualReset, initialState, w.c_str());
}

HANDLE OpenEventW(DWORD /*access*/, BOOL /*inherit*/, LPCWSTR name) {
  return openNamed<EventObject>(name);
}

namespace {
BOOL setEventState(HANDLE event, bool state) {
  auto e = qv::findHandleAs<EventObject>(event);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(syncLock());
    e->set(state);
  }
  // Only a set can end a wait, so a reset wakes nobody.
  if (state) syncChanged().notify_all();
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE event) { return setEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return setEventState(event, false); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || objects == nullptr || count > 64) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Shared pointers keep the objects alive for the whole wait, even if another thread closes a
  // handle meanwhile. One bad handle fails the call before anything is taken.
  std::vector<std::shared_ptr<Waitable>> items;
  for (DWORD i = 0; i < count; ++i) {
    auto w = qv::findHandleAs<Waitable>(objects[i]);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    items.push_back(std::move(w));
  }
  DWORD self = currentThreadId();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // On a stopped clock that waits follow, the time-out is the host clock's.
  int64_t clockUntil = 0;
  const bool onClock =
      milliseconds != INFINITE && clock_impl::beginClockWait(milliseconds, &clockUntil);
  // Ends the clock wait on every way out. It is declared before the lock guard, so it is destroyed
  // after it, and endClockWait runs with syncLock() already released.
  struct ClockWaitEnd {
    bool on;
    ~ClockWaitEnd() {
      if (on) clock_impl::endClockWait();
    }
  } clockWaitEnd{onClock};
  std::unique_lock<std::mutex> lk(syncLock());
  bool timedOut = false;
  for (;;) {
    if (waitAll) {
      bool all = true;
      // Nothing is acquired until all objects are signaled at the same moment, so a waiter never
      // holds part of its set while it sleeps.
      for (const auto& w : items) all = all && w->signaled(self);
      if (all) {
        DWORD result = WAIT_OBJECT_0;
        for (const auto& w : items)
          if (w->acquire(self) == WAIT_ABANDONED) result = WAIT_ABANDONED;
        return result;
      }
    } else {
      // The lowest signaled index wins and only that object is taken. The index is added to the
      // result: an abandoned mutex at index 2 gives WAIT_ABANDONED + 2.
      for (DWORD i = 0; i < count; ++i)
        if (items[i]->signaled(self)) return items[i]->acquire(self) + i;
    }
    // Tested after the objects, so a time-out still gets one last look and a signal that arrives
    // with it counts. A wait of 0 milliseconds also checks before it gives up.
    if (timedOut) return WAIT_TIMEOUT;
    if (onClock) {
      // advanceClock does not reach this lock's waiters: look again now and then.
      syncChanged().wait_for(lk, std::chrono::milliseconds(2));
      timedOut = clock_impl::clockWaitOver(clockUntil);
    } else if (milliseconds == INFINITE) {
      syncChanged().wait(lk);
    } else {
      timedOut = syncChanged().wait_until(lk, deadline) == std::cv_status::timeout;
    }
  }
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

HANDLE CreateThread(SECURITY_ATTRIBUTES* /*security*/, SIZE_T /*stackSize*/,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>();
  thread->m_id = g_nextThreadId.fetch_add(4);
  thread->m_suspended = (flags & CREATE_SUSPENDED) != 0;
  // The handle and the lambda each hold the object, so closing the handle does not disturb a
  // running thread.
  HANDLE h = qv::insertHandle(thread);
  if (threadId != nullptr) *threadId = thread->m_id;
  std::thread([thread, start, parameter] {
    t_threadId = thread->m_id;
    {
      std::unique_lock<std::mutex> lk(syncLock());
      // CREATE_SUSPENDED is a gate before the start routine: the host thread already exists and
      // waits here until ResumeThread clears the flag.
      syncChanged().wait(lk, [&] { return !thread->m_suspended; });
    }
    DWORD code = 0;
    // setjmp returns 0 at first and runs the start routine; the longjmp in
    // FreeLibraryAndExitThread makes it return 1 and takes the other branch. Both ways meet below,
    // so mutexes and exit code are handled alike.
    if (setjmp(t_exitJump) == 0) {
      t_exitArmed = true;
      code = start(parameter);
    } else {
      // The frames of the start routine are gone: the library may go now.
      code = t_exitCode;
      FreeLibrary(t_exitModule);
    }
    t_exitArmed = false;
    {
      // Abandoning the mutexes and marking the thread done share one hold of the lock, so whoever
      // sees the thread ended also finds its mutexes free.
      std::lock_guard<std::mutex> g(syncLock());
      for (auto& weak : t_ownedMutexes)
        if (auto m = weak.lock()) m->abandon(thread->m_id);
      thread->m_exitCode = code;
      thread->m_done = true;
    }
    t_ownedMutexes.clear();
    syncChanged().notify_all();
  }).detach();
  return h;
}

// Returns the former suspend count, which is only ever 1 or 0 here, since the flag does not count.
// A second call returns 0 and changes nothing.
DWORD ResumeThread(HANDLE handle) {
  auto thread = qv::findHandleAs<ThreadObject>(handle);
  if (thread == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> g(syncLock());
    previous = thread->m_suspended ? 1 : 0;
    thread->m_suspended = false;
  }
  syncChanged().notify_all();
  return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = qv::findHandleAs<ThreadObject>(handle);
  if (thread == nullptr || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(syncLock());
  *exitCode = thread->m_exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() { return currentThreadId(); }

void FreeLibraryAndExitThread(HMODULE hLibModule, DWORD dwExitCode) {
  if (t_exitArmed) {
    t_exitModule = hLibModule;
    t_exitCode = dwExitCode;
    // Does not return. FreeLibrary is left to the code after the jump, because this call may come
    // from the very library that is to be unloaded.
    std::longjmp(t_exitJump, 1);
  }
  // A thread the platform did not start has no start to return to: it ends here.
  FreeLibrary(hLibModule);
  pthread_exit(nullptr);
}

namespace {
template <class T>
T compareExchange(T volatile* target, T exchange, T comparand) {
  // On failure the builtin stores the value it found in comparand; on success comparand already
  // equals it. With 5 in the target, comparand 5 and exchange 9 store 9 and return 5; comparand 4
  // stores nothing and also returns 5.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comparand;  // the old value, whether or not it was replaced
}
}  // namespace

// Increment and decrement return the new value, so a count that drops to 0 is seen by exactly the
// thread that dropped it.
LONG InterlockedIncrement(LONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedDecrement(LONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Returns the value before the addition, unlike InterlockedIncrement: adding 3 to 4 returns 4 and
// leaves 7.
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
  return compareExchange(target, exchange, comparand);
}
LONGLONG InterlockedIncrement64(LONGLONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONGLONG InterlockedDecrement64(LONGLONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONGLONG InterlockedCompareExchange64(LONGLONG volatile* target, LONGLONG exchange,
                                      LONGLONG comparand) {
  return compareExchange(target, exchange, comparand);
}
PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
  return compareExchange(target, exchange, comparand);
}
