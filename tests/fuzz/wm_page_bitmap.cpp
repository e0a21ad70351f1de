// tests/fuzz/wm_page_bitmap.cpp - watermark bitmap files through the printer-DC reader
// The first byte picks grey (bit 0) and the density (the rest, 0-127); the other bytes are
// the file. A block that comes back must hold its whole header, table and rows, and is
// drawn with StretchDIBits on a small memory bitmap.

#include "qvui/watermark/wmpagedraw.h"

#include "host/host.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  static const bool reset = (host::resetAll(), true);
  (void)reset;
  const bool mono = (data[0] & 1) != 0;
  const int density = data[0] >> 1;
  HGLOBAL block =
      Qvpf::ReadWatermarkBitmapBytes(std::span<const uint8_t>(data + 1, size - 1), mono, density);
  if (block == nullptr) return 0;
  const auto* packed = static_cast<const uint8_t*>(GlobalLock(block));
  BITMAPINFOHEADER h{};
  std::memcpy(&h, packed, sizeof h);
  const uint64_t stride =
      ((uint64_t{h.biBitCount} * static_cast<uint64_t>(h.biWidth) + 31) >> 5) * 4;
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
  if (h.biSize != 40 || h.biWidth <= 0 || h.biSizeImage < stride * rows ||
      GlobalSize(block) < 40 + SIZE_T{h.biClrUsed} * 4 + h.biSizeImage)
    std::abort();
  BITMAPINFO target{};
  target.bmiHeader = {40, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  StretchDIBits(dc, 0, 0, 16, 16, 0, 0, h.biWidth, static_cast<int>(rows),
                packed + 40 + SIZE_T{h.biClrUsed} * 4, reinterpret_cast<const BITMAPINFO*>(packed),
                DIB_RGB_COLORS, SRCAND);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  GlobalUnlock(block);
  GlobalFree(block);
  return 0;
}
