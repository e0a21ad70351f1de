// bench/render/bm_vector_page.cpp - a vector page through the path drawing entry
// 100,000 filled 10-pixel rectangles in 256 colours (in groups of 100, every other group
// under one complex clip of 200 rectangles, the rest unclipped), a stroked polyline of
// 1,000,000 points and a stroked path of 10,000 Bézier curves, on 600 dpi pages of the
// sample printer's started job. Each page starts with the device clip unknown. Reported:
// page time, points per second, clip changes per second and stream bytes per page. Beside
// it Ghostscript's pxlcolor device renders the same page from a PostScript file; its
// process start-up is measured on an empty page, to be taken off.

#include "bench_ghostscript.h"
#include "bench_started_job.h"

#include "qvrender/rm_output.h"
#include "qvrender/rm_strokefill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bm_vector_page {

constexpr int kRects = 100000, kGroup = 100, kColumns = 400;
constexpr LONG kRectSize = 10, kRectStep = 12, kLeft = 300, kTop = 300;
constexpr int kPolylinePoints = 1000000, kCurves = 10000;
constexpr int kClipRects = 200;

ULONG ColourOf(int i) {
  const ULONG v = ULONG(i) * 2654435761u;
  return (v >> 8) & 0xFFFFFF;
}

RECTL RectOf(int i) {
  const LONG x = kLeft + kRectStep * (i % kColumns), y = kTop + kRectStep * (i / kColumns);
  return {x, y, x + kRectSize, y + kRectSize};
}

std::vector<RECTL> ClipRects() {
  std::vector<RECTL> out;
  for (LONG i = 0; i < kClipRects; ++i)
    out.push_back(RECTL{kLeft + i * 24, kTop + i * 15, kLeft + i * 24 + 300, kTop + i * 15 + 600});
  return out;
}

std::vector<POINTL> Walk(size_t n, unsigned seed, LONG step, POINTL from) {
  std::mt19937 rng(seed);
  std::vector<POINTL> out(n);
  POINTL p = from;
  for (size_t i = 0; i < n; ++i) {
    p.x = std::clamp<LONG>(p.x + LONG(rng() % (2 * step + 1)) - step, 100, 5000);
    p.y = std::clamp<LONG>(p.y + LONG(rng() % (2 * step + 1)) - step, 100, 6500);
    out[i] = p;
  }
  return out;
}

/// The page's figures, shared by the driver run and the PostScript file.
struct VectorPage {
  VectorPage()
      : clip(ClipRects()),
        polyline(Walk(kPolylinePoints, 6111, 20, POINTL{2500, 3300})),
        curves(Walk(size_t(kCurves) * 3 + 1, 6112, 30, POINTL{1000, 5000})) {}
  std::vector<RECTL> clip;
  std::vector<POINTL> polyline;
  std::vector<POINTL> curves;  // a start, then three points a curve
};

const VectorPage& Page() {
  static const VectorPage page;
  return page;
}

void BM_VectorPage(benchmark::State& state) {
  bench_render::StartedJob job;
  if (!job.started) {
    state.SkipWithError("the sample job does not start");
    return;
  }
  const VectorPage& page = Page();
  host::DdiArena arena;
  std::vector<PATHOBJ*> rects;
  rects.reserve(kRects);
  for (int i = 0; i < kRects; ++i) {
    const RECTL r = RectOf(i);
    rects.push_back(
        arena.path({{{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}},
                     false,
                     true}}));
  }
  std::vector<BRUSHOBJ*> brushes;
  for (int i = 0; i < 256; ++i) brushes.push_back(arena.brush(ColourOf(i)));
  CLIPOBJ* complex = arena.clip(page.clip, RECTL{0, 0, 5100, 6600});
  host::FigureSpec line;
  line.points = page.polyline;
  PATHOBJ* polyline = arena.path({line});
  host::FigureSpec curve;
  curve.points = page.curves;
  curve.beziers = true;
  PATHOBJ* curves = arena.path({curve});
  BRUSHOBJ* black = arena.brush(0);
  LINEATTRS pen{};
  constexpr MIX kCopyPen = R2_COPYPEN << 8 | R2_COPYPEN;

  uint64_t points = 0, clipChanges = 0, pages = 0;
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    job.ctx->clipKind = 3;  // as at a page start
    for (int i = 0; i < kRects; ++i) {
      CLIPOBJ* clip = (i / kGroup) % 2 == 0 ? complex : nullptr;
      if (!RenderStrokeFillPath(&job.surface, rects[size_t(i)], clip, nullptr, nullptr, nullptr,
                                brushes[size_t(i) % 256], nullptr, kCopyPen, FP_WINDINGMODE, 2)) {
        state.SkipWithError("a rectangle failed");
        return;
      }
    }
    if (!RenderStrokeFillPath(&job.surface, polyline, nullptr, nullptr, black, &pen, nullptr,
                              nullptr, kCopyPen, 0, 1) ||
        !RenderStrokeFillPath(&job.surface, curves, nullptr, nullptr, black, &pen, nullptr, nullptr,
                              kCopyPen, 0, 1)) {
      state.SkipWithError("a stroke failed");
      return;
    }
    job.BeginPage();
    points += uint64_t(kRects) * 4 + page.polyline.size() + page.curves.size();
    clipChanges += kRects / kGroup;
    ++pages;
  }
  OutFlush(job.ctx->output);
  state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
  state.counters["clip_changes/s"] =
      benchmark::Counter(double(clipChanges), benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = pages == 0 ? 0 : double(job.bytes() - before) / double(pages);
}
BENCHMARK(BM_VectorPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// --- Ghostscript's pxlcolor device beside it ---------------------------------------

/// The same page (or an empty one) in PostScript: pixels at 600 dpi from the top left.
std::filesystem::path WritePostScript(bool withPage) {
  const std::filesystem::path ps = std::filesystem::temp_directory_path() /
                                   (withPage ? "qv_bm_vector.ps" : "qv_bm_vector_empty.ps");
  std::ofstream out(ps);
  out << "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
         "0 792 translate 0.12 -0.12 scale\n"  // 72 / 600, y downwards
         "/F { setrgbcolor rectfill } bind def\n/L /lineto load def\n/C /curveto load def\n";
  if (withPage) {
    out << "/K { ";
    for (const RECTL& r : Page().clip)
      out << r.left << ' ' << r.top << ' ' << r.right - r.left << ' ' << r.bottom - r.top << ' ';
    out << "} bind def\n0 setlinewidth\n";
    for (int g = 0; g < kRects / kGroup; ++g) {
      const bool clipped = g % 2 == 0;
      if (clipped) out << "gsave [K] rectclip\n";
      for (int i = g * kGroup; i < (g + 1) * kGroup; ++i) {
        const RECTL r = RectOf(i);
        const ULONG c = ColourOf(i % 256);
        out << r.left << ' ' << r.top << ' ' << kRectSize << ' ' << kRectSize << ' '
            << (c & 0xFF) / 255.0 << ' ' << ((c >> 8) & 0xFF) / 255.0 << ' '
            << ((c >> 16) & 0xFF) / 255.0 << " F\n";
      }
      if (clipped) out << "grestore\n";
    }
    out << "0 setgray newpath\n";
    const std::vector<POINTL>& line = Page().polyline;
    out << line[0].x << ' ' << line[0].y << " moveto\n";
    for (size_t i = 1; i < line.size(); ++i) out << line[i].x << ' ' << line[i].y << " L\n";
    out << "stroke newpath\n";
    const std::vector<POINTL>& curves = Page().curves;
    out << curves[0].x << ' ' << curves[0].y << " moveto\n";
    for (size_t i = 1; i + 2 < curves.size(); i += 3)
      out << curves[i].x << ' ' << curves[i].y << ' ' << curves[i + 1].x << ' ' << curves[i + 1].y
          << ' ' << curves[i + 2].x << ' ' << curves[i + 2].y << " C\n";
    out << "stroke\n";
  }
  out << "showpage\n";
  return ps;
}

void RunGhostscript(benchmark::State& state, bool withPage) {
  if (!bench_ghostscript::GhostscriptInstalled(state)) return;
  if (!bench_ghostscript::RunPxlColor(state, WritePostScript(withPage))) return;
  if (withPage)
    state.counters["points/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) *
            double(uint64_t(kRects) * 4 + Page().polyline.size() + Page().curves.size()),
        benchmark::Counter::kIsRate);
}

void BM_GhostscriptPxlColorVectorPage(benchmark::State& state) { RunGhostscript(state, true); }
BENCHMARK(BM_GhostscriptPxlColorVectorPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_GhostscriptPxlColorEmptyVectorPage(benchmark::State& state) {
  RunGhostscript(state, false);
}
BENCHMARK(BM_GhostscriptPxlColorEmptyVectorPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace bm_vector_page
