// platform/include/win/gdi.h - device contexts of the screen and font enumeration
// The screen DC (GetDC of no window or of the desktop window) and the font families
// installed on the system, which the host sets (host/printhost.h).
#pragma once

#include "win/logfont.h"
#include "win/types.h"

inline constexpr int LF_FULLFACESIZE = 64;

struct ENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

struct NEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

/// Called once a family (or a face of the named family); a 0 answer ends the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* lpelf, const TEXTMETRICW* lpntm, DWORD FontType,
                              LPARAM lParam);

/// The desktop window: the screen, parent of no window here.
HWND GetDesktopWindow();
/// The screen's DC for a null \p hWnd or the desktop window (the only DC here); null for
/// another window.
HDC GetDC(HWND hWnd);
/// \returns 1 for the screen's DC, 0 otherwise.
int ReleaseDC(HWND hWnd, HDC hDC);

/// Calls \p lpProc for each installed family (\p lpszFamily null) or for the family named
/// (case ignored); the LOGFONTW is an ENUMLOGFONTW and the TEXTMETRICW a NEWTEXTMETRICW.
/// \returns the callback's last answer, 1 when it was not called; 0 for a DC other than
/// the screen's (ERROR_INVALID_HANDLE).
int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam);

// --- Font objects ----------------------------------------------------------------------

/// A font object of the description \p lplf (kept as given; no face is matched here).
/// Null for a null description.
HFONT CreateFontIndirectW(const LOGFONTW* lplf);
/// Copies a font object's LOGFONTW into \p pv (at most \p c bytes); \returns the bytes
/// copied, sizeof(LOGFONTW) for a null \p pv, 0 for no font object.
int GetObjectW(HANDLE h, int c, LPVOID pv);
/// Frees a font object; FALSE for none.
BOOL DeleteObject(HGDIOBJ ho);
