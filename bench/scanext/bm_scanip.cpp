// bench/scanext/bm_scanip.cpp - scanip's exports on A4 pages at 300 dpi beside netpbm and vips
//
// ImageProcessing: a colour page to 1 bit (gray, fixed threshold, quarter turn, 5 mm margins
// erased) beside `ppmtopgm | pamthreshold | pamflip` and vips `colourspace b-w`,
// `relational_const more 128`, `rot`; ImageZoomed: a gray page from 300 to 200 dpi by cubic
// convolution beside `vips resize --kernel cubic`; ClipDeskewImage: a gray page with a
// 2000 x 2800 document tilted by 5 degrees beside vips `crop`, `rotate --interpolate nearest`,
// `crop`. Our side calls the exports' code in this process (ours_ms: the least processor time
// of five runs, one thread); the peers run on files in /dev/shm (VIPS_CONCURRENCY=1), their
// cost the children's processor time less that of the same steps on a 1 x 1 image. Counters:
// net_ms, ours_ms and ratio = net_ms / ours_ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "../vek/bm_peer.h"
#include "scanext/dibimage.h"
#include "win/error.h"

namespace {

constexpr int32_t kW = 2480, kH = 3508;  // A4 at 300 dpi

// Rounds a line up to a multiple of 4 bytes; kind is the bits per pixel. A 1-bit line of 3508
// pixels gives (3508 + 31) / 8 = 442, masked down to 440; an 8-bit line of 1653 gives 1656.
uint64_t dibStride(int32_t w, int32_t kind) {
  return kind == 1 ? ((uint64_t(w) + 31) / 8) & ~uint64_t{3}
                   : (uint64_t(w) * (kind / 8) + 3) & ~uint64_t{3};
}

std::vector<uint8_t> page(int32_t kind) {
  std::vector<uint8_t> v(dibStride(kW, kind) * kH);
  // Taking bits 24 to 31 of the product gives bytes that vary along the line yet are the same on
  // each run.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return v;
}

// ---- ours ------------------------------------------------------------------------------

int32_t processOnce(std::vector<uint8_t>& src, std::vector<uint8_t>& dst) {
  ImageProcessingParam p{};
  p.source = {src.data(), 3, 8, kW, kH, 300, 300, 0};
  // The size given is that of the unturned page, while the callers size dst for the turned one:
  // 2480 lines of 440 bytes.
  p.destination = {dst.data(), 1, 1, kW, kH, 300, 300, 0};
  p.rotation = 90;
  p.reverse_source = 1;
  p.erase_left = p.erase_top = p.erase_right = p.erase_bottom = 5;
  return scanip::ImageProcessing(&p);
}

constexpr int32_t kZoomW = kW * 2 / 3, kZoomH = kH * 2 / 3;

uint32_t zoomOnce(std::vector<uint8_t>& src, std::vector<uint8_t>& dst) {
  ImageProcessingParam p{};
  p.source = {src.data(), 1, 8, kW, kH, 300, 300, 0};
  p.destination = {dst.data(), 1, 8, kZoomW, kZoomH, 200, 200, 0};
  return scanip::ImageZoomed(&p);
}

// The document's bounding region and its corners for a tilt of 5 degrees.
constexpr int32_t kLeft = 100, kTop = 200, kRegionW = 2236, kRegionH = 2964;
// For a 2000 x 2800 document, 2800 sin 5 = 244 and 2800 cos 5 = 2789. The region has the same
// source: 2000 cos 5 + 2800 sin 5 = 2236 wide, 2000 sin 5 + 2800 cos 5 = 2964 high.
constexpr int32_t kSkewX = 244, kSkewY = 2789;

HRESULT deskewOnce(std::vector<uint8_t>& src, std::vector<uint8_t>& dst) {
  int32_t w = 0, h = 0;
  return scanip::ClipDeskewImage(src.data(), kW, kH, 8, 1, dst.data(), kLeft, kTop, kRegionW,
                                 kRegionH, kSkewX, kSkewY, &w, &h);
}

void BM_ImageProcessingA4ColourTo1Bit(benchmark::State& state) {
  auto src = page(24);
  std::vector<uint8_t> dst(dibStride(kH, 1) * kW);
  // An untimed call checks the result first, because the timed loop discards it.
  if (processOnce(src, dst) != 1) return state.SkipWithError("ImageProcessing failed");
  for (auto _ : state) benchmark::DoNotOptimize(processOnce(src, dst));
  // The rate counts source bytes, 7440 x 3508 = 26,099,520 a run, not the smaller 1-bit output.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_ImageProcessingA4ColourTo1Bit)->Unit(benchmark::kMillisecond);

void BM_ImageZoomedA4Gray300To200(benchmark::State& state) {
  auto src = page(8);
  std::vector<uint8_t> dst(dibStride(kZoomW, 8) * kZoomH);
  // Success is the byte count of the whole output, 1656 x 2338 = 3,871,728, so a short count is
  // also taken as a failure.
  if (zoomOnce(src, dst) != dst.size()) return state.SkipWithError("ImageZoomed failed");
  for (auto _ : state) benchmark::DoNotOptimize(zoomOnce(src, dst));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_ImageZoomedA4Gray300To200)->Unit(benchmark::kMillisecond);

void BM_ClipDeskewImageA4Gray5Degrees(benchmark::State& state) {
  auto src = page(8);
  // The call is given no buffer size, so dst is 4000 x 4000, well above the 2000 x 2800 document.
  std::vector<uint8_t> dst(dibStride(4000, 8) * 4000);
  if (deskewOnce(src, dst) != S_OK) return state.SkipWithError("ClipDeskewImage failed");
  for (auto _ : state) benchmark::DoNotOptimize(deskewOnce(src, dst));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_ClipDeskewImageA4Gray5Degrees)->Unit(benchmark::kMillisecond);

// ---- peers -----------------------------------------------------------------------------

enum class Job { kProcessNetpbm, kProcessVips, kZoomVips, kDeskewVips };

// Summed runs of \p steps.
bench::Run sum(std::initializer_list<bench::Run> steps) {
  bench::Run s;
  // Starting from true lets a single failed step make the sum false. The steps have already run by
  // now, so a failure does not stop the later ones.
  s.ok = true;
  for (const bench::Run& r : steps) {
    s.ok = s.ok && r.ok;
    s.wall += r.wall;
    s.cpu += r.cpu;
  }
  return s;
}

bench::Run peerRun(Job job, const std::string& dir, bool tiny) {
  const std::string in = dir + (tiny ? "/tiny" : "/page");
  const std::string t1 = dir + "/t1", t2 = dir + "/t2", out = dir + "/out";
  switch (job) {
    case Job::kProcessNetpbm:
      // A braced list is evaluated left to right, so each step's file is written before the next
      // reads it; plain function arguments would not promise that. The threshold lies between 128
      // / 255 = 0.50196 and 129 / 255 = 0.50588, the same cut as "more 128" in vips.
      return sum({bench::runProgram({"ppmtopgm", in + ".ppm"}, t1 + ".pgm"),
                  bench::runProgram({"pamthreshold", "-simple", "-threshold=0.50392", t1 + ".pgm"},
                                    t2 + ".pam"),
                  bench::runProgram({"pamflip", "-ccw", t2 + ".pam"}, "/dev/null")});
    case Job::kProcessVips:
      // vips turns clockwise, so d270 matches pamflip's -ccw.
      return sum({bench::vips({"colourspace", in + "_rgb.v", t1 + ".v", "b-w"}),
                  bench::vips({"relational_const", t1 + ".v", t2 + ".v", "more", "128"}),
                  bench::vips({"rot", t2 + ".v", out + ".v", "d270"})});
    case Job::kZoomVips:
      return bench::vips({"resize", in + "_gray.v", out + ".v", "0.6666667", "--kernel", "cubic"});
    case Job::kDeskewVips:
      // The page's crop starts at 100, 200, outside a 1 x 1 image, so the baseline runs the same
      // three operations with crops that fit.
      if (tiny) {
        return sum({bench::vips({"crop", in + "_gray.v", t1 + ".v", "0", "0", "1", "1"}),
                    bench::vips({"rotate", t1 + ".v", t2 + ".v", "5", "--interpolate", "nearest"}),
                    bench::vips({"crop", t2 + ".v", out + ".v", "0", "0", "1", "1"})});
      }
      // Turning the 2236 x 2964 region by 5 degrees gives an image of about 2486 x 3148. The
      // document sits at its centre, so the last crop starts at (2486 - 2000) / 2 = 243 and (3148
      // - 2800) / 2 = 174.
      return sum(
          {bench::vips({"crop", in + "_gray.v", t1 + ".v", std::to_string(kLeft),
                        std::to_string(kTop), std::to_string(kRegionW), std::to_string(kRegionH)}),
           bench::vips({"rotate", t1 + ".v", t2 + ".v", "5", "--interpolate", "nearest"}),
           bench::vips({"crop", t2 + ".v", out + ".v", "243", "174", "2000", "2800"})});
  }
  return {};
}

bool writeInputs(const std::string& dir) {
  const auto rgb = page(24);  // the stride of a 2480-pixel line is its 7440 bytes
  std::vector<uint8_t> gray(uint64_t(kW) * kH);
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  const std::vector<uint8_t> tiny3(3, 0), tiny1(1, 0);
  if (!bench::writePnm(dir + "/page.ppm", kW, kH, 8, 3, rgb) ||
      !bench::writePnm(dir + "/page.pgm", kW, kH, 8, 1, gray) ||
      !bench::writePnm(dir + "/tiny.ppm", 1, 1, 8, 3, tiny3) ||
      !bench::writePnm(dir + "/tiny.pgm", 1, 1, 8, 1, tiny1)) {
    return false;
  }
  // The vips steps read .v files, so converting here keeps PNM parsing out of their measured time.
  for (const char* name : {"page", "tiny"}) {
    const std::string base = dir + "/" + name;
    if (!bench::vips({"copy", base + ".ppm", base + "_rgb.v"}).ok ||
        !bench::vips({"copy", base + ".pgm", base + "_gray.v"}).ok) {
      return false;
    }
  }
  return true;
}

void BM_Peer(benchmark::State& state, Job job) {
  const bool netpbm = job == Job::kProcessNetpbm;
  // vips is needed even for the netpbm job, because writeInputs converts its files with it.
  if (!bench::onPath("vips") || (netpbm && !bench::onPath("pamthreshold"))) {
    state.SkipWithError("the peer is not on PATH");
    return;
  }
  const bench::WorkDir dir("scanip");
  if (dir.path.empty() || !writeInputs(dir.path)) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  // The order of the two callbacks matters: the 1 x 1 baseline comes first and is read back as
  // t.copy, the full page second as t.work.
  const bench::PeerTimes t = bench::timePeer(
      state, [&] { return peerRun(job, dir.path, true); },
      [&] { return peerRun(job, dir.path, false); }, "the peer failed");
  if (!t.ok) return;
  double ours = 0;
  if (job == Job::kZoomVips) {
    auto src = page(8);
    std::vector<uint8_t> dst(dibStride(kZoomW, 8) * kZoomH);
    ours = bench::leastSeconds(5, [&] { zoomOnce(src, dst); });
  } else if (job == Job::kDeskewVips) {
    auto src = page(8);
    std::vector<uint8_t> dst(dibStride(4000, 8) * 4000);
    ours = bench::leastSeconds(5, [&] { deskewOnce(src, dst); });
  } else {
    // Both processing jobs end up here, since netpbm and vips are compared with the same call of
    // ours.
    auto src = page(24);
    std::vector<uint8_t> dst(dibStride(kH, 1) * kW);
    ours = bench::leastSeconds(5, [&] { processOnce(src, dst); });
  }
  // Both times are in seconds, hence the 1e3; the ratio needs no scaling, and above 1 means ours
  // took less processor time.
  state.counters["net_ms"] = (t.work - t.copy) * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = (t.work - t.copy) / ours;
}

// The work happens in child processes, which the library's own processor timer does not count, so
// the time is supplied by hand.
BENCHMARK_CAPTURE(BM_Peer, ProcessNetpbm, Job::kProcessNetpbm)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Peer, ProcessVips, Job::kProcessVips)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Peer, ZoomVips, Job::kZoomVips)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Peer, DeskewVips, Job::kDeskewVips)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
