// platform/include/host/system.h - seeding the process, identity, version, locale and clock
// Every value here returns to its default on host::resetAll(); the defaults describe a
// 64-bit Windows 10 machine "QVHOST" with user "User", locale en-US and code page 1252.
#pragma once

#include "host/host.h"
#include "win/types.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

// Process.
/// The program's path (GetModuleFileNameW(nullptr)); default
/// "C:\Program Files\QvHost\qvhost.exe". Also resets the command line to the quoted path.
void setModuleFileName(std::u16string path);
/// The text GetCommandLineW gives.
void setCommandLine(std::u16string commandLine);
/// Sets (or with nullopt removes) an environment variable. Defaults: TMP, TEMP
/// ("C:\Users\User\AppData\Local\Temp"), windir, SystemRoot, SystemDrive, USERPROFILE,
/// APPDATA, LOCALAPPDATA, PUBLIC, ProgramData, ALLUSERSPROFILE, ProgramFiles, USERNAME,
/// COMPUTERNAME, OS.
void setEnvironmentVariable(std::u16string name, std::optional<std::u16string> value);
/// Kernel handles open now (files, searches, mutexes, events, threads), for leak checks.
size_t openHandleCount();
/// What OutputDebugStringW/A wrote since the reset.
std::u16string debugOutput();

/// The free virtual memory GlobalMemoryStatusEx reports; default 1.5 GiB in the 32-bit
/// build, 128 TiB less 1 GiB in the 64-bit one.
void setAvailableVirtualMemory(ULONGLONG bytes);
/// The next \p count GlobalAlloc calls fail with ERROR_NOT_ENOUGH_MEMORY (0 after a reset).
void failGlobalAllocs(int count);
/// The next \p count GlobalAlloc calls of exactly \p bytes bytes fail the same way (0
/// after a reset); other sizes are served.
void failGlobalAllocsOfSize(SIZE_T bytes, int count);
/// HeapAlloc and HeapReAlloc of more than \p bytes fail with ERROR_NOT_ENOUGH_MEMORY, on
/// every heap (0, the default: no limit).
void setLargestHeapBlock(SIZE_T bytes);

// Identity.
void setUserName(std::u16string name);
/// With \p fails GetUserNameW fails (ERROR_ACCESS_DENIED), as for a log-on whose name cannot
/// be read; resetAll() ends it.
void failUserName(bool fails);
void setComputerName(std::u16string name);

// Version and processor.
/// The version GetVersionExW and VerifyVersionInfoW see; default 10.0 build 19045.
void setOsVersion(DWORD major, DWORD minor, DWORD build, WORD servicePackMajor = 0,
                  std::u16string servicePack = u"");
/// PROCESSOR_ARCHITECTURE_* of GetNativeSystemInfo; default AMD64. GetSystemInfo gives
/// the build's own (INTEL in the 32-bit build) and IsWow64Process reports the difference.
void setNativeProcessorArchitecture(WORD architecture);

// Locale.
/// The user's default locale (GetUserDefaultLCID); its values come from a table of
/// en-US 0x0409, en-GB 0x0809, de-DE 0x0407, fr-FR 0x040C, ja-JP 0x0411, zh-CN 0x0804,
/// zh-TW 0x0404, ko-KR 0x0412, th-TH 0x041E and vi-VN 0x042A.
void setUserLocale(LCID locale);
/// Overrides one GetLocaleInfoW value (LOCALE_* type, without LOCALE_RETURN_NUMBER) of
/// the user's locale, as text.
void setLocaleInfo(DWORD type, std::u16string value);
/// GetUserPreferredUILanguages' list; default {"en-US"}.
void setUiLanguages(std::vector<std::u16string> languages);

// Clock.
/// Stops the clock at \p utc; GetSystemTime, GetLocalTime, GetTickCount and the
/// performance counter then move only by advanceClock. Default: the real clock.
void setClock(const SYSTEMTIME& utc);
/// Moves a stopped clock on by \p milliseconds.
void advanceClock(ULONGLONG milliseconds);
/// With \p on, Sleep on a stopped clock advances it by the time asked and returns at
/// once (timed retries run without waiting). Default off.
void setSleepAdvancesClock(bool on);
/// With \p on, Sleep on a stopped clock waits until advanceClock has moved it by the
/// time asked (or the clock runs again, or this is switched off). Default off.
void setSleepFollowsClock(bool on);
/// With \p on, a timed WaitForSingleObject/WaitForMultipleObjects on a stopped clock times
/// out only once advanceClock has moved it by the time asked (such a waiter counts among
/// clockSleepers). Default off.
void setWaitsFollowClock(bool on);
/// How many threads wait in Sleep (or a wait that follows the clock) for advanceClock now.
int clockSleepers();
/// Local time = UTC - \p biasMinutes (the platform's sign: -60 for UTC+1); default 0.
void setTimeZoneBias(LONG biasMinutes);
/// The time zone's name, as the C runtime's %Z shows it; default "Coordinated Universal
/// Time".
void setTimeZoneName(std::u16string name);

}  // namespace host

namespace host {

/// The next UuidCreate calls return these, in order, with \p status (RPC_S_OK or e.g.
/// RPC_S_UUID_LOCAL_ONLY); random ones with RPC_S_OK after them.
void queueUuids(std::vector<GUID> uuids, LONG status = 0);

}  // namespace host
