// bench/render/bm_page_replay.cpp - recording pages into the spool file and replaying them
// A job of 500 pages of 2 MB, each with about 20 page matrices (recorded as records between
// the page bytes), is recorded once and replayed forwards and backwards into a printer that
// keeps nothing; `cat` copying the same spool file to /dev/null is timed in the same run.
// A second pair replays a 100-page 4-up recording (four placed matrices a page) beside a
// plain copy of the same spool bytes.

#include "bench_null_job.h"
#include "qvrender/jobinfo_render.h"
#include "qvrender/pg_record.h"
#include "qvrender/rm_output.h"

#include "host/host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Qvpf::XlMatrix;

constexpr Qvpf::PaperGeometry kA4{9, 2100, 2970, 2000, 2870, 50, 50, 0, 0, 50, 50, 50, 50, 0, 0, 0};

struct RecordedJob {
  ~RecordedJob() {
    Qvpf::PgResetRecording(job.pdev());
    Qvpf::JobInfoDestroy(job.pdev());
  }
  benchrender::NullPrinterJob job;
  WORD pages = 0;
  uint64_t spoolBytes = 0;
  double recordSeconds = 0;
  DWORD recordSeeks = 0;
};

/// Records \p pages pages of \p pageBytes with \p matrices matrices each (kind 62: every
/// record), content written in blocks of 16 KB between the matrices.
std::unique_ptr<RecordedJob> Record(WORD pages, uint32_t pageBytes, int matrices) {
  auto r = std::make_unique<RecordedJob>();
  Qvpf::RenderPDev* pdev = r->job.pdev();
  pdev->pageState = Qvpf::kPageJobStarted | Qvpf::kPageOutputBegun | Qvpf::kPageSideOpen;
  pdev->layout.physical = pdev->layout.logical = kA4;
  pdev->layout.xResolution = pdev->layout.yResolution = 600;
  Qvpf::JobInfoCreate(pdev);
  std::vector<uint8_t> block(16384);
  std::mt19937 rng(500);
  for (auto& b : block) b = static_cast<uint8_t>(rng());
  const auto start = std::chrono::steady_clock::now();
  if (Qvpf::PgStartRecording(pdev, 0, 80) != 0) return nullptr;
  const uint32_t blocks = pageBytes / uint32_t(block.size());
  for (WORD p = 0; p < pages; ++p) {
    Qvpf::PgBeginRecordedPage(pdev, p, 1, Qvpf::kRecordKindBooklet, 0, 0, 0);
    Qvpf::PgBeginPhysicalPage(pdev, 1, 1, 2, 210.0f, 297.0f);
    for (uint32_t b = 0; b < blocks; ++b) {
      if (int(b % (blocks / uint32_t(matrices))) == 0) {
        const XlMatrix m{1, 0, 0, 1, FLOAT(b), FLOAT(p)};
        Qvpf::PgSetPageMatrix(pdev, &m);
      }
      OutWrite(pdev->output, DWORD(block.size()), block.data());
    }
    Qvpf::PgEndPhysicalPage(pdev);
    Qvpf::PgMarkRecordedPageEnd(pdev);
    Qvpf::PgEndRecordedPage(pdev, p);
  }
  r->recordSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r->pages = pages;
  r->spoolBytes = uint64_t(SpoolFileGetSize(&pdev->output->spool));
  r->recordSeeks = pdev->output->spool.seeks;
  return r;
}

// One recording at a time: each job resets the host when it is made.
std::unique_ptr<RecordedJob> g_job;
int g_jobKind = 0;

RecordedJob& JobOf(int kind) {
  if (g_jobKind != kind) {
    g_job.reset();
    g_job = kind == 1 ? Record(500, 2u << 20, 20) : Record(100, 256u << 10, 4);
    // Freed before the host's own state goes at exit.
    if (g_jobKind == 0) std::atexit([] { g_job.reset(); });
    g_jobKind = kind;
  }
  return *g_job;
}
RecordedJob& BigJob() { return JobOf(1); }
RecordedJob& NupJob() { return JobOf(2); }

double CatSeconds(RecordedJob& r) {
  const std::string path = host::hostPath(r.job.stream()->spool.fileName).string();
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(("cat '" + path + "' > /dev/null").c_str());
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return rc == 0 ? s : 0;
}

void Replay(benchmark::State& state, RecordedJob& r, bool backwards) {
  Qvpf::RenderPDev* pdev = r.job.pdev();
  const XlMatrix placements[3] = {{0.5f, 0, 0, 0.5f, 0, 0}, {1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}};
  const DWORD flags = Qvpf::kReplayPageStarts | Qvpf::kReplayPageEnds | Qvpf::kReplayPlacement;
  const DWORD seeksBefore = pdev->output->spool.seeks;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (LONG i = 0; i < r.pages; ++i) {
      const LONG page = backwards ? r.pages - 1 - i : i;
      if (Qvpf::PgReplayRecordedPage(pdev, page, flags, placements, -1, FALSE, -1) != 0)
        state.SkipWithError("replay failed");
    }
    OutFlush(pdev->output);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double mb = double(r.spoolBytes) / (1 << 20);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(r.spoolBytes));
  state.counters["replay_MBps"] = mb * double(state.iterations()) / seconds;
  state.counters["seeks_per_page"] =
      double(pdev->output->spool.seeks - seeksBefore) / double(state.iterations() * r.pages);
  state.counters["record_MBps"] = mb / r.recordSeconds;
  state.counters["record_seeks_per_page"] = double(r.recordSeeks) / r.pages;
  state.counters["table_bytes"] =
      double(pdev->output->pageInfo.capacity) * pdev->output->pageInfo.entrySize +
      double(pdev->output->pageIndex.capacity) * pdev->output->pageIndex.entrySize;
  const double cat = CatSeconds(r);
  if (cat > 0) {
    state.counters["cat_MBps"] = mb / cat;
    state.counters["replay_vs_cat"] = (seconds / double(state.iterations())) / cat;
  }
}

/// The spool bytes copied to the printer in 64 KB reads: the floor of any replay.
void PlainCopy(benchmark::State& state, RecordedJob& r) {
  Qvpf::OutputStream* s = r.job.stream();
  std::vector<uint8_t> piece(65536);
  for (auto _ : state) {
    SpoolFileSeek(&s->spool, 0);
    uint64_t left = r.spoolBytes;
    while (left > 0) {
      const DWORD n = DWORD(std::min<uint64_t>(left, piece.size()));
      if (SpoolFileRead(&s->spool, piece.data(), n) != int(n)) {
        state.SkipWithError("read failed");
        break;
      }
      OutWrite(s, n, piece.data());
      left -= n;
    }
    OutFlush(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(r.spoolBytes));
}

void BM_Replay500PagesForwards(benchmark::State& state) { Replay(state, BigJob(), false); }
void BM_Replay500PagesBackwards(benchmark::State& state) { Replay(state, BigJob(), true); }
void BM_Replay100Pages4Up(benchmark::State& state) { Replay(state, NupJob(), false); }
void BM_PlainCopy100Pages4Up(benchmark::State& state) { PlainCopy(state, NupJob()); }

BENCHMARK(BM_Replay500PagesForwards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Replay500PagesBackwards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Replay100Pages4Up)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy100Pages4Up)->Unit(benchmark::kMillisecond);

}  // namespace
