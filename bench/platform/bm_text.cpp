// bench/platform/bm_text.cpp - about 3,000 characters measured with DrawTextW
// DT_CALCRECT | DT_WORDBREAK over a 400-pixel box in DejaVu Sans at 13 pixels: cold (the
// face opened and every advance read from FreeType) and warm (advances cached).

#include "win/gdi.h"

#include "host/host.h"
#include "host/printhost.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::u16string paragraphText() {
  const std::u16string words[] = {u"printer", u"watermark", u"preview", u"of", u"the",
                                  u"page", u"settings", u"Duplex", u"staple", u"tray"};
  std::u16string text;
  for (int i = 0; text.size() < 3000; ++i) {
    if (!text.empty()) text += (i % 37 == 0) ? u"\n" : u" ";
    text += words[(i * 7) % 10];
  }
  return text;
}

struct TextBench {
  HDC dc = nullptr;
  HFONT font = nullptr;
  std::u16string text = paragraphText();
  bool ready = false;

  TextBench() {
    host::resetAll();
    host::setFontFamilies(host::systemFontFamilies());
    dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -13;
    std::u16string_view face = u"DejaVu Sans";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    ready = host::fontFamily(face) != nullptr;
  }
  int measure() {
    RECT r{0, 0, 400, 0};
    return DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                     DT_CALCRECT | DT_WORDBREAK);
  }
};

void BM_TextMeasureCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TextBench b;  // a fresh host: the face and its advances are read again
    state.ResumeTiming();
    if (!b.ready) {
      state.SkipWithError("no DejaVu Sans");
      break;
    }
    benchmark::DoNotOptimize(b.measure());
  }
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_TextMeasureCold)->Unit(benchmark::kMillisecond);

void BM_TextMeasureWarm(benchmark::State& state) {
  TextBench b;
  if (!b.ready) {
    state.SkipWithError("no DejaVu Sans");
    return;
  }
  b.measure();
  for (auto _ : state) benchmark::DoNotOptimize(b.measure());
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_TextMeasureWarm)->Unit(benchmark::kMillisecond);

}  // namespace
