// bench/pf/bm_constraints.cpp - the constraint handler over a large generated description
// The sample printer's description with a generated include beside it: 106 features,
// 1,500 rule blocks (1,000 pairwise refusals, 495 macro blocks, a solution chain of depth
// 5), 3,985 rules and 200 macros; the macro blocks end in a rule on a whole feature. Times a screen
// refresh (the options of every generated feature), the feature states and a resolution through the
// chain. With libcups, the same pairwise refusals as "*UIConstraints" in a generated PPD:
// ppdConflicts for every option of every feature, and the ratio of the two refreshes.

#include "bm_sample_printer.h"
#include "qvpf/cst.h"
#include "qvpf/cst_handler.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "mgr/standin_models.h"
#include "win/spooler.h"

#include "host/host.h"
#include "host/printcore.h"
#include "host/sample_device.h"

#include <benchmark/benchmark.h>

#ifdef QV_HAVE_CUPS
#include <cups/ppd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bm_constraints {

constexpr int kFeatures = 100;
// Options run from O0 to O5. O0 is the default, and the generator draws refused options from 1
// upwards, so a refusal between a pair never names a default.
constexpr int kOptions = 6;
constexpr int kPairBlocks = 1000;
constexpr int kMacroBlocks = 495;
constexpr int kMacros = 200;
// This counts links, not features: five links join six features, BmChain0 to BmChain5, which is
// why the loops over chain features run to c <= kChain.
constexpr int kChain = 5;

std::string FeatureName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "BmF%03d", i);
  return name;
}
std::string OptionName(int i) { return "O" + std::to_string(i); }

struct Pair {
  int f1, o1, f2, o2;
};

/// The generated rules: pairwise refusals between non-default options.
struct Generated {
  std::vector<Pair> pairs;
  std::string vnfi;
  std::string ppd;
};

// Builds the description include and the PPD in one pass over the same random pairs, which are
// kept in g.pairs so that both texts state identical refusals. The macro and chain blocks go into
// the include alone.
Generated Generate() {
  Generated g;
  // The fixed seed gives every run the same rules, so timings can be compared. The distributions'
  // mapping belongs to the standard library, so another library may draw different pairs. Adding
  // or moving a draw changes all the rules after it.
  std::mt19937 rng(7140);
  std::uniform_int_distribution<int> feature(0, kFeatures - 1), option(1, kOptions - 1),
      macro(0, kMacros - 1);
  std::ostringstream v;
  v << "*% Generated features, rule blocks and macros.\n";
  for (int f = 0; f < kFeatures; ++f) {
    v << "*Feature: " << FeatureName(f) << "\n{\n    *InputType: \"PickOne\"\n"
      << "    *DefaultOption: O0\n";
    for (int o = 0; o < kOptions; ++o) v << "    *Option: " << OptionName(o) << "\n";
    v << "}\n";
  }
  for (int c = 0; c <= kChain; ++c) {
    v << "*Feature: BmChain" << c << "\n{\n    *InputType: \"PickOne\"\n"
      << "    *DefaultOption: Off\n    *Option: Off\n    *Option: On\n}\n";
  }
  for (int m = 0; m < kMacros; ++m) {
    // With 200 macros over 100 features, each feature is switched on by two of them: BmF007 by
    // CM_Bm7 and CM_Bm107. O1 there returns O2 and O3, and the outer return gives O1 and O4.
    v << "*ConstraintMacro: CM_Bm" << m << "\n{\n    *Switch: " << FeatureName(m % kFeatures)
      << "\n    {\n        *Case: O1\n        {\n            *Return: LIST(O2,O3)\n"
      << "        }\n    }\n    *Return: LIST(O1,O4)\n}\n";
  }
  for (int b = 0; b < kPairBlocks; ++b) {
    // Braces evaluate the four draws from left to right, which keeps the sequence fixed. The loop
    // below redraws f2 until it differs from f1, so no feature refuses itself; it needs at least
    // two features to end. The same pair may still come up twice.
    Pair p{feature(rng), option(rng), feature(rng), option(rng)};
    while (p.f2 == p.f1) p.f2 = feature(rng);
    g.pairs.push_back(p);
    v << "*ConstraintsArray: BmPair" << b << "\n{\n    *Constraint: LIST(" << FeatureName(p.f1)
      << "." << OptionName(p.o1) << ",NORMAL,NONE)\n    *Constraint: LIST(" << FeatureName(p.f2)
      << "." << OptionName(p.o2) << ",NOTALLOW,NONE)\n}\n";
  }
  for (int b = 0; b < kMacroBlocks; ++b) {
    // Each feature is drawn on its own, so one block may name a feature twice, and a macro usually
    // switches on another feature than the one it is applied to. The last rule gives no option and
    // so addresses the feature as a whole.
    v << "*ConstraintsArray: BmMacro" << b << "\n{\n    *Constraint: LIST("
      << FeatureName(feature(rng)) << ".@CM_Bm" << macro(rng) << ",NORMAL,NONE)\n"
      << "    *Constraint: LIST(" << FeatureName(feature(rng)) << ".O2,DIMOUT,NONE)\n"
      << "    *Constraint: LIST(" << FeatureName(feature(rng)) << ".O3,MARKED,NONE)\n"
      << "    *Constraint: LIST(" << FeatureName(feature(rng)) << ",DIMOUT,NONE)\n}\n";
  }
  // Each link turns on the next feature: BmChain0.On leads to BmChain1.On, and the last link, c =
  // 4, names BmChain5. Choosing On in BmChain0 therefore has to pass through all five rules.
  for (int c = 0; c < kChain; ++c) {
    v << "*ConstraintsArray: BmChain" << c << "\n{\n    *Constraint: LIST(BmChain" << c
      << ".On,SILENTCHANGE,BmChain" << c + 1 << ".On)\n}\n";
  }
  g.vnfi = v.str();

  std::ostringstream p;
  p << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    << "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"BENCH.PPD\"\n"
    << "*Manufacturer: \"Bench\"\n*Product: \"(Bench)\"\n*ModelName: \"Bench\"\n"
    << "*ShortNickName: \"Bench\"\n*NickName: \"Bench\"\n*PSVersion: \"(3010.000) 0\"\n";
  for (int f = 0; f < kFeatures; ++f) {
    const std::string name = FeatureName(f);
    p << "*OpenUI *" << name << "/" << name << ": PickOne\n*Default" << name << ": O0\n";
    for (int o = 0; o < kOptions; ++o) p << "*" << name << " " << OptionName(o) << ": \"\"\n";
    p << "*CloseUI: *" << name << "\n";
  }
  // One line per pair, in one direction: {3, 1, 7, 2} becomes "*UIConstraints: *BmF003 O1 *BmF007
  // O2".
  for (const Pair& r : g.pairs) {
    p << "*UIConstraints: *" << FeatureName(r.f1) << " " << OptionName(r.o1) << " *"
      << FeatureName(r.f2) << " " << OptionName(r.o2) << "\n";
  }
  g.ppd = p.str();
  return g;
}

/// The sample printer with the generated description, its manager and handler.
class Setup : public bmsample::SamplePrinter {
 public:
  Setup() {
    host::resetAll();
    host::installSampleDevice();
    const std::filesystem::path folder = host::hostPath(host::kDriverFolder);
    std::ifstream main(folder / "tq7140.vnf", std::ios::binary);
    std::ostringstream text;
    text << main.rdbuf() << "\n*INCLUDE: \"bench_generated.vnfi\"\n";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Open compiles it. The same holds for the include and the PPD below.
    std::ofstream(folder / "bench_generated.vnf", std::ios::binary) << text.str();
    std::ofstream(folder / "bench_generated.vnfi", std::ios::binary) << generated.vnfi;
    ppdPath = (folder / "bench_generated.ppd").string();
    std::ofstream(ppdPath, std::ios::binary) << generated.ppd;

    ok = Open(mgr, u"bench_generated.vnf");
    handler.reset(Qvpf::CCstHandler::Create(desc.get(), &mgr));
    ok = ok && handler != nullptr;
    for (int f = 0; f < kFeatures; ++f) features.push_back(FeatureName(f));
    for (int c = 0; c <= kChain; ++c) features.push_back("BmChain" + std::to_string(c));
  }

  // Member initialisers run before the constructor's body, so the texts exist by the time it
  // writes them out.
  Generated generated = Generate();
  std::string ppdPath;
  mgrtest::TestManager mgr;
  // The handler is created with pointers to mgr and to the base class's desc. Being declared after
  // mgr, it is destroyed first, and the base goes last; keep that order.
  std::unique_ptr<Qvpf::ICstHandler> handler;
  std::vector<std::string> features;
  bool ok = false;
};

// Built on the first call and shared by all benchmarks here. They call it before their timing
// loops, so generating and compiling the description is not measured.
Setup& Sample() {
  static Setup setup;
  return setup;
}

/// The set-up, or false with the run skipped when the description did not load.
bool Ready(benchmark::State& state) {
  if (Sample().ok) return true;
  state.SkipWithError("the generated description did not load");
  return false;
}

double g_refreshSeconds = 0;
double g_cupsSeconds = 0;

void BM_ScreenRefresh(benchmark::State& state) {
  if (!Ready(state)) return;
  Setup& s = Sample();
  // Summed over all iterations; kAvgIterations then divides it, so "constrained" is the number for
  // one refresh.
  size_t options = 0;
  for (auto _ : state) {
    for (const std::string& f : s.features) {
      Qvpf::CCstOptionsInfo info;
      s.handler->GetConstrainedOptions(0, 0, f.c_str(), info);
      options += info.GetList().size();
      benchmark::DoNotOptimize(info.GetList().data());
    }
  }
  state.counters["constrained"] =
      benchmark::Counter(static_cast<double>(options), benchmark::Counter::kAvgIterations);
  // Two rules per pair, four per macro block and one per link: 2,000 + 1,980 + 5 = 3,985. Change
  // this along with the generator.
  state.counters["rules"] = static_cast<double>(2 * kPairBlocks + 4 * kMacroBlocks + kChain);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.features.size()));
}
BENCHMARK(BM_ScreenRefresh)->Unit(benchmark::kMillisecond);

void BM_UpdateConstrainedFeatures(benchmark::State& state) {
  if (!Ready(state)) return;
  Setup& s = Sample();
  for (auto _ : state) s.handler->UpdateConstrainedFeatures();
}
BENCHMARK(BM_UpdateConstrainedFeatures)->Unit(benchmark::kMillisecond);

void BM_ResolutionCascadeDepth5(benchmark::State& state) {
  if (!Ready(state)) return;
  Setup& s = Sample();
  size_t changes = 0;
  for (auto _ : state) {
    Qvpf::CFinalSolutionsInfo solutions;
    if (!s.handler->GetFinalSolutions(0, 0, "BmChain0", "On", solutions)) {
      state.SkipWithError("the chain was refused");
      return;
    }
    // Assigned rather than added, so the counter shows the list's size from the last iteration.
    changes = solutions.GetList().size();
  }
  state.counters["changes"] = static_cast<double>(changes);  // the choice and 5 more
}
BENCHMARK(BM_ResolutionCascadeDepth5)->Unit(benchmark::kMillisecond);

#ifdef QV_HAVE_CUPS
// The PPD interface is deprecated in CUPS but still the one with ppdConflicts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
/// The same refresh through CUPS: every option of every feature marked in turn and the
/// conflicts counted, the default marked again after each.
void BM_PpdConflictsRefresh(benchmark::State& state) {
  Setup& s = Sample();
  ppd_file_t* ppd = ppdOpenFile(s.ppdPath.c_str());
  if (ppd == nullptr) {
    state.SkipWithError("the generated PPD did not open");
    return;
  }
  // Every feature starts at O0, which no constraint names, so a pass begins without conflicts.
  ppdMarkDefaults(ppd);
  int conflicts = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFeatures; ++f) {
      const std::string name = FeatureName(f);
      for (int o = 0; o < kOptions; ++o) {
        ppdMarkOption(ppd, name.c_str(), OptionName(o).c_str());
        conflicts += ppdConflicts(ppd);
      }
      // Without this the feature would stay at O5, and its refusals could count against the
      // features that follow.
      ppdMarkOption(ppd, name.c_str(), "O0");
    }
  }
  benchmark::DoNotOptimize(conflicts);
  ppdClose(ppd);
}
#pragma GCC diagnostic pop
BENCHMARK(BM_PpdConflictsRefresh)->Unit(benchmark::kMillisecond);
#endif

/// Keeps the refreshes' real times per iteration to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Takes the seconds per iteration before the normal console output. Failed runs and runs without
  // iterations are passed over, leaving the figure at 0, and a later run of the same name replaces
  // an earlier one. The names compared must match the registered functions.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_name.function_name == "BM_ScreenRefresh") g_refreshSeconds = seconds;
      if (run.run_name.function_name == "BM_PpdConflictsRefresh") g_cupsSeconds = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace bm_constraints

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bm_constraints::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Both figures must be above 0, which also guards the division. For example, 0.020 s against
  // 0.004 s prints 5.00. The target is only printed: a higher ratio does not change the exit code.
  if (bm_constraints::g_refreshSeconds > 0 && bm_constraints::g_cupsSeconds > 0) {
    std::printf("refresh ratio (ours / ppdConflicts): %.2f (target at most 10)\n",
                bm_constraints::g_refreshSeconds / bm_constraints::g_cupsSeconds);
  } else {
    std::printf("refresh ratio: not measured (libcups missing or a run skipped)\n");
  }
  return 0;
}
