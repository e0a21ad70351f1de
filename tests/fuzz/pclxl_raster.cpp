// tests/fuzz/pclxl_raster.cpp - the tests' PCL XL rasterizer over any bytes
// The input is rasterized as a whole job, and as operators after a fixed session and
// page prefix (so that drawing is reached). A refusal names an operator; pages stay within
// the pixel limit and have the pixels their size says.

#include "pclxl_raster.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// BeginSession (inch, 100 x 100), OpenDataSource, BeginPage (1 x 1 inch custom).
const uint8_t kPrefix[] = {0xC0, 0x00, 0xF8, 0x86, 0xD1, 0x64, 0x00, 0x64, 0x00, 0xF8,
                           0x89, 0x41, 0xC0, 0x00, 0xF8, 0x88, 0xC0, 0x01, 0xF8, 0x82,
                           0x48, 0xC0, 0x00, 0xF8, 0x28, 0xD1, 0x01, 0x00, 0x01, 0x00,
                           0xF8, 0x2F, 0xC0, 0x00, 0xF8, 0x30, 0x43};

void check(const pclxl::RasterResult& r, const pclxl::RasterOptions& o) {
  if (!r.ok && (r.error.empty() || r.op.empty())) std::abort();
  for (const pclxl::RasterPage& p : r.pages) {
    if (uint64_t(p.width) * uint64_t(p.height) > o.pixelLimit) std::abort();
    if (p.painted && p.pixels.size() != size_t(p.width) * size_t(p.height)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pclxl::RasterOptions options;
  options.dpi = 50;
  options.pixelLimit = 1 << 18;
  check(pclxl::rasterizeJob(data, size, options), options);
  std::vector<uint8_t> ops(kPrefix, kPrefix + sizeof kPrefix);
  ops.insert(ops.end(), data, data + size);
  const pclxl::Result d = pclxl::decodeOperators(ops);
  if (d.ok) check(pclxl::rasterize(d.stream, options), options);
  return 0;
}
