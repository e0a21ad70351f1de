// tests/fuzz/icon_image.cpp - icon images of icon resources and .ico files
// Outside bytes as an icon image (header, colours, colour rows, AND mask), whole and cut
// short: it becomes an icon or is refused, and an icon made is drawn and destroyed.

#include "resource/image_objects.h"

#include "win/gdi.h"
#include "win/resource.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    std::vector<BYTE> image(data, data + n);  // exact size: no slack to read into
    HICON icon = qv::makeIcon(image.empty() ? nullptr : image.data(), image.size());
    if (icon == nullptr) continue;
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DrawIconEx(dc, 1, 1, icon, 5, 3, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  return 0;
}
