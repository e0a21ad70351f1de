// bench/vek/bm_colorspace.cpp - colour-type conversions and the table route of the data-type
// conversion on an A4 300 dpi 24-bit page, one thread, read -> chain -> write
// One benchmark per kind of chain: the fixed-point matrix (sRGB to gray), the inversion
// table (sRGB to cmy), the grid table (sRGB to ICC L*a*b*), the per-pixel converter (sRGB to
// HSL) and the 8- to 16-bit table. Figures are megapixels per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bm_page.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_convertdatatype.h"

namespace {

using bench::kRgb300;

void setPixelRate(benchmark::State& state) {
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(kRgb300.width * kRgb300.height) / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate);
}

void runColor(benchmark::State& state, const vek::VEK_ColorType* color) {
  const auto in = bench::noisePage(kRgb300);
  std::vector<uint8_t> out(kRgb300.width * kRgb300.height * color->channel_count());
  auto step = [color](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ColorSpace(&m).engine(up, color);
  };
  for (auto _ : state) {
    if (!bench::runChain(kRgb300, in, out, step, vek::VEK_ColorType_s_rgb::instance()))
      state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setPixelRate(state);
}

void BM_SrgbToGray(benchmark::State& state) {
  runColor(state, vek::VEK_ColorType_gray::instance());
}
void BM_SrgbToCmy(benchmark::State& state) { runColor(state, vek::VEK_ColorType_cmy::instance()); }
void BM_SrgbToIccLab(benchmark::State& state) {
  runColor(state, vek::VEK_ColorType_icc_lab::instance());
}
void BM_SrgbToHsl(benchmark::State& state) { runColor(state, vek::VEK_ColorType_hsl::instance()); }

void BM_Widen8To16(benchmark::State& state) {
  const auto in = bench::noisePage(kRgb300);
  std::vector<uint8_t> out(in.size() * 2);
  auto step = [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ConvertDataType(&m).engine(up, vek::VEK_DataType_u_integer::instance(), 16, 257,
                                               0);
  };
  for (auto _ : state) {
    if (!bench::runChain(kRgb300, in, out, step)) state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setPixelRate(state);
}

BENCHMARK(BM_SrgbToGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToCmy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToIccLab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToHsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widen8To16)->Unit(benchmark::kMillisecond);

}  // namespace
