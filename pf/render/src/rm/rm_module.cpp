// pf/render/src/rm/rm_module.cpp - the plug-in's module handle and folder

#include "qvrender/rm_module.h"

#include "qvrender/rm_lock.h"
#include "win/file.h"
#include "win/text.h"

// Keeps the plug-in's module handle and caches its folder, both under kRmLockModule.
// RmSetModuleHandle empties the cache, and the next RmGetPluginFolder fills it again.
static HINSTANCE g_rmModule = nullptr;
static WCHAR g_rmPluginFolder[MAX_PATH] = {};

void RmSetModuleHandle(HINSTANCE module) {
  RmLockScope lock(kRmLockModule);
  g_rmModule = module;
  g_rmPluginFolder[0] = 0;
}

HINSTANCE RmGetModuleHandle() {
  RmLockScope lock(kRmLockModule);
  return g_rmModule;
}

DWORD RmGetPluginFolder(LPWSTR out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  RmLockScope lock(kRmLockModule);
  if (g_rmPluginFolder[0] == 0) {
    // Lock 1 is re-entered here; critical sections allow it.
    HINSTANCE module = RmGetModuleHandle();
    WCHAR path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, so nothing is cached.
    if (n == 0 || n >= MAX_PATH) return 0;
    LPWSTR slash = wcsrchr(path, u'\\');
    if (slash == nullptr) return 0;
    // Keeps the trailing backslash: "C:\a\b.dll" becomes "C:\a\".
    slash[1] = 0;
    lstrcpynW(g_rmPluginFolder, path, MAX_PATH);
  }
  lstrcpynW(out, g_rmPluginFolder, static_cast<int>(size));
  // Counts what fitted into the caller's buffer.
  return static_cast<DWORD>(lstrlenW(out));
}
