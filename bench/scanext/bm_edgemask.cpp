// bench/scanext/bm_edgemask.cpp - the object-edge mask of a preview and of an A4 page, beside
// vips, and the deskew measurement of one region.
//
// Pages: a 75 dpi preview of the glass (620 x 877) and an A4 page at 300 dpi (2480 x 3508),
// both 8-bit gray of the platen's tone with a little noise and one tilted photo drawn on
// them. Our side runs the whole binarisation (four line kernels with the border-adaptive
// gain, thresholds, speck removal, weight-pattern expansion, OR, 3 x 3 close) from memory
// to memory (ours_ms: the processor time of one run, one thread, beside each of the peer's). The
// nearest peer is vips (VIPS_CONCURRENCY=1, on vips's own format in /dev/shm): the same four 3 x 3
// convolutions (`vips conv`, integer precision), the threshold at 75 (`vips
// relational_const`), the OR of the four (`vips boolean`) and the 3 x 3 close (`vips morph`
// dilate then erode); it has no adaptive gain, speck removal or weight-pattern step, so it
// does less work than ours. Its cost is the children's processor time, less that of the same
// programs on a 1 x 1 image (start-up alone). A preview costs vips far less than its 13
// start-ups, so vips runs on a mosaic of 4 x 4 previews and its net time is divided by 16.
// Each iteration runs both sides in turn; the medians of the iterations count.
// Counters: startup_cpu_ms, work_cpu_ms, net_ms, ours_ms and ratio = net_ms / ours_ms. The deskew
// measurement of the photo's outline at 75 dpi is timed alone: no Debian tool measures it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../../tests/vek/support/vek_test_raster.h"
#include "../vek/bm_peer.h"
#include "scanext/vek_bynarizebyextractobjectedge.h"
#include "scanext/vek_calculatedeskewinfo.h"
#include "vek/vek.h"
#include "vek/vek_memory.h"

namespace {

struct Glass {
  const char* name;
  uint64_t width, height;
  int32_t dpi;
  uint64_t tiles;  // the peer's mosaic is tiles x tiles pages
};
constexpr Glass kPreview{"Preview75", 620, 877, 75, 4};
constexpr Glass kA4{"A4Gray300", 2480, 3508, 300, 1};

/// The page of \p g: platen tone 226 with noise of one level, a 4 x 2.7 inch photo of 250
/// turned by 5 degrees in the middle.
const std::vector<uint8_t>& glassPixels(const Glass& g) {
  static std::vector<uint8_t> made[2];
  std::vector<uint8_t>& v = made[g.dpi == 75 ? 0 : 1];
  if (!v.empty()) return v;
  vek::test::Page page(g.width, g.height, 226);
  std::mt19937 random(7);
  for (uint8_t& p : page.pixels) p = static_cast<uint8_t>(p + static_cast<int>(random() % 3) - 1);
  const double f = g.dpi / 75.0;
  page.fill(vek::test::tiltedRectangle(g.width / 2.0, g.height / 2.0, 300 * f, 200 * f, 5), 250);
  v = page.pixels;
  return v;
}

/// Our edge mask of \p g into \p out; false when the chain failed.
bool edgeMaskOnce(const Glass& g, std::vector<uint8_t>& out) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = g.width;
  h.height = g.height;
  h.bits_per_sample = 8;
  h.channels = 1;
  h.color_type(vek::VEK_ColorType_gray::instance());
  const std::vector<uint8_t>& in = glassPixels(g);
  const vek::VEK_BynarizeByExtractObjectEdgeOption option(g.dpi);
  vek::VEK_Engine* e = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  e = vek::VEK_BynarizeByExtractObjectEdge(&manager).engine(e, &option);
  vek::VEK_Engine* writer =
      e == nullptr ? nullptr
                   : vek::VEK_WriteMemory(&manager).engine(e, out.data(), out.size(), nullptr);
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  return manager.terminate(status);
}

uint64_t maskBytes(const Glass& g) { return (g.width + 7) / 8 * g.height; }

void BM_EdgeMask(benchmark::State& state, Glass g) {
  std::vector<uint8_t> out(maskBytes(g));
  if (!edgeMaskOnce(g, out)) {
    state.SkipWithError("the chain failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(edgeMaskOnce(g, out));
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(g.width * g.height) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

// ---- vips ------------------------------------------------------------------------------

constexpr const char* kVipsKernels[4] = {
    "3 3 1 0\n-1 -1 -1\n2 2 2\n-1 -1 -1\n",
    "3 3 1 0\n-1 2 -1\n-1 2 -1\n-1 2 -1\n",
    "3 3 1 0\n2 -1 -1\n-1 2 -1\n-1 -1 2\n",
    "3 3 1 0\n-1 -1 2\n-1 2 -1\n2 -1 -1\n",
};

bool writeVipsInputs(const Glass& g, const std::string& dir) {
  for (int d = 0; d < 4; ++d) {
    std::ofstream(dir + "/k" + std::to_string(d) + ".mat") << kVipsKernels[d];
  }
  std::ofstream(dir + "/box.mat") << "3 3\n255 255 255\n255 255 255\n255 255 255\n";
  // Reversed gray, as our chain sees it: dark is high.
  const std::vector<uint8_t>& page = glassPixels(g);
  const uint64_t w = g.width * g.tiles, h = g.height * g.tiles;
  std::vector<uint8_t> mosaic(w * h);
  for (uint64_t y = 0; y < h; ++y) {
    for (uint64_t x = 0; x < w; ++x) {
      mosaic[y * w + x] = static_cast<uint8_t>(255 - page[(y % g.height) * g.width + x % g.width]);
    }
  }
  const std::vector<uint8_t> tiny(1, 0);
  return bench::writePnm(dir + "/page.pgm", w, h, 8, 1, mosaic) &&
         bench::writePnm(dir + "/tiny.pgm", 1, 1, 8, 1, tiny) &&
         bench::vips({"copy", dir + "/page.pgm", dir + "/page.v"}).ok &&
         bench::vips({"copy", dir + "/tiny.pgm", dir + "/tiny.v"}).ok;
}

bench::Run vipsEdges(const std::string& dir, bool tiny) {
  const std::string in = dir + (tiny ? "/tiny.v" : "/page.v");
  std::vector<bench::Run> steps;
  for (int d = 0; d < 4; ++d) {
    const std::string k = std::to_string(d);
    steps.push_back(bench::vips(
        {"conv", in, dir + "/c" + k + ".v", dir + "/k" + k + ".mat", "--precision", "integer"}));
    steps.push_back(bench::vips(
        {"relational_const", dir + "/c" + k + ".v", dir + "/t" + k + ".v", "more", "75"}));
  }
  steps.push_back(bench::vips({"boolean", dir + "/t0.v", dir + "/t1.v", dir + "/o1.v", "or"}));
  steps.push_back(bench::vips({"boolean", dir + "/o1.v", dir + "/t2.v", dir + "/o2.v", "or"}));
  steps.push_back(bench::vips({"boolean", dir + "/o2.v", dir + "/t3.v", dir + "/o3.v", "or"}));
  steps.push_back(bench::vips({"morph", dir + "/o3.v", dir + "/d.v", dir + "/box.mat", "dilate"}));
  steps.push_back(bench::vips({"morph", dir + "/d.v", dir + "/out.v", dir + "/box.mat", "erode"}));
  bench::Run sum;
  sum.ok = true;
  for (const bench::Run& r : steps) {
    sum.ok = sum.ok && r.ok;
    sum.wall += r.wall;
    sum.cpu += r.cpu;
  }
  return sum;
}

void BM_PeerVipsEdgeMask(benchmark::State& state, Glass g) {
  if (!bench::onPath("vips")) {
    state.SkipWithError("vips is not on PATH");
    return;
  }
  const bench::WorkDir dir("edgemask");
  if (dir.path.empty() || !writeVipsInputs(g, dir.path)) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  std::vector<uint8_t> out(maskBytes(g));
  const bench::SideBySide t = bench::timeBeside(
      state, [&] { return vipsEdges(dir.path, true); }, [&] { return vipsEdges(dir.path, false); },
      [&] { edgeMaskOnce(g, out); }, nullptr, "vips failed");
  if (!t.ok) return;
  state.counters["startup_cpu_ms"] = t.copy * 1e3;
  state.counters["work_cpu_ms"] = t.work * 1e3;
  const double net = t.net / static_cast<double>(g.tiles * g.tiles);
  state.counters["net_ms"] = net * 1e3;
  state.counters["ours_ms"] = t.ours * 1e3;
  state.counters["ratio"] = net / t.ours;
}

// ---- deskew ------------------------------------------------------------------------------

/// The photo's outline on the preview, cut to its box, as the region mask of the segmentation.
struct RegionMask {
  uint64_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

RegionMask previewOutline() {
  std::vector<uint8_t> bits(maskBytes(kPreview));
  RegionMask r;
  if (!edgeMaskOnce(kPreview, bits)) return r;
  const uint64_t line = (kPreview.width + 7) / 8;
  auto set = [&](uint64_t x, uint64_t y) {
    return (bits[y * line + x / 8] >> (7 - x % 8) & 1) != 0;
  };
  uint64_t x0 = kPreview.width, y0 = kPreview.height, x1 = 0, y1 = 0;
  for (uint64_t y = 0; y < kPreview.height; ++y) {
    for (uint64_t x = 0; x < kPreview.width; ++x) {
      if (!set(x, y)) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return r;
  r.width = x1 - x0 + 1;
  r.height = y1 - y0 + 1;
  for (uint64_t y = y0; y <= y1; ++y) {
    for (uint64_t x = x0; x <= x1; ++x) r.pixels.push_back(set(x, y) ? 255 : 0);
  }
  return r;
}

bool deskewOnce(const RegionMask& m, vek::VEK_CalculateDeskewInfo::Result& result) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = m.width;
  h.height = m.height;
  h.bits_per_sample = 8;
  h.channels = 1;
  h.color_type(vek::VEK_ColorType_gray_reverse::instance());
  const vek::VEK_CalculateDeskewInfoOption option(75);
  const vek::VEK_CalculateDeskewInfo::Region region{0, 0, m.width, m.height};
  vek::Rank rank = vek::kRankIrregular;
  vek::VEK_Engine* e =
      vek::VEK_ReadMemory(&manager).engine(&h, m.pixels.data(), m.pixels.size(), nullptr);
  e = vek::VEK_CalculateDeskewInfo(&manager).engine(e, &region, &result, &rank, &option);
  while (e != nullptr && e->execute()) {
  }
  if (e != nullptr) e->end();
  vek::VEK_Status status(&manager);
  return manager.terminate(status) && e != nullptr;
}

void BM_DeskewRegion(benchmark::State& state) {
  const RegionMask m = previewOutline();
  vek::VEK_CalculateDeskewInfo::Result result;
  if (m.pixels.empty() || !deskewOnce(m, result) || result.deskew_x == 0) {
    state.SkipWithError("no tilted region measured");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(deskewOnce(m, result));
  state.counters["region_px"] = static_cast<double>(m.width * m.height);
}

[[maybe_unused]] const bool registered = [] {
  for (const Glass& g : {kPreview, kA4}) {
    benchmark::RegisterBenchmark((std::string("BM_EdgeMask/") + g.name).c_str(), BM_EdgeMask, g)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_PeerVipsEdgeMask/") + g.name).c_str(),
                                 BM_PeerVipsEdgeMask, g)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_DeskewRegion/Preview75", BM_DeskewRegion)
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
