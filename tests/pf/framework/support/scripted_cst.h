// tests/pf/framework/support/scripted_cst.h - a scripted constraint engine
// Stands in for the constraint handler: the test writes down which changes a choice (or
// "Printing" "START") leads to, the output-bin change, and the feature states. Macros are
// the description's own, evaluated over the handler's overlay. Installed for the lifetime
// of the object.
#pragma once

#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

class ScriptedConstraintEngine : public Qvpf::IConstraintEngine {
 public:
  using Changes = std::vector<std::pair<std::string, std::string>>;

  ScriptedConstraintEngine() { Qvpf::SetConstraintEngine(this); }
  ~ScriptedConstraintEngine() override { Qvpf::SetConstraintEngine(nullptr); }
  ScriptedConstraintEngine(const ScriptedConstraintEngine&) = delete;
  ScriptedConstraintEngine& operator=(const ScriptedConstraintEngine&) = delete;

  /// "feature:option" -> the changes GetFinalSolutions appends.
  std::map<std::string, Changes> solutions;
  /// The output-bin changes.
  Changes outputBin;
  /// Feature states of GetFeatureState.
  std::map<std::string, int32_t> states;
  /// When false no handler can be made.
  bool canCreate = true;
  /// Handlers made so far and how often their constrained features were refreshed.
  int created = 0;
  int refreshed = 0;

  Qvpf::ICstHandler* CreateHandler(Qvpf::CDeviceDescription_PlugIn* description,
                                   Qvpf::IDeviceModelMgr* manager) override {
    if (!canCreate) return nullptr;
    ++created;
    return new Handler(*this, description, manager);
  }
  bool OutputBinSolutions(Qvpf::ICstHandler*, Qvpf::IDeviceModelMgr*,
                          Qvpf::CFinalSolutionsInfo& out) override {
    for (const auto& [f, o] : outputBin) out.SetSolution(f, o);
    return true;
  }

 private:
  class Handler : public Qvpf::ICstHandler {
   public:
    Handler(ScriptedConstraintEngine& engine, Qvpf::CDeviceDescription_PlugIn* description,
            Qvpf::IDeviceModelMgr* manager)
        : m_engine(engine), m_description(description), m_manager(manager), m_overlay(manager) {}
    bool GetConstrainedFeatures(UINT_PTR, DWORD, Qvpf::CCstFeaturesInfo& info) override {
      for (const auto& [f, s] : m_engine.states) info.AddFeature(f, s);
      return true;
    }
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
                           Qvpf::CFinalSolutionsInfo& out) override {
      auto it = m_engine.solutions.find(std::string(feature) + ":" + option);
      if (it != m_engine.solutions.end()) {
        for (const auto& [f, o] : it->second) out.SetSolution(f, o);
      }
      return true;
    }
    void UpdateConstrainedFeatures(UINT_PTR, DWORD, DWORD) override { ++m_engine.refreshed; }
    int32_t GetFeatureState(const char* feature) override {
      auto it = m_engine.states.find(feature);
      return it == m_engine.states.end() ? 0 : it->second;
    }
    bool EvaluateMacro(const char* macro, const char* feature,
                       std::vector<std::string>& options) override {
      return Qvpf::EvaluateConstraintMacro(m_description, m_manager, macro, feature, options);
    }
    Qvpf::CConstraintAction* GetConstraintAction(const char*, const char*,
                                                 Qvpf::CWhyCstInfo&) override {
      return nullptr;
    }
    Qvpf::CCstDMM* GetCstDMM() override { return &m_overlay; }

   private:
    ScriptedConstraintEngine& m_engine;
    Qvpf::CDeviceDescription_PlugIn* m_description;
    Qvpf::IDeviceModelMgr* m_manager;
    Qvpf::CCstDMM m_overlay;
  };
};

}  // namespace pftest
