// bench/ui/bm_sp_rules.cpp - the special-pages rules over the largest list
// A list of 502 elements (two covers, 250 inserts, 250 exceptions) checked against the
// sample's macros, as leaving the special-pages tab does: the macro lists evaluated, every
// rule reset and the per-element and list-wide rules run. Aim: under 200 ms, so that
// leaving the tab stays immediate.

#include "bm_ui_sample.h"

#include "qvpf/cst_handler.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/sprulechecker.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace bm_sp_rules {

using namespace Qvpf;

void BM_RunRulesOver502(benchmark::State& state) {
  bmui::Setup setup;
  std::unique_ptr<ICstHandler> cst;
  if (setup.ok) cst.reset(CCstHandler::Create(setup.desc.get(), &setup.mgr));
  if (!setup.ok || cst == nullptr) {
    state.SkipWithError("the sample printer could not be set up");
    return;
  }
  setup.data.SetCstHandler(cst.get());
  auto& list = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0)->Elements();
  list.clear();
  list.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "Blank", "Off",
                                                    "", 0, 0, kSPFrontCover));
  for (int i = 0; i < 250; ++i) {
    list.push_back(std::make_unique<CSP_InsertElement>("After", "A5", "White", "Recycled", "Off",
                                                       "", 1, 2 * i + 1, 0, 0));
  }
  for (int i = 0; i < 250; ++i) {
    list.push_back(std::make_unique<CSP_ExceptionElement>(
        "SpecifySize", "White", "Plain", "", 2970, 2100, 0, "OneSided", 2 * i + 2, 2 * i + 2));
  }
  list.push_back(std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Thick", "Printed", "On",
                                                    "", 0, 0, kSPBackCover));
  for (auto _ : state) {
    CSPRuleChecker checker(&setup.data);
    checker.Run();
  }
  std::string used;
  setup.data.GetOptionString("SP_CNST_7031", used);
  if (used != "True") state.SkipWithError("the rules did not run");
  DestroySPDisplayInfoMap();
}
BENCHMARK(BM_RunRulesOver502)->Unit(benchmark::kMillisecond);

}  // namespace bm_sp_rules
