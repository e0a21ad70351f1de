// pf/framework/src/cst/cst_target_macro.cpp - macro and logic targets, macro evaluation
// Both build further targets while they are evaluated (cases, results, pieces); the
// nesting is bounded, and a macro that leads back to a macro still being evaluated does
// not resolve, so that no description can exhaust the stack.
#include "qvpf/cst_target.h"

#include "cst/cst_text.h"
#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/vnf_access.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace cst_target_macro_cpp {

/// Marks a macro as being evaluated for its lifetime. ok() is false when it already was
/// or the nesting is too deep, and then the whole evaluation fails: failed() tells the
/// macros further out, and the outermost one clears the mark.
class ActiveMacro {
 public:
  explicit ActiveMacro(const std::string& name) {
    auto& active = cstdetail::ActiveMacros();
    // Must be read before the name is added, since an empty list is what identifies the outermost
    // macro.
    m_outermost = active.empty();
    if (!m_guard.ok() || std::find(active.begin(), active.end(), name) != active.end()) {
      cstdetail::MacroAborted() = true;
      return;
    }
    active.push_back(name);
    m_pushed = true;
  }
  ~ActiveMacro() {
    // An object that failed added no name; popping then would remove the mark of a macro still
    // being evaluated.
    if (m_pushed) cstdetail::ActiveMacros().pop_back();
    if (m_outermost) cstdetail::MacroAborted() = false;
  }
  // A copy would remove the name a second time when destroyed.
  ActiveMacro(const ActiveMacro&) = delete;
  ActiveMacro& operator=(const ActiveMacro&) = delete;
  bool ok() const { return m_pushed; }
  // Can turn true long after ok() was, because a macro further in may fail at any step. Callers
  // therefore ask again after each step that can evaluate macros.
  bool failed() const { return cstdetail::MacroAborted(); }

 private:
  cstdetail::NestingGuard m_guard;
  bool m_pushed = false;
  bool m_outermost = false;
};

}  // namespace cst_target_macro_cpp

// --- CTarget_Macro --------------------------------------------------------------------

bool CTarget_Macro::FindMacroNode(VnfNodeHandle& node) {
  // The text is "@" followed by the name, so fewer than two characters hold no name. A
  // *ConstraintMacro: node takes precedence over a *Macro: node of the same name.
  if (m_access == nullptr || m_text.size() < 2) return false;
  const std::string name = m_text.substr(1);
  return m_access->HasValue(nullptr, "*ConstraintMacro:", name, &node) ||
         m_access->HasValue(nullptr, "*Macro:", name, &node);
}

// Finds the value a switch is compared by. The name is tried as an option first; failing that, a
// name such as "$Foo" is read from the keyword "*Foo:".
bool CTarget_Macro::GetSwitchSetting(const VnfNodeHandle& switchNode, std::string& feature,
                                     std::string& value) {
  std::string name;
  if (m_access == nullptr || !m_access->GetNodeText(&switchNode, &name)) return false;
  feature = name;
  if (m_overlay != nullptr && SUCCEEDED(m_overlay->GetOptionString(name, value))) return true;
  if (!name.empty() && name[0] == '$') {
    return m_overlay != nullptr &&
           SUCCEEDED(m_overlay->GetKeywordString("*" + name.substr(1) + ":", value));
  }
  // An option that cannot be read is not an error: the switch gets the value "E_FAIL", which a
  // case can name to handle this situation.
  value = "E_FAIL";
  return true;
}

// Cases are tried in order, and the first whose options contain the switch value wins. The text of
// a case is itself a target for the switch's feature, so lists, negations and macros work there
// too.
bool CTarget_Macro::MatchCase(const VnfNodeHandle& switchNode, VnfNodeHandle& caseNode) {
  std::string feature, value;
  if (!GetSwitchSetting(switchNode, feature, value)) return false;
  VnfNodeHandle candidate;
  for (uint32_t i = 0; m_access->FindChild(&switchNode, "*Case:", i, &candidate); ++i) {
    std::string text;
    if (!m_access->GetNodeText(&candidate, &text)) continue;
    std::unique_ptr<CTarget> target = Make(feature, text);
    std::vector<std::string> options;
    // A case whose target cannot be built or evaluated is passed over, not treated as the end of
    // the search.
    if (target == nullptr || !target->ApplyToList(options, 0, 0)) continue;
    if (std::find(options.begin(), options.end(), value) != options.end()) {
      caseNode = candidate;
      return true;
    }
  }
  return false;
}

// Depth first: the first switch with a matching case that leads to a return decides. A matching
// case without a return does not end the search; the next switch is tried, and the node's own
// *Return: comes last. Each nested case costs one nesting level.
bool CTarget_Macro::EvaluateNode(const VnfNodeHandle& node, VnfNodeHandle& result) {
  cstdetail::NestingGuard guard;
  if (!guard.ok() || m_access == nullptr) return false;
  VnfNodeHandle switchNode;
  for (uint32_t i = 0; m_access->FindChild(&node, "*Switch:", i, &switchNode); ++i) {
    CCstSettingCollector* collector = m_overlay != nullptr ? m_overlay->GetCollector() : nullptr;
    // The switch is recorded before its cases are tried, so the trace also shows switches that led
    // nowhere. CheckChoice reports these settings along with the match.
    if (collector != nullptr) {
      std::string feature, value;
      if (GetSwitchSetting(switchNode, feature, value)) collector->Add(feature, value);
    }
    VnfNodeHandle caseNode;
    if (MatchCase(switchNode, caseNode) && EvaluateNode(caseNode, result)) return true;
  }
  return m_access->FindChild(&node, "*Return:", 0, &result);
}

// Null means that the macro is unknown, leads to no return, or has a return without readable text.
// The return text becomes a target for the same feature and may in turn name another macro.
std::unique_ptr<CTarget> CTarget_Macro::Resolve() {
  VnfNodeHandle node, result;
  std::string text;
  if (!FindMacroNode(node) || !EvaluateNode(node, result) || !m_access->GetNodeText(&result, &text))
    return nullptr;
  return Make(m_feature, text);
}

bool CTarget_Macro::Evaluate(std::vector<std::string>& list) {
  cst_target_macro_cpp::ActiveMacro active(m_text);
  if (!active.ok()) return false;
  std::unique_ptr<CTarget> target = Resolve();
  // Working on a copy lets the returned target act on the options already gathered and leaves the
  // caller's list untouched on failure. Given A and B, a macro returning "-B" leaves A.
  std::vector<std::string> result = list;
  // The failure mark is asked for twice because applying the target can evaluate further macros.
  // MatchCase passes over cases that fail, so without the mark an aborted inner macro would look
  // like a case that did not match, and a later return would be taken as the answer.
  if (active.failed() || target == nullptr || !target->ApplyToList(result, 0, 0) || active.failed())
    return false;
  list = std::move(result);
  AdjustForOutputPaperSize(list);
  return true;
}

bool CTarget_Macro::GetRawOptions(std::vector<std::string>& list, UINT_PTR, DWORD) {
  return Evaluate(list);
}

bool CTarget_Macro::IsMatch(const std::string& option) {
  cst_target_macro_cpp::ActiveMacro active(m_text);
  if (!active.ok()) return false;
  std::unique_ptr<CTarget> target = Resolve();
  if (active.failed() || target == nullptr) return false;
  const bool match = target->IsMatch(option);
  // An aborted evaluation is no match, even for a negated macro; otherwise "!" would turn the
  // failure into a match.
  return !active.failed() && match != m_negated;
}

// Reads the first switch directly under the macro without trying its cases, so it answers even
// where the macro leads to no return.
bool CTarget_Macro::GetFirstSwitchSetting(std::string& feature, std::string& value) {
  VnfNodeHandle node, switchNode;
  return FindMacroNode(node) && m_access->FindChild(&node, "*Switch:", 0, &switchNode) &&
         GetSwitchSetting(switchNode, feature, value);
}

// --- CTarget_Logic --------------------------------------------------------------------

void CTarget_Logic::ParseNegation() {
  if (m_text.empty() || m_text[0] != '!') return;
  const size_t open = m_text.find_first_not_of(' ', 1);
  if (open == std::string::npos || m_text[open] != '(') return;
  // The negation belongs to the whole expression only if one pair of parentheses encloses all the
  // rest, as in "!(A+B)". In "!(A)+(B)" the pair closes early, and the "!" is left for the first
  // piece. The last character is checked as well, because CstDepthZeroFind also returns the last
  // index when it finds nothing.
  if (CstDepthZeroFind(m_text, ")", open) != m_text.size() - 1 || m_text.back() != ')') return;
  m_negated = true;
  m_text.erase(0, 1);
}

// Splits the expression in front of its operators, so that each piece starts with the sign its own
// Parse reads as the mode: "A+B-C" becomes "A", "+B" and "-C". An operator at index 0 is the sign
// of the first piece and makes no cut.
void CTarget_Logic::GetSubTargets(std::vector<std::unique_ptr<CTarget>>& targets) {
  const auto cuts = [&](const char* set) {
    std::vector<size_t> at;
    int depth = 0;
    for (size_t i = 0; i < m_text.size(); ++i) {
      const char c = m_text[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (i > 0 && depth <= 0 && std::strchr(set, c) != nullptr) at.push_back(i);
    }
    return at;
  };
  std::vector<size_t> at = cuts("+-");
  // "*" is cut only where no "+" or "-" lies outside parentheses, so it binds more tightly.
  // "A*B+C" becomes "A*B" and "+C", and the first piece is split again as a logic target of its
  // own.
  if (at.empty()) at = cuts("*");
  // The end of the text serves as the final cut; without it the last piece would be lost.
  at.push_back(m_text.size());
  size_t start = 0;
  for (size_t end : at) {
    std::unique_ptr<CTarget> piece = Make(m_feature, m_text.substr(start, end - start));
    start = end;
    if (piece == nullptr) continue;
    // A text that does not split would only make itself again.
    if (at.size() == 1 && dynamic_cast<CTarget_Logic*>(piece.get()) != nullptr &&
        piece->GetText() == m_text)
      continue;
    targets.push_back(std::move(piece));
  }
}

// Runs through the pieces from left to right, starting from no match. For ".LIST(A,B)-.B", option
// B is matched by the first piece and withdrawn by the second, while A stays matched.
bool CTarget_Logic::IsMatch(const std::string& option) {
  cstdetail::NestingGuard guard;
  if (!guard.ok()) return false;
  std::vector<std::unique_ptr<CTarget>> pieces;
  GetSubTargets(pieces);
  bool r = false;
  for (const auto& piece : pieces) {
    const bool match = piece->IsMatch(option);
    switch (piece->GetMode()) {
      case kModeAdd:
        if (match) r = true;
        break;
      case kModeRemove:
        if (match) r = false;
        break;
      // An intersecting piece can only keep or cancel what the pieces before it established.
      default: r = r && match; break;
    }
  }
  return r != m_negated;
}

bool CTarget_Logic::GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) {
  cstdetail::NestingGuard guard;
  if (!guard.ok()) return false;
  std::vector<std::unique_ptr<CTarget>> pieces;
  GetSubTargets(pieces);
  // The pieces work on one list in turn, each by its own mode, so their order matters: a removing
  // piece affects just what earlier pieces or the caller put there.
  for (const auto& piece : pieces) piece->ApplyToList(list, a, b);
  AdjustForOutputPaperSize(list);
  return true;
}

// The first piece that can name a switch answers; pieces that contain no macro report none.
bool CTarget_Logic::GetFirstSwitchSetting(std::string& feature, std::string& value) {
  cstdetail::NestingGuard guard;
  if (!guard.ok()) return false;
  std::vector<std::unique_ptr<CTarget>> pieces;
  GetSubTargets(pieces);
  for (const auto& piece : pieces)
    if (piece->GetFirstSwitchSetting(feature, value)) return true;
  return false;
}

// --- Evaluation without a handler -----------------------------------------------------

bool EvaluateConstraintMacro(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager,
                             const std::string& macro, const std::string& feature,
                             std::vector<std::string>& options) {
  if (description == nullptr) return false;
  CVNFAccess access(description);
  CCstDMM overlay(manager);
  // The target uses the access and the overlay, so both are declared before it and are destroyed
  // after it.
  std::unique_ptr<CTarget> target(CTarget::Create(feature, macro, &access, &overlay));
  auto* asMacro = dynamic_cast<CTarget_Macro*>(target.get());
  // The text must be a single macro. An expression of several macros is built as a logic target
  // and refused here.
  if (asMacro == nullptr) return false;
  // The caller's options are the starting list for the macro's result and are replaced only after
  // success.
  std::vector<std::string> list = options;
  if (!asMacro->Evaluate(list)) return false;
  options = std::move(list);
  return true;
}

}  // namespace Qvpf
