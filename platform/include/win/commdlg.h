// platform/include/win/commdlg.h - the common open, save, colour and font dialogs of
// "comdlg32.dll"
// The system does not link the common dialogs: it loads "comdlg32.dll" by name on first use
// and binds GetOpenFileNameW and GetSaveFileNameW with GetProcAddress. The record is the
// documented OPENFILENAMEW (152 bytes in a 64-bit process).
#pragma once

#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/types.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  ///< pairs of description and pattern, each NUL-ended, then a NUL
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  ///< 1 for the first pair
  LPWSTR lpstrFile;    ///< in: the first name shown; out: the full path chosen
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;  ///< out: name and extension of the file chosen
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     ///< out: where the name begins in lpstrFile
  WORD nFileExtension;  ///< out: where the extension begins (0 without one)
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

/// The Explorer-style dialog's notification that it is laid out (WM_NOTIFY to the hook).
inline constexpr UINT CDN_INITDONE = 0u - 601u;

/// The record of a WM_NOTIFY to an open dialog's hook.
struct OFNOTIFYW {
  NMHDR hdr;
  LPOPENFILENAMEW lpOFN;
  LPWSTR pszFile;
};

// CommDlgExtendedError codes.
inline constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

/// Shows the open (save) dialog over \p ofn->hwndOwner. TRUE with the chosen path in
/// lpstrFile (and its name in lpstrFileTitle when given); FALSE when the user cancels
/// (CommDlgExtendedError 0) or the dialog fails (its code). A path that does not fit
/// nMaxFile fails with FNERR_BUFFERTOOSMALL.
using GETOPENFILENAMEWPROC = BOOL (*)(LPOPENFILENAMEW ofn);
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
/// The failure code of the calling thread's last dialog; 0 after success or a cancel.
DWORD CommDlgExtendedError();

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

/// The documented CHOOSECOLORW.
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;      ///< in with CC_RGBINIT: the colour preselected; out: the choice
  COLORREF* lpCustColors;  ///< 16 custom colours
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
using LPCHOOSECOLORW = CHOOSECOLORW*;

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;

/// The documented CHOOSEFONTW.
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;  ///< in with CF_INITTOLOGFONTSTRUCT; out: the choice
  INT iPointSize;       ///< out: tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  WORD alignment;
  INT nSizeMin;  ///< with CF_LIMITSIZE, points
  INT nSizeMax;
};
using LPCHOOSEFONTW = CHOOSEFONTW*;

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_LIMITSIZE = 0x00002000;
inline constexpr DWORD CF_TTONLY = 0x00040000;

/// The colour dialog: TRUE with the choice in rgbResult; FALSE when the user cancels.
BOOL ChooseColorW(LPCHOOSECOLORW cc);
/// The font dialog: TRUE with the choice in *lpLogFont; FALSE when the user cancels.
BOOL ChooseFontW(LPCHOOSEFONTW cf);
