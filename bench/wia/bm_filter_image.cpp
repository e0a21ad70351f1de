// bench/wia/bm_filter_image.cpp - ProcessFilterImage on an A4 300 dpi colour page with WIA
// rotation 1, beside ImageMagick
//
// The page (2480 x 3508, 24-bit, bottom-up as the driver delivers it) is read from a memory
// stream, turned by a quarter, run through ImageProcessing and written top-down to a new
// memory stream (ours_ms: the least processor time of five runs, one thread). The peer is
// `convert -limit thread 1 page.bmp -rotate 90 out.bmp` less a plain `convert page.bmp
// out.bmp` (the reading and writing both sides do), on files in /dev/shm, its cost the
// children's processor time (net_ms). Counters: ours_MBps, ours_ms, net_ms,
// ratio = net_ms / ours_ms. The WIA service is a long-lived process whose heap keeps the pages
// it has touched, so the page blocks here come from the heap (no fresh mapping per page, whose
// faults this virtual machine makes cost more than the filtering; glibc's moving mmap
// threshold chose either way from one run to the next).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../tests/support/bmp_file.h"
#include "../vek/bm_peer.h"
#include "host/host.h"
#include "host/stream.h"
#include "scanfilt/filter_image.h"

namespace {

constexpr int32_t kPageW = 2480, kPageH = 3508;  // A4 at 300 dpi

// A scanned-looking page: paper, a gradient and dark strokes.
std::vector<uint8_t> A4Page() {
  qvtest::Bmp b(kPageW, kPageH, 24);
  for (int32_t y = 0; y < kPageH; ++y) {
    uint8_t* l = b.line(y);
    for (int32_t x = 0; x < kPageW; ++x) {
      const bool stroke = (y / 40) % 3 == 1 && (x / 9) % 7 != 0 && y % 40 < 28;
      const uint8_t v = stroke ? 24 : static_cast<uint8_t>(200 + (x * 40) / kPageW);
      l[3 * x] = v;
      l[3 * x + 1] = static_cast<uint8_t>(v - (stroke ? 0 : 6));
      l[3 * x + 2] = static_cast<uint8_t>(v - (stroke ? 0 : 10));
    }
  }
  return b.file();
}

scanfilt::FilterImageSettings Rotation1() {
  scanfilt::FilterImageSettings s;
  s.rotation = 1;
  s.depth = 24;
  s.dataType = 3;
  s.xResolution = 300;
  s.colorConversionOff = 1;
  return s;
}

bool FilterOnce(IStream* page, ULONG64* written) {
  IStream* out = host::streamOf({});
  const HRESULT hr = scanfilt::ProcessFilterImage(Rotation1(), page, out, written, {});
  out->Release();
  return hr == S_OK;
}

enum class Peer { kOurs, kImageMagick };

void BM_FilterRotate(benchmark::State& state, Peer peer) {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  host::resetAll();
  const std::vector<uint8_t> file = A4Page();
  IStream* page = host::streamOf(file);
  ULONG64 written = 0;
  if (!FilterOnce(page, &written) || written != 54 + uint64_t{kPageH} * ((3 * kPageW + 3) & ~3)) {
    page->Release();
    return state.SkipWithError("ProcessFilterImage failed");
  }
  const double ours = bench::leastSeconds(5, [&] { FilterOnce(page, &written); });
  state.counters["ours_ms"] = ours * 1e3;
  if (peer == Peer::kOurs) {
    for (auto _ : state) benchmark::DoNotOptimize(FilterOnce(page, &written));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    state.counters["ours_MBps"] = static_cast<double>(file.size()) / ours / 1e6;
    page->Release();
    return;
  }
  page->Release();
  const char* convert = "convert-im6.q16";
  if (!bench::onPath(convert)) return state.SkipWithError("ImageMagick is not on PATH");
  const bench::WorkDir dir("wia_filter");
  const std::string in = dir.path + "/page.bmp", out = dir.path + "/out.bmp";
  std::ofstream(in, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const bench::PeerTimes t = bench::timePeer(
      state,
      [&] {
        return bench::runProgram({convert, "-limit", "thread", "1", in, out});
      },
      [&] {
        return bench::runProgram({convert, "-limit", "thread", "1", in, "-rotate", "90", out});
      },
      "convert failed");
  if (!t.ok) return;
  const double net = t.work - t.copy;
  state.counters["net_ms"] = net * 1e3;
  state.counters["ratio"] = net / ours;
}

BENCHMARK_CAPTURE(BM_FilterRotate, ours, Peer::kOurs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterRotate, imagemagick, Peer::kImageMagick)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
