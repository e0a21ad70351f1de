// bench/render/bm_color_detect.cpp - colour tests over an all-grey A4 page at 600 dpi
// A grey page is the slow case: every pixel is tested. Rule 1 (exact) and rule 2
// (tolerant) over 24-bit pixels, an 8-bit indexed page whose palette holds one unused
// colour (tested through the palette pixel by pixel), and the colour collector over the
// 24-bit page. Beside them a plain std::memchr pass over the same bytes. Reported: bytes
// per second.

#include "qvrender/color_detect.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace bm_color_detect {

constexpr DWORD kWidth = 4960, kHeight = 7016;

const std::vector<BYTE>& greyRgb() {
  static const std::vector<BYTE> p = [] {
    std::vector<BYTE> b(size_t(kWidth) * kHeight * 3);
    for (size_t i = 0; i < b.size(); i += 3) b[i] = b[i + 1] = b[i + 2] = BYTE(i / 3 % 200 + 20);
    return b;
  }();
  return p;
}

const std::vector<BYTE>& greyIndexed() {
  static const std::vector<BYTE> p = [] {
    std::vector<BYTE> b(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < b.size(); ++i) b[i] = BYTE(i % 255);
    return b;
  }();
  return p;
}

void Rgb24(benchmark::State& state) {
  const std::vector<BYTE>& page = greyRgb();
  const int rule = int(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(ColorCheckRgb24(page.data(), kWidth, kHeight, rule));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(Rgb24)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void Indexed8(benchmark::State& state) {
  const std::vector<BYTE>& page = greyIndexed();
  std::vector<BYTE> palette(3 * 256);
  for (int k = 0; k < 256; ++k) palette[3 * k] = palette[3 * k + 1] = palette[3 * k + 2] = BYTE(k);
  palette[3 * 255] = 255, palette[3 * 255 + 1] = 0, palette[3 * 255 + 2] = 0;  // unused red
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ColorCheckIndexed(page.data(), kWidth, kHeight, palette.data(), 256, 8, 1));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(Indexed8)->Unit(benchmark::kMillisecond);

void Collector24(benchmark::State& state) {
  const std::vector<BYTE>& page = greyRgb();
  Qvpf::ColorCollector c{};
  for (auto _ : state) {
    ColorCollectorReset(&c, 1, 15, 2);  // every grey counts as one colour
    benchmark::DoNotOptimize(ColorCollectorScan(&c, page.data(), kWidth, kHeight, 24, nullptr));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(Collector24)->Unit(benchmark::kMillisecond);

void PlainScan(benchmark::State& state) {
  const std::vector<BYTE>& page = greyRgb();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(page.data(), 1, page.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(PlainScan)->Unit(benchmark::kMillisecond);

}  // namespace bm_color_detect
