// pf/render/xl/include/qvrender/img_reduce.h - image resolution reduction
// A 24-bit image is reduced to the pixels its destination holds at a target resolution by
// an area average with 8-bit weights, one output row at a time over at most 16 source
// rows; a source row that straddles two output rows serves both.
#pragma once

#include "win/types.h"
#include "win/winddi.h"

namespace Qvpf {
struct RenderPDev;
}

/// The reduction's only kind.
inline constexpr WORD kReductionKind = 1;
/// Source rows one output row may gather.
inline constexpr int kReductionMaxRows = 16;
/// The largest source-to-output ratio reduced.
inline constexpr DWORD kReductionMaxRatio = 14;

/// One output pixel of an axis: first and last source pixel with their weights out of
/// 256; the pixels between weigh 256.
struct ReductionMapEntry {
  WORD first, firstWeight, last, lastWeight;
};

struct ImageReduction {
  WORD kind;
  WORD sourceWidth, sourceHeight, outputWidth, outputHeight;
  WORD xResolution, yResolution, targetResolution;  ///< dots per inch
  WORD rowsCollected;  ///< for the current output row
  WORD outputRow;      ///< index of the current output row
  WORD sourceRowsTaken;
  BYTE* rows[kReductionMaxRows];  ///< collected source rows, 3 bytes a pixel
  BYTE* output;                   ///< the output row, 3 x output width bytes
  BYTE* work[kReductionMaxRows];  ///< the collected rows reduced horizontally
  ReductionMapEntry* xMap;
  ReductionMapEntry* yMap;
};

/// The output size of \p width x \p height drawn \p destinationWidth x
/// \p destinationHeight device dots at the record's resolutions. 1; 0 for a zero size or
/// resolution, or a record of another kind.
int ImgReducedSize(DWORD width, DWORD height, DWORD destinationWidth, DWORD destinationHeight,
                   DWORD* outputWidth, DWORD* outputHeight, const ImageReduction* record);
/// Stores the sizes and builds both maps. 1; 0 for a zero size, an output larger than its
/// source, a ratio above 14 or no memory for the maps.
int ImgReductionInit(ImageReduction* record, DWORD width, DWORD height, DWORD outputWidth,
                     DWORD outputHeight);
/// The map of \p n source pixels onto \p m output pixels (m <= n) into \p map.
void ImgReductionBuildMap(ReductionMapEntry* map, DWORD n, DWORD m);
/// Takes the next source row (\p bits 24, at least 3 x source width bytes). \returns
/// 3 x output width when the output row is complete (in the record's output row), 0 when
/// it needs more rows, -1 when 16 rows are collected already, the row does not fit the
/// record, the image has no rows left, or memory runs out.
int ImgReductionAddRow(ImageReduction* record, const BYTE* row, DWORD rowBytes, DWORD bits);
/// Frees the rows, the output row and the maps (not the record).
void ImgReductionFree(ImageReduction* record);

/// What an image keeps of its reduction: active or not, the record, and the output size
/// (the source size when the image is not reduced).
struct ImageReductionState {
  DWORD active;
  ImageReduction* record;
  DWORD outputWidth, outputHeight;
};

/// Decides whether an image of \p width x \p height drawn into \p target with \p rop3
/// is reduced: only a copy (0xCC) of more than 8 bits a pixel, with the job's reduction
/// on and its target and the device resolutions set, and only when the output is smaller
/// in at least one direction. \returns 1 with the record (kind and resolutions set, to be
/// initialised with ImgReductionInit) and the output size in \p state, 0 otherwise.
int ImgSetupReduction(Qvpf::RenderPDev* pdev, ImageReductionState* state, SURFOBJ* source,
                      const RECTL* target, BYTE rop3, DWORD width, DWORD height);
