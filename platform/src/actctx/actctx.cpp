// platform/src/actctx/actctx.cpp - activation contexts and the per-thread activation stack

#include "win/actctx.h"

#include "host/actctx.h"
#include "host/host.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/handle.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/sync.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace actctx_impl {

// Keeps manifests as reference-counted contexts and tracks which of them each thread has
// activated. CreateActCtxW reads the bytes from a file or resource and returns the Context pointer
// as the handle; activation pushes it with a cookie on the calling thread's stack, and
// deactivation pops it. One State behind one mutex holds contexts, stacks and the scripted
// failures. QvIsolationAwareEnter and QvIsolationAwareLeave wrap a single call in this sequence,
// using the manifest of the module that contains an address.
struct Context {
  int refs = 1;
  std::vector<BYTE> manifest;
};

// Each entry with a context owns one reference to it, so the context outlives its handle while
// active. A null context is a valid entry, made by activating a null handle.
struct Activation {
  ULONG_PTR cookie;
  Context* context;
};

struct State {
  std::mutex lock;
  std::map<Context*, bool> live;
  std::map<DWORD, std::vector<Activation>> stacks;  // by thread
  // Starts above zero because QvIsolationAwareLeave takes cookie 0 to mean that nothing was
  // activated.
  ULONG_PTR nextCookie = 0x1000;
  int failing = 0;  // activations the host makes fail
};

State& state() {
  static State s;
  return s;
}

// Contexts are deleted whatever their reference counts, so the stacks that point at them must be
// emptied under the same lock. nextCookie keeps counting, so a cookie from before the reset does
// not match a later activation.
[[maybe_unused]] const bool kActCtxResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(state().lock);
  for (auto& [c, alive] : state().live) delete c;
  state().live.clear();
  state().stacks.clear();
  state().failing = 0;
});

// Caller holds the lock.
Context* liveContext(HANDLE h) {
  // The handle is only compared with known pointers and not dereferenced, so null,
  // INVALID_HANDLE_VALUE or a released handle gives nullptr.
  auto* c = static_cast<Context*>(h);
  return state().live.count(c) != 0 ? c : nullptr;
}

// Caller holds the lock. A context with two references drops to one and stays; at zero it leaves
// the live map before it is deleted.
void releaseLocked(Context* c) {
  if (c == nullptr || --c->refs > 0) return;
  state().live.erase(c);
  delete c;
}

bool readManifestFile(LPCWSTR path, std::vector<BYTE>& out) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The last error is left as CreateFileW set it, and CreateActCtxW passes it on to its caller.
  if (f == INVALID_HANDLE_VALUE) return false;
  BYTE buf[4096];
  DWORD got = 0;
  constexpr size_t kLimit = 1u << 20;  // a manifest is small
  // The size is tested before each append, so with full 4096-byte buffers reading ends after 256
  // of them, at 1048576 bytes.
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0 && out.size() < kLimit)
    out.insert(out.end(), buf, buf + got);
  CloseHandle(f);
  return true;
}

bool readManifestResource(HMODULE module, LPCWSTR name, std::vector<BYTE>& out) {
  HRSRC res = FindResourceW(module, name, MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
  if (res == nullptr) return false;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
  if (bytes == nullptr) return false;
  // The bytes are copied because the resource belongs to the module, which CreateActCtxW may free
  // right after this call.
  out.assign(bytes, bytes + SizeofResource(module, res));
  return true;
}

}  // namespace actctx_impl

using namespace actctx_impl;

HANDLE CreateActCtxW(PCACTCTXW pActCtx) {
  // The smallest accepted structure ends just before lpAssemblyDirectory, so the fields up to
  // there can be read without further size checks.
  constexpr ULONG kOldest = offsetof(ACTCTXW, lpAssemblyDirectory);
  if (pActCtx == nullptr || pActCtx->cbSize < kOldest || pActCtx->cbSize > sizeof(ACTCTXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Fields past cbSize are not read.
  const DWORD flags = pActCtx->dwFlags;
  // The flag alone is not enough: cbSize must reach the field after lpResourceName, which proves
  // that the name itself is inside the structure. hModule is the last field, so it needs the full
  // size.
  const bool hasName = (flags & ACTCTX_FLAG_RESOURCE_NAME_VALID) != 0 &&
                       pActCtx->cbSize >= offsetof(ACTCTXW, lpApplicationName);
  const bool hasModule =
      (flags & ACTCTX_FLAG_HMODULE_VALID) != 0 && pActCtx->cbSize >= sizeof(ACTCTXW);
  std::vector<BYTE> manifest;
  if (hasName) {
    HMODULE m = hasModule ? pActCtx->hModule : nullptr;
    bool loaded = false;
    if (m == nullptr) {
      if (pActCtx->lpSource == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      // Loaded as data, so the module's resources can be read without running its entry point.
      m = LoadLibraryExW(pActCtx->lpSource, nullptr, LOAD_LIBRARY_AS_DATAFILE);
      if (m == nullptr) return INVALID_HANDLE_VALUE;
      loaded = true;
    }
    const bool found = readManifestResource(m, pActCtx->lpResourceName, manifest);
    // Taken before FreeLibrary, which may change the last error.
    const DWORD err = GetLastError();
    if (loaded) FreeLibrary(m);
    if (!found) {
      SetLastError(err == 0 ? ERROR_RESOURCE_TYPE_NOT_FOUND : err);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    if (pActCtx->lpSource == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    if (!readManifestFile(pActCtx->lpSource, manifest)) return INVALID_HANDLE_VALUE;
  }
  auto* c = new Context;
  c->manifest = std::move(manifest);
  // The lock is taken only now, so slow file and resource reading does not hold up other threads.
  std::lock_guard<std::mutex> g(state().lock);
  state().live[c] = true;
  return c;
}

void AddRefActCtx(HANDLE hActCtx) {
  std::lock_guard<std::mutex> g(state().lock);
  if (Context* c = liveContext(hActCtx)) ++c->refs;
}

void ReleaseActCtx(HANDLE hActCtx) {
  std::lock_guard<std::mutex> g(state().lock);
  releaseLocked(liveContext(hActCtx));
}

BOOL ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie) {
  if (lpCookie == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(state().lock);
  // Scripted failures come before the handle check and are shared by all threads: after
  // failActivations(2), the next two activations fail whoever makes them.
  if (state().failing > 0) {
    --state().failing;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  Context* c = nullptr;
  if (hActCtx != nullptr) {
    c = liveContext(hActCtx);
    if (c == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // This reference belongs to the stack entry and is given back by DeactivateActCtx.
    ++c->refs;
  }
  const ULONG_PTR cookie = state().nextCookie++;
  state().stacks[GetCurrentThreadId()].push_back({cookie, c});
  *lpCookie = cookie;
  return TRUE;
}

BOOL DeactivateActCtx(DWORD, ULONG_PTR ulCookie) {
  std::lock_guard<std::mutex> g(state().lock);
  auto& stack = state().stacks[GetCurrentThreadId()];
  // Only the newest activation of the calling thread can be undone. With cookies A then B on the
  // stack, passing A fails and changes nothing until B is gone.
  if (stack.empty() || stack.back().cookie != ulCookie) {
    SetLastError(ERROR_SXS_INVALID_DEACTIVATION);
    return FALSE;
  }
  releaseLocked(stack.back().context);
  stack.pop_back();
  return TRUE;
}

BOOL GetCurrentActCtx(HANDLE* lphActCtx) {
  if (lphActCtx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(state().lock);
  auto& stack = state().stacks[GetCurrentThreadId()];
  Context* c = stack.empty() ? nullptr : stack.back().context;
  // The caller receives its own reference and must release it. With an empty stack or a null
  // activation on top, the call succeeds with a null handle.
  if (c != nullptr) ++c->refs;
  *lphActCtx = c;
  return TRUE;
}

BOOL QvIsolationAwareEnter(const void* anchor, ULONG_PTR* cookie) {
  *cookie = 0;
  // The wrapped call must not see a last error changed by this preparation, so the old value is
  // put back on every path but a failed activation.
  const DWORD saved = GetLastError();
  HMODULE module = nullptr;
  // The anchor is any address inside the module. The reference count is left alone, so there is no
  // module handle to free.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(anchor), &module)) {
    SetLastError(saved);
    // TRUE with cookie 0 lets the caller go on without a context, and the matching leave does
    // nothing.
    return TRUE;
  }
  ACTCTXW a{};
  a.cbSize = sizeof a;
  // With hModule valid and set, lpSource may stay null.
  a.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
  a.lpResourceName = MAKEINTRESOURCEW(ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
  a.hModule = module;
  HANDLE h = CreateActCtxW(&a);
  if (h == INVALID_HANDLE_VALUE) {  // no manifest: the call runs without
    SetLastError(saved);
    return TRUE;
  }
  const BOOL ok = ActivateActCtx(h, cookie);
  const DWORD err = GetLastError();
  ReleaseActCtx(h);  // the activation holds its own reference
  SetLastError(ok ? saved : err);
  return ok;
}

void QvIsolationAwareLeave(ULONG_PTR cookie) {
  if (cookie == 0) return;
  const DWORD saved = GetLastError();
  DeactivateActCtx(0, cookie);
  SetLastError(saved);
}

namespace host {

void failActivations(int count) {
  std::lock_guard<std::mutex> g(state().lock);
  state().failing = count;
}

size_t activationDepth() {
  std::lock_guard<std::mutex> g(state().lock);
  // Uses find rather than operator[], so asking for the depth does not create an empty stack for
  // the thread.
  auto it = state().stacks.find(GetCurrentThreadId());
  return it != state().stacks.end() ? it->second.size() : 0;
}

}  // namespace host
