// platform/include/win/icm.h - Windows colour management: the colour folder, profiles,
// logical colour spaces and transforms
// The stand-in's transform applies a fixed conversion of its own (platform/README.md).
#pragma once

#include "win/types.h"

using HPROFILE = HANDLE;
using HTRANSFORM = HANDLE;
using FXPT2DOT30 = LONG;
using LCSCSTYPE = LONG;
using LCSGAMUTMATCH = LONG;

struct CIEXYZ {
  FXPT2DOT30 ciexyzX, ciexyzY, ciexyzZ;
};
struct CIEXYZTRIPLE {
  CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue;
};

struct LOGCOLORSPACEW {
  DWORD lcsSignature;
  DWORD lcsVersion;
  DWORD lcsSize;
  LCSCSTYPE lcsCSType;
  LCSGAMUTMATCH lcsIntent;
  CIEXYZTRIPLE lcsEndpoints;
  DWORD lcsGammaRed;
  DWORD lcsGammaGreen;
  DWORD lcsGammaBlue;
  WCHAR lcsFilename[MAX_PATH];
};
using LPLOGCOLORSPACEW = LOGCOLORSPACEW*;
static_assert(sizeof(LOGCOLORSPACEW) == 588, "LOGCOLORSPACEW layout");

inline constexpr DWORD LCS_SIGNATURE = 0x50534F43;  // "PSOC"
inline constexpr LCSCSTYPE LCS_CALIBRATED_RGB = 0;
inline constexpr LCSCSTYPE LCS_sRGB = 0x73524742;
inline constexpr LCSGAMUTMATCH LCS_GM_BUSINESS = 1;
inline constexpr LCSGAMUTMATCH LCS_GM_GRAPHICS = 2;
inline constexpr LCSGAMUTMATCH LCS_GM_IMAGES = 4;

struct PROFILE {
  DWORD dwType;
  PVOID pProfileData;  ///< PROFILE_FILENAME: the path, null-terminated
  DWORD cbDataSize;    ///< bytes, the null included
};
using PPROFILE = PROFILE*;

inline constexpr DWORD PROFILE_FILENAME = 1;
inline constexpr DWORD PROFILE_MEMBUFFER = 2;
inline constexpr DWORD PROFILE_READ = 1;
inline constexpr DWORD PROFILE_READWRITE = 2;

inline constexpr DWORD PROOF_MODE = 0x00000001;
inline constexpr DWORD NORMAL_MODE = 0x00000002;
inline constexpr DWORD BEST_MODE = 0x00000003;
inline constexpr DWORD ENABLE_GAMUT_CHECKING = 0x00010000;

using BMFORMAT = DWORD;
inline constexpr BMFORMAT BM_RGBTRIPLETS = 0x0002;
inline constexpr BMFORMAT BM_BGRTRIPLETS = 0x0004;
using PBMCALLBACKFN = BOOL (*)(ULONG, ULONG, LPARAM);

/// The colour folder, "C:\Windows\System32\spool\drivers\color". \p pdwSize is the
/// buffer's size in bytes in and the bytes needed (the null included) out. FALSE with
/// ERROR_INSUFFICIENT_BUFFER when it is too small, ERROR_PATH_NOT_FOUND when the folder does
/// not exist; \p pMachineName must be null.
BOOL GetColorDirectoryW(PCWSTR pMachineName, PWSTR pBuffer, PDWORD pdwSize);
/// Opens a profile file (PROFILE_FILENAME; a name without folder is taken in the colour
/// folder). Null with ERROR_FILE_NOT_FOUND when there is no such file.
HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode,
                           DWORD dwCreationMode);
BOOL CloseColorProfile(HPROFILE hProfile);
/// Valid: at least the 128-byte ICC header, with the signature "acsp" at offset 36.
BOOL IsColorProfileValid(HPROFILE hProfile, PBOOL pbValid);
/// A transform from a logical colour space to \p hDestProfile. Null with
/// ERROR_INVALID_PARAMETER for a null or mis-signed colour space or an unknown profile.
HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                 HPROFILE hTargetProfile, DWORD dwFlags);
BOOL DeleteColorTransform(HTRANSFORM hxform);
/// Translates \p dwHeight lines of \p dwWidth pixels; RGB and BGR triplets only.
BOOL TranslateBitmapBits(HTRANSFORM hColorTransform, PVOID pSrcBits, BMFORMAT bmInput,
                         DWORD dwWidth, DWORD dwHeight, DWORD dwInputStride, PVOID pDestBits,
                         BMFORMAT bmOutput, DWORD dwOutputStride, PBMCALLBACKFN pfnCallBack,
                         LPARAM ulCallbackData);
