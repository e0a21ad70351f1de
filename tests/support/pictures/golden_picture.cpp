// tests/support/pictures/golden_picture.cpp - a fresh picture held against its reviewed one

#include "golden_picture.h"

#include <cstdlib>
#include <system_error>

namespace qvtest {

// Decides whether two pictures are alike enough and leaves evidence when they are not. Each
// channel is compared on its own, and a difference of exactly the tolerance still counts as equal.
// matchReviewedPicture reads the golden and compares titles, checkAgainstGolden writes the
// pictures of a mismatch, and compareToGolden counts the pixels.
bool pixelDiffers(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) > kChannelTolerance ||
         std::abs(GetGValue(a) - GetGValue(b)) > kChannelTolerance ||
         std::abs(GetBValue(a) - GetBValue(b)) > kChannelTolerance;
}

GoldenComparison compareToGolden(const host::Picture& golden, const host::Picture& fresh) {
  GoldenComparison c;
  // The pixel counts are compared too, because the loop below indexes both vectors with one
  // counter.
  c.sameSize = golden.width == fresh.width && golden.height == fresh.height &&
               golden.pixels.size() == fresh.pixels.size();
  if (!c.sameSize) return c;
  c.difference = golden;
  c.difference.title = fresh.title + u" (difference)";
  for (size_t i = 0; i < golden.pixels.size(); ++i) {
    const COLORREF g = golden.pixels[i];
    if (pixelDiffers(g, fresh.pixels[i])) {
      ++c.differing;
      c.difference.pixels[i] = RGB(255, 0, 0);
    } else {
      // Averages one part golden with three parts white: 0 becomes 191 and 255 stays 255.
      c.difference.pixels[i] =
          RGB((GetRValue(g) + 765) / 4, (GetGValue(g) + 765) / 4, (GetBValue(g) + 765) / 4);
    }
  }
  // With a limit of 40, 40 differing pixels match and 41 do not.
  c.matches = c.differing <= kDifferingPixelLimit;
  return c;
}

std::string checkAgainstGolden(const host::Picture& golden, const host::Picture& fresh,
                               const std::string& name, const std::filesystem::path& outDir) {
  const GoldenComparison c = compareToGolden(golden, fresh);
  if (c.matches) return {};
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the picture cannot be written.
  std::filesystem::create_directories(outDir, ec);
  std::string why = name + ": " + std::to_string(fresh.width) + "x" + std::to_string(fresh.height) +
                    " against the golden's " + std::to_string(golden.width) + "x" +
                    std::to_string(golden.height) + ", " + std::to_string(c.differing) +
                    " pixels differ";
  if (!host::writePng(fresh, outDir / (name + ".png"))) return why + "; cannot write the picture";
  if (c.sameSize && !host::writePng(c.difference, outDir / (name + ".diff.png")))
    return why + "; cannot write the difference picture";
  return why + "; the new picture is in " + outDir.string();
}

std::string matchReviewedPicture(const host::Picture& fresh, const std::string& name,
                                 const std::filesystem::path& goldenDir,
                                 const std::filesystem::path& outDir) {
  // In this mode nothing is compared and no golden has to exist.
  if (const char* out = std::getenv("QV_WRITE_GOLDENS")) {
    const auto path = std::filesystem::path(out) / (name + ".png");
    return host::writePng(fresh, path) ? std::string() : "cannot write " + path.string();
  }
  const auto golden = host::readPng(goldenDir / (name + ".png"));
  if (!golden) return "no golden " + name;
  // Checked before the pixels, so a title mismatch writes no pictures.
  if (golden->title != fresh.title)
    return name + ": the title differs from the golden's";
  return checkAgainstGolden(*golden, fresh, name, outDir);
}

}  // namespace qvtest
