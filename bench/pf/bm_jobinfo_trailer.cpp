// bench/pf/bm_jobinfo_trailer.cpp - the job-information comment trailer of a long job:
// 100,000 page entries added and the whole trailer written to a file in 513-byte pieces,
// beside mawk printing the same 100,000 PAGEINFO lines to a file. Counters: the page
// table's bytes and the process's peak resident size.

#include "qvjobticket/jobinfo_comments.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTrailerPages = 100000;

double PeakResidentKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss);
}

void BM_JobInfoTrailer100kPages(benchmark::State& state) {
  const std::string path = "/tmp/qv_bm_jobinfo_trailer.txt";
  size_t tableBytes = 0;
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
      state.SkipWithError("cannot open the output file");
      return;
    }
    Qvpf::JobInfoComments* r = Qvpf::JobInfoNewComments();
    Qvpf::JobInfoPageInput p{};
    p.paperWidth = 2100;
    p.paperLength = 2970;
    p.colorMode = 1;
    p.contentKind = 1;
    p.paperSource = 1;
    for (int i = 0; i < kTrailerPages; ++i) Qvpf::JobInfoAppendPage(r, p);
    Qvpf::JobInfoJobInput in{};
    in.protocolVersion = 0x020100;
    in.colorMode = 1;
    in.copies = 1;
    in.pagesPerSheet = 1;
    in.sheets = kTrailerPages;
    Qvpf::JobInfoApplyJobValues(r, in);
    char piece[513];
    Qvpf::JobInfoWriteUel(piece, sizeof piece);
    std::fwrite(piece, 1, 9, f);
    int more = 1;
    while (more == 1) {
      const int n = Qvpf::JobInfoWriteComments(r, piece, sizeof piece, &more);
      if (n < 0) break;
      std::fwrite(piece, 1, static_cast<size_t>(n), f);
    }
    std::fputs("@PJL EOJ\n", f);
    std::fclose(f);
    tableBytes = r->pages->Room() * sizeof(Qvpf::JobInfoPageEntry);
    Qvpf::JobInfoFreeComments(r);
  }
  state.counters["table_bytes"] = static_cast<double>(tableBytes);
  state.counters["peak_rss_KiB"] = PeakResidentKiB();
  std::remove(path.c_str());
}
BENCHMARK(BM_JobInfoTrailer100kPages)->Unit(benchmark::kMillisecond);

// The same PAGEINFO lines printed by mawk (the time includes starting it).
void BM_MawkPrints100kPageLines(benchmark::State& state) {
  const char* command =
      "mawk 'BEGIN{for(i=1;i<=100000;i++) print \"@PJL COMMENT QVJOBINFO "
      "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[1]:DUPLEX[SIMPLEX]\" > "
      "\"/tmp/qv_bm_jobinfo_mawk.txt\"}'";
  for (auto _ : state) {
    if (std::system(command) != 0) {
      state.SkipWithError("mawk is not available");
      return;
    }
  }
  std::remove("/tmp/qv_bm_jobinfo_mawk.txt");
}
BENCHMARK(BM_MawkPrints100kPageLines)->Unit(benchmark::kMillisecond);

}  // namespace
