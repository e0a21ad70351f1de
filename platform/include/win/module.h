// platform/include/win/module.h - the module table: loading libraries and their entry points
// A library is a real shared library (an ELF shared object under the host root, loaded
// with dlopen), an in-process stand-in registered by name with its entry points, or a
// resource library: a data file of our own text format whose loading never runs code
// (see platform/README.md).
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

// DllMain reasons.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

/// Marks a function a shared library exports. Libraries are built with hidden visibility
/// and a linker export list; what the list names must carry this (it plays the part of
/// __declspec(dllexport)).
#define QV_DLLEXPORT __attribute__((visibility("default")))

/// One numbered export: what "name @ordinal" in a module-definition file gives. A library
/// whose entry points are bound by ordinal exports the table QvOrdinalExports, ended by an
/// entry with a null name; GetProcAddress(h, MAKEINTRESOURCEA(n)) answers the export
/// named at ordinal n.
struct QV_ORDINAL_EXPORT {
  WORD ordinal;
  const char* name;
};
inline constexpr char QV_ORDINAL_TABLE[] = "QvOrdinalExports";

/// Loads a library by path, or by name ("Ws2_32", "ws2_32.dll") from the system folder
/// only (no search path; a relative path finds nothing). A name without extension gets
/// ".dll". A file that is a shared library or a resource library wins over a registered
/// stand-in of that name or path. Loading a loaded library again counts a reference and
/// gives the same handle. A shared library's exported DllMain gets DLL_PROCESS_ATTACH;
/// LOAD_LIBRARY_AS_DATAFILE (and the other resource-only flags, and
/// DONT_RESOLVE_DLL_REFERENCES) load its resources only and run none of its code. Null with ERROR_MOD_NOT_FOUND when nothing answers to the
/// name or a library it needs is missing, ERROR_BAD_EXE_FORMAT for a file that is no
/// library (or one of another word size), ERROR_DLL_INIT_FAILED when DllMain answers
/// FALSE to the attach (it then gets DLL_PROCESS_DETACH and is unloaded).
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
/// The handle of a loaded library without loading it (null: the process's own module).
/// "Kernel32.dll" is always resident, as in every Windows process.
/// GetModuleFileNameW answers a shared library's Windows path as its file is spelled.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
/// The ANSI forms: the name is taken from the ANSI code page, then as the wide form.
HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
/// A loaded module by name, or with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the one whose code
/// holds the address \p lpModuleName (the process module for code outside the loaded
/// libraries). A reference is added unless GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT.
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
/// An entry point by name, or by ordinal when \p lpProcName is MAKEINTRESOURCEA(n).
/// Null with ERROR_PROC_NOT_FOUND; a resource library has no entry points.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
/// Drops one reference; at the last a shared library's DllMain gets DLL_PROCESS_DETACH,
/// the library leaves the table and is unloaded.
BOOL FreeLibrary(HMODULE hLibModule);
/// Drops one reference of \p hLibModule and ends the calling thread with \p dwExitCode,
/// as one step: no code of the library runs after it. On a thread of CreateThread the
/// thread's frames are left without unwinding (no destructors run), the reference is
/// dropped and the thread's handle is signalled. Never returns.
[[noreturn]] void FreeLibraryAndExitThread(HMODULE hLibModule, DWORD dwExitCode);
/// Asks that the library get no DLL_THREAD_ATTACH and DLL_THREAD_DETACH calls (this
/// platform sends none anyway). FALSE with ERROR_INVALID_HANDLE for a handle that is no
/// loaded library.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
