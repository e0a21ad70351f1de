// wia/common/src/module_lock.cpp - the module lock count

#include "qvwia/module_lock.h"

#include <atomic>

namespace qvwia {
namespace {
std::atomic<LONG> g_moduleLocks{0};
}  // namespace

LONG LockModule() { return ++g_moduleLocks; }
LONG UnlockModule() { return --g_moduleLocks; }
LONG ModuleLockCount() { return g_moduleLocks.load(); }

}  // namespace qvwia
