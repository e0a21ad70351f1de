// platform/src/user/window.cpp - the window windowTable: handles, tree, titles, window values

#include "win/user.h"

#include "host/host.h"
#include "win/error.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Window {
  std::u16string className;
  std::u16string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // parent of a child, owner of a top-level window
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, Window> windows;
  uintptr_t nextHandle = 0x10010;
};

WindowTable& windowTable() {
  static WindowTable t;
  return t;
}

[[maybe_unused]] const bool kWindowResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(windowTable().lock);
  windowTable().windows.clear();
});

// Looks a window up under the windowTable's lock; sets the last error when there is none.
Window* find(HWND w) {
  auto& windows = windowTable().windows;
  auto it = windows.find(w);
  if (it == windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &it->second;
}

int copyText(const std::u16string& text, LPWSTR out, int max) {
  if (out == nullptr || max <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), max - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
  return n;
}

}  // namespace

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int,
                     int, int, int, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID) {
  if (lpClassName == nullptr || *lpClassName == u'\0' ||
      ((dwStyle & WS_CHILD) != 0 && hWndParent == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& t = windowTable();
  std::lock_guard<std::mutex> g(t.lock);
  if (hWndParent != nullptr && find(hWndParent) == nullptr) return nullptr;
  Window w;
  w.className = lpClassName;
  if (lpWindowName != nullptr) w.title = lpWindowName;
  w.style = dwStyle;
  w.exStyle = dwExStyle;
  w.parent = hWndParent;
  w.instance = hInstance;
  if ((dwStyle & WS_CHILD) != 0) w.id = reinterpret_cast<LONG_PTR>(hMenu);
  auto handle = reinterpret_cast<HWND>(t.nextHandle);
  t.nextHandle += 4;
  t.windows.emplace(handle, std::move(w));
  return handle;
}

BOOL DestroyWindow(HWND hWnd) {
  auto& t = windowTable();
  std::lock_guard<std::mutex> g(t.lock);
  if (find(hWnd) == nullptr) return FALSE;
  // Children and owned windows go with their window.
  std::vector<HWND> doomed{hWnd};
  for (size_t i = 0; i < doomed.size(); ++i)
    for (const auto& [handle, w] : t.windows)
      if (w.parent == doomed[i]) doomed.push_back(handle);
  for (HWND h : doomed) t.windows.erase(h);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  return windowTable().windows.count(hWnd) != 0 ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  const Window* w = find(hWnd);
  return w != nullptr ? w->parent : nullptr;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  const Window* w = find(hWnd);
  if (w == nullptr) {
    if (lpString != nullptr && nMaxCount > 0) *lpString = u'\0';
    return 0;
  }
  return copyText(w->title, lpString, nMaxCount);
}

int GetWindowTextLengthW(HWND hWnd) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  const Window* w = find(hWnd);
  return w != nullptr ? static_cast<int>(w->title.size()) : 0;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return FALSE;
  w->title = lpString != nullptr ? lpString : u"";
  return TRUE;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  const Window* w = find(hWnd);
  return w != nullptr ? copyText(w->className, lpClassName, nMaxCount) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  const Window* w = find(hWnd);
  if (w == nullptr) return 0;
  switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  std::lock_guard<std::mutex> g(windowTable().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return 0;
  LONG_PTR old = 0;
  switch (nIndex) {
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(w->style);
      w->style = static_cast<DWORD>(dwNewLong);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(dwNewLong);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return old;
    case GWLP_ID: return std::exchange(w->id, dwNewLong);
    case GWLP_USERDATA: return std::exchange(w->userData, dwNewLong);
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}
