// bench/vek/bm_qvrle.cpp - run-length coding of an A4 600 dpi one-bit text page
// The text page of bm_page.h (4960 x 7016) is made once. Encoding and
// decoding go through the codec and through an encode -> decode engine chain; plain
// unpacking of the same page to one byte per pixel is the yardstick. Megapixels per
// second are reported.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bm_page.h"
#include "vek/qvrle.h"
#include "vek/vek.h"
#include "vek/vek_qvrlecodec.h"

namespace {

// Measures run-length coding of one shared page in two ways: row by row through the codec classes,
// and block by block through an engine chain that is pulled from its end. The page is built once
// and stays unchanged, so every benchmark works on the same pixels. Results are checked after the
// timed loops, against the page itself or against a separate encoding of it, and a mismatch is
// reported as an error.
constexpr int32_t kWidth = 4960;
constexpr int32_t kHeight = 7016;
// Rows are padded to whole bytes: (4960 + 7) / 8 = 620, so the page takes 620 * 7016 = 4349920
// bytes.
constexpr size_t kRowBytes = (kWidth + 7) / 8;

const std::vector<uint8_t>& page() {
  static const std::vector<uint8_t> p = bench::textPage();
  return p;
}

class VectorOut : public QVRLEEncoder::DataOutStream {
 public:
  bool write(uint32_t value) override {
    values.push_back(value);
    return true;
  }
  std::vector<uint32_t> values;
};

// Keeps a reference to the coded values, so the vector must outlive the reader. The position never
// rewinds; each decoding pass needs a new reader.
class VectorIn : public QVRLEDecoder::DataInStream {
 public:
  explicit VectorIn(const std::vector<uint32_t>& v) : m_values(v) {}
  bool read(uint32_t& value) override {
    // At the end of the data value is left untouched and false is returned.
    if (m_pos >= m_values.size()) return false;
    value = m_values[m_pos++];
    return true;
  }

 private:
  const std::vector<uint32_t>& m_values;
  size_t m_pos = 0;
};

// Encodes afresh on each call, which is why the benchmarks call it outside their timed loops.
std::vector<uint32_t> encoded_page() {
  VectorOut out;
  QVRLEEncoder enc(&out, kWidth);
  for (int32_t y = 0; y < kHeight; ++y) enc.encode(page().data() + y * kRowBytes);
  return out.values;
}

void count_pixels(benchmark::State& state) {
  // kIsRate divides by the elapsed time: a page has 34.8 million pixels, so 10 ms per page gives
  // about 3480 MP/s.
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(kWidth) * kHeight * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

void BM_UnpackPage(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    const uint8_t* in = page().data();
    for (int32_t y = 0; y < kHeight; ++y) {
      uint8_t* o = out.data() + static_cast<size_t>(y) * kWidth;
      const uint8_t* row = in + y * kRowBytes;
      // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5. A set bit is
      // ink and becomes 0, a clear one 255.
      for (int32_t x = 0; x < kWidth; ++x) o[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  size_t ink = 0;
  for (uint8_t v : out) ink += v == 0;
  state.counters["ink%"] = 100.0 * static_cast<double>(ink) / static_cast<double>(out.size());
  count_pixels(state);
}
BENCHMARK(BM_UnpackPage)->Unit(benchmark::kMillisecond);

void BM_QVRLEEncodePage(benchmark::State& state) {
  VectorOut out;
  // Reserving the final size, with clear() keeping the capacity, leaves vector growth out of the
  // timing.
  out.values.reserve(encoded_page().size());
  for (auto _ : state) {
    out.values.clear();
    QVRLEEncoder enc(&out, kWidth);
    for (int32_t y = 0; y < kHeight; ++y) enc.encode(page().data() + y * kRowBytes);
    benchmark::DoNotOptimize(out.values.data());
  }
  state.counters["bytes/page"] = static_cast<double>(out.values.size() * 4);
  count_pixels(state);
}
BENCHMARK(BM_QVRLEEncodePage)->Unit(benchmark::kMillisecond);

void BM_QVRLEDecodePage(benchmark::State& state) {
  const std::vector<uint32_t> coded = encoded_page();
  std::vector<uint8_t> out(page().size());
  for (auto _ : state) {
    VectorIn in(coded);
    QVRLEDecoder dec(&in, kWidth);
    for (int32_t y = 0; y < kHeight; ++y) dec.decode(out.data() + y * kRowBytes);
    benchmark::DoNotOptimize(out.data());
  }
  // Compares the output of the last pass only, outside the timing.
  if (out != page()) state.SkipWithError("decoded page differs");
  count_pixels(state);
}
BENCHMARK(BM_QVRLEDecodePage)->Unit(benchmark::kMillisecond);

// ---- through the engines ----------------------------------------------------------------

/// Hands out the rows of the page, one block each.
class PageSource : public vek::VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::VEK_GenerateEngine;
  bool execute() override {
    if (m_row >= kHeight) return false;
    uint8_t* out = m_dst->get();
    if (out == nullptr) return false;
    // The row advances only once a buffer has been obtained.
    std::memcpy(out, page().data() + m_row++ * kRowBytes, kRowBytes);
    return m_dst->release(kRowBytes);
  }
  bool initiate(const vek::VEK_Header* header, vek::VEK_DstBuffer* dst) override {
    // The block size is requested only if the base class initiated successfully.
    return VEK_GenerateEngine::initiate(header, dst) && dst->block_bytes(kRowBytes);
  }

 private:
  int32_t m_row = 0;
};

/// encode (and decode) engines on the page; \returns the bytes that came out.
uint64_t run_chain(bool decode) {
  vek::VEK_DefaultManager m;
  vek::VEK_Header h(&m);
  h.width = kWidth;
  h.height = kHeight;
  h.bits_per_sample = 1;
  h.channels = 1;
  vek::VEK_DstBuffer* dst = m.create_dst_proxy();
  auto* src = vek::vek_new<PageSource>(&m);
  src->initiate(&h, dst);
  src->initiated = true;
  vek::VEK_EngineCreator creator(&m);
  vek::VEK_Engine* end = creator.regist_engine(src, nullptr, dst);
  vek::VEK_EncodeQVRLE enc(&m);
  end = enc.engine(end);
  if (decode) {
    // dec is destroyed before any data is pulled; only the engine it returned is used afterwards.
    vek::VEK_DecodeQVRLE dec(&m);
    end = dec.engine(end);
  }
  uint64_t bytes = 0;
  vek::VEK_SrcBuffer* sink = end->src_buffer();
  for (;;) {
    uint64_t n = 0;
    const uint8_t* p = sink->get_block(&n);
    // A null block ends the loop whatever the cause, so callers compare the byte count to notice a
    // short result.
    if (p == nullptr) break;
    benchmark::DoNotOptimize(p);
    bytes += n;
    // Each block is released before the next is requested.
    sink->release();
  }
  sink->end();
  vek::VEK_Status status(&m);
  m.terminate(status);
  return bytes;
}

void BM_QVRLEEncodeEnginePage(benchmark::State& state) {
  uint64_t bytes = 0;
  for (auto _ : state) bytes = run_chain(false);
  // Coded values are 32 bits wide, hence the factor 4. Only the size is compared, not the content.
  if (bytes != encoded_page().size() * 4) state.SkipWithError("coded size differs");
  count_pixels(state);
}
BENCHMARK(BM_QVRLEEncodeEnginePage)->Unit(benchmark::kMillisecond);

void BM_QVRLEEncodeDecodeEnginePage(benchmark::State& state) {
  uint64_t bytes = 0;
  for (auto _ : state) bytes = run_chain(true);
  if (bytes != page().size()) state.SkipWithError("decoded size differs");
  count_pixels(state);
}
BENCHMARK(BM_QVRLEEncodeDecodeEnginePage)->Unit(benchmark::kMillisecond);

}  // namespace
