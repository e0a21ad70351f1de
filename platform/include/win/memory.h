// platform/include/win/memory.h - global, local and heap memory
// Global and local blocks are one family: a fixed block's handle is its address, a
// moveable block's handle is an opaque value that GlobalLock turns into the address.
#pragma once

#include "win/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

/// Zeroes \p bytes at \p p through volatile stores the compiler keeps: secrets are wiped
/// before their memory is freed. \returns \p p.
inline PVOID SecureZeroMemory(PVOID p, SIZE_T bytes) {
  volatile BYTE* q = static_cast<volatile BYTE*>(p);
  while (bytes-- > 0) *q++ = 0;
  return p;
}

inline constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
inline constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
inline constexpr DWORD HEAP_REALLOC_IN_PLACE_ONLY = 0x00000010;

/// Allocates \p bytes (GMEM_FIXED or GMEM_MOVEABLE, optionally GMEM_ZEROINIT).
/// \returns the handle, or null with ERROR_NOT_ENOUGH_MEMORY / ERROR_INVALID_PARAMETER.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
/// Resizes a block; GMEM_ZEROINIT zeroes the grown part. \returns the (possibly new)
/// handle or null, leaving the old block as it was.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
/// The block's address; counts a lock for moveable blocks. Null for an unknown handle.
LPVOID GlobalLock(HGLOBAL mem);
/// Undoes one lock. \returns TRUE while locks remain; FALSE with NO_ERROR when none remain.
BOOL GlobalUnlock(HGLOBAL mem);
/// \returns null on success, \p mem itself (ERROR_INVALID_HANDLE) for an unknown handle.
HGLOBAL GlobalFree(HGLOBAL mem);
/// The block's size in bytes as asked at allocation; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL mem);
/// The handle of the block at address \p p (returned by GlobalLock), or null.
HGLOBAL GlobalHandle(LPCVOID p);

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
LPVOID LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
/// \returns null on success, \p mem itself for an unknown handle. Frees the buffers that
/// FormatMessageW and CommandLineToArgvW allocate.
HLOCAL LocalFree(HLOCAL mem);
SIZE_T LocalSize(HLOCAL mem);

/// A private heap; \p maxBytes 0 lets it grow, otherwise allocations beyond it fail.
HANDLE HeapCreate(DWORD options, SIZE_T initialBytes, SIZE_T maxBytes);
/// Frees every block of the heap. \returns FALSE for an unknown heap or the process heap.
BOOL HeapDestroy(HANDLE heap);
/// The process heap, never destroyed.
HANDLE GetProcessHeap();
/// \returns the block or null (HEAP_ZERO_MEMORY zeroes it).
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
/// \returns FALSE for a block that is not of \p heap. A null block is accepted.
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
/// The block's size, or (SIZE_T)-1 for a block that is not of \p heap.
SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);

struct MEMORYSTATUSEX {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;
  DWORDLONG ullAvailPageFile;
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

/// The machine's memory as the host describes it (8 GiB, half free; the process's
/// address space of this build, its free part settable). \p status->dwLength must be
/// sizeof(MEMORYSTATUSEX), else FALSE with ERROR_INVALID_PARAMETER.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);
