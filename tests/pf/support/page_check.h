// tests/pf/support/page_check.h - pages of a document script as the application meant them
// drawScriptPages draws a script's pages with the platform's GDI on memory bitmaps of the
// physical page at the job's resolution, the script's device pixels placed at the
// printable area's offset (what the core driver's surface covers). comparePages holds a
// rasterized job page against such a page within a colour and an edge tolerance and
// paints the difference.
#pragma once

#include "host/picture.h"
#include "host/printhost.h"
#include "pclxl_raster.h"

#include <string>
#include <vector>

namespace pftest {

struct PageFrame {
  int width = 0, height = 0;     ///< the paper in pixels
  int offsetX = 0, offsetY = 0;  ///< of the printable area
};

/// The frame of \p gdi (szlPhysSize and ptlPhysOffset); its sides swapped when
/// \p landscape and the paper stands upright.
PageFrame frameOf(const GDIINFO& gdi);

struct DrawnPages {
  bool ok = false;
  std::string error;  ///< "line <n>: <why>" for a call the drawing does not know
  std::vector<host::Picture> pages;
};

/// What the device does otherwise than a screen's GDI, and the reference follows.
struct DrawOptions {
  /// Device pixels of one pixel of GDI's 8 x 8 hatch: the device draws a hatch at its
  /// pattern scale, not one line pixel per device pixel (1: GDI's own size).
  int hatchScale = 1;
};

/// The script's pages drawn with GDI; "reset landscape" or "reset portrait" turns the
/// frame of the pages after it. Collated copies that a "devmode" line asks for repeat the
/// pages, each copy on sheets of its own (a blank back after an odd count when two-sided).
DrawnPages drawScriptPages(const host::PrintScript& script, const PageFrame& frame,
                           const DrawOptions& options = {});

struct PageDifference {
  size_t differing = 0;   ///< pixels with no match within the tolerances
  size_t inked = 0;       ///< pixels not white in the expected page
  host::Picture picture;  ///< the expected page faded, differing pixels red
  std::string why;        ///< sizes differ, or empty
};

/// Pixels of \p actual against \p expected: a pixel matches when a pixel within
/// \p edge pixels of it in the other page is within \p colour in each channel.
PageDifference comparePages(const host::Picture& expected, const pclxl::RasterPage& actual,
                            int colour, int edge);

}  // namespace pftest
