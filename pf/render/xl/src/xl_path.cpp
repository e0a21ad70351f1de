// pf/render/xl/src/xl_path.cpp - PCL XL paths from PATHOBJs and path records
// Points arrive in 28.4 and leave as whole pixels (v >> 4) in packed point lists of the
// smallest type; a point beyond every 16-bit type moves the fit's origin (lines) or
// refits the next curve once (Béziers). Deltas and bounds use 64-bit intermediates.

#include "qvrender/xl_clip.h"

#include "qvrender/rm_output.h"
#include "qvrender/xl_writer.h"

#include "win/error.h"

#include <algorithm>

using Qvpf::RenderPDev;

namespace xl_path {

constexpr WORD kAttrNumberOfPoints = 0x4D;
constexpr WORD kAttrPointType = 0x50;
constexpr BYTE kOpCloseSubPath = 0x84;
constexpr BYTE kOpNewPath = 0x85;
// Chunk picks between the absolute and the relative operator of a pair by how the points were
// packed.
constexpr BYTE kOpBezierPath = 0x93;
constexpr BYTE kOpBezierRelPath = 0x95;
constexpr BYTE kOpLineRelPath = 0x9D;

// The point type a mask allows, in order of preference; 0xFF none.
BYTE TypeOf(BYTE mask) {
  // Mask bits are those of XlValueTypeMask: 1 unsigned byte, 2 signed byte, 4 unsigned 16-bit, 8
  // signed 16-bit. Byte types go first because they halve the data.
  if (mask & 2) return 1;
  if (mask & 1) return 0;
  if (mask & 8) return 3;
  if (mask & 4) return 2;
  return 0xFF;
}
// Size of a whole point, x and y together; one coordinate takes half of it.
int BytesOf(BYTE type) { return type <= 1 ? 2 : 4; }

// Low byte first, in two's complement: 300 as a 16-bit type becomes 2C 01, and -2 as a signed byte
// becomes FE. The type must already be known to hold v, since higher bits are dropped.
void Put(std::vector<BYTE>& out, size_t at, BYTE type, LONG v) {
  if (type <= 1) {
    out[at] = BYTE(v);
  } else {
    out[at] = BYTE(v);
    out[at + 1] = BYTE(uint32_t(v) >> 8);
  }
}

// The shift rounds down, not toward zero: 31 gives 1 and -1 gives -1.
POINTL Pixel(const POINTFIX& p) { return {p.x >> 4, p.y >> 4}; }

int Chunk(RenderPDev* pdev, const CoordinateFit& fit, const XlPackedPoints& pk, LONG count,
          BYTE absOp, BYTE relOp) {
  // Sized from count rather than pk.count, because the Bézier writer may send fewer points than
  // were packed.
  const DWORD bytes = DWORD(count) * DWORD(BytesOf(pk.type));
  if (XlPushFit(pdev, fit) != 0) return -1;
  const bool ok = XlWriteUInt16Attr(pdev, WORD(count), kAttrNumberOfPoints) == 0 &&
                  XlWriteUByteAttr(pdev, pk.type, kAttrPointType) == 0 &&
                  OutPutByte(pdev, pk.relative ? relOp : absOp) == 0 &&
                  XlWriteEmbeddedData(pdev, bytes, pk.data.data()) == 0;
  // Once the push has succeeded, the pop runs even after a failed write, so push and pop stay
  // paired.
  const bool popped = XlPopFit(pdev, fit) == 0;
  return ok && popped ? 0 : -1;
}

}  // namespace xl_path

// One bit for each type that can hold v: 200 gives 13 (all but signed byte), -5 gives 10 (the two
// signed types), 40000 gives 4. ANDing the masks of several values leaves the types that hold them
// all.
BYTE XlValueTypeMask(int64_t v) {
  if (v < -32768) return 0;
  if (v <= -129) return 8;
  if (v <= -1) return 10;
  if (v <= 127) return 15;
  if (v <= 255) return 13;
  if (v <= 32767) return 12;
  if (v <= 65535) return 4;
  return 0;
}

// Takes the longest run of points that one type can hold, then packs it in a second pass. A count
// of 0 means not even the first point fits, and -1 means failure. A null current rules out
// relative packing.
void XlPackPoints(DWORD n, const POINTL* points, const CoordinateFit& fit, POINTL* current,
                  bool bezier, XlPackedPoints* out) {
  out->type = 0xFF;
  out->count = 0;
  out->relative = false;
  // The count is sent as a uint16. 65535 is also a multiple of 3, so the cap never splits a curve.
  const DWORD limit = std::min<DWORD>(n, 65535);
  BYTE absMask = 15, relMask = current != nullptr ? 15 : 0;
  POINTL ref = current != nullptr ? *current : POINTL{0, 0};
  DWORD taken = 0;
  for (; taken < limit; ++taken) {
    const POINTL p = points[taken];
    const POINTL a = XlFitPoint(fit, p);
    const BYTE am = absMask & XlValueTypeMask(a.x) & XlValueTypeMask(a.y);
    BYTE rm = 0;
    if (current != nullptr) {
      const POINTL r = XlFitDelta(fit, p, ref);
      rm = relMask & XlValueTypeMask(r.x) & XlValueTypeMask(r.y);
    }
    // Leaving before the masks are updated keeps them valid for the points already taken. One
    // empty mask is fine: the run goes on in the other form.
    if (am == 0 && rm == 0) break;
    absMask = am;
    relMask = rm;
    // A line point is relative to the point before it, but all three points of a curve are
    // relative to the curve's start, so ref moves only on every third point.
    if (!bezier || taken % 3 == 2) ref = p;
  }
  if (taken == 0) return;
  const BYTE absType = xl_path::TypeOf(absMask), relType = xl_path::TypeOf(relMask);
  if (absType == 0xFF && relType == 0xFF) {
    out->count = -1;
    return;
  }
  // Relative wins a tie in size. For example, deltas within signed bytes take 2 bytes a point
  // where absolute values near 1000 take 4.
  out->relative = relType != 0xFF &&
                  (absType == 0xFF || xl_path::BytesOf(relType) <= xl_path::BytesOf(absType));
  out->type = out->relative ? relType : absType;
  const int bytes = xl_path::BytesOf(out->type);
  const int half = bytes / 2;
  try {
    out->data.assign(size_t(taken) * bytes, 0);
  } catch (const std::bad_alloc&) {
    out->count = -1;
    return;
  }
  // The second pass must step ref exactly as the first did, or the deltas may not fit the chosen
  // type.
  ref = current != nullptr ? *current : POINTL{0, 0};
  for (DWORD i = 0; i < taken; ++i) {
    const POINTL p = points[i];
    const POINTL v = out->relative ? XlFitDelta(fit, p, ref) : XlFitPoint(fit, p);
    xl_path::Put(out->data, size_t(i) * bytes, out->type, v.x);
    xl_path::Put(out->data, size_t(i) * bytes + half, out->type, v.y);
    if (!bezier || i % 3 == 2) ref = p;
  }
  out->count = LONG(taken);
}

int XlWriteLinePath(RenderPDev* pdev, DWORD n, const POINTL* points, POINTL* current) {
  if (pdev == nullptr || (n != 0 && points == nullptr)) return -1;
  CoordinateFit fit = kXlIdentityFit;
  XlPackedPoints pk;
  POINTL cur = current != nullptr ? *current : POINTL{0, 0};
  DWORD done = 0;
  while (done < n) {
    XlPackPoints(n - done, points + done, fit, current != nullptr ? &cur : nullptr, false, &pk);
    if (pk.count < 0) return -1;
    // Nothing fits under the current fit, so its origin moves to the next point and the same
    // points are packed again. The new origin stays for later chunks.
    if (pk.count == 0) {
      fit.originX = points[done].x;
      fit.originY = points[done].y;
      continue;
    }
    const int rc = xl_path::Chunk(pdev, fit, pk, pk.count, kXlOpLinePath, xl_path::kOpLineRelPath);
    done += DWORD(pk.count);
    // The next chunk's first delta starts from the last point sent. On failure the caller's
    // current point is left untouched.
    cur = points[done - 1];
    if (rc != 0) return -1;
  }
  if (current != nullptr) *current = cur;
  return 0;
}

int XlWriteBezierPath(RenderPDev* pdev, DWORD n, const POINTL* points, POINTL* current) {
  if (pdev == nullptr || n % 3 != 0 || (n != 0 && points == nullptr)) return -1;
  CoordinateFit fit = kXlIdentityFit;
  XlPackedPoints pk;
  POINTL cur = current != nullptr ? *current : POINTL{0, 0};
  DWORD done = 0;
  bool retried = false;
  while (done < n) {
    XlPackPoints(n - done, points + done, fit, current != nullptr ? &cur : nullptr, true, &pk);
    if (pk.count < 0) return -1;
    // Only whole curves are sent: 8 packed points give 6, and the other two are packed again in
    // the next round.
    const LONG count = pk.count / 3 * 3;
    if (count == 0) {
      // One refit per curve; a second miss fails instead of looping. Any chunk sent clears the
      // flag.
      if (retried) return -1;
      retried = true;
      POINTL curve[3] = {points[done], points[done + 1], points[done + 2]};
      if (XlFitCoordinates(pdev, 3, curve, &fit) != 0) return -1;
      continue;
    }
    retried = false;
    const int rc =
        xl_path::Chunk(pdev, fit, pk, count, xl_path::kOpBezierPath, xl_path::kOpBezierRelPath);
    done += DWORD(count);
    cur = points[done - 1];
    if (rc != 0) return -1;
  }
  if (current != nullptr) *current = cur;
  return 0;
}

namespace xl_path {

// One piece: its first point starts a subpath when asked; the rest become lines or curves.
int Piece(RenderPDev* pdev, FLONG flags, ULONG count, const POINTFIX* pts, POINTL* current,
          std::vector<POINTL>* buffer) {
  ULONG first = 0;
  // Without this flag the piece continues from the point where the previous one ended.
  if ((flags & PD_BEGINSUBPATH) != 0 && count > 0) {
    *current = Pixel(pts[0]);
    if (XlSetCursor(pdev, *current) != 0) return 0;
    first = 1;
  }
  const ULONG rest = count - first;
  // Each curve needs two control points and an end point; the start is the current point and is
  // not counted.
  if ((flags & PD_BEZIERS) != 0 && rest % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (rest > 0) {
    try {
      buffer->resize(rest);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    for (ULONG i = 0; i < rest; ++i) (*buffer)[i] = Pixel(pts[first + i]);
    const int rc = (flags & PD_BEZIERS) != 0
                       ? XlWriteBezierPath(pdev, rest, buffer->data(), current)
                       : XlWriteLinePath(pdev, rest, buffer->data(), current);
    if (rc != 0) return 0;
  }
  if ((flags & PD_ENDSUBPATH) != 0 && (flags & PD_CLOSEFIGURE) != 0 &&
      OutPutByte(pdev, kOpCloseSubPath) != 0)
    return 0;
  return 1;
}

}  // namespace xl_path

int XlWritePath(RenderPDev* pdev, PATHOBJ* path, const BYTE* records, DWORD recordCount) {
  // Returns 1 or 0, unlike the 0 or -1 of the writers it calls. The new-path operator goes out
  // before the arguments are examined.
  if (pdev == nullptr || OutPutByte(pdev, xl_path::kOpNewPath) != 0) return 0;
  POINTL current{0, 0};
  std::vector<POINTL> buffer;
  if (path != nullptr) {
    PATHOBJ_vEnumStart(path);
    BOOL more;
    do {
      PATHDATA pd{};
      // A FALSE result still delivers the last piece, so the piece is handled before more is
      // tested.
      more = PATHOBJ_bEnum(path, &pd);
      if (xl_path::Piece(pdev, pd.flags, pd.count, pd.pptfx, &current, &buffer) == 0) return 0;
    } while (more);
    return 1;
  }
  if (records == nullptr || recordCount == 0) return 0;
  const auto* rec = reinterpret_cast<const PathRecord*>(records);
  for (DWORD i = 0; i < recordCount; ++i)
    if (xl_path::Piece(pdev, rec[i].flags, rec[i].count, rec[i].points, &current, &buffer) == 0)
      return 0;
  return 1;
}
