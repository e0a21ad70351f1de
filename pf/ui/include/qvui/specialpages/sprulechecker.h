// pf/ui/include/qvui/specialpages/sprulechecker.h - the special-pages rule checker
// The description's constraint rules see special pages only through pseudo-features
// ("SP_CNST_..." with options "True" and "False"). CSPRuleChecker tests every element of
// the special-pages list of key 0 against the device's constraint macros and writes the
// outcome to those pseudo-features. CSPConstraintMgr keeps, per special-page feature, the
// options the constraint engine dims or hides while an Add dialog is open.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

class CSPElement;
class IDataMgr;

/// The options of five special-page features that were dimmed (9) or hidden (10) at the
/// last refresh. One instance per process.
class CSPConstraintMgr {
 public:
  /// The lists, in slot order.
  enum List : size_t {
    kCoverOptions,
    kCoverPrintingOptions,
    kExceptionDuplexOptions,
    kPaperSizes,
    kPaperTypes,
    kListCount
  };

  /// The instance, made once on the first call (under std::call_once) with empty lists;
  /// it is destroyed at process exit.
  static CSPConstraintMgr* GetInstance();

  /// True when \p element uses an option of the lists that fit its kind: a cover its cover
  /// option, printing option, paper size or type; an insert its size or type; an exception
  /// its duplex setting, size or type. Exact, case-sensitive comparison; \p data unused.
  virtual bool IsElementUnavailable(IDataMgr* data, const CSPElement* element) const;
  virtual ~CSPConstraintMgr();
  /// "CoverOptions" into list 1, "CoverPrintingOptions" into list 2.
  virtual void CollectCoverOptions(IDataMgr* data);
  /// Kept for its slot; does nothing.
  virtual void CollectInsertOptions(IDataMgr* data);
  /// "ExceptionDuplex" into list 3.
  virtual void CollectExceptionOptions(IDataMgr* data);
  /// "SPPaperSize" into list 4, "SPPaperType" into list 5.
  virtual void CollectPaperOptions(IDataMgr* data);
  /// Appends the options of \p feature whose constraint state is 10 or 9, in the engine's
  /// order, to \p list (not emptied first).
  virtual void CollectUnavailableOptions(IDataMgr* data, const char* feature,
                                         std::vector<std::string>& list);

  /// Refills the lists with the three "IsOpenAdd...Dialog" settings "True"; the three
  /// settings get back the values they had on every way out, also when a collection throws.
  void Refresh(IDataMgr* data);

  const std::vector<std::string>& GetList(List which) const { return m_lists[which]; }

 protected:
  CSPConstraintMgr() = default;

 private:
  std::vector<std::string> m_lists[kListCount];
};

/// Limits of a custom-size macro: range in thousandths of a millimetre and one optional
/// condition per direction.
struct CustomSizeLimits {
  int32_t minWidth = 0;
  int32_t minLength = 0;
  int32_t maxWidth = 0;
  int32_t maxLength = 0;
  int32_t widthLimit = 0;
  int32_t lengthLimit = 0;
  std::string widthOp;
  std::string lengthOp;
};

/// One run of the special-pages rules over the list of key 0. Made on the stack of the
/// hook that runs it; it reads the macro lists once, at construction.
class CSPRuleChecker {
 public:
  /// Evaluates every macro the rules test against; a macro the description lacks gets an
  /// empty list.
  explicit CSPRuleChecker(IDataMgr* data);

  /// Every rule pseudo-feature to "False", the per-element rules over the list in its
  /// order, then the list-wide rules.
  void Run();
  /// Writes "False" to every rule pseudo-feature.
  void ResetRules();

  /// False when \p macro has no list; else true when \p value is not in it.
  bool IsNotInMacroList(std::string_view macro, std::string_view value) const;
  /// False when \p macro has no list; else true when \p value is in it.
  bool IsInMacroList(std::string_view macro, std::string_view value) const;
  /// False unless both macros have lists; else true when \p value is in neither.
  bool IsInNeitherMacroList(std::string_view first, std::string_view second,
                            std::string_view value) const;
  /// The custom size of \p element against \p macro's "*Return:": out of range, or both
  /// conditions holding, sets \p rule "True" by action; otherwise writes "False".
  void CheckCustomSize(const CSPElement& element, const char* rule, const char* macro);
  /// The limits of \p macro (with its "@") from the description; all zero when the macro,
  /// its first "*Return:" or its text is missing.
  void ReadCustomSizeLimits(const char* macro, CustomSizeLimits& limits) const;

  /// One condition such as ">=WIDTH(2100)": operator and number for WIDTH or LENGTH;
  /// anything not starting with ">" or "<", or naming neither, is ignored.
  static void ParseCustomSizeCondition(std::string_view condition, CustomSizeLimits& limits);
  /// ">=", "<", ">" compare \p value with \p limit; any other operator gives true.
  static bool CompareWithLimit(std::string_view op, int64_t limit, int64_t value);
  /// The number between the first "(" and the next ")"; 0 when there is none.
  static int32_t ReadNumberInParentheses(std::string_view text);
  /// A decimal number as atoi reads one (blanks, sign, digits), saturating at the int32
  /// bounds instead of overflowing.
  static int32_t ReadNumber(std::string_view text);

  /// Sets \p rule "True": through the constraint action without messages when
  /// \p byAction, else plainly.
  void SetRule(const char* rule, bool byAction);
  /// The rule's current value ("" when the description lacks it).
  std::string ReadRule(const char* rule) const;

  IDataMgr* GetDataMgr() const { return m_data; }
  const std::map<std::string, std::vector<std::string>, std::less<>>& MacroLists() const {
    return m_macros;
  }

 private:
  IDataMgr* m_data;
  std::map<std::string, std::vector<std::string>, std::less<>> m_macros;
};

}  // namespace Qvpf
