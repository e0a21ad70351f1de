// platform/include/win/module.h - the module table: loading libraries and their entry points
// A library is either an in-process stand-in registered by name with its entry points,
// or a resource library: a data file of our own text format (see platform/README.md)
// whose loading never runs code.
#pragma once

#include "win/types.h"

// GetModuleFileNameW is declared in win/file.h and answers for the modules here too.

// A generic entry point; cast to the real type before the call (GCC casts this one to any
// function type without a warning).
using FARPROC = void (*)();

// LoadLibraryExW flags.
inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_IGNORE_CODE_AUTHZ_LEVEL = 0x00000010;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;
inline constexpr DWORD LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR = 0x00000100;
inline constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;

/// Loads a library by name ("Ws2_32", "ws2_32.dll") or path. A name without extension
/// gets ".dll". Loading a loaded library again counts a reference and gives the same
/// handle. Null with ERROR_MOD_NOT_FOUND when nothing answers to the name, or
/// ERROR_BAD_EXE_FORMAT for a file that is no library.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
/// The handle of a loaded library without loading it (null: the process's own module).
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
/// An entry point by name, or by ordinal when \p lpProcName is MAKEINTRESOURCEA(n).
/// Null with ERROR_PROC_NOT_FOUND; a resource library has no entry points.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
/// Drops one reference; the library leaves the table at the last.
BOOL FreeLibrary(HMODULE hLibModule);
