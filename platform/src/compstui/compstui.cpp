// platform/src/compstui/compstui.cpp - the common property sheet over PropertySheetW
// The caller's pages are collected through pfnComPropSheet during REASON_INIT and shown in
// one sheet; handles it gave out may report a result (CPSFUNC_SET_RESULT), which reaches the
// caller as REASON_SET_RESULT.

#include "win/compstui.h"

#include "host/host.h"
#include "win/error.h"

#include <mutex>
#include <set>
#include <vector>

namespace compstui_impl {

struct ComSheet {
  PFNPROPSHEETUI pfn = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
};

struct Open {
  std::mutex lock;
  std::set<ComSheet*> sheets;
};

Open& open() {
  static Open o;
  return o;
}

ComSheet* sheetOf(HANDLE h) {
  std::lock_guard<std::mutex> g(open().lock);
  auto* s = static_cast<ComSheet*>(h);
  return open().sheets.count(s) != 0 ? s : nullptr;
}

bool gave(const ComSheet& s, HANDLE h) {
  if (h == static_cast<HANDLE>(const_cast<ComSheet*>(&s))) return true;
  for (HPROPSHEETPAGE p : s.pages)
    if (static_cast<HANDLE>(p) == h) return true;
  return false;
}

LONG callCaller(ComSheet& s, WORD reason, LPARAM lp) {
  s.info.Reason = reason;
  return s.pfn(&s.info, lp);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2) {
  ComSheet* s = sheetOf(hComPropSheet);
  if (s == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERR_CPSUI_GETLASTERROR;
  }
  switch (Function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
      if (lParam1 == 0) return 0;
      s->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
      return lParam1;
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE p = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      if (p == nullptr) return 0;
      s->pages.push_back(p);
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(s->pages.size());
    case CPSFUNC_SET_RESULT: {
      auto h = reinterpret_cast<HANDLE>(lParam1);
      if (!gave(*s, h)) return ERR_CPSUI_GETLASTERROR;
      SETRESULT_INFO r{};
      r.cbSize = sizeof r;
      r.hSetResult = h;
      r.Result = lParam2;
      callCaller(*s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
      return CPSUI_OK;
    }
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
}

}  // namespace compstui_impl

using namespace compstui_impl;

LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult) {
  if (pResult != nullptr) *pResult = static_cast<DWORD>(CPSUI_CANCEL);
  if (pfnPropSheetUI == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet s;
  s.pfn = pfnPropSheetUI;
  s.info.cbSize = sizeof s.info;
  s.info.Version = PROPSHEETUI_INFO_VERSION;
  s.info.hComPropSheet = &s;
  s.info.pfnComPropSheet = ComPropSheet;
  s.info.lParamInit = lParam;
  {
    std::lock_guard<std::mutex> g(open().lock);
    open().sheets.insert(&s);
  }
  auto close = [&s] {
    std::lock_guard<std::mutex> g(open().lock);
    open().sheets.erase(&s);
  };
  if (callCaller(s, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
    callCaller(s, PROPSHEETUI_REASON_DESTROY, FALSE);
    for (HPROPSHEETPAGE p : s.pages) DestroyPropertySheetPage(p);
    close();
    SetLastError(ERROR_CANCELLED);
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = hWndOwner;
  callCaller(s, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof psh;
  psh.hwndParent = header.hWndParent;
  psh.hInstance = header.hInst;
  psh.pszCaption = header.pTitle;
  psh.nPages = static_cast<UINT>(s.pages.size());
  psh.phpage = s.pages.data();
  const INT_PTR shown = PropertySheetW(&psh);
  const DWORD err = GetLastError();
  const LONG result = shown > 0 ? CPSUI_OK : CPSUI_CANCEL;
  if (shown >= 0) {
    SETRESULT_INFO r{};
    r.cbSize = sizeof r;
    r.hSetResult = &s;
    r.Result = result;
    callCaller(s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&r));
  }
  callCaller(s, PROPSHEETUI_REASON_DESTROY, shown >= 0 ? TRUE : FALSE);
  close();
  if (shown < 0) {
    SetLastError(err);
    return ERR_CPSUI_GETLASTERROR;
  }
  if (pResult != nullptr) *pResult = static_cast<DWORD>(result);
  return result;
}
