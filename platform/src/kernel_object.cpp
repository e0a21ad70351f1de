// platform/src/kernel_object.cpp - the handle kernelObjectTable and CloseHandle

#include "kernel_object.h"
#include "win/error.h"
#include "win/handle.h"

#include "host/host.h"

#include <mutex>
#include <unordered_map>

namespace qv {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 1;
};

Table& kernelObjectTable() {
  static Table t;
  return t;
}

// Handles are multiples of 4 from 0x100, as kernel handles are.
uintptr_t keyOf(HANDLE h) { return reinterpret_cast<uintptr_t>(h); }

const bool kKernelObjectResetRegistered = host::registerReset([] {
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> old;
  {
    std::lock_guard<std::mutex> g(kernelObjectTable().lock);
    old.swap(kernelObjectTable().objects);
    kernelObjectTable().next = 1;
  }
  // Objects are destroyed outside the lock: a thread object may join its thread.
});

}  // namespace

HANDLE insertHandle(std::shared_ptr<KernelObject> object) {
  auto& t = kernelObjectTable();
  std::lock_guard<std::mutex> g(t.lock);
  uintptr_t key = 0x100 + 4 * t.next++;
  t.objects.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<KernelObject> findHandle(HANDLE handle) {
  auto& t = kernelObjectTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(keyOf(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool removeHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object;
  {
    auto& t = kernelObjectTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(keyOf(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  object.reset();  // closes the object now, unless a wait still holds it
  return true;
}

size_t openHandleCount() {
  auto& t = kernelObjectTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.objects.size();
}

}  // namespace qv

BOOL CloseHandle(HANDLE handle) {
  auto object = qv::findHandle(handle);
  if (object == nullptr || !object->closableByCloseHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  qv::removeHandle(handle);
  return TRUE;
}
