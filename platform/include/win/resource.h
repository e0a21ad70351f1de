// platform/include/win/resource.h - resources of loaded libraries
// Resources are named by an integer id (MAKEINTRESOURCEW) or a text ("#123" is the id
// 123), under an integer type (RT_STRING, RT_DIALOG, ...) or a text type ("LAYOUT").
// String tables, dialog templates, bitmaps, icons and version blocks come in the
// platform's documented binary forms.
#pragma once

#include "win/types.h"

inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }
inline LPWSTR MAKEINTRESOURCEW(ULONG_PTR id) {
  return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}
inline LPSTR MAKEINTRESOURCEA(ULONG_PTR id) {
  return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id)));
}

inline LPCWSTR const RT_CURSOR = MAKEINTRESOURCEW(1);
inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);
inline LPCWSTR const RT_ICON = MAKEINTRESOURCEW(3);
inline LPCWSTR const RT_MENU = MAKEINTRESOURCEW(4);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(5);
inline LPCWSTR const RT_STRING = MAKEINTRESOURCEW(6);
inline LPCWSTR const RT_ACCELERATOR = MAKEINTRESOURCEW(9);
inline LPCWSTR const RT_RCDATA = MAKEINTRESOURCEW(10);
inline LPCWSTR const RT_GROUP_CURSOR = MAKEINTRESOURCEW(12);
inline LPCWSTR const RT_GROUP_ICON = MAKEINTRESOURCEW(14);
inline LPCWSTR const RT_VERSION = MAKEINTRESOURCEW(16);

/// The resource \p lpName of type \p lpType in \p hModule; null with
/// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
/// The resource's bytes; they stay valid while the library is loaded.
LPVOID LockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);

/// Copies string \p uID into \p lpBuffer of \p cchBufferMax characters, cut to
/// cchBufferMax - 1 and terminated; \returns the characters copied, 0 when missing.
/// With \p cchBufferMax 0, \p lpBuffer receives a read-only pointer to the string (not
/// terminated) and the result is its length.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// LoadImageW.
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_VGACOLOR = 0x0080;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_SHARED = 0x8000;

/// A bitmap (IMAGE_BITMAP), icon (IMAGE_ICON) or cursor (IMAGE_CURSOR: RT_GROUP_CURSOR)
/// resource as a handle; null when missing. A cursor of no module is a system cursor (the
/// IDC_ ids), an icon of no module a system icon (IDI_APPLICATION 32512 to IDI_SHIELD
/// 32518, plain shapes of one colour). An icon group's image is the one nearest the size
/// asked (0: SM_CXICON by SM_CYICON). With LR_SHARED the same resource at the same size
/// gives the same handle each time. With LR_LOADFROMFILE \p name is a Windows path of a .bmp, .ico
/// or .cur file.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
/// TRUE for an icon; one loaded with LR_SHARED, and a system icon, stays alive.
BOOL DestroyIcon(HICON hIcon);

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

/// Draws the icon at (\p xLeft, \p yTop) stretched to \p cxWidth by \p cyWidth (0: its own
/// size, or SM_CXICON / SM_CYICON with DI_DEFAULTSIZE), each pixel the nearest source
/// pixel: through its alpha when a 32-bit image has any, else through its mask.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);
/// DrawIconEx at the system's icon size.
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
