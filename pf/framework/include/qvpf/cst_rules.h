// pf/framework/include/qvpf/cst_rules.h - constraint rules and rule blocks
// A "*ConstraintsArray:" or "*ForcedConstraintsArray:" block of the description is a
// CConstraintsArray; each of its "*Constraint:" lines is a CConstraint. A line is
// "LIST(" target "," action "," solutions ["," message id] ")": the fields begin after
// the first "(", are split at commas of parenthesis depth zero, and end one character
// before the end of the line; nothing is trimmed and texts compare exactly.
//
// A block is a conjunction: every rule whose target is of kind 1 to 5 is a condition on
// its feature's current value, and a rule takes effect when all the other conditions of
// its block hold. A feature rule (no target) acts on its whole feature, a NORMAL rule is
// a condition only, an event rule (kind 6) is never one. A condition on a feature the
// model lacks counts as met; one on an existing feature that cannot be read fails.
//
// a and b are context values that callers pass through and no rule reads.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class CCstDMM;
class CCstFeaturesInfo;
class CCstOptionsInfo;
class CTarget;
class CVNFAccess;
class CWhyCstInfo;

/// The action kind of an action word: "NORMAL" 0 ... "HIDE" 10; "DIMOUTNOTALLOW" is 6
/// when the description's "*DimoutNotAllowPolicy:" is "NOTALLOW", else 9. A word outside
/// the table is NORMAL.
int32_t CstActionOfWord(const std::string& word, CCstDMM* overlay);

/// One rule line.
class CConstraint {
 public:
  using Solution = std::pair<std::string, std::string>;

  /// Neither is owned.
  CConstraint(CCstDMM* overlay, CVNFAccess* access) : m_overlay(overlay), m_access(access) {}
  virtual ~CConstraint();
  CConstraint(const CConstraint&) = delete;
  CConstraint& operator=(const CConstraint&) = delete;

  virtual int32_t GetAction() { return m_action; }
  virtual int32_t GetTargetKind() { return m_targetKind; }
  virtual const std::string& GetFeature() { return m_feature; }
  /// A text-length rule (kind 3) on \p feature whose test \p value passes.
  virtual bool IsTextMatch(const std::string& feature, const std::u16string& value);
  /// A rule with a target on \p feature that \p option satisfies; never "SameAsPaperSize"
  /// on a not-same-as-paper-size rule.
  virtual bool IsMatch(const std::string& feature, const std::string& option);
  /// Adds the options the target yields as {option, action, message id}.
  virtual bool CollectOptions(CCstOptionsInfo& receiver, UINT_PTR a, DWORD b);
  /// Adds {feature, current value, action} to the record's constraining settings.
  virtual bool AddConstrainingSetting(CWhyCstInfo& record, UINT_PTR a, DWORD b);
  /// State (highest action wins, MARKED never raises it), message id (the last wins) and
  /// the resolved solutions.
  virtual bool FillWhy(CWhyCstInfo& record, UINT_PTR a, DWORD b);
  /// The overlay collector's entries as traced settings with this rule's action; false
  /// when there is no collector or it is empty.
  virtual bool AddTracedSettings(CWhyCstInfo& record, UINT_PTR a, DWORD b);
  /// Reads the node's text and parses it.
  virtual bool Load(const VnfNodeHandle& node);

  /// Parses one rule line (what Load does with the node's text).
  void LoadText(const std::string& line);
  const std::vector<Solution>& GetSolutions() const { return m_solutions; }
  const std::string& GetMessageId() const { return m_messageId; }
  bool IsNotSameAsPaperSize() const { return m_notSameAsPaperSize; }
  CTarget* GetTarget() const { return m_target.get(); }

 private:
  void AddSolutionItem(const std::string& item);

  CCstDMM* m_overlay;
  CVNFAccess* m_access;
  int32_t m_action = 0;
  int32_t m_targetKind = 0;
  std::string m_feature;
  std::unique_ptr<CTarget> m_target;
  std::vector<Solution> m_solutions;
  std::string m_messageId;
  bool m_notSameAsPaperSize = false;
};

/// One rule block.
class CConstraintsArray {
 public:
  /// A new block (owned by the caller) with the "*Constraint:" lines of \p node loaded.
  static CConstraintsArray* Create(CVNFAccess* access, CCstDMM* overlay, const VnfNodeHandle& node);

  CConstraintsArray(CVNFAccess* access, CCstDMM* overlay) : m_access(access), m_overlay(overlay) {}
  virtual ~CConstraintsArray();
  CConstraintsArray(const CConstraintsArray&) = delete;
  CConstraintsArray& operator=(const CConstraintsArray&) = delete;

  /// Every feature rule whose other conditions hold adds {feature, action}. \returns true.
  virtual bool CollectFeatures(UINT_PTR a, DWORD b, CCstFeaturesInfo& receiver);
  /// Every rule on \p feature with an action and a target of kind 1 to 5 whose other
  /// conditions hold adds its options. \returns true.
  virtual bool CollectOptions(UINT_PTR a, DWORD b, const char* feature, CCstOptionsInfo& receiver);
  /// Every rule with an action that \p option of \p feature satisfies and whose other
  /// conditions hold fills \p record, after the constraining settings of the other
  /// conditions; with a collector attached, the traced settings follow. \returns true.
  virtual bool CheckChoice(UINT_PTR a, DWORD b, const char* feature, const char* option,
                           CWhyCstInfo& record);
  virtual void Load(const VnfNodeHandle& node);
  /// Whether every condition but \p excluded holds.
  virtual bool AreOtherConditionsMet(const CConstraint* excluded);
  virtual void AddTracedSettings(CWhyCstInfo& record);

  const std::vector<std::unique_ptr<CConstraint>>& GetRules() const { return m_rules; }

 private:
  CVNFAccess* m_access;
  CCstDMM* m_overlay;
  std::vector<std::unique_ptr<CConstraint>> m_rules;
};

}  // namespace Qvpf
