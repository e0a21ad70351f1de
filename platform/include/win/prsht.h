// platform/include/win/prsht.h - property sheets
// A sheet is a "#32770" dialog with a "SysTabControl32" (0x3020), OK (1), Cancel (2) and
// Apply (0x3021, none with PSH_NOAPPLYNOW). Each page is a child dialog made from its
// template when first shown; its WM_INITDIALOG gets the sheet's copy of its record. The
// sheet tells pages with WM_NOTIFY (a PSHNOTIFY); pages answer in DWLP_MSGRESULT.
#pragma once

#include "win/commctrl.h"
#include "win/types.h"
#include "win/user.h"

#include <cstddef>

struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT(CALLBACK*)(HWND hwnd, UINT uMsg, PROPSHEETPAGEW* ppsp);

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const DLGTEMPLATE* pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
  union {
    HBITMAP hbmHeader;
    LPCWSTR pszbmHeader;
  };
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
/// The oldest documented record ends before the header titles.
inline constexpr DWORD PROPSHEETPAGEW_V1_SIZE = offsetof(PROPSHEETPAGEW, pszHeaderTitle);
inline constexpr DWORD PROPSHEETPAGEW_V2_SIZE = offsetof(PROPSHEETPAGEW, hActCtx);
inline constexpr DWORD PROPSHEETPAGEW_V3_SIZE = offsetof(PROPSHEETPAGEW, hbmHeader);

inline constexpr DWORD PSP_DEFAULT = 0x00000000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x00000001;
inline constexpr DWORD PSP_USEHICON = 0x00000002;
inline constexpr DWORD PSP_USEICONID = 0x00000004;
inline constexpr DWORD PSP_USETITLE = 0x00000008;
inline constexpr DWORD PSP_RTLREADING = 0x00000010;
inline constexpr DWORD PSP_HASHELP = 0x00000020;
inline constexpr DWORD PSP_USEREFPARENT = 0x00000040;
inline constexpr DWORD PSP_USECALLBACK = 0x00000080;
inline constexpr DWORD PSP_PREMATURE = 0x00000400;
inline constexpr DWORD PSP_USEFUSIONCONTEXT = 0x00004000;

inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

using PFNPROPSHEETCALLBACK = int(CALLBACK*)(HWND hwnd, UINT uMsg, LPARAM lParam);

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
  union {
    HBITMAP hbmWatermark;
    LPCWSTR pszbmWatermark;
  };
  HPALETTE hplWatermark;
  union {
    HBITMAP hbmHeader;
    LPCWSTR pszbmHeader;
  };
};
using LPPROPSHEETHEADERW = PROPSHEETHEADERW*;
using LPCPROPSHEETHEADERW = const PROPSHEETHEADERW*;
inline constexpr DWORD PROPSHEETHEADERW_V1_SIZE = offsetof(PROPSHEETHEADERW, hbmWatermark);

inline constexpr DWORD PSH_DEFAULT = 0x00000000;
inline constexpr DWORD PSH_PROPTITLE = 0x00000001;
inline constexpr DWORD PSH_USEHICON = 0x00000002;
inline constexpr DWORD PSH_USEICONID = 0x00000004;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x00000008;
inline constexpr DWORD PSH_WIZARD = 0x00000020;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x00000040;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_USECALLBACK = 0x00000100;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr DWORD PSH_MODELESS = 0x00000400;
inline constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

inline constexpr UINT PSCB_INITIALIZED = 1;
inline constexpr UINT PSCB_PRECREATE = 2;

inline constexpr int IDC_PSTABCONTROL = 0x3020;
inline constexpr int IDC_PSAPPLYNOW = 0x3021;

/// The collector a sheet's extension adds its pages through.
using LPFNADDPROPSHEETPAGE = BOOL(CALLBACK*)(HPROPSHEETPAGE page, LPARAM lParam);
using LPFNADDPROPSHEETPAGES = BOOL(CALLBACK*)(LPVOID, LPFNADDPROPSHEETPAGE, LPARAM);

// --- Notifications to the pages ---------------------------------------------------------
struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
using LPPSHNOTIFY = PSHNOTIFY*;

inline constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// --- Messages to the sheet --------------------------------------------------------------
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
inline constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_SETTITLEW = WM_USER + 120;

inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;

inline constexpr INT_PTR ID_PSRESTARTWINDOWS = 0x2;
inline constexpr INT_PTR ID_PSREBOOTSYSTEM = ID_PSRESTARTWINDOWS | 0x1;

/// A page from \p constPropSheetPagePointer: the record is copied (dwSize bytes, so a
/// caller's data after it comes along); PSPCB_ADDREF goes to its callback. Null with
/// ERROR_INVALID_PARAMETER for a record below the oldest size or beyond 64 KiB.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer);
/// Frees a page not handed to a sheet (PSPCB_RELEASE to its callback).
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
/// Runs a modal sheet. \returns 1 (or ID_PSRESTARTWINDOWS / ID_PSREBOOTSYSTEM when a page
/// asked) when changes were applied, 0 when none were, -1 when no page can be shown (none
/// given, the start page's template missing: ERROR_RESOURCE_NAME_NOT_FOUND) or the
/// record is refused (ERROR_INVALID_PARAMETER). Pages handed over are freed by it.
INT_PTR PropertySheetW(LPCPROPSHEETHEADERW lppsph);
