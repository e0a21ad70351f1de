// platform/src/memory.cpp - global, local and heap memory
// Blocks are tracked in tables, so that an unknown or freed handle is refused instead of
// corrupting memory; a moveable handle is a counter value, never an address.

#include "win/memory.h"
#include "win/error.h"

#include "host/system.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Implements the Global, Local and Heap calls on top of malloc, with tables of the live blocks.
// Global and Local calls share one table and the same functions, so a handle of one family works
// in the other. Each heap has its own lock and block map, and a further table lists the live
// heaps. The functions in namespace host arrange failures and limits, which a host reset clears
// without freeing any block.
struct Block {
  void* data = nullptr;
  // The size asked for; it stays 0 for an empty block, although one byte is allocated.
  SIZE_T size = 0;
  bool moveable = false;
  // Counted for moveable blocks only.
  UINT locks = 0;
};

// Both maps must change under the same hold of the lock: a moveable block has an entry in each, a
// fixed one only in byHandle.
struct GlobalTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, Block> byHandle;
  // The handle of a moveable block's data; a fixed block's handle is its data.
  std::unordered_map<uintptr_t, uintptr_t> handleOfData;
  // Never goes back, not even on a host reset, so a freed moveable handle is not given out again
  // and stays invalid.
  uintptr_t nextMoveable = 0;
};

GlobalTable& globals() {
  static GlobalTable t;
  return t;
}

// Moveable handles are odd small values above this base: never valid addresses.
constexpr uintptr_t kMoveableBase = 0x00010001;

// Asks for at least one byte, because malloc(0) may return null, which callers would take for lack
// of memory.
void* allocBytes(SIZE_T bytes, bool zero) {
  void* p = zero ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
  return p;
}

// GlobalAlloc calls still to fail as out of memory (host::failGlobalAllocs).
std::atomic<int> g_failingGlobalAllocs{0};
// Those of one size still to fail (host::failGlobalAllocsOfSize).
std::atomic<SIZE_T> g_failingGlobalSize{0};
std::atomic<int> g_failingGlobalSized{0};

HGLOBAL globalAlloc(UINT flags, SIZE_T bytes) {
  if ((flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_MODIFY)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Uses up one arranged failure. A failed exchange reloads n, so threads racing here each take a
  // different one and the count never drops below zero.
  for (int n = g_failingGlobalAllocs.load(); n > 0;) {
    if (g_failingGlobalAllocs.compare_exchange_weak(n, n - 1)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  // Reached only when no general failure is left to use up, so a call spends at most one of the
  // two counts.
  if (bytes == g_failingGlobalSize.load()) {
    for (int n = g_failingGlobalSized.load(); n > 0;) {
      if (g_failingGlobalSized.compare_exchange_weak(n, n - 1)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
    }
  }
  void* data = allocBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  bool moveable = (flags & GMEM_MOVEABLE) != 0;
  // Moveable handles run 0x10001, 0x10003, 0x10005 and so on. Being odd, they cannot equal a
  // malloc address, which is aligned, so both kinds can share one map.
  uintptr_t h = moveable ? kMoveableBase + 2 * t.nextMoveable++ : reinterpret_cast<uintptr_t>(data);
  t.byHandle[h] = Block{data, bytes, moveable, 0};
  if (moveable) t.handleOfData[reinterpret_cast<uintptr_t>(data)] = h;
  return reinterpret_cast<HGLOBAL>(h);
}

HGLOBAL globalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
  if (it == t.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block& b = it->second;
  if ((flags & GMEM_MODIFY) != 0) return mem;
  if (!b.moveable && b.locks > 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // On failure realloc leaves the old block alone, and the tables, still unchanged, go on
  // describing it.
  void* data = std::realloc(b.data, bytes == 0 ? 1 : bytes);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Clears only the added part: growing from 10 to 16 bytes zeroes bytes 10 to 15.
  if ((flags & GMEM_ZEROINIT) != 0 && bytes > b.size)
    std::memset(static_cast<BYTE*>(data) + b.size, 0, bytes - b.size);
  if (b.moveable) t.handleOfData.erase(reinterpret_cast<uintptr_t>(b.data));
  // A copy, since b refers into the map and dies with the erase below. The handle is read from the
  // iterator before that for the same reason.
  Block nb{data, bytes, b.moveable, b.locks};
  // A moveable block keeps its handle. A fixed block's handle is its address, so the caller must
  // go on with the returned value.
  uintptr_t h = b.moveable ? it->first : reinterpret_cast<uintptr_t>(data);
  t.byHandle.erase(it);
  t.byHandle[h] = nb;
  if (nb.moveable) t.handleOfData[reinterpret_cast<uintptr_t>(data)] = h;
  return reinterpret_cast<HGLOBAL>(h);
}

LPVOID globalLock(HGLOBAL mem) {
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
  if (it == t.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Fixed blocks are not counted, which is why globalUnlock() answers TRUE for them at once.
  if (it->second.moveable) ++it->second.locks;
  return it->second.data;
}

BOOL globalUnlock(HGLOBAL mem) {
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
  if (it == t.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Block& b = it->second;
  if (!b.moveable) return TRUE;
  if (b.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // FALSE has two meanings, told apart by the last error. After two locks, the first unlock gives
  // TRUE, the second FALSE with NO_ERROR, and a third FALSE with ERROR_NOT_LOCKED.
  if (--b.locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

// Returns null on success and the handle itself on failure.
HGLOBAL globalFree(HGLOBAL mem) {
  auto& t = globals();
  void* data = nullptr;
  {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.byHandle.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
    data = it->second.data;
    if (it->second.moveable) t.handleOfData.erase(reinterpret_cast<uintptr_t>(data));
    // The entry goes before the memory is freed. Otherwise another thread could be given the same
    // address and find the old entry still under it.
    t.byHandle.erase(it);
  }
  std::free(data);
  return nullptr;
}

SIZE_T globalSize(HGLOBAL mem) {
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
  if (it == t.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

// The used count is the sum of the sizes in the block map, as asked for by callers; a maxBytes of
// 0 means no limit.
struct Heap {
  std::mutex lock;
  std::unordered_map<void*, SIZE_T> blocks;
  SIZE_T maxBytes = 0;
  SIZE_T used = 0;
};

struct HeapTable {
  std::mutex lock;
  std::unordered_set<Heap*> heaps;
};

HeapTable& heaps() {
  static HeapTable t;
  return t;
}

// Made and listed once, on first use. It takes the lock of the heap table, so it must not be
// called with that lock held.
Heap& processHeap() {
  static Heap* h = [] {
    auto* p = new Heap;  // lives for the whole process, like the real one
    std::lock_guard<std::mutex> g(heaps().lock);
    heaps().heaps.insert(p);
    return p;
  }();
  return *h;
}

// Compares the pointer with the listed heaps without dereferencing it, so an arbitrary value is
// answered with null. The lock is released on return and does not keep the heap alive.
Heap* heapOf(HANDLE heap) {
  processHeap();
  auto* h = static_cast<Heap*>(heap);
  std::lock_guard<std::mutex> g(heaps().lock);
  return heaps().heaps.count(h) != 0 ? h : nullptr;
}

constexpr ULONGLONG kGiB = 1ULL << 30;
// 128 TiB in a 64-bit build, of which 1 GiB less is reported as available by default; 2 GiB in a
// 32-bit build, with 1.5 GiB available.
constexpr ULONGLONG kTotalVirtual = sizeof(void*) == 8 ? 128ULL << 40 : 2 * kGiB;
constexpr ULONGLONG kDefaultAvailVirtual = sizeof(void*) == 8 ? kTotalVirtual - kGiB : 3 * kGiB / 2;

std::atomic<ULONGLONG> g_availVirtual{kDefaultAvailVirtual};
// Heap blocks larger than this fail (0: no limit).
std::atomic<SIZE_T> g_largestHeapBlock{0};

const bool kMemoryResetRegistered = host::registerReset([] {
  g_availVirtual = kDefaultAvailVirtual;
  g_failingGlobalAllocs = 0;
  g_failingGlobalSize = 0;
  g_failingGlobalSized = 0;
  g_largestHeapBlock = 0;
});

// A block of exactly the limit is still allowed.
bool heapBlockRefused(SIZE_T bytes) {
  const SIZE_T largest = g_largestHeapBlock;
  return largest != 0 && bytes > largest;
}

}  // namespace

namespace host {
void setAvailableVirtualMemory(ULONGLONG bytes) { g_availVirtual = bytes; }
void failGlobalAllocs(int count) { g_failingGlobalAllocs = count; }
void failGlobalAllocsOfSize(SIZE_T bytes, int count) {
  // The count is zeroed first and set last, so an allocation running meanwhile does not pair the
  // new size with what was left of the old count.
  g_failingGlobalSized = 0;
  g_failingGlobalSize = bytes;
  g_failingGlobalSized = count;
}
void setLargestHeapBlock(SIZE_T bytes) { g_largestHeapBlock = bytes; }
}  // namespace host

// The caller must fill in dwLength beforehand. The figures are fixed, apart from the available
// virtual memory, which setAvailableVirtualMemory() changes.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  status->dwMemoryLoad = 50;
  status->ullTotalPhys = 8 * kGiB;
  status->ullAvailPhys = 4 * kGiB;
  status->ullTotalPageFile = 12 * kGiB;
  status->ullAvailPageFile = 8 * kGiB;
  status->ullTotalVirtual = kTotalVirtual;
  status->ullAvailVirtual = g_availVirtual;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return globalAlloc(flags, bytes); }
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  return globalReAlloc(mem, bytes, flags);
}
LPVOID GlobalLock(HGLOBAL mem) { return globalLock(mem); }
BOOL GlobalUnlock(HGLOBAL mem) { return globalUnlock(mem); }
HGLOBAL GlobalFree(HGLOBAL mem) { return globalFree(mem); }
SIZE_T GlobalSize(HGLOBAL mem) { return globalSize(mem); }

// Finds the handle from the address of a block's first byte; an address further inside is not
// found.
HGLOBAL GlobalHandle(LPCVOID p) {
  auto& t = globals();
  std::lock_guard<std::mutex> g(t.lock);
  const auto data = reinterpret_cast<uintptr_t>(p);
  if (auto it = t.handleOfData.find(data); it != t.handleOfData.end())
    return reinterpret_cast<HGLOBAL>(it->second);
  // A fixed block's address is its handle. The moveable test keeps a moveable handle value from
  // being accepted as an address.
  if (auto b = t.byHandle.find(data); b != t.byHandle.end() && !b->second.moveable)
    return reinterpret_cast<HGLOBAL>(data);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return globalAlloc(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  return globalReAlloc(mem, bytes, flags);
}
LPVOID LocalLock(HLOCAL mem) { return globalLock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return globalUnlock(mem); }
HLOCAL LocalFree(HLOCAL mem) {
  // Freeing null succeeds here, whereas GlobalFree() reports an invalid handle for it.
  if (mem == nullptr) return nullptr;
  return globalFree(mem);
}
SIZE_T LocalSize(HLOCAL mem) { return globalSize(mem); }

HANDLE HeapCreate(DWORD /*options*/, SIZE_T /*initialBytes*/, SIZE_T maxBytes) {
  processHeap();
  auto* h = new Heap;
  h->maxBytes = maxBytes;
  std::lock_guard<std::mutex> g(heaps().lock);
  heaps().heaps.insert(h);
  return h;
}

BOOL HeapDestroy(HANDLE heap) {
  Heap* h = heapOf(heap);
  // The process heap can't be destroyed, as processHeap() goes on returning the same object.
  if (h == nullptr || h == &processHeap()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(heaps().lock);
    // Taken off the list before its memory goes, so that later calls with this handle are refused
    // by heapOf().
    heaps().heaps.erase(h);
  }
  for (auto& [p, size] : h->blocks) std::free(p);
  delete h;
  return TRUE;
}

HANDLE GetProcessHeap() { return &processHeap(); }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  Heap* h = heapOf(heap);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(h->lock);
  // With a maximum of 100 and 60 in use, a request for 50 is refused and one for 40 fits exactly.
  if (heapBlockRefused(bytes) || (h->maxBytes != 0 && h->used + bytes > h->maxBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = allocBytes(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
  if (p == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h->blocks[p] = bytes;
  h->used += bytes;
  return p;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  Heap* h = heapOf(heap);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(h->lock);
  auto it = h->blocks.find(mem);
  // realloc may move a block, so a request to resize strictly in place is refused, even when
  // shrinking.
  if (it == h->blocks.end() || (flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0) {
    SetLastError(it == h->blocks.end() ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SIZE_T old = it->second;
  // The old size is taken off first: with a maximum of 100 and 80 in use, growing a block from 30
  // to 50 gives exactly 100 and is allowed.
  if (heapBlockRefused(bytes) || (h->maxBytes != 0 && h->used - old + bytes > h->maxBytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = std::realloc(mem, bytes == 0 ? 1 : bytes);
  if (p == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & HEAP_ZERO_MEMORY) != 0 && bytes > old)
    std::memset(static_cast<BYTE*>(p) + old, 0, bytes - old);
  // Must come before the insertion: when realloc keeps the address, erasing afterwards would drop
  // the new entry.
  h->blocks.erase(it);
  h->blocks[p] = bytes;
  h->used = h->used - old + bytes;
  return p;
}

BOOL HeapFree(HANDLE heap, DWORD /*flags*/, LPVOID mem) {
  Heap* h = heapOf(heap);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Null is accepted, but only after the heap handle has been checked.
  if (mem == nullptr) return TRUE;
  std::lock_guard<std::mutex> g(h->lock);
  auto it = h->blocks.find(mem);
  if (it == h->blocks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  h->used -= it->second;
  h->blocks.erase(it);
  std::free(mem);
  return TRUE;
}

// Failure is the largest SIZE_T value, since 0 is the proper size of an empty block. The last
// error is not set.
SIZE_T HeapSize(HANDLE heap, DWORD /*flags*/, LPCVOID mem) {
  Heap* h = heapOf(heap);
  if (h == nullptr) return static_cast<SIZE_T>(-1);
  std::lock_guard<std::mutex> g(h->lock);
  auto it = h->blocks.find(const_cast<LPVOID>(mem));
  return it == h->blocks.end() ? static_cast<SIZE_T>(-1) : it->second;
}
