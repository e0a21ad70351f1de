// platform/src/gdi/raster.h - the rasterizer: spans, brushes, pens, polygons and lines
// Integer and 28.4 fixed-point arithmetic only, so that every build gives the same pixels.
// Fills take the pixels whose centres lie inside (a centre on a left or top edge is in, on
// a right or bottom edge out); 1-pixel lines are Bresenham's without their last pixel.
#pragma once

#include "gdi/gdi_objects.h"

#include <vector>

namespace qv::gdi {

/// What a drawing call draws on: the DC, its surface and the visible rectangles.
struct Canvas {
  DcObj* dc = nullptr;
  Surface* surface = nullptr;  ///< null: the call succeeds and draws nothing
  std::vector<RECT> visible;

  /// Calls \p f(x, y) for each visible pixel of [x0, x1) on row y.
  template <class F>
  void span(int y, int x0, int x1, F&& f) const {
    for (const RECT& r : visible) {
      if (y < r.top || y >= r.bottom) continue;
      int a = x0 > r.left ? x0 : r.left, b = x1 < r.right ? x1 : r.right;
      for (int x = a; x < b; ++x) f(x, y);
    }
  }
  bool visibleAt(int x, int y) const;
};

/// False (ERROR_INVALID_HANDLE) for a handle that is no DC.
bool openCanvas(HDC hdc, Canvas& canvas);

/// A binary raster operation (R2_) on raw values: its table is indexed by pen * 2 + dest.
uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dest);
/// A ternary one: table bit (pattern * 4 + source * 2 + dest) of each bit of the values.
uint32_t applyRop3(BYTE table, uint32_t pattern, uint32_t source, uint32_t dest);
inline BYTE rop3Table(DWORD rop) { return static_cast<BYTE>(rop >> 16); }
inline bool rop3UsesSource(BYTE t) { return ((t >> 2) ^ t) & 0x33; }
inline bool rop3UsesPattern(BYTE t) { return ((t >> 4) ^ t) & 0x0F; }
inline bool rop3UsesDest(BYTE t) { return ((t >> 1) ^ t) & 0x55; }

/// A brush as raw values of the canvas's surface, anchored at the brush origin.
struct BrushInk {
  bool none = true;  ///< the null brush
  UINT style = BS_SOLID;
  uint32_t solid = 0;
  int hatch = 0;
  uint32_t back = 0;
  bool transparentGaps = false;  ///< hatch gaps left alone (TRANSPARENT background)
  int patternWidth = 0, patternHeight = 0;
  std::vector<uint32_t> pattern;
  POINT origin{0, 0};
  /// False where the brush leaves the pixel alone.
  bool at(int x, int y, uint32_t& raw) const;
};
/// \p hbr null: the DC's brush. \p forBlt: hatch gaps take the background colour always.
BrushInk brushInk(const Canvas& c, HBRUSH hbr, bool forBlt);

struct PenInk {
  bool none = true;
  uint32_t raw = 0;
  int width = 1;
};
PenInk penInk(const Canvas& c);

/// Sets the visible pixels of [x0, x1) on row y to \p raw, a run at a time.
void fillRun(const Canvas& c, int y, int x0, int x1, uint32_t raw);
void fillRect(const Canvas& c, RECT r, const BrushInk& ink, int rop2);
/// Fills contours given in 28.4 device units under ALTERNATE or WINDING.
void fillContours(const Canvas& c, const std::vector<std::vector<POINT>>& contours, int fillMode,
                  const BrushInk& ink, int rop2);
/// A pen line from \p a to \p b (device pixels); a 1-pixel pen leaves \p b out, a wide one
/// is the stroke of strokePolyline.
void drawLine(const Canvas& c, POINT a, POINT b, const PenInk& pen, int rop2);
/// The lines through \p pts (device pixels), back to the first when \p closed. A wide pen's
/// stroke is one shape, filled once: a band of the pen's width along each segment between
/// the pixel centres and a disc of that diameter on each point (round joins and ends).
void strokePolyline(const Canvas& c, const std::vector<POINT>& pts, bool closed, const PenInk& pen,
                    int rop2);

}  // namespace qv::gdi
