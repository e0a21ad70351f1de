// bench/render/bm_img_blit.cpp - a full-page photograph copied as one image
// An A4 page at 600 dpi of 24-bit pixels (4960 x 7016, smooth ramps with grain) drawn 1:1 as
// the image treatment of a DrvCopyBits does it (the image writer of the blit body), in the
// band store's modes 1 (plain), 7 (run-length or delta row) and 4 (JPEG), and in mode 7
// with the resolution reduced to 300 dpi. Counters: source MB/s, bytes out, the peak
// resident size of the process. The peer is Ghostscript's pxlcolor device on a PostScript
// page of the same pixels (netpbm's pnmtops), when both programs are there.

#include "bench_null_job.h"

#include "qvrender/color_match.h"
#include "qvrender/img_bitmap.h"
#include "qvrender/img_jpeg.h"
#include "qvrender/rm_items.h"
#include "qvrender/xl_emit.h"

#include "win/memory.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bm_img_blit {

constexpr LONG kWidth = 4960, kHeight = 7016;

// Blue, green, red rows of a photograph-like page, 4-byte aligned.
const std::vector<uint8_t>& Page() {
  static const std::vector<uint8_t> page = [] {
    const size_t stride = (size_t(kWidth) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> p(stride * kHeight);
    uint32_t seed = 12345;
    for (LONG y = 0; y < kHeight; ++y) {
      uint8_t* row = p.data() + stride * size_t(y);
      for (LONG x = 0; x < kWidth; ++x) {
        seed = seed * 1103515245u + 12345u;
        const int grain = int((seed >> 16) & 7) - 3;
        const auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
        row[x * 3] = clamp(x * 255 / kWidth + grain);
        row[x * 3 + 1] = clamp(y * 255 / kHeight + grain);
        row[x * 3 + 2] = clamp(((x + y) / 40) % 2 != 0 ? 200 + grain : 60 + grain);
      }
    }
    return p;
  }();
  return page;
}

double PeakResidentMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void SetItem(Qvpf::RenderPDev* pdev, size_t slot, WORD id, WORD value) {
  Qvpf::ItemOverride& e = pdev->itemOverrides[slot];
  e.valid = 1;
  e.id = id;
  e.type = Qvpf::kItemTypeUInt16;
  e.value[0] = BYTE(value);
  e.value[1] = BYTE(value >> 8);
}

// args: compression setting (0 plain, 1 run-length/delta row, 2 JPEG), reduction on.
void BM_FullPageCopy(benchmark::State& state) {
  const std::vector<uint8_t>& page = Page();
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  if (ImgCreateBandStore(&pdev->bandStore, pdev, &pdev->bandList, DWORD(state.range(0)), nullptr) !=
      0) {
    state.SkipWithError("no band store");
    return;
  }
  if (state.range(1) != 0) {
    SetItem(pdev, 0, 1302, 1);   // reduction on
    SetItem(pdev, 1, 350, 300);  // to 300 dpi
    SetItem(pdev, 2, 20, 600);
    SetItem(pdev, 3, 21, 600);
  }
  auto* cm = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
  pdev->colorMatch = cm;
  XlResetGraphicsState(pdev);
  SURFOBJ source{};
  source.sizlBitmap = SIZEL{kWidth, kHeight};
  source.pvBits = source.pvScan0 = const_cast<uint8_t*>(page.data());
  source.lDelta = LONG(page.size() / kHeight);
  source.cjBits = ULONG(page.size());
  source.iBitmapFormat = BMF_24BPP;
  source.iType = STYPE_BITMAP;
  const RECTL target{0, 0, kWidth, kHeight};
  const uint64_t before = job.bytes();
  int failures = 0;
  for (auto _ : state) {
    if (ImgDrawBitmap(pdev, nullptr, &source, SIZEL{kWidth, kHeight}, POINTL{0, 0}, &target,
                      nullptr, nullptr, nullptr, 0xCC, 2) != 1)
      ++failures;
    OutFlush(pdev->output);
  }
  if (failures != 0) state.SkipWithError("the image was not written");
  const uint64_t out = (job.bytes() - before) / uint64_t(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight * 3);
  state.counters["bytes_out"] = double(out);
  state.counters["peak_rss_MB"] = PeakResidentMb();
  pdev->colorMatch = nullptr;
  GlobalFree(cm);
  ImgDeleteBandStore(pdev->bandStore, pdev->bandList);
  pdev->bandStore = nullptr;
  pdev->bandList = nullptr;
}
BENCHMARK(BM_FullPageCopy)
    ->ArgNames({"setting", "reduce"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// Ghostscript's PCL XL colour device on the same page as PostScript.
void BM_GhostscriptPxlColorPeer(benchmark::State& state) {
  if (std::system("command -v gs >/dev/null 2>&1 && command -v pnmtops >/dev/null 2>&1") != 0) {
    state.SkipWithError("gs or pnmtops missing");
    return;
  }
  const std::vector<uint8_t>& page = Page();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_bm_img_blit";
  std::filesystem::create_directories(dir);
  const std::string ppm = (dir / "page.ppm").string(), ps = (dir / "page.ps").string();
  const std::string pxl = (dir / "page.pxl").string();
  {
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    const size_t stride = page.size() / kHeight;
    std::vector<char> row(size_t(kWidth) * 3);
    for (LONG y = 0; y < kHeight; ++y) {
      const uint8_t* p = page.data() + stride * size_t(y);
      for (LONG x = 0; x < kWidth; ++x) {
        row[x * 3] = char(p[x * 3 + 2]);
        row[x * 3 + 1] = char(p[x * 3 + 1]);
        row[x * 3 + 2] = char(p[x * 3]);
      }
      f.write(row.data(), std::streamsize(row.size()));
    }
  }
  const std::string toPs =
      "pnmtops -quiet -dpi=600 -equalpixels -noturn -width=8.27 -height=11.70 " + ppm + " > " + ps;
  if (std::system(toPs.c_str()) != 0) {
    state.SkipWithError("pnmtops failed");
    return;
  }
  const std::string gs =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pxlcolor -r600 -sPAPERSIZE=a4 "
      "-sOutputFile=" +
      pxl + " " + ps;
  for (auto _ : state)
    if (std::system(gs.c_str()) != 0) state.SkipWithError("gs failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight * 3);
  state.counters["bytes_out"] = double(std::filesystem::file_size(pxl));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GhostscriptPxlColorPeer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace bm_img_blit
