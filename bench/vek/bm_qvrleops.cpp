// bench/vek/bm_qvrleops.cpp - NOT, central crop, quarter turn and OR of an A4 600 dpi text
// page held as `qv_rle`, done on its runs, beside netpbm and vips on the raster page.
//
// The text page of bm_page.h (4960 x 7016, one bit) is encoded once; our side reads the
// coded page from memory, runs the operation on the runs and reads the coded result, the
// least processor time of five runs (ours_ms). The second page of the OR is the same page
// moved down by 37 lines. The peers work on the raster page with one thread, as in
// bm_rotate.cpp: `pnminvert` and `pamcut` (the middle half of the page), writing into
// /dev/null, beside the same program on a 1 x 1 PBM (its start-up alone, so that their net
// time keeps reading and writing the page, as ours keeps reading and writing the runs); `vips rot
// d90` and `vips boolean ... or` beside `vips copy` of the page, on vips's own mapped format in
// /dev/shm (vips holds a one-bit page as one byte a pixel). Counters: base_cpu_ms, op_cpu_ms,
// net_ms = op - base, ours_ms, ratio = net_ms / ours_ms and ink_percent, the share of set
// pixels of the page.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "core/crop/source/vek_crop.h"
#include "core/operation/source/vek_qvrleoperation.h"
#include "core/rotate/source/vek_rotate90.h"
#include "vek/vek_memory.h"
#include "vek/vek_operation.h"
#include "vek/vek_qvrlecodec.h"

namespace {

using bench::kBw600;

enum class Op { kNot, kCrop, kRot90, kOr };

const std::vector<uint8_t>& rasterPage(int which) {
  static const std::vector<uint8_t> first = bench::textPage();
  static const std::vector<uint8_t> second = [] {
    const uint64_t line = bench::lineBytes(kBw600);
    std::vector<uint8_t> moved(first.size(), 0);
    std::copy(first.begin(), first.end() - 37 * line, moved.begin() + 37 * line);
    return moved;
  }();
  return which == 0 ? first : second;
}

void codedHeader(vek::VEK_Header& h) {
  h.width = kBw600.width;
  h.height = kBw600.height;
  h.bits_per_sample = 1;
  h.channels = 1;
  h.encode_type(vek::VEK_EncodeType_qv_rle::instance());
}

/// The page as `qv_rle` bytes, encoded once by the library.
const std::vector<uint8_t>& codedPage(int which) {
  static std::vector<uint8_t> coded[2];
  std::vector<uint8_t>& c = coded[which];
  if (!c.empty()) return c;
  vek::VEK_DefaultManager m;
  vek::VEK_Header h(&m);
  h.width = kBw600.width;
  h.height = kBw600.height;
  h.bits_per_sample = 1;
  h.channels = 1;
  const std::vector<uint8_t>& raster = rasterPage(which);
  vek::VEK_Engine* r = vek::VEK_ReadMemory(&m).engine(&h, raster.data(), raster.size(), nullptr);
  vek::VEK_Engine* e = r == nullptr ? nullptr : vek::VEK_EncodeQVRLE(&m).engine(r);
  vek::VEK_SrcBuffer* src = e == nullptr ? nullptr : e->src_buffer();
  for (uint64_t n = 0; src != nullptr;) {
    const uint8_t* p = src->get_block(&n);
    if (p == nullptr || n == 0) break;
    c.insert(c.end(), p, p + n);
    src->release();
  }
  if (src != nullptr) src->end();
  vek::VEK_Status status(&m);
  m.terminate(status);
  return c;
}

double inkPercent() {
  uint64_t set = 0;
  for (uint8_t b : rasterPage(0)) set += static_cast<uint64_t>(__builtin_popcount(b));
  return 100.0 * static_cast<double>(set) / static_cast<double>(kBw600.width * kBw600.height);
}

/// One run of \p op on the coded page(s); \returns the coded bytes that came out (0 on a
/// failure).
uint64_t runOnRuns(Op op) {
  vek::VEK_DefaultManager m;
  vek::VEK_Header h(&m);
  codedHeader(h);
  auto reader = [&](int which) {
    const std::vector<uint8_t>& c = codedPage(which);
    return vek::VEK_ReadMemory(&m).engine(&h, c.data(), c.size(), nullptr);
  };
  vek::VEK_Engine* end = nullptr;
  switch (op) {
    case Op::kNot: end = vek::VEK_Not(&m).engine(reader(0)); break;
    case Op::kCrop:
      end = vek::VEK_Crop(&m).engine(reader(0), kBw600.width / 4, kBw600.height / 4,
                                     kBw600.width / 2, kBw600.height / 2);
      break;
    case Op::kRot90: end = vek::VEK_Rotate90(&m).engine(reader(0), 90); break;
    case Op::kOr: end = vek::VEK_OrQVRLE(&m).engine(reader(0), reader(1)); break;
  }
  uint64_t bytes = 0;
  vek::VEK_SrcBuffer* src = end == nullptr ? nullptr : end->src_buffer();
  for (uint64_t n = 0; src != nullptr;) {
    const uint8_t* p = src->get_block(&n);
    if (p == nullptr || n == 0) break;
    benchmark::DoNotOptimize(p);
    bytes += n;
    src->release();
  }
  if (src != nullptr) src->end();
  vek::VEK_Status status(&m);
  return m.terminate(status) ? bytes : 0;
}

void BM_QVRLEOp(benchmark::State& state, Op op) {
  if (runOnRuns(op) == 0) {
    state.SkipWithError("the operation failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(runOnRuns(op));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(codedPage(0).size()));
  state.counters["ink_percent"] = inkPercent();
}

// ---- peers -----------------------------------------------------------------------------

const std::string& workDir() {
  static const bench::WorkDir dir("qvrle");
  return dir.path;
}

/// Writes both pages as PBM and, when vips is there, as vips files, once.
bool writeInputs() {
  static int state = 0;  // 0 not yet, 1 written, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  const std::string& d = workDir();
  if (d.empty()) return false;
  {
    std::ofstream tiny(d + "/tiny.pbm", std::ios::binary);
    tiny << "P4\n1 1\n" << '\0';
    if (!tiny) return false;
  }
  for (int which : {0, 1}) {
    const std::string name = d + "/in" + std::to_string(which);
    std::ofstream f(name + ".pbm", std::ios::binary);
    f << "P4\n" << kBw600.width << ' ' << kBw600.height << '\n';
    const std::vector<uint8_t>& page = rasterPage(which);
    f.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    f.close();
    if (!f) return false;
    if (bench::onPath("vips") && !bench::vips({"copy", name + ".pbm", name + ".v"}).ok) {
      return false;
    }
  }
  state = 1;
  return true;
}

void BM_PeerOp(benchmark::State& state, Op op) {
  const bool vips = op == Op::kRot90 || op == Op::kOr;
  if (!bench::onPath(vips ? "vips" : "pnminvert")) {
    state.SkipWithError("the peer is not on PATH");
    return;
  }
  if (!writeInputs()) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  const std::string& d = workDir();
  const std::string in = d + "/in0", out = d + "/out.v";
  double base = 1e9, work = 1e9;
  for (auto _ : state) {
    bench::Run b, w;
    switch (op) {
      case Op::kNot:
        b = bench::runProgram({"pnminvert", d + "/tiny.pbm"}, "/dev/null");
        w = bench::runProgram({"pnminvert", in + ".pbm"}, "/dev/null");
        break;
      case Op::kCrop:
        b = bench::runProgram({"pamcut", "-left", "0", d + "/tiny.pbm"}, "/dev/null");
        w = bench::runProgram(
            {"pamcut", "-left", std::to_string(kBw600.width / 4), "-top",
             std::to_string(kBw600.height / 4), "-width", std::to_string(kBw600.width / 2),
             "-height", std::to_string(kBw600.height / 2), in + ".pbm"},
            "/dev/null");
        break;
      case Op::kRot90:
        b = bench::vips({"copy", in + ".v", out});
        w = bench::vips({"rot", in + ".v", out, "d90"});
        break;
      case Op::kOr:
        b = bench::vips({"copy", in + ".v", out});
        w = bench::vips({"boolean", in + ".v", d + "/in1.v", out, "or"});
        break;
    }
    if (!b.ok || !w.ok) {
      state.SkipWithError("the peer failed");
      return;
    }
    state.SetIterationTime(w.wall);
    base = std::min(base, b.cpu);
    work = std::min(work, w.cpu);
  }
  const double ours = bench::leastSeconds(5, [&] { runOnRuns(op); });
  state.counters["base_cpu_ms"] = base * 1e3;
  state.counters["op_cpu_ms"] = work * 1e3;
  state.counters["net_ms"] = (work - base) * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = (work - base) / ours;
  state.counters["ink_percent"] = inkPercent();
}

[[maybe_unused]] const bool registered = [] {
  struct Entry {
    const char* name;
    Op op;
    const char* peer;
  };
  for (const Entry& e :
       {Entry{"Not", Op::kNot, "Pnminvert"}, Entry{"CentralCrop", Op::kCrop, "Pamcut"},
        Entry{"Rotate90", Op::kRot90, "VipsRot"}, Entry{"OrTwoPages", Op::kOr, "VipsBoolean"}}) {
    benchmark::RegisterBenchmark((std::string("BM_QVRLEOp/") + e.name).c_str(), BM_QVRLEOp, e.op)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Peer") + e.peer + "/" + e.name).c_str(),
                                 BM_PeerOp, e.op)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
