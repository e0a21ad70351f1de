// bench/scanext/bm_tone.cpp - an A4 300 dpi colour page through the device tone and colour
// correction: read -> correct -> write, in megapixels per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "scanext/vek_devicebrightnessandcontrast.h"
#include "vek/vek.h"
#include "vek/vek_memory.h"

namespace {

constexpr uint64_t kWidth = 2480, kHeight = 3508;  // A4 at 300 dpi

// Chains reader, correction and writer, then pulls the page through from the writer's end. The
// manager is made anew on each call, so building the chain is part of the measured time.
bool runTone(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = kWidth;
  h.height = kHeight;
  h.bits_per_sample = 8;
  h.channels = 3;
  h.color_type(vek::VEK_ColorType_s_rgb::instance());
  vek::VEK_Engine* reader = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  const vek::VEK_DeviceBrightnessAndContrast::Param param = {2, 1, 0, 0};
  vek::VEK_Engine* toned = vek::VEK_DeviceBrightnessAndContrast(&manager).engine(reader, &param);
  vek::VEK_Engine* writer =
      vek::VEK_WriteMemory(&manager).engine(toned, out.data(), out.size(), nullptr);
  // The null test covers a chain that could not be built; the loop is then skipped and the result
  // still comes from terminate.
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  return manager.terminate(status);
}

void BM_ToneA4Colour300(benchmark::State& state) {
  // Lines are packed without padding: 2480 x 3 = 7440 bytes each.
  std::vector<uint8_t> in(kWidth * kHeight * 3);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(runTone(in, out));
    benchmark::ClobberMemory();
  }
  // Counts pixels, not samples: 2480 x 3508 = 8,699,840, about 8.7 megapixels an iteration, which
  // kIsRate divides by the elapsed time.
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(kWidth * kHeight) * state.iterations() / 1e6,
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ToneA4Colour300)->Unit(benchmark::kMillisecond);

}  // namespace
