// tests/support/pclxl/pclxl_raster.h - a strict PCL XL rasterizer for tests and tools
// Runs a decoded stream as a printer would and paints its pages: sessions and pages
// (units, orientation, media and custom media, page origin, rotation and scale), colour
// spaces and palettes, paths with pens and fills, clipping, images and raster patterns
// with their compressions, ROP3 and the transparency modes, downloaded TrueType fonts
// (outlines read with FreeType from the downloaded data), bitmap fonts and text with its
// spacing, streams. What the format calls an error (a missing, unexpected or out-of-range
// attribute, an operator out of sequence) stops the run with the operator's name and
// offset. Pages are painted aliased, at pixel centres, like a printer's raster.
#pragma once

#include "pclxl_decoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pclxl {

/// One printed page as it leaves the printer: its physical sheet in portrait, pixels
/// 0x00BBGGRR (white is 0x00FFFFFF), row by row from the top.
struct RasterPage {
  int width = 0, height = 0;
  double dpi = 0, dpiY = 0;
  int mediaSize = -1;  ///< the MediaSize value; -1 for a custom size
  double mediaWidthMm = 0, mediaHeightMm = 0;
  unsigned orientation = 0;  ///< the BeginPage Orientation
  double pageAngle = 0;      ///< rotations since the last SetPageDefaultCTM, counter-clockwise
  unsigned copies = 1;       ///< EndPage PageCopies
  int duplexMode = -1;       ///< DuplexPageMode, -1 for simplex
  bool painted = false;      ///< false for a page only run, not painted
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct RasterOptions {
  /// Device resolution; 0: the session's UnitsPerMeasure across, in dots per inch.
  double dpi = 0;
  /// Device resolution down the page; 0: as across.
  double dpiY = 0;
  /// Which pages (from 0) are painted; the others are run for errors only. Empty: all.
  std::function<bool(size_t)> paintPage;
  /// The printer's resident fonts: their 16-byte names (blank-padded) and the TrueType
  /// files that draw them; text codes are looked up in the file's Unicode map.
  std::vector<std::pair<std::string, std::string>> residentFonts;
  /// The largest page, in pixels; a larger one is refused.
  uint64_t pixelLimit = uint64_t{1} << 26;
};

struct RasterResult {
  bool ok = false;
  std::string error;  ///< "<Operator> at 0x<offset>: <why>" (or the reader's refusal)
  size_t offset = 0;  ///< of the refused operator's byte
  std::string op;     ///< its name
  std::vector<RasterPage> pages;
};

/// Runs \p stream's operators and paints its pages.
RasterResult rasterize(const Stream& stream, const RasterOptions& options = {});
/// Reads a whole job (PJL, header, operators) and rasterizes it; a PJL RENDERMODE of
/// GRAYSCALE prints every colour at its luminance.
RasterResult rasterizeJob(const uint8_t* data, size_t size, const RasterOptions& options = {});
inline RasterResult rasterizeJob(const std::vector<uint8_t>& job,
                                 const RasterOptions& options = {}) {
  return rasterizeJob(job.data(), job.size(), options);
}

/// \p page turned back by its page angle (a multiple of 90 degrees), so that the drawing
/// stands upright as the application laid it out (a landscape page comes out wide).
RasterPage uprightPage(const RasterPage& page);

/// The size of a MediaSize value in millimetres; false for a value the format lacks.
bool mediaSizeMm(unsigned mediaSize, double* width, double* height);

}  // namespace pclxl
