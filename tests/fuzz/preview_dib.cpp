// tests/fuzz/preview_dib.cpp - a picture resource through the image-settings preview's reader
// The bytes stand for a bitmap resource of the resource library. A taken picture must hold
// its header, its 256 colours and every row inside the bytes; its colour table is then
// adjusted as the preview does (lightness, saturation and contrast from the first bytes).

#include "qvui/featurecontrols/fc_pictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Qvpf::PreviewDib dib;
  if (!Qvpf::ReadPreviewDib(data, size, dib)) return 0;
  const auto rows = static_cast<uint64_t>(dib.header.biHeight < 0 ? -int64_t{dib.header.biHeight}
                                                                  : dib.header.biHeight);
  const uint64_t stride = (static_cast<uint64_t>(dib.header.biWidth) * 8 + 31) / 32 * 4;
  const auto* end = data + size;
  if (dib.bits < data || static_cast<uint64_t>(end - dib.bits) < stride * rows) std::abort();
  // Every pixel row is readable.
  unsigned sum = 0;
  for (uint64_t i = 0; i < stride * rows; ++i) sum += dib.bits[i];
  Qvpf::ColorAdjustMatrix matrix;
  matrix.Build(static_cast<int8_t>(data[40]), static_cast<int8_t>(data[41]),
               static_cast<int8_t>(data[42]));
  matrix.Apply(dib.table, 256);
  return static_cast<int>(sum & 0);
}
