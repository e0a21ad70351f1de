// bench/vek/bm_affine.cpp - turns by any angle and the neighbourhood filters on A4 pages
// A 3 degree turn with fit of the 300 dpi 24-bit page and of the 600 dpi one-bit text page
// (nearest neighbour, through the affine engine); a 3 x 3 convolution of a 300 dpi gray page
// in double and in fixed point; 3 x 3 expand and shrink of a 300 dpi 0/255 mask page.
// Megapixels of input per second are reported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bm_page.h"
#include "vek/vek.h"
#include "vek/vek_filter.h"
#include "vek/vek_rotate.h"

namespace {

constexpr bench::Page kGray300{2480, 3508, 8, 1};

void countPixels(benchmark::State& state, const bench::Page& p) {
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(p.width) * p.height * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

/// A 3 degree turn of \p page; the output is sized by a first run.
void turn(benchmark::State& state, const bench::Page& page, const std::vector<uint8_t>& in) {
  // The turned box of a 3 degree turn is below 1.06 x 1.06 of the page.
  std::vector<uint8_t> out(bench::planeBytes(page) * 113 / 100 + (1 << 20));
  for (auto _ : state) {
    const bool ok = bench::runChain(page, in, out, [](auto& m, auto* up) {
      return vek::VEK_RotateNN(&m).engine(up, 3.0, nullptr, true, false);
    });
    if (!ok) state.SkipWithError("rotation failed");
  }
  countPixels(state, page);
}

void BM_Rotate3DegreesRgb300(benchmark::State& state) {
  static const std::vector<uint8_t> page = bench::noisePage(bench::kRgb300);
  turn(state, bench::kRgb300, page);
}
BENCHMARK(BM_Rotate3DegreesRgb300)->Unit(benchmark::kMillisecond);

void BM_Rotate3DegreesBw600(benchmark::State& state) {
  static const std::vector<uint8_t> page = bench::textPage();
  turn(state, bench::kBw600, page);
}
BENCHMARK(BM_Rotate3DegreesBw600)->Unit(benchmark::kMillisecond);

void convolve(benchmark::State& state, bool fixed) {
  static const std::vector<uint8_t> page = bench::noisePage(kGray300);
  std::vector<uint8_t> out(page.size());
  for (auto _ : state) {
    const bool ok = bench::runChain(kGray300, page, out, [fixed](auto& m, auto* up) {
      vek::VEK_Kernel<double> k(&m, 3, 3, 1, 1);
      const double values[9] = {0.0625, 0.125, 0.0625, 0.125, 0.25, 0.125, 0.0625, 0.125, 0.0625};
      for (int i = 0; i < 9; ++i) k.table()[i] = values[i];
      return vek::VEK_Convolution(&m).engine(up, k, false, fixed);
    });
    if (!ok) state.SkipWithError("convolution failed");
  }
  countPixels(state, kGray300);
}

void BM_Convolution3x3DoubleGray300(benchmark::State& state) { convolve(state, false); }
BENCHMARK(BM_Convolution3x3DoubleGray300)->Unit(benchmark::kMillisecond);

void BM_Convolution3x3FixedGray300(benchmark::State& state) { convolve(state, true); }
BENCHMARK(BM_Convolution3x3FixedGray300)->Unit(benchmark::kMillisecond);

/// A 0/255 page: blobs of 255 on 0, about a third white.
const std::vector<uint8_t>& maskPage() {
  static const std::vector<uint8_t> page = [] {
    std::vector<uint8_t> p(bench::planeBytes(kGray300));
    for (uint64_t y = 0; y < kGray300.height; ++y) {
      for (uint64_t x = 0; x < kGray300.width; ++x) {
        p[y * kGray300.width + x] =
            bench::mix(static_cast<uint32_t>((y / 3) * 4096 + x / 3)) % 3 == 0 ? 255 : 0;
      }
    }
    return p;
  }();
  return page;
}

void morphology(benchmark::State& state, bool grow) {
  std::vector<uint8_t> out(maskPage().size());
  for (auto _ : state) {
    const bool ok = bench::runChain(kGray300, maskPage(), out, [grow](auto& m, auto* up) {
      const vek::VEK_KernelAttr window(3, 3, 1, 1);
      return grow ? vek::VEK_ExpandFilter(&m).engine(up, window, 255, 255)
                  : vek::VEK_ShrinkFilter(&m).engine(up, window, 255, 0);
    });
    if (!ok) state.SkipWithError("filter failed");
  }
  countPixels(state, kGray300);
}

void BM_Expand3x3Gray300(benchmark::State& state) { morphology(state, true); }
BENCHMARK(BM_Expand3x3Gray300)->Unit(benchmark::kMillisecond);

void BM_Shrink3x3Gray300(benchmark::State& state) { morphology(state, false); }
BENCHMARK(BM_Shrink3x3Gray300)->Unit(benchmark::kMillisecond);

}  // namespace
