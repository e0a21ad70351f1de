// tests/fuzz/packed_dib.cpp - packed DIBs of loaded bitmaps (resources and BMP files)
// Outside bytes as a packed DIB (header, colours, bits), whole and cut short: it becomes
// a bitmap or is refused, and a bitmap made reads back row by row and is freed.

#include "resource/image_objects.h"

#include "win/gdi.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    std::vector<BYTE> dib(data, data + n);  // exact size: no slack to read into
    HBITMAP bitmap = qv::makeBitmap(dib.empty() ? nullptr : dib.data(), dib.size());
    if (bitmap == nullptr) continue;
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) == sizeof info && info.bmWidth > 0 &&
        info.bmHeight > 0 && info.bmWidth <= 4096 && info.bmHeight <= 4096) {
      HDC dc = CreateCompatibleDC(nullptr);
      BITMAPINFO out{};
      out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      out.bmiHeader.biWidth = info.bmWidth;
      out.bmiHeader.biHeight = info.bmHeight;
      out.bmiHeader.biPlanes = 1;
      out.bmiHeader.biBitCount = 32;
      std::vector<BYTE> rows(static_cast<size_t>(info.bmWidth) * info.bmHeight * 4);
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), rows.data(), &out, DIB_RGB_COLORS);
      DeleteDC(dc);
    }
    DeleteObject(bitmap);
  }
  return 0;
}
