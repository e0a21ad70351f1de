// pf/framework/src/cst/cst_rules.cpp - rule lines, rule blocks and the action words
#include "qvpf/cst_rules.h"

#include "cst/cst_text.h"
#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/cst_target.h"
#include "qvpf/vnf_access.h"
#include "win/error.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Qvpf {
namespace cst_rules_cpp {

// Turns constraint lines into rules and answers, block by block, which features and options are
// constrained and why. CConstraint splits a line into target, action, solutions and message id;
// CConstraintsArray holds the rules found under one node. A rule takes effect only while the
// conditions of the other rules in its block are met by the settings read through the overlay.
// CheckChoice also relies on the overlay's setting collector, which macro evaluation fills during
// matching, so the collector is emptied before each rule and read right after it.
constexpr std::array<const char*, 11> kActionWords = {
    "NORMAL",   "SILENTCHANGE", "CHANGE",  "SELECTIONCHANGE", "SELECTION", "MARKED",
    "NOTALLOW", "SHOW",         "CHECKED", "DIMOUT",          "HIDE"};

/// Target, action, solutions and message id of a line; missing fields are empty.
std::array<std::string, 4> SplitFields(const std::string& line) {
  std::array<std::string, 4> fields;
  const size_t open = line.find('(');
  const size_t begin = open == std::string::npos ? 0 : open + 1;
  const size_t end = line.empty() ? 0 : line.size() - 1;  // the closing ")" is dropped
  size_t field = 0;
  size_t start = begin;
  // Parentheses are counted from the start of the current field, so that a comma inside a list
  // does not end it. "(PaperSize.LIST(A4,A3),HIDE,NONE,12)" gives "PaperSize.LIST(A4,A3)", "HIDE",
  // "NONE" and "12": at the comma after A4 one parenthesis is open and none closed.
  int opened = 0, closed = 0;
  // The loop ends once four fields are filled, so text behind a fourth separator is ignored.
  for (size_t i = begin; i < end && field < fields.size(); ++i) {
    const char c = line[i];
    if (c == '(') ++opened;
    if (c == ')') ++closed;
    if (c == ',' && closed >= opened) {
      fields[field++] = line.substr(start, i - start);
      start = i + 1;
      opened = closed = 0;
    }
  }
  // The last field has no comma behind it and is taken here, up to the dropped parenthesis.
  if (field < fields.size() && start < end) fields[field] = line.substr(start, end - start);
  return fields;
}

/// A late-resolved solution option: resolved each time the rule fires.
bool IsLateSolution(const std::string& option) {
  return option == "CURRENT_PAPERSIZE" || option == "CURRENT_OUTPUTPAPERSIZE" ||
         (!option.empty() && option[0] == '@');
}

}  // namespace cst_rules_cpp

// A word that is neither in the table nor DIMOUTNOTALLOW yields kCstNormal, and a rule with action
// 0 constrains no options.
int32_t CstActionOfWord(const std::string& word, CCstDMM* overlay) {
  using cst_rules_cpp::kActionWords;
  // The position in the table is the action code, for example 2 for CHANGE and 10 for HIDE.
  // FillWhy compares these codes by size, so reordering the words changes which action prevails.
  for (size_t i = 0; i < kActionWords.size(); ++i)
    if (word == kActionWords[i]) return static_cast<int32_t>(i);
  if (word == "DIMOUTNOTALLOW") {
    std::string policy;
    // This word depends on a policy keyword: only a readable "NOTALLOW" gives kCstNotAllow.
    // Without an overlay, or with another policy, it means dimming out.
    const bool read = overlay != nullptr &&
                      SUCCEEDED(overlay->GetKeywordString("*DimoutNotAllowPolicy:", policy));
    return read && policy == "NOTALLOW" ? kCstNotAllow : kCstDimOut;
  }
  return kCstNormal;
}

// --- CConstraint ----------------------------------------------------------------------

CConstraint::~CConstraint() = default;

// False leaves the rule as constructed, with no text parsed. CConstraintsArray::Load keeps such a
// rule in its block.
bool CConstraint::Load(const VnfNodeHandle& node) {
  std::string text;
  if (m_access == nullptr || !m_access->GetNodeText(&node, &text)) return false;
  LoadText(text);
  return true;
}

void CConstraint::LoadText(const std::string& line) {
  const auto fields = cst_rules_cpp::SplitFields(line);
  const std::string& target = fields[0];
  // The feature name ends at the first operator character, and the operator stays with the target
  // text because CTarget::Create chooses the class by it. "PaperSize.A4" gives the feature
  // PaperSize and the text ".A4". A name without an operator leaves the kind at 0, which makes the
  // rule one about the feature as a whole.
  const size_t op = target.find_first_of(".#^$:&");
  m_feature = target.substr(0, op);
  // This name is not a feature of its own. It stands for OutputPaperSize with the option
  // SameAsPaperSize exempted from the rule, which IsMatch and CollectOptions enforce through the
  // flag.
  if (m_feature == "OutputPaperSize_NotSameAsPaperSize") {
    m_feature = "OutputPaperSize";
    m_notSameAsPaperSize = true;
  }
  m_target.reset();
  m_targetKind = 0;
  if (op != std::string::npos) {
    // Create returns null at the nesting limit, hence the test before the kind is read.
    m_target.reset(CTarget::Create(m_feature, target.substr(op), m_access, m_overlay));
    if (m_target != nullptr) m_targetKind = m_target->GetKind();
  }
  m_action = CstActionOfWord(fields[1], m_overlay);
  m_solutions.clear();
  const std::string& solutions = fields[2];
  if (solutions.find("LIST") != std::string::npos) {
    for (const std::string& item : cstdetail::ListItems(solutions)) AddSolutionItem(item);
  } else if (!solutions.empty()) {  // a line without the field proposes nothing
    AddSolutionItem(solutions);
  }
  m_messageId = fields[3];
}

// Splits an item at its first dot into feature and option; an item without a dot serves as both.
// DEFAULT, CURRENT and DEFAULT_PAPERSIZE are replaced by values now, and an item whose value
// cannot be read is dropped. The late words and macros are stored unchanged for FillWhy.
void CConstraint::AddSolutionItem(const std::string& item) {
  if (item == "NONE") return;
  const size_t dot = item.find('.');
  const std::string feature = dot == std::string::npos ? item : item.substr(0, dot);
  std::string option = dot == std::string::npos ? item : item.substr(dot + 1);
  const auto firstDefault = [&](const std::string& of) {
    std::vector<std::string> values;
    if (m_overlay == nullptr ||
        FAILED(m_overlay->GetFeatureKeywordValue(of, "*FactoryDefault:", values)) || values.empty())
      return false;
    option = values[0];
    return true;
  };
  if (option == "DEFAULT") {
    if (!firstDefault(feature)) return;
  } else if (option == "CURRENT") {
    // The value is fixed when the line is loaded; later changes of the setting do not alter this
    // solution.
    std::string value;
    if (m_overlay == nullptr || FAILED(m_overlay->GetModelOptionString(feature, value))) return;
    option = value;
  } else if (option == "DEFAULT_PAPERSIZE") {
    // The default comes from PaperSize whatever feature the item names, so
    // "OutputPaperSize.DEFAULT_PAPERSIZE" proposes the default paper size as the output size.
    if (!firstDefault("PaperSize")) return;
  }
  m_solutions.emplace_back(feature, option);
}

bool CConstraint::IsTextMatch(const std::string& feature, const std::u16string& value) {
  return feature == m_feature && m_targetKind == kTargetString && m_target != nullptr &&
         m_target->IsTextMatch(value);
}

// A rule without a target matches no option; it speaks for the feature as a whole through
// CollectFeatures.
bool CConstraint::IsMatch(const std::string& feature, const std::string& option) {
  if (feature != m_feature || m_targetKind == 0 || m_target == nullptr) return false;
  if (m_notSameAsPaperSize && option == "SameAsPaperSize") return false;
  return m_target->IsMatch(option);
}

bool CConstraint::CollectOptions(CCstOptionsInfo& receiver, UINT_PTR a, DWORD b) {
  if (m_target == nullptr) return false;
  std::vector<std::string> options;
  m_target->ApplyToList(options, a, b);
  for (const std::string& option : options) {
    if (m_notSameAsPaperSize && option == "SameAsPaperSize") continue;
    receiver.AddOption(option, m_action, m_messageId);
  }
  return true;
}

// Records the feature with its present value. An unreadable value is recorded as an empty string
// rather than leaving the setting out.
bool CConstraint::AddConstrainingSetting(CWhyCstInfo& record, UINT_PTR, DWORD) {
  std::string value;
  if (m_overlay == nullptr || FAILED(m_overlay->GetOptionString(m_feature, value))) value.clear();
  record.AddCstOption(m_feature, value, m_action);
  return true;
}

bool CConstraint::FillWhy(CWhyCstInfo& record, UINT_PTR, DWORD) {
  // The state is only ever raised, so after several matching rules the highest action code
  // remains. With CHANGE (2) and HIDE (10) the record ends at HIDE in either order. A MARKED rule
  // leaves the state alone.
  if (m_action != kCstMarked && record.GetState() < m_action) record.SetState(m_action);
  record.SetMessageId(m_messageId);
  for (const auto& [feature, option] : m_solutions) {
    if (!cst_rules_cpp::IsLateSolution(option)) {
      record.AddSolution(feature, option, m_action);
      continue;
    }
    if (option[0] == '@') {
      // A text starting with "@" need not become a macro target: "@A-B" is built as a logic
      // target. The cast filters that out, and no solution is added for it.
      std::unique_ptr<CTarget> macro(CTarget::Create(feature, option, m_access, m_overlay));
      auto* asMacro = dynamic_cast<CTarget_Macro*>(macro.get());
      std::vector<std::string> yielded;
      // Of the options the macro yields, the first one is proposed.
      if (asMacro != nullptr && asMacro->Evaluate(yielded) && !yielded.empty())
        record.AddSolution(feature, yielded[0], m_action);
      continue;
    }
    const char* of = option == "CURRENT_PAPERSIZE" ? "PaperSize" : "OutputPaperSize";
    std::string value;
    if (m_overlay != nullptr && SUCCEEDED(m_overlay->GetOptionString(of, value)))
      record.AddSolution(feature, value, m_action);
  }
  return true;
}

// Reports false when there is nothing to trace, either for lack of a collector or because no
// switch was recorded in it.
bool CConstraint::AddTracedSettings(CWhyCstInfo& record, UINT_PTR, DWORD) {
  CCstSettingCollector* collector = m_overlay != nullptr ? m_overlay->GetCollector() : nullptr;
  if (collector == nullptr || collector->GetMap().empty()) return false;
  for (const auto& [feature, value] : collector->GetMap())
    record.AddTracedSetting(feature, value, m_action);
  return true;
}

// --- CConstraintsArray ----------------------------------------------------------------

CConstraintsArray* CConstraintsArray::Create(CVNFAccess* access, CCstDMM* overlay,
                                             const VnfNodeHandle& node) {
  // The block is allocated here and returned as a raw pointer, so the caller owns it.
  auto* block = new CConstraintsArray(access, overlay);
  block->Load(node);
  return block;
}

CConstraintsArray::~CConstraintsArray() = default;

void CConstraintsArray::Load(const VnfNodeHandle& node) {
  if (m_access == nullptr) return;
  VnfNodeHandle line;
  for (uint32_t i = 0; m_access->FindChild(&node, "*Constraint:", i, &line); ++i) {
    auto rule = std::make_unique<CConstraint>(m_overlay, m_access);
    rule->Load(line);
    m_rules.push_back(std::move(rule));
  }
}

// Tests the present settings against the rules of the block other than the excluded one. Rules
// without a target and event rules set no condition, so a block with a single rule passes at once.
bool CConstraintsArray::AreOtherConditionsMet(const CConstraint* excluded) {
  for (const auto& rule : m_rules) {
    const int32_t kind = rule->GetTargetKind();
    if (rule.get() == excluded || kind == 0 || kind == kTargetEvent) continue;
    const std::string& feature = rule->GetFeature();
    bool met = false;
    if (kind == kTargetString) {
      std::u16string value;
      if (m_overlay == nullptr || FAILED(m_overlay->GetOptionWide(feature, value))) {
        // A feature the overlay does not know is skipped and cannot hold the block back. A known
        // feature with an unreadable value counts as not met, and so does a missing overlay.
        if (m_overlay != nullptr && !m_overlay->HasFeature(feature)) continue;
        return false;
      }
      met = rule->IsTextMatch(feature, value);
    } else {
      std::string value;
      if (m_overlay == nullptr || FAILED(m_overlay->GetOptionString(feature, value))) {
        if (m_overlay != nullptr && !m_overlay->HasFeature(feature)) continue;
        return false;
      }
      met = rule->IsMatch(feature, value);
    }
    if (!met) return false;
  }
  return true;
}

// Only rules without a target constrain a whole feature; rules with one are reported option by
// option in CollectOptions.
bool CConstraintsArray::CollectFeatures(UINT_PTR, DWORD, CCstFeaturesInfo& receiver) {
  for (const auto& rule : m_rules) {
    if (rule->GetTargetKind() == 0 && AreOtherConditionsMet(rule.get()))
      receiver.AddFeature(rule->GetFeature(), rule->GetAction());
  }
  return true;
}

bool CConstraintsArray::CollectOptions(UINT_PTR a, DWORD b, const char* feature,
                                       CCstOptionsInfo& receiver) {
  if (feature == nullptr) return true;
  for (const auto& rule : m_rules) {
    // The range test needs the option, value and pair value kinds to lie between kTargetOption and
    // kTargetPairValue, so a new kind's number decides whether it takes part.
    const int32_t kind = rule->GetTargetKind();
    if (rule->GetAction() == 0 || kind < kTargetOption || kind > kTargetPairValue ||
        rule->GetFeature() != feature || !AreOtherConditionsMet(rule.get()))
      continue;
    rule->CollectOptions(receiver, a, b);
  }
  return true;
}

// For a block with "PaperSize.A3" under HIDE and "Duplex.ON", choosing A3 while Duplex is ON
// matches the first rule and meets the second. Duplex=ON is then recorded as the constraining
// setting, and FillWhy raises the state to HIDE.
bool CConstraintsArray::CheckChoice(UINT_PTR a, DWORD b, const char* feature, const char* option,
                                    CWhyCstInfo& record) {
  if (feature == nullptr || option == nullptr) return true;
  CCstSettingCollector* collector = m_overlay != nullptr ? m_overlay->GetCollector() : nullptr;
  for (const auto& rule : m_rules) {
    // Matching evaluates macros, which add their switches to the collector. Clearing before each
    // rule stops the switches of one rule from being reported for the next.
    if (collector != nullptr) collector->Clear();
    if (rule->GetAction() == 0 || !rule->IsMatch(feature, option) ||
        !AreOtherConditionsMet(rule.get()))
      continue;
    for (const auto& other : m_rules) {
      const int32_t kind = other->GetTargetKind();
      if (other != rule && kind >= kTargetOption && kind <= kTargetPairValue)
        other->AddConstrainingSetting(record, a, b);
    }
    rule->FillWhy(record, a, b);
    if (collector != nullptr) AddTracedSettings(record);
  }
  return true;
}

// The collected settings are recorded once for each rule that is not an event rule, under that
// rule's own action.
void CConstraintsArray::AddTracedSettings(CWhyCstInfo& record) {
  for (const auto& rule : m_rules)
    if (rule->GetTargetKind() != kTargetEvent) rule->AddTracedSettings(record, 0, 0);
}

}  // namespace Qvpf
