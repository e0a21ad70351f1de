// bench/vek/bm_edgeerase.cpp - the edge erase of a scanned page: two keep rectangles of 0
// overwritten into a frame of 255, the frame ORed onto the page, beside vips and netpbm.
//
// Pages: A4 at 300 dpi gray and 24-bit colour (noise), A4 at 600 dpi one bit (the text page
// of bm_page.h); margins of 10 mm on each side and no centre margin, so the keep windows
// are W - 2L wide and (H - 2T) / 2 high, at (L, T) and (L, H / 2). Our side builds the
// frame and the keep image from constant colours, overwrites and ORs, reading the page from
// memory and writing the result to memory (ours_ms: the least processor time of five runs,
// one thread). The peers run the same composite on files in /dev/shm, the white frame and
// the black keep image written once beforehand: `vips insert` twice and `vips boolean ...
// or` (VIPS_CONCURRENCY=1, on vips's own format), and `pamcomp` twice and `pamarith -or`
// (`-and` for PBM, whose set bit is sample 0). Their cost is the children's processor time,
// less that of the same three programs on a 1 x 1 image (start-up alone). Counters:
// startup_cpu_ms, work_cpu_ms, net_ms, ours_ms and ratio = net_ms / ours_ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "vek/vek_constantcolor.h"
#include "vek/vek_operation.h"

namespace {

using bench::Page;

constexpr Page kGray300{2480, 3508, 8, 1};

struct Margins {
  uint64_t left, top, keep_width, keep_height, second_top;
};

Margins marginsOf(const Page& p) {
  const double dpi = p.bits == 1 ? 600.0 : 300.0;
  const auto px = static_cast<uint64_t>(10.0 * dpi / 25.4);
  return {px, px, p.width - 2 * px, (p.height - 2 * px) / 2, p.height / 2};
}

const std::vector<uint8_t>& pagePixels(const Page& p) {
  static std::map<uint64_t, std::vector<uint8_t>> made;
  auto& v = made[p.width * 16 + p.channels];
  if (v.empty()) v = p.bits == 1 ? bench::textPage() : bench::noisePage(p);
  return v;
}

const vek::VEK_ColorType* colorOf(const Page& p) {
  if (p.channels == 3) return vek::VEK_ColorType_s_rgb::instance();
  return vek::VEK_ColorType_gray::instance();
}

/// The composite on our engines; false when the chain failed.
bool eraseOnce(const Page& p, std::vector<uint8_t>& out) {
  const Margins g = marginsOf(p);
  return bench::runChain(
      p, pagePixels(p), out,
      [&](vek::VEK_Manager& m, vek::VEK_Engine* page) -> vek::VEK_Engine* {
        vek::VEK_Header h(&m);
        h.assign(*page->header());
        vek::VEK_Vector<unsigned int> white(&m), black(&m);
        for (int i = 0; i < 3; ++i) {
          white.push_back(255);
          black.push_back(0);
        }
        vek::VEK_Engine* frame = vek::VEK_ConstantColor(&m).engine(&h, white);
        h.width = g.keep_width;
        h.height = g.keep_height;
        vek::VEK_Engine* keep = vek::VEK_ConstantColor(&m).engine(&h, black);
        if (frame == nullptr || keep == nullptr) return nullptr;
        vek::VEK_Vector<vek::VEK_Engine*> keeps = keep->branch(2);
        if (keeps.size() != 2) return nullptr;
        const auto left = static_cast<int64_t>(g.left);
        frame = vek::VEK_Overwrite(&m).engine(frame, keeps.data()[0], left,
                                              static_cast<int64_t>(g.top));
        frame = vek::VEK_Overwrite(&m).engine(frame, keeps.data()[1], left,
                                              static_cast<int64_t>(g.second_top));
        return vek::VEK_Or(&m).engine(page, frame, 0, 0);
      },
      colorOf(p));
}

void BM_EdgeErase(benchmark::State& state, Page p) {
  std::vector<uint8_t> out(bench::planeBytes(p));
  if (!eraseOnce(p, out)) {
    state.SkipWithError("the chain failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(eraseOnce(p, out));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

// ---- peers -----------------------------------------------------------------------------

enum class Peer { kVips, kNetpbm };

std::string pnmName(const Page& p) {
  return p.bits == 1 ? ".pbm" : (p.channels == 3 ? ".ppm" : ".pgm");
}

/// Writes page, frame, keep image and 1 x 1 images of \p p into \p dir (and converts them
/// to vips files when \p vips).
bool writePeerInputs(const Page& p, const std::string& dir, bool vips) {
  const Margins g = marginsOf(p);
  const std::string ext = pnmName(p);
  const uint64_t keep_line = (uint64_t{p.channels} * p.bits * g.keep_width + 7) / 8;
  const std::vector<uint8_t> frame(bench::planeBytes(p), 0xFF), keep(keep_line * g.keep_height, 0),
      tiny(p.channels, 0);
  if (!bench::writePnm(dir + "/page" + ext, p.width, p.height, p.bits, p.channels, pagePixels(p)) ||
      !bench::writePnm(dir + "/frame" + ext, p.width, p.height, p.bits, p.channels, frame) ||
      !bench::writePnm(dir + "/keep" + ext, g.keep_width, g.keep_height, p.bits, p.channels,
                       keep) ||
      !bench::writePnm(dir + "/tiny" + ext, 1, 1, p.bits, p.channels, tiny)) {
    return false;
  }
  if (!vips) return true;
  for (const char* name : {"page", "frame", "keep", "tiny"}) {
    if (!bench::vips({"copy", dir + "/" + name + ext, dir + "/" + name + ".v"}).ok) return false;
  }
  return true;
}

/// The three steps of the composite on \p page, \p frame and \p keep (the 1 x 1 image for
/// the start-up run); \returns the summed run.
bench::Run peerComposite(Peer peer, const Page& p, const std::string& dir, bool tiny) {
  const Margins g = marginsOf(p);
  const std::string ext = peer == Peer::kVips ? ".v" : pnmName(p);
  const std::string page = dir + (tiny ? "/tiny" : "/page") + ext;
  const std::string frame = dir + (tiny ? "/tiny" : "/frame") + ext;
  const std::string keep = dir + (tiny ? "/tiny" : "/keep") + ext;
  const std::string x = tiny ? "0" : std::to_string(g.left),
                    y1 = tiny ? "0" : std::to_string(g.top),
                    y2 = tiny ? "0" : std::to_string(g.second_top);
  const std::string t1 = dir + "/t1" + ext, t2 = dir + "/t2" + ext, out = dir + "/out" + ext;
  bench::Run steps[3];
  if (peer == Peer::kVips) {
    steps[0] = bench::vips({"insert", frame, keep, t1, x, y1});
    steps[1] = bench::vips({"insert", t1, keep, t2, x, y2});
    steps[2] = bench::vips({"boolean", page, t2, out, "or"});
  } else {
    steps[0] = bench::runProgram({"pamcomp", "-xoff=" + x, "-yoff=" + y1, keep, frame}, t1);
    steps[1] = bench::runProgram({"pamcomp", "-xoff=" + x, "-yoff=" + y2, keep, t1}, t2);
    steps[2] = bench::runProgram({"pamarith", p.bits == 1 ? "-and" : "-or", page, t2}, "/dev/null");
  }
  bench::Run sum;
  sum.ok = true;
  for (const bench::Run& r : steps) {
    sum.ok = sum.ok && r.ok;
    sum.wall += r.wall;
    sum.cpu += r.cpu;
  }
  return sum;
}

void BM_PeerEdgeErase(benchmark::State& state, Page p, Peer peer) {
  if (!bench::onPath(peer == Peer::kVips ? "vips" : "pamcomp")) {
    state.SkipWithError("the peer is not on PATH");
    return;
  }
  const bench::WorkDir dir("edgeerase");
  if (dir.path.empty() || !writePeerInputs(p, dir.path, peer == Peer::kVips)) {
    state.SkipWithError("could not write the peer input");
    return;
  }
  const bench::PeerTimes t = bench::timePeer(
      state, [&] { return peerComposite(peer, p, dir.path, true); },
      [&] { return peerComposite(peer, p, dir.path, false); }, "the peer failed");
  if (!t.ok) return;
  std::vector<uint8_t> out(bench::planeBytes(p));
  const double ours = bench::leastSeconds(5, [&] { eraseOnce(p, out); });
  state.counters["startup_cpu_ms"] = t.copy * 1e3;
  state.counters["work_cpu_ms"] = t.work * 1e3;
  state.counters["net_ms"] = (t.work - t.copy) * 1e3;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["ratio"] = (t.work - t.copy) / ours;
}

[[maybe_unused]] const bool registered = [] {
  struct Entry {
    const char* name;
    Page page;
  };
  for (const Entry& e : {Entry{"Gray300", kGray300}, Entry{"Rgb300", bench::kRgb300},
                         Entry{"Bw600", bench::kBw600}}) {
    benchmark::RegisterBenchmark((std::string("BM_EdgeErase/") + e.name).c_str(), BM_EdgeErase,
                                 e.page)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [peer, name] :
         {std::pair{Peer::kVips, "Vips"}, std::pair{Peer::kNetpbm, "Netpbm"}}) {
      benchmark::RegisterBenchmark((std::string("BM_Peer") + name + "EdgeErase/" + e.name).c_str(),
                                   BM_PeerEdgeErase, e.page, peer)
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
