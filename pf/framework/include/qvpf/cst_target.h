// pf/framework/include/qvpf/cst_target.h - constraint targets and macros
// A target is the test part of a constraint rule: from the text after the rule's feature
// name it decides whether an option or value satisfies the rule and which options of its
// context feature do. The written order of a target text is: an optional mode "+", "-"
// or "*"; the operator character (".", "#", "^", "$", ":", "&"); an optional "!"; the
// body, optionally in parentheses. Macros ("@" and a "*ConstraintMacro:" name) pick a
// target text by the current settings. Every current value is read through the
// tentative-value overlay; the committed value is the manager's, read past it.
//
// a and b are context values that callers pass through and no target reads.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CCstDMM;
class CVNFAccess;

/// Target kinds: 1 option (also logic and macro), 2 value before the change, 3 text
/// length, 4 number, 5 paper dimensions, 6 event.
inline constexpr int32_t kTargetOption = 1;
inline constexpr int32_t kTargetPreOption = 2;
inline constexpr int32_t kTargetString = 3;
inline constexpr int32_t kTargetValue = 4;
inline constexpr int32_t kTargetPairValue = 5;
inline constexpr int32_t kTargetEvent = 6;

/// Modes: how ApplyToList combines a target's options with a list.
inline constexpr int32_t kModeAdd = 0;
inline constexpr int32_t kModeRemove = 1;
inline constexpr int32_t kModeIntersect = 2;

/// Position of the first character of \p set at parenthesis depth zero from \p start: a
/// character counts only when the ")" seen so far are at least as many as the "(".
/// \returns the last position of the text when none counts (0 for an empty text).
size_t CstDepthZeroFind(const std::string& text, const char* set, size_t start);

class CTarget {
 public:
  /// A new target of \p text (owned by the caller) after its Parse, with \p feature as
  /// context feature. Null only when targets nest deeper than a fixed limit.
  static CTarget* Create(const std::string& feature, const std::string& text, CVNFAccess* access,
                         CCstDMM* overlay);

  virtual ~CTarget() = default;
  CTarget(const CTarget&) = delete;
  CTarget& operator=(const CTarget&) = delete;

  /// Combines GetOptions with \p list by the mode: add appends each option not yet
  /// listed, remove drops each option's first occurrence, intersect drops every entry
  /// that is not an option. \returns false, \p list unchanged, when no options can be had.
  virtual bool ApplyToList(std::vector<std::string>& list, UINT_PTR a, DWORD b);
  virtual bool IsTextMatch(const std::u16string& value);
  virtual bool IsMatch(const std::string& option) = 0;
  virtual bool GetFirstSwitchSetting(std::string& feature, std::string& value);
  /// On "OutputPaperSize": a list holding the current "PaperSize" also holds
  /// "SameAsPaperSize".
  virtual void AdjustForOutputPaperSize(std::vector<std::string>& list);
  virtual void Parse();
  virtual void ParseMode();
  virtual void StripOperator();
  virtual void ParseNegation();
  /// GetRawOptions; negated, every option of the context feature that it does not yield.
  virtual bool GetOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b);
  virtual bool GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) = 0;

  int32_t GetKind() const { return m_kind; }
  int32_t GetMode() const { return m_mode; }
  bool IsNegated() const { return m_negated; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetContextFeature() const { return m_feature; }

 protected:
  CTarget(int32_t kind, const std::string& feature, const std::string& text, CVNFAccess* access,
          CCstDMM* overlay)
      : m_text(text), m_kind(kind), m_feature(feature), m_overlay(overlay), m_access(access) {}

  /// A target of \p text for \p feature over this target's access and overlay.
  std::unique_ptr<CTarget> Make(const std::string& feature, const std::string& text) const;
  /// Items of a "LIST(" text, or the whole text as one item.
  static std::vector<std::string> SplitItems(const std::string& text);

  std::string m_text;
  int32_t m_kind;
  std::string m_feature;
  CCstDMM* m_overlay;
  CVNFAccess* m_access;
  int32_t m_mode = kModeAdd;
  bool m_negated = false;
};

/// Kinds 1 and 6: an option, a "LIST(" of options or item words.
class CTarget_Option : public CTarget {
 public:
  CTarget_Option(int32_t kind, const std::string& feature, const std::string& text,
                 CVNFAccess* access, CCstDMM* overlay)
      : CTarget(kind, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
  bool GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) override;
  /// Appends what one item stands for: "DEFAULT", "CURRENT", "DEFAULT_PAPERSIZE",
  /// "CURRENT_PAPERSIZE", "CURRENT_OUTPUTPAPERSIZE", "USER_PAPERSIZE" (selector 28) or
  /// the item itself. A value that cannot be read appends nothing.
  virtual void ExpandItem(const std::string& item, std::vector<std::string>& list);
};

/// Kind 2: the committed value (before the pending change) is one of the options.
class CTarget_PreOption : public CTarget_Option {
 public:
  CTarget_PreOption(const std::string& feature, const std::string& text, CVNFAccess* access,
                    CCstDMM* overlay)
      : CTarget_Option(kTargetPreOption, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
};

/// Kind 3: a test on the length of a text value; a condition only.
class CTarget_String : public CTarget {
 public:
  CTarget_String(const std::string& feature, const std::string& text, CVNFAccess* access,
                 CCstDMM* overlay)
      : CTarget(kTargetString, feature, text, access, overlay) {}
  /// UTF-16 length against the threshold; "!" does not invert it.
  bool IsTextMatch(const std::u16string& value) override;
  bool IsMatch(const std::string&) override { return false; }
  bool GetRawOptions(std::vector<std::string>&, UINT_PTR, DWORD) override { return true; }
  /// 1 ">", 2 ">=", 3 "<", 4 "<=", 5 none.
  virtual int32_t GetOperator();
  /// False when the threshold does not fit its type.
  virtual bool ParseThreshold();

 private:
  int32_t m_operator = 5;
  int32_t m_threshold = 0;
};

/// Kind 4: a number test.
class CTarget_Value : public CTarget {
 public:
  CTarget_Value(const std::string& feature, const std::string& text, CVNFAccess* access,
                CCstDMM* overlay)
      : CTarget(kTargetValue, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
  bool GetRawOptions(std::vector<std::string>&, UINT_PTR, DWORD) override { return true; }
  /// 0 ">", 1 ">=", 2 "<", 3 "<=", 4 range, 5 none.
  virtual int32_t GetOperator();
  /// Parses the bounds while the operator is still 5 (not yet parsed).
  virtual void ParseBounds();
  virtual void ParseRange(double& low, double& high);

 private:
  double m_low = 0;
  double m_high = 0;
  int32_t m_operator = 5;
  bool m_bounded = true;  ///< false when a bound does not fit a number
};

/// Kind 5: a paper-dimension test on short edge S and long edge L.
class CTarget_PairValue : public CTarget {
 public:
  CTarget_PairValue(const std::string& feature, const std::string& text, CVNFAccess* access,
                    CCstDMM* overlay)
      : CTarget(kTargetPairValue, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
  /// The "PaperSize" options that match.
  bool GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) override;
  /// Parses the bounds while the operator is still 17 (not yet parsed).
  virtual void ParseBounds();
  /// 0-17; also sets the rounding flag for the "?" forms.
  virtual int32_t GetOperator();
  virtual bool ParseOneValue(double& value);
  virtual bool ParseTwoValues(double& first, double& second);
  virtual bool ParseFourValues(double& first, double& second, double& third, double& fourth);

  bool IsRounding() const { return m_rounding; }

 private:
  /// One value text: a number, or with rounding an expression whose edge references are
  /// replaced first.
  double ValueOf(const std::string& text);
  /// The dimension test of \p option without the negation: 1 holds, 0 fails, -1 when
  /// the dimensions or bounds cannot be had.
  int32_t Test(const std::string& option);
  /// The feature's current paper edges; false when they cannot be read.
  bool CurrentEdges(const std::string& feature, int32_t& shortEdge, int32_t& longEdge);

  double m_shortBound = 0;
  double m_longBound = 0;
  double m_shortMax = 0;
  double m_longMax = 0;
  double m_ratioBound = 0;
  int32_t m_operator = 17;
  bool m_rounding = false;
  bool m_bounded = true;  ///< false when the value texts are malformed
};

/// "@" and a macro name: the target text that the macro's switches pick.
class CTarget_Macro : public CTarget {
 public:
  CTarget_Macro(const std::string& feature, const std::string& text, CVNFAccess* access,
                CCstDMM* overlay)
      : CTarget(kTargetOption, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
  bool GetFirstSwitchSetting(std::string& feature, std::string& value) override;
  bool GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) override;
  /// Same as GetRawOptions. False when the macro is unknown or does not resolve, when
  /// it leads back to itself, or when macros nest deeper than a fixed limit.
  virtual bool Evaluate(std::vector<std::string>& list);
  /// The "*ConstraintMacro:" (else "*Macro:") node named by the text after "@".
  virtual bool FindMacroNode(VnfNodeHandle& node);
  /// The "*Return:" node the switches of \p node lead to.
  virtual bool EvaluateNode(const VnfNodeHandle& node, VnfNodeHandle& result);
  /// The first "*Case:" of \p switchNode whose options hold the switch's value.
  virtual bool MatchCase(const VnfNodeHandle& switchNode, VnfNodeHandle& caseNode);
  /// The switch's feature and its current value; a "$" name that is no feature reads the
  /// description keyword "*" name ":", any other unreadable feature gives "E_FAIL".
  virtual bool GetSwitchSetting(const VnfNodeHandle& switchNode, std::string& feature,
                                std::string& value);

 private:
  /// The target the macro resolves to, or null.
  std::unique_ptr<CTarget> Resolve();
};

/// Pieces joined by "+" (unite), "-" (remove) and "*" (intersect, binding tighter).
class CTarget_Logic : public CTarget {
 public:
  CTarget_Logic(const std::string& feature, const std::string& text, CVNFAccess* access,
                CCstDMM* overlay)
      : CTarget(kTargetOption, feature, text, access, overlay) {}
  bool IsMatch(const std::string& option) override;
  bool GetFirstSwitchSetting(std::string& feature, std::string& value) override;
  /// "!" counts only when it covers the whole expression in parentheses.
  void ParseNegation() override;
  bool GetRawOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) override;
  /// The pieces, each a target with its mode prefix; none when the text does not split.
  virtual void GetSubTargets(std::vector<std::unique_ptr<CTarget>>& targets);
};

}  // namespace Qvpf
