// pf/render/job/src/rm_strokefill.cpp - stroke and fill of GDI paths
// Prepares the page, flushes pending image bands, sets the clip, pen and brush, and draws
// the path as an ellipse, a rectangle or a general path; the stamp mode draws it twice.

#include "qvrender/rm_strokefill.h"

#include "qvrender/img_bands.h"
#include "qvrender/pg_job.h"
#include "qvrender/pg_services.h"
#include "qvrender/pg_stamp.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_clip.h"
#include "qvrender/xl_matrix.h"

using Qvpf::RenderPDev;

namespace rm_strokefill {

// Strokes, fills or does both for a GDI path. RenderStrokeFillPath applies the clip, classifies
// the path, selects pen and brush and lets Draw pick the ellipse, rectangle or general routine.
// Pen and brush must be set before Draw, because drawing paints at once. When a stamp pass value
// is set, selection and drawing are repeated with a last argument of 1.
int Draw(RenderPDev* pdev, int shape, PATHOBJ* path, CLIPOBJ* clip, const LINEATTRS* line,
         XFORMOBJ* transform, int kind) {
  if (shape == 1) return PathDrawEllipse(pdev, path, kind);
  if (shape == 2) return PathDrawRectangle(pdev, path, clip, kind);
  return PathDrawGeneral(pdev, path, line, transform, kind);
}

}  // namespace rm_strokefill

int PathDrawGeneral(RenderPDev* pdev, PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* transform,
                    int kind) {
  if (XlWritePath(pdev, path, nullptr, 0) == 0) return 0;
  if (kind == 2) {
    // The paint's own failure reaches the caller too.
    return XlPaintPath(pdev, 2) == 0 ? 1 : 0;
  }
  bool changed = false;
  const Qvpf::XlMatrix saved = pdev->matrixCache.matrix;
  // The path is already written under the page matrix. Only the paint runs under the world
  // transform, so the transform shapes the pen of a geometric line and does not move the points a
  // second time.
  if (line != nullptr && (line->fl & LA_GEOMETRIC) != 0 && transform != nullptr) {
    XFORML x{};
    const ULONG form = XFORMOBJ_iGetXform(transform, &x);
    if (form != GX_IDENTITY) {
      Qvpf::XlMatrix t{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
      // A pure scale needs just its two factors; the offsets are left at 0.
      if (form == GX_SCALE) t = {x.eM11, 0, 0, x.eM22, 0, 0};
      Qvpf::XlMatrix m;
      XfMatrixMultiply(&m, t, saved);
      if (Qvpf::PgSetPageMatrix(pdev, &m) != 0) return 0;
      changed = true;
    }
  }
  if (XlPaintPath(pdev, kind) != 0) return 0;
  // The page matrix is put back, or later drawing would inherit the pen's transform.
  if (changed && Qvpf::PgSetPageMatrix(pdev, &saved) != 0) return 0;
  return 1;
}

BOOL RenderStrokeFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                          BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* origin,
                          MIX mix, FLONG fillOptions, int kind) {
  RenderPDev* pdev = RenderPDevOfSurface(surface);
  if (pdev == nullptr) return FALSE;
  if ((pdev->jobFlags & Qvpf::kJobFailed) != 0) return FALSE;
  if ((pdev->jobFlags & Qvpf::kJobDrawingSuppressed) != 0) return TRUE;
  if (Qvpf::PgPrepareForDrawing(pdev) == -1) return FALSE;
  if (::ImgFlushPendingBands(pdev, 1) != 0) return FALSE;
  if (PathApplyClip(pdev, path, clip, kind) == 0) return FALSE;
  const int shape = PathClassify(path, line, transform, kind);
  LINEATTRS round{};
  LINEATTRS* pen = line;
  // A stroked rectangle that has shrunk to a point gets a round join. The change is made in a
  // local copy, so the caller's line attributes stay untouched.
  if (shape == 2 && kind != 2 && line != nullptr && PathRectIsPoint(path)) {
    round = *line;
    round.iJoin = JOIN_ROUND;
    pen = &round;
  }
  if (PathSetPenBrush(pdev, stroke, pen, fill, origin, mix, fillOptions, kind, 0) == 0)
    return FALSE;
  if (rm_strokefill::Draw(pdev, shape, path, clip, line, transform, kind) == 0) return FALSE;
  if (PgIsStampOrHeaderMode(pdev) && PgGetStampPassValue(pdev) != 0) {
    if (PathSetPenBrush(pdev, stroke, pen, fill, origin, mix, fillOptions, kind, 1) == 0 ||
        rm_strokefill::Draw(pdev, shape, path, clip, line, transform, kind) == 0)
      return FALSE;
  }
  return TRUE;
}
