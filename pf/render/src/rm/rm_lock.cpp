// pf/render/src/rm/rm_lock.cpp - the indexed process locks
// Entries are made at process attach; until the plug-in entry runs, the first use makes
// them, so that the look-ups work alone as well.

#include "qvrender/rm_lock.h"

#include "win/sync.h"

#include <atomic>
#include <mutex>

static CRITICAL_SECTION g_rmLockTable[kRmLockCount];
static std::atomic<bool> g_rmLockCreated[kRmLockCount];
static std::atomic<bool> g_rmLocksMade{false};

static std::mutex& RmLockTableGuard() {
  static auto* guard = new std::mutex;
  return *guard;
}

void RmCreateLocks() {
  std::lock_guard<std::mutex> g(RmLockTableGuard());
  for (int i = 0; i < kRmLockCount; ++i) {
    if (g_rmLockCreated[i].load()) continue;
    if (InitializeCriticalSectionAndSpinCount(&g_rmLockTable[i], 4000))
      g_rmLockCreated[i].store(true);
  }
  g_rmLocksMade.store(true);
}

void RmDeleteLocks() {
  std::lock_guard<std::mutex> g(RmLockTableGuard());
  for (int i = 0; i < kRmLockCount; ++i) {
    if (!g_rmLockCreated[i].exchange(false)) continue;
    DeleteCriticalSection(&g_rmLockTable[i]);
  }
  g_rmLocksMade.store(false);
}

void RmEnterLock(int index) {
  if (index < 0 || index >= kRmLockCount) return;
  if (!g_rmLocksMade.load()) RmCreateLocks();
  if (g_rmLockCreated[index].load()) EnterCriticalSection(&g_rmLockTable[index]);
}

void RmLeaveLock(int index) {
  if (index < 0 || index >= kRmLockCount) return;
  if (g_rmLockCreated[index].load()) LeaveCriticalSection(&g_rmLockTable[index]);
}
