// pf/framework/src/cst/cst_engine.cpp - the handlers over the installed engine
#include "qvpf/cst.h"

#include <atomic>

namespace Qvpf {
namespace {

// Keeps the one constraint engine that the whole process uses and routes handlers to it. Creating
// a handler asks the installed engine, and no engine means no handler. The output bin decorator
// passes its calls on to a wrapped handler, except for the final solutions, which it asks of the
// engine. The atomic makes swapping the pointer itself thread-safe but does not keep an engine
// alive while it is in use.
std::atomic<IConstraintEngine*> g_engine{nullptr};

}  // namespace

// Stores the pointer without deleting the engine it replaces. Null uninstalls the engine, after
// which Create returns null.
void SetConstraintEngine(IConstraintEngine* engine) { g_engine.store(engine); }

IConstraintEngine* GetConstraintEngine() { return g_engine.load(); }

ICstHandler* CCstHandler::Create(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  IConstraintEngine* engine = GetConstraintEngine();
  // Callers must be ready for null. The manager is handed on unchecked.
  if (engine == nullptr || description == nullptr) return nullptr;
  return engine->CreateHandler(description, manager);
}

CCstHandler_OutputBin::CCstHandler_OutputBin(ICstHandler* handler, IDeviceModelMgr* manager)
    : m_handler(handler), m_manager(manager) {}

bool CCstHandler_OutputBin::GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) {
  // Without a wrapped handler the result is false and info stays as it was; the other queries
  // follow the same pattern.
  return m_handler != nullptr && m_handler->GetConstrainedFeatures(a, b, info);
}

bool CCstHandler_OutputBin::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                                  CCstOptionsInfo& info) {
  return m_handler != nullptr && m_handler->GetConstrainedOptions(a, b, feature, info);
}

bool CCstHandler_OutputBin::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                        const char* option, CWhyCstInfo& why, bool refresh) {
  return m_handler != nullptr && m_handler->CheckOption(a, b, feature, option, why, refresh);
}

bool CCstHandler_OutputBin::CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature,
                                                  const char* option, CWhyCstInfo& why) {
  return m_handler != nullptr && m_handler->CheckOptionCollecting(a, b, feature, option, why);
}

// The feature and option asked for are ignored, because the engine works out the bin from the
// handler and manager alone.
bool CCstHandler_OutputBin::GetFinalSolutions(UINT_PTR, DWORD, const char*, const char*,
                                              CFinalSolutionsInfo& solutions) {
  // Loaded once into a local, so that the null test and the call use the same engine even if
  // another is installed in between.
  IConstraintEngine* engine = GetConstraintEngine();
  if (engine == nullptr) return true;  // no rules: the current bin stays valid
  return engine->OutputBinSolutions(m_handler, m_manager, solutions);
}

void CCstHandler_OutputBin::UpdateConstrainedFeatures(UINT_PTR a, DWORD b, DWORD c) {
  if (m_handler != nullptr) m_handler->UpdateConstrainedFeatures(a, b, c);
}

int32_t CCstHandler_OutputBin::GetFeatureState(const char* feature) {
  // Without a handler there are no rules, so every feature counts as unconstrained.
  return m_handler != nullptr ? m_handler->GetFeatureState(feature) : kCstNormal;
}

bool CCstHandler_OutputBin::EvaluateMacro(const char* macro, const char* feature,
                                          std::vector<std::string>& options) {
  return m_handler != nullptr && m_handler->EvaluateMacro(macro, feature, options);
}

CConstraintAction* CCstHandler_OutputBin::GetConstraintAction(const char* feature,
                                                              const char* option,
                                                              CWhyCstInfo& why) {
  // A null result means there is no action to run, which the caller has to test before calling
  // Apply.
  return m_handler != nullptr ? m_handler->GetConstraintAction(feature, option, why) : nullptr;
}

CCstDMM* CCstHandler_OutputBin::GetCstDMM() {
  return m_handler != nullptr ? m_handler->GetCstDMM() : nullptr;
}

}  // namespace Qvpf
