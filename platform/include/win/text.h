// platform/include/win/text.h - code pages, wide strings and message formatting
// The ANSI code page (CP_ACP) is the host's setting: 1252 by default, 932 for Japanese
// systems. Conversions follow the size-probe protocol: an output size of 0 asks for the
// size needed; a source length of -1 includes the terminator in the work and the result.
#pragma once

#include "win/types.h"

#include <cstdarg>
// Before the WCHAR overloads below, so that std:: keeps only the C library's own.
#include <cwchar>
#include <string>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_COMPOSITE = 0x00000002;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_DISCARDNS = 0x00000010;
inline constexpr DWORD WC_SEPCHARS = 0x00000020;
inline constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

inline constexpr UINT MAX_LEADBYTES = 12;
inline constexpr UINT MAX_DEFAULTCHAR = 2;

struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
};
using LPCPINFO = CPINFO*;

/// Converts \p src (\p srcBytes bytes, or -1 up to and including its terminator) of code
/// page \p codePage to UTF-16. \returns the characters written, or with \p dstChars 0 the
/// characters needed; 0 on failure: ERROR_INSUFFICIENT_BUFFER (too small),
/// ERROR_NO_UNICODE_TRANSLATION (invalid input under MB_ERR_INVALID_CHARS),
/// ERROR_INVALID_PARAMETER (null source, length 0), ERROR_INVALID_FLAGS.
/// Invalid input otherwise becomes U+FFFD (UTF-8) or the code page's default character.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst,
                        int dstChars);

/// Converts UTF-16 to code page \p codePage. A character the page lacks becomes its best
/// fit (a Latin letter without its accent) unless WC_NO_BEST_FIT_CHARS is given, else
/// \p defaultChar ("?" when null), and sets *\p usedDefaultChar. For CP_UTF8 both must be
/// null and flags 0 or WC_ERR_INVALID_CHARS. Results as MultiByteToWideChar, in bytes.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst,
                        int dstBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);

/// The ANSI code page (the host's setting) and the OEM one that goes with it.
UINT GetACP();
UINT GetOEMCP();
/// Whether \p c begins a double-byte character in the ANSI code page.
BOOL IsDBCSLeadByte(BYTE c);
/// Whether \p c begins a double-byte character in \p codePage (CP_ACP allowed).
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c);
BOOL GetCPInfo(UINT codePage, LPCPINFO info);

// Wide string helpers (the lstr* family takes null as an empty string).
int lstrlenW(LPCWSTR s);
int lstrlenA(LPCSTR s);
/// Ordinal comparisons: \returns -1, 0 or 1.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
/// Compares ignoring case (Latin, Greek, Cyrillic and full-width letters).
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
/// Copies at most \p maxChars - 1 characters and always terminates (when \p maxChars > 0).
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int maxChars);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);

inline constexpr DWORD NORM_IGNORECASE = 0x00000001;
inline constexpr int CSTR_LESS_THAN = 1;
inline constexpr int CSTR_EQUAL = 2;
inline constexpr int CSTR_GREATER_THAN = 3;
/// Compares two texts (lengths -1 for terminated ones), NORM_IGNORECASE honoured.
/// \returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on bad parameters.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aChars, LPCWSTR b, int bChars);

/// One character upper- or lower-cased as lstrcmpiW sees it.
WCHAR qvUpperW(WCHAR c);
WCHAR qvLowerW(WCHAR c);

// The C runtime's wide string functions, over WCHAR.
size_t wcslen(const WCHAR* s);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* part);
WCHAR* wcsstr(WCHAR* s, const WCHAR* part);
/// Bounded copies: 0 on success; EINVAL/ERANGE leave \p dst empty (when it has room).
int wcscpy_s(WCHAR* dst, size_t dstChars, const WCHAR* src);
int wcsncpy_s(WCHAR* dst, size_t dstChars, const WCHAR* src, size_t count);
int wcscat_s(WCHAR* dst, size_t dstChars, const WCHAR* src);
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
int _wtoi(const WCHAR* s);
/// The character after \p lpsz (a surrogate pair counts as one); \p lpsz itself at the
/// terminating zero.
LPWSTR CharNextW(LPCWSTR lpsz);

// Formatting. Conversions: %s/%ls wide text, %S/%hs narrow (ANSI) text, %c/%C, %d %i %u
// %x %X %o with h, l, ll, I64, I32 and I sizes, %p, %e %f %g (not in wvsprintfW), flags
// "-+ #0", width and precision ("*" allowed).

/// Formats into \p dst, which holds 1024 characters at most, as wvsprintfW does.
/// \returns the characters stored, terminator not counted.
int wvsprintfW(LPWSTR dst, LPCWSTR format, va_list args);
int wsprintfW(LPWSTR dst, LPCWSTR format, ...);

using STRSAFE_LPWSTR = WCHAR*;
inline constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
inline constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);
inline constexpr size_t STRSAFE_MAX_CCH = 2147483647;
/// Bounded formatting: the result is always terminated within \p dstChars; a result that
/// does not fit is cut and STRSAFE_E_INSUFFICIENT_BUFFER returned.
HRESULT StringCchVPrintfW(LPWSTR dst, size_t dstChars, LPCWSTR format, va_list args);
HRESULT StringCchPrintfW(LPWSTR dst, size_t dstChars, LPCWSTR format, ...);
HRESULT StringCchCopyW(LPWSTR dst, size_t dstChars, LPCWSTR src);
HRESULT StringCchCopyNW(LPWSTR dst, size_t dstChars, LPCWSTR src, size_t srcChars);
HRESULT StringCchCatW(LPWSTR dst, size_t dstChars, LPCWSTR src);
/// \p length gets the characters before the terminator; STRSAFE_E_INVALID_PARAMETER when
/// there is none within \p maxChars.
HRESULT StringCchLengthW(LPCWSTR s, size_t maxChars, size_t* length);

/// The size as text in bytes, KB, MB, GB, TB, PB or EB (powers of 1024), three figures
/// cut, not rounded: 532 "532 bytes", 1340 "1.30 KB", 23506 "22.9 KB", 2400016 "2.28 MB".
/// A text longer than \p chars - 1 is cut. \returns \p buffer, or null when \p chars is 0.
LPWSTR StrFormatByteSizeW(LONGLONG size, LPWSTR buffer, UINT chars);

inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

/// Formats a message. Only FORMAT_MESSAGE_FROM_STRING sources are held (the others fail
/// with ERROR_MR_MID_NOT_FOUND). Inserts %1..%99, optionally "%1!d!" with a printf
/// conversion (default !s!, a wide string); %0 ends the text, %n is CR LF, %t a tab, %%,
/// "%.", "%!" and "% " give the character. \p args is a DWORD_PTR array with
/// FORMAT_MESSAGE_ARGUMENT_ARRAY, else a va_list*. With FORMAT_MESSAGE_ALLOCATE_BUFFER
/// \p buffer is really an LPWSTR* that gets a LocalAlloc block (at least \p size
/// characters) for LocalFree. \returns the characters stored without the terminator; 0
/// with ERROR_INSUFFICIENT_BUFFER when \p size is too small, ERROR_INVALID_PARAMETER for an
/// insert without arguments or a bad insert number.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* args);
