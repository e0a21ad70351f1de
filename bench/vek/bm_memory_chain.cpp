// bench/vek/bm_memory_chain.cpp - an A4 page through read -> pass-through -> write
// against one memcpy of the same plane: the framework's per-line overhead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "vek/vek.h"
#include "vek/vek_memory.h"

namespace {

struct Page {
  uint64_t width, height;
  uint16_t bits, channels;
};

constexpr Page kRgb300{2480, 3508, 8, 3};  // A4 at 300 dpi, 24 bits
constexpr Page kBw600{4960, 7016, 1, 1};   // A4 at 600 dpi, 1 bit

uint64_t planeBytes(const Page& p) {
  return (uint64_t{p.channels} * p.bits * p.width + 7) / 8 * p.height;
}

std::vector<uint8_t> pageData(const Page& p) {
  std::vector<uint8_t> data(planeBytes(p));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return data;
}

bool runChain(const Page& p, const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = p.width;
  h.height = p.height;
  h.bits_per_sample = p.bits;
  h.channels = p.channels;
  vek::VEK_Engine* reader = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  vek::VEK_Engine* nop = vek::VEK_Nop(&manager).engine(reader->header(), reader->src_buffer());
  vek::VEK_Engine* writer =
      vek::VEK_WriteMemory(&manager).engine(nop, out.data(), out.size(), nullptr);
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  return manager.terminate(status);
}

void BM_Chain(benchmark::State& state, Page page) {
  const auto in = pageData(page);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(runChain(page, in, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_Memcpy(benchmark::State& state, Page page) {
  const auto in = pageData(page);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

BENCHMARK_CAPTURE(BM_Chain, A4Rgb300, kRgb300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, A4Rgb300, kRgb300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Chain, A4Bw600, kBw600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, A4Bw600, kBw600)->Unit(benchmark::kMillisecond);

}  // namespace
