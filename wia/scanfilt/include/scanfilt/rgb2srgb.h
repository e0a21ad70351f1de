// wia/scanfilt/include/scanfilt/rgb2srgb.h - the colour conversion of 24-bit pages
// From the scanner's calibrated RGB (with its device profile) to the destination profile
// through Windows colour management; lives for one page.
#pragma once

#include "win/icm.h"

namespace scanfilt {

class CRgb2sRgb {
 public:
  CRgb2sRgb() = default;
  CRgb2sRgb(const CRgb2sRgb&) = delete;
  CRgb2sRgb& operator=(const CRgb2sRgb&) = delete;
  virtual ~CRgb2sRgb();

  /// Prepares the transform. \returns true when it is ready, or when \p enable is 0
  /// (nothing to convert); false when the profile or the colour folder cannot be had.
  bool Setup(const WCHAR* deviceProfile, const WCHAR* destinationProfile, LONG enable);
  /// Converts \p width x \p height pixels (blue first, lines padded to 4 bytes) in
  /// place. \returns true without a transform; else the translation's result.
  bool Convert(BYTE* pixels, LONG width, LONG height);
  /// Releases the profile, colour space, transform and scratch buffer.
  void Reset();

  /// Opens the destination profile: a name with ':' or '\' as it stands, any other in
  /// the colour folder. Kept only when it is a valid profile.
  bool OpenTargetProfile(const WCHAR* name);
  /// The scanner's calibrated RGB space, its file the device profile in the colour folder.
  bool CreateSourceColorSpace(const WCHAR* deviceProfile);

  const LOGCOLORSPACEW* sourceColorSpace() const { return m_sourceSpace; }

 private:
  HPROFILE m_targetProfile = nullptr;
  LOGCOLORSPACEW* m_sourceSpace = nullptr;
  HTRANSFORM m_transform = nullptr;
  BYTE* m_scratch = nullptr;
  SIZE_T m_scratchBytes = 0;
};

}  // namespace scanfilt
