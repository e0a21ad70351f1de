// bench/vek/bm_bilevel.cpp - one-bit A4 600 dpi pages turned and enlarged beside netpbm
// Pages: text, a dithered photograph and noise (bm_page.h). Operations: quarter and half
// turns (read -> VEK_Rotate90 -> write) beside `pamflip -cw`, `-r180`, `-ccw`, and the
// enlargement by 2 in both directions (read -> VEK_ScaleWidthNN -> VEK_ScaleHeightNN ->
// write, the whole-factor engines) beside `pamenlarge 2`. The peers run as programs on a
// PBM in /dev/shm with their output to /dev/null (bm_peer.h); the baseline of each is
// `pamflip -null` on the same file, which reads and writes the page without changing it.
// Each iteration runs the baseline, the work and one of our chains, in turn; the medians of
// the iterations count. Counters: base_cpu_ms, work_cpu_ms, net_ms (= work - base), ours_ms
// (our chain's processor time) and ratio = net_ms / ours_ms. BM_Bilevel runs our side alone.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "core/rotate/source/vek_rotate90.h"
#include "vek/vek_scale.h"

namespace {

using bench::kBw600;

enum class Content { kText, kPhoto, kNoise };
enum class Op { kRot90, kRot180, kRot270, kEnlarge2 };

struct Case {
  Content content;
  Op op;
};

const std::vector<uint8_t>& pixels(Content c) {
  static std::map<Content, std::vector<uint8_t>> made;
  auto& v = made[c];
  if (v.empty()) {
    v = c == Content::kText    ? bench::textPage()
        : c == Content::kPhoto ? bench::photoPage()
                               : bench::noisePage(kBw600);
  }
  return v;
}

bench::Page outputPage(Op op) {
  bench::Page o = kBw600;
  if (op == Op::kRot90 || op == Op::kRot270) std::swap(o.width, o.height);
  if (op == Op::kEnlarge2) {
    o.width *= 2;
    o.height *= 2;
  }
  return o;
}

bool oursOnce(const Case& c, std::vector<uint8_t>& out) {
  return bench::runChain(
      kBw600, pixels(c.content), out,
      [&](vek::VEK_Manager& m, vek::VEK_Engine* reader) -> vek::VEK_Engine* {
        switch (c.op) {
          case Op::kRot90: return vek::VEK_Rotate90(&m).engine(reader, 90);
          case Op::kRot180: return vek::VEK_Rotate90(&m).engine(reader, 180);
          case Op::kRot270: return vek::VEK_Rotate90(&m).engine(reader, 270);
          case Op::kEnlarge2: break;
        }
        vek::VEK_Engine* e = vek::VEK_ScaleWidthNN(&m).engine(reader, kBw600.width * 2);
        return e == nullptr ? e : vek::VEK_ScaleHeightNN(&m).engine(e, kBw600.height * 2);
      });
}

void BM_Bilevel(benchmark::State& state, Case c) {
  std::vector<uint8_t> out(bench::planeBytes(outputPage(c.op)));
  if (!oursOnce(c, out)) {
    state.SkipWithError("the chain failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(oursOnce(c, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

const std::string& workDir() {
  static const bench::WorkDir dir("bilevel");
  return dir.path;
}

/// Writes the page of \p c as in.pbm, once for a run of cases on the same pixels;
/// \returns its path or "".
std::string pbmInput(Content c) {
  static const std::vector<uint8_t>* written = nullptr;
  if (workDir().empty()) return "";
  const std::string in = workDir() + "/in.pbm";
  const std::vector<uint8_t>& data = pixels(c);
  if (written == &data) return in;
  written = nullptr;
  if (!bench::writePnm(in, kBw600.width, kBw600.height, 1, 1, data)) return "";
  written = &data;
  return in;
}

void BM_Netpbm(benchmark::State& state, Case c) {
  const char* program = c.op == Op::kEnlarge2 ? "pamenlarge" : "pamflip";
  if (!bench::onPath(program) || !bench::onPath("pamflip")) {
    state.SkipWithError("netpbm is not on PATH");
    return;
  }
  const std::string in = pbmInput(c.content);
  if (in.empty()) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  std::vector<std::string> work;
  switch (c.op) {
    case Op::kRot90: work = {"pamflip", "-cw", in}; break;
    case Op::kRot180: work = {"pamflip", "-r180", in}; break;
    case Op::kRot270: work = {"pamflip", "-ccw", in}; break;
    case Op::kEnlarge2: work = {"pamenlarge", "2", in}; break;
  }
  std::vector<uint8_t> out(bench::planeBytes(outputPage(c.op)));
  const bench::SideBySide t = bench::timeBeside(
      state,
      [&] {
        return bench::runProgram({"pamflip", "-null", in}, "/dev/null");
      },
      [&] { return bench::runProgram(work, "/dev/null"); }, [&] { oursOnce(c, out); }, nullptr,
      "netpbm failed");
  if (!t.ok) return;
  state.counters["base_cpu_ms"] = t.copy * 1e3;
  state.counters["work_cpu_ms"] = t.work * 1e3;
  state.counters["net_ms"] = t.net * 1e3;
  state.counters["ours_ms"] = t.ours * 1e3;
  state.counters["ratio"] = t.net / t.ours;
}

[[maybe_unused]] const bool registered = [] {
  const std::pair<const char*, Content> contents[] = {
      {"Text", Content::kText}, {"Photo", Content::kPhoto}, {"Noise", Content::kNoise}};
  const std::pair<const char*, Op> ops[] = {{"Rot90", Op::kRot90},
                                            {"Rot180", Op::kRot180},
                                            {"Rot270", Op::kRot270},
                                            {"Enlarge2", Op::kEnlarge2}};
  for (const auto& [content_name, content] : contents) {
    for (const auto& [op_name, op] : ops) {
      const std::string name = std::string(op_name) + "/A4Bw600" + content_name;
      benchmark::RegisterBenchmark(("BM_Bilevel/" + name).c_str(), BM_Bilevel, Case{content, op})
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_Netpbm/" + name).c_str(), BM_Netpbm, Case{content, op})
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
