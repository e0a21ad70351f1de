// bench/vek/bm_memory_chain.cpp - an A4 page through read -> pass-through -> write
// against one memcpy of the same plane: the framework's per-line overhead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bm_page.h"
#include "vek/vek.h"

namespace {

using bench::Page;

bool runChain(const Page& p, const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  // The shared runner calls the step only with a non-null reader, so it can be dereferenced here.
  // The pass-through is built from the reader's header and source buffer instead of the engine
  // itself.
  return bench::runChain(p, in, out, [](vek::VEK_Manager& m, vek::VEK_Engine* reader) {
    return vek::VEK_Nop(&m).engine(reader->header(), reader->src_buffer());
  });
}

void BM_Chain(benchmark::State& state, Page page) {
  const auto in = bench::noisePage(page);
  // A pass-through keeps the layout, so the output needs just as many bytes as the input.
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(runChain(page, in, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

void BM_Memcpy(benchmark::State& state, Page page) {
  const auto in = bench::noisePage(page);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::ClobberMemory();
  }
  // Counts the plane once, not once for reading and once for writing, as BM_Chain does, so the two
  // rates compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

BENCHMARK_CAPTURE(BM_Chain, A4Rgb300, bench::kRgb300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, A4Rgb300, bench::kRgb300)->Unit(benchmark::kMillisecond);
// This page has twice the lines of the colour page, each a twelfth as long (620 against 7440
// bytes), so costs per line weigh more here.
BENCHMARK_CAPTURE(BM_Chain, A4Bw600, bench::kBw600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, A4Bw600, bench::kBw600)->Unit(benchmark::kMillisecond);

}  // namespace
