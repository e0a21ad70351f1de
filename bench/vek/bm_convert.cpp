// bench/vek/bm_convert.cpp - sample conversion, complement and saturating shift engines
// Each runs an A4 page through read -> engine -> write beside a plain loop doing the same
// arithmetic over the same plane; the figures are megapixels per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "vek/vek.h"
#include "vek/vek_convertdatatype.h"
#include "vek/vek_memory.h"
#include "vek/vek_operation.h"
#include "vek/vek_shiftdata.h"

namespace {

using Step = std::function<vek::VEK_Engine*(vek::VEK_Manager&, vek::VEK_Engine*)>;

struct Page {
  uint64_t width, height;
  uint16_t bits;
  uint64_t pixels() const { return width * height; }
  // Rounds each row up to whole bytes before multiplying by the height, so rows never share a
  // byte. For kBw600, 4960 bits make 620 bytes a row and 620 * 7016 = 4349920 bytes in all.
  uint64_t bytes() const { return (uint64_t{bits} * width + 7) / 8 * height; }
};

constexpr Page kGray300{2480, 3508, 8};      // A4 at 300 dpi, 8 bits
constexpr Page kGray16x300{2480, 3508, 16};  // A4 at 300 dpi, 16 bits
constexpr Page kBw600{4960, 7016, 1};        // A4 at 600 dpi, 1 bit

std::vector<uint8_t> pageData(const Page& p) {
  std::vector<uint8_t> data(p.bytes());
  // The product is taken before the shift, and the cast keeps bits 24 to 31 of it: i = 1 gives
  // 0x9E, i = 2 gives 0x3C. The bytes depend on the index alone, so an engine and its plain loop
  // get identical input.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  return data;
}

// Builds a new manager and chain on every call, so set-up and teardown count in the measured time.
// The caller must size out for the format the step produces, not for p.
bool runChain(const Page& p, const std::vector<uint8_t>& in, std::vector<uint8_t>& out,
              const Step& step) {
  vek::VEK_DefaultManager manager;
  vek::VEK_Header h(&manager);
  h.width = p.width;
  h.height = p.height;
  h.bits_per_sample = p.bits;
  h.channels = 1;
  vek::VEK_Engine* reader = vek::VEK_ReadMemory(&manager).engine(&h, in.data(), in.size(), nullptr);
  // A null engine is passed down as null, so a failed stage keeps the later ones from being built
  // and the loop below from running.
  vek::VEK_Engine* end = reader != nullptr ? step(manager, reader) : nullptr;
  vek::VEK_Engine* writer =
      end != nullptr ? vek::VEK_WriteMemory(&manager).engine(end, out.data(), out.size(), nullptr)
                     : nullptr;
  // The body is empty because execute() does the work in the condition; a false return ends the
  // run.
  while (writer != nullptr && writer->execute()) {
  }
  vek::VEK_Status status(&manager);
  // terminate() stands first so that it runs even when no writer was built; the second operand
  // then still turns the result to false.
  return manager.terminate(status) && writer != nullptr;
}

void setRate(benchmark::State& state, const Page& p) {
  // The value is per iteration and the library scales it by the iteration count: 8.69984
  // megapixels at 10 ms each show as about 870.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(p.pixels()) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ConvertU8ToU16(benchmark::State& state) {
  const auto in = pageData(kGray300);
  std::vector<uint8_t> out(kGray300.pixels() * 2);
  const Step step = [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    // The factor 257 maps 0..255 exactly onto 0..65535, since 255 * 257 = 65535; the plain loop
    // must use the same one.
    return vek::VEK_ConvertDataType8xNbits(&m).engine(up, vek::VEK_DataType_u_integer::instance(),
                                                      16, 257, 0);
  };
  for (auto _ : state) {
    if (!runChain(kGray300, in, out, step)) state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setRate(state, kGray300);
}

void BM_PlainU8ToU16(benchmark::State& state) {
  const auto in = pageData(kGray300);
  std::vector<uint16_t> out(kGray300.pixels());
  for (auto _ : state) {
    for (size_t i = 0; i < in.size(); ++i) {
      const double v = in[i] * 257.0;
      // Adding 0.5 before the truncating cast rounds to nearest. With this factor the largest
      // product is exactly 65535.0, which the strict comparison lets through unclamped.
      out[i] = v > 65535.0 ? 65535 : static_cast<uint16_t>(v + 0.5);
    }
    benchmark::ClobberMemory();
  }
  setRate(state, kGray300);
}

void BM_NotA4Bw600(benchmark::State& state) {
  const auto in = pageData(kBw600);
  std::vector<uint8_t> out(in.size());
  const Step step = [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_Not(&m).engine(up);
  };
  for (auto _ : state) {
    if (!runChain(kBw600, in, out, step)) state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setRate(state, kBw600);
}

void BM_PlainNotA4Bw600(benchmark::State& state) {
  const auto in = pageData(kBw600);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    // ~ works on the promoted int, so the cast is needed to keep the low byte: 0x9E becomes 0x61.
    // Rows are 620 full bytes, so no padding bits are flipped.
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<uint8_t>(~in[i]);
    benchmark::ClobberMemory();
  }
  setRate(state, kBw600);
}

void BM_ShiftU16ToU8Saturating(benchmark::State& state) {
  const auto in = pageData(kGray16x300);
  // One byte per pixel, half the size of the 16-bit input.
  std::vector<uint8_t> out(kGray16x300.pixels());
  const Step step = [](vek::VEK_Manager& m, vek::VEK_Engine* up) {
    return vek::VEK_ShiftDataWL(&m).engine(up, vek::VEK_DataType_u_integer::instance(), 8, -8);
  };
  for (auto _ : state) {
    if (!runChain(kGray16x300, in, out, step)) state.SkipWithError("chain failed");
    benchmark::ClobberMemory();
  }
  setRate(state, kGray16x300);
}

void BM_PlainShiftU16ToU8Saturating(benchmark::State& state) {
  const auto bytes = pageData(kGray16x300);
  std::vector<uint16_t> in(kGray16x300.pixels());
  // Reinterprets the bytes as samples in host byte order. The sizes agree because each pixel takes
  // two bytes.
  std::memcpy(in.data(), bytes.data(), bytes.size());
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    for (size_t i = 0; i < in.size(); ++i) {
      const uint32_t v = in[i];
      // Adding bit 7 rounds half up: 0x127F gives 0x12 and 0x1280 gives 0x13. From 0xFF80 on the
      // sum is 256, which the cast would wrap to 0 without the limit of 255.
      out[i] = static_cast<uint8_t>(std::min<uint32_t>((v >> 8) + ((v >> 7) & 1), 255));
    }
    benchmark::ClobberMemory();
  }
  setRate(state, kGray16x300);
}

BENCHMARK(BM_ConvertU8ToU16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainU8ToU16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotA4Bw600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNotA4Bw600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftU16ToU8Saturating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainShiftU16ToU8Saturating)->Unit(benchmark::kMillisecond);

}  // namespace
