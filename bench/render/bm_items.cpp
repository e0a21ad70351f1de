// bench/render/bm_items.cpp - device item reads of the render module
// Reads per second for the three kinds of answer: a captured override (resolutions and the
// colour controls read on every drawing call), an item only the built-in tables answer
// (no PDEV object; ids from the first and the last rows of the range table), and an item
// the sample printer's DEVMODE-mapped manager serves. The descriptor walk alone is timed
// for an id early in its row and for the last id of the longest row.

#include "qvpf/devicemodelmgrddm.h"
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
struct SamplePdev {
  SamplePdev() {
    host::resetAll();
    host::installSampleDevice(host::CoreDriver::Unidrv);
    OpenPrinterW(const_cast<LPWSTR>(host::kSamplePrinterName), &printer, nullptr);
    helper = host::createCoreHelper(host::kSamplePrinterName);
    void* core = nullptr;
    if (helper != nullptr) helper->QueryInterface(IID_IPrintCoreHelperUni, &core);
    devmode = host::defaultDevmode(host::kSamplePrinterName, host::CoreDriver::Unidrv);
    DEVOBJ devobj{};
    devobj.dwSize = sizeof devobj;
    devobj.hPrinter = printer;
    devobj.pPublicDM = reinterpret_cast<DEVMODEW*>(devmode.data());
    object = Qvpf::COemPDEVUni::Build(&devobj, static_cast<IPrintCoreHelperUni*>(core));
    if (core != nullptr) static_cast<IPrintCoreHelperUni*>(core)->Release();
    pdev.pdevObject = object.get();
  }
  ~SamplePdev() {
    pdev.pdevObject = nullptr;
    object.reset();
    if (helper != nullptr) helper->Release();
    if (printer != nullptr) ClosePrinter(printer);
  }
  HANDLE printer = nullptr;
  IUnknown* helper = nullptr;
  std::vector<uint8_t> devmode;
  std::unique_ptr<Qvpf::COemPDEVUni> object;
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
