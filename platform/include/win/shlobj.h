// platform/include/win/shlobj.h - shell extensions: IShellExtInit, IContextMenu,
// IShellPropSheetExt, and IsUserAnAdmin
// The shell stand-in (host/shell.h) loads a handler by its class id, hands it the
// selection as a data object and collects the pages it adds to the object's sheet.
#pragma once

#include "win/dataobject.h"
#include "win/prsht.h"
#include "win/registry.h"

struct ITEMIDLIST;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
struct CMINVOKECOMMANDINFO;
using LPCMINVOKECOMMANDINFO = CMINVOKECOMMANDINFO*;

struct IShellExtInit : IUnknown {
  virtual HRESULT Initialize(PCIDLIST_ABSOLUTE pidlFolder, IDataObject* pdtobj,
                             HKEY hkeyProgID) = 0;

 protected:
  ~IShellExtInit() = default;
};

struct IContextMenu : IUnknown {
  virtual HRESULT QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast,
                                   UINT uFlags) = 0;
  virtual HRESULT InvokeCommand(LPCMINVOKECOMMANDINFO pici) = 0;
  virtual HRESULT GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, LPSTR pszName,
                                   UINT cchMax) = 0;

 protected:
  ~IContextMenu() = default;
};

struct IShellPropSheetExt : IUnknown {
  /// Adds the handler's pages through \p pfnAddPage; a page the callback refuses is the
  /// handler's to destroy.
  virtual HRESULT AddPages(LPFNADDPROPSHEETPAGE pfnAddPage, LPARAM lParam) = 0;
  virtual HRESULT ReplacePage(UINT uPageID, LPFNADDPROPSHEETPAGE pfnReplaceWith, LPARAM lParam) = 0;

 protected:
  ~IShellPropSheetExt() = default;
};

inline constexpr IID IID_IShellExtInit = {
    0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IContextMenu = {
    0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IShellPropSheetExt = {
    0x000214E9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

/// TRUE when the user runs as an administrator (host::setUserIsAdmin; default TRUE).
BOOL IsUserAnAdmin();
