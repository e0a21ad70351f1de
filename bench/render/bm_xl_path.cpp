// bench/render/bm_xl_path.cpp - path serialising: packed point lists and the clip cache
// A 1,000,000-point polyline of small random steps (relative signed bytes, a chunk per
// 65535 points), the same polyline with a far jump every 1000 points (fit origin moves),
// (there and back), a path of 10,000 Bézier curves from the engine's path object, and one complex
// clip applied again between rectangle clips. Reported: points per second, bytes per point and clip
// changes per second.

#include "bench_null_job.h"
#include "qvrender/xl_clip.h"

#include "host/printhost.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace bm_xl_path {

std::vector<POINTL> Polyline(size_t n, bool jumps) {
  std::mt19937 rng(6111);
  std::vector<POINTL> out(n);
  POINTL p{2000, 3000};
  for (size_t i = 0; i < n; ++i) {
    p.x += LONG(rng() % 41) - 20;
    p.y += LONG(rng() % 41) - 20;
    if (jumps && i % 1000 == 999) p.x += (i / 1000) % 2 == 0 ? 100000 : -100000;
    out[i] = p;
  }
  return out;
}

void BM_XlLinePath(benchmark::State& state) {
  const std::vector<POINTL> line = Polyline(1000000, state.range(0) != 0);
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    POINTL current{2000, 3000};
    if (XlWriteLinePath(pdev, DWORD(line.size()), line.data(), &current) != 0) {
      state.SkipWithError("a write failed");
      break;
    }
    OutFlush(pdev->output);
  }
  const double points = double(line.size()) * double(state.iterations());
  state.counters["points_per_s"] = benchmark::Counter(points, benchmark::Counter::kIsRate);
  state.counters["bytes_per_point"] = double(job.bytes() - before) / points;
}
BENCHMARK(BM_XlLinePath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_XlBezierPath(benchmark::State& state) {
  std::mt19937 rng(6112);
  host::FigureSpec fig;
  fig.beziers = true;
  POINTL p{1000, 1000};
  fig.points.push_back(p);
  for (int i = 0; i < 30000; ++i) {
    p.x += LONG(rng() % 61) - 30;
    p.y += LONG(rng() % 61) - 30;
    fig.points.push_back(p);
  }
  host::DdiArena arena;
  benchrender::NullPrinterJob job;
  PATHOBJ* path = arena.path({fig});
  Qvpf::RenderPDev* pdev = job.pdev();
  for (auto _ : state) {
    if (XlWritePath(pdev, path, nullptr, 0) != 1) {
      state.SkipWithError("a write failed");
      break;
    }
    OutFlush(pdev->output);
  }
  state.counters["points_per_s"] = benchmark::Counter(
      double(fig.points.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XlBezierPath)->Unit(benchmark::kMillisecond);

void BM_ClipReuse(benchmark::State& state) {
  host::DdiArena arena;
  std::vector<RECTL> rects;
  for (LONG i = 0; i < 200; ++i) rects.push_back(RECTL{i * 20, i * 10, i * 20 + 15, i * 10 + 300});
  CLIPOBJ* complex = arena.clip(rects, RECTL{0, 0, 4000, 2300});
  CLIPOBJ* rect = arena.clip({RECTL{100, 100, 900, 900}}, RECTL{100, 100, 900, 900});
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  pdev->heap = HeapCreate(0, 0, 0);
  pdev->clipKind = 3;
  int64_t changes = 0;
  for (auto _ : state) {
    // The same complex clip twice (the second from the cache), then a rectangle.
    if (ClipApply(pdev, complex, nullptr, nullptr) != 1 ||
        ClipApply(pdev, complex, nullptr, nullptr) != 1 ||
        ClipApply(pdev, rect, nullptr, nullptr) != 1) {
      state.SkipWithError("a clip failed");
      break;
    }
    changes += 3;
  }
  OutFlush(pdev->output);
  ClipPathCacheFree(pdev);
  HeapDestroy(pdev->heap);
  pdev->heap = nullptr;
  state.counters["clip_changes_per_s"] =
      benchmark::Counter(double(changes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipReuse);

}  // namespace bm_xl_path
