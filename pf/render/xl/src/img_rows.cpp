// pf/render/xl/src/img_rows.cpp - scan-line helpers: shift, mirror, red/blue swap
// The bit-reversal table of 1-bit mirroring is shared by the process and built once
// under the image colour tables lock.

#include "qvrender/img_rows.h"

#include "qvrender/rm_lock.h"
#include "win/winddi.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace img_rows {

BYTE g_bitReversal[256];
std::atomic<bool> g_bitReversalBuilt{false};

const BYTE* BitReversal() {
  if (!g_bitReversalBuilt.load(std::memory_order_acquire)) {
    RmLockScope lock(kRmLockColorTables);
    if (!g_bitReversalBuilt.load(std::memory_order_relaxed)) {
      for (int v = 0; v < 256; ++v) {
        BYTE r = 0;
        for (int b = 0; b < 8; ++b)
          if ((v >> b) & 1) r = BYTE(r | (0x80 >> b));
        g_bitReversal[v] = r;
      }
      g_bitReversalBuilt.store(true, std::memory_order_release);
    }
  }
  return g_bitReversal;
}

// A row shifted left in place by \p shift bits, zeros entering at the end.
void ShiftInPlace(BYTE* row, DWORD rowBytes, DWORD shift) {
  for (DWORD i = 0; i < rowBytes; ++i) {
    const BYTE next = i + 1 < rowBytes ? row[i + 1] : 0;
    row[i] = BYTE(row[i] << shift | next >> (8 - shift));
  }
}

}  // namespace img_rows

DWORD ImgBitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

void ImgShiftRow(const BYTE* source, BYTE* target, DWORD bits, DWORD shift) {
  const DWORD bytes = (bits + 7) / 8;
  if (shift == 0) {
    std::copy(source, source + bytes, target);
    return;
  }
  // The source holds bits + shift bits; its last byte may be the one past the target's.
  const DWORD sourceBytes = (bits + shift + 7) / 8;
  for (DWORD i = 0; i < bytes; ++i) {
    const BYTE next = i + 1 < sourceBytes ? source[i + 1] : 0;
    target[i] = BYTE(source[i] << shift | next >> (8 - shift));
  }
}

void ImgMirrorRow(BYTE* row, DWORD width, DWORD rowBytes, DWORD bits) {
  if (row == nullptr || width == 0) return;
  switch (bits) {
    case 1: {
      const BYTE* table = img_rows::BitReversal();
      std::reverse(row, row + rowBytes);
      for (DWORD i = 0; i < rowBytes; ++i) row[i] = table[row[i]];
      if (width % 8 != 0) img_rows::ShiftInPlace(row, rowBytes, 8 - width % 8);
      break;
    }
    case 4:
      std::reverse(row, row + rowBytes);
      for (DWORD i = 0; i < rowBytes; ++i) row[i] = BYTE(row[i] << 4 | row[i] >> 4);
      if (width % 2 != 0) img_rows::ShiftInPlace(row, rowBytes, 4);
      break;
    case 8: std::reverse(row, row + std::min<DWORD>(rowBytes, width)); break;
    case 24:
      for (DWORD i = 0, j = width - 1; i < j; ++i, --j)
        for (DWORD c = 0; c < 3; ++c) std::swap(row[i * 3 + c], row[j * 3 + c]);
      break;
    default: break;
  }
}

void ImgSwapRedBlue(BYTE* pixels, DWORD width, DWORD rows) {
  if (pixels == nullptr) return;
  const size_t n = size_t(width) * rows;
  for (size_t i = 0; i < n; ++i) std::swap(pixels[i * 3], pixels[i * 3 + 2]);
}
