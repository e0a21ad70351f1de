// pf/render/xl/include/qvrender/xl_clip.h - device clip tracking, the clip-path cache and
// PCL XL path writing
// The clip tracker of the RenderPDev decides what the device clip must become for a
// CLIPOBJ and writes only the change; complex clips are kept as path records in a
// one-slot cache. Paths are written with packed point lists of the smallest PCL XL type.
#pragma once

#include "qvrender/render_pdev.h"
#include "qvrender/xl_emit.h"
#include "win/types.h"
#include "win/winddi.h"

#include <vector>

/// One piece of a serialised path; the points follow all records in the same block.
struct PathRecord {
  FLONG flags;  ///< PD_*
  ULONG count;
  POINTFIX* points;  ///< into the block
};

/// A clip kept beside a pending image band.
struct SavedClip {
  BYTE complexity;  ///< DC_*
  RECTL bounds;
  BYTE* records;  ///< DC_COMPLEX: the clip path's records
  DWORD size;
  DWORD recordCount;
};

/// Size of the record block of \p path (enumerated whole) and its record count.
DWORD ClipPathMeasure(PATHOBJ* path, DWORD* recordCount);
/// Serialises \p path into \p block of \p size bytes. 1, or 0 for an empty size or count.
int ClipPathSerialize(BYTE* block, PATHOBJ* path, DWORD size, DWORD recordCount);
/// 0 when flags, counts and points are equal (the pointers are not compared).
int ClipPathCompare(const BYTE* a, const BYTE* b, DWORD recordCount, DWORD size);
/// Copies the block and moves its point pointers into \p to.
void ClipPathCopy(BYTE* to, const BYTE* from, DWORD recordCount, DWORD size);

/// Stores a clip path (from \p path, else from \p records) in the cache. 0 empty or
/// unreadable, 1 already the device clip, 2 stored as new, 3 no memory (nothing stored).
int ClipPathCacheStore(Qvpf::RenderPDev* pdev, PATHOBJ* path, const BYTE* records, DWORD size,
                       DWORD recordCount);
/// Frees the cache's block.
void ClipPathCacheFree(Qvpf::RenderPDev* pdev);

/// Brings the device clip in line with \p clip (or \p saved); \p bounds (pixels) of the
/// drawing lets a rectangle that holds it go unclipped. 1, or 0.
int ClipApply(Qvpf::RenderPDev* pdev, CLIPOBJ* clip, const RECTL* bounds, const SavedClip* saved);

/// Whether \p record is a closed, curve-free axis rectangle whose first edge is horizontal.
int PathIsAxisRect(const PATHDATA& record);
/// 1 when \p clip is one rectangle that does not hold \p rect and \p path is absent or a
/// single four-point axis rectangle.
int ClipCutsRect(PATHOBJ* path, CLIPOBJ* clip, const RECTL& rect);

/// The point types \p v fits: 1 unsigned byte, 2 signed byte, 4 unsigned 16-bit, 8 signed
/// 16-bit.
BYTE XlValueTypeMask(int64_t v);

/// One packed point list.
struct XlPackedPoints {
  BYTE type = 0xFF;  ///< 0 ubyte, 1 sbyte, 2 uint16, 3 sint16; 0xFF none
  LONG count = 0;    ///< -1 when the points fit no type
  bool relative = false;
  std::vector<BYTE> data;  ///< reused between chunks
};
/// Packs as many of \p n points (pixels) as fit one type into \p out; with \p current,
/// relative values are used when they are not larger, and \p current moves on.
void XlPackPoints(DWORD n, const POINTL* points, const CoordinateFit& fit, POINTL* current,
                  bool bezier, XlPackedPoints* out);

/// Line and Bézier chunks from \p current (moved to the last point). 0, or -1.
int XlWriteLinePath(Qvpf::RenderPDev* pdev, DWORD n, const POINTL* points, POINTL* current);
int XlWriteBezierPath(Qvpf::RenderPDev* pdev, DWORD n, const POINTL* points, POINTL* current);

/// A new path from \p path, or from \p records. 1, or 0 (a Bézier piece whose point count
/// is not a multiple of 3 also sets ERROR_INVALID_PARAMETER).
int XlWritePath(Qvpf::RenderPDev* pdev, PATHOBJ* path, const BYTE* records, DWORD recordCount);

/// Pixel bounds of \p path: left and top >> 4, right and bottom (v + 16) >> 4.
RECTL PathPixelBounds(PATHOBJ* path);
/// Clip set-up of a path call of \p kind (1 stroke, 2 fill, 3 both): nothing while a stamp
/// or header is drawn unclipped, the clip without bounds while one is drawn clipped. 1, or 0.
int PathApplyClip(Qvpf::RenderPDev* pdev, PATHOBJ* path, CLIPOBJ* clip, int kind);
/// 1 ellipse, 2 axis rectangle, 3 general.
int PathClassify(PATHOBJ* path, const LINEATTRS* line, XFORMOBJ* transform, int kind);
/// Whether the single rectangle piece of \p path has shrunk to one point.
bool PathRectIsPoint(PATHOBJ* path);
/// One Ellipse over the path bounds. 1, or 0.
int PathDrawEllipse(Qvpf::RenderPDev* pdev, PATHOBJ* path, int kind);
/// One Rectangle, cut by a rectangular clip for a fill. 1, or 0.
int PathDrawRectangle(Qvpf::RenderPDev* pdev, PATHOBJ* path, CLIPOBJ* clip, int kind);
