// tests/support/pictures/golden_picture.h - a fresh picture held against its reviewed one
// Pixels differ when one channel differs by more than a tolerance; a picture matches its
// golden at the same size with few enough differing pixels. On a mismatch the fresh
// picture and a difference picture (differing pixels red over the golden, faded) are
// written to a folder for review.
#pragma once

#include "host/picture.h"

#include <filesystem>
#include <string>

namespace qvtest {

/// A pixel differs when one of its channels differs by more than this.
inline constexpr int kChannelTolerance = 24;
/// A picture matches while no more pixels than this differ.
inline constexpr int kDifferingPixelLimit = 40;

struct GoldenComparison {
  bool matches = false;
  bool sameSize = false;
  int differing = 0;
  /// The golden, faded, with the differing pixels red (same size only).
  host::Picture difference;
};

bool pixelDiffers(COLORREF a, COLORREF b);
GoldenComparison compareToGolden(const host::Picture& golden, const host::Picture& fresh);

/// Compares, and on a mismatch writes \p name ".png" (the fresh picture) and, at the same
/// size, \p name ".diff.png" into \p outDir. \returns an empty string on a match, else what
/// differs and where the pictures went.
std::string checkAgainstGolden(const host::Picture& golden, const host::Picture& fresh,
                               const std::string& name, const std::filesystem::path& outDir);

/// A test's whole picture check. With QV_WRITE_GOLDENS set (the command that remakes the
/// goldens) \p fresh is written there as \p name ".png"; otherwise it is held against
/// \p goldenDir / \p name ".png", title included, as \c checkAgainstGolden does.
/// \returns an empty string when written or matching, else what went wrong.
std::string matchReviewedPicture(const host::Picture& fresh, const std::string& name,
                                 const std::filesystem::path& goldenDir,
                                 const std::filesystem::path& outDir);

}  // namespace qvtest
