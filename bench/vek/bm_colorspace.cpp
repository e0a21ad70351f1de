// bench/vek/bm_colorspace.cpp - colour-type conversions and the table route of the data-type
// conversion on an A4 300 dpi 24-bit page, one thread, read -> chain -> write, beside peers
// One benchmark per kind of chain: the fixed-point matrix (sRGB to gray), the inversion
// table (sRGB to cmy), the grid table (sRGB to ICC L*a*b*), the per-pixel converter (sRGB to
// HSL) and the 8- to 16-bit table (and, beside pamdepth, the 8- to 16-bit multiply-add
// engine that the route leaves to small images). Figures are megapixels per second.
//
// BM_Peer runs a program doing the same work on the same page (bm_peer.h): ppmtopgm and
// `vips recomb` with the 1 x 3 gray matrix, pnminvert, `vips colourspace` to lab (another
// white point, so timing only), ImageMagick's -colorspace HSL with one thread, pamdepth.
// The page is written once as PPM and as the vips format, which vips maps without decoding.
// Each iteration runs the peer's plain copy of the page (`vips copy`, convert without an
// operation; netpbm has no cheaper copy than its conversions, so it runs none), the work and
// one of our chains, in turn; the medians of the iterations count. Counters: copy_cpu_ms,
// peer_cpu_ms, net_ms (= peer - copy), ours_ms (our chain's processor time), ratio = net_ms /
// ours_ms and raw_ratio = peer_cpu_ms / ours_ms. A missing program skips its case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "vek/vek_colorspace.h"
#include "vek/vek_convertdatatype.h"

namespace {

using bench::kRgb300;

void setPixelRate(benchmark::State& state) {
  state.counters["MP/s"] =
      benchmark::Counter(static_cast<double>(kRgb300.width * kRgb300.height) / 1e6,
                         benchmark::Counter::kIsIterationInvariantRate);
}

void runColor(benchmark::State& state, const vek::VEK_ColorType* color) {
  const auto in = bench::noisePage(kRgb300);
  std::vector<uint8_t> out(kRgb300.width * kRgb300.height * color->channel_count());
  auto step = [color](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ColorSpace(&m).engine(up, color);
  };
  for (auto _ : state) {
    if (!bench::runChain(kRgb300, in, out, step, vek::VEK_ColorType_s_rgb::instance()))
      state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setPixelRate(state);
}

void BM_SrgbToGray(benchmark::State& state) {
  runColor(state, vek::VEK_ColorType_gray::instance());
}
void BM_SrgbToCmy(benchmark::State& state) { runColor(state, vek::VEK_ColorType_cmy::instance()); }
void BM_SrgbToIccLab(benchmark::State& state) {
  runColor(state, vek::VEK_ColorType_icc_lab::instance());
}
void BM_SrgbToHsl(benchmark::State& state) { runColor(state, vek::VEK_ColorType_hsl::instance()); }

void BM_Widen8To16(benchmark::State& state) {
  const auto in = bench::noisePage(kRgb300);
  std::vector<uint8_t> out(in.size() * 2);
  auto step = [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ConvertDataType(&m).engine(up, vek::VEK_DataType_u_integer::instance(), 16, 257,
                                               0);
  };
  for (auto _ : state) {
    if (!bench::runChain(kRgb300, in, out, step)) state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setPixelRate(state);
}

BENCHMARK(BM_SrgbToGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToCmy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToIccLab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SrgbToHsl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widen8To16)->Unit(benchmark::kMillisecond);

// ---- peers ------------------------------------------------------------------------------

using Step = std::function<vek::VEK_Engine*(vek::VEK_Manager&, vek::VEK_Engine*)>;

Step toColor(const vek::VEK_ColorType* color) {
  return [color](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ColorSpace(&m).engine(up, color);
  };
}

Step widen() {
  return [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ConvertDataType(&m).engine(up, vek::VEK_DataType_u_integer::instance(), 16, 257,
                                               0);
  };
}

/// The same widening forced through the multiply-add engine, as chains of a few samples get it.
Step widenByArithmetic() {
  return [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ConvertDataType8xNbits(&m).engine(up, vek::VEK_DataType_u_integer::instance(),
                                                      16, 257, 0);
  };
}

/// The work folder with in.ppm and in.v of the page, made once; "" when that fails.
const std::string& peerInput() {
  static const bench::WorkDir dir("colorspace");
  static const bool made = [] {
    if (dir.path.empty() || !bench::writePnm(dir.path + "/in.ppm", kRgb300.width, kRgb300.height, 8,
                                             3, bench::noisePage(kRgb300)))
      return false;
    std::ofstream(dir.path + "/gray.mat") << "3 1\n0.298992944 0.587015974 0.113991082\n";
    return !bench::onPath("vips") ||
           bench::runProgram({"vips", "copy", dir.path + "/in.ppm", dir.path + "/in.v"}).ok;
  }();
  static const std::string none;
  return made ? dir.path : none;
}

struct Peer {
  const char* name;
  // Command lines, program first; "@" at the front of an argument is the work folder.
  std::vector<std::string> copy, work;
  const char* stdout_file;  // where both commands write their standard output, or null
  Step ours;
  uint64_t out_bytes;
};

std::vector<std::string> expand(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(a.empty() || a[0] != '@' ? a : dir + a.substr(1));
  return out;
}

void BM_Peer(benchmark::State& state, const Peer& p) {
  const std::string& dir = peerInput();
  if (!bench::onPath(p.work[0].c_str()) || (!p.copy.empty() && !bench::onPath(p.copy[0].c_str())) ||
      dir.empty()) {
    state.SkipWithError("the peer is not on PATH");
    return;
  }
  const std::string out = p.stdout_file == nullptr ? "" : dir + "/" + p.stdout_file;
  const auto& in = bench::noisePage(kRgb300);
  std::vector<uint8_t> mine(p.out_bytes);
  const bench::SideBySide t = bench::timeBeside(
      state,
      [&] {
        return p.copy.empty() ? bench::Run{true, 0, 0}
                              : bench::runProgram(expand(p.copy, dir), out);
      },
      [&] { return bench::runProgram(expand(p.work, dir), out); },
      [&] { bench::runChain(kRgb300, in, mine, p.ours, vek::VEK_ColorType_s_rgb::instance()); },
      nullptr, "the peer failed");
  if (!t.ok) return;
  state.counters["copy_cpu_ms"] = t.copy * 1e3;
  state.counters["peer_cpu_ms"] = t.work * 1e3;
  state.counters["net_ms"] = t.net * 1e3;
  state.counters["ours_ms"] = t.ours * 1e3;
  state.counters["ratio"] = t.net / t.ours;
  state.counters["raw_ratio"] = t.work / t.ours;
}

[[maybe_unused]] const bool registered = [] {
  const uint64_t pixels = kRgb300.width * kRgb300.height;
  const auto* gray = vek::VEK_ColorType_gray::instance();
  const std::vector<std::string> pnm_copy;
  const std::vector<std::string> vips_copy{"vips", "copy", "@/in.v", "@/out.v"};
  static const std::vector<Peer> peers = {
      {"SrgbToGray_ppmtopgm", pnm_copy, {"ppmtopgm", "@/in.ppm"}, "out.pnm", toColor(gray), pixels},
      {"SrgbToGray_vips_recomb",
       vips_copy,
       {"vips", "recomb", "@/in.v", "@/out.v", "@/gray.mat"},
       nullptr,
       toColor(gray),
       pixels},
      {"SrgbToCmy_pnminvert",
       pnm_copy,
       {"pnminvert", "@/in.ppm"},
       "out.pnm",
       toColor(vek::VEK_ColorType_cmy::instance()),
       pixels * 3},
      {"SrgbToIccLab_vips_colourspace",
       vips_copy,
       {"vips", "colourspace", "@/in.v", "@/out.v", "lab"},
       nullptr,
       toColor(vek::VEK_ColorType_icc_lab::instance()),
       pixels * 3},
      {"SrgbToHsl_imagemagick",
       {"convert-im6.q16", "-limit", "thread", "1", "@/in.ppm", "@/out.ppm"},
       {"convert-im6.q16", "-limit", "thread", "1", "@/in.ppm", "-colorspace", "HSL", "@/out.ppm"},
       nullptr,
       toColor(vek::VEK_ColorType_hsl::instance()),
       pixels * 3},
      {"Widen8To16_pamdepth",
       pnm_copy,
       {"pamdepth", "65535", "@/in.ppm"},
       "out.pnm",
       widen(),
       pixels * 6},
      {"Widen8To16_8xN_pamdepth",
       pnm_copy,
       {"pamdepth", "65535", "@/in.ppm"},
       "out.pnm",
       widenByArithmetic(),
       pixels * 6},
  };
  for (const Peer& p : peers) {
    const std::string name = std::string("BM_Peer/") + p.name;
    benchmark::RegisterBenchmark(name.c_str(), BM_Peer, p)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
