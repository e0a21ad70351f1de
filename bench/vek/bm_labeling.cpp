// bench/vek/bm_labeling.cpp - labelling and speck filters on one-bit pages
// The 600 dpi text page of bm_page.h with one speck in every 97 x 89 pixels; the 300 dpi
// page and the 75 dpi preview take every 2nd and 8th pixel of it. Labelling with information
// runs on the 300 dpi page and the preview, the 8-neighbour filter (min count 2) and the
// 8 x 8 speck filter on the 600 dpi page. Megapixels per second are reported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bm_page.h"
#include "vek/vek.h"
#include "vek/vek_labeling.h"
#include "vek/vek_noisereduction.h"

namespace {

/// The speckled 600 dpi page.
const std::vector<uint8_t>& page600() {
  static const std::vector<uint8_t> p = [] {
    std::vector<uint8_t> page = bench::textPage();
    const uint64_t row = bench::lineBytes(bench::kBw600);
    for (uint64_t y = 5; y < bench::kBw600.height; y += 89) {
      for (uint64_t x = 7; x < bench::kBw600.width; x += 97) {
        page[y * row + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
      }
    }
    return page;
  }();
  return p;
}

/// Every \p step-th pixel of every \p step-th line of the 600 dpi page.
std::vector<uint8_t> subsampled(uint64_t step, bench::Page& out) {
  const uint64_t row = bench::lineBytes(bench::kBw600);
  out = {bench::kBw600.width / step, bench::kBw600.height / step, 1, 1};
  const uint64_t out_row = bench::lineBytes(out);
  std::vector<uint8_t> data(out_row * out.height, 0);
  for (uint64_t y = 0; y < out.height; ++y) {
    for (uint64_t x = 0; x < out.width; ++x) {
      const uint64_t sx = x * step, sy = y * step;
      if ((page600()[sy * row + sx / 8] >> (7 - sx % 8)) & 1) {
        data[y * out_row + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
      }
    }
  }
  return data;
}

void countPixels(benchmark::State& state, const bench::Page& p) {
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(p.width) * p.height * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

/// Labels the page with per-label records and drains the labelled image.
bool labelWithInfo(const bench::Page& p, const std::vector<uint8_t>& data, int& labels) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = p.width;
  h.height = p.height;
  h.bits_per_sample = 1;
  h.channels = 1;
  vek::VEK_Vector<vek::VEK_LabelInfo> info(&manager);
  vek::VEK_Engine* reader =
      vek::VEK_ReadMemory(&manager).engine(&h, data.data(), data.size(), nullptr);
  vek::VEK_Engine* end = vek::VEK_LabelingQVRLENWithInfo(&manager).engine(reader, &info);
  if (end != nullptr) {
    vek::VEK_SrcBuffer* src = end->src_buffer();
    while (src != nullptr && src->get_block() != nullptr) src->release();
    if (src != nullptr) src->end();
  }
  labels = static_cast<int>(info.size()) - 1;
  vek::VEK_Status status(&manager);
  return manager.terminate(status) && end != nullptr;
}

void BM_LabelingWithInfoA4_300(benchmark::State& state) {
  bench::Page p{};
  const std::vector<uint8_t> data = subsampled(2, p);
  int labels = 0;
  for (auto _ : state) {
    if (!labelWithInfo(p, data, labels)) state.SkipWithError("labelling failed");
  }
  state.counters["labels"] = labels;
  countPixels(state, p);
}
BENCHMARK(BM_LabelingWithInfoA4_300)->Unit(benchmark::kMillisecond);

void BM_LabelingWithInfoPreview75(benchmark::State& state) {
  bench::Page p{};
  const std::vector<uint8_t> data = subsampled(8, p);
  int labels = 0;
  for (auto _ : state) {
    if (!labelWithInfo(p, data, labels)) state.SkipWithError("labelling failed");
  }
  state.counters["labels"] = labels;
  countPixels(state, p);
}
BENCHMARK(BM_LabelingWithInfoPreview75)->Unit(benchmark::kMillisecond);

void BM_NoiseReduction8NeighborsA4_600(benchmark::State& state) {
  std::vector<uint8_t> out(page600().size());
  for (auto _ : state) {
    const bool ok = bench::runChain(bench::kBw600, page600(), out, [](auto& m, auto* up) {
      return vek::VEK_NoiseReductionFilter8Neighbors(&m).engine(up, 2);
    });
    if (!ok) state.SkipWithError("filter failed");
  }
  countPixels(state, bench::kBw600);
}
BENCHMARK(BM_NoiseReduction8NeighborsA4_600)->Unit(benchmark::kMillisecond);

void BM_NoiseReductionMxN8x8A4_600(benchmark::State& state) {
  std::vector<uint8_t> out(page600().size());
  for (auto _ : state) {
    const bool ok = bench::runChain(bench::kBw600, page600(), out, [](auto& m, auto* up) {
      return vek::VEK_NoiseReductionMxN(&m).engine(up, 8, 8);
    });
    if (!ok) state.SkipWithError("filter failed");
  }
  countPixels(state, bench::kBw600);
}
BENCHMARK(BM_NoiseReductionMxN8x8A4_600)->Unit(benchmark::kMillisecond);

}  // namespace
