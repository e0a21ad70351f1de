// bench/render/bm_mixed_document.cpp - a 50-page text-and-graphics document, whole process
// Each A4 page holds 40 lines of TrueType text, 24 filled rectangles in colour, 12 lines,
// two Bézier strokes and a 64 x 64 colour image stretched to an inch. The document is
// printed by the qv-print program (a process of its own, from start-up to the job file)
// and, in the same iteration, the same drawing as PostScript by Ghostscript's pxlcolor
// device at 600 dpi. Reported: both times and job sizes, and their ratios
// (time_ratio = qv-print / Ghostscript over all iterations, best_time_ratio of the fastest
// run of each, which a busy machine disturbs least; cpu_ratio of the processes' user and
// system time, which waiting for a core on a shared machine leaves out; size_ratio =
// qv-print job / Ghostscript job).

#include "bench_ghostscript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace bm_mixed_document {

constexpr int kPages = 50, kTextLines = 40, kRects = 24, kLines = 12, kImageSide = 64;
// The sample prints at 300 dots per inch across and 600 down (its session's units).
constexpr double kDpiX = 300, kDpiY = 600;

const char* const kWords[] = {"alpha", "office", "device", "printer", "quality", "paper",
                              "toner", "page",   "colour", "scanner", "driver",  "queue"};

/// The text of line \p l of page \p p: about sixty characters.
std::string LineText(int p, int l) {
  std::string s;
  for (int w = 0; s.size() < 60; ++w) {
    if (!s.empty()) s += ' ';
    s += kWords[(p * 7 + l * 3 + w) % 12];
  }
  return s;
}

long Px(double points) { return static_cast<long>(points * kDpiX / 72 + 0.5); }
long Py(double points) { return static_cast<long>(points * kDpiY / 72 + 0.5); }

unsigned Colour(int p, int i) { return (0x3A5F17u * unsigned(p * 31 + i * 7 + 1)) & 0xFFFFFFu; }

/// Writes the document as a print script and as PostScript (A4, 595 x 842 points, y up).
void WriteDocument(const std::filesystem::path& script, const std::filesystem::path& ps) {
  std::ofstream q(script), s(ps);
  s << "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
       "/Helvetica findfont 10 scalefont setfont\n";
  // The image: a ramp of red across and blue down, 64 x 64, 24 bits.
  std::ostringstream pixels, hex;
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) {
      unsigned r = unsigned(x * 4), b = unsigned(y * 4);
      pixels << ' ' << ((r << 16) | b);
      char h[8];
      std::snprintf(h, sizeof h, "%02X00%02X", r, b);
      hex << h;
    }
  q << "doc \"Mixed document\"\nbrush ink solid 0\n";
  q << "image ramp " << kImageSide << 'x' << kImageSide << "x24 pixels" << pixels.str() << '\n';
  s << "/ramp (" << hex.str() << ") def\n";
  for (int p = 0; p < kPages; ++p) {
    q << "page\n";
    // Rectangles across the top, lines below them, curves, the image, then the text.
    for (int i = 0; i < kRects; ++i) {
      double x = 40 + (i % 12) * 44, y = 40 + (i / 12) * 30, w = 36, h = 22;
      unsigned c = Colour(p, i);
      q << "brush b" << i << " solid 0x" << std::hex << c << std::dec << '\n';
      q << "fill b" << i << " alternate " << Px(x) << ',' << Py(y) << ' ' << Px(x + w) << ','
        << Py(y) << ' ' << Px(x + w) << ',' << Py(y + h) << ' ' << Px(x) << ',' << Py(y + h)
        << '\n';
      s << ((c >> 16) & 255) / 255.0 << ' ' << ((c >> 8) & 255) / 255.0 << ' ' << (c & 255) / 255.0
        << " setrgbcolor " << x << ' ' << 842 - y - h << ' ' << w << ' ' << h << " rectfill\n";
    }
    s << "0 setgray 1 setlinewidth\n";
    for (int i = 0; i < kLines; ++i) {
      double y = 110 + i * 4;
      q << "line ink " << Px(40) << ',' << Py(y) << ' ' << Px(560) << ',' << Py(y + 2) << '\n';
      s << "40 " << 842 - y << " moveto 560 " << 842 - y - 2 << " lineto stroke\n";
    }
    for (int i = 0; i < 2; ++i) {
      double y = 170 + i * 20;
      q << "stroke ink 2 " << Px(40) << ',' << Py(y) << " bezier " << Px(200) << ',' << Py(y - 20)
        << ' ' << Px(400) << ',' << Py(y + 20) << ' ' << Px(560) << ',' << Py(y) << '\n';
      s << "2 setlinewidth 40 " << 842 - y << " moveto 200 " << 842 - y + 20 << " 400 "
        << 842 - y - 20 << " 560 " << 842 - y << " curveto stroke\n";
    }
    q << "stretch ramp " << Px(40) << ' ' << Py(210) << ' ' << Px(112) << ' ' << Py(282) << '\n';
    s << "gsave 40 " << 842 - 282 << " translate 72 72 scale " << kImageSide << ' ' << kImageSide
      << " 8 [" << kImageSide << " 0 0 -" << kImageSide << " 0 " << kImageSide
      << "] ramp false 3 colorimage grestore\n";
    for (int l = 0; l < kTextLines; ++l) {
      double y = 310 + l * 12.5;
      std::string text = LineText(p, l);
      q << "tttext \"DejaVu Sans\" " << Py(10) << " ink " << Px(40) << ',' << Py(y) << " \"" << text
        << "\"\n";
      s << "40 " << 842 - y << " moveto (" << text << ") show\n";
    }
    s << "showpage\n";
  }
  q << "end\n";
}

/// User and system time of the finished child processes so far.
double ChildrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

/// Wall time of \p command; its processes' processor time is added to \p cpu.
double Seconds(const std::string& command, bool& ok, double& cpu) {
  const double cpuBefore = ChildrenCpuSeconds();
  auto start = std::chrono::steady_clock::now();
  ok = std::system(command.c_str()) == 0;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cpu += ChildrenCpuSeconds() - cpuBefore;
  return wall;
}

void BM_MixedDocumentQvPrintAgainstGhostscript(benchmark::State& state) {
#ifndef QV_PRINT_TOOL
  state.SkipWithError("qv-print is not built");
  return;
#else
  if (!bench_ghostscript::GhostscriptInstalled(state)) return;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv-mixed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "mixed.qvdoc", ps = dir / "mixed.ps";
  const auto job = dir / "mixed.job", pxl = dir / "mixed.pxl";
  WriteDocument(script, ps);
  const std::string qv = std::string(QV_PRINT_TOOL) + " --out " + job.string() + " " +
                         script.string() + " >/dev/null 2>&1";
  const std::string gs =
      "/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pxlcolor -r600 "
      "-sOutputFile=" +
      pxl.string() + " " + ps.string() + " >/dev/null 2>&1";
  double qvTime = 0, gsTime = 0, qvBest = 1e9, gsBest = 1e9, qvCpu = 0, gsCpu = 0;
  for (auto _ : state) {
    bool ok = true;
    const double t = Seconds(qv, ok, qvCpu);
    if (!ok) {
      state.SkipWithError("qv-print failed");
      break;
    }
    qvTime += t;
    qvBest = std::min(qvBest, t);
    const double g = Seconds(gs, ok, gsCpu);
    gsTime += g;
    gsBest = std::min(gsBest, g);
    if (!ok) {
      state.SkipWithError("ghostscript failed");
      break;
    }
    state.SetIterationTime(t);
  }
  std::error_code error;
  if (state.iterations() > 0 && gsTime > 0) {
    const double n = static_cast<double>(state.iterations());
    const double qvBytes = static_cast<double>(std::filesystem::file_size(job, error));
    const double gsBytes = static_cast<double>(std::filesystem::file_size(pxl, error));
    state.counters["qvprint_s"] = qvTime / n;
    state.counters["gs_s"] = gsTime / n;
    state.counters["time_ratio"] = qvTime / gsTime;
    state.counters["best_time_ratio"] = qvBest / gsBest;
    state.counters["qvprint_cpu_s"] = qvCpu / n;
    state.counters["gs_cpu_s"] = gsCpu / n;
    state.counters["cpu_ratio"] = gsCpu > 0 ? qvCpu / gsCpu : 0;
    state.counters["qvprint_bytes"] = qvBytes;
    state.counters["gs_bytes"] = gsBytes;
    state.counters["size_ratio"] = gsBytes > 0 ? qvBytes / gsBytes : 0;
  }
  if (std::getenv("QV_KEEP_MIXED") == nullptr) std::filesystem::remove_all(dir, error);
#endif
}
BENCHMARK(BM_MixedDocumentQvPrintAgainstGhostscript)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

}  // namespace bm_mixed_document
