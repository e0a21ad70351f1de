// bench/scanext/bm_decode.cpp - Decode of A4 300 dpi "mash" streams beside PNG decoders
//
// Gray and colour pages, text-like and photo-like, coded by the tests' encoder (least
// estimated size), decoded by Decode in this process (ours_ms: the least processor time of
// five runs, one thread). PNG is another lossless format: the same pages stored as PNG
// (pnmtopng) are decoded by `pngtopnm` and `vips pngload` (VIPS_CONCURRENCY=1) on files in
// /dev/shm, their cost the children's processor time less that of a 1 x 1 PNG. Counters:
// ours_MBps (image bytes per second), net_ms, ours_ms, ratio = net_ms / ours_ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../../tests/vek/support/mash_test_encoder.h"
#include "../vek/bm_peer.h"
#include "scanext/dibimage.h"
#include "win/error.h"

namespace {

constexpr uint32_t kDecodeW = 2480, kDecodeH = 3508;  // A4 at 300 dpi

struct Page {
  std::vector<uint8_t> pixels, stream;
};

Page decodePage(uint32_t channels, bool photo) {
  Page p;
  p.pixels = photo ? vek::test::mashPhotoImage(kDecodeW, kDecodeH, channels, 7)
                   : vek::test::mashTextImage(kDecodeW, kDecodeH, channels, 7);
  vek::test::MashEncoder enc(kDecodeW, kDecodeH, channels, channels == 3 ? 0x1A : 0,
                             vek::test::MashEncoder::Policy::Small);
  p.stream = enc.encode(p.pixels);
  return p;
}

bool decodeOnce(const Page& page, std::vector<uint8_t>& out) {
  return scanip::Decode(page.stream.data(), out.data(), static_cast<int32_t>(page.stream.size())) ==
         S_OK;
}

enum class Peer { kOurs, kPngtopnm, kVipsPngload };

void BM_Decode(benchmark::State& state, uint32_t channels, bool photo, Peer peer) {
  const Page page = decodePage(channels, photo);
  std::vector<uint8_t> out(page.pixels.size());
  if (!decodeOnce(page, out) || out != page.pixels) return state.SkipWithError("Decode failed");
  state.counters["stream_ratio"] =
      static_cast<double>(page.stream.size()) / static_cast<double>(page.pixels.size());
  if (peer == Peer::kOurs) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeOnce(page, out));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
    return;
  }
  if (!bench::onPath("pnmtopng") || !bench::onPath(peer == Peer::kPngtopnm ? "pngtopnm" : "vips"))
    return state.SkipWithError("the peer is not on PATH");
  const bench::WorkDir dir("scanip_decode");
  const std::string pnm = dir.path + "/page.pnm", png = dir.path + "/page.png";
  const std::string tiny_pnm = dir.path + "/tiny.pnm", tiny_png = dir.path + "/tiny.png";
  const std::vector<uint8_t> tiny(channels, 0);
  if (dir.path.empty() ||
      !bench::writePnm(pnm, kDecodeW, kDecodeH, 8, static_cast<uint16_t>(channels), page.pixels) ||
      !bench::writePnm(tiny_pnm, 1, 1, 8, static_cast<uint16_t>(channels), tiny) ||
      !bench::runProgram({"pnmtopng", pnm}, png).ok ||
      !bench::runProgram({"pnmtopng", tiny_pnm}, tiny_png).ok)
    return state.SkipWithError("could not write the peer input");
  auto run = [&](const std::string& in) {
    return peer == Peer::kPngtopnm ? bench::runProgram({"pngtopnm", in}, "/dev/null")
                                   : bench::vips({"pngload", in, dir.path + "/out.v"});
  };
  const bench::PeerTimes t = bench::timePeer(
      state, [&] { return run(tiny_png); }, [&] { return run(png); }, "the peer failed");
  if (!t.ok) return;
  const double ours = bench::leastSeconds(5, [&] { decodeOnce(page, out); });
  state.counters["ours_MBps"] = static_cast<double>(out.size()) / ours / 1e6;
  state.counters["net_ms"] = (t.work - t.copy) * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = (t.work - t.copy) / ours;
}

#define QV_DECODE_BENCH(name, channels, photo)                                                     \
  BENCHMARK_CAPTURE(BM_Decode, name, channels, photo, Peer::kOurs)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_Decode, name##_Pngtopnm, channels, photo, Peer::kPngtopnm)                  \
      ->UseManualTime()                                                                            \
      ->Iterations(3)                                                                              \
      ->Unit(benchmark::kMillisecond);                                                             \
  BENCHMARK_CAPTURE(BM_Decode, name##_VipsPngload, channels, photo, Peer::kVipsPngload)            \
      ->UseManualTime()                                                                            \
      ->Iterations(3)                                                                              \
      ->Unit(benchmark::kMillisecond)

QV_DECODE_BENCH(A4GrayText, 1, false);
QV_DECODE_BENCH(A4GrayPhoto, 1, true);
QV_DECODE_BENCH(A4ColourText, 3, false);
QV_DECODE_BENCH(A4ColourPhoto, 3, true);
#undef QV_DECODE_BENCH

}  // namespace
