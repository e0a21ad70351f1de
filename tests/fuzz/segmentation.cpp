// tests/fuzz/segmentation.cpp - document segmentation of random and degenerate previews
// The input picks the picture: byte 0 the kind (0 the payload tiled as pixels, 1 all black,
// 2 all white, 3 noise seeded by the payload, 4 documents drawn from the payload, 5 the
// empty glass), byte 1 the channels (odd: three), bytes 2-5 width and height (1 to 1024,
// little-endian, modulo); the rest is the payload. Every region must lie on the picture.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_reader.h"
#include "scanext/dibimage.h"
#include "support/vek_test_raster.h"
#include "win/com.h"
#include "win/error.h"

namespace {

std::vector<uint8_t> segmentationPlane(int kind, uint64_t w, uint64_t h, const uint8_t* payload,
                                       size_t size) {
  std::vector<uint8_t> plane(w * h, 226);
  switch (kind) {
    case 0:
      for (uint64_t i = 0; i < plane.size() && size > 0; ++i) plane[i] = payload[i % size];
      break;
    case 1: plane.assign(plane.size(), 0); break;
    case 2: plane.assign(plane.size(), 255); break;
    case 3: {
      uint32_t s = 0x9E3779B9u;
      for (size_t i = 0; i < size; ++i) s = (s ^ payload[i]) * 0x01000193u;
      for (uint8_t& p : plane) {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        p = static_cast<uint8_t>(s);
      }
      break;
    }
    case 4: {
      vek::test::Page page(w, h, 226);
      for (size_t at = 0; at + 6 <= size && at < 48; at += 6) {
        const uint8_t* d = payload + at;
        page.fill(vek::test::tiltedRectangle(d[0] * w / 255.0, d[1] * h / 255.0, d[2] * w / 128.0,
                                             d[3] * h / 128.0, (d[4] - 128) / 4.0),
                  d[5]);
      }
      plane = page.pixels;
      break;
    }
    default: break;
  }
  return plane;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  const int kind = in.Take<uint8_t>() % 6;
  const int32_t channels = in.Take<uint8_t>() % 2 == 1 ? 3 : 1;
  const auto w = static_cast<int32_t>(1 + in.Take<uint16_t>() % 1024);
  const auto h = static_cast<int32_t>(1 + in.Take<uint16_t>() % 1024);
  const std::vector<uint8_t> plane = segmentationPlane(
      kind, static_cast<uint64_t>(w), static_cast<uint64_t>(h), in.data(), in.size());
  const uint64_t stride = (static_cast<uint64_t>(w) * channels + 3) & ~uint64_t{3};
  std::vector<uint8_t> dib(stride * static_cast<uint64_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      for (int32_t c = 0; c < channels; ++c)
        dib[y * stride + static_cast<uint64_t>(x) * channels + c] = plane[uint64_t(y) * w + x];
    }
  }
  SegmentationImage image{};
  image.source = {dib.data(), channels, 8, w, h, 0, 0, 0};
  image.destination = image.source;
  int32_t count = -1;
  SegmentationRegion* regions = nullptr;
  const HRESULT hr = scanip::Segmentation(&image, &count, &regions);
  if (hr != S_OK && hr != E_FAIL && hr != E_OUTOFMEMORY) std::abort();
  if (count < 0 || (count == 0) != (regions == nullptr) || (hr != S_OK && count != 0)) std::abort();
  for (int32_t i = 0; i < count; ++i) {
    const SegmentationRegion& r = regions[i];
    if (r.left < 0 || r.top < 0 || r.width < 0 || r.height < 0) std::abort();
    if (r.width > 0 && (r.left + r.width > w || r.top + r.height > h)) std::abort();
  }
  CoTaskMemFree(regions);
  return 0;
}
