// bench/render/bm_color_match.cpp - an A4 page at 600 dpi through the colour matching
// A 4960 x 7016 RGB photo-like image through ColorMatchConvertPixels with, in turn, an ICC
// matrix transform (a display profile), an ICC table transform (an input lut16 profile),
// the simulation table and the adjustment matrix. Beside them LittleCMS's tificc applies
// the display profile to the same pixels written as a TIFF (when tificc is installed;
// its time includes reading and writing the files). Reported: megapixels per second, and
// for tificc the ratio of its time to the matrix and table conversions.

#include "qvrender/color_match.h"

#include "devdata_writer.h"
#include "icc_writer.h"

#include "host/host.h"
#include "win/memory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace bm_color_match {

// A4 is 210 / 25.4 * 600 = 4960 dots wide and 297 / 25.4 * 600 = 7016 high, so one pass converts
// 34.8 megapixels, or 104,398,080 bytes at three bytes a pixel.
constexpr DWORD kWidth = 4960, kHeight = 7016;
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

// Built once, on the first call. Job sizes its output buffer from page(), so that first call falls
// into the setup and not into a timed loop. The fixed seed gives the same pixels in every run.
const std::vector<BYTE>& page() {
  static const std::vector<BYTE> p = [] {
    std::mt19937 rng(6132);
    std::vector<BYTE> b(size_t(kWidth) * kHeight * 3);
    for (DWORD y = 0; y < kHeight; ++y)
      for (DWORD x = 0; x < kWidth; ++x) {
        BYTE* q = b.data() + (size_t(y) * kWidth + x) * 3;
        // The bytes of a pixel lie blue, green, red; writeTiff() relies on this order. The ramps
        // wrap at 256: at x = 4000, y = 160 the first byte is (500 + 10) % 256 = 254.
        q[0] = BYTE((x / 8 + y / 16) % 256);
        q[1] = BYTE((y / 12) % 256);
        q[2] = BYTE((x / 20 + rng() % 8) % 256);
      }
    return b;
  }();
  return p;
}

// A record with one stage ready; the profiles are read from the stand-in drive.
struct Job {
  ColorMatch cm{};
  Qvpf::RenderPDev pdev;
  std::vector<BYTE> out = std::vector<BYTE>(page().size());

  // The flags select the stage under test. All transform slots start as unusable, so a slot holds
  // a profile only after loadProfile() has filled it.
  explicit Job(WORD flags) {
    cm.bitmapFlags = flags;
    for (auto& t : cm.transforms) t.mode = kIccUnusable;
  }
  // The record owns its profiles and the simulation grid, and the grid is null unless a simulation
  // was built. A Job must not be copied: both copies would free the same memory, and imageProfile
  // would still point into the first one.
  ~Job() {
    for (auto& t : cm.transforms) IccFreeProfile(&t);
    if (cm.simulationStore.grid != nullptr) GlobalFree(cm.simulationStore.grid);
  }
  // Puts the profile on the drive after the reset and loads it into slot 1. On failure
  // imageProfile stays null and the caller has to give up the benchmark.
  bool loadProfile(const pftest::IccBytes& bytes) {
    host::resetAll();
    pftest::writeHostFile(u"C:\\Bench\\profile.icc", bytes);
    if (IccLoadProfile(&cm.transforms[1], "C:\\Bench\\profile.icc") != 0) return false;
    cm.imageProfile = &cm.transforms[1];
    return true;
  }
  // Reads the shared page and writes to the job's own buffer, so each pass converts the same
  // untouched pixels.
  int run() {
    return ColorMatchConvertPixels(&pdev, &cm, page().data(), out.data(), kWidth, kHeight, nullptr,
                                   nullptr, 0, 4, 24, FALSE);
  }
};

void report(benchmark::State& state) {
  // A rate counter is divided by the measured time: 10 passes in 2 s give 34.8 * 10 / 2 = 174
  // MP/s.
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}

void BM_IccMatrix(benchmark::State& state) {
  Job job(kCmBmpProfile);
  if (!job.loadProfile(pftest::iccDisplayProfile())) return state.SkipWithError("profile");
  for (auto _ : state) benchmark::DoNotOptimize(job.run());
  report(state);
}
BENCHMARK(BM_IccMatrix)->Unit(benchmark::kMillisecond);

void BM_IccTable(benchmark::State& state) {
  Job job(kCmBmpProfile);
  if (!job.loadProfile(pftest::iccInputLutProfile(33))) return state.SkipWithError("profile");
  for (auto _ : state) benchmark::DoNotOptimize(job.run());
  report(state);
}
BENCHMARK(BM_IccTable)->Unit(benchmark::kMillisecond);

void BM_SimulationTable(benchmark::State& state) {
  Job job(kCmBmpSimulation);
  // The mode has to be set before the build, which is handed this pdev. Building the grid stays
  // outside the loop, so only the conversion is timed; the Job's destructor frees the grid.
  job.pdev.colorSimulationMode = 2;
  if (ColorMatchBuildSimulation(&job.cm, &job.pdev) != 0) return state.SkipWithError("grid");
  for (auto _ : state) benchmark::DoNotOptimize(job.run());
  report(state);
}
BENCHMARK(BM_SimulationTable)->Unit(benchmark::kMillisecond);

void BM_AdjustMatrix(benchmark::State& state) {
  Job job(kCmBmpAdjust);
  ColorMatchBuildAdjustMatrix(20, 30, 40, &job.cm.adjustStore[2]);
  // The pointer refers to storage inside the same record, so it stays valid as long as the job
  // does.
  job.cm.imageAdjust = &job.cm.adjustStore[2];
  for (auto _ : state) benchmark::DoNotOptimize(job.run());
  report(state);
}
BENCHMARK(BM_AdjustMatrix)->Unit(benchmark::kMillisecond);

// An uncompressed, one-strip RGB TIFF of the page (red, green, blue a pixel).
void writeTiff(const std::filesystem::path& path) {
  std::vector<BYTE> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // Both helpers append the low byte first, as the II mark in the header promises.
  auto u16 = [&b](unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); };
  auto u32 = [&b](uint32_t v) {
    b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
  };
  // The directory takes 2 + 10 * 12 + 4 = 126 bytes after the 8-byte header, so the sample sizes
  // start at 134 and the pixels at 142. A new entry must be counted here, or both offsets go
  // wrong.
  const uint32_t entries = 10, ifdBytes = 2 + entries * 12 + 4;
  const uint32_t bitsAt = 8 + ifdBytes, dataAt = bitsAt + 8;
  // The value always takes four bytes. A single 16-bit value still reads correctly, because
  // little-endian order puts its low half first.
  auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  u16(entries);
  entry(256, 4, 1, kWidth);
  entry(257, 4, 1, kHeight);
  entry(258, 3, 3, bitsAt);  // 8, 8, 8
  entry(259, 3, 1, 1);       // no compression
  entry(262, 3, 1, 2);       // RGB
  entry(273, 4, 1, dataAt);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, kHeight);
  entry(279, 4, 1, kWidth * kHeight * 3);
  entry(284, 3, 1, 1);  // chunky
  u32(0);
  u16(8);
  u16(8);
  u16(8);
  // Pads the three sample sizes from 6 to 8 bytes, the gap that dataAt allows for.
  u16(0);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  std::vector<BYTE> rgb(page().size());
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = page()[i + 2];
    rgb[i + 1] = page()[i + 1];
    rgb[i + 2] = page()[i];
  }
  f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

// Takes wall time for a single pass, to match the way the tificc command is timed.
double secondsOf(Job& job) {
  const auto t0 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(job.run());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TificcPeer(benchmark::State& state) {
  if (std::system("command -v tificc >/dev/null 2>&1") != 0)
    return state.SkipWithError("tificc is not installed (liblcms2-utils)");
  const auto dir = std::filesystem::temp_directory_path() / "qv_bm_color_match";
  std::filesystem::create_directories(dir);
  const auto profile = dir / "display.icc", in = dir / "page.tif", out = dir / "out.tif";
  {
    const pftest::IccBytes p = pftest::iccDisplayProfile();
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before tificc opens it.
    std::ofstream(profile, std::ios::binary)
        .write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
  }
  writeTiff(in);
  const std::string command = "tificc -t1 -i" + profile.string() + " " + in.string() + " " +
                              out.string() + " >/dev/null 2>&1";
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("tificc failed");
      break;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  // Nothing is compared if no command succeeded. With 3 s over 3 passes the peer takes 1 s; a
  // matrix pass of 0.25 s then gives a ratio of 4, and values above 1 mean tificc is slower.
  if (state.iterations() > 0 && total > 0) {
    const double peer = total / double(state.iterations());
    Job matrix(kCmBmpProfile), table(kCmBmpProfile);
    if (matrix.loadProfile(pftest::iccDisplayProfile()) &&
        table.loadProfile(pftest::iccInputLutProfile(33))) {
      state.counters["tificc/matrix"] = peer / secondsOf(matrix);
      state.counters["tificc/table"] = peer / secondsOf(table);
    }
  }
  report(state);
  std::filesystem::remove_all(dir);
}
// Real time is needed because tificc works in a child process, whose CPU time is not counted for
// this one.
BENCHMARK(BM_TificcPeer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace bm_color_match
