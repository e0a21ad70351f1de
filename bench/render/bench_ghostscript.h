// bench/render/bench_ghostscript.h - Ghostscript's PCL XL colour device as a page benchmark's peer
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench_ghostscript {

/// False, and the benchmark skipped, when Ghostscript is not installed.
inline bool GhostscriptInstalled(benchmark::State& state) {
  if (std::filesystem::exists("/usr/bin/gs")) return true;
  state.SkipWithError("ghostscript is not installed");
  return false;
}

/// Prints the PostScript file \p ps with the pxlcolor device at 600 dpi once per iteration
/// (\p options go on the command line first), sets the "bytes/page" counter and removes
/// both files. False, and the benchmark skipped, when Ghostscript fails.
inline bool RunPxlColor(benchmark::State& state, const std::filesystem::path& ps,
                        const std::string& options = "") {
  const std::filesystem::path pxl = std::filesystem::path(ps).replace_extension(".pxl");
  const std::string command = "/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER " + options +
                              " -sDEVICE=pxlcolor -r600 -sOutputFile=" + pxl.string() + " " +
                              ps.string() + " >/dev/null 2>&1";
  bool ok = true;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ghostscript failed");
      ok = false;
      break;
    }
  }
  std::error_code error;
  if (ok)
    state.counters["bytes/page"] = static_cast<double>(std::filesystem::file_size(pxl, error));
  std::filesystem::remove(ps, error);
  std::filesystem::remove(pxl, error);
  return ok;
}

}  // namespace bench_ghostscript
