// platform/include/win/isolation.h - the isolation-aware forms of the platform's calls
// Each form runs its call inside the activation context of the calling module's manifest
// (resource ISOLATIONAWARE_MANIFEST_RESOURCE_ID). A module without one runs the call with
// no context; a context that cannot be activated gives the call's failure value.
#pragma once

#include "win/actctx.h"
#include "win/module.h"
#include "win/prsht.h"
#include "win/types.h"
#include "win/user.h"

namespace qv_isolation {
// One copy per library: its address tells which module the calling code is in.
[[gnu::visibility("hidden")]] inline void anchor() {}
inline const void* callerAnchor() { return reinterpret_cast<const void*>(&anchor); }
}  // namespace qv_isolation

/// Activates the manifest context of the module holding \p anchor; \p cookie is 0 when
/// there is none. FALSE when the context exists but cannot be activated.
BOOL QvIsolationAwareEnter(const void* anchor, ULONG_PTR* cookie);
/// Ends what QvIsolationAwareEnter began, keeping the call's last error.
void QvIsolationAwareLeave(ULONG_PTR cookie);

inline INT_PTR IsolationAwareDialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                             DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return -1;
  const INT_PTR r = DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline HWND IsolationAwareCreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                             DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return nullptr;
  HWND r = CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline HWND IsolationAwareCreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                          DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                          HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return nullptr;
  HWND r = CreateWindowExW(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent,
                           hMenu, hInstance, lpParam);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline INT_PTR IsolationAwarePropertySheetW(LPCPROPSHEETHEADERW lppsph) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return -1;
  const INT_PTR r = PropertySheetW(lppsph);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline HPROPSHEETPAGE IsolationAwareCreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return nullptr;
  HPROPSHEETPAGE r = CreatePropertySheetPageW(page);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline HMODULE IsolationAwareLoadLibraryW(LPCWSTR lpLibFileName) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return nullptr;
  HMODULE r = LoadLibraryW(lpLibFileName);
  QvIsolationAwareLeave(cookie);
  return r;
}

inline HMODULE IsolationAwareLoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(qv_isolation::callerAnchor(), &cookie)) return nullptr;
  HMODULE r = LoadLibraryExW(lpLibFileName, hFile, dwFlags);
  QvIsolationAwareLeave(cookie);
  return r;
}
