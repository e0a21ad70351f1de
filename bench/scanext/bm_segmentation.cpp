// bench/scanext/bm_segmentation.cpp - Segmentation of flatbed previews beside ImageMagick
//
// Previews: the glass at 75 dpi (620 x 877) with 1, 4 and 8 documents, and at 150 dpi
// (1240 x 1754) with 4, 8-bit gray of the platen's tone with a little noise, the documents
// paper-white and some of them tilted. Our side runs the export's code in this process
// (edge binarisation, labelling, size and nesting filters, one deskew measurement per
// document; one thread). The nearest peer is ImageMagick (`-limit thread 1`): `-colorspace
// gray -threshold 93% -connected-components 8` with an area limit of the least document, on
// a PGM in /dev/shm. It only thresholds and labels, with no edge binarisation and no skew
// measurement, so it does far less than ours. Its cost is the child's processor time less
// that of reading the same file to `null:`. Counters: net_ms, ours_ms and ratio = net_ms /
// ours_ms; BM_Segmentation reports regions and megapixels a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../../tests/vek/support/vek_test_raster.h"
#include "../vek/bm_peer.h"
#include "scanext/dibimage.h"
#include "win/com.h"
#include "win/error.h"

namespace {

struct Preview {
  const char* name;
  int32_t dpi;
  int documents;
};
constexpr Preview kPreviews[] = {
    {"Glass75x1", 75, 1}, {"Glass75x4", 75, 4}, {"Glass75x8", 75, 8}, {"Glass150x4", 150, 4}};

/// Two columns of up to four documents, every other one tilted.
vek::test::Page previewPage(const Preview& p) {
  const double f = p.dpi / 75.0;
  const auto w = static_cast<uint64_t>(620 * f), h = static_cast<uint64_t>(877 * f);
  vek::test::Page page(w, h, 226);
  std::mt19937 random(11);
  for (uint8_t& px : page.pixels)
    px = static_cast<uint8_t>(px + static_cast<int>(random() % 3) - 1);
  for (int i = 0; i < p.documents; ++i) {
    const double cx = (i % 2 == 0 ? 160 : 460) * f, cy = (110 + 215 * (i / 2)) * f;
    const double tilt = i % 2 == 0 ? 0 : (i % 4 == 1 ? 3 : -4);
    page.fill(vek::test::tiltedRectangle(cx, cy, 220 * f, 150 * f, tilt), 250);
  }
  return page;
}

struct Glass {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> dib;     // 8-bit gray lines at their 4-byte stride
  std::vector<uint8_t> packed;  // the same lines without padding, for the peer
};

const Glass& glassOf(const Preview& p) {
  static Glass made[std::size(kPreviews)];
  Glass& g = made[&p - kPreviews];
  if (!g.dib.empty()) return g;
  const vek::test::Page page = previewPage(p);
  g.width = static_cast<int32_t>(page.width);
  g.height = static_cast<int32_t>(page.height);
  const uint64_t stride = (page.width + 3) & ~uint64_t{3};
  g.dib.assign(stride * page.height, 0);
  for (uint64_t y = 0; y < page.height; ++y) {
    for (uint64_t x = 0; x < page.width; ++x)
      g.dib[y * stride + x] = page.pixels[y * page.width + x];
  }
  g.packed = page.pixels;
  return g;
}

int32_t segmentOnce(const Glass& g) {
  SegmentationImage image{};
  image.source = {const_cast<uint8_t*>(g.dib.data()), 1, 8, g.width, g.height, 0, 0, 0};
  image.destination = image.source;
  int32_t count = 0;
  SegmentationRegion* regions = nullptr;
  if (scanip::Segmentation(&image, &count, &regions) != S_OK) return -1;
  CoTaskMemFree(regions);
  return count;
}

void BM_Segmentation(benchmark::State& state, const Preview* p) {
  const Glass& g = glassOf(*p);
  const int32_t found = segmentOnce(g);
  if (found != p->documents) {
    state.SkipWithError("the documents were not all found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(segmentOnce(g));
  state.counters["regions"] = found;
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(g.width) * g.height * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

// ---- ImageMagick -----------------------------------------------------------------------

const char* magickProgram() {
  return bench::onPath("convert-im6.q16") ? "convert-im6.q16" : "convert";
}

void BM_PeerMagickSegmentation(benchmark::State& state, const Preview* p) {
  if (!bench::onPath(magickProgram())) {
    state.SkipWithError("ImageMagick is not on PATH");
    return;
  }
  const Glass& g = glassOf(*p);
  const bench::WorkDir dir("segmentation");
  const std::string in = dir.path + "/glass.pgm";
  if (dir.path.empty() || !bench::writePnm(in, g.width, g.height, 8, 1, g.packed)) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  const double f = p->dpi / 75.0;
  const std::string area = std::to_string(static_cast<int>(104 * f * 104 * f));
  const std::vector<std::string> head = {magickProgram(), "-limit", "thread", "1", in};
  auto read = [&] {
    std::vector<std::string> a = head;
    a.emplace_back("null:");
    return bench::runProgram(a);
  };
  auto label = [&] {
    std::vector<std::string> a = head;
    for (const char* s : {"-colorspace", "gray", "-threshold", "93%", "-define"}) a.emplace_back(s);
    a.push_back("connected-components:area-threshold=" + area);
    for (const char* s :
         {"-define", "connected-components:verbose=true", "-connected-components", "8", "null:"}) {
      a.emplace_back(s);
    }
    return bench::runProgram(a, "/dev/null");
  };
  const bench::PeerTimes t = bench::timePeer(state, read, label, "ImageMagick failed");
  if (!t.ok) return;
  const double ours = bench::leastSeconds(5, [&] { segmentOnce(g); });
  const double net = t.work - t.copy;
  state.counters["net_ms"] = net * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = net / ours;
}

[[maybe_unused]] const bool registered = [] {
  for (const Preview& p : kPreviews) {
    benchmark::RegisterBenchmark((std::string("BM_Segmentation/") + p.name).c_str(),
                                 BM_Segmentation, &p)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_PeerMagickSegmentation/") + p.name).c_str(),
                                 BM_PeerMagickSegmentation, &p)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
