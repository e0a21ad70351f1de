// bench/render/bm_img_extract.cpp - whole A4 pages through the image encoders beside
// Debian's programs, and scan-line extraction of every source format beside a plain copy
// An A4 600 dpi page (4960 x 7016): 24-bit through the JPEG compressor with its work-file
// round trip beside cjpeg (libjpeg-turbo-progs) on the same pixels as a PPM; grey text
// and photo pages through run-length blocks beside pnmtotiff -packbits (netpbm), and
// through delta-row blocks (no Debian peer). Extraction: a 600 dpi band of 4960 x 1024
// pixels of each format and translation road. Counters: peer time / ours ("x/ours"),
// stream bytes / raw bytes, and the JPEG round trip's share of the compressor's time.

#include "bench_null_job.h"
#include "qvrender/img_compress.h"
#include "qvrender/img_extract.h"
#include "qvrender/img_jpeg.h"

#include "host/printhost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace bm_img_extract {

constexpr DWORD kPageWidth = 4960, kPageHeight = 7016;  // A4 at 600 dpi

using Clock = std::chrono::steady_clock;
// Wall time in seconds from a clock that never steps back, used for our passes and for the peer
// programs alike.
double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

/// A photo-like page: smooth ramps with a little noise, \p components bytes a pixel.
const std::vector<BYTE>& photoPage(unsigned components) {
  // One cached page per component count, indexed directly, so components must not exceed 3. A page
  // is filled on its first request and the reference stays valid until the program ends.
  static std::vector<BYTE> pages[4];
  std::vector<BYTE>& b = pages[components];
  if (b.empty()) {
    std::mt19937 rng(6137 + components);
    b.resize(size_t(kPageWidth) * kPageHeight * components);
    size_t i = 0;
    // The highest value is 219 + 7 = 226, so the noise never wraps a byte. The c * 50 term shifts
    // the ramps against each other, which keeps a three-component page from being plain grey.
    for (DWORD y = 0; y < kPageHeight; ++y)
      for (DWORD x = 0; x < kPageWidth; ++x)
        for (unsigned c = 0; c < components; ++c)
          b[i++] = BYTE((x / 16 + y / 12 + c * 50) % 220 + rng() % 8);
  }
  return b;
}

/// A grey text-like page: white with short dark strokes on lines of text.
const std::vector<BYTE>& textPage() {
  static std::vector<BYTE> b;
  if (b.empty()) {
    std::mt19937 rng(6138);
    b.assign(size_t(kPageWidth) * kPageHeight, 0xFF);
    // A line of text covers 60 rows of every 100, inside margins of 300 pixels (half an inch). Row
    // 310 carries strokes, rows 360 to 399 are a white gap. About one pixel in six of a text row
    // turns dark, with values from 0 to 47.
    for (DWORD y = 0; y < kPageHeight; ++y)
      if (y % 100 < 60 && y > 300 && y < kPageHeight - 300)
        for (DWORD x = 300; x < kPageWidth - 300; ++x)
          if (rng() % 6 == 0) b[size_t(y) * kPageWidth + x] = BYTE(rng() % 48);
  }
  return b;
}

// Creates the directory if it is missing. Callers remove it with everything in it once their peer
// has run.
std::filesystem::path workDir() {
  const auto dir = std::filesystem::temp_directory_path() / "qv_bm_img_extract";
  std::filesystem::create_directories(dir);
  return dir;
}

/// Writes a binary PPM (3 components, red first) or PGM of the page.
void writePnm(const std::filesystem::path& path, const std::vector<BYTE>& pixels,
              unsigned components, bool swapRedBlue) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << (components == 3 ? "P6\n" : "P5\n") << kPageWidth << ' ' << kPageHeight << "\n255\n";
  // The swap steps through whole three-byte pixels, so it is meant for 3 components only; on a
  // grey page it would exchange neighbouring pixels.
  if (!swapRedBlue) {
    f.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    return;
  }
  // Works on a copy because the page is the shared cached one, which later benchmarks read again.
  std::vector<BYTE> rgb = pixels;
  for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

/// Seconds a shell command takes, -1 when it fails.
double timeCommand(const std::string& command) {
  // The time includes starting the shell and the program's own file reading and writing. Callers
  // test for a result above 0, so a failed command just leaves its counters out.
  const auto t0 = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return since(t0);
}

// The shell's command -v exits with 0 only if it finds the program.
bool have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// --- JPEG ---------------------------------------------------------------------------------

/// One page through ImgJpegCompress (work file written, flushed and read back) from
/// \p work.
struct JpegRun {
  // Declared before the store, so it outlives it: the destructor body deletes the store while the
  // job and its pdev still exist.
  benchrender::NullPrinterJob job;
  ImageBandStore* store = nullptr;
  BandList* list = nullptr;
  std::vector<BYTE> work;
  DWORD jpegBytes = 0;
  // 2 is the JPEG setting of the band store.
  JpegRun() { ImgCreateBandStore(&store, job.pdev(), &list, 2, nullptr); }
  ~JpegRun() { ImgDeleteBandStore(store, list); }
  bool run() {
    // Code, method and length are passed by address and may come back changed, so they are set
    // afresh for each run. The length goes in as the raw size and comes out as the JPEG size. The
    // caller must refill work before every run.
    BYTE code = kImgFormatRgb, method = kImgMethodPlain;
    DWORD length = DWORD(work.size());
    if (ImgJpegCompress(store, &code, 24, kPageWidth, kPageHeight, &method, &length, work.data()) !=
        kJpegSmaller)
      return false;
    jpegBytes = length;
    return true;
  }
};

// A destination that only counts: libjpeg's own time with the compressor's settings.
struct CountingDest {
  // Must stay the first member: libjpeg only knows the address of mgr, and the callbacks cast that
  // address back to the whole CountingDest.
  jpeg_destination_mgr mgr;
  JOCTET buffer[4096];
  uint64_t total;
};
// Called by libjpeg from jpeg_start_compress(), before any output is written.
void countInit(j_compress_ptr c) {
  auto* d = reinterpret_cast<CountingDest*>(c->dest);
  d->mgr.next_output_byte = d->buffer;
  d->mgr.free_in_buffer = sizeof d->buffer;
  d->total = 0;
}
// Called when the buffer is full, so its whole size is counted and the same buffer is offered
// again. TRUE tells libjpeg that the data has been taken; FALSE would suspend the compression.
boolean countEmpty(j_compress_ptr c) {
  auto* d = reinterpret_cast<CountingDest*>(c->dest);
  d->total += sizeof d->buffer;
  d->mgr.next_output_byte = d->buffer;
  d->mgr.free_in_buffer = sizeof d->buffer;
  return TRUE;
}
// Adds the part of the last buffer in use. An output of 10,000 bytes is two full buffers, 8192
// bytes, plus 4096 - 2288 = 1808 here.
void countTerm(j_compress_ptr c) {
  auto* d = reinterpret_cast<CountingDest*>(c->dest);
  d->total += sizeof d->buffer - d->mgr.free_in_buffer;
}

double libjpegOnlySeconds(const std::vector<BYTE>& page) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress(), which may already report
  // errors through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  CountingDest dest{};
  dest.mgr.init_destination = countInit;
  dest.mgr.empty_output_buffer = countEmpty;
  dest.mgr.term_destination = countTerm;
  c.dest = &dest.mgr;
  c.image_width = kPageWidth;
  c.image_height = kPageHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs the input colour space set above, and resets the DCT method and the quality, so those
  // two must follow it. They match the options given to cjpeg further down: fast DCT, quality 83,
  // baseline.
  jpeg_set_defaults(&c);
  c.dct_method = JDCT_IFAST;
  jpeg_set_quality(&c, 83, TRUE);
  // The clock covers start to finish of the compression but not the setup, and no bytes leave the
  // buffer, so this is the encoder's time alone.
  const auto t0 = Clock::now();
  jpeg_start_compress(&c, TRUE);
  for (DWORD y = 0; y < kPageHeight; ++y) {
    // libjpeg takes non-const rows but only reads them. Rows follow each other without padding,
    // 4960 * 3 = 14,880 bytes apart.
    JSAMPROW row = const_cast<BYTE*>(page.data()) + size_t(y) * kPageWidth * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  const double s = since(t0);
  jpeg_destroy_compress(&c);
  return s;
}

void BM_JpegA4Page(benchmark::State& state) {
  const std::vector<BYTE>& page = photoPage(3);
  JpegRun jpeg;
  double total = 0;
  for (auto _ : state) {
    // Keeps the copy of 104 MB out of the reported time; the separate clock below starts after it
    // for the same reason.
    state.PauseTiming();
    jpeg.work = page;  // the compressor overwrites its buffer with the JPEG
    state.ResumeTiming();
    const auto t0 = Clock::now();
    if (!jpeg.run()) return state.SkipWithError("no smaller JPEG");
    total += since(t0);
  }
  // The mean of our passes, kept separately because the ratios below need it as a number.
  const double ours = total / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
  state.counters["jpeg_to_raw"] = double(jpeg.jpegBytes) / double(page.size());
  // The pixel copy, the work file and the read-back, beside libjpeg alone.
  const double library = libjpegOnlySeconds(page);
  state.counters["libjpeg_alone_ms"] = library * 1000;
  // If libjpeg alone takes 600 ms and our pass 800 ms, the share is 1 - 0.75 = 0.25. It compares
  // one library pass with a mean, so noise can shift it a little.
  state.counters["roundtrip_share"] = 1.0 - library / ours;
  if (have("cjpeg")) {
    const auto dir = workDir();
    writePnm(dir / "page.ppm", page, 3, true);
    const double peer =
        timeCommand("cjpeg -quality 83 -dct fast -baseline " + (dir / "page.ppm").string() + " > " +
                    (dir / "page.jpg").string());
    // Above 1 means that cjpeg took longer than our pass; its time includes reading the PPM and
    // writing the JPEG.
    if (peer > 0) {
      state.counters["cjpeg/ours"] = peer / ours;
      state.counters["cjpeg_to_raw"] =
          double(std::filesystem::file_size(dir / "page.jpg")) / double(page.size());
    }
    std::filesystem::remove_all(dir);
  } else {
    // A label and not an error, so our own figures are still reported without the peer.
    state.SetLabel("cjpeg not installed (libjpeg-turbo-progs)");
  }
}
BENCHMARK(BM_JpegA4Page)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// --- Run-length and delta row ---------------------------------------------------------------

void blocksBesidePackbits(benchmark::State& state, const std::vector<BYTE>& page, WORD compression,
                          bool peer) {
  benchrender::NullPrinterJob job;
  Qvpf::RenderPDev* pdev = job.pdev();
  // Bytes that reached the printer before the loop are subtracted, so the ratio covers only the
  // image blocks.
  const uint64_t before = job.bytes();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // Passed by address, so a fresh record for each pass keeps one pass from affecting the next.
    ImageOutputFormat format{};
    format.compression = compression;
    if (ImgWriteImageBlocks(pdev, kPageWidth, kPageHeight, &format, page.data()) != 1)
      return state.SkipWithError("a block write failed");
    // Flushing inside the timed part charges each pass for its own output and brings the byte
    // count up to date before it is read.
    OutFlush(pdev->output);
    total += since(t0);
  }
  const double ours = total / double(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
  // Both sides cover all passes: three passes are divided by 3 * 34,799,360 raw bytes. Below 1 the
  // stream is smaller than the page.
  state.counters["stream_to_raw"] =
      double(job.bytes() - before) / double(state.iterations() * page.size());
  // Delta row stops here, as it has no program to be compared with.
  if (!peer) return;
  if (!have("pnmtotiff")) return state.SetLabel("pnmtotiff not installed (netpbm)");
  const auto dir = workDir();
  writePnm(dir / "page.pgm", page, 1, false);
  const double t = timeCommand("pnmtotiff -packbits " + (dir / "page.pgm").string() + " > " +
                               (dir / "page.tif").string() + " 2>/dev/null");
  // A failed command gives -1 and adds no counters. Above 1 means that pnmtotiff was slower.
  if (t > 0) {
    state.counters["pnmtotiff/ours"] = t / ours;
    state.counters["tiff_to_raw"] =
        double(std::filesystem::file_size(dir / "page.tif")) / double(page.size());
  }
  std::filesystem::remove_all(dir);
}

void BM_RunLengthA4Text(benchmark::State& state) {
  blocksBesidePackbits(state, textPage(), kImgCompressRle, true);
}
void BM_RunLengthA4Photo(benchmark::State& state) {
  blocksBesidePackbits(state, photoPage(1), kImgCompressRle, true);
}
void BM_DeltaRowA4Text(benchmark::State& state) {
  blocksBesidePackbits(state, textPage(), kImgCompressDeltaRow, false);
}
void BM_DeltaRowA4Photo(benchmark::State& state) {
  blocksBesidePackbits(state, photoPage(1), kImgCompressDeltaRow, false);
}
BENCHMARK(BM_RunLengthA4Text)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RunLengthA4Photo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DeltaRowA4Text)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DeltaRowA4Photo)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// --- Extraction -----------------------------------------------------------------------------

constexpr LONG kBandWidth = 4960, kBandRows = 1024;

// The kinds of colour translation that roadXlate() can build, each made to lead the extraction
// down a different path.
enum class Road { Palette, Trivial, Swap, Invert, Drop, Bgr555 };

struct Band {
  std::vector<BYTE> bits;
  SURFOBJ so{};
  Band(ULONG format, DWORD bitsPerPixel) {
    // Rows are rounded up to 32 bits and hold 8 spare pixels, so a start at x = 3 still stays
    // inside the row. At 1 bit, 4968 pixels need 621 bytes and get 624; at 24 bits, 14,904 bytes
    // need no padding.
    const LONG stride = LONG((uint64_t(bitsPerPixel) * (kBandWidth + 8) + 31) / 32 * 4);
    // Seeded by the format, so benchmarks of the same format read identical bits and differ only
    // in their translation.
    std::mt19937 rng(format);
    bits.resize(size_t(stride) * kBandRows);
    for (BYTE& b : bits) b = BYTE(rng());
    so.sizlBitmap = SIZEL{kBandWidth + 8, kBandRows};
    so.iBitmapFormat = format;
    so.lDelta = stride;
    // Both pointers refer to this object's own vector, so a Band must not be copied or its bits
    // resized afterwards. With a positive lDelta the first row is the top one.
    so.pvBits = so.pvScan0 = bits.data();
  }
};

XLATEOBJ* roadXlate(host::DdiArena& arena, Road road) {
  switch (road) {
    // 256 entries cover every index of a 1, 4 or 8-bit source; all of them map to white.
    case Road::Palette: return arena.xlate(std::vector<ULONG>(256, 0xFFFFFF));
    case Road::Trivial: return arena.xlate({});
    // Exchanges the outer bytes: 0x112233 becomes 0x332211. Whole channels move, their values do
    // not change.
    case Road::Swap:
      return arena.xlateByFunction(
          [](ULONG v) { return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF); });
    // Changes the values themselves, 0x112233 to 0xEEDDCC, so moving channels around cannot
    // reproduce it.
    case Road::Invert: return arena.xlateByFunction([](ULONG v) { return ~v & 0xFFFFFF; });
    // Clears the top byte of a 32-bit pixel and keeps the other three: 0xAA112233 becomes
    // 0x112233.
    case Road::Drop: return arena.xlateByFunction([](ULONG v) { return v & 0xFFFFFF; });
    // Spreads three 5-bit fields over three bytes, each in the upper five bits: 0x7FFF becomes
    // 0xF8F8F8. Bit 15 is ignored.
    case Road::Bgr555:
      return arena.xlateByFunction([](ULONG v) {
        return (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19;
      });
  }
  return nullptr;
}

void extract(benchmark::State& state, ULONG format, DWORD bitsPerPixel, Road road, LONG x,
             BOOL mask = FALSE) {
  // Supplies the translation object and counts its calls, so it has to live until the counter
  // below has been read.
  host::DdiArena arena;
  Band band(format, bitsPerPixel);
  XLATEOBJ* xlate = roadXlate(arena, road);
  for (auto _ : state) {
    HGLOBAL handle = nullptr;
    BYTE* out = ImgExtractScanLines(&band.so, SIZEL{kBandWidth, kBandRows}, POINTL{x, 0}, xlate,
                                    mask, &handle, nullptr, 0);
    if (out == nullptr) return state.SkipWithError("extraction failed");
    benchmark::DoNotOptimize(out);
    // Each extraction hands over a new locked block, which the caller owns. It is unlocked and
    // freed in every pass, so the timing includes its allocation and release.
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
  // Counts source bytes without spare pixels and padding: 4960 / 8 * 1024 = 634,880 a pass at 1
  // bit, 15,237,120 at 24 bits.
  state.SetBytesProcessed(
      int64_t(state.iterations() * (uint64_t(bitsPerPixel) * kBandWidth / 8) * kBandRows));
  // Shows which path was taken: about 1 means a call for every pixel, close to 0 that the
  // translation was worked out from a few calls.
  state.counters["xlate_calls_per_pixel"] = double(arena.xlateCalls(xlate)) /
                                            double(state.iterations()) /
                                            (double(kBandWidth) * kBandRows);
}

// The baseline for the 24-bit extractions. It copies row by row because source rows are 14,904
// bytes apart and the packed output rows 14,880.
void BM_PlainCopy24(benchmark::State& state) {
  Band band(BMF_24BPP, 24);
  std::vector<BYTE> out(size_t(kBandWidth) * 3 * kBandRows);
  for (auto _ : state) {
    for (LONG y = 0; y < kBandRows; ++y)
      std::memcpy(out.data() + size_t(y) * kBandWidth * 3,
                  band.bits.data() + size_t(y) * band.so.lDelta, size_t(kBandWidth) * 3);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * out.size()));
}
// Starting at pixel 3 puts the first pixel in the middle of a byte, so the source bits are not
// byte-aligned.
void BM_Extract1BitShifted(benchmark::State& s) { extract(s, BMF_1BPP, 1, Road::Palette, 3); }
void BM_Extract4Bit(benchmark::State& s) { extract(s, BMF_4BPP, 4, Road::Palette, 0); }
void BM_Extract8Bit(benchmark::State& s) { extract(s, BMF_8BPP, 8, Road::Palette, 0); }
// Differs from the plain 8-bit case only in the mask argument.
void BM_Extract8BitMask(benchmark::State& s) { extract(s, BMF_8BPP, 8, Road::Palette, 0, TRUE); }
void BM_Extract16BitPerPixel(benchmark::State& s) { extract(s, BMF_16BPP, 16, Road::Bgr555, 0); }
void BM_Extract24BitIdentityCopy(benchmark::State& s) {
  extract(s, BMF_24BPP, 24, Road::Trivial, 0);
}
void BM_Extract24BitSwapCopies(benchmark::State& s) { extract(s, BMF_24BPP, 24, Road::Swap, 0); }
// Reads the same bits as the swap case, so the gap between the two is the cost of the translation.
void BM_Extract24BitPerPixel(benchmark::State& s) { extract(s, BMF_24BPP, 24, Road::Invert, 0); }
void BM_Extract32BitDropCopies(benchmark::State& s) { extract(s, BMF_32BPP, 32, Road::Drop, 0); }
void BM_Extract32BitPerPixel(benchmark::State& s) { extract(s, BMF_32BPP, 32, Road::Trivial, 0); }
BENCHMARK(BM_PlainCopy24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract1BitShifted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract4Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract8BitMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract16BitPerPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract24BitIdentityCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract24BitSwapCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract24BitPerPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract32BitDropCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract32BitPerPixel)->Unit(benchmark::kMillisecond);

}  // namespace bm_img_extract
