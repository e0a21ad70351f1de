// bench/render/bm_items.cpp - device item reads of the render module
// Reads per second for the three kinds of answer: a captured override (resolutions and the
// colour controls read on every drawing call), an item only the built-in tables answer
// (no PDEV object; ids from the first and the last rows of the range table), and an item
// the sample printer's DEVMODE-mapped manager serves. The descriptor walk alone is timed
// for an id early in its row and for the last id of the longest row.

#include "bench_sample_pdev.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_items.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"
#include "win/printcore.h"
#include "win/spooler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace bm_items {

int Read(const Qvpf::RenderPDev* pdev, WORD id) {
  WORD type = 0;
  DWORD length = 0;
  BYTE value[8] = {};
  return Qvpf::ItemRead(id, pdev, &type, &length, value);
}

void BM_ItemReadOverrideHit(benchmark::State& state) {
  Qvpf::RenderPDev pdev;
  Qvpf::ItemSnapshotLoad(&pdev, true);
  const WORD ids[] = {20, 21, 17, 291};  // first, middle and last entries of the list
  for (auto _ : state)
    for (WORD id : ids) benchmark::DoNotOptimize(Read(&pdev, id));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(ids)));
}
BENCHMARK(BM_ItemReadOverrideHit);

void BM_ItemReadBuiltinOnly(benchmark::State& state) {
  Qvpf::RenderPDev pdev;
  const WORD ids[] = {350, 1856, 5137, 8214};
  for (auto _ : state)
    for (WORD id : ids) benchmark::DoNotOptimize(Read(&pdev, id));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(ids)));
}
BENCHMARK(BM_ItemReadBuiltinOnly);

/// The sample printer with a PDEV object whose manager serves the job's DEVMODE.
struct SamplePdev : bench_render::BenchSamplePdev {
  SamplePdev() { pdev.pdevObject = object.get(); }
  ~SamplePdev() { pdev.pdevObject = nullptr; }
  Qvpf::RenderPDev pdev;
};

void BM_ItemReadManager(benchmark::State& state) {
  SamplePdev sample;
  if (!sample.object) {
    state.SkipWithError("no PDEV object over the sample printer");
    return;
  }
  const WORD ids[] = {6, 21, 270, 271};  // DEVMODE fields and the requisite items
  for (auto _ : state)
    for (WORD id : ids) benchmark::DoNotOptimize(Read(&sample.pdev, id));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(ids)));
}
BENCHMARK(BM_ItemReadManager);

void BM_ItemFindDescriptor(benchmark::State& state) {
  Qvpf::RenderPDev pdev;
  const WORD id = static_cast<WORD>(state.range(0));
  Qvpf::ItemInfo info;
  for (auto _ : state) benchmark::DoNotOptimize(Qvpf::ItemFindDescriptor(&pdev, id, &info));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemFindDescriptor)->Arg(257)->Arg(5633)->Arg(8215)->Arg(20);

}  // namespace bm_items
