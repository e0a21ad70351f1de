// pf/render/xl/src/img_reduce.cpp - image resolution reduction by area average

#include "qvrender/img_reduce.h"

#include "win/memory.h"

#include <cstring>

namespace img_reduce {

// Shrinks 24-bit images row by row, each output pixel being the weighted average of the source
// area it covers. ImgReducedSize picks the output size from destination and resolutions, and
// ImgReductionInit builds one map per axis naming the source samples and weights of each output
// position. ImgReductionAddRow then collects source rows until the current map entry is complete
// and averages across, then down. ImgReductionInit leaves the row counters and buffers alone, so
// the record must arrive with these zeroed; ImgReductionFree ends its use.
DWORD ReducedAxis(DWORD n, DWORD d, DWORD r, DWORD t) {
  // A destination of 1200 at resolution 600 with a target of 300 needs 600 samples.
  uint64_t m = uint64_t(d) * t / r;
  if (m == 0) m = 1;
  // Raises the output size until the ratio is one ImgReductionInit accepts; the last line keeps it
  // from exceeding the source.
  if (n / m > kReductionMaxRatio) m = n / kReductionMaxRatio + 1;
  return DWORD(m < n ? m : n);
}

BYTE* Alloc(size_t bytes) { return static_cast<BYTE*>(GlobalAlloc(GPTR, bytes)); }

// The weighted average of the samples \p at(k) for k in the entry's range.
template <typename At>
BYTE Average(const ReductionMapEntry& e, At at) {
  DWORD sum = DWORD(at(e.first)) * e.firstWeight;
  DWORD weights = e.firstWeight;
  for (DWORD k = DWORD(e.first) + 1; k < e.last; ++k) {
    sum += DWORD(at(k)) * 256;
    weights += 256;
  }
  // An entry that lies within one source sample has been counted through firstWeight already.
  if (e.last != e.first) {
    sum += DWORD(at(e.last)) * e.lastWeight;
    weights += e.lastWeight;
  }
  return BYTE((sum + weights / 2) / weights);
}

}  // namespace img_reduce

int ImgReducedSize(DWORD width, DWORD height, DWORD destinationWidth, DWORD destinationHeight,
                   DWORD* outputWidth, DWORD* outputHeight, const ImageReduction* record) {
  if (record == nullptr || record->kind != kReductionKind || outputWidth == nullptr ||
      outputHeight == nullptr || width == 0 || height == 0 || destinationWidth == 0 ||
      destinationHeight == 0 || record->xResolution == 0 || record->yResolution == 0 ||
      record->targetResolution == 0)
    return 0;
  *outputWidth = img_reduce::ReducedAxis(width, destinationWidth, record->xResolution,
                                         record->targetResolution);
  *outputHeight = img_reduce::ReducedAxis(height, destinationHeight, record->yResolution,
                                          record->targetResolution);
  return 1;
}

// Walks the axis in steps of n/m, with p the whole part and b the remainder. For 5 samples to 2,
// entry 0 takes samples 0 and 1 at 256 and 2 at 128; entry 1 takes 2 at 128 and 3 and 4 at 256.
void ImgReductionBuildMap(ReductionMapEntry* map, DWORD n, DWORD m) {
  DWORD p = 0;
  DWORD b = 0;
  for (DWORD i = 0; i < m; ++i) {
    map[i].first = WORD(p);
    map[i].firstWeight = WORD(256 - b * 256 / m);
    b += n;
    while (b >= m) {
      ++p;
      b -= m;
    }
  }
  for (DWORD i = 0; i + 1 < m; ++i) {
    const ReductionMapEntry& next = map[i + 1];
    // The next entry starts on a whole sample, so this one ends just before it; otherwise both
    // share the sample and their weights for it add up to 256.
    if (next.firstWeight == 256) {
      map[i].last = WORD(next.first - 1);
      map[i].lastWeight = 256;
    } else {
      map[i].last = next.first;
      map[i].lastWeight = WORD(256 - next.firstWeight);
    }
  }
  map[m - 1].last = WORD(n - 1);
  map[m - 1].lastWeight = 256;
}

int ImgReductionInit(ImageReduction* r, DWORD width, DWORD height, DWORD outputWidth,
                     DWORD outputHeight) {
  // Sizes and sample indexes are stored as WORD, hence the limit of 0xFFFF.
  if (r == nullptr || width == 0 || height == 0 || outputWidth == 0 || outputHeight == 0 ||
      width > 0xFFFF || height > 0xFFFF || outputWidth > width || outputHeight > height ||
      width / outputWidth > kReductionMaxRatio || height / outputHeight > kReductionMaxRatio)
    return 0;
  r->sourceWidth = WORD(width);
  r->sourceHeight = WORD(height);
  r->outputWidth = WORD(outputWidth);
  r->outputHeight = WORD(outputHeight);
  r->xMap = static_cast<ReductionMapEntry*>(
      GlobalAlloc(GPTR, sizeof(ReductionMapEntry) * outputWidth));
  r->yMap = static_cast<ReductionMapEntry*>(
      GlobalAlloc(GPTR, sizeof(ReductionMapEntry) * outputHeight));
  if (r->xMap == nullptr || r->yMap == nullptr) {
    ImgReductionFree(r);
    return 0;
  }
  ImgReductionBuildMap(r->xMap, width, outputWidth);
  ImgReductionBuildMap(r->yMap, height, outputHeight);
  return 1;
}

// Returns -1 on failure, 0 while more rows are needed, and otherwise the byte count of the row in
// r->output, which the next finished row overwrites.
int ImgReductionAddRow(ImageReduction* r, const BYTE* row, DWORD rowBytes, DWORD bits) {
  using namespace img_reduce;
  const size_t inBytes = size_t(r->sourceWidth) * 3;
  const size_t outBytes = size_t(r->outputWidth) * 3;
  if (r->rowsCollected >= kReductionMaxRows || r->xMap == nullptr || r->yMap == nullptr ||
      row == nullptr || bits != 24 || rowBytes < inBytes || r->outputRow >= r->outputHeight)
    return -1;
  BYTE*& slot = r->rows[r->rowsCollected];
  if (slot == nullptr && (slot = Alloc(inBytes)) == nullptr) return -1;
  std::memcpy(slot, row, inBytes);
  ++r->rowsCollected;
  ++r->sourceRowsTaken;

  const ReductionMapEntry& y = r->yMap[r->outputRow];
  // y.last counts from zero: with last 2, the third row taken completes the entry.
  if (r->sourceRowsTaken <= y.last) return 0;

  if (r->output == nullptr && (r->output = Alloc(outBytes)) == nullptr) return -1;
  const int n = r->rowsCollected;
  for (int k = 0; k < n; ++k) {
    if (r->work[k] == nullptr && (r->work[k] = Alloc(outBytes)) == nullptr) return -1;
    const BYTE* src = r->rows[k];
    BYTE* dst = r->work[k];
    if (r->outputWidth < r->sourceWidth) {
      for (DWORD j = 0; j < r->outputWidth; ++j)
        for (DWORD c = 0; c < 3; ++c)
          dst[j * 3 + c] = Average(r->xMap[j], [&](DWORD x) { return src[x * 3 + c]; });
    } else {
      std::memcpy(dst, src, outBytes);
    }
  }
  // At equal height each entry covers a single row, so there is nothing to average.
  if (r->outputHeight >= r->sourceHeight) {
    std::memcpy(r->output, r->work[0], outBytes);
  } else {
    // The collected rows are the entry's source rows from its first on.
    for (size_t i = 0; i < outBytes; ++i)
      r->output[i] = Average(y, [&](DWORD s) { return r->work[s - y.first][i]; });
  }
  if (y.lastWeight != 256) {
    // The last row also belongs to the next output row.
    BYTE* shared = r->rows[n - 1];
    // Swapping the pointers keeps both buffers owned by the record and puts the shared row in slot
    // 0, where the next entry's first row belongs.
    r->rows[n - 1] = r->rows[0];
    r->rows[0] = shared;
    r->rowsCollected = 1;
  } else {
    r->rowsCollected = 0;
  }
  ++r->outputRow;
  return int(outBytes);
}

// Also cleans up a half-finished ImgReductionInit. Cleared pointers make a second call do nothing;
// the record itself stays with the caller, its counters unchanged.
void ImgReductionFree(ImageReduction* r) {
  if (r == nullptr) return;
  for (int k = 0; k < kReductionMaxRows; ++k) {
    if (r->rows[k] != nullptr) GlobalFree(r->rows[k]);
    if (r->work[k] != nullptr) GlobalFree(r->work[k]);
    r->rows[k] = nullptr;
    r->work[k] = nullptr;
  }
  if (r->output != nullptr) GlobalFree(r->output);
  if (r->xMap != nullptr) GlobalFree(r->xMap);
  if (r->yMap != nullptr) GlobalFree(r->yMap);
  r->output = nullptr;
  r->xMap = nullptr;
  r->yMap = nullptr;
}
