// platform/include/win/system.h - environment, identity, version, locale and time
// Values come from the host's settings (host/system.h), so tests choose the machine the
// system runs on: its version, processor, user, locale, UI languages and clock.
#pragma once

#include "win/types.h"

// Environment and process.

/// \returns the value's length without terminator; when \p size is too small the size
/// needed with the terminator; 0 with ERROR_ENVVAR_NOT_FOUND when it is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
/// Sets the variable, or removes it when \p value is null.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
/// Replaces each %NAME% that is set; unknown ones stay as written. \returns the characters
/// needed with the terminator (more than \p size: nothing usable was stored); 0 on error.
DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size);
/// As ExpandEnvironmentStringsW for the user of \p token (null: the current user).
/// \returns FALSE with ERROR_INSUFFICIENT_BUFFER when \p size is too small.
BOOL ExpandEnvironmentStringsForUserW(HANDLE token, LPCWSTR src, LPWSTR dst, DWORD size);
/// The process's command line (host setting); the text stays valid until the next reset.
LPWSTR GetCommandLineW();
/// Splits a command line by the platform's quoting rules (the first argument up to its
/// closing quote or white space; then 2n backslashes + quote give n backslashes and a
/// quote toggle, 2n+1 give n and a literal quote). An empty line gives the program path.
/// \returns one LocalAlloc block for LocalFree, or null.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argCount);

inline constexpr DWORD UNLEN = 256;
inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;
/// *\p size is the buffer's characters; gets the characters stored with the terminator,
/// or the size needed (FALSE, ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
/// *\p size gets the characters stored without the terminator, or the size needed with
/// it (FALSE, ERROR_BUFFER_OVERFLOW).
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

/// Collected by the host (host::debugOutput()).
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

/// The pseudo handle of the current process, (HANDLE)-1.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
/// TRUE in *\p wow64 when the build's processor differs from the native one.
BOOL IsWow64Process(HANDLE process, PBOOL wow64);

/// \p a * \p b / \p c rounded to nearest, with a 64-bit intermediate; -1 when \p c is 0
/// or the result overflows.
int MulDiv(int a, int b, int c);

// Version.

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
using LPOSVERSIONINFOEXW = OSVERSIONINFOEXW*;

inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;

inline constexpr DWORD VER_MINORVERSION = 0x0000001;
inline constexpr DWORD VER_MAJORVERSION = 0x0000002;
inline constexpr DWORD VER_BUILDNUMBER = 0x0000004;
inline constexpr DWORD VER_PLATFORMID = 0x0000008;
inline constexpr DWORD VER_SERVICEPACKMINOR = 0x0000010;
inline constexpr DWORD VER_SERVICEPACKMAJOR = 0x0000020;
inline constexpr DWORD VER_SUITENAME = 0x0000040;
inline constexpr DWORD VER_PRODUCT_TYPE = 0x0000080;

inline constexpr BYTE VER_EQUAL = 1;
inline constexpr BYTE VER_GREATER = 2;
inline constexpr BYTE VER_GREATER_EQUAL = 3;
inline constexpr BYTE VER_LESS = 4;
inline constexpr BYTE VER_LESS_EQUAL = 5;
inline constexpr BYTE VER_AND = 6;
inline constexpr BYTE VER_OR = 7;

/// Fills \p info (OSVERSIONINFOW or OSVERSIONINFOEXW, told apart by its size field).
/// \returns FALSE with ERROR_INSUFFICIENT_BUFFER for any other size.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
/// Adds \p condition for the one VER_* field \p typeMask to \p conditionMask.
ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition);
/// Tests the running version against \p info. Major, minor and service-pack numbers are
/// compared as one hierarchy under the condition of the highest one asked. \returns FALSE
/// with ERROR_OLD_WIN_VERSION when the test fails.
BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask);

// Processor.

inline constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr WORD PROCESSOR_ARCHITECTURE_ARM = 5;
inline constexpr WORD PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr WORD PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    } s;
  } u;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
using LPSYSTEM_INFO = SYSTEM_INFO*;

/// The processor as this build sees it (INTEL in the 32-bit build).
void GetSystemInfo(LPSYSTEM_INFO info);
/// The machine's own processor (host setting).
void GetNativeSystemInfo(LPSYSTEM_INFO info);

// Locale.

using LCTYPE = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_IDATE = 0x0021;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
/// LOCALE_SDAYNAME1 is Monday, LOCALE_SDAYNAME7 Sunday; the abbreviations likewise.
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;
inline constexpr LCTYPE LOCALE_FONTSIGNATURE = 0x0058;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_SNAME = 0x005C;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_IPAPERSIZE = 0x100A;

/// Gets one value of the user's locale (LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT or its
/// own id). \returns the characters stored with the terminator, with \p chars 0 the size
/// needed; 0 with ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS (LOCALE_RETURN_NUMBER on a
/// text value) or ERROR_INVALID_PARAMETER (unknown locale or type). LOCALE_RETURN_NUMBER
/// stores the number as a DWORD and returns 2. LOCALE_FONTSIGNATURE stores the 32-byte
/// locale signature and returns 16.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars);

LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
LCID GetSystemDefaultLCID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LCID GetThreadLocale();

inline constexpr WORD MAKELANGID(WORD primary, WORD sub) {
  return static_cast<WORD>((sub << 10) | primary);
}
inline constexpr WORD PRIMARYLANGID(WORD lang) { return lang & 0x3FF; }
inline constexpr WORD SUBLANGID(WORD lang) { return lang >> 10; }
inline constexpr LCID MAKELCID(WORD lang, WORD sort) {
  return (static_cast<DWORD>(sort) << 16) | lang;
}
inline constexpr WORD LANGIDFROMLCID(LCID lcid) { return static_cast<WORD>(lcid & 0xFFFF); }

inline constexpr DWORD MUI_LANGUAGE_ID = 0x4;
inline constexpr DWORD MUI_LANGUAGE_NAME = 0x8;
using PZZWSTR = WCHAR*;
/// The user's UI languages as a double-terminated list of names ("en-US\0\0") or hex ids
/// ("0409\0\0"). A null \p buffer asks for *\p bufferChars; \returns FALSE with
/// ERROR_INSUFFICIENT_BUFFER when *\p bufferChars is too small.
BOOL GetUserPreferredUILanguages(DWORD flags, PULONG languageCount, PZZWSTR buffer,
                                 PULONG bufferChars);

// Time. The clock is the host's: real by default, stopped by host::setClock.

void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
/// FALSE with ERROR_INVALID_PARAMETER for a field out of range (day of week ignored).
BOOL SystemTimeToFileTime(const SYSTEMTIME* in, LPFILETIME out);
/// FALSE for times past the year 30827.
BOOL FileTimeToSystemTime(const FILETIME* in, LPSYSTEMTIME out);
BOOL FileTimeToLocalFileTime(const FILETIME* in, LPFILETIME out);
BOOL LocalFileTimeToFileTime(const FILETIME* in, LPFILETIME out);
/// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
/// Counts in 100 ns units (frequency 10 000 000).
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
/// Really sleeps (a stopped clock does not move).
void Sleep(DWORD milliseconds);
