// tests/fuzz/bmp_file.cpp - watermark bitmap files through CBitmap::Load
// The bytes are the file. A bitmap that loads must hold a positive size and its 24-bit
// rows, and the pixel operations run over them.

#include "qvui/watermark/minigdi.h"

#include "host/host.h"
#include "win/gdi.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static const bool reset = (host::resetAll(), true);
  (void)reset;
  const std::u16string path = u"C:\\fuzz.bmp";
  {
    std::ofstream out(host::hostPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  HDC dc = CreateCompatibleDC(nullptr);
  {
    Qvpf::CPaintDC context(dc, nullptr);
    Qvpf::CGraphics graphics(&context);
    Qvpf::CBitmap bitmap(path);
    bitmap.Load();
    if (bitmap.Loaded()) {
      if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Rows() == nullptr) std::abort();
      const BITMAPINFOHEADER& h = bitmap.Info()->bmiHeader;
      if (h.biBitCount != 24 || h.biWidth != bitmap.Width()) std::abort();
      if (!bitmap.Lighten(50) || !bitmap.ToGrey() || !bitmap.Resample(0.5)) std::abort();
      if (bitmap.Width() < 1 || bitmap.Height() < 1) std::abort();
    }
  }
  DeleteDC(dc);
  return 0;
}
