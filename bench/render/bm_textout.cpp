// bench/render/bm_textout.cpp - a page of text through the text drawing entry
// 10,000 glyphs in 20 TrueType fonts (the DejaVu faces of fonts-dejavu-core, each under
// its own name, at 12 points on 600 dpi) in strings of 50 glyphs, in a started job of the
// sample printer. The sample's default tray has no tray record, so its pages cannot
// begin: the page is marked open as a page begin leaves it, and each page starts as a
// page start does, with an empty font list and an unknown graphics state, so that each
// font's header and glyphs are downloaded again. Reported: glyphs per second and stream
// bytes per page. Beside it
// Ghostscript's pxlcolor device renders a PostScript page of the same strings in the same
// fonts; its process start-up is measured on an empty page, to be taken off.

#include "bench_ghostscript.h"
#include "bench_started_job.h"

#include "qvrender/color_match.h"
#include "qvrender/font_list.h"
#include "qvrender/pg_job.h"
#include "qvrender/render_text.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_output.h"
#include "qvrender/xl_emit.h"

#include "host/printhost.h"
#include "host/spooler.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bm_textout {

constexpr int kFonts = 20, kPerFont = 500, kPerString = 50;
constexpr double kEmPixels = 100;  // 12 points at 600 dpi
constexpr LONG kAdvance = 60;      // pixels between glyph origins

const char* const kFaces[kFonts] = {"DejaVuSans",
                                    "DejaVuSans-Bold",
                                    "DejaVuSans-Oblique",
                                    "DejaVuSans-BoldOblique",
                                    "DejaVuSansCondensed",
                                    "DejaVuSansCondensed-Bold",
                                    "DejaVuSansCondensed-Oblique",
                                    "DejaVuSansCondensed-BoldOblique",
                                    "DejaVuSansMono",
                                    "DejaVuSansMono-Bold",
                                    "DejaVuSansMono-Oblique",
                                    "DejaVuSansMono-BoldOblique",
                                    "DejaVuSerif",
                                    "DejaVuSerif-Bold",
                                    "DejaVuSerif-Italic",
                                    "DejaVuSerif-BoldItalic",
                                    "DejaVuSerifCondensed",
                                    "DejaVuSerifCondensed-Bold",
                                    "DejaVuSerifCondensed-Italic",
                                    "DejaVuSerifCondensed-BoldItalic"};
const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu";

/// The \p i-th string of 50 printable characters (a rotating slice of the alphabet).
std::string Words(int i) {
  static const std::string kText =
      "The quick brown fox jumps over the lazy dog 0123456789 PACK MY BOX WITH FIVE DOZEN "
      "liquor jugs; (sphinx) of black quartz, judge my vow! ";
  std::string s;
  for (int k = 0; k < kPerString; ++k) s += kText[(i * 7 + k) % kText.size()];
  return s;
}

using TextJob = bench_render::StartedJob;

void BM_TextOutPage(benchmark::State& state) {
  TextJob job;
  if (!job.started) {
    state.SkipWithError("the sample job does not start");
    return;
  }
  host::DdiArena arena;
  std::vector<FONTOBJ*> fonts;
  for (const char* face : kFaces) {
    const std::filesystem::path file =
        std::filesystem::path(kFontFolder) / (std::string(face) + ".ttf");
    FONTOBJ* f = arena.trueTypeFont(
        host::FontFamily{std::u16string(face, face + std::char_traits<char>::length(face)), file},
        kEmPixels);
    if (f == nullptr) {
      state.SkipWithError("fonts-dejavu-core is not installed");
      return;
    }
    fonts.push_back(f);
  }
  std::vector<STROBJ*> strings;  // kPerFont / kPerString a font, font by font
  for (int f = 0; f < kFonts; ++f) {
    for (int s = 0; s < kPerFont / kPerString; ++s) {
      const std::string words = Words(f * 10 + s);
      std::vector<GLYPHPOS> glyphs;
      const LONG y = 300 + 120 * LONG(s) + 20 * LONG(f);
      for (int k = 0; k < kPerString; ++k)
        glyphs.push_back(GLYPHPOS{arena.trueTypeGlyph(fonts[size_t(f)], char16_t(words[size_t(k)])),
                                  nullptr, POINTL{200 + kAdvance * k, y}});
      STROBJ* str = arena.string(std::u16string(words.begin(), words.end()), glyphs);
      str->rclBkGround = RECTL{200, y - 100, 200 + kAdvance * kPerString, y + 20};
      strings.push_back(str);
    }
  }
  BRUSHOBJ* black = arena.brush(0);
  constexpr MIX kCopyPen = R2_COPYPEN << 8 | R2_COPYPEN;
  uint64_t glyphCount = 0, pages = 0;
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    for (size_t i = 0; i < strings.size(); ++i) {
      if (!RenderTextOut(&job.surface, strings[i], fonts[i / (kPerFont / kPerString)], nullptr,
                         nullptr, nullptr, black, nullptr, nullptr, kCopyPen)) {
        state.SkipWithError("RenderTextOut failed");
        return;
      }
    }
    job.BeginPage();
    glyphCount += kFonts * kPerFont;
    ++pages;
  }
  OutFlush(job.ctx->output);
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphCount), benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = pages == 0 ? 0 : double(job.bytes() - before) / double(pages);
}
BENCHMARK(BM_TextOutPage)->Unit(benchmark::kMillisecond);

// --- Ghostscript's pxlcolor device beside it ---------------------------------------

/// A PostScript page with the same strings (or none) in the same fonts at 12 points.
std::filesystem::path WritePostScript(bool withText) {
  const std::filesystem::path ps = std::filesystem::temp_directory_path() /
                                   (withText ? "qv_bm_textout.ps" : "qv_bm_textout_empty.ps");
  std::ofstream out(ps);
  out << "%!PS\n";
  if (withText) {
    for (int f = 0; f < kFonts; ++f) {
      out << "/" << kFaces[f] << " findfont 12 scalefont setfont\n";
      for (int s = 0; s < kPerFont / kPerString; ++s) {
        // The same origins as the driver's strings, in points from the bottom left.
        const double y = 792 - (300 + 120 * s + 20 * f) * 72.0 / 600;
        out << "24 " << y << " moveto (";
        for (char c : Words(f * 10 + s)) {
          if (c == '(' || c == ')' || c == '\\') out << '\\';
          out << c;
        }
        out << ") show\n";
      }
    }
  }
  out << "showpage\n";
  return ps;
}

void RunGhostscript(benchmark::State& state, bool withText) {
  if (!bench_ghostscript::GhostscriptInstalled(state)) return;
  if (!bench_ghostscript::RunPxlColor(state, WritePostScript(withText),
                                      "-sFONTPATH=" + std::string(kFontFolder)))
    return;
  if (withText)
    state.counters["glyphs/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFonts * kPerFont, benchmark::Counter::kIsRate);
}

void BM_GhostscriptPxlColorPage(benchmark::State& state) { RunGhostscript(state, true); }
BENCHMARK(BM_GhostscriptPxlColorPage)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_GhostscriptPxlColorEmptyPage(benchmark::State& state) { RunGhostscript(state, false); }
BENCHMARK(BM_GhostscriptPxlColorEmptyPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace bm_textout
