// pf/render/xl/src/xl_fit.cpp - coordinate fitting, page transformation operators and
// the shapes that take coordinates
// Coordinate ranges are computed in 64 bits, so that points anywhere in the 32-bit range
// fit without overflow.

#include "qvrender/xl_emit.h"
#include "qvrender/xl_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using Qvpf::RenderPDev;

namespace xl_fit {

// Brings 32-bit coordinates into the 16-bit range the operands can carry and writes the operators
// that move, turn and scale the page to match. A shape is fitted by XlFitCoordinates and written
// between XlPushFit and XlPopFit, which undoes the page changes in reverse order. XlWriteMatrix
// uses the same page operators to express a matrix as rotation, origin steps and scale. Each of
// them goes through ForgetClip, because the cached clip in pdev->xl was given in coordinates that
// no longer apply.
constexpr int64_t kMin16 = -32768, kMax16 = 32767;

bool In16(int64_t v) { return v >= kMin16 && v <= kMax16; }

// Any operator that changes the page transformation leaves a clip other than the page
// to be written again.
void ForgetClip(RenderPDev* pdev) {
  if (pdev->xl.clipState != Qvpf::kXlClipPage) pdev->xl.clipState = Qvpf::kXlClipUnknown;
}

// SetPageOrigin steps of at most one 16-bit value each until (x, y) is covered; at least
// one step with \p always.
int WriteOriginSteps(RenderPDev* pdev, int64_t x, int64_t y, bool always) {
  // The steps add up: an x of 70000 takes three operators, 32767, 32767 and 4466. An axis that is
  // already covered contributes 0 to the later steps.
  do {
    const int64_t sx = std::clamp(x, kMin16, kMax16), sy = std::clamp(y, kMin16, kMax16);
    if (XlSetPageOrigin(pdev, SHORT(sx), SHORT(sy)) != 0) return -1;
    x -= sx;
    y -= sy;
    always = false;
  } while (always || x != 0 || y != 0);
  return 0;
}

// A zero offset has to return here, since WriteOriginSteps writes one operator before it tests
// what remains.
int Origin(RenderPDev* pdev, int64_t x, int64_t y) {
  return x == 0 && y == 0 ? 0 : WriteOriginSteps(pdev, x, y, false);
}

// Truncates toward zero like the integer division in XlFitCoordinates, so that a point fitted
// alone gets the same value as in the batch. The double holds 32-bit coordinates exactly, where a
// FLOAT would lose low digits.
LONG Scale(int64_t v, FLOAT scale) {
  return scale == 1.0f ? LONG(v) : LONG(int64_t(double(v) / double(scale)));
}

// One point through a pushed fit: \p value attribute and \p op.
int WritePointOp(RenderPDev* pdev, POINTL point, WORD attr, BYTE op) {
  if (pdev == nullptr) return -1;
  CoordinateFit fit;
  XlFitCoordinates(pdev, 1, &point, &fit);
  if (XlPushFit(pdev, fit) != 0) return -1;
  // Tested on the fitted values, so a far point that became (0, 0) also takes the short byte form.
  const bool small = point.x >= 0 && point.x <= 255 && point.y >= 0 && point.y <= 255;
  const int v = small ? XlWriteUByteXY(pdev, BYTE(point.x), BYTE(point.y))
                      : XlWriteSInt16XY(pdev, SHORT(point.x), SHORT(point.y));
  if (v != 0 || XlWriteAttrId(pdev, attr) != 0 || OutPutByte(pdev, op) != 0) return -1;
  return XlPopFit(pdev, fit);
}

// Both corners go through one fit and so share origin and scale. They are copies, and the caller's
// box keeps its coordinates.
int WriteBoxOp(RenderPDev* pdev, const RECTL& box, BYTE op) {
  if (pdev == nullptr) return -1;
  POINTL c[2] = {{box.left, box.top}, {box.right, box.bottom}};
  CoordinateFit fit;
  XlFitCoordinates(pdev, 2, c, &fit);
  if (XlPushFit(pdev, fit) != 0 ||
      XlWriteBox(pdev, SHORT(c[0].x), SHORT(c[0].y), SHORT(c[1].x), SHORT(c[1].y)) != 0 ||
      XlWriteAttrId(pdev, kXlaBoundingBox) != 0 || OutPutByte(pdev, op) != 0)
    return -1;
  return XlPopFit(pdev, fit);
}

// A float translation as whole 32-bit pixels toward zero; NaN gives 0, values beyond
// the pixel range are clamped to it (so the origin steps stay bounded).
int64_t Truncate(FLOAT v) {
  // NaN must leave before the clamp, which would pass it on to an integer conversion that is
  // undefined for it.
  if (std::isnan(v)) return 0;
  return int64_t(std::clamp(std::trunc(double(v)), double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace xl_fit

// Rewrites the points in place and returns in fit what the page needs to put them back. The caller
// has to push that fit before writing the points.
int XlFitCoordinates(RenderPDev* /*pdev*/, DWORD count, POINTL* points, CoordinateFit* fit) {
  if (fit == nullptr) return -1;
  *fit = kXlIdentityFit;
  // An empty list succeeds with the identity fit, while a null array with a nonzero count fails.
  if (count == 0 || points == nullptr) return count == 0 ? 0 : -1;
  int64_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (DWORD i = 1; i < count; ++i) {
    minX = std::min<int64_t>(minX, points[i].x);
    maxX = std::max<int64_t>(maxX, points[i].x);
    minY = std::min<int64_t>(minY, points[i].y);
    maxY = std::max<int64_t>(maxY, points[i].y);
  }
  if (xl_fit::In16(minX) && xl_fit::In16(maxX) && xl_fit::In16(minY) && xl_fit::In16(maxY))
    return 0;
  // The centre rounded up: for an odd span the larger half lies below it, where the
  // 16-bit range has its extra value (0 and 65535 become -32768 and 32767).
  const int64_t spanX = maxX - minX, spanY = maxY - minY;
  fit->originX = LONG(minX + (spanX - spanX / 2));
  fit->originY = LONG(minY + (spanY - spanY / 2));
  int64_t m = 1;
  // One divisor serves both axes, so the proportions stay. For x from 0 to 100000 the origin is
  // 50000 and m is 100000 / 65536 + 1 = 2, which gives -25000 and 25000.
  if (spanX > 65535 || spanY > 65535) m = std::max(spanX / 65536 + 1, spanY / 65536 + 1);
  for (DWORD i = 0; i < count; ++i) {
    points[i].x = LONG((int64_t(points[i].x) - fit->originX) / m);
    points[i].y = LONG((int64_t(points[i].y) - fit->originY) / m);
  }
  fit->scaleX = fit->scaleY = FLOAT(m);
  return 0;
}

POINTL XlFitPoint(const CoordinateFit& fit, POINTL point) {
  return {xl_fit::Scale(int64_t(point.x) - fit.originX, fit.scaleX),
          xl_fit::Scale(int64_t(point.y) - fit.originY, fit.scaleY)};
}

// The origin cancels out in a difference, so only the scale is applied: 100007 against 100000 at
// scale 2 gives 3.
POINTL XlFitDelta(const CoordinateFit& fit, POINTL point, POINTL reference) {
  return {xl_fit::Scale(int64_t(point.x) - reference.x, fit.scaleX),
          xl_fit::Scale(int64_t(point.y) - reference.y, fit.scaleY)};
}

// The origin is moved first, while the page still has its unscaled units; after the scale the same
// offset would be multiplied.
int XlPushFit(RenderPDev* pdev, const CoordinateFit& fit) {
  if (pdev == nullptr) return -1;
  if (xl_fit::Origin(pdev, fit.originX, fit.originY) != 0) return -1;
  if (fit.angle != 0 && XlSetPageRotation(pdev, fit.angle) != 0) return -1;
  if ((fit.scaleX != 1.0f || fit.scaleY != 1.0f) &&
      XlSetPageScale(pdev, fit.scaleX, fit.scaleY) != 0)
    return -1;
  return 0;
}

// Undoes XlPushFit from the last step to the first and needs the same fit. The scale goes first so
// that the origin offset is again in the units it was pushed in.
int XlPopFit(RenderPDev* pdev, const CoordinateFit& fit) {
  if (pdev == nullptr) return -1;
  if ((fit.scaleX != 1.0f || fit.scaleY != 1.0f) &&
      XlSetPageScale(pdev, 1.0f / fit.scaleX, 1.0f / fit.scaleY) != 0)
    return -1;
  if (fit.angle != 0 && XlSetPageRotation(pdev, -fit.angle) != 0) return -1;
  // Widened before the negation, because the lowest LONG has no positive counterpart.
  return xl_fit::Origin(pdev, -int64_t(fit.originX), -int64_t(fit.originY));
}

int XlSetCursor(RenderPDev* pdev, POINTL point) {
  return xl_fit::WritePointOp(pdev, point, kXlaPoint, kXlOpSetCursor);
}

int XlWriteLineTo(RenderPDev* pdev, POINTL end) {
  return xl_fit::WritePointOp(pdev, end, kXlaEndPoint, kXlOpLinePath);
}

int XlWriteEllipse(RenderPDev* pdev, const RECTL& box) {
  return xl_fit::WriteBoxOp(pdev, box, kXlOpEllipse);
}

int XlWriteRectangle(RenderPDev* pdev, const RECTL& box) {
  return xl_fit::WriteBoxOp(pdev, box, kXlOpRectangle);
}

// Kind 1 drops the fill and kind 2 the outline; other values paint with the current sources. The
// null source stays selected afterwards, so the next shape has to set its own.
int XlPaintPath(RenderPDev* pdev, int kind) {
  if (pdev == nullptr) return -1;
  if (kind == 1 && XlSetBrushNull(pdev) != 0) return -1;
  if (kind == 2 && XlSetPenNull(pdev) != 0) return -1;
  return OutPutByte(pdev, kXlOpPaintPath);
}

int XlSetPageOrigin(RenderPDev* pdev, SHORT x, SHORT y) {
  if (pdev == nullptr) return -1;
  // Done before the bytes are written, so that a write failing halfway also leaves the clip
  // unknown.
  xl_fit::ForgetClip(pdev);
  if (XlWriteSInt16XY(pdev, x, y) != 0 || XlWriteAttrId(pdev, kXlaPageOrigin) != 0) return -1;
  return OutPutByte(pdev, kXlOpSetPageOrigin);
}

int XlSetPageRotation(RenderPDev* pdev, LONG angle) {
  if (pdev == nullptr) return -1;
  int64_t a = angle;
  // Folds into 1 to 360 rather than 0 to 359, so full turns stay 360: 450 becomes 90 and 720
  // becomes 360. The next line mirrors this for negative angles, and the result fits a SHORT.
  if (a > 360) a = (a - 1) % 360 + 1;
  if (a < -360) a = -((-a - 1) % 360 + 1);
  xl_fit::ForgetClip(pdev);
  if (XlWriteSInt16(pdev, SHORT(a)) != 0 || XlWriteAttrId(pdev, kXlaPageAngle) != 0) return -1;
  return OutPutByte(pdev, kXlOpSetPageRotation);
}

int XlSetPageScale(RenderPDev* pdev, FLOAT sx, FLOAT sy) {
  if (pdev == nullptr) return -1;
  xl_fit::ForgetClip(pdev);
  if (XlWriteReal32XY(pdev, sx, sy) != 0 || XlWriteAttrId(pdev, kXlaPageScale) != 0) return -1;
  return OutPutByte(pdev, kXlOpSetPageScale);
}

// Iterates toward the root of a² + b² without squaring the inputs themselves, which could overflow
// a FLOAT. For 3 and 4, p goes from 4 to about 4.986 in the first round and is practically 5 after
// the second.
FLOAT XfHypot(FLOAT a, FLOAT b) {
  FLOAT p = std::max(std::fabs(a), std::fabs(b));
  FLOAT q = std::min(std::fabs(a), std::fabs(b));
  // Also catches two zeros, for which q / p would be NaN.
  if (q == 0.0f) return p;
  for (int round = 0; round < 3; ++round) {
    const FLOAT r = (q / p) * (q / p);
    const FLOAT s = r / (4.0f + r);
    p = p + 2.0f * s * p;
    q = q * s;
  }
  return p;
}

// Only right-angle rotations with positive scales are expressed exactly; other matrices get a
// marker comment in the stream and are reduced to an angle and two lengths. For example m12 = -2,
// m21 = 3 with a zero diagonal gives angle 90 and scales 2 and 3.
int XlWriteMatrix(RenderPDev* pdev, const Qvpf::XlMatrix& m) {
  if (pdev == nullptr) return -1;
  LONG angle = 0;
  FLOAT sx, sy;
  if (m.m12 == 0.0f && m.m21 == 0.0f) {
    if (m.m11 > 0.0f && m.m22 > 0.0f) {
      angle = 0;
    } else if (m.m11 < 0.0f && m.m22 < 0.0f) {
      angle = 180;
    } else if (XlWriteComment(pdev, "MIRROR!!!") != 0) {
      return -1;
    }
    sx = std::fabs(m.m11);
    sy = std::fabs(m.m22);
  } else if (m.m11 == 0.0f && m.m22 == 0.0f) {
    if (m.m12 < 0.0f && m.m21 > 0.0f) {
      angle = 90;
    } else if (m.m12 > 0.0f && m.m21 < 0.0f) {
      angle = 270;
    } else {
      if (XlWriteComment(pdev, "MIRROR!!!") != 0) return -1;
      angle = 90;
    }
    sx = std::fabs(m.m12);
    sy = std::fabs(m.m21);
  } else {
    if (XlWriteComment(pdev, "CTM!!!") != 0) return -1;
    sx = XfHypot(m.m11, m.m12);
    sy = XfHypot(m.m21, m.m22);
  }
  LONG pageAngle = 0;
  switch (pdev->pageDirectionCode) {
    case 2: pageAngle = 180; break;
    case 3: pageAngle = 90; break;
    case 4: pageAngle = 270; break;
    default: break;
  }
  if (XlSetPageRotation(pdev, pageAngle) != 0 || OutPutByte(pdev, kXlOpSetPageDefaultCTM) != 0)
    return -1;
  xl_fit::ForgetClip(pdev);
  // The fractions of dx and dy are dropped here, before the scale is set, so the translation
  // counts in unscaled units.
  if (xl_fit::WriteOriginSteps(pdev, xl_fit::Truncate(m.dx), xl_fit::Truncate(m.dy), true) != 0)
    return -1;
  if (XlSetPageRotation(pdev, angle) != 0) return -1;
  return XlSetPageScale(pdev, sx, sy);
}
