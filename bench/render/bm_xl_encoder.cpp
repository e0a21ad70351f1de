// bench/render/bm_xl_encoder.cpp - 100,000 small rectangles through the PCL XL emitters
// Each rectangle is a brush colour, a null pen and a Rectangle operator (three emitter
// calls) into a job on a printer that counts the bytes. With colour runs the colour
// changes every 16 rectangles and the cache writes it once a run; without, every
// rectangle has a colour of its own. Reported: bytes per second of the stream, emitter
// calls per second and bytes per rectangle.

#include "bench_null_job.h"
#include "qvrender/xl_emit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace bm_xl_encoder {

constexpr int kRectangles = 100000;

struct Shape {
  RECTL box;
  BYTE rgb[3];
};

// Rectangles of 1-64 pixels anywhere on a 600 dpi letter page, colours changing every
// \p run rectangles.
std::vector<Shape> shapes(int run) {
  std::mt19937 rng(6110);
  std::vector<Shape> out(kRectangles);
  BYTE colour[3] = {0, 0, 0};
  for (int i = 0; i < kRectangles; ++i) {
    if (i % run == 0)
      for (BYTE& c : colour) c = BYTE(rng());
    const LONG x = LONG(rng() % 5000), y = LONG(rng() % 6500);
    out[i].box = RECTL{x, y, x + 1 + LONG(rng() % 64), y + 1 + LONG(rng() % 64)};
    std::copy(colour, colour + 3, out[i].rgb);
  }
  return out;
}

void BM_XlRectangles(benchmark::State& state) {
  const std::vector<Shape> page = shapes(int(state.range(0)));
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    XlResetGraphicsState(pdev);
    XlSetColorSpace(pdev, kXlSpaceRgb);
    for (const Shape& s : page) {
      if (XlSetBrushRGB(pdev, s.rgb[0], s.rgb[1], s.rgb[2]) != 0 || XlSetPenNull(pdev) != 0 ||
          XlWriteRectangle(pdev, s.box) != 0) {
        state.SkipWithError("a write failed");
        break;
      }
    }
    OutFlush(pdev->output);
  }
  const double bytes = double(job.bytes() - before);
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["emitter_calls"] = benchmark::Counter(
      double(state.iterations()) * 3.0 * kRectangles, benchmark::Counter::kIsRate);
  state.counters["bytes_per_rect"] =
      benchmark::Counter(bytes / (double(state.iterations()) * kRectangles));
}
BENCHMARK(BM_XlRectangles)
    ->ArgName("colour_run")  // 16: colour runs; 1: a new colour every rectangle
    ->Arg(16)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace bm_xl_encoder
