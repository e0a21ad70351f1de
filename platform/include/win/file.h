// platform/include/win/file.h - files, folders and searches over Windows paths
// Paths are drive paths ("C:\Windows\Temp\x.vnfc", "\" or "/"), or relative to the current
// folder; names are found without regard to case. UNC and device paths ("\\.\pipe\x")
// are refused. Handles close with CloseHandle (win/handle.h); searches with FindClose.
#pragma once

#include "win/handle.h"
#include "win/types.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;
inline constexpr DWORD FILE_READ_DATA = 0x0001;
inline constexpr DWORD FILE_WRITE_DATA = 0x0002;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;
inline constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
inline constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;

inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
/// A link as the last part of the path is not followed; the stand-in then refuses the open.
inline constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
inline constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

/// Asynchronous I/O is not held: ReadFile and WriteFile refuse a non-null OVERLAPPED.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

/// Opens or creates a file. Sharing is enforced between open handles of this process
/// (ERROR_SHARING_VIOLATION); writing a read-only file is ERROR_ACCESS_DENIED; a folder
/// opens only with FILE_FLAG_BACKUP_SEMANTICS. CREATE_ALWAYS and OPEN_ALWAYS succeed on an
/// existing file with ERROR_ALREADY_EXISTS as last error (else 0). FILE_FLAG_DELETE_ON_CLOSE
/// deletes the file when its handle closes. \returns INVALID_HANDLE_VALUE on failure:
/// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (missing folder), ERROR_FILE_EXISTS
/// (CREATE_NEW), ERROR_INVALID_NAME, ERROR_BAD_NETPATH (UNC), ERROR_FILE_NOT_FOUND (device),
/// ERROR_CANT_ACCESS_FILE (a link with FILE_FLAG_OPEN_REPARSE_POINT).
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
/// Reads at the file position; at the end of the file TRUE with 0 bytes read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped);
/// Moves the file position. With \p distanceHigh null the distance is a signed 32-bit
/// value. \returns the new position's low part (high part in *\p distanceHigh);
/// INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK before the start. Success sets
/// NO_ERROR, so a low part of 0xFFFFFFFF can be told from failure.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD method);
/// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
/// \returns the size's low part (high part in *\p sizeHigh); INVALID_FILE_SIZE on error.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
BOOL FlushFileBuffers(HANDLE file);
/// The file's times; all three are its last-write time (the host keeps no other).
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
/// Sets the last-write (and last-access) time, kept to 100 ns; a null time is left alone.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

/// ERROR_ACCESS_DENIED for a folder or a read-only file, ERROR_SHARING_VIOLATION while
/// open without FILE_SHARE_DELETE.
BOOL DeleteFileW(LPCWSTR path);
/// Renames a file or folder. An existing target is replaced only with
/// MOVEFILE_REPLACE_EXISTING (else ERROR_ALREADY_EXISTS) and never when it is a folder.
/// MOVEFILE_DELAY_UNTIL_REBOOT is refused (ERROR_INVALID_PARAMETER).
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
/// Copies contents, read-only attribute and last-write time. ERROR_FILE_EXISTS when the
/// target exists and \p failIfExists.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
/// ERROR_ALREADY_EXISTS when it exists, ERROR_PATH_NOT_FOUND when its parent does not.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
/// ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY (a file), ERROR_FILE_NOT_FOUND.
BOOL RemoveDirectoryW(LPCWSTR path);
/// FILE_ATTRIBUTE_DIRECTORY, or ARCHIVE for a file, with READONLY when it is not
/// writable; INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
DWORD GetFileAttributesW(LPCWSTR path);
/// Only FILE_ATTRIBUTE_READONLY has an effect.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

/// Starts a search of one folder: "C:\dir\*.ini" ('*' and '?' in the last part, matched
/// without case; "*.*" is everything), or one exact name. Entries come sorted by name,
/// "." and ".." first outside a drive root. \returns INVALID_HANDLE_VALUE with
/// ERROR_FILE_NOT_FOUND (no match) or ERROR_PATH_NOT_FOUND (no folder).
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
/// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

/// The first of %TMP%, %TEMP%, %USERPROFILE% and the Windows folder, with a trailing
/// backslash. \returns its length, or the size needed with the terminator.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
/// Makes "<folder>\<first 3 of prefix><4 hex digits>.tmp" in \p out (MAX_PATH characters).
/// With \p unique 0 a free number is chosen and the file created empty; otherwise the name
/// is made from \p unique and nothing is created. \returns the number used; 0 with
/// ERROR_DIRECTORY when the folder does not exist, ERROR_BUFFER_OVERFLOW when it is too
/// long.
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out);
/// "C:\Windows" / "C:\Windows\System32": the length, or the size needed with terminator.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
/// The file of \p module (null: the program). A short buffer gets the path cut to
/// \p size - 1 characters and terminated; the result is then \p size with
/// ERROR_INSUFFICIENT_BUFFER. 0 with ERROR_MOD_NOT_FOUND for an unknown module.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
/// The current folder (default "C:\Windows\System32"): the length, or the size needed.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
/// The short form of an existing \p longPath: the host's drive keeps no short names, so
/// the path as given. \returns its length, or when \p size is too small the size needed
/// with the terminator; 0 with ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when it does
/// not exist, ERROR_INVALID_PARAMETER for a null path.
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size);
BOOL SetCurrentDirectoryW(LPCWSTR path);

/// Makes a folder and its missing parents. \returns ERROR_SUCCESS, ERROR_ALREADY_EXISTS
/// (a folder is there), ERROR_FILE_EXISTS (a file is there), ERROR_BAD_PATHNAME (relative
/// path), ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED.
int SHCreateDirectoryExW(HWND window, LPCWSTR path, const SECURITY_ATTRIBUTES* security);
BOOL PathFileExistsW(LPCWSTR path);
/// \returns FILE_ATTRIBUTE_DIRECTORY for a folder, else FALSE.
BOOL PathIsDirectoryW(LPCWSTR path);

inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYPICTURES = 0x0027;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x0023;
inline constexpr int CSIDL_WINDOWS = 0x0024;
inline constexpr int CSIDL_SYSTEM = 0x0025;
inline constexpr int CSIDL_PROGRAM_FILES = 0x0026;
inline constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

/// The folder of \p csidl into \p path (MAX_PATH characters): the profile folders of the
/// user ("C:\Users\User\Documents", "...\Pictures", "...\AppData\Roaming", "...\AppData\Local"), the public
/// documents ("C:\Users\Public\Documents"), "C:\ProgramData", the Windows, system and
/// program folders. CSIDL_FLAG_CREATE makes it. \returns S_OK, E_FAIL when it does not
/// exist, E_INVALIDARG for another CSIDL.
HRESULT SHGetFolderPathW(HWND window, int csidl, HANDLE token, DWORD flags, LPWSTR path);
