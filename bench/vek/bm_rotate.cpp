// bench/vek/bm_rotate.cpp - quarter turns of an A4 600 dpi one-bit page and A4 300 dpi gray
// and colour images: read -> rotate -> write, beside `vips rot` on the same pixels with one
// thread.
//
// The vips side runs the `vips` program, so what it costs includes starting the program,
// mapping the input and writing the output file. Each page is written once, as PBM, PGM or PPM,
// and converted once to the vips format (.v), which vips maps without decoding, in a
// folder under /dev/shm so that no disk enters. A `vips copy in.v out.v` of the same file
// is the baseline: it starts, maps and writes the same image without turning it, so
// rot - copy is the cost of the turn itself. Every iteration runs one copy and one rot, both
// measured as the child's processor time (user + system from wait4), which a busy machine
// disturbs much less than wall time, and one of our read -> rotate -> write chains and one
// of our read -> write chains, in turn with the peer; the medians of the iterations count.
// The iteration time is the wall time of `vips rot`. Counters: copy_cpu_ms, rot_cpu_ms,
// net_ms (= rot - copy), ours_ms (our chain's processor time) and ratio = net_ms / ours_ms.
// BM_VipsFlip sets `vips flip vertical` beside our top-to-bottom mirror the same way. Where the
// peer's work costs little more than its copy (a half turn or a mirror reads and writes as much as
// the copy), the ratio sets a difference against our whole run; net_ratio sets it against ours_ms
// less ours_copy_ms, the time of our read -> write chain without an operation, the copy of our
// side. vips holds a one-bit page as one byte a pixel (0 or 255); our engines turn the packed bits.
// Without `vips` on PATH the vips cases are skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "core/mirror/source/vek_mirrory.h"
#include "core/rotate/source/vek_rotate90.h"

namespace {

using bench::Page;

enum class Content { kNoise, kText };

struct Case {
  Page page;
  Content content;
  int angle;
  bool mirror = false;  // top to bottom instead of a turn
};

const std::vector<uint8_t>& pixels(const Page& p, Content c) {
  static std::map<std::tuple<uint64_t, uint16_t, Content>, std::vector<uint8_t>> made;
  auto& v = made[{p.width, p.channels, c}];
  if (v.empty()) v = c == Content::kText ? bench::textPage() : bench::noisePage(p);
  return v;
}

bool rotateOnce(const Case& c, std::vector<uint8_t>& out) {
  return bench::runChain(c.page, pixels(c.page, c.content), out,
                         [&](vek::VEK_Manager& m, vek::VEK_Engine* reader) {
                           if (c.mirror) return vek::VEK_MirrorY(&m).engine(reader);
                           return vek::VEK_Rotate90(&m).engine(reader, c.angle);
                         });
}

void BM_Rotate(benchmark::State& state, Case c) {
  std::vector<uint8_t> out(bench::planeBytes(c.page));
  if (!rotateOnce(c, out)) {
    state.SkipWithError("rotation failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(rotateOnce(c, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

// ---- vips ------------------------------------------------------------------------------

/// Runs `vips <args...> --vips-concurrency=1` with VIPS_CONCURRENCY=1.
bench::Run vips(std::vector<std::string> args) {
  args.insert(args.begin(), "vips");
  args.emplace_back("--vips-concurrency=1");
  return bench::runProgram(std::move(args));
}

const std::string& workDir() {
  static const bench::WorkDir dir("rot");
  return dir.path;
}

/// Writes the page of \p c as PBM (one bit), PGM or PPM (our BGR turned to RGB) and converts it
/// to in.v, once for a run of cases on the same pixels; \returns the path of in.v or "".
std::string vipsInput(const Case& c) {
  static const std::vector<uint8_t>* written = nullptr;
  const std::string& dir = workDir();
  if (dir.empty()) return "";
  const Page& p = c.page;
  const std::vector<uint8_t>& data = pixels(p, c.content);
  const std::string in = dir + "/in.v";
  if (written == &data) return in;
  written = nullptr;
  const bool bw = p.bits == 1;
  const std::string netpbm = dir + (bw ? "/in.pbm" : "/in.ppm");
  {
    std::vector<uint8_t> bytes(data);
    if (p.channels == 3) {
      for (size_t i = 0; i + 2 < bytes.size(); i += 3) std::swap(bytes[i], bytes[i + 2]);
    }
    if (!bench::writePnm(netpbm, p.width, p.height, p.bits, p.channels, bytes)) return "";
  }
  if (!vips({"copy", netpbm, in}).ok) return "";
  written = &data;
  return in;
}

void BM_VipsRot(benchmark::State& state, Case c) {
  if (!bench::onPath("vips")) {
    state.SkipWithError("vips is not on PATH");
    return;
  }
  const std::string in = vipsInput(c);
  if (in.empty()) {
    state.SkipWithError("could not write the vips input");
    return;
  }
  const std::string out = workDir() + "/out.v";
  const std::string angle = "d" + std::to_string(c.angle);
  std::vector<uint8_t> mine(bench::planeBytes(c.page));
  const bench::SideBySide t = bench::timeBeside(
      state,
      [&] {
        return vips({"copy", in, out});
      },
      [&] {
        return c.mirror ? vips({"flip", in, out, "vertical"}) : vips({"rot", in, out, angle});
      },
      [&] { rotateOnce(c, mine); },
      [&] {
        bench::runChain(c.page, pixels(c.page, c.content), mine,
                        [](vek::VEK_Manager&, vek::VEK_Engine* reader) { return reader; });
      },
      "vips failed");
  if (!t.ok) return;
  state.counters["copy_cpu_ms"] = t.copy * 1e3;
  state.counters["rot_cpu_ms"] = t.work * 1e3;
  state.counters["net_ms"] = t.net * 1e3;
  state.counters["ours_ms"] = t.ours * 1e3;
  state.counters["ratio"] = t.net / t.ours;
  state.counters["ours_copy_ms"] = t.ours_copy * 1e3;
  state.counters["net_ratio"] = t.net / std::max(t.ours - t.ours_copy, 1e-6);
}

[[maybe_unused]] const bool registered = [] {
  struct Source {
    const char* name;
    Page page;
    Content content;
  };
  for (const Source& s : {Source{"A4Bw600Text", bench::kBw600, Content::kText},
                          Source{"A4Bw600Noise", bench::kBw600, Content::kNoise},
                          Source{"A4Gray300", Page{2480, 3508, 8, 1}, Content::kNoise},
                          Source{"A4Rgb300", bench::kRgb300, Content::kNoise}}) {
    for (int angle : {90, 180, 270}) {
      const std::string name = std::string("BM_Rotate/") + s.name + "_" + std::to_string(angle);
      benchmark::RegisterBenchmark(name.c_str(), BM_Rotate, Case{s.page, s.content, angle})
          ->Unit(benchmark::kMillisecond);
    }
    for (int angle : {90, 180, 270}) {
      const std::string name = std::string("BM_VipsRot/") + s.name + "_" + std::to_string(angle);
      benchmark::RegisterBenchmark(name.c_str(), BM_VipsRot, Case{s.page, s.content, angle})
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
    }
    if (s.page.bits == 1) continue;
    const Case flip{s.page, s.content, 0, true};
    benchmark::RegisterBenchmark((std::string("BM_Rotate/") + s.name + "_MirrorY").c_str(),
                                 BM_Rotate, flip)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_VipsFlip/") + s.name).c_str(), BM_VipsRot, flip)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
