// bench/vek/bm_scale.cpp - cubic-convolution and nearest-neighbour scaling of A4 300 dpi pages
// beside vips, ImageMagick and netpbm on the same pixels, one thread each.
//
// Cubic: a 24-bit page at 0.5, 0.75, 1.333 and 2.0 (fixed point, as the front chooses for
// 8 bits) and a 48-bit page at 0.5 and 2.0 (double), beside `vips resize --kernel cubic` and
// ImageMagick `-filter Cubic -define filter:b=0 -define filter:c=1 -resize` (Keys' kernel with
// a = -1). For reductions both peers widen the kernel to the reduction (more taps per
// pixel, a prefilter); the engines here keep four taps at every ratio, so below 1 the peers
// do more work for a smoother result. Nearest neighbour: the 24-bit page at 0.75 and 1.333
// beside `pamscale -filter=point` and ImageMagick `-sample`.
//
// The peers run as programs (bm_peer.h): each iteration runs a baseline and the scaling,
// both measured as the child's processor time; the least of the iterations counts and
// net_ms = scale - baseline. Baselines: ImageMagick and netpbm read and decode the same
// PPM without scaling (`convert in.ppm null:`, `pamtopnm in.ppm > /dev/null`) and scale
// into null: and /dev/null; vips maps its own format, so its baseline is starting the
// program on a 1 x 1 image (`vips avg tiny.v`) and its net time keeps reading the mapped
// page and writing the result into /dev/shm, as our chain reads and writes memory. ours_ms is the
// least processor time of three of our read -> scale -> write chains; ratio = net_ms / ours_ms. A
// peer that is not on PATH is skipped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "vek/vek_scale.h"

namespace {

using bench::Page;

constexpr Page kRgb48{2480, 3508, 16, 3};  // A4 at 300 dpi, 48 bits

enum class Method { kCubic, kNearest };

struct Case {
  Page page;
  Method method;
  double scale;
};

uint64_t scaled(uint64_t n, double s) {
  return static_cast<uint64_t>(std::lround(static_cast<double>(n) * s));
}

Page target(const Case& c) {
  return Page{scaled(c.page.width, c.scale), scaled(c.page.height, c.scale), c.page.bits,
              c.page.channels};
}

const std::vector<uint8_t>& pixels(const Page& p) {
  static std::map<uint16_t, std::vector<uint8_t>> made;
  auto& v = made[p.bits];
  if (v.empty()) v = bench::noisePage(p);
  return v;
}

bool scaleOnce(const Case& c, std::vector<uint8_t>& out) {
  const Page t = target(c);
  return bench::runChain(c.page, pixels(c.page), out,
                         [&](vek::VEK_Manager& m, vek::VEK_Engine* reader) -> vek::VEK_Engine* {
                           if (c.method == Method::kCubic) {
                             return vek::VEK_ScaleCC(&m).engine(reader, t.width, t.height);
                           }
                           vek::VEK_Engine* e = vek::VEK_ScaleWidthNN(&m).engine(reader, t.width);
                           return e == nullptr ? e : vek::VEK_ScaleHeightNN(&m).engine(e, t.height);
                         });
}

void BM_Scale(benchmark::State& state, Case c) {
  std::vector<uint8_t> out(bench::planeBytes(target(c)));
  if (!scaleOnce(c, out)) {
    state.SkipWithError("scaling failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaleOnce(c, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bench::planeBytes(c.page)));
}

// ---- peers -----------------------------------------------------------------------------

enum class Peer { kVips, kMagick, kPamscale };

const std::string& workDir() {
  static const bench::WorkDir dir("scale");
  return dir.path;
}

/// Writes the page as PPM (16-bit samples big-endian, as PPM stores them) and converts it
/// to in.v for vips, once per page; \returns false when that fails.
bool writeInputs(const Page& p) {
  static std::map<uint16_t, bool> written;
  if (written[p.bits]) return true;
  const std::string& dir = workDir();
  if (dir.empty()) return false;
  std::vector<uint8_t> bytes(pixels(p));
  if (p.bits == 16) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  }
  {
    std::ofstream f(dir + "/in.ppm", std::ios::binary);
    f << "P6\n" << p.width << ' ' << p.height << '\n' << (p.bits == 16 ? 65535 : 255) << '\n';
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f) return false;
  }
  if (bench::onPath("vips") && (!bench::vips({"copy", dir + "/in.ppm", dir + "/in.v"}).ok ||
                                !bench::vips({"black", dir + "/tiny.v", "1", "1"}).ok)) {
    return false;
  }
  written.clear();
  written[p.bits] = true;
  return true;
}

struct PeerRuns {
  bench::Run base, work;
};

PeerRuns runPeer(Peer peer, const Case& c) {
  const std::string& d = workDir();
  const Page t = target(c);
  const std::string size = std::to_string(t.width) + "x" + std::to_string(t.height) + "!";
  const std::vector<std::string> magick = {"convert", "-limit", "thread", "1", d + "/in.ppm"};
  auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
  };
  switch (peer) {
    case Peer::kVips: {
      char hscale[32], vscale[32];  // both, so that the height comes out exact as well
      std::snprintf(hscale, sizeof hscale, "%.6f", static_cast<double>(t.width) / c.page.width);
      std::snprintf(vscale, sizeof vscale, "%.6f", static_cast<double>(t.height) / c.page.height);
      return {bench::vips({"avg", d + "/tiny.v"}),
              bench::vips({"resize", d + "/in.v", d + "/out.v", hscale, "--vscale", vscale,
                           "--kernel", "cubic"})};
    }
    case Peer::kMagick:
      if (c.method == Method::kNearest) {
        return {bench::runProgram(with(magick, {"null:"})),
                bench::runProgram(with(magick, {"-sample", size, "null:"}))};
      }
      return {bench::runProgram(with(magick, {"null:"})),
              bench::runProgram(with(magick, {"-filter", "Cubic", "-define", "filter:b=0",
                                              "-define", "filter:c=1", "-resize", size, "null:"}))};
    case Peer::kPamscale:
      return {bench::runProgram({"pamtopnm", d + "/in.ppm"}, "/dev/null"),
              bench::runProgram({"pamscale", "-filter=point", "-xsize", std::to_string(t.width),
                                 "-ysize", std::to_string(t.height), d + "/in.ppm"},
                                "/dev/null")};
  }
  return {};
}

void BM_Peer(benchmark::State& state, Peer peer, Case c) {
  const char* program = peer == Peer::kVips     ? "vips"
                        : peer == Peer::kMagick ? "convert"
                                                : "pamscale";
  if (!bench::onPath(program)) {
    state.SkipWithError("the peer is not on PATH");
    return;
  }
  if (!writeInputs(c.page)) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  double base = 1e9, work = 1e9;
  for (auto _ : state) {
    const PeerRuns r = runPeer(peer, c);
    if (!r.base.ok || !r.work.ok) {
      state.SkipWithError("the peer failed");
      return;
    }
    state.SetIterationTime(r.work.wall);
    base = std::min(base, r.base.cpu);
    work = std::min(work, r.work.cpu);
  }
  std::vector<uint8_t> out(bench::planeBytes(target(c)));
  const double ours = bench::leastSeconds(3, [&] { scaleOnce(c, out); });
  state.counters["base_cpu_ms"] = base * 1e3;
  state.counters["scale_cpu_ms"] = work * 1e3;
  state.counters["net_ms"] = (work - base) * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = (work - base) / ours;
}

[[maybe_unused]] const bool registered = [] {
  struct Entry {
    const char* name;
    Case c;
    std::vector<Peer> peers;
  };
  const std::vector<Entry> entries = {
      {"Cubic24_0.5", {bench::kRgb300, Method::kCubic, 0.5}, {Peer::kVips, Peer::kMagick}},
      {"Cubic24_0.75", {bench::kRgb300, Method::kCubic, 0.75}, {Peer::kVips, Peer::kMagick}},
      {"Cubic24_1.333", {bench::kRgb300, Method::kCubic, 1.333}, {Peer::kVips, Peer::kMagick}},
      {"Cubic24_2.0", {bench::kRgb300, Method::kCubic, 2.0}, {Peer::kVips, Peer::kMagick}},
      {"Cubic48_0.5", {kRgb48, Method::kCubic, 0.5}, {Peer::kVips, Peer::kMagick}},
      {"Cubic48_2.0", {kRgb48, Method::kCubic, 2.0}, {Peer::kVips, Peer::kMagick}},
      {"Nearest24_0.75",
       {bench::kRgb300, Method::kNearest, 0.75},
       {Peer::kPamscale, Peer::kMagick}},
      {"Nearest24_1.333",
       {bench::kRgb300, Method::kNearest, 1.333},
       {Peer::kPamscale, Peer::kMagick}},
  };
  for (const Entry& e : entries) {
    benchmark::RegisterBenchmark((std::string("BM_Scale/") + e.name).c_str(), BM_Scale, e.c)
        ->Unit(benchmark::kMillisecond);
    for (Peer p : e.peers) {
      const char* tag = p == Peer::kVips ? "Vips" : p == Peer::kMagick ? "Magick" : "Pamscale";
      benchmark::RegisterBenchmark((std::string("BM_Peer") + tag + "/" + e.name).c_str(), BM_Peer,
                                   p, e.c)
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
