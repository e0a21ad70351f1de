// platform/src/user/sysmenu.cpp - the window menu of a window (GetSystemMenu)
// Made on first use and kept as a property of the window; the default procedure asks it
// whether WM_SYSCOMMAND SC_CLOSE may close the window.

#include "sysmenu.h"

#include "win/user.h"

namespace sysmenu_impl {

constexpr char16_t kMenuProp[] = u"QvSystemMenu";

HMENU makeMenu() {
  HMENU m = CreatePopupMenu();
  AppendMenuW(m, MF_STRING, SC_RESTORE, u"&Restore");
  AppendMenuW(m, MF_STRING, SC_MOVE, u"&Move");
  AppendMenuW(m, MF_STRING, SC_SIZE, u"&Size");
  AppendMenuW(m, MF_STRING, SC_MINIMIZE, u"Mi&nimize");
  AppendMenuW(m, MF_STRING, SC_MAXIMIZE, u"Ma&ximize");
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(m, MF_STRING, SC_CLOSE, u"&Close\tAlt+F4");
  return m;
}

}  // namespace sysmenu_impl

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  using namespace sysmenu_impl;
  if (!IsWindow(hWnd)) return nullptr;
  auto menu = static_cast<HMENU>(GetPropW(hWnd, kMenuProp));
  if (bRevert) {
    if (menu != nullptr) DestroyMenu(static_cast<HMENU>(RemovePropW(hWnd, kMenuProp)));
    return nullptr;
  }
  if (menu == nullptr || !IsMenu(menu)) {
    menu = makeMenu();
    SetPropW(hWnd, kMenuProp, menu);
  }
  return menu;
}

namespace user_impl {

bool systemMenuAllowsClose(HWND w) {
  auto menu = static_cast<HMENU>(GetPropW(w, sysmenu_impl::kMenuProp));
  if (menu == nullptr || !IsMenu(menu)) return true;
  return GetMenuState(menu, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND) != static_cast<UINT>(-1);
}

}  // namespace user_impl
