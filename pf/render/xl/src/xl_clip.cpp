// pf/render/xl/src/xl_clip.cpp - the device clip tracker and its one-slot clip-path cache
// The device clip changes only when the CLIPOBJ asks for something else than what the
// device holds; complex clips are compared in full with the cached records, so a region
// already in force is not written again.

#include "qvrender/xl_clip.h"

#include "win/memory.h"

#include <cstring>

using Qvpf::RenderPDev;

namespace xl_clip {

// Enumerates \p path whole, calling \p piece for each PATHDATA.
template <class F>
void EnumPath(PATHOBJ* path, F piece) {
  // Restarting the enumeration lets the same path be walked twice, first to measure and then to
  // serialise.
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    PATHDATA pd{};
    // The last piece arrives together with a FALSE result, so it has to be handled before the loop
    // ends.
    more = PATHOBJ_bEnum(path, &pd);
    piece(pd);
  } while (more);
}

uint64_t BlockSize(uint64_t records, uint64_t points) {
  return records * sizeof(PathRecord) + points * sizeof(POINTFIX);
}

// The device clip back to the page, when it is not already.
int ToPage(RenderPDev* pdev) {
  // clipKind mirrors the device: 0 is the page, 1 a rectangle, 2 a complex path, and 3 makes
  // ClipApply reset first. It changes only after the device call has succeeded.
  if (pdev->clipKind == 0) return 1;
  if (XlClipToPage(pdev) != 0) return 0;
  pdev->clipKind = 0;
  return 1;
}

// Writes a complex clip from the cache (\p cached) or from \p path / \p records.
int WriteComplex(RenderPDev* pdev, bool cached, PATHOBJ* path, const SavedClip* saved) {
  // Going to the page first also sets clipKind to 0, so a failure further down does not leave the
  // old clip recorded as in force.
  if (!ToPage(pdev)) return 0;
  int ok;
  if (cached)
    ok = XlWritePath(pdev, nullptr, pdev->clipPathRecords, pdev->clipPathRecordCount);
  else if (saved != nullptr)
    ok = XlWritePath(pdev, nullptr, saved->records, saved->recordCount);
  else
    ok = XlWritePath(pdev, path, nullptr, 0);
  if (!ok || XlSetClipModeEvenOdd(pdev) != 0 || XlSetClipReplace(pdev) != 0) return 0;
  pdev->clipKind = 2;
  return 1;
}

}  // namespace xl_clip

// Returns the bytes needed for all records and points, or 0 with a zero count for a null path, one
// without records or one above the limit.
DWORD ClipPathMeasure(PATHOBJ* path, DWORD* recordCount) {
  if (recordCount != nullptr) *recordCount = 0;
  if (path == nullptr) return 0;
  uint64_t records = 0, points = 0;
  xl_clip::EnumPath(path, [&](const PATHDATA& pd) {
    ++records;
    points += pd.count;
  });
  const uint64_t size = xl_clip::BlockSize(records, points);
  if (size > 0x7FFFFFFF || records == 0) return 0;
  if (recordCount != nullptr) *recordCount = DWORD(records);
  return DWORD(size);
}

// Lays out the record array first and the points behind it, each record pointing into the same
// block. Size and count must come from ClipPathMeasure for this path.
int ClipPathSerialize(BYTE* block, PATHOBJ* path, DWORD size, DWORD recordCount) {
  if (block == nullptr || path == nullptr || size == 0 || recordCount == 0) return 0;
  std::memset(block, 0, size);
  auto* rec = reinterpret_cast<PathRecord*>(block);
  auto* pts = reinterpret_cast<POINTFIX*>(block + size_t(recordCount) * sizeof(PathRecord));
  const auto* end = reinterpret_cast<const POINTFIX*>(block + size);
  DWORD i = 0;
  bool fits = true;
  xl_clip::EnumPath(path, [&](const PATHDATA& pd) {
    // The callback cannot stop the enumeration, so after the first misfit it ignores the remaining
    // pieces.
    if (!fits || i >= recordCount || pts + pd.count > end) {
      fits = false;
      return;
    }
    rec[i] = {pd.flags, pd.count, pts};
    if (pd.count != 0) std::memcpy(pts, pd.pptfx, size_t(pd.count) * sizeof(POINTFIX));
    pts += pd.count;
    ++i;
  });
  return fits && i == recordCount ? 1 : 0;
}

// Returns 0 when equal. The point addresses differ between blocks, so flags and counts are
// compared by field and only the points as raw bytes. Both blocks must have the given size and
// count.
int ClipPathCompare(const BYTE* a, const BYTE* b, DWORD recordCount, DWORD size) {
  const auto* ra = reinterpret_cast<const PathRecord*>(a);
  const auto* rb = reinterpret_cast<const PathRecord*>(b);
  for (DWORD i = 0; i < recordCount; ++i)
    if (ra[i].flags != rb[i].flags || ra[i].count != rb[i].count) return 1;
  const size_t head = size_t(recordCount) * sizeof(PathRecord);
  return std::memcmp(a + head, b + head, size - head) != 0 ? 1 : 0;
}

void ClipPathCopy(BYTE* to, const BYTE* from, DWORD recordCount, DWORD size) {
  std::memcpy(to, from, size);
  auto* rec = reinterpret_cast<PathRecord*>(to);
  // The copied pointers still refer to the source block; each is moved to the same offset in the
  // new one, so points at from + 48 end at to + 48.
  for (DWORD i = 0; i < recordCount; ++i)
    rec[i].points =
        reinterpret_cast<POINTFIX*>(to + (reinterpret_cast<const BYTE*>(rec[i].points) - from));
}

void ClipPathCacheFree(RenderPDev* pdev) {
  if (pdev == nullptr) return;
  if (pdev->clipPathRecords != nullptr) HeapFree(pdev->heap, 0, pdev->clipPathRecords);
  pdev->clipPathRecords = nullptr;
  pdev->clipPathSize = pdev->clipPathRecordCount = 0;
}

// Returns 1 when this clip is already on the device, 2 when the cache now holds it and it must be
// written, 3 when memory ran out and the caller must write from its source, and 0 on failure.
int ClipPathCacheStore(RenderPDev* pdev, PATHOBJ* path, const BYTE* records, DWORD size,
                       DWORD recordCount) {
  if (pdev == nullptr) return 0;
  if (path == nullptr) {
    if (records == nullptr || size == 0 || recordCount == 0) return 0;
    // Matching records are not enough: the cache outlives a return to the page, so clipKind must
    // also say that a complex clip is in force.
    if (pdev->clipKind == 2 && size == pdev->clipPathSize &&
        recordCount == pdev->clipPathRecordCount &&
        ClipPathCompare(records, pdev->clipPathRecords, recordCount, size) == 0)
      return 1;
    ClipPathCacheFree(pdev);
    auto* block = static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, size));
    if (block == nullptr) return 3;
    ClipPathCopy(block, records, recordCount, size);
    pdev->clipPathRecords = block;
    pdev->clipPathSize = size;
    pdev->clipPathRecordCount = recordCount;
    return 2;
  }
  DWORD count = 0;
  size = ClipPathMeasure(path, &count);
  if (size == 0) return 0;
  if (pdev->clipKind == 2 && pdev->clipPathRecords != nullptr && size == pdev->clipPathSize &&
      count == pdev->clipPathRecordCount) {
    // With equal sizes the path is serialised aside and compared; a different one then reuses the
    // cache block without a new allocation.
    auto* temp = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
    if (temp == nullptr) {
      ClipPathCacheFree(pdev);
      return 3;
    }
    int rc = 0;
    if (ClipPathSerialize(temp, path, size, count)) {
      rc = 1;
      if (ClipPathCompare(temp, pdev->clipPathRecords, count, size) != 0) {
        ClipPathCopy(pdev->clipPathRecords, temp, count, size);
        rc = 2;
      }
    }
    GlobalFree(temp);
    return rc;
  }
  ClipPathCacheFree(pdev);
  auto* block = static_cast<BYTE*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, size));
  if (block == nullptr) return 3;
  if (!ClipPathSerialize(block, path, size, count)) {
    HeapFree(pdev->heap, 0, block);
    return 0;
  }
  pdev->clipPathRecords = block;
  pdev->clipPathSize = size;
  pdev->clipPathRecordCount = count;
  return 2;
}

// A saved clip takes precedence over the CLIPOBJ, and with neither the clip is trivial. Returns 1
// when the device holds the wanted clip.
int ClipApply(RenderPDev* pdev, CLIPOBJ* clip, const RECTL* bounds, const SavedClip* saved) {
  if (pdev == nullptr) return 0;
  if (pdev->clipKind == 3) {
    if (XlClipToPage(pdev) != 0) return 0;
    pdev->clipKind = 0;
  }
  const BYTE complexity = saved != nullptr  ? saved->complexity
                          : clip != nullptr ? clip->iDComplexity
                                            : DC_TRIVIAL;
  if (complexity == DC_TRIVIAL) return xl_clip::ToPage(pdev);
  if (complexity == DC_RECT) {
    RECTL r = saved != nullptr ? saved->bounds : clip->rclBounds;
    // An object that lies wholly inside the rectangle is not cut by it, so the page clip is
    // enough.
    if (bounds != nullptr && bounds->left >= r.left && bounds->top >= r.top &&
        bounds->right <= r.right && bounds->bottom <= r.bottom)
      return xl_clip::ToPage(pdev);
    const RECTL& k = pdev->clipKindRect;
    if (pdev->clipKind == 1) {
      if (r.left == k.left && r.top == k.top && r.right == k.right && r.bottom == k.bottom)
        return 1;
      // Only a rectangle inside the current one is set directly; a larger or shifted one needs the
      // page clip first.
      const bool inside =
          r.left >= k.left && r.top >= k.top && r.right <= k.right && r.bottom <= k.bottom;
      if (!inside && !xl_clip::ToPage(pdev)) return 0;
    } else if (pdev->clipKind == 2 && !xl_clip::ToPage(pdev)) {
      return 0;
    }
    // The rectangle is remembered as it came, before the corners are ordered, because the next
    // call compares its unordered values with it.
    const RECTL kept = r;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (XlSetClipRectangle(pdev, r.left, r.top, r.right, r.bottom) != 0) return 0;
    pdev->clipKind = 1;
    pdev->clipKindRect = kept;
    return 1;
  }
  if (complexity != DC_COMPLEX) return 0;
  PATHOBJ* path = nullptr;
  int stored;
  if (saved != nullptr) {
    stored = ClipPathCacheStore(pdev, nullptr, saved->records, saved->size, saved->recordCount);
  } else {
    path = CLIPOBJ_ppoGetPath(clip);
    stored = path != nullptr ? ClipPathCacheStore(pdev, path, nullptr, 0, 0) : 0;
  }
  int rc;
  switch (stored) {
    case 1: rc = 1; break;
    case 2: rc = xl_clip::WriteComplex(pdev, true, nullptr, nullptr); break;
    case 3: rc = xl_clip::WriteComplex(pdev, false, path, saved); break;
    default: rc = 0; break;
  }
  // The path from CLIPOBJ_ppoGetPath belongs to this function and is deleted only after the write,
  // which in case 3 still reads it.
  if (path != nullptr) EngDeletePath(path);
  return rc;
}

// Accepts corners that start along a horizontal edge, such as (0,0), (10,0), (10,5), (0,5). The
// same rectangle started down its side gives 0.
int PathIsAxisRect(const PATHDATA& record) {
  if (record.pptfx == nullptr || record.count < 4) return 0;
  if ((record.flags & PD_CLOSEFIGURE) == 0 || (record.flags & PD_BEZIERS) != 0) return 0;
  const POINTFIX* p = record.pptfx;
  return p[1].y == p[0].y && p[2].x == p[1].x && p[3].y == p[2].y && p[3].x == p[0].x ? 1 : 0;
}

// Tells whether a rectangular clip really cuts a plain rectangle. Without a path the bounds alone
// decide; with one it must be a single record of exactly four points.
int ClipCutsRect(PATHOBJ* path, CLIPOBJ* clip, const RECTL& rect) {
  if (clip == nullptr || clip->iDComplexity != DC_RECT) return 0;
  const RECTL& c = clip->rclBounds;
  if (rect.left >= c.left && rect.top >= c.top && rect.right <= c.right && rect.bottom <= c.bottom)
    return 0;
  if (path == nullptr) return 1;
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  const BOOL more = PATHOBJ_bEnum(path, &pd);
  return !more && pd.count == 4 && PathIsAxisRect(pd) ? 1 : 0;
}
