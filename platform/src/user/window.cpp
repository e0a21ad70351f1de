// platform/src/user/window.cpp - the window table: classes, handles, tree, values, props
// Handles come from a pool: a freed handle goes to the end of the free list, so it is
// reused after the others; the host can give a chosen one to the next window.

#include "win/user.h"

#include "host/host.h"
#include "host/window.h"
#include "looks.h"
#include "window_state.h"
#include "win/actctx.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/sync.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace user_impl {

// Built on first use, so code that runs during static initialisation of another unit can already
// call it. Its lock guards everything inside. The lock is recursive, which lets a function that
// holds it call others here that take it again.
Table& table() {
  static Table t;
  return t;
}

namespace {
// Kept behind a function for the same reason as the table: a call made during static
// initialisation finds the list already built.
std::vector<ClassRegistrar>& registrars() {
  static std::vector<ClassRegistrar> r;
  return r;
}
}  // namespace

// The result is always true, so that a namespace-scope bool can be initialised with the call and
// the registration runs before main, the way kWindowResetRegistered uses host::registerReset.
bool addClassRegistrar(ClassRegistrar r) {
  registrars().push_back(r);
  return true;
}

// Runs the registrars in the order they were added. It does not empty the class list first; the
// reset hook clears it before calling, otherwise a second run would add the same classes again.
void registerSystemClasses() {
  for (ClassRegistrar r : registrars()) r();
}

// CS_GLOBALCLASS is added to whatever style is given, because findClass then offers the class to
// every module in its second pass. The record is filled before the lock is taken; just the atom
// and the insertion need it.
void registerSystemClass(const char16_t* name, WNDPROC proc, int wndExtra, UINT style) {
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->proc = proc;
  c->wndExtra = wndExtra;
  c->style = style | CS_GLOBALCLASS;
  std::lock_guard<std::recursive_mutex> g(table().lock);
  c->atom = table().nextAtom++;
  table().classes.push_back(std::move(c));
}

// The caller must hold the table's lock and may use the raw pointer only while holding it, since
// another thread could free the record afterwards. A record marked dead counts as missing even
// while it is still in the map. Failure sets the last error, so callers can simply return.
Window* find(HWND w) {
  auto& windows = table().windows;
  auto it = windows.find(w);
  if (it == windows.end() || it->second->dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// Gives shared ownership, so the record outlives its removal from the table. Unlike find it also
// returns dead records and leaves the last error alone.
std::shared_ptr<Window> record(HWND w) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto it = table().windows.find(w);
  return it != table().windows.end() ? it->second : nullptr;
}

// The limit counts the terminator, and the result does not. "hello" with max 4 gives n = min(5, 3)
// = 3: "hel" and a zero are written and 3 is returned. With no buffer or no room nothing is
// written, not even the terminator.
int copyText(std::u16string_view text, LPWSTR out, int max) {
  if (out == nullptr || max <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), max - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
  return n;
}

// Computes the border widths from styles alone, so it serves both existing windows and
// AdjustWindowRectEx, which has no window. The widths are not limited to any window size;
// nonClientInsets does that.
RECT frameInsets(DWORD style, DWORD exStyle, std::u16string_view className) {
  RECT in{0, 0, 0, 0};
  auto grow = [&](int x, int y) {
    in.left += x;
    in.right += x;
    in.top += y;
    in.bottom += y;
  };
  // A child gets no frame or caption here; its border comes from childEdgeWidth, which
  // nonClientInsets adds.
  if ((style & WS_CHILD) == 0) {
    // Exactly one of these three frames applies, so the order decides: a window with both
    // WS_THICKFRAME and WS_BORDER gets the sizing frame alone. The client and static edges below
    // are added on top of it.
    if ((style & WS_THICKFRAME) != 0)
      grow(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
      grow(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    else if ((style & WS_BORDER) != 0)
      grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
      grow(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    if ((exStyle & WS_EX_STATICEDGE) != 0)
      grow(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask must match. A test for
    // non-zero would give a title bar to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION) in.top += looksScale(GetSystemMetrics(SM_CYCAPTION));
  }
  // Class names ignore ASCII case, so "ComboBox" must meet the exception below too.
  std::u16string lower(className);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  // On a combo box WS_VSCROLL asks for a bar in the dropped list, not on the window itself, so no
  // client space is taken for it.
  if (lower != u"combobox") {
    // Scroll-bar areas follow the screen's resolution, as the controls' own bars do.
    if ((style & WS_VSCROLL) != 0) in.right += looksScrollSize();
    if ((style & WS_HSCROLL) != 0) in.bottom += looksScrollSize();
  }
  return in;
}

// Zero for a top-level window, whose border frameInsets has already counted.
int childEdgeWidth(const Window& w) {
  return (w.style & WS_CHILD) != 0 ? looksBorderWidth(w.handle) : 0;
}

// The one source of the distance between window and client area: client size, client origin and
// screen positions all derive from it. A foreign window has none, so its client area is its whole
// rectangle.
RECT nonClientInsets(const Window& w) {
  if (w.foreign) return RECT{0, 0, 0, 0};
  RECT in = frameInsets(w.style, w.exStyle, w.className);
  // A child's border lies outside its scroll bars.
  const int edge = childEdgeWidth(w);
  in.left += edge;
  in.top += edge;
  in.right += edge;
  in.bottom += edge;
  const LONG width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
  // Limits the insets to the window, left and top first, so the client size never drops below
  // zero. With a width of 10 and insets of 8 on each side, left stays 8 and right becomes min(8,
  // 10 - 8) = 2, which leaves a client width of 0.
  in.left = std::min(in.left, width);
  in.right = std::min(in.right, width - in.left);
  in.top = std::min(in.top, height);
  in.bottom = std::min(in.bottom, height - in.top);
  return in;
}

// An unknown handle answers false and, through find, also sets the last error.
bool isDialog(HWND w) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* r = find(w);
  return r != nullptr && r->dialog;
}

}  // namespace user_impl

namespace {

using namespace user_impl;

// Returns the table to its starting state. Windows vanish without WM_DESTROY or WM_NCDESTROY, and
// handle and atom numbering starts over, so the same sequence of calls gives the same values after
// each reset.
[[maybe_unused]] const bool kWindowResetRegistered = host::registerReset([] {
  Table& t = table();
  std::map<HWND, std::shared_ptr<Window>> gone;  // freed after the lock, as freeWindow's
  {
    std::lock_guard<std::recursive_mutex> g(t.lock);
    // The swap empties the table without destroying a single record under the lock. The records go
    // when the outer variable leaves scope, after the guard's block has ended.
    gone.swap(t.windows);
    t.classes.clear();
    t.freeHandles.clear();
    t.nextHandle = 0x10010;
    t.nextAtom = 0xC000;
    t.focus = t.active = t.capture = nullptr;
  }
  // Must follow the clearing above, which removed the system classes as well. They get their atoms
  // again from 0xC000 upwards.
  registerSystemClasses();
});

// Folds ASCII letters only; other characters must be identical. The length check comes first and
// keeps the index valid for both strings.
bool sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lo = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lo(a[i]) != lo(b[i])) return false;
  }
  return true;
}

// A class name or atom; the module's own classes first, then the platform's.
std::shared_ptr<WindowClass> findClass(LPCWSTR name, HINSTANCE instance) {
  // The caller holds the table's lock.
  auto& classes = table().classes;
  auto matches = [&](const WindowClass& c) {
    // An atom travels in the pointer argument as a small number, so this test must come before
    // anything reads the name as a string.
    if (IS_INTRESOURCE_ATOM(name))
      return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return sameName(c.name, name);
  };
  // This pass must run first: a module that registers its own "button" gets that one, and not the
  // platform's class of the same name. Classes without an instance are left for the second pass.
  for (auto& c : classes)
    if (c->instance != nullptr && c->instance == instance && matches(*c)) return c;
  // Classes with no instance, and global ones from whichever module registered them, are open to
  // all callers.
  for (auto& c : classes)
    if ((c->instance == nullptr || (c->style & CS_GLOBALCLASS) != 0) && matches(*c)) return c;
  return nullptr;
}

// The caller holds the table's lock. Returned numbers are used up from the front of the list
// before a new one is made; new ones rise in steps of 4, so a fresh table gives 0x10010, then
// 0x10014.
HWND allocHandle() {
  Table& t = table();
  uintptr_t h;
  if (!t.freeHandles.empty()) {
    h = t.freeHandles.front();
    t.freeHandles.pop_front();
  } else {
    h = t.nextHandle;
    t.nextHandle += 4;
  }
  return reinterpret_cast<HWND>(h);
}

// The caller holds the table's lock. A child at (5, 5) in a top-level window at (100, 50) with
// insets of 4 on the left and 30 on top ends at (109, 85).
POINT originOf(const Window& w) {
  // Screen position of the window's top left: each parent's client origin added.
  POINT p{w.rect.left, w.rect.top};
  HWND parent = w.parent;
  while (parent != nullptr) {
    // Looks in the map directly and not through find, so a parent that is already marked dead
    // still counts and the last error stays as it was. A parent that is gone ends the walk with
    // the sum so far.
    auto it = table().windows.find(parent);
    if (it == table().windows.end()) break;
    const Window& pw = *it->second;
    const RECT in = nonClientInsets(pw);
    // In a right-to-left parent x counts from the right edge of the client area. With a client
    // width of 200, a child at x = 10 that is 50 wide has its left edge at 200 - 10 - 50 = 140.
    if ((pw.exStyle & WS_EX_LAYOUTRTL) != 0) {
      const LONG width = pw.rect.right - pw.rect.left - in.left - in.right;
      p.x = width - p.x - (w.rect.right - w.rect.left);
    }
    p.x += pw.rect.left + in.left;
    p.y += pw.rect.top + in.top;
    parent = pw.parent;
  }
  return p;
}

// Screen position of the window's client origin.
POINT windowClientOriginOf(const Window& w) {
  POINT p = originOf(w);
  const RECT in = nonClientInsets(w);
  p.x += in.left;
  p.y += in.top;
  return p;
}

// Never negative for a stored rectangle, because sizes are clamped to zero when stored and
// nonClientInsets keeps the insets within them.
SIZE windowClientSize(const Window& w) {
  const RECT in = nonClientInsets(w);
  return SIZE{w.rect.right - w.rect.left - in.left - in.right,
              w.rect.bottom - w.rect.top - in.top - in.bottom};
}

// Takes the handle out of the parent's list but leaves w.parent as it is; SetParent overwrites it,
// and freeWindow discards the record. The caller holds the table's lock.
void unlinkChild(Window& w) {
  if (w.parent == nullptr) return;
  auto it = table().windows.find(w.parent);
  if (it == table().windows.end()) return;
  auto& kids = it->second->children;
  kids.erase(std::remove(kids.begin(), kids.end(), w.handle), kids.end());
}

// The caller holds the table's lock and a record() of \p h taken before it: the record goes
// after the lock, as a control's state may free GDI objects, whose lock comes first.
void freeWindow(HWND h) {
  Table& t = table();
  auto it = t.windows.find(h);
  if (it == t.windows.end()) return;
  // Must come before the erase, since it reads the parent from the record.
  unlinkChild(*it->second);
  // Foreign windows have no class. For the others this count is what lets UnregisterClassW succeed
  // once the last window is gone.
  if (it->second->cls) --it->second->cls->windows;
  // These three must not keep a freed handle: the number can be given to a new window, which would
  // then seem to hold the focus, activation or capture.
  if (t.focus == h) t.focus = nullptr;
  if (t.active == h) t.active = nullptr;
  if (t.capture == h) t.capture = nullptr;
  // Gives back the reference that GetCurrentActCtx took when the window was created.
  if (it->second->actCtx != nullptr) ReleaseActCtx(it->second->actCtx);
  t.windows.erase(it);
  t.freeHandles.push_back(reinterpret_cast<uintptr_t>(h));
}

// Returns a copy, so callers can send messages while looping over it even if a handler adds or
// removes children. An unknown handle gives an empty list and no error.
std::vector<HWND> childrenOf(HWND h) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto it = table().windows.find(h);
  return it != table().windows.end() ? it->second->children : std::vector<HWND>{};
}

// Goes from parent to children, so a parent handles WM_DESTROY while its children still exist. The
// list is read after that message, so children the handler destroyed are no longer in it.
void sendDestroy(HWND h) {
  SendMessageW(h, WM_DESTROY, 0, 0);
  for (HWND c : childrenOf(h)) sendDestroy(c);
}

// Goes from children to parent, the reverse of sendDestroy, and frees each window right after its
// own WM_NCDESTROY. A window procedure can therefore use its handle up to the end of that last
// message.
void sendNcDestroy(HWND h) {
  for (HWND c : childrenOf(h)) sendNcDestroy(c);
  SendMessageW(h, WM_NCDESTROY, 0, 0);
  // Declared before the guard, so it is destroyed after the lock is released; the record's own
  // destructor then runs unlocked.
  auto keep = record(h);
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto it = table().windows.find(h);
  // The WM_NCDESTROY handler may already have removed the window.
  if (it == table().windows.end()) return;
  // The flag tells whoever still holds the shared record that the window is gone.
  it->second->dead = true;
  freeWindow(h);
}

// Sets just the flag: from here on find and IsWindow treat the window as gone although it stays in
// the table until freeWindow. The caller holds the table's lock.
[[maybe_unused]] void markDead(HWND h) {
  auto it = table().windows.find(h);
  if (it == table().windows.end()) return;
  it->second->dead = true;
}

// Common end of both register functions. The name is copied; background, cursor and icon are kept
// as bare handles.
ATOM registerClass(const WNDCLASSEXW& wc) {
  if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> g(table().lock);
  // A class is identified by module and name together, so two modules may each register the same
  // name, and a module may reuse the name of a platform class.
  for (auto& c : table().classes)
    if (c->instance == wc.hInstance && sameName(c->name, wc.lpszClassName)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_shared<WindowClass>();
  c->name = wc.lpszClassName;
  c->instance = wc.hInstance;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  // A negative count becomes 0. Cast to size_t unchanged, here or in CreateWindowExW, it would ask
  // for an enormous block.
  c->wndExtra = std::max(0, wc.cbWndExtra);
  c->extra.assign(static_cast<size_t>(std::max(0, wc.cbClsExtra)), 0);
  c->background = wc.hbrBackground;
  c->cursor = wc.hCursor;
  c->icon = wc.hIcon;
  c->atom = table().nextAtom++;
  table().classes.push_back(c);
  return c->atom;
}

// Reads a T at a byte offset, leaving the output untouched on failure. With 8 extra bytes and an
// 8-byte T, offset 0 fits (0 + 8 <= 8) and offset 4 does not (12 > 8).
template <class T>
bool readExtra(const std::vector<BYTE>& bytes, int offset, T& out) {
  // The sign must be tested before the cast: -1 as size_t plus 8 wraps round to 7 and would pass
  // the size check.
  if (offset < 0 || static_cast<size_t>(offset) + sizeof(T) > bytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  // Copied bytewise because the offset need not be aligned for T.
  std::memcpy(&out, bytes.data() + offset, sizeof(T));
  return true;
}

// Reading the old value first also serves as the bounds check, so a bad offset changes nothing and
// has already set the last error.
template <class T>
bool writeExtra(std::vector<BYTE>& bytes, int offset, T value, T& old) {
  if (!readExtra(bytes, offset, old)) return false;
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
  return true;
}

// Maps both kinds of property name to one string key. Atom 5 becomes "#5", the same key as the
// string "#5"; other names are folded to lower case, so "Data" and "data" are one property.
std::u16string propKey(LPCWSTR name) {
  if (IS_INTRESOURCE_ATOM(name))
    return u"#" + host::fromUtf8(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  std::u16string k = name;
  for (auto& c : k)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return k;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // The size field tells the extended structure from the older one, so a caller that left it unset
  // is refused before other fields are read.
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(*wc);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Widened to the extended form with no small icon, so both entry points share the checks in
  // registerClass.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return registerClass(ex);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto c = findClass(lpClassName, hInstance);
  // findClass may answer with a platform class or another module's global class. Comparing the
  // instance keeps a module from removing a class it did not register.
  if (!c || c->instance != hInstance) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Counts windows from creation until freeWindow, so a class stays registered while one of its
  // windows exists.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& cl = table().classes;
  cl.erase(std::remove(cl.begin(), cl.end(), c), cl.end());
  return TRUE;
}

// Success returns the class atom, which serves as a non-zero BOOL. The name field echoes the
// caller's own argument, so no pointer into the table leaves the lock.
BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto c = findClass(lpszClass, hInstance);
  if (!c || lpwcx == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx =
      WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,    c->proc,   static_cast<int>(c->extra.size()),
                  c->wndExtra,         c->instance, c->icon,   c->cursor,
                  c->background,       nullptr,     lpszClass, nullptr};
  return c->atom;
}

ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return 0;
  // Foreign windows are created without a class, so there is nothing to read.
  if (!w->cls) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const WindowClass& c = *w->cls;
  switch (nIndex) {
    case GCL_STYLE: return c.style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return c.extra.size();
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCW_ATOM: return c.atom;
  }
  // An index without a case is a byte offset into the class's extra bytes; a negative one fails in
  // readExtra. A result of 0 may be a stored value as well as a failure.
  ULONG_PTR v = 0;
  return readExtra(c.extra, nIndex, v) ? v : 0;
}

// Changes the class that all its windows share and returns the earlier value. A new procedure
// reaches only windows created later, because each window copies the procedure at creation.
ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return 0;
  if (!w->cls) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  WindowClass& c = *w->cls;
  const auto v = static_cast<ULONG_PTR>(dwNewLong);
  // The extra sizes, the module and the atom have no case here. Their indexes are negative, so
  // they end in writeExtra, which refuses them with ERROR_INVALID_INDEX.
  switch (nIndex) {
    case GCL_STYLE: return std::exchange(c.style, static_cast<UINT>(v));
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(std::exchange(c.proc, reinterpret_cast<WNDPROC>(v)));
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(std::exchange(c.background, reinterpret_cast<HBRUSH>(v)));
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(std::exchange(c.cursor, reinterpret_cast<HCURSOR>(v)));
    case GCLP_HICON:
      return reinterpret_cast<ULONG_PTR>(std::exchange(c.icon, reinterpret_cast<HICON>(v)));
  }
  ULONG_PTR old = 0;
  return writeExtra(c.extra, nIndex, v, old) ? old : 0;
}

// Works in two stages: the record is built and entered under the lock, then the creation messages
// go out without it. Handlers may therefore call back into this API, and may even destroy the
// window, so the later steps check for that.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
  // The atom test guards the read of the first character, as an atom is not a readable pointer.
  if (lpClassName == nullptr || (!IS_INTRESOURCE_ATOM(lpClassName) && *lpClassName == u'\0') ||
      ((dwStyle & WS_CHILD) != 0 && hWndParent == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND handle = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    // find has already set the last error for a bad parent.
    if (hWndParent != nullptr && find(hWndParent) == nullptr) return nullptr;
    auto cls = findClass(lpClassName, hInstance);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->className = cls->name;
    if (lpWindowName != nullptr && !IS_INTRESOURCE_ATOM(lpWindowName)) w->title = lpWindowName;
    w->style = dwStyle;
    w->exStyle = dwExStyle;
    if ((dwStyle & WS_CHILD) != 0) {
      w->parent = hWndParent;
      // For a child the menu argument carries the control's id.
      w->id = reinterpret_cast<LONG_PTR>(hMenu);
    } else if (hWndParent != nullptr) {
      // The owner of a top-level window is always a top-level window.
      HWND o = hWndParent;
      // Climbs from the given window to its top: naming a button inside a dialog makes the dialog
      // the owner.
      while (Window* ow = find(o)) {
        if (ow->parent == nullptr) break;
        o = ow->parent;
      }
      w->owner = o;
    }
    w->instance = hInstance;
    w->proc = cls->proc;
    // The default marker in x decides for both coordinates, and the one in the width for both
    // sizes; the y or height passed along with it is ignored.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (nWidth == CW_USEDEFAULT) nWidth = nHeight = 0;
    // Child coordinates are relative to the parent's client area, top-level ones to the screen. A
    // negative size is stored as 0.
    w->rect = RECT{x, y, x + std::max(0, nWidth), y + std::max(0, nHeight)};
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    w->thread = GetCurrentThreadId();
    // Takes a reference on the thread's current activation context; freeWindow releases it.
    GetCurrentActCtx(&w->actCtx);
    // "#32770" is the system's class for dialog boxes.
    w->dialog = cls->name == u"#32770";
    handle = allocHandle();
    w->handle = handle;
    ++cls->windows;
    // The window must be in the table before the first message, or its procedure could not use the
    // handle it is given.
    t.windows.emplace(handle, w);
    // Added at the end, which puts a new child below its siblings.
    if (w->parent != nullptr) t.windows[w->parent]->children.push_back(handle);
  }
  // Carries the position and size after the defaults were replaced, and the caller's own name and
  // class pointers, which are valid only during this call.
  CREATESTRUCTW cs{lpParam,
                   hInstance,
                   hMenu,
                   hWndParent,
                   nHeight,
                   nWidth,
                   y,
                   x,
                   static_cast<LONG>(dwStyle),
                   lpWindowName,
                   lpClassName,
                   dwExStyle};
  const auto csp = reinterpret_cast<LPARAM>(&cs);
  // A zero answer refuses the window. It is freed directly and gets no WM_DESTROY. The shared
  // record is taken before the guard, so that it is released after the lock.
  if (SendMessageW(handle, WM_NCCREATE, 0, csp) == 0) {
    auto keep = record(handle);
    std::lock_guard<std::recursive_mutex> g(table().lock);
    freeWindow(handle);
    return nullptr;
  }
  RECT calc{};
  GetWindowRect(handle, &calc);
  // The handler's answer is not read back; the client area comes from nonClientInsets.
  SendMessageW(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  // At this stage a refusal takes the full route through DestroyWindow, so the handler can clean
  // up. The error is set after that, since the teardown may set others.
  if (SendMessageW(handle, WM_CREATE, 0, csp) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A handler may have destroyed the window during WM_CREATE without returning -1.
  if (!IsWindow(handle)) return nullptr;
  RECT client{};
  GetClientRect(handle, &client);
  // WM_SIZE reports the client area, not the window: width in the low word, height in the high
  // word.
  const auto clientSize =
      MAKELONG(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom));
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(clientSize));
  SendMessageW(handle, WM_MOVE, 0,
               static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
  // The low word of the parameter names the event and the high word holds the child's id.
  if ((dwStyle & WS_CHILD) != 0 && (dwExStyle & WS_EX_NOPARENTNOTIFY) == 0)
    SendMessageW(hWndParent, WM_PARENTNOTIFY,
                 MAKELONG(WM_CREATE, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(hMenu))),
                 reinterpret_cast<LPARAM>(handle));
  // Only the message is needed: the record has carried WS_VISIBLE since it was built.
  if ((dwStyle & WS_VISIBLE) != 0) SendMessageW(handle, WM_SHOWWINDOW, TRUE, 0);
  return handle;
}

// Tears down in a fixed order: owned windows, the notice to the parent, timers, WM_DESTROY
// downwards, then WM_NCDESTROY upwards with the freeing. Messages go out with the lock released.
BOOL DestroyWindow(HWND hWnd) {
  std::vector<HWND> owned;
  {
    auto gone = record(hWnd);
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    // A foreign window has no procedure here, so it is removed without any message.
    if (w->foreign) {
      markDead(hWnd);
      freeWindow(hWnd);
      return TRUE;
    }
    // Only collected here: destroying them sends messages and erases entries from the map this
    // loop walks.
    for (const auto& [h, o] : table().windows)
      if (o->owner == hWnd && !o->dead) owned.push_back(h);
  }
  for (HWND o : owned) DestroyWindow(o);
  auto keep = record(hWnd);  // readable by the handlers until this call returns
  HWND parent = nullptr;
  DWORD ex = 0;
  LONG_PTR id = 0;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    // Looked up again, because the handlers of the owned windows may have destroyed this one.
    // Passing the check also means the record taken above is not null.
    if (find(hWnd) == nullptr) return FALSE;
    parent = keep->parent;
    ex = keep->exStyle;
    id = keep->id;
  }
  if (parent != nullptr && (ex & WS_EX_NOPARENTNOTIFY) == 0)
    SendMessageW(parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, static_cast<WORD>(id)),
                 reinterpret_cast<LPARAM>(hWnd));
  dropWindowTimers(hWnd);
  sendDestroy(hWnd);
  sendNcDestroy(hWnd);
  return TRUE;
}

// Reads the map directly, so unlike find it leaves the last error untouched for a handle that is
// gone.
BOOL IsWindow(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  auto it = table().windows.find(hWnd);
  return it != table().windows.end() && !it->second->dead ? TRUE : FALSE;
}

// Answers the owner for a top-level window; GetAncestor with GA_PARENT is the call that never
// does.
HWND GetParent(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  if (w == nullptr) return nullptr;
  return w->parent != nullptr ? w->parent : w->owner;
}

// Both handles are checked before the tree is touched, so a failure leaves it as it was. The style
// and the stored rectangle stay the same, so the same coordinates now count from the new parent. A
// null result can also mean there was no parent before.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWndChild);
  if (w == nullptr) return nullptr;
  if (hWndNewParent != nullptr && find(hWndNewParent) == nullptr) return nullptr;
  HWND old = w->parent;
  unlinkChild(*w);
  w->parent = hWndNewParent;
  if (hWndNewParent != nullptr) table().windows[hWndNewParent]->children.push_back(hWndChild);
  return old;
}

// Follows parents only, not owners, and a window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  for (Window* w = find(hWnd); w != nullptr && w->parent != nullptr; w = find(w->parent))
    if (w->parent == hWndParent) return TRUE;
  return FALSE;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return nullptr;
  if (uCmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (uCmd == GW_OWNER) return w->owner;
  // Children come in z-order, top first, from the parent's list. Top-level windows have no such
  // list and come in the map's handle order.
  std::vector<HWND> siblings;
  if (w->parent != nullptr) {
    siblings = table().windows[w->parent]->children;
  } else {
    for (const auto& [h, o] : table().windows)
      if (o->parent == nullptr && !o->dead) siblings.push_back(h);
  }
  // The window is itself one of the siblings, so the list has at least one entry and stepping from
  // this position is valid.
  auto it = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? *(it - 1) : nullptr;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// GA_PARENT gives null for a top-level window even if it has an owner. The other flags climb to
// the top-level window first.
HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hwnd);
  if (w == nullptr) return nullptr;
  if (gaFlags == GA_PARENT) return w->parent;
  while (w->parent != nullptr) w = find(w->parent);
  // Continues through the owners; an owner that no longer exists ends the walk at the last window
  // found.
  if (gaFlags == GA_ROOTOWNER)
    while (w->owner != nullptr && find(w->owner) != nullptr) w = find(w->owner);
  return w->handle;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  // Visits depth first, each child before its siblings' turn and followed by its own descendants.
  // The callback runs without the lock, and a false from it travels up through the nested calls
  // and ends the whole walk.
  std::function<bool(HWND)> walk = [&](HWND h) {
    for (HWND c : childrenOf(h)) {
      // The list is a copy, so an earlier callback may have destroyed this window.
      if (!IsWindow(c)) continue;
      if (!lpEnumFunc(c, lParam)) return false;
      if (!walk(c)) return false;
    }
    return true;
  };
  return walk(hWndParent) ? TRUE : FALSE;
}

// Looks at top-level windows only, in handle order. A null class or title matches all; the class
// ignores ASCII case, while the title must be equal in every character.
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  for (const auto& [h, w] : table().windows) {
    if (w->dead || w->parent != nullptr) continue;
    if (lpClassName != nullptr && !sameName(w->className, lpClassName)) continue;
    if (lpWindowName != nullptr && w->title != lpWindowName) continue;
    return h;
  }
  return nullptr;
}

namespace {

// A class given by name or by atom.
bool windowOfClass(const Window& w, LPCWSTR cls) {
  if (cls == nullptr) return true;
  // Foreign windows have no class record, so they can be found by name but not by atom.
  if (IS_INTRESOURCE_ATOM(cls))
    return w.cls != nullptr && w.cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(cls));
  return sameName(w.className, cls);
}

}  // namespace

// Searches direct children, or top-level windows when no parent is given. Passing the previous
// result as the second argument steps through all matches, since the search starts just behind it.
HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  std::vector<HWND> candidates;
  if (hWndParent != nullptr) {
    const Window* p = find(hWndParent);
    if (p == nullptr) return nullptr;
    candidates = p->children;
  } else {
    for (const auto& [h, w] : table().windows)
      if (!w->dead && w->parent == nullptr) candidates.push_back(h);
  }
  auto it = candidates.begin();
  if (hWndChildAfter != nullptr) {
    it = std::find(candidates.begin(), candidates.end(), hWndChildAfter);
    if (it == candidates.end()) return nullptr;  // not a child of the parent
    ++it;
  }
  for (; it != candidates.end(); ++it) {
    const Window* w = find(*it);
    if (w == nullptr || !windowOfClass(*w, lpszClass)) continue;
    if (lpszWindow != nullptr && w->title != lpszWindow) continue;
    return *it;
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr) return 0;
  // A foreign window belongs to no process known here and reports 0.
  if (lpdwProcessId != nullptr) *lpdwProcessId = w->foreign ? 0 : GetCurrentProcessId();
  return w->thread;
}

// A foreign title is copied from the table under the lock. Other windows are asked with WM_GETTEXT
// after the lock is released, as their procedure may answer with a text of its own.
int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  bool foreign = false;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    const Window* w = find(hWnd);
    if (w == nullptr) {
      // With a bad handle the buffer still receives an empty string, so the caller does not read
      // old contents.
      if (lpString != nullptr && nMaxCount > 0) *lpString = u'\0';
      return 0;
    }
    foreign = w->foreign;
    if (foreign) return copyText(w->title, lpString, nMaxCount);
  }
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthW(HWND hWnd) {
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    const Window* w = find(hWnd);
    if (w == nullptr) return 0;
    if (w->foreign) return static_cast<int>(w->title.size());
  }
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// For a foreign window null empties the title; otherwise the pointer goes to the window procedure
// as it is, and its answer decides the result.
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    if (w->foreign) {
      w->title = lpString != nullptr ? lpString : u"";
      return TRUE;
    }
  }
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  return w != nullptr ? copyText(w->className, lpClassName, nMaxCount) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  if (w == nullptr) return 0;
  switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
  }
  // Other indexes are byte offsets into the window's extra bytes, read here at pointer width.
  LONG_PTR v = 0;
  return readExtra(w->extra, nIndex, v) ? v : 0;
}

// All values but the styles are exchanged at once under the lock. A style change leaves the switch
// and goes on below, where messages surround it.
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  DWORD oldStyle = 0;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return 0;
    switch (nIndex) {
      case GWL_STYLE: oldStyle = w->style; break;
      case GWL_EXSTYLE: oldStyle = w->exStyle; break;
      case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(
            std::exchange(w->proc, reinterpret_cast<WNDPROC>(dwNewLong)));
      case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(
            std::exchange(w->instance, reinterpret_cast<HINSTANCE>(dwNewLong)));
      case GWLP_HWNDPARENT:
        // The parent of a child is only reported, not changed; this index replaces nothing but the
        // owner of a top-level window.
        if (w->parent != nullptr) return reinterpret_cast<LONG_PTR>(w->parent);
        return reinterpret_cast<LONG_PTR>(
            std::exchange(w->owner, reinterpret_cast<HWND>(dwNewLong)));
      case GWLP_ID: return std::exchange(w->id, dwNewLong);
      case GWLP_USERDATA: return std::exchange(w->userData, dwNewLong);
      default: {
        LONG_PTR old = 0;
        return writeExtra(w->extra, nIndex, dwNewLong, old) ? old : 0;
      }
    }
  }
  // Styles: the window sees the change coming and after.
  struct {
    DWORD oldStyle, newStyle;
  } ss{oldStyle, static_cast<DWORD>(dwNewLong)};
  const WPARAM which = static_cast<WPARAM>(static_cast<LONG_PTR>(nIndex));
  // The handler may alter newStyle, and what it leaves there is the value stored below. The lock
  // is free during the message, so the window must be looked up again.
  SendMessageW(hWnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return 0;
    (nIndex == GWL_STYLE ? w->style : w->exStyle) = ss.newStyle;
  }
  SendMessageW(hWnd, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
  return static_cast<LONG_PTR>(oldStyle);
}

// Offsets read 4 bytes here against the full pointer width of GetWindowLongPtrW: with 8 extra
// bytes, offset 4 is valid for this call but not for that one on a 64-bit build. Negative indexes
// are forwarded and cut to 32 bits.
LONG GetWindowLongW(HWND hWnd, int nIndex) {
  if (nIndex < 0) return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  LONG v = 0;
  return w != nullptr && readExtra(w->extra, nIndex, v) ? v : 0;
}

// Splits as GetWindowLongW does. Going through the pointer version for negative indexes also gives
// a style change its two messages.
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (nIndex < 0) return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, dwNewLong));
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  LONG old = 0;
  return w != nullptr && writeExtra(w->extra, nIndex, dwNewLong, old) ? old : 0;
}

BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr || lpString == nullptr) return FALSE;
  // A second call with the same key replaces the value; the earlier handle is neither returned nor
  // closed.
  w->props[propKey(lpString)] = hData;
  return TRUE;
}

HANDLE GetPropW(HWND hWnd, LPCWSTR lpString) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr || lpString == nullptr) return nullptr;
  auto it = w->props.find(propKey(lpString));
  return it != w->props.end() ? it->second : nullptr;
}

// Returns the stored handle without closing it, so releasing what it refers to is left to the
// caller.
HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(hWnd);
  if (w == nullptr || lpString == nullptr) return nullptr;
  auto it = w->props.find(propKey(lpString));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// --- Place, visibility, focus ----------------------------------------------------------

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  if (w == nullptr || lpRect == nullptr) return FALSE;
  // The stored rectangle is relative to the parent's client area, so the corner is converted to
  // the screen and the size is kept.
  const POINT o = originOf(*w);
  *lpRect =
      RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  if (w == nullptr || lpRect == nullptr) return FALSE;
  const SIZE size = windowClientSize(*w);
  *lpRect = RECT{0, 0, size.cx, size.cy};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD dwExStyle) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The scroll bar bits are taken out because this call, by its Win32 contract, does not count
  // them; a caller who wants bars adds their size. A child style leaves the rectangle as it is,
  // since frameInsets adds no frame to it.
  const RECT in = frameInsets(dwStyle & ~(WS_VSCROLL | WS_HSCROLL), dwExStyle, u"");
  lpRect->left -= in.left;
  lpRect->top -= in.top;
  lpRect->right += in.right;
  lpRect->bottom += in.bottom;
  return TRUE;
}

// Reads the old rectangle, lets the window adjust the request, stores the result, then reports it.
// The lock is released around each message, so the window is looked up again before it is changed.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  RECT old{};
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    const Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    old = w->rect;
  }
  WINDOWPOS pos{hWnd, nullptr, X, Y, cx, cy, uFlags};
  // The current values replace the ignored arguments, so handlers see real numbers and the
  // comparisons with the old rectangle below find no change.
  if ((uFlags & SWP_NOMOVE) != 0) {
    pos.x = old.left;
    pos.y = old.top;
  }
  if ((uFlags & SWP_NOSIZE) != 0) {
    pos.cx = old.right - old.left;
    pos.cy = old.bottom - old.top;
  }
  SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    // Uses what the WM_WINDOWPOSCHANGING handler left in the structure, not the arguments.
    w->rect = RECT{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    if ((pos.flags & SWP_NOZORDER) == 0 && w->parent != nullptr) {
      // A child's z-order is its place among its siblings: the first is on top.
      auto& kids = table().windows[w->parent]->children;
      auto self = std::find(kids.begin(), kids.end(), hWnd);
      // HWND_TOP is the null handle, so a null argument without SWP_NOZORDER raises the child to
      // the top.
      const bool toTop = hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST;
      const bool toBottom = hWndInsertAfter == HWND_BOTTOM;
      auto after = std::find(kids.begin(), kids.end(), hWndInsertAfter);
      // Naming the window itself, or one that is not a sibling, leaves the order unchanged.
      if (self != kids.end() && (toTop || toBottom || (after != kids.end() && after != self))) {
        // Erasing shifts the entries, so the position of the target is searched for again
        // afterwards. Moving A behind C in A B C first gives B C, then B C A.
        kids.erase(self);
        if (toTop)
          kids.insert(kids.begin(), hWnd);
        else if (toBottom)
          kids.push_back(hWnd);
        else
          kids.insert(std::find(kids.begin(), kids.end(), hWndInsertAfter) + 1, hWnd);
      }
    }
    if ((pos.flags & SWP_SHOWWINDOW) != 0) w->style |= WS_VISIBLE;
    if ((pos.flags & SWP_HIDEWINDOW) != 0) w->style &= ~WS_VISIBLE;
  }
  SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // WM_MOVE and WM_SIZE go out only for a part that really changed, measured against the rectangle
  // from before the call.
  if (pos.x != old.left || pos.y != old.top)
    SendMessageW(hWnd, WM_MOVE, 0, MAKELONG(static_cast<WORD>(pos.x), static_cast<WORD>(pos.y)));
  if (pos.cx != old.right - old.left || pos.cy != old.bottom - old.top) {
    RECT client{};
    GetClientRect(hWnd, &client);
    SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED,
                 MAKELONG(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
  return TRUE;
}

// The null handle would mean the top of the z-order, but SWP_NOZORDER keeps it from being used.
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

namespace {

// Takes the lock only for the computation and hands out a copy. On failure the output is not
// written.
bool windowClientOrigin(HWND hWnd, POINT& out) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  if (w == nullptr) return false;
  out = windowClientOriginOf(*w);
  return true;
}

}  // namespace

// With the client origin at (104, 80), the client point (5, 5) becomes the screen point (109, 85).
// ScreenToClient subtracts the same origin.
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  POINT o{};
  if (lpPoint == nullptr || !windowClientOrigin(hWnd, o)) return FALSE;
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  POINT o{};
  if (lpPoint == nullptr || !windowClientOrigin(hWnd, o)) return FALSE;
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, with its origin at (0, 0). Both windows are resolved before
// a point is changed, so a failure alters none.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{}, to{};
  if (hWndFrom != nullptr && !windowClientOrigin(hWndFrom, from)) return 0;
  if (hWndTo != nullptr && !windowClientOrigin(hWndTo, to)) return 0;
  // With origins (100, 50) and (30, 20) each point moves by (70, 30). The result packs the same
  // shift, x in the low word, so 0 can mean equal origins as well as failure.
  const LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Returns whether the window was visible before, not whether the call worked. SW_HIDE hides, and
// every other command simply shows.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  bool was = false;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
  }
  const bool show = nCmdShow != SW_HIDE;
  if (show != was) {
    // Sent before the style changes, so the handler still sees the old state. It may destroy the
    // window, hence the second lookup.
    SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    std::lock_guard<std::recursive_mutex> g(table().lock);
    if (Window* w = find(hWnd)) {
      if (show) {
        w->style |= WS_VISIBLE;
        // A window that appears needs its whole client area erased and painted, so the update
        // rectangle covers all of it.
        w->needsPaint = true;
        w->needsErase = true;
        const SIZE size = windowClientSize(*w);
        w->update = RECT{0, 0, size.cx, size.cy};
      } else {
        w->style &= ~WS_VISIBLE;
      }
    }
  }
  return was ? TRUE : FALSE;
}

// A window is visible only if all its ancestors are too: a hidden parent hides its children
// without changing their styles. Owners are not considered.
BOOL IsWindowVisible(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  for (Window* w = find(hWnd); w != nullptr; w = w->parent != nullptr ? find(w->parent) : nullptr) {
    if ((w->style & WS_VISIBLE) == 0) return FALSE;
    if (w->parent == nullptr) return TRUE;
  }
  return FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    Window* w = find(hWnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the wanted state, so no message is sent. Enabling an enabled window compares
    // false with false and returns FALSE, meaning it was not disabled before.
    if (wasDisabled == !bEnable) return wasDisabled ? TRUE : FALSE;
    if (bEnable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // A disabled window must not keep the focus, nor may one of its descendants. This runs after the
  // lock is released because SetFocus sends messages.
  if (!bEnable && (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))) SetFocus(nullptr);
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  const Window* w = find(hWnd);
  return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// A null argument just takes the focus away. A missing or disabled window is refused and the focus
// stays where it was.
HWND SetFocus(HWND hWnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(table().lock);
    if (hWnd != nullptr) {
      Window* w = find(hWnd);
      if (w == nullptr || (w->style & WS_DISABLED) != 0) return nullptr;
    }
    old = table().focus;
    // Nothing changes, so neither window gets a message.
    if (old == hWnd) return old;
    // During WM_KILLFOCUS (and the notifications it causes) GetFocus answers the new one.
    table().focus = hWnd;
  }
  if (old != nullptr && IsWindow(old))
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; the window is told it has the
  // focus only if it still does.
  if (hWnd != nullptr && GetFocus() == hWnd)
    SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  return table().focus;
}

HWND GetActiveWindow() {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  return table().active;
}

// Just records the window and returns the earlier one; no activation message is sent. A null
// argument clears it.
HWND SetActiveWindow(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  if (hWnd != nullptr && find(hWnd) == nullptr) return nullptr;
  return std::exchange(table().active, hWnd);
}

HWND GetCapture() {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  return table().capture;
}

// Returns the earlier holder. The capture ends with ReleaseCapture, or in freeWindow when the
// window goes.
HWND SetCapture(HWND hWnd) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  return std::exchange(table().capture, hWnd);
}

BOOL ReleaseCapture() {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  table().capture = nullptr;
  return TRUE;
}

// --- Host side --------------------------------------------------------------------------

namespace host {

// Puts the handle at the head of the free list, where allocHandle takes it for the next window of
// either kind. A handle still in the table is refused.
bool reuseWindowHandle(HWND handle) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  if (handle == nullptr || table().windows.count(handle) != 0) return false;
  auto& f = table().freeHandles;
  // Removes an existing entry first; if the number stood in the list twice, two windows could
  // receive the same handle.
  f.erase(std::remove(f.begin(), f.end(), reinterpret_cast<uintptr_t>(handle)), f.end());
  f.push_front(reinterpret_cast<uintptr_t>(handle));
  return true;
}

// Makes a table entry without class or procedure and sends no messages. The functions above test
// the foreign flag to answer from the record instead of asking the window.
HWND makeForeignWindow(std::u16string_view className, std::u16string_view title, DWORD style,
                       HWND parent, HINSTANCE instance) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  if (parent != nullptr && find(parent) == nullptr) return nullptr;
  auto w = std::make_shared<Window>();
  w->className = className;
  w->title = title;
  w->style = style;
  w->foreign = true;
  w->thread = 0;
  w->instance = instance;
  // As with CreateWindowExW, the style decides whether the given window is a parent or an owner,
  // but here the owner is stored as given, without climbing to its top-level window.
  if ((style & WS_CHILD) != 0)
    w->parent = parent;
  else
    w->owner = parent;
  HWND h = allocHandle();
  w->handle = h;
  table().windows.emplace(h, w);
  if (w->parent != nullptr) table().windows[parent]->children.push_back(h);
  return h;
}

std::vector<HWND> childWindows(HWND parent) { return childrenOf(parent); }

// Hands out the handle kept in the record without adding a reference, so it is good only as long
// as the window holds it.
HANDLE windowActivationContext(HWND window) {
  std::lock_guard<std::recursive_mutex> g(table().lock);
  Window* w = find(window);
  return w != nullptr ? w->actCtx : nullptr;
}

}  // namespace host

// GA_PARENT ignores owners, so a control without a real parent notifies nobody. The id goes in the
// low word and the code in the high word.
void user_impl::notifyParent(HWND control, WORD code) {
  HWND parent = GetAncestor(control, GA_PARENT);
  if (parent == nullptr) return;
  SendMessageW(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

void user_impl::sendDrawItem(HWND control, UINT ctlType, UINT itemId, UINT itemState,
                             ULONG_PTR itemData, HDC dc, const RECT* item) {
  HWND parent = GetAncestor(control, GA_PARENT);
  if (parent == nullptr) return;
  DRAWITEMSTRUCT di{};
  di.CtlType = ctlType;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  di.itemID = itemId;
  di.itemAction = ODA_DRAWENTIRE;
  // The disabled state is read from the control itself, so callers pass only the state of the
  // item.
  di.itemState = itemState | (IsWindowEnabled(control) ? 0 : ODS_DISABLED);
  di.hwndItem = control;
  di.itemData = itemData;
  // Without an item rectangle the owner is given the control's whole client area.
  if (item != nullptr)
    di.rcItem = *item;
  else
    GetClientRect(control, &di.rcItem);
  // The owner draws on the control's own pixels: the painter's DC, or one of its own.
  HDC own = dc == nullptr ? GetDC(control) : nullptr;
  di.hDC = dc != nullptr ? dc : own;
  // The call returns after the parent has drawn, so the local structure and the DC stay valid for
  // as long as the handler needs them.
  SendMessageW(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
  // Only a DC fetched here is released; one passed in still belongs to the painter.
  if (own != nullptr) ReleaseDC(control, own);
}

// Left and top belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
// but not (10, 9). Adjoining rectangles thus never share a point, and an empty one contains none.
BOOL PtInRect(const RECT* lprc, POINT pt) {
  return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
                 pt.y < lprc->bottom
             ? TRUE
             : FALSE;
}
