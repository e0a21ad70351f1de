// pf/render/xl/src/color_detect.cpp - colour tests of drawn pixels and the page's colour
// collector
// Every test stops at the first colour pixel; an indexed image with an all-grey palette is
// decided from the palette alone.

#include "qvrender/color_detect.h"

using Qvpf::ColorCollector;
using Qvpf::RenderPDev;

namespace {

// ColorCollectorReset also fills the collector's slots with this value. White never gets past the
// check in ColorCollectorAdd, so an empty slot cannot match a colour being added.
constexpr DWORD kCdWhite = 0xFFFFFFu;

// All three bits must be set together. The record is read without a null check, so both entries
// test it first.
bool CdPageBeingOutput(const RenderPDev* pdev) {
  constexpr DWORD kBits = Qvpf::kPageJobStarted | Qvpf::kPageOutputBegun | Qvpf::kPageSideOpen;
  return (pdev->pageState & kBits) == kBits;
}

// Rule 1 wants three equal bytes; any other value falls to the tolerance of ColorIsNearGrey, so
// the check functions refuse rules other than 1 and 2 beforehand.
bool CdIsGrey(const BYTE* p, int rule) {
  return rule == 1 ? p[0] == p[1] && p[1] == p[2] : ColorIsNearGrey(p[0], p[1], p[2]) != 0;
}

// Rows are filled up to a whole byte and no further: 10 pixels take 2 bytes at 1 bit and 5 bytes
// at 4 bits.
size_t CdRowBytes(DWORD width, DWORD bitsPerPixel) {
  return (size_t(width) * bitsPerPixel + 7) / 8;
}

// The leftmost pixel sits in the highest bits. At 1 bit, x = 10 reads byte 1 shifted right by 5;
// at 4 bits, an even x takes the upper half of its byte.
DWORD CdIndexAt(const BYTE* row, DWORD x, DWORD bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xFu;
    default: return row[x];
  }
}

DWORD CdValue(const BYTE* p) { return DWORD(p[0]) << 16 | DWORD(p[1]) << 8 | p[2]; }

// The test shared by both entries; 4 for a format it does not handle.
int CdRunTest(const BYTE* pixels, DWORD width, DWORD height, const BYTE* palette,
              DWORD paletteEntries, BYTE format, DWORD bitsPerPixel, int rule) {
  if (format == kColorFormatRgb24 && bitsPerPixel == 24)
    return ColorCheckRgb24(pixels, width, height, rule);
  if (format == kColorFormatIndexed && palette != nullptr &&
      (bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8))
    return ColorCheckIndexed(pixels, width, height, palette, paletteEntries, bitsPerPixel, rule);
  return 4;
}

}  // namespace

// Unequal bytes pass when the smallest and the largest both lie within a tolerance of the mean: 5,
// or 2 from a mean of 192 up. 100, 104, 108 has mean 104 and passes (99 to 109); 250, 253, 255 has
// mean 252.7 and fails, as 250 is below 250.7.
int ColorIsNearGrey(BYTE a, BYTE b, BYTE c) {
  if (a == b && b == c) return 1;
  const float mean = (float(a) + float(b) + float(c)) / 3.0f;
  static constexpr float kTolerance[4] = {5, 5, 5, 2};
  const float t = kTolerance[int(mean) / 64];
  const BYTE lo = a < b ? (a < c ? a : c) : (b < c ? b : c);
  const BYTE hi = a > b ? (a > c ? a : c) : (b > c ? b : c);
  return float(lo) >= mean - t && float(hi) <= mean + t ? 1 : 0;
}

// Answers 1 for colour, else the grey code of the rule: 2 for exact grey, 3 for near grey. Null
// pixels or an empty image count as grey. The pixels are read as one run of triples, so rows must
// follow each other without padding.
int ColorCheckRgb24(const BYTE* pixels, DWORD width, DWORD height, int rule) {
  if (rule != 1 && rule != 2) return 4;
  const int grey = rule == 1 ? 2 : 3;
  if (pixels == nullptr) return grey;
  for (size_t i = 0, n = size_t(width) * height; i < n; ++i, pixels += 3)
    if (!CdIsGrey(pixels, rule)) return 1;
  return grey;
}

int ColorCheckIndexed(const BYTE* pixels, DWORD width, DWORD height, const BYTE* palette,
                      DWORD paletteEntries, DWORD bitsPerPixel, int rule) {
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8) return 4;
  if (rule != 1 && rule != 2) return 4;
  const int grey = rule == 1 ? 2 : 3;
  if (palette == nullptr || paletteEntries == 0) return grey;
  bool allGrey = true;
  // One colour entry does not settle the answer, since no pixel may use it; the pixels are then
  // read.
  for (DWORD k = 0; k < paletteEntries && allGrey; ++k) allGrey = CdIsGrey(palette + 3 * k, rule);
  if (allGrey || pixels == nullptr) return grey;
  const size_t rowBytes = CdRowBytes(width, bitsPerPixel);
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* row = pixels + y * rowBytes;
    for (DWORD x = 0; x < width; ++x) {
      const DWORD k = CdIndexAt(row, x, bitsPerPixel);
      // An index beyond the palette has no colour to test and is skipped, which also keeps the
      // read inside the palette.
      if (k < paletteEntries && !CdIsGrey(palette + 3 * k, rule)) return 1;
    }
  }
  return grey;
}

// Does two separate jobs: decides the page's colour mode, then feeds the collector. A result of 4
// together with a return of 0 means that the page test was not due.
int ColorDetectPixels(LONG* result, ColorCollector* collector, RenderPDev* pdev, const BYTE* pixels,
                      DWORD width, DWORD height, const BYTE* palette, DWORD paletteEntries,
                      BYTE format, DWORD bitsPerPixel) {
  if (result == nullptr) return -1;
  if (pdev == nullptr || collector == nullptr || pixels == nullptr) {
    *result = 4;
    return -1;
  }
  Qvpf::PgJobState& j = pdev->jobState;
  // Only an undecided page (mode 0) is tested. The first colour image sets the mode to 2, and
  // later images skip the test.
  if (CdPageBeingOutput(pdev) && j.pageColorMode == 0) {
    const int rule = pdev->jobSettings.greyRuleSwitch == 0 ? 1 : 2;
    *result = CdRunTest(pixels, width, height, palette, paletteEntries, format, bitsPerPixel, rule);
    if (*result == 4) return -1;
    if (*result == 1) j.pageColorMode = 2;
  } else {
    *result = 4;
  }
  // ColorCollectorScan answers -1 for an inactive collector, so this ordinary case has to leave
  // before it.
  if (collector->active == 0) return 0;
  // A short palette is padded with white, which the collector ignores.
  BYTE padded[3 * 256];
  // The scans index the palette without a bound, so it must cover every index the depth can hold.
  // With 2 entries at 4 bits, bytes 0 to 5 are copied and the rest become 0xFF.
  if (palette != nullptr && bitsPerPixel <= 8 && paletteEntries < (DWORD{1} << bitsPerPixel)) {
    for (DWORD i = 0; i < sizeof padded; ++i)
      padded[i] = i < 3 * paletteEntries ? palette[i] : 0xFF;
    palette = padded;
  }
  if (ColorCollectorScan(collector, pixels, width, height, bitsPerPixel, palette) != 0) return -1;
  return 0;
}

// Returns the test result itself. Outside page output it still tests, but by the exact rule and
// without recording anything on the page.
int ColorDetectImage(RenderPDev* pdev, const BYTE* pixels, DWORD width, DWORD height,
                     const BYTE* palette, DWORD paletteEntries, BYTE format, DWORD bitsPerPixel) {
  if (pdev == nullptr || pixels == nullptr) return -1;
  Qvpf::PgJobState& j = pdev->jobState;
  // Colour was already found on this page, so the answer is known without reading pixels.
  if (j.pageColorAnalysis == 2) return 1;
  const bool output = CdPageBeingOutput(pdev);
  const int rule = output && pdev->jobSettings.greyRuleSwitch != 0 ? 2 : 1;
  const int result =
      CdRunTest(pixels, width, height, palette, paletteEntries, format, bitsPerPixel, rule);
  if (result == 4) return -1;
  if (result == 1 && output) {
    j.pageColorAnalysis = 2;
    j.pageColorMode = 2;
  }
  return result;
}

// Counts distinct colours up to the maximum. Rule 1 also ignores black; rule 2 turns each exact
// grey into black, so that all greys together count as one colour.
int ColorCollectorAdd(ColorCollector* collector, DWORD colour) {
  if (collector == nullptr) return -1;
  if (collector->active == 0) return 0;
  if (colour == kCdWhite) return 0;
  switch (collector->ignoreRule) {
    case 0: break;
    case 1:
      if (colour == 0) return 0;
      break;
    case 2:
      if ((colour >> 16 & 0xFF) == (colour >> 8 & 0xFF) && (colour >> 8 & 0xFF) == (colour & 0xFF))
        colour = 0;
      break;
    default: return -1;
  }
  if (collector->count > collector->maximum) return 0;
  for (int32_t c : collector->colours)
    if (DWORD(c) == colour) return 0;
  // The colour that exceeds the maximum is counted but not stored, and it switches the collector
  // off. With a maximum of 2, the third distinct colour leaves count at 3 and active at 0.
  ++collector->count;
  if (collector->count > collector->maximum || collector->count > 16)
    collector->active = 0;
  else
    collector->colours[collector->count - 1] = int32_t(colour);
  return 0;
}

int ColorCollectorScan1Bit(ColorCollector* collector, DWORD width, const BYTE* row,
                           const BYTE* palette) {
  if (collector == nullptr || row == nullptr || palette == nullptr) return -1;
  // Each of the two indices is passed on once, so the row ends early when both have been seen.
  bool fed[2] = {false, false};
  for (DWORD x = 0; x < width && !(fed[0] && fed[1]); ++x) {
    const DWORD k = CdIndexAt(row, x, 1);
    if (fed[k]) continue;
    fed[k] = true;
    if (ColorCollectorAdd(collector, CdValue(palette + 3 * k)) != 0) return -1;
  }
  return 0;
}

int ColorCollectorScan4Bit(ColorCollector* collector, DWORD width, const BYTE* row,
                           const BYTE* palette) {
  if (collector == nullptr || row == nullptr || palette == nullptr) return -1;
  for (DWORD x = 0; x < width && collector->active != 0; ++x)
    if (ColorCollectorAdd(collector, CdValue(palette + 3 * CdIndexAt(row, x, 4))) != 0) return -1;
  return 0;
}

// A collector that switches itself off during the scan ends it with success; only one that is
// inactive at the start is an error.
int ColorCollectorScan(ColorCollector* collector, const BYTE* pixels, DWORD width, DWORD height,
                       DWORD bitsPerPixel, const BYTE* palette) {
  if (collector == nullptr || pixels == nullptr || collector->active == 0) return -1;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return -1;
  const size_t rowBytes = CdRowBytes(width, bitsPerPixel);
  bool failed = false;
  for (DWORD y = 0; y < height && collector->active != 0; ++y) {
    const BYTE* row = pixels + y * rowBytes;
    int rc = 0;
    switch (bitsPerPixel) {
      case 1: rc = ColorCollectorScan1Bit(collector, width, row, palette); break;
      case 4: rc = ColorCollectorScan4Bit(collector, width, row, palette); break;
      case 8:
        if (palette == nullptr) {
          rc = -1;
          break;
        }
        for (DWORD x = 0; x < width && collector->active != 0 && rc == 0; ++x)
          rc = ColorCollectorAdd(collector, CdValue(palette + 3 * row[x]));
        break;
      default:
        for (DWORD x = 0; x < width && collector->active != 0 && rc == 0; ++x)
          rc = ColorCollectorAdd(collector, CdValue(row + 3 * x));
        break;
    }
    // A failed row does not stop the rows after it; the failure is kept for the return value.
    failed |= rc != 0;
  }
  return failed ? -1 : 0;
}

void ColorCollectorReset(ColorCollector* collector, int active, WORD maximum, int ignoreRule) {
  if (collector == nullptr) return;
  collector->active = active;
  collector->count = 0;
  // With at most 15 colours, the last slot ColorCollectorAdd writes is index 14.
  collector->maximum = maximum > 15 ? 15 : maximum;
  collector->ignoreRule = ignoreRule;
  for (int32_t& c : collector->colours) c = int32_t(kCdWhite);
}
