// bench/render/bm_blit_mask.cpp - masks of the transparent and alpha blit fall-backs for an
// A4 page at 600 dpi (4960 x 7016), 32-bit (alpha below 128), 24-bit and 8-bit (one
// transparent colour), beside libvips on one thread: extract_band of the alpha (or the
// first band), then relational_const (more than 127, or equal to the colour), written
// to memory. Times are CPU seconds of the process; the counters give both and the ratio.

#include "qvrender/rm_transparent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace bm_blit_mask {

constexpr LONG kWidth = 4960;
constexpr LONG kHeight = 7016;
constexpr uint32_t kKey = 0x5A;  // the transparent colour's byte

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The surface points into bits. Moving a Page keeps the vector's buffer and so the pointers, but a
// copy's surface would still refer to the original's pixels.
struct Page {
  ULONG bpp;
  std::vector<BYTE> bits;
  SURFOBJ so{};
};

Page MakePage(ULONG bpp) {
  Page p;
  p.bpp = bpp;
  // Rows need no padding: 4960 pixels take 4,960, 14,880 or 19,840 bytes, all multiples of four.
  const size_t stride = size_t(kWidth) * (bpp / 8);
  p.bits.resize(stride * size_t(kHeight));
  // The xorshift state must not start at zero, or it would stay zero. The fixed seed gives each
  // run the same pixels.
  uint32_t x = 2463534242u;
  for (BYTE& b : p.bits) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = BYTE(x);
  }
  // Runs of the transparent colour, as a keyed image has them.
  if (bpp != 32)
    for (size_t i = 0; i + 64 < p.bits.size(); i += 256) std::fill_n(&p.bits[i], 64, BYTE(kKey));
  p.so.sizlBitmap = {kWidth, kHeight};
  p.so.cjBits = ULONG(p.bits.size());
  p.so.pvBits = p.so.pvScan0 = p.bits.data();
  p.so.lDelta = LONG(stride);
  p.so.iBitmapFormat = bpp == 32 ? BMF_32BPP : bpp == 24 ? BMF_24BPP : BMF_8BPP;
  p.so.iType = STYPE_BITMAP;
  return p;
}

// Makes each depth once and keeps it. Adding another depth may move the stored pages, so a
// returned reference holds only until then.
const Page& PageOf(ULONG bpp) {
  static std::vector<Page> made;
  for (const Page& p : made)
    if (p.bpp == bpp) return p;
  made.push_back(MakePage(bpp));
  return made.back();
}

bool Ours(const Page& p, Qvpf::RmSurfaceCopy* copy, Qvpf::RmSurfaceCopy* mask) {
  BOOL white = FALSE;
  // All three bytes are equal, 0x5A5A5A, so the key does not depend on the channel order.
  const ULONG key = p.bpp == 24 ? kKey | kKey << 8 | kKey << 16 : kKey;
  return (p.bpp == 32 ? Qvpf::RmBuildAlphaMask(&p.so, nullptr, copy, mask, &white)
                      : Qvpf::RmBuildTransparentMask(&p.so, nullptr, key, copy, mask, &white)) ==
         1;
}

#ifdef QV_HAVE_VIPS
bool VipsReady() {
  static const bool ready = [] {
    // The variable has to be set before libvips starts, as it is read there.
    setenv("VIPS_CONCURRENCY", "1", 1);
    if (VIPS_INIT("render_bench") != 0) return false;
    vips_concurrency_set(1);
    // With the operation cache on, repeating the same call on the same image could return the
    // earlier result instead of computing it.
    vips_cache_set_max(0);
    return true;
  }();
  return ready;
}

bool Peer(const Page& p, std::vector<BYTE>& out) {
  const int bands = int(p.bpp / 8);
  VipsImage* in = vips_image_new_from_memory(p.bits.data(), p.bits.size(), kWidth, kHeight, bands,
                                             VIPS_FORMAT_UCHAR);
  if (in == nullptr) return false;
  VipsImage* band = nullptr;
  VipsImage* mask = nullptr;
  int failed = 0;
  // Band 3 is the alpha of a 32-bit page; a 24-bit page is compared by its first band alone. An
  // 8-bit page is used directly, with an extra reference so that the clean-up below can release
  // band and in alike.
  if (bands > 1)
    failed = vips_extract_band(in, &band, bands == 4 ? 3 : 0, nullptr);
  else
    band = (g_object_ref(in), in);
  if (failed == 0)
    failed = p.bpp == 32 ? vips_relational_const1(band, &mask, VIPS_OPERATION_RELATIONAL_MORE,
                                                  127.0, nullptr)
                         : vips_relational_const1(band, &mask, VIPS_OPERATION_RELATIONAL_EQUAL,
                                                  double(kKey), nullptr);
  VipsImage* target =
      failed != 0 ? nullptr
                  : vips_image_new_from_memory(out.data(), out.size(), kWidth, kHeight, 1,
                                               VIPS_FORMAT_UCHAR);
  // libvips evaluates lazily: the mask is computed only by this write into out's memory.
  const bool ok = target != nullptr && vips_image_write(mask, target) == 0;
  if (target != nullptr) g_object_unref(target);
  if (mask != nullptr) g_object_unref(mask);
  if (band != nullptr) g_object_unref(band);
  g_object_unref(in);
  return ok;
}
#endif

void BM_BlitMask(benchmark::State& state, ULONG bpp) {
  const Page& p = PageOf(bpp);
  Qvpf::RmSurfaceCopy* copy = Qvpf::RmCopySurface(&p.so);
  Qvpf::RmSurfaceCopy* mask = Qvpf::RmCreateMaskSurface(&p.so);
  if (copy == nullptr || mask == nullptr) {
    state.SkipWithError("no memory");
    return;
  }
#ifdef QV_HAVE_VIPS
  std::vector<BYTE> peer(size_t(kWidth) * size_t(kHeight));
  // An untimed trial run decides whether the peer takes part, and also takes its first-use costs.
  const bool withPeer = VipsReady() && Peer(p, peer);
#endif
  std::vector<double> mine, theirs;
  for (auto _ : state) {
    double t0 = CpuSeconds();
    if (!Ours(p, copy, mask)) {
      state.SkipWithError("the mask failed");
      break;
    }
    mine.push_back(CpuSeconds() - t0);
    // Only our time is reported as the iteration's, so the peer's run below does not enter it.
    state.SetIterationTime(mine.back());
#ifdef QV_HAVE_VIPS
    if (withPeer) {
      t0 = CpuSeconds();
      Peer(p, peer);
      theirs.push_back(CpuSeconds() - t0);
    }
#endif
    benchmark::ClobberMemory();
  }
  Qvpf::RmFreeSurfaceCopy(copy);
  Qvpf::RmFreeSurfaceCopy(mask);
  // Takes a copy to sort, leaving the samples in order. Five samples give the third smallest, and
  // none give 0.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["ours_ms"] = median(mine) * 1e3;
  if (!theirs.empty()) {
    state.counters["vips_ms"] = median(theirs) * 1e3;
    // Above 1 means ours is faster: 30 ms against 10 ms gives 3.
    state.counters["ratio"] = median(theirs) / median(mine);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(p.bits.size()));
}

BENCHMARK_CAPTURE(BM_BlitMask, A4At600Bgra32, ULONG{32})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlitMask, A4At600Rgb24, ULONG{24})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlitMask, A4At600Index8, ULONG{8})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace bm_blit_mask
