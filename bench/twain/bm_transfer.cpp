// bench/twain/bm_transfer.cpp - the memory transfer's copy-out of an A4 300 dpi 24-bit page,
// straight and with a quarter turn (Orientation 1), beside netpbm's `pamflip -cw`.
//
// Ours: ReadRawBlock over the whole page in blocks of 64 rows, measured as this process's
// processor time (the least of five runs). The peer turns the same page as a PPM in
// /dev/shm; a plain `pamflip -null` of it is the baseline, so net_ms = cw - null is the
// cost of the turn itself (bench/vek/bm_peer.h). Counters: ours_ms, and for the peer
// copy_cpu_ms, peer_cpu_ms, net_ms, ours_turned_ms and ratio = net_ms / ours_turned_ms
// (1 or more: the turned copy is no slower than pamflip). Without pamflip the peer case
// is skipped.
#include <benchmark/benchmark.h>

#include "../vek/bm_peer.h"
#include "qvtwain/data_source.h"
#include "qvtwain/transfer_image.h"

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 2480, kHeight = 3508;  // A4 at 300 dpi
constexpr int kBlockRows = 64;

const std::vector<BYTE>& page() {
  static const std::vector<BYTE> p = [] {
    std::vector<BYTE> v(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<BYTE>((i * 2654435761u) >> 24);
    return v;
  }();
  return p;
}

// One whole page through ReadRawBlock.
void copyOut(CDataSource& ds, std::vector<BYTE>& block) {
  ds.memXferLineCount = 0;
  TW_IMAGEMEMXFER x{};
  do {
    x.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(block.size()), block.data()};
    ReadRawBlock(ds, x, page().data());
    benchmark::DoNotOptimize(block.data());
  } while (x.Rows != 0);
}

std::unique_ptr<CDataSource> source(TW_UINT16 orientation) {
  auto ds = std::make_unique<CDataSource>();
  ScanGeometry& g = ds->scanGeometry;
  g.width = kWidth, g.height = kHeight, g.bitsPerPixel = 24, g.orientation = orientation;
  g.xResolution = g.yResolution = 300;
  g.imageBytes = page().size();
  return ds;
}

std::vector<BYTE> blockFor(TW_UINT16 orientation) {
  int width = orientation == 1 ? kHeight : kWidth;
  return std::vector<BYTE>(static_cast<size_t>((3 * width + 3) / 4 * 4) * kBlockRows);
}

double oursSeconds(TW_UINT16 orientation) {
  auto ds = source(orientation);
  auto block = blockFor(orientation);
  return bench::leastSeconds(5, [&] { copyOut(*ds, block); });
}

void BM_ReadRawBlock(benchmark::State& state) {
  const auto orientation = static_cast<TW_UINT16>(state.range(0));
  auto ds = source(orientation);
  auto block = blockFor(orientation);
  for (auto _ : state) copyOut(*ds, block);
  state.counters["ours_ms"] = oursSeconds(orientation) * 1e3;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page().size()));
}
BENCHMARK(BM_ReadRawBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PamflipCw(benchmark::State& state) {
  if (!bench::onPath("pamflip")) {
    state.SkipWithError("pamflip is not on PATH");
    return;
  }
  bench::WorkDir dir("twain_transfer");
  const std::string in = dir.path + "/in.ppm", out = dir.path + "/out.ppm";
  // The PPM holds red, green, blue; the turn does not care which.
  if (dir.path.empty() || !bench::writePnm(in, kWidth, kHeight, 8, 3, page())) {
    state.SkipWithError("cannot write the page");
    return;
  }
  auto t = bench::timePeer(
      state, [&] { return bench::runProgram({"pamflip", "-null", in}, out); },
      [&] { return bench::runProgram({"pamflip", "-cw", in}, out); }, "pamflip failed");
  if (!t.ok) return;
  const double ours = oursSeconds(1);
  state.counters["copy_cpu_ms"] = t.copy * 1e3;
  state.counters["peer_cpu_ms"] = t.work * 1e3;
  state.counters["net_ms"] = (t.work - t.copy) * 1e3;
  state.counters["ours_turned_ms"] = ours * 1e3;
  state.counters["ratio"] = (t.work - t.copy) / ours;
}
BENCHMARK(BM_PamflipCw)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
