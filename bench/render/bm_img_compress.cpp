// bench/render/bm_img_compress.cpp - image data through the block writer and the JPEG
// compressor
// A 600 dpi grey text-like page band (runs of white with short dark strokes) and a
// photo-like band (a smooth gradient with noise) through run-length and delta-row blocks
// into a job on a printer that counts the bytes; a 24-bit A4 page at 150 dpi (1240 x
// 1754) through the JPEG compressor with its work-file round trip. Reported: raw bytes
// per second and the ratio of stream to raw bytes.

#include "bench_null_job.h"
#include "qvrender/img_compress.h"
#include "qvrender/img_jpeg.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace bm_img_compress {

constexpr DWORD kRowBytes = 4960;  // A4 width at 600 dpi, one byte a pixel
constexpr DWORD kRows = 1024;

std::vector<BYTE> textBand() {
  std::mt19937 rng(6131);
  std::vector<BYTE> b(size_t(kRowBytes) * kRows, 0xFF);
  for (DWORD y = 0; y < kRows; ++y)
    if (y % 64 < 40)
      for (DWORD x = 0; x < kRowBytes; ++x)
        if (rng() % 16 == 0) b[size_t(y) * kRowBytes + x] = BYTE(rng() % 64);
  return b;
}

std::vector<BYTE> photoBand(DWORD rowBytes, DWORD rows) {
  std::mt19937 rng(6132);
  std::vector<BYTE> b(size_t(rowBytes) * rows);
  for (DWORD y = 0; y < rows; ++y)
    for (DWORD x = 0; x < rowBytes; ++x)
      b[size_t(y) * rowBytes + x] = BYTE((x / 8 + y / 4) % 200 + rng() % 8);
  return b;
}

void runBlocks(benchmark::State& state, const std::vector<BYTE>& pixels, WORD compression) {
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  const uint64_t before = job.bytes();
  for (auto _ : state) {
    ImageOutputFormat format{};
    format.compression = compression;
    if (ImgWriteImageBlocks(pdev, kRowBytes, kRows, &format, pixels.data()) != 1) {
      state.SkipWithError("a block write failed");
      break;
    }
    OutFlush(pdev->output);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * pixels.size()));
  state.counters["stream_to_raw"] =
      double(job.bytes() - before) / double(state.iterations() * pixels.size());
}

void BM_RunLengthText(benchmark::State& state) { runBlocks(state, textBand(), kImgCompressRle); }
void BM_RunLengthPhoto(benchmark::State& state) {
  runBlocks(state, photoBand(kRowBytes, kRows), kImgCompressRle);
}
void BM_DeltaRowPhoto(benchmark::State& state) {
  runBlocks(state, photoBand(kRowBytes, kRows), kImgCompressDeltaRow);
}
void BM_PlainBlocks(benchmark::State& state) {
  runBlocks(state, photoBand(kRowBytes, kRows), kImgCompressNone);
}

void BM_JpegPage(benchmark::State& state) {
  constexpr DWORD kWidth = 1240, kHeight = 1754;
  const std::vector<BYTE> page = photoBand(kWidth * 3, kHeight);
  benchrender::NullPrinterJob job;
  ImageBandStore* store = nullptr;
  BandList* list = nullptr;
  if (ImgCreateBandStore(&store, job.pdev(), &list, 2, nullptr) != 0) {
    state.SkipWithError("no band store");
    return;
  }
  std::vector<BYTE> work(page.size());
  DWORD jpegBytes = 0;
  for (auto _ : state) {
    std::copy(page.begin(), page.end(), work.begin());
    BYTE code = kImgFormatRgb, method = kImgMethodPlain;
    DWORD length = DWORD(work.size());
    if (ImgJpegCompress(store, &code, 24, kWidth, kHeight, &method, &length, work.data()) !=
        kJpegSmaller) {
      state.SkipWithError("no smaller JPEG");
      break;
    }
    jpegBytes = length;
  }
  state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
  state.counters["jpeg_to_raw"] = double(jpegBytes) / double(page.size());
  ImgDeleteBandStore(store, list);
}

BENCHMARK(BM_RunLengthText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLengthPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaRowPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPage)->Unit(benchmark::kMillisecond);

}  // namespace bm_img_compress
