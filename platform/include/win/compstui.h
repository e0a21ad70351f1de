// platform/include/win/compstui.h - the print system's common property sheet
// CommonPropertySheetUIW asks the caller's PFNPROPSHEETUI for its pages (REASON_INIT, with
// pfnComPropSheet to add them), for the caption (GET_INFO_HEADER), runs the sheet, then
// reports its end (SET_RESULT) and lets the caller clean up (DESTROY).
#pragma once

#include "win/module.h"
#include "win/prsht.h"
#include "win/types.h"
#include "win/user.h"

struct OPTPARAM {
  WORD cbSize;
  BYTE Flags;
  BYTE Style;
  LPWSTR pData;
  ULONG_PTR IconID;
  LPARAM lParam;
  ULONG_PTR dwReserved[2];
};
using POPTPARAM = OPTPARAM*;

struct OPTTYPE {
  WORD cbSize;
  BYTE Type;
  BYTE Flags;
  WORD Count;
  WORD BegCtrlID;
  POPTPARAM pOptParam;
  WORD Style;
  WORD wReserved[3];
  ULONG_PTR dwReserved[3];
};
using POPTTYPE = OPTTYPE*;

struct EXTCHKBOX {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  LPWSTR pSeparator;
  LPWSTR pCheckedName;
  ULONG_PTR IconID;
  WORD wReserved[4];
  ULONG_PTR dwReserved[2];
};
using PEXTCHKBOX = EXTCHKBOX*;

struct EXTPUSH {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  union {
    DLGPROC DlgProc;
    FARPROC pfnCallBack;
  };
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
  ULONG_PTR dwReserved[3];
};
using PEXTPUSH = EXTPUSH*;

struct OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;
  union {
    LONG Sel;
    LPWSTR pSel;
  };
  union {
    PEXTCHKBOX pExtChkBox;
    PEXTPUSH pExtPush;
  };
  POPTTYPE pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  LPVOID pOIExt;
  ULONG_PTR dwReserved[3];
};
using POPTITEM = OPTITEM*;

struct DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  union {
    WORD DlgTemplateID;
    HANDLE hDlgTemplate;
  };
};
using PDLGPAGE = DLGPAGE*;

struct CPSUICBPARAM {
  WORD cbSize;
  WORD Reason;
  HWND hDlg;
  POPTITEM pOptItem;
  WORD cOptItem;
  WORD Flags;
  POPTITEM pCurItem;
  union {
    LONG OldSel;
    LPWSTR pOldSel;
  };
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PCPSUICBPARAM = CPSUICBPARAM*;
using _CPSUICALLBACK = LONG(CALLBACK*)(PCPSUICBPARAM pCPSUICBParam);

struct COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;
  LPWSTR pCallerName;
  ULONG_PTR UserData;
  LPWSTR pHelpFile;
  _CPSUICALLBACK pfnCallBack;
  POPTITEM pOptItem;
  PDLGPAGE pDlgPage;
  WORD cOptItem;
  WORD cDlgPage;
  ULONG_PTR IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
};
using PCOMPROPSHEETUI = COMPROPSHEETUI*;

using PFNCOMPROPSHEET = LONG_PTR(CALLBACK*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1,
                                            LPARAM lParam2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
using PPROPSHEETUI_INFO_HEADER = PROPSHEETUI_INFO_HEADER*;

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
using PSETRESULT_INFO = SETRESULT_INFO*;

using PFNPROPSHEETUI = LONG(CALLBACK*)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;
inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;

inline constexpr LONG CPSUI_CANCEL = 0;
inline constexpr LONG CPSUI_OK = 1;
inline constexpr LONG ERR_CPSUI_GETLASTERROR = -1;

inline constexpr DWORD OPTIF_COLLAPSE = 0x0001;
inline constexpr DWORD OPTIF_HIDE = 0x0002;
inline constexpr DWORD OPTIF_CALLBACK = 0x0004;
inline constexpr DWORD OPTIF_CHANGED = 0x0008;
inline constexpr DWORD OPTIF_CHANGEONCE = 0x0010;
inline constexpr DWORD OPTIF_DISABLED = 0x0020;
inline constexpr DWORD OPTIF_ECB_CHECKED = 0x0040;
inline constexpr DWORD OPTIF_EXT_HIDE = 0x0080;
inline constexpr DWORD OPTIF_EXT_DISABLED = 0x0100;
inline constexpr DWORD OPTIF_EXT_IS_EXTPUSH = 0x0400;
inline constexpr BYTE OPTPF_HIDE = 0x01;
inline constexpr BYTE OPTPF_DISABLED = 0x02;
inline constexpr BYTE OPTPF_ICONID_AS_HICON = 0x04;

inline constexpr BYTE TVOT_2STATES = 0;
inline constexpr BYTE TVOT_3STATES = 1;
inline constexpr BYTE TVOT_UDARROW = 2;
inline constexpr BYTE TVOT_TRACKBAR = 3;
inline constexpr BYTE TVOT_SCROLLBAR = 4;
inline constexpr BYTE TVOT_LISTBOX = 5;
inline constexpr BYTE TVOT_COMBOBOX = 6;
inline constexpr BYTE TVOT_EDITBOX = 7;
inline constexpr BYTE TVOT_PUSHBUTTON = 8;
inline constexpr BYTE TVOT_CHKBOX = 9;

inline constexpr WORD CPSUICB_REASON_SEL_CHANGED = 0;
inline constexpr WORD CPSUICB_REASON_PUSHBUTTON = 1;
inline constexpr WORD CPSUICB_REASON_ECB_CHANGED = 2;
inline constexpr WORD CPSUICB_REASON_EXTPUSH = 5;
inline constexpr WORD CPSUICB_REASON_APPLYNOW = 6;
inline constexpr WORD CPSUICB_REASON_OPTITEM_SETFOCUS = 7;
inline constexpr WORD CPSUICB_REASON_SETACTIVE = 10;

inline constexpr LONG CPSUICB_ACTION_NONE = 0;
inline constexpr LONG CPSUICB_ACTION_OPTIF_CHANGED = 1;
inline constexpr LONG CPSUICB_ACTION_REINIT_ITEMS = 2;
inline constexpr LONG CPSUICB_ACTION_NO_APPLY_EXIT = 3;
inline constexpr LONG CPSUICB_ACTION_ITEMS_APPLIED = 4;

/// The standard tree-view page (DLGPAGE DlgTemplateID): its tree and its push button.
inline constexpr WORD DP_STD_TREEVIEWPAGE = 0xFFFF;
inline constexpr int IDD_TREEVIEW_TREE = 1100;
inline constexpr int IDD_TREEVIEW_PUSH = 1101;

inline constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
inline constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
inline constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIW = 3;
/// lParam1 a PFNPROPSHEETUI, lParam2 its lParamInit: the function adds its own pages
/// through the handle its INIT receives and hears SET_RESULT and DESTROY before the
/// caller. \returns that handle, 0 when its INIT failed (its pages are dropped).
inline constexpr UINT CPSFUNC_ADD_PFNPROPSHEETUIW = 5;
inline constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
inline constexpr UINT CPSFUNC_SET_RESULT = 9;

/// Runs the common property sheet for \p pfnPropSheetUI. \returns CPSUI_OK or CPSUI_CANCEL
/// (also in \p pResult) when the sheet ran, ERR_CPSUI_GETLASTERROR when the caller's INIT
/// failed or no page could be shown.
LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                            LPDWORD pResult);
