// bench/render/bm_enable.cpp - enabling a render context
// The sample printer with a device-data pair of the sample's records plus 100 papers and
// 80 fonts: a whole enable and disable of the render context (with the device fonts'
// description blocks and their heap bytes), and the paper-record search for the last
// paper of the list (every record before it is parsed and released).

#include "bench_sample_pdev.h"
#include "qvrender/devdata.h"
#include "qvrender/rm_context.h"

#include "host/spooler.h"
#include "win/memory.h"

#include "sample_devdata.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace bm_enable {

constexpr int kPapers = 100;
constexpr int kFonts = 80;

/// The sample's records, then the papers 1001-1100 and the fonts 11-90.
pftest::DevDataWriter LargePair() {
  pftest::DevDataWriter w = pftest::sampleDevDataWriter();
  const uint32_t v = pftest::kSampleDevDataVersion;
  for (int i = 0; i < kPapers; ++i) {
    const auto size = static_cast<uint16_t>(500 + i), margins = static_cast<uint16_t>(1500 + i);
    const auto printable = static_cast<uint16_t>(2500 + i);
    w.addRecord(17, size, pftest::ddDimensions(static_cast<uint16_t>(1000 + 10 * i), 2970, 0, 0),
                1);
    w.addRecord(17, margins, pftest::ddDimensions(50, 50, 50, 50), 1);
    w.addRecord(17, printable,
                pftest::ddDimensions(static_cast<uint16_t>(900 + 10 * i), 2870,
                                     static_cast<uint16_t>(900 + 10 * i), 2870),
                1);
    w.addRecord(10, static_cast<uint16_t>(1001 + i),
                pftest::ddPaper("Paper" + std::to_string(i), size, margins, printable, 0, v));
  }
  // Fonts of 40 families, two styles each: 40 offered, 80 entries, each with widths,
  // a width map and kerning pairs.
  for (int i = 0; i < kFonts; ++i) {
    pftest::DdFontMetrics m;
    m.deviceName = "Times New Roman";
    m.id = std::to_string(10 + i);
    m.pitchAndFamily = 0x11;
    m.first = 0x20, m.last = 0xFF;
    for (int c = 0x20; c <= 0xFF; ++c) m.widths.push_back(static_cast<int16_t>(300 + c));
    m.kerning = {{'A', 'V', -80}, {'T', 'o', -60}, {'V', 'A', -80}};
    m.ranges = {{0x100, 0x17F, 520}};
    pftest::DdFont font{"Bench Family " + std::to_string(i / 2),
                        "Bench",
                        {"Alias"},
                        {},
                        pftest::ddFontMetrics(m),
                        600,
                        {}};
    w.addRecord(11, static_cast<uint16_t>(11 + i), pftest::ddFont(font, v), 1);
  }
  return w;
}

/// The sample printer whose device data is the large pair.
void InstallLargePair() {
  const pftest::DevDataWriter w = LargePair();
  const std::u16string base = std::u16string(host::kDriverFolder) + u"\\bench";
  pftest::writeHostFile(base + u".ddd", w.ddd());
  pftest::writeHostFile(base + u".cdd", w.cdd());
  auto setup = host::printer(host::kSamplePrinterName);
  if (!setup) return;
  for (auto& f : setup->dependentFiles)
    if (f.size() > 4 && f.substr(f.size() - 4) == u".ddd") f = base + u".ddd";
  host::addPrinter(*setup);
}

struct BenchPrinter : bench_render::BenchSamplePdev {
  BenchPrinter() : BenchSamplePdev(InstallLargePair) {}
};

void BM_EnableRenderContext(benchmark::State& state) {
  BenchPrinter p;
  if (!p.object) {
    state.SkipWithError("no PDEV object over the sample printer");
    return;
  }
  GDIINFO gdi{};
  DEVINFO dev{};
  size_t heapBytes = 0;
  for (auto _ : state) {
    Qvpf::RenderPDev* ctx = Qvpf::RmEnablePDEV(
        p.object->m_publicDevmode, 0, nullptr, sizeof gdi, reinterpret_cast<ULONG*>(&gdi),
        sizeof dev, &dev, reinterpret_cast<HANDLE>(1), nullptr, p.printer, p.object.get());
    if (ctx == nullptr) {
      state.SkipWithError("enabling failed");
      return;
    }
    heapBytes = 0;
    for (DWORD i = 0; i < ctx->fontCount; ++i)
      heapBytes += HeapSize(ctx->heap, 0, ctx->fontInfos[i]);
    if (ctx->palette != nullptr) EngDeletePalette(ctx->palette);
    ctx->palette = nullptr;
    Qvpf::RmDisablePDEV(ctx);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["deviceFonts"] = static_cast<double>(dev.cFonts);
  state.counters["fontBlockBytes"] = static_cast<double>(heapBytes);
}
BENCHMARK(BM_EnableRenderContext)->Unit(benchmark::kMillisecond);

void BM_FindLastPaperRecord(benchmark::State& state) {
  BenchPrinter p;
  DriverData* data = DriverDataOpen(p.printer);
  if (data == nullptr) {
    state.SkipWithError("no device data");
    return;
  }
  for (auto _ : state) {
    DevDataRecord* r = nullptr;
    benchmark::DoNotOptimize(
        Qvpf::DevDataFindPaperRecord(&data->ddd, &data->cdd, 1000 + kPapers, &r));
    DevDataFreeRecord(&r, -1);
  }
  // Records parsed per search: the sample's four and the 100 added.
  state.SetItemsProcessed(state.iterations() * (kPapers + 4));
  DriverDataClose(data);
}
BENCHMARK(BM_FindLastPaperRecord)->Unit(benchmark::kMicrosecond);

}  // namespace bm_enable
