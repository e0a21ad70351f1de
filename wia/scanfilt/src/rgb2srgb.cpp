// wia/scanfilt/src/rgb2srgb.cpp - CRgb2sRgb

#include "scanfilt/rgb2srgb.h"

#include <cstring>
#include <new>
#include <string>

#include "win/file.h"

namespace scanfilt {
namespace {

// Converts 24-bit RGB pixels in place with a Windows color transform into a destination profile.
// Setup drops the old state, opens the destination profile, describes the source color space and
// builds the transform from both; Convert then runs it through a scratch buffer kept between
// calls. Without a transform Convert succeeds and changes nothing, which is how enable 0 works, so
// a failed Setup shows only in Setup's own result.
constexpr DWORD kPathChars = MAX_PATH;  // 259 characters and the null

// "%s\%s" into \p out (at most 259 characters); a null part counts as empty.
void JoinColorPath(WCHAR* out, const WCHAR* folder, const WCHAR* name) {
  size_t n = 0;
  auto put = [&](const WCHAR* s) {
    // Stops at n = 259, which leaves the last of the 260 places for the null.
    for (; s != nullptr && *s != 0 && n + 1 < kPathChars; ++s) out[n++] = *s;
  };
  put(folder);
  if (n + 1 < kPathChars) out[n++] = u'\\';
  put(name);
  out[n] = 0;
}

// 2.30 fixed point, truncated.
constexpr FXPT2DOT30 Fixed2Dot30(double v) { return static_cast<FXPT2DOT30>(v * (1 << 30)); }

}  // namespace

CRgb2sRgb::~CRgb2sRgb() { Reset(); }

void CRgb2sRgb::Reset() {
  // The transform goes first, since it was built from the profile and color space freed after it.
  if (m_transform != nullptr) DeleteColorTransform(m_transform);
  if (m_targetProfile != nullptr) CloseColorProfile(m_targetProfile);
  delete m_sourceSpace;
  delete[] m_scratch;
  m_transform = nullptr;
  m_targetProfile = nullptr;
  m_sourceSpace = nullptr;
  m_scratch = nullptr;
  m_scratchBytes = 0;
}

bool CRgb2sRgb::OpenTargetProfile(const WCHAR* name) {
  if (name == nullptr) return false;
  WCHAR path[kPathChars] = {};
  bool qualified = false;
  // One colon or backslash anywhere makes the name a path used as given; a bare file name is
  // looked up in the system's color directory.
  for (const WCHAR* p = name; *p != 0; ++p) qualified = qualified || *p == u':' || *p == u'\\';
  if (qualified) {
    size_t n = 0;
    for (const WCHAR* p = name; *p != 0 && n + 1 < kPathChars; ++p) path[n++] = *p;
    path[n] = 0;
  } else {
    WCHAR folder[kPathChars] = {};
    DWORD bytes = kPathChars;  // bytes, as the driver has always asked; the folder fits
    GetColorDirectoryW(nullptr, folder, &bytes);  // a missing folder leaves it empty
    JoinColorPath(path, folder, name);
  }
  // The size is in bytes and includes the null: a path of 10 characters gives 22.
  PROFILE profile{
      PROFILE_FILENAME, path,
      static_cast<DWORD>((std::char_traits<char16_t>::length(path) + 1) * sizeof(WCHAR))};
  m_targetProfile = OpenColorProfileW(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (m_targetProfile == nullptr) return false;
  BOOL valid = FALSE;
  if (IsColorProfileValid(m_targetProfile, &valid) && valid) return true;
  // Closed and nulled here so that Reset does not close the handle a second time.
  CloseColorProfile(m_targetProfile);
  m_targetProfile = nullptr;
  return false;
}

bool CRgb2sRgb::CreateSourceColorSpace(const WCHAR* deviceProfile) {
  WCHAR folder[kPathChars] = {};
  DWORD bytes = sizeof folder;
  // Unlike in OpenTargetProfile, a missing color directory is a failure here.
  if (!GetColorDirectoryW(nullptr, folder, &bytes)) return false;
  m_sourceSpace = new (std::nothrow) LOGCOLORSPACEW{};
  if (m_sourceSpace == nullptr) return false;
  LOGCOLORSPACEW& cs = *m_sourceSpace;
  cs.lcsSignature = LCS_SIGNATURE;
  cs.lcsVersion = 0x400;
  cs.lcsSize = sizeof(LOGCOLORSPACEW);
  cs.lcsCSType = LCS_CALIBRATED_RGB;
  cs.lcsIntent = LCS_GM_IMAGES;
  // The sRGB primaries as x, y and z, each triple adding up to 1.
  cs.lcsEndpoints.ciexyzRed = {Fixed2Dot30(0.64), Fixed2Dot30(0.33), Fixed2Dot30(0.03)};
  cs.lcsEndpoints.ciexyzGreen = {Fixed2Dot30(0.30), Fixed2Dot30(0.60), Fixed2Dot30(0.10)};
  cs.lcsEndpoints.ciexyzBlue = {Fixed2Dot30(0.15), Fixed2Dot30(0.06), Fixed2Dot30(0.79)};
  // 0.45 * 65536 is 29491.2, truncated to 29491.
  const DWORD gamma = static_cast<DWORD>(0.45 * 65536);
  cs.lcsGammaRed = cs.lcsGammaGreen = cs.lcsGammaBlue = gamma;
  JoinColorPath(cs.lcsFilename, folder, deviceProfile);
  return true;
}

bool CRgb2sRgb::Setup(const WCHAR* deviceProfile, const WCHAR* destinationProfile, LONG enable) {
  Reset();
  if (enable == 0) return true;
  // A failing step leaves what was already opened in the members, for the next Reset or the
  // destructor to free.
  if (!OpenTargetProfile(destinationProfile)) return false;
  if (!CreateSourceColorSpace(deviceProfile)) return false;
  m_transform = CreateColorTransformW(m_sourceSpace, m_targetProfile, nullptr,
                                      BEST_MODE | ENABLE_GAMUT_CHECKING);
  return m_transform != nullptr;
}

bool CRgb2sRgb::Convert(BYTE* pixels, LONG width, LONG height) {
  if (m_transform == nullptr) return true;
  if (pixels == nullptr || width <= 0 || height <= 0) return false;
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16. The caller's
  // pixels must use the same layout.
  const SIZE_T stride = (3 * static_cast<SIZE_T>(width) + 3) & ~SIZE_T{3};
  const SIZE_T bytes = stride * static_cast<SIZE_T>(height);
  // The buffer only grows, so later bands or pages of the same size or smaller reuse it.
  if (m_scratch == nullptr || m_scratchBytes < bytes) {
    delete[] m_scratch;
    // Zeroed before the allocation, so that a failure leaves a null buffer with size 0.
    m_scratchBytes = 0;
    m_scratch = new (std::nothrow) BYTE[bytes];
    if (m_scratch == nullptr) return false;
    m_scratchBytes = bytes;
  }
  // The output goes to the scratch buffer, so a failed translation leaves the caller's pixels as
  // they were.
  if (!TranslateBitmapBits(m_transform, pixels, BM_RGBTRIPLETS, static_cast<DWORD>(width),
                           static_cast<DWORD>(height), static_cast<DWORD>(stride), m_scratch,
                           BM_RGBTRIPLETS, static_cast<DWORD>(stride), nullptr, 0))
    return false;
  std::memcpy(pixels, m_scratch, bytes);
  return true;
}

}  // namespace scanfilt
