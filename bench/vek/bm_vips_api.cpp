// bench/vek/bm_vips_api.cpp - colour and gray pages through our chains beside libvips' C API
// Every case runs one operation on the same pixels through read -> engine -> write and
// through libvips (vips_crop, vips_rot, vips_flip, vips_cast from an image over our input
// memory into an image over an output buffer of the same size, one thread, no operation
// cache). Each iteration runs both sides once, in turn first, and takes the processor
// time of this process for each (libvips' worker threads included), which a loaded
// machine disturbs less than wall time. Counters: ours_ms and vips_ms (medians over the
// iterations) and ratio = vips_ms / ours_ms, so above 1 means ours is faster. The two
// outputs are compared byte for byte once before timing. The pass-through cases set our
// read -> pass-through -> write chain against one memcpy of the page (memcpy_ms). BM_VekOp
// runs our side alone, for profiling.
#ifdef QV_HAVE_VIPS

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bm_page.h"
#include "bm_peer.h"
#include "core/crop/source/vek_crop.h"
#include "core/mirror/source/vek_mirrory.h"
#include "core/rotate/source/vek_rotate90.h"
#include "vek/vek_convertdatatype.h"

namespace vips_api {

using bench::Page;

enum class Op { kPass, kCrop, kRot90, kRot180, kRot270, kFlipY, kCast16 };

struct ApiCase {
  Page page;
  Op op;
};

// A twentieth of each side is cut away at every edge.
struct CropBox {
  uint64_t x, y, width, height;
};
CropBox cropBox(const Page& p) {
  return {p.width / 20, p.height / 20, p.width - p.width / 10, p.height - p.height / 10};
}

Page outputPage(const ApiCase& c) {
  Page o = c.page;
  if (c.op == Op::kRot90 || c.op == Op::kRot270) std::swap(o.width, o.height);
  if (c.op == Op::kCrop) {
    const CropBox b = cropBox(c.page);
    o.width = b.width;
    o.height = b.height;
  }
  if (c.op == Op::kCast16) o.bits = 16;
  return o;
}

const std::vector<uint8_t>& pagePixels(const Page& p) {
  static std::vector<std::pair<Page, std::vector<uint8_t>>> made;
  for (auto& [page, data] : made) {
    if (page.width == p.width && page.bits == p.bits && page.channels == p.channels) return data;
  }
  made.emplace_back(p, bench::noisePage(p));
  return made.back().second;
}

bool oursOnce(const ApiCase& c, std::vector<uint8_t>& out) {
  const auto step = [&](vek::VEK_Manager& m, vek::VEK_Engine* reader) -> vek::VEK_Engine* {
    switch (c.op) {
      case Op::kPass: return vek::VEK_Nop(&m).engine(reader->header(), reader->src_buffer());
      case Op::kCrop: {
        const CropBox b = cropBox(c.page);
        return vek::VEK_Crop(&m).engine(reader, b.x, b.y, b.width, b.height);
      }
      case Op::kRot90: return vek::VEK_Rotate90(&m).engine(reader, 90);
      case Op::kRot180: return vek::VEK_Rotate90(&m).engine(reader, 180);
      case Op::kRot270: return vek::VEK_Rotate90(&m).engine(reader, 270);
      case Op::kFlipY: return vek::VEK_MirrorY(&m).engine(reader);
      case Op::kCast16:
        return vek::VEK_ConvertDataType(&m).engine(reader, vek::VEK_DataType_u_integer::instance(),
                                                   16, 1.0, 0.0);
    }
    return nullptr;
  };
  return bench::runChain(c.page, pagePixels(c.page), out, step);
}

VipsBandFormat vipsFormat(uint16_t bits) {
  return bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
}

/// The pass-through cases copy with memcpy instead.
bool peerOnce(const ApiCase& c, std::vector<uint8_t>& out) {
  const std::vector<uint8_t>& in = pagePixels(c.page);
  if (c.op == Op::kPass) {
    std::memcpy(out.data(), in.data(), in.size());
    return true;
  }
  const Page& p = c.page;
  const Page o = outputPage(c);
  VipsImage* image =
      vips_image_new_from_memory(in.data(), in.size(), static_cast<int>(p.width),
                                 static_cast<int>(p.height), p.channels, vipsFormat(p.bits));
  if (image == nullptr) return false;
  VipsImage* result = nullptr;
  int failed = 0;
  switch (c.op) {
    case Op::kCrop: {
      const CropBox b = cropBox(p);
      failed = vips_crop(image, &result, static_cast<int>(b.x), static_cast<int>(b.y),
                         static_cast<int>(b.width), static_cast<int>(b.height), nullptr);
      break;
    }
    case Op::kRot90: failed = vips_rot(image, &result, VIPS_ANGLE_D90, nullptr); break;
    case Op::kRot180: failed = vips_rot(image, &result, VIPS_ANGLE_D180, nullptr); break;
    case Op::kRot270: failed = vips_rot(image, &result, VIPS_ANGLE_D270, nullptr); break;
    case Op::kFlipY: failed = vips_flip(image, &result, VIPS_DIRECTION_VERTICAL, nullptr); break;
    case Op::kCast16: failed = vips_cast(image, &result, VIPS_FORMAT_USHORT, nullptr); break;
    case Op::kPass: break;
  }
  VipsImage* target = failed != 0 ? nullptr
                                  : vips_image_new_from_memory(
                                        out.data(), out.size(), static_cast<int>(o.width),
                                        static_cast<int>(o.height), o.channels, vipsFormat(o.bits));
  const bool ok = target != nullptr && vips_image_write(result, target) == 0;
  if (target != nullptr) g_object_unref(target);
  if (result != nullptr) g_object_unref(result);
  g_object_unref(image);
  return ok;
}

bool vipsReady() {
  static const bool ready = [] {
    setenv("VIPS_CONCURRENCY", "1", 1);
    if (VIPS_INIT("vek_bench") != 0) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  return ready;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_VipsApi(benchmark::State& state, ApiCase c) {
  if (!vipsReady()) {
    state.SkipWithError("libvips did not start");
    return;
  }
  std::vector<uint8_t> ours(bench::planeBytes(outputPage(c)));
  std::vector<uint8_t> peer(ours.size(), 0xA5);
  if (!oursOnce(c, ours) || !peerOnce(c, peer)) {
    state.SkipWithError("a side failed");
    return;
  }
  if (ours != peer) {
    state.SkipWithError("the outputs differ");
    return;
  }
  std::vector<double> our_times, peer_times;
  bool ok = true;
  for (auto _ : state) {
    const auto timed = [&](auto&& run) {
      const double t0 = bench::processSeconds();
      ok = run() && ok;
      return bench::processSeconds() - t0;
    };
    double mine = 0, theirs = 0;
    if (our_times.size() % 2 == 0) {
      mine = timed([&] { return oursOnce(c, ours); });
      theirs = timed([&] { return peerOnce(c, peer); });
    } else {
      theirs = timed([&] { return peerOnce(c, peer); });
      mine = timed([&] { return oursOnce(c, ours); });
    }
    our_times.push_back(mine);
    peer_times.push_back(theirs);
    state.SetIterationTime(mine);
    benchmark::ClobberMemory();
  }
  if (!ok) {
    state.SkipWithError("a run failed");
    return;
  }
  const double m = median(our_times), p = median(peer_times);
  state.counters["ours_ms"] = m * 1e3;
  state.counters[c.op == Op::kPass ? "memcpy_ms" : "vips_ms"] = p * 1e3;
  state.counters["ratio"] = p / m;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ours.size()));
}

/// Our side alone, repeated as often as the library likes: the case to profile.
void BM_VekOp(benchmark::State& state, ApiCase c) {
  std::vector<uint8_t> out(bench::planeBytes(outputPage(c)));
  pagePixels(c.page);  // made before the timing
  for (auto _ : state) {
    if (!oursOnce(c, out)) {
      state.SkipWithError("the chain failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

[[maybe_unused]] const bool registered_vips_api = [] {
  struct Source {
    const char* name;
    Page page;
  };
  const Source sources[] = {
      {"A4Gray300", {2480, 3508, 8, 1}},    {"A4Rgb300", {2480, 3508, 8, 3}},
      {"A4Rgb48x300", {2480, 3508, 16, 3}}, {"A4Gray600", {4960, 7016, 8, 1}},
      {"A4Rgb600", {4960, 7016, 8, 3}},     {"A4Rgb48x600", {4960, 7016, 16, 3}},
  };
  const std::pair<const char*, Op> ops[] = {
      {"Pass", Op::kPass},     {"Crop", Op::kCrop},     {"Rot90", Op::kRot90},
      {"Rot180", Op::kRot180}, {"Rot270", Op::kRot270}, {"FlipY", Op::kFlipY},
      {"Cast16", Op::kCast16},
  };
  for (const Source& s : sources) {
    for (const auto& [op_name, op] : ops) {
      if (op == Op::kCast16 && s.page.bits != 8) continue;
      const std::string name = std::string("BM_VipsApi/") + op_name + "/" + s.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_VipsApi, ApiCase{s.page, op})
          ->UseManualTime()
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((std::string("BM_VekOp/") + op_name + "/" + s.name).c_str(),
                                   BM_VekOp, ApiCase{s.page, op})
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace vips_api

#endif  // QV_HAVE_VIPS
