// pf/render/xl/src/xl_path_shapes.cpp - ellipses and axis rectangles as single PCL XL
// shapes, the classification of a path call and its clip set-up

#include "qvrender/xl_clip.h"

#include "qvrender/pg_stamp.h"

#include <algorithm>

using Qvpf::RenderPDev;

namespace xl_shapes {

// The first piece of \p path; \p more tells whether others follow.
PATHDATA FirstPiece(PATHOBJ* path, bool* more) {
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  *more = PATHOBJ_bEnum(path, &pd) != FALSE;
  return pd;
}

// pd is filled even when the answer is false.
bool SingleRect(PATHOBJ* path, PATHDATA* pd) {
  bool more = false;
  *pd = FirstPiece(path, &more);
  return !more && pd->count == 4 && PathIsAxisRect(*pd);
}

// True for a solid line: no style entries, or no line attributes at all.
bool Unstyled(const LINEATTRS* line) {
  return line == nullptr || line->cstyle == 0 || line->pstyle == nullptr;
}

// Kind 1 only strokes, so the brush is nulled; kind 2 only fills, so the pen is nulled. Other
// kinds keep both.
int NullSource(RenderPDev* pdev, int kind) {
  if (kind == 1) return XlSetBrushNull(pdev);
  if (kind == 2) return XlSetPenNull(pdev);
  return 0;
}

}  // namespace xl_shapes

RECTL PathPixelBounds(PATHOBJ* path) {
  RECTFX b{};
  PATHOBJ_vGetBounds(path, &b);
  // Right and bottom are exclusive, one past the pixel holding the edge: 159 gives 10 and 160
  // gives 11. The 64-bit sum keeps the added 16 from overflowing.
  return {b.xLeft >> 4, b.yTop >> 4, LONG((int64_t(b.xRight) + 16) >> 4),
          LONG((int64_t(b.yBottom) + 16) >> 4)};
}

int PathApplyClip(RenderPDev* pdev, PATHOBJ* path, CLIPOBJ* clip, int kind) {
  if (pdev == nullptr || path == nullptr) return 0;
  const RECTL bounds = PathPixelBounds(path);
  // Stamps and headers drawn without clipping keep the clip their escape set.
  if (PgIsUnclippedStampOrHeader(pdev)) return 1;
  if (PgIsStampOrHeaderMode(pdev)) return ClipApply(pdev, clip, nullptr, nullptr);
  // A filled rectangle is cut to the clip by PathDrawRectangle, which repeats this test, so here
  // the device clip is only opened to the page. Changing one test without the other would lose the
  // clipping.
  if (kind == 2 && clip != nullptr && ClipCutsRect(path, clip, bounds)) {
    if (pdev->clipKind != 0) {
      if (XlClipToPage(pdev) != 0) return 0;
      pdev->clipKind = 0;
    }
    return 1;
  }
  return ClipApply(pdev, clip, &bounds, nullptr);
}

// Answers 1 for an ellipse, 2 for a rectangle and 3 for a general path. Fills ignore the line
// attributes; strokes need a solid line, and a geometric one passes only for a rectangle under an
// identity transform.
int PathClassify(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* transform, int kind) {
  if (path == nullptr) return 3;
  const bool ellipse = (path->fl & PO_ELLIPSE) != 0;
  const bool geometric = line != nullptr && (line->fl & LA_GEOMETRIC) != 0;
  if (kind == 2 && ellipse) return 1;
  if (kind != 2 && ellipse && xl_shapes::Unstyled(line) && !geometric) return 1;
  PATHDATA pd{};
  if (!xl_shapes::SingleRect(path, &pd)) return 3;
  if (kind == 2) return 2;
  if (!xl_shapes::Unstyled(line)) return 3;
  if (!geometric) return 2;
  return transform != nullptr && XFORMOBJ_iGetXform(transform, nullptr) == GX_IDENTITY ? 2 : 3;
}

bool PathRectIsPoint(PATHOBJ* path) {
  PATHDATA pd{};
  if (path == nullptr || !xl_shapes::SingleRect(path, &pd)) return false;
  // Points 1 and 3 are opposite corners, so they coincide only when both width and height are
  // zero.
  return pd.pptfx[1].x == pd.pptfx[3].x && pd.pptfx[1].y == pd.pptfx[3].y;
}

int PathDrawEllipse(RenderPDev* pdev, PATHOBJ* path, int kind) {
  if (pdev == nullptr || path == nullptr) return 0;
  RECTFX b{};
  PATHOBJ_vGetBounds(path, &b);
  if (xl_shapes::NullSource(pdev, kind) != 0) return 0;
  return XlWriteEllipse(pdev, RECTL{b.xLeft >> 4, b.yTop >> 4, b.xRight >> 4, b.yBottom >> 4}) == 0
             ? 1
             : 0;
}

int PathDrawRectangle(RenderPDev* pdev, PATHOBJ* path, CLIPOBJ* clip, int kind) {
  if (pdev == nullptr || path == nullptr) return 0;
  RECTFX b{};
  PATHOBJ_vGetBounds(path, &b);
  const RECTL pixels{b.xLeft >> 4, b.yTop >> 4, (b.xRight >> 4) + 1, (b.yBottom >> 4) + 1};
  PATHDATA pd{};
  // Fails for anything but a single rectangle, so this is meant for paths that PathClassify
  // answers with 2.
  if (!xl_shapes::SingleRect(path, &pd)) return 0;
  const POINTFIX p1 = pd.pptfx[1], p3 = pd.pptfx[3];
  RECT r{std::min(p1.x, p3.x), std::min(p1.y, p3.y), std::max(p1.x, p3.x), std::max(p1.y, p3.y)};
  // Grown by one 28.4 unit, a sixteenth of a pixel, because IntersectRect treats a zero-size
  // rectangle as empty and would set the result to zeros.
  if (p1.x == p3.x && p1.y == p3.y) {
    r.right += 1;
    r.bottom += 1;
  }
  if (kind == 2 && clip != nullptr && ClipCutsRect(path, clip, pixels)) {
    const RECTL& c = clip->rclBounds;
    // The clip is in whole pixels and r in 28.4, so clip edges are scaled by 16 before the two are
    // intersected.
    const RECT c16{LONG(int64_t(c.left) * 16), LONG(int64_t(c.top) * 16),
                   LONG(int64_t(c.right) * 16), LONG(int64_t(c.bottom) * 16)};
    const RECT whole = r;
    IntersectRect(&r, &whole, &c16);
  }
  if (xl_shapes::NullSource(pdev, kind) != 0) return 0;
  // All four edges round down to pixels here; the extra pixel on the right and bottom above serves
  // only the clip test.
  return XlWriteRectangle(pdev, RECTL{r.left >> 4, r.top >> 4, r.right >> 4, r.bottom >> 4}) == 0
             ? 1
             : 0;
}
