// bench/render/bm_output.cpp - a job stream through the output buffer into each sink
// A synthetic 200 MB stream, 70 % of it single bytes (the encoder's operators and
// attributes) and 30 % blocks of 1 B to 64 KB (image rows, embedded data), is written to a
// printer that keeps nothing, to the spool file and to an output file. A second benchmark
// times the single-byte path against copying the same bytes into a 2048-byte buffer with
// memcpy in the same run.

#include "bench_null_job.h"
#include "qvrender/render_pdev.h"
#include "qvrender/rm_output.h"

#include "host/host.h"
#include "host/spooler.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/spooler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint64_t kStreamBytes = 200ull << 20;
constexpr size_t kPoolBytes = 1 << 17;  // source of every byte written

/// Single bytes, then one block, repeated.
struct Run {
  uint32_t singles;
  uint32_t blockOffset;
  uint32_t blockLength;
};

struct Stream {
  std::vector<uint8_t> pool;
  std::vector<Run> runs;
  uint64_t singleBytes = 0;
  uint64_t blockBytes = 0;
};

const Stream& syntheticStream() {
  static const Stream s = [] {
    Stream out;
    std::mt19937 rng(20261216);
    out.pool.resize(kPoolBytes);
    for (auto& b : out.pool) b = static_cast<uint8_t>(rng());
    // Block lengths spread evenly over the scale from 1 B to 64 KB.
    std::uniform_real_distribution<double> scale(0.0, 16.0);
    const uint64_t blockTarget = kStreamBytes * 3 / 10;
    std::vector<uint32_t> lengths;
    uint64_t blocks = 0;
    while (blocks < blockTarget) {
      auto n = static_cast<uint32_t>(std::min(65536.0, std::exp2(scale(rng))));
      n = static_cast<uint32_t>(std::min<uint64_t>(n, blockTarget - blocks));
      lengths.push_back(n);
      blocks += n;
    }
    const uint64_t singles = kStreamBytes - blocks;
    for (size_t i = 0; i < lengths.size(); ++i) {
      Run r{};
      r.singles =
          static_cast<uint32_t>(singles / lengths.size() + (i < singles % lengths.size() ? 1 : 0));
      r.blockLength = lengths[i];
      r.blockOffset = static_cast<uint32_t>(rng() % (kPoolBytes - r.blockLength + 1));
      out.runs.push_back(r);
    }
    out.singleBytes = singles;
    out.blockBytes = blocks;
    return out;
  }();
  return s;
}

using BenchJob = benchrender::NullPrinterJob;

// The whole stream once; false when a write failed.
bool writeStream(Qvpf::RenderPDev* pdev, const Stream& s) {
  const uint8_t* pool = s.pool.data();
  size_t at = 0;
  for (const Run& r : s.runs) {
    for (uint32_t i = 0; i < r.singles; ++i) {
      if (OutPutByte(pdev, pool[at]) != 0) return false;
      at = (at + 1) & (kPoolBytes - 1);
    }
    if (OutWrite(pdev->output, r.blockLength, pool + r.blockOffset) < 0) return false;
  }
  return OutFlush(pdev->output) == 0;
}

enum class Sink { Printer, Spool, File };

void BM_OutputStream(benchmark::State& state) {
  const Stream& s = syntheticStream();
  const auto sink = static_cast<Sink>(state.range(0));
  BenchJob job;
  size_t callsBefore = job.printerCalls();
  for (auto _ : state) {
    state.PauseTiming();
    if (sink == Sink::Spool) {
      SpoolFileCreate(&job.stream()->spool);
      OutSetSink(job.stream(), Qvpf::kOutSinkSpool);
    } else if (sink == Sink::File) {
      OutOpenFileSink(job.stream(), u"C:\\bench_output.bin");
    }
    state.ResumeTiming();
    if (!writeStream(job.pdev(), s)) state.SkipWithError("a write failed");
    state.PauseTiming();
    if (sink == Sink::Spool) {
      OutSetSink(job.stream(), Qvpf::kOutSinkPrinter);
      SpoolFileDelete(&job.stream()->spool);
    } else if (sink == Sink::File) {
      OutCloseFileSink(job.stream());
      DeleteFileW(u"C:\\bench_output.bin");
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamBytes));
  state.counters["WritePrinter_calls"] = benchmark::Counter(
      static_cast<double>(job.printerCalls() - callsBefore) / double(state.iterations()));
}
BENCHMARK(BM_OutputStream)
    ->ArgName("sink")  // 0 null printer, 1 spool file, 2 output file
    ->Arg(int(Sink::Printer))
    ->Arg(int(Sink::Spool))
    ->Arg(int(Sink::File))
    ->Unit(benchmark::kMillisecond);

// The single bytes of the stream through OutPutByte and, in the same run, through memcpy
// into a 2048-byte buffer; "vs_memcpy" is their time ratio.
void BM_SingleBytePath(benchmark::State& state) {
  const Stream& s = syntheticStream();
  const uint8_t* pool = s.pool.data();
  BenchJob job;
  double outputSeconds = 0, memcpySeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    size_t at = 0;
    for (uint64_t i = 0; i < s.singleBytes; ++i) {
      OutPutByte(job.pdev(), pool[at]);
      at = (at + 1) & (kPoolBytes - 1);
    }
    auto t1 = std::chrono::steady_clock::now();
    uint8_t buffer[Qvpf::kOutBufferSize];
    DWORD fill = 0;
    at = 0;
    for (uint64_t i = 0; i < s.singleBytes; ++i) {
      if (fill == sizeof(buffer)) {
        benchmark::DoNotOptimize(buffer);
        fill = 0;
      }
      std::memcpy(buffer + fill, pool + at, 1);
      ++fill;
      at = (at + 1) & (kPoolBytes - 1);
    }
    benchmark::DoNotOptimize(buffer);
    auto t2 = std::chrono::steady_clock::now();
    outputSeconds += std::chrono::duration<double>(t1 - t0).count();
    memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.singleBytes));
  state.counters["vs_memcpy"] = benchmark::Counter(outputSeconds / memcpySeconds);
}
BENCHMARK(BM_SingleBytePath)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
