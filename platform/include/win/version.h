// platform/include/win/version.h - version information of library files
// The version block is the platform's VS_VERSIONINFO resource (RT_VERSION, id 1) of the
// library file, in its documented binary form.
#pragma once

#include "win/types.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  ///< 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "VS_FIXEDFILEINFO layout");

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;

/// Size of the version block of the library file \p lptstrFilename (a Windows path);
/// 0 with ERROR_FILE_NOT_FOUND or ERROR_RESOURCE_TYPE_NOT_FOUND.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
/// Copies up to \p dwLen bytes of that block into \p lpData.
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
/// Looks up "\" (VS_FIXEDFILEINFO), "\StringFileInfo\<lang><codepage>\<name>" (text;
/// *\p puLen in characters with the terminator) or "\VarFileInfo\Translation" (bytes).
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);
