// bench/render/bm_font_download.cpp - soft-font download of a text page
// A page of 10,000 glyphs in 20 fonts (500 each, in batches of 50, a quarter of them
// repeats) from DejaVu Sans: every font's header, its character records, and the
// removal of all fonts at the page end. Reported: glyphs per second and stream bytes per
// glyph.

#include "bench_null_job.h"

#include "qvrender/font_download.h"
#include "qvrender/font_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace bm_font_download {

constexpr int kFonts = 20, kPerFont = 500, kBatch = 50;

void BM_FontDownloadPage(benchmark::State& state) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::ifstream in(path, std::ios::binary);
  const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (file.empty()) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  benchrender::NullPrinterJob job;
  Qvpf::TtFontTables tables{};
  if (Qvpf::TtIndexFontFile(job.pdev(), file.data(), static_cast<DWORD>(file.size()), u"",
                            &tables) != 0) {
    state.SkipWithError("the font cannot be indexed");
    return;
  }
  Qvpf::TextAttributes attrs[kFonts] = {};
  for (int f = 0; f < kFonts; ++f) {
    std::snprintf(attrs[f].fontName, sizeof attrs[f].fontName, "DejaVuBench%02d", f);
    attrs[f].symbolSet = 590;
  }
  std::vector<WORD> glyphs(kPerFont);
  for (int i = 0; i < kPerFont; ++i)
    glyphs[i] = static_cast<WORD>(1 + (i * 3 % (kPerFont * 3 / 4)) % (tables.numGlyphs - 1));
  uint64_t glyphCount = 0;
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    for (int f = 0; f < kFonts; ++f) {
      for (int b = 0; b < kPerFont; b += kBatch) {
        std::vector<WORD> keys(glyphs.begin() + b, glyphs.begin() + b + kBatch);
        if (Qvpf::FontDownloadHeader(job.pdev(), nullptr, nullptr, kBatch,
                                     Qvpf::kFontKindTrueType, &attrs[f], &tables) != 0 ||
            Qvpf::FontDownloadGlyphs(job.pdev(), nullptr, nullptr, kBatch, nullptr,
                                     Qvpf::kFontKindTrueType, &attrs[f], &tables, keys.data(),
                                     nullptr) != 0) {
          state.SkipWithError("download failed");
          return;
        }
        benchmark::DoNotOptimize(keys.data());
      }
    }
    Qvpf::FontRemoveDownloaded(job.pdev());
    glyphCount += kFonts * kPerFont;
  }
  OutFlush(job.stream());
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphCount), benchmark::Counter::kIsRate);
  state.counters["bytes/glyph"] =
      glyphCount == 0 ? 0 : static_cast<double>(job.bytes() - before) / glyphCount;
}
BENCHMARK(BM_FontDownloadPage)->Unit(benchmark::kMillisecond);

}  // namespace bm_font_download
