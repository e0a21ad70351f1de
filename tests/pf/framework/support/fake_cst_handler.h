// tests/pf/framework/support/fake_cst_handler.h - a constraint handler that knows nothing
// A test base: no feature or option is constrained, every check leaves the why record
// alone, a choice survives with itself as its only change, and EvaluateMacro answers from the map
// `macros` (macro name -> results; false for a name not in it). GetConstraintAction gives
// the action of `actionKind` (NORMAL unless set). Tests derive and override what they need.
#pragma once

#include "qvpf/cst.h"
#include "qvpf/cst_action.h"

#include <map>
#include <string>
#include <vector>

namespace pftest {

class FakeCstHandler : public Qvpf::ICstHandler {
 public:
  std::map<std::string, std::vector<std::string>> macros;
  int32_t actionKind = Qvpf::kCstNormal;

  bool GetConstrainedFeatures(UINT_PTR, DWORD, Qvpf::CCstFeaturesInfo&) override { return true; }
  bool GetConstrainedOptions(UINT_PTR, DWORD, const char*, Qvpf::CCstOptionsInfo&) override {
    return true;
  }
  bool CheckOption(UINT_PTR, DWORD, const char*, const char*, Qvpf::CWhyCstInfo&, bool) override {
    return true;
  }
  bool CheckOptionCollecting(UINT_PTR, DWORD, const char*, const char*,
                             Qvpf::CWhyCstInfo&) override {
    return true;
  }
  bool GetFinalSolutions(UINT_PTR, DWORD, const char* feature, const char* option,
                         Qvpf::CFinalSolutionsInfo& solutions) override {
    if (feature != nullptr && option != nullptr) solutions.SetSolution(feature, option);
    return true;
  }
  void UpdateConstrainedFeatures(UINT_PTR = 0, DWORD = 0, DWORD = 0) override {}
  int32_t GetFeatureState(const char*) override { return Qvpf::kCstNormal; }
  bool EvaluateMacro(const char* macro, const char*, std::vector<std::string>& options) override {
    const auto it = macros.find(macro != nullptr ? macro : "");
    if (it == macros.end()) return false;
    options.insert(options.end(), it->second.begin(), it->second.end());
    return true;
  }
  Qvpf::CConstraintAction* GetConstraintAction(const char*, const char*,
                                               Qvpf::CWhyCstInfo& why) override {
    why.SetState(actionKind);
    return Qvpf::CConstraintAction::Create(actionKind);
  }
  Qvpf::CCstDMM* GetCstDMM() override { return nullptr; }
};

}  // namespace pftest
