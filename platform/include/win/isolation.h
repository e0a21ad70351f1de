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

namespace qv_isolation {
// Runs \p call inside the caller's context; \p failure when it cannot be activated.
template <class R, class Call>
R isolated(R failure, Call&& call) {
  ULONG_PTR cookie = 0;
  if (!QvIsolationAwareEnter(callerAnchor(), &cookie)) return failure;
  const R r = call();
  QvIsolationAwareLeave(cookie);
  return r;
}
}  // namespace qv_isolation

inline INT_PTR IsolationAwareDialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                             HWND hWndParent, DLGPROC lpDialogFunc,
                                             LPARAM dwInitParam) {
  return qv_isolation::isolated<INT_PTR>(-1, [&] {
    return DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
  });
}

inline HWND IsolationAwareCreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                             HWND hWndParent, DLGPROC lpDialogFunc,
                                             LPARAM dwInitParam) {
  return qv_isolation::isolated<HWND>(nullptr, [&] {
    return CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
  });
}

inline HWND IsolationAwareCreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName,
                                          LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                          int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                          HINSTANCE hInstance, LPVOID lpParam) {
  return qv_isolation::isolated<HWND>(nullptr, [&] {
    return CreateWindowExW(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                           hWndParent, hMenu, hInstance, lpParam);
  });
}

inline INT_PTR IsolationAwarePropertySheetW(LPCPROPSHEETHEADERW lppsph) {
  return qv_isolation::isolated<INT_PTR>(-1, [&] { return PropertySheetW(lppsph); });
}

inline HPROPSHEETPAGE IsolationAwareCreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  return qv_isolation::isolated<HPROPSHEETPAGE>(nullptr,
                                                [&] { return CreatePropertySheetPageW(page); });
}

inline HMODULE IsolationAwareLoadLibraryW(LPCWSTR lpLibFileName) {
  return qv_isolation::isolated<HMODULE>(nullptr, [&] { return LoadLibraryW(lpLibFileName); });
}

inline HMODULE IsolationAwareLoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  return qv_isolation::isolated<HMODULE>(
      nullptr, [&] { return LoadLibraryExW(lpLibFileName, hFile, dwFlags); });
}
