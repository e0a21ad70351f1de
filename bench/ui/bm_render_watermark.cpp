// bench/ui/bm_render_watermark.cpp - a tiled bitmap watermark written as PostScript
// A 1000 x 1000 24-bit bitmap of 300 dots per inch (12 tiles on A4) rendered by
// CWMJobGenerator on the sample printer at 600 dpi, as at every page of a PostScript job:
// the file read and converted, resampled for the tiles and written as ASCII85 images.
// Reports the text's bytes and the process's peak resident size.

#include "qvpf/watermark.h"
#include "qvui/watermark/watermarkpainter.h"
#include "bm_ui_sample.h"
#include "mgr/standin_models.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bm_render_watermark {

using namespace Qvpf;

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A 1000 x 1000 24-bit file of a colour ramp at 11811 pels per metre.
std::vector<uint8_t> RampBmp() {
  constexpr uint32_t kSide = 1000, kStride = kSide * 3, kImage = kStride * kSide;
  std::vector<uint8_t> out;
  PutLe(out, 0x4D42, 2);
  PutLe(out, 54 + kImage, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  for (uint32_t v : {40u, kSide, kSide}) PutLe(out, v, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  for (uint32_t v : {0u, kImage, 11811u, 11811u, 0u, 0u}) PutLe(out, v, 4);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      out.push_back(static_cast<uint8_t>(x / 4));
      out.push_back(static_cast<uint8_t>(y / 4));
      out.push_back(static_cast<uint8_t>((x + y) / 8));
    }
  return out;
}

// The sample at 600 dpi with a tiled ramp bitmap as its watermark, for PostScript.
class Setup : public bmui::Setup {
 public:
  Setup() : bmui::Setup(600) {
    const auto file = host::hostPath(u"C:\\ramp.bmp");
    const std::vector<uint8_t> bytes = RampBmp();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    WatermarkRecord r{};
    r.type = 1;
    const std::u16string bitmap = u"C:\\ramp.bmp";
    std::memcpy(r.bitmapPath, bitmap.c_str(), (bitmap.size() + 1) * 2);
    r.scale = 100;
    r.density = 100;
    r.position = 4;
    r.repeatOnWholePage = 1;
    ok =
        ok && CWatermarkInfo(&mgr).StoreSettings(r) && mgr.SetOptionString("PDLKind", "PS") == S_OK;
  }
};

void BM_RenderTiledBitmapA4At600(benchmark::State& state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  CWMJobGenerator<CDeviceModelMgr> generator;
  std::string text;
  for (auto _ : state) {
    generator.RenderWatermark(text, &setup.mgr, {210000, 297000}, {4000, 4000, 206000, 293000},
                              setup.printer, reinterpret_cast<DEVMODEW*>(setup.devmode.data()));
    benchmark::DoNotOptimize(text.data());
  }
  if (text.find("WMBmpDict image") == std::string::npos) state.SkipWithError("no image written");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RenderTiledBitmapA4At600)->Unit(benchmark::kMillisecond);

}  // namespace bm_render_watermark
