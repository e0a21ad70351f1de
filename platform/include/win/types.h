// platform/include/win/types.h - base types, handles and small structures
// The Windows names the system is written against, with fixed-width integers behind
// them, so that sizes are the same in the 64-bit and the 32-bit build as on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using CHAR = char;
using UCHAR = uint8_t;
using WCHAR = char16_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using WORD = uint16_t;
using INT = int32_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using BOOLEAN = uint8_t;
using FLOAT = float;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using ULONG64 = uint64_t;
using DWORDLONG = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using SSIZE_T = ptrdiff_t;
using HRESULT = int32_t;
using LSTATUS = LONG;
using LCID = DWORD;
using LANGID = WORD;
using ATOM = WORD;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using PWORD = WORD*;
using LPWORD = WORD*;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using PLONG = LONG*;
using LPLONG = LONG*;
using PBOOL = BOOL*;
using LPBOOL = BOOL*;
using PINT = INT*;
using LPINT = INT*;
using PUINT = UINT*;
using PSTR = CHAR*;
using LPSTR = CHAR*;
using PCSTR = const CHAR*;
using LPCSTR = const CHAR*;
using PWSTR = WCHAR*;
using LPWSTR = WCHAR*;
using PCWSTR = const WCHAR*;
using LPCWSTR = const WCHAR*;
using PSIZE_T = SIZE_T*;
using PULONG = ULONG*;

// Any nonzero BOOL counts as true, so test results against FALSE; a function answering 2 would
// fail a comparison with TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
// Counts the terminator, so a buffer of this size holds 259 characters.
inline constexpr UINT MAX_PATH = 260;

// Handles are distinct pointer types, so that one kind cannot be passed for another.
using HANDLE = void*;
using PHANDLE = HANDLE*;
// Each use makes an own struct, such as HWND__, and a pointer to it, which gives the compiler a
// type to check. Any of these converts to HANDLE (void*) implicitly, but the way back needs a
// cast. The final semicolon comes from the place of use.
#define QV_DECLARE_HANDLE(name) \
  struct name##__ {             \
    int unused;                 \
  };                            \
  using name = name##__*
QV_DECLARE_HANDLE(HINSTANCE);
QV_DECLARE_HANDLE(HKEY);
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HBITMAP);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HRGN);
QV_DECLARE_HANDLE(HPALETTE);
QV_DECLARE_HANDLE(HICON);
QV_DECLARE_HANDLE(HMENU);
QV_DECLARE_HANDLE(HRSRC);
QV_DECLARE_HANDLE(HIMAGELIST);
QV_DECLARE_HANDLE(HPROPSHEETPAGE);
QV_DECLARE_HANDLE(HMONITOR);
QV_DECLARE_HANDLE(HACCEL);
using HMODULE = HINSTANCE;
using HGDIOBJ = HANDLE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HCURSOR = HICON;
using PHKEY = HKEY*;

// All bits set at full pointer width, and so different from null: a check for null does not catch
// it. It is const and not constexpr because reinterpret_cast is not allowed in a constant
// expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// Takes a pointer-sized value so that WPARAM and LPARAM pass unchanged; LOWORD(0x12345678) is
// 0x5678 and HIWORD gives 0x1234. The result is unsigned, so a negative coordinate needs a cast to
// short: 0xFFFF is then -1.
inline constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
inline constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  // hi is widened before the shift; as a promoted int, a value from 0x8000 up would be shifted
  // into the sign bit. MAKELONG(0x5678, 0x1234) gives 0x12345678.
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
inline constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  // Red is the lowest byte, the reverse of the usual RRGGBB notation: RGB(0x11, 0x22, 0x33) is
  // 0x00332211.
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
// The cast to BYTE does the masking: 0x00332211 >> 8 is 0x3322, which is cut to 0x22.
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }

// Security attributes of new files, keys and kernel objects; the stand-in ignores them.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

/// The standard right to delete an object (files, registry keys).
inline constexpr DWORD DELETE = 0x00010000;

// The right and bottom edges lie outside, so the width is right - left without adding 1, and left
// == right is empty.
struct RECT {
  LONG left, top, right, bottom;
};
using RECTL = RECT;
using PRECT = RECT*;
using LPRECT = RECT*;
using PRECTL = RECTL*;
using LPCRECT = const RECT*;

struct POINT {
  LONG x, y;
};
using POINTL = POINT;
using PPOINT = POINT*;
using LPPOINT = POINT*;
using PPOINTL = POINTL*;

struct SIZE {
  LONG cx, cy;
};
using SIZEL = SIZE;
using PSIZE = SIZE*;
using LPSIZE = SIZE*;
using PSIZEL = SIZEL*;

// One 64-bit count in two halves: ((uint64_t)high << 32) | low. The struct is aligned to 4 bytes
// only, so combine the halves rather than casting its address to a 64-bit pointer.
struct FILETIME {
  DWORD dwLowDateTime, dwHighDateTime;
};
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
using PSYSTEMTIME = SYSTEMTIME*;
using LPSYSTEMTIME = SYSTEMTIME*;

// Two views of the same 8 bytes. LowPart comes first, which matches QuadPart on little-endian
// machines only: 0x100000002 reads as LowPart 2, HighPart 1.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    // Signed, as it carries the sign of QuadPart; LowPart is unsigned even for negative values, so
    // -1 reads as HighPart -1, LowPart 0xFFFFFFFF.
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;

// IID and CLSID are aliases of GUID, so this one operator serves all three kinds, and the compiler
// does not notice when an interface id is compared with a class id.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
// Turns the bool of operator== into the 4-byte BOOL that Windows-style callers expect, as the next
// two do.
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b ? TRUE : FALSE; }
inline BOOL IsEqualIID(REFIID a, REFIID b) { return a == b ? TRUE : FALSE; }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b ? TRUE : FALSE; }

// char16_t is used because wchar_t has 4 bytes on many non-Windows platforms, where L"" literals
// would not match WCHAR.
static_assert(sizeof(WCHAR) == 2, "WCHAR is UTF-16");
// Native long has 8 bytes on 64-bit Unix-like systems, so defining LONG through it would fail
// here.
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4, "Windows integer sizes");
static_assert(sizeof(GUID) == 16, "GUID layout");
static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(FILETIME) == 8, "time layouts");
static_assert(sizeof(LARGE_INTEGER) == 8, "LARGE_INTEGER layout");
