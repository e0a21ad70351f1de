// platform/include/win/mapping.h - file mappings: read-only views of a file's bytes
// A mapping holds the bytes the file had when the mapping was made; its views read them
// in place. Only read-only mappings of real files are held (no page-file mappings, no
// writable views). A mapping lives while its handle or one of its views is open.
#pragma once

#include "win/types.h"

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_WRITECOPY = 0x08;
inline constexpr DWORD FILE_MAP_COPY = 0x0001;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

/// Makes a mapping of \p file (opened with GENERIC_READ) with \p protect PAGE_READONLY.
/// A size of 0 (both halves) maps the whole file; a larger size than the file's is
/// refused. A \p name already in use gives a new handle to that mapping with
/// ERROR_ALREADY_EXISTS as last error (else 0). \returns null on failure:
/// ERROR_INVALID_HANDLE (no open file, INVALID_HANDLE_VALUE), ERROR_ACCESS_DENIED (no read
/// access), ERROR_INVALID_PARAMETER (other protection), ERROR_FILE_INVALID (an empty
/// file), ERROR_NOT_ENOUGH_MEMORY. Close it with CloseHandle.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
/// The address of a view of \p bytes (0: to the end) from the offset (a multiple of 65536,
/// else ERROR_MAPPED_ALIGNMENT). \p access must be FILE_MAP_READ (else
/// ERROR_ACCESS_DENIED); a range beyond the mapping gives ERROR_ACCESS_DENIED too. Null
/// on failure; ERROR_INVALID_HANDLE for a handle that is no mapping.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
/// Closes the view that starts at \p address; FALSE with ERROR_INVALID_ADDRESS otherwise.
BOOL UnmapViewOfFile(LPCVOID address);
