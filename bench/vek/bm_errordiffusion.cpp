// bench/vek/bm_errordiffusion.cpp - an A4 600 dpi gray page binarised by Floyd-Steinberg
// error diffusion: read -> diffuse -> write, in megapixels per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "vek/vek.h"
#include "vek/vek_errordiffusion.h"
#include "vek/vek_memory.h"

namespace {

constexpr uint64_t kWidth = 4960, kHeight = 7016;  // A4 at 600 dpi

bool runDiffusion(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = kWidth;
  h.height = kHeight;
  h.bits_per_sample = 8;
  h.channels = 1;
  h.color_type(vek::VEK_ColorType_gray::instance());
  vek::VEK_Engine* reader = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  vek::VEK_Engine* diffused = vek::VEK_ErrorDiffusion(&manager).engine(
      reader, vek::VEK_ErrorDiffusionKernel_floyd_steinberg);
  vek::VEK_Engine* writer =
      vek::VEK_WriteMemory(&manager).engine(diffused, out.data(), out.size(), nullptr);
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  return manager.terminate(status);
}

void BM_FloydSteinbergA4Gray600(benchmark::State& state) {
  // A ramp with texture, as a scanned page of photographs might be.
  std::vector<uint8_t> in(kWidth * kHeight);
  for (uint64_t y = 0; y < kHeight; ++y)
    for (uint64_t x = 0; x < kWidth; ++x)
      in[y * kWidth + x] = static_cast<uint8_t>((x * 255 / kWidth + (x * y >> 7)) & 0xFF);
  std::vector<uint8_t> out((kWidth + 7) / 8 * kHeight);
  for (auto _ : state) {
    benchmark::DoNotOptimize(runDiffusion(in, out));
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(kWidth * kHeight) * state.iterations() / 1e6,
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FloydSteinbergA4Gray600)->Unit(benchmark::kMillisecond);

}  // namespace
