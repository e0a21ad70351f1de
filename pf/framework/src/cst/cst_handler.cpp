// pf/framework/src/cst/cst_handler.cpp - the constraint handler and the override decorator
#include "qvpf/cst_handler.h"

#include "qvpf/cst_action.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/cst_rules.h"
#include "qvpf/cst_target.h"
#include "qvpf/vnf_access.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {
namespace cst_handler_cpp {

/// A resolution deeper than this is refused, which also ends cyclic solution chains.
constexpr int32_t kMaxResolutionDepth = 20;

}  // namespace cst_handler_cpp

// The caller owns the handler. It is returned even if Initialize reports failure, in which case
// rule blocks may be absent.
ICstHandler* CCstHandler::Create(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) {
  if (description == nullptr) return nullptr;
  auto* handler = new CCstHandler(description);
  handler->Initialize(manager);
  return handler;
}

CCstHandler::CCstHandler(CDeviceDescription_PlugIn* description) : m_description(description) {}

CCstHandler::~CCstHandler() {
  // The blocks were created with raw pointers to the access and overlay objects, so they are
  // dropped explicitly while both still exist.
  m_blocks.clear();
  m_forced.clear();
}

// The access and overlay objects must exist before the blocks are loaded, since each block
// receives their pointers. The result reflects only the loading of the forced rules.
bool CCstHandler::Initialize(IDeviceModelMgr* manager) {
  m_access = std::make_unique<CVNFAccess>(m_description);
  m_overlay = std::make_unique<CCstDMM>(manager);
  LoadConstraintsArrays();
  return LoadForcedConstraintsArrays();
}

// Appends one block per node found for the keyword. On failure the list is left as it was.
bool CCstHandler::LoadBlocks(const char* keyword,
                             std::vector<std::unique_ptr<CConstraintsArray>>& blocks) {
  std::vector<VnfNodeHandle> nodes;
  if (m_description == nullptr || FAILED(m_description->FindNodes(nullptr, keyword, &nodes)))
    return false;
  for (const VnfNodeHandle& node : nodes)
    blocks.emplace_back(CConstraintsArray::Create(m_access.get(), m_overlay.get(), node));
  return true;
}

bool CCstHandler::LoadConstraintsArrays() { return LoadBlocks("*ConstraintsArray:", m_blocks); }

bool CCstHandler::LoadForcedConstraintsArrays() {
  return LoadBlocks("*ForcedConstraintsArray:", m_forced);
}

// Also discards all tentative values, through Rebind.
void CCstHandler::SetDeviceModelMgr(IDeviceModelMgr* manager) { m_overlay->Rebind(manager); }

bool CCstHandler::GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) {
  for (const auto& block : m_blocks) block->CollectFeatures(a, b, info);
  // Forced results are gathered apart, because Merge follows another rule than simple collecting:
  // a forced state replaces the ordinary one even if it is lower, unless that would take a display
  // state below 6.
  CCstFeaturesInfo forced;
  for (const auto& block : m_forced) block->CollectFeatures(a, b, forced);
  info.Merge(forced);
  return true;
}

bool CCstHandler::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                        CCstOptionsInfo& info) {
  for (const auto& block : m_blocks) block->CollectOptions(a, b, feature, info);
  CCstOptionsInfo forced;
  for (const auto& block : m_forced) block->CollectOptions(a, b, feature, forced);
  info.Merge(forced);
  return true;
}

// Puts the option into the overlay, lets the blocks of one rule set judge the settings as if it
// were chosen, and puts the earlier value back. The findings accumulate in why. Null names count
// as a completed check without findings.
bool CCstHandler::CheckTentativeValue(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                      CWhyCstInfo& why, bool forced, bool refresh) {
  if (feature == nullptr || option == nullptr) return true;
  std::string previous;
  if (FAILED(m_overlay->GetOptionString(feature, previous))) previous.clear();
  m_overlay->SetTentative(feature, option);
  for (const auto& block : forced ? m_forced : m_blocks)
    block->CheckChoice(a, b, feature, option, why);
  // The earlier value returns as a tentative entry even if it came from the model, so the feature
  // keeps an entry unless refresh clears the overlay.
  m_overlay->SetTentative(feature, previous);
  if (refresh) m_overlay->ClearTentative();
  return true;
}

bool CCstHandler::CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                              CWhyCstInfo& why, bool refresh) {
  CheckTentativeValue(a, b, feature, option, why, true, refresh);
  // Forced rules take precedence: the ordinary ones are consulted only if the forced ones found
  // nothing. A why that already carries another state would skip them too, so callers pass a fresh
  // or reset one.
  if (why.GetState() != kCstNormal) return true;
  return CheckTentativeValue(a, b, feature, option, why, false, refresh);
}

// Unlike CheckOption, runs both rule sets regardless of what the first one finds, so that the
// settings read by either are seen.
bool CCstHandler::CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature,
                                        const char* option, CWhyCstInfo& why) {
  CCstSettingCollector collector;
  m_overlay->SetCollector(&collector);
  CheckTentativeValue(a, b, feature, option, why, true, true);
  CheckTentativeValue(a, b, feature, option, why, false, true);
  // The collector is a local object, so the overlay must let go of it before the method returns.
  m_overlay->SetCollector(nullptr);
  return true;
}

// Tries one option and then, depth first, each change its rules ask for. Accepted options stay in
// the overlay, so later checks see them. On failure the entries made so far remain, and cleaning
// up is left to the caller.
bool CCstHandler::ResolveRecursively(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                     bool forced, int32_t depth) {
  if (depth >= cst_handler_cpp::kMaxResolutionDepth || feature == nullptr || option == nullptr)
    return false;
  std::string current;
  if (FAILED(m_overlay->GetOptionString(feature, current))) current.clear();
  // A change that already holds needs no work, which also closes loops: if A=1 asks for B=2 and
  // B=2 asks for A=1, depth 2 finds A=1 set and stops. The option asked for at depth 0 is checked
  // even if it is current.
  if (depth != 0 && current == option) return true;
  CWhyCstInfo why;
  // No refresh here, as that would wipe the changes gathered by the outer levels.
  CheckTentativeValue(a, b, feature, option, why, forced, false);
  if (!IsSelectable(why.GetState())) return false;
  // The check has put the earlier value back, so the accepted option is set again before its
  // solutions are followed.
  m_overlay->SetTentative(feature, option);
  if (IsChangingKind(why.GetState())) {
    const auto solutions = why.GetSolutions();
    for (const auto& s : solutions) {
      if (!ResolveRecursively(a, b, s.feature.c_str(), s.option.c_str(), forced, depth + 1))
        return false;
    }
  }
  return true;
}

// Existing changes of a feature are overwritten and others are kept, so a second call brings the
// list up to date.
void CCstHandler::CopyTentative(CFinalSolutionsInfo& solutions) {
  for (const auto& [feature, option] : m_overlay->GetTentativeMap())
    solutions.SetSolution(feature, option);
}

// Runs the ordinary cascade first, then the forced rules over each of its changes, and succeeds
// only if the requested option is still in the list. Entries already in solutions are kept, so
// callers start with an empty record. The overlay is empty again on every return after the null
// test.
bool CCstHandler::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                    CFinalSolutionsInfo& solutions) {
  if (feature == nullptr || option == nullptr) return false;
  m_overlay->ClearTentative();
  if (!ResolveRecursively(a, b, feature, option, false, 0)) {
    m_overlay->ClearTentative();
    return false;
  }
  CopyTentative(solutions);
  // The cascade itself can move the requested feature to another option, which defeats the
  // request.
  bool survives = solutions.Contains(feature, option);
  if (survives) {
    // The forced rules re-examine every change of the ordinary cascade.
    m_overlay->RemoveTentative(feature);
    const std::vector<CFinalSolutionsInfo::Change> changes = solutions.GetList();
    for (const auto& change : changes)
      ResolveRecursively(a, b, change.feature.c_str(), change.option.c_str(), true, 0);
    CopyTentative(solutions);
    // If A=1 was requested and the forced pass leaves A at 3, SetSolution has overwritten the
    // entry, so A=1 is no longer found and the request fails. The list still holds the changes at
    // that point.
    survives = solutions.Contains(feature, option);
  }
  m_overlay->ClearTentative();
  return survives;
}

// Rebuilds the snapshot that GetFeatureState reads. The arguments are ignored, and the collection
// runs with zeros.
void CCstHandler::UpdateConstrainedFeatures(UINT_PTR, DWORD, DWORD) {
  m_features.Clear();
  GetConstrainedFeatures(0, 0, m_features);
}

// Answers from the last snapshot without evaluating rules, so after a setting changes
// UpdateConstrainedFeatures must run first. Features not listed count as normal.
int32_t CCstHandler::GetFeatureState(const char* feature) {
  if (feature == nullptr) return kCstNormal;
  for (const auto& e : m_features.GetList())
    if (e.feature == feature) return e.state;
  return kCstNormal;
}

bool CCstHandler::EvaluateMacro(const char* macro, const char* feature,
                                std::vector<std::string>& options) {
  if (macro == nullptr) return false;
  std::unique_ptr<CTarget> target(
      CTarget::Create(feature != nullptr ? feature : "", macro, m_access.get(), m_overlay.get()));
  // The text may describe another kind of target; only a macro can be evaluated, and anything else
  // gives false.
  auto* asMacro = dynamic_cast<CTarget_Macro*>(target.get());
  return asMacro != nullptr && asMacro->Evaluate(options);
}

// Checks the option first, which fills why, and then picks the action by the state found. The
// caller owns the action and can hand the same why to its Apply for the message.
CConstraintAction* CCstHandler::GetConstraintAction(const char* feature, const char* option,
                                                    CWhyCstInfo& why) {
  CheckOptionRefreshing(0, 0, feature, option, why);
  return CConstraintAction::Create(why.GetState());
}

bool CCstHandler::IsChangingKind(int32_t kind) {
  // A range test, so the changing kinds must keep consecutive values between these two.
  return kind >= kCstSilentChange && kind <= kCstSelection;
}

// --- CCstHandler_Override -------------------------------------------------------------

bool CCstHandler_Override::GetConstrainedFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& info) {
  // Without a wrapped handler the result is false and info is not touched.
  return m_handler != nullptr && m_handler->GetConstrainedFeatures(a, b, info);
}

bool CCstHandler_Override::GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                                                 CCstOptionsInfo& info) {
  return m_handler != nullptr && m_handler->GetConstrainedOptions(a, b, feature, info);
}

bool CCstHandler_Override::CheckOption(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                       CWhyCstInfo& why, bool refresh) {
  return m_handler != nullptr && m_handler->CheckOption(a, b, feature, option, why, refresh);
}

bool CCstHandler_Override::CheckOptionCollecting(UINT_PTR a, DWORD b, const char* feature,
                                                 const char* option, CWhyCstInfo& why) {
  return m_handler != nullptr && m_handler->CheckOptionCollecting(a, b, feature, option, why);
}

bool CCstHandler_Override::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                             const char* option, CFinalSolutionsInfo& solutions) {
  return m_handler != nullptr &&
         RunConstraintResolution(m_handler, a, b, feature, option, solutions);
}

void CCstHandler_Override::UpdateConstrainedFeatures(UINT_PTR a, DWORD b, DWORD c) {
  if (m_handler != nullptr) m_handler->UpdateConstrainedFeatures(a, b, c);
}

int32_t CCstHandler_Override::GetFeatureState(const char* feature) {
  return m_handler != nullptr ? m_handler->GetFeatureState(feature) : kCstNormal;
}

bool CCstHandler_Override::EvaluateMacro(const char* macro, const char* feature,
                                         std::vector<std::string>& options) {
  return m_handler != nullptr && m_handler->EvaluateMacro(macro, feature, options);
}

// Does not ask the wrapped handler for its action: the check runs through this object, and the
// action is chosen here from the resulting state.
CConstraintAction* CCstHandler_Override::GetConstraintAction(const char* feature,
                                                             const char* option, CWhyCstInfo& why) {
  CheckOptionRefreshing(0, 0, feature, option, why);
  return CConstraintAction::Create(why.GetState());
}

CCstDMM* CCstHandler_Override::GetCstDMM() {
  return m_handler != nullptr ? m_handler->GetCstDMM() : nullptr;
}

bool CCstHandler_Override::IsSelectable(int32_t state) {
  // The wrapped handler's own rule applies if there is one; otherwise the default of the interface
  // is used.
  return m_handler != nullptr ? m_handler->IsSelectable(state) : ICstHandler::IsSelectable(state);
}

}  // namespace Qvpf
