// bench/vek/bm_peer.h - running a peer program (vips, netpbm, ImageMagick) beside our chains
// A peer is started as a child process on files in a folder under /dev/shm (no disk), with
// one thread; its cost is the child's processor time (user + system from wait4), which a
// busy machine disturbs much less than wall time. Our side is measured the same way, as
// the processor time of this process. timeBeside() runs both sides in turn in every
// iteration and takes the medians, so that a change of load meets both alike.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

extern char** environ;

namespace bench {

/// Whether \p program is an executable on PATH.
inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

struct Run {
  bool ok = false;
  double wall = 0, cpu = 0;  // seconds
};

/// Runs \p args (the program first) with VIPS_CONCURRENCY=1, its standard output going to
/// \p stdout_path when one is given.
inline Run runProgram(std::vector<std::string> args, const std::string& stdout_path = "") {
  Run r;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("VIPS_CONCURRENCY", "1", 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdout_path.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  r.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

/// The least processor times of a peer's copy and work over the iterations of a benchmark.
struct PeerTimes {
  bool ok = false;
  double copy = 1e9, work = 1e9;  // seconds
};

/// Runs \p copy, then \p work (callables giving a Run) once per iteration of \p state;
/// the wall time of the work is the iteration time. Not ok (the state skipped with
/// \p failure) when a run fails.
template <class Copy, class Work>
PeerTimes timePeer(benchmark::State& state, Copy copy, Work work, const char* failure) {
  PeerTimes t;
  for (auto _ : state) {
    const Run base = copy();
    const Run r = work();
    if (!base.ok || !r.ok) {
      state.SkipWithError(failure);
      return t;
    }
    state.SetIterationTime(r.wall);
    t.copy = std::min(t.copy, base.cpu);
    t.work = std::min(t.work, r.cpu);
  }
  t.ok = true;
  return t;
}

/// The processor time of this process, in seconds.
inline double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The median of \p v (0 when empty).
inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Medians over the iterations of a benchmark, in seconds: the peer's baseline and work
/// (children's processor time), the work less the baseline of the same iteration, and our
/// run and our own baseline (this process's processor time).
struct SideBySide {
  bool ok = false;
  double copy = 0, work = 0, net = 0, ours = 0, ours_copy = 0;
};

/// Runs, once per iteration of \p state, the peer's \p copy and \p work (callables giving a
/// Run), then our \p ours and \p ours_copy (callables; ours_copy may be nullptr); odd
/// iterations run our side first. The wall time of the peer's work is the iteration time.
/// Not ok (the state skipped with \p failure) when a peer run fails.
template <class Copy, class Work, class Ours, class OursCopy>
SideBySide timeBeside(benchmark::State& state, Copy copy, Work work, Ours ours, OursCopy ours_copy,
                      const char* failure) {
  SideBySide t;
  std::vector<double> copies, works, nets, mine, my_copies;
  const auto self = [](auto&& run) {
    const double t0 = processSeconds();
    run();
    return processSeconds() - t0;
  };
  const auto oursSide = [&] {
    mine.push_back(self(ours));
    if constexpr (!std::is_same_v<OursCopy, std::nullptr_t>) my_copies.push_back(self(ours_copy));
  };
  for (auto _ : state) {
    const bool ours_first = works.size() % 2 == 1;
    if (ours_first) oursSide();
    const Run base = copy();
    const Run r = work();
    if (!base.ok || !r.ok) {
      state.SkipWithError(failure);
      return t;
    }
    if (!ours_first) oursSide();
    state.SetIterationTime(r.wall);
    copies.push_back(base.cpu);
    works.push_back(r.cpu);
    nets.push_back(r.cpu - base.cpu);
  }
  t.ok = true;
  t.copy = median(copies);
  t.work = median(works);
  t.net = median(nets);
  t.ours = median(mine);
  t.ours_copy = median(my_copies);
  return t;
}

/// Runs `vips <args...> --vips-concurrency=1`.
inline Run vips(std::vector<std::string> args) {
  args.insert(args.begin(), "vips");
  args.emplace_back("--vips-concurrency=1");
  return runProgram(std::move(args));
}

/// The least processor time of \p runs calls of \p work, in seconds.
template <class Work>
double leastSeconds(int runs, Work work) {
  double least = 1e9;
  for (int i = 0; i < runs; ++i) {
    const double t0 = processSeconds();
    work();
    least = std::min(least, processSeconds() - t0);
  }
  return least;
}

/// A folder of its own for the peer files, removed with everything in it.
class WorkDir {
 public:
  explicit WorkDir(const char* name) {
    std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                          "/vek_bench_" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~WorkDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  std::string path;
};

/// Writes \p data as a binary PNM (P4 for one bit, P5 for one channel, P6 for three) of
/// \p width x \p height; false when the file cannot be written.
inline bool writePnm(const std::string& path, uint64_t width, uint64_t height, uint16_t bits,
                     uint16_t channels, const std::vector<uint8_t>& data) {
  std::ofstream f(path, std::ios::binary);
  const char* magic = bits == 1 ? "P4" : (channels == 3 ? "P6" : "P5");
  f << magic << '\n' << width << ' ' << height << '\n';
  if (bits != 1) f << ((1u << bits) - 1) << '\n';
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(f);
}

}  // namespace bench
