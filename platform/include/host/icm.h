// platform/include/host/icm.h - the colour folder and what colour management was asked
// Profiles are files in the colour folder below the root; every transform created and every
// bitmap translated is recorded until resetAll().
#pragma once

#include "host/host.h"
#include "win/icm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

/// "C:\Windows\System32\spool\drivers\color".
std::u16string colorDirectory();
/// Makes GetColorDirectoryW fail (ERROR_PATH_NOT_FOUND) until resetAll().
void setColorDirectoryMissing(bool missing);

/// Writes the profile \p name into the colour folder (made as needed): a 128-byte ICC
/// header with the signature "acsp" at offset 36, or without it when \p valid is false.
/// \returns its Windows path.
std::u16string installColorProfile(std::u16string_view name, bool valid = true);

struct ColorTransformRecord {
  std::vector<uint8_t> logColorSpace;  ///< the LOGCOLORSPACEW as passed, byte for byte
  std::u16string destinationProfile;   ///< the Windows path the profile was opened with
  bool targetProfile = false;          ///< a target profile was passed
  DWORD flags = 0;
};
/// Every transform CreateColorTransformW made, in order.
std::vector<ColorTransformRecord> colorTransforms();

struct TranslateRecord {
  DWORD width = 0, height = 0, inputStride = 0, outputStride = 0;
  BMFORMAT input = 0, output = 0;
};
/// Every successful TranslateBitmapBits, in order.
std::vector<TranslateRecord> translatedBitmaps();

/// Profiles and transforms not yet closed or deleted (leak checks).
size_t openColorHandles();

}  // namespace host
