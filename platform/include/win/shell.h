// platform/include/win/shell.h - shell helpers used by the drivers
// SHMessageBoxCheckW: a message box with a "do not show this again" check box. The shell
// exports it by ordinal 191 only; the stand-in exports it by name.
#pragma once

#include "win/types.h"

/// Shows a box like MessageBoxW with a check box. Once the user has ticked it in a box of
/// the registry value name \p pszRegVal, later calls of that name show nothing and
/// \returns \p iDefault; otherwise the button pressed (0 when the box cannot be shown).
int SHMessageBoxCheckW(HWND hwnd, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType, int iDefault,
                       LPCWSTR pszRegVal);

// --- Starting programs ------------------------------------------------------------------
// The stand-in starts nothing: every call is recorded with its arguments for the host
// (host/shell.h) and answered from its script.

/// Opens \p lpFile with \p lpParameters (a program path runs it). \returns a value above 32
/// on success (the script's, 42 after a reset), else an error code of 32 or less.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd);

inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

/// Starts a program: \p lpApplicationName is its path (null: the first token of
/// \p lpCommandLine), \p lpCommandLine the whole line. On success the process and thread
/// handles in \p lpProcessInformation are open until CloseHandle. FALSE with the script's
/// error (ERROR_FILE_NOT_FOUND) when the script refuses, or ERROR_INVALID_PARAMETER for
/// null \p lpStartupInfo or \p lpProcessInformation, or neither a name nor a line.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                    DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                    LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation);
