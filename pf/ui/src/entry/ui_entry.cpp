// pf/ui/src/entry/ui_entry.cpp - load and unload of the UI plug-in pdui
// The module handle, the object and lock counts, and the delayed unload that keeps the
// module loaded a little longer than COM asks before Windows 7.

#include "qvui/entry/ui_entry.h"

#include "qvpf/jobowner.h"
#include "qvui/entry/oemuicf.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "win/error.h"
#include "win/file.h"
#include "win/isolation.h"
#include "win/printoemui.h"
#include "win/module.h"
#include "win/sync.h"
#include "win/system.h"

#include <new>

namespace {

HINSTANCE g_module = nullptr;
LONG volatile g_liveObjects = 0;
LONG volatile g_serverLocks = 0;
LONG volatile g_unloadPending = 0;
LONG volatile g_postScriptCore = 0;
// 0 not computed, 1 before Windows 7, 2 Windows 7 or later. Racing first callers compute
// the same value.
LONG volatile g_windows7 = 0;

bool IsWindows7OrLater() {
  LONG known = InterlockedCompareExchange(&g_windows7, 0, 0);
  if (known == 0) {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = 6;
    info.dwMinorVersion = 1;
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    known = VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, mask) ? 2 : 1;
    InterlockedExchange(&g_windows7, known);
  }
  return known == 2;
}

// Holds the extra module reference for a while, then drops it and ends in one step, so
// no code of the module runs once the reference is gone.
DWORD DelayedUnload(LPVOID) {
  Sleep(kDelayedUnloadMs);
  InterlockedExchange(&g_unloadPending, 0);
  FreeLibraryAndExitThread(g_module, 0);
}

}  // namespace

BOOL UiProcessAttach(HINSTANCE module) {
  OutputDebugStringA("UI Process attach.\n");
  g_module = module;
  Qvpf::SetPluginModule(module);
  Qvpf::SPDisplayInfoMapAttach();
  return TRUE;
}

void UiProcessDetach() {
  OutputDebugStringA("UI Process detach.\n");
  Qvpf::SPDisplayInfoMapDetach();
}

HINSTANCE UiModule() { return g_module; }

HRESULT UiDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(clsid, CLSID_OEMUI) && !IsEqualGUID(clsid, CLSID_OEMPTPROVIDER))
    return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) COemUICF;
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

HMODULE UiPinModule() {
  if (g_module == nullptr) return nullptr;  // null would name the process's own file
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(g_module, path, MAX_PATH - 1) == 0 || path[0] == 0) return nullptr;
  return IsolationAwareLoadLibraryW(path);
}

HRESULT UiDllCanUnloadNow() {
  if (!IsWindows7OrLater() && InterlockedCompareExchange(&g_unloadPending, 0, 0) == 0) {
    if (UiPinModule() != nullptr) {
      InterlockedExchange(&g_unloadPending, 1);
      HANDLE thread = CreateThread(nullptr, 0, DelayedUnload, nullptr, 0, nullptr);
      if (thread != nullptr) {
        CloseHandle(thread);
      } else {
        // No thread to drop the pin: drop it here, the flag as it was.
        InterlockedExchange(&g_unloadPending, 0);
        FreeLibrary(g_module);
      }
    }
  }
  const bool busy = InterlockedCompareExchange(&g_liveObjects, 0, 0) != 0 ||
                    InterlockedCompareExchange(&g_serverLocks, 0, 0) != 0;
  return busy ? S_FALSE : S_OK;
}

void UiObjectCreated() { InterlockedIncrement(&g_liveObjects); }
void UiObjectDeleted() { InterlockedDecrement(&g_liveObjects); }
LONG UiLiveObjects() { return InterlockedCompareExchange(&g_liveObjects, 0, 0); }

void UiLockServer(bool lock) {
  if (lock)
    InterlockedIncrement(&g_serverLocks);
  else
    InterlockedDecrement(&g_serverLocks);
}
LONG UiServerLocks() { return InterlockedCompareExchange(&g_serverLocks, 0, 0); }

void UiSetPostScriptCore(bool postScript) { InterlockedExchange(&g_postScriptCore, postScript ? 1 : 0); }
bool UiIsPostScriptCore() { return InterlockedCompareExchange(&g_postScriptCore, 0, 0) == 1; }
