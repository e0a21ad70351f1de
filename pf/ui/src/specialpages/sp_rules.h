// pf/ui/src/specialpages/sp_rules.h - the special-pages rule table
// Each row names the elements it looks at, the test an element fails, and its
// pseudo-features with the macros each is tested against. The checker walks the rows in
// order for every element; the list-wide rules follow the list.
#pragma once

#include <cstddef>
#include <span>

namespace Qvpf {

/// Which elements a row tests. Fed: not from the inserter; blank: printing "Blank".
enum class SPRuleElements {
  Any,
  Cover,
  FedCover,
  BlankCover,
  FedBlankCover,
  PrintedCover,
  PrintedBackCover,
  Insert,
  FedInsert,
  Exception,
  FromInserter,         ///< a cover or an insert from the inserter
  PrePrintedCandidate,  ///< a cover printed "Both", an exception with a duplex setting
};

/// What breaks a row's rule. M is the variant's macro, M2 its second macro.
enum class SPRuleTest {
  Always,
  SizeNotIn,        ///< size not in M
  TypeNotIn,        ///< type not in M
  SizeInNeither,    ///< size in neither M nor M2 (both must have lists)
  TypeNotInEither,  ///< type not in M or not in M2
  SizeIn,           ///< size in M
  TypeIn,           ///< type in M
  CoverOptionNotBoth,
  CoverOptionNotNone,
  PrintingPrinted,  ///< printing option "Printed"
  PrintingFrontOrBack,
  TypeThin,
  DuplexShortEdge,
  InserterNotHidden,  ///< "SPTray8Inserter" not hidden (state other than 10)
};

/// One pseudo-feature of a row with the macros it is tested against and its mirror.
struct SPRuleVariant {
  const char* feature;
  const char* macro = nullptr;
  const char* macro2 = nullptr;
  const char* mirror = nullptr;
};

struct SPRule {
  int number;  ///< the row's number, for the reader
  SPRuleElements elements;
  SPRuleTest test;
  std::span<const SPRuleVariant> variants;
  /// Only the first variant is read and tested; all are set together.
  bool together = false;
  /// Non-null: a "SpecifySize" element gets the custom-size test with this macro.
  const char* customMacro = nullptr;
  bool byAction = false;
};

/// The per-element rows in run order.
std::span<const SPRule> SPRuleTable();

/// The macros the rows test against, each with the feature it is evaluated for.
struct SPRuleMacro {
  const char* macro;
  const char* context;
};
std::span<const SPRuleMacro> SPRuleMacros();

/// The list-wide pseudo-features: a cover or insert from the inserter; any element.
inline constexpr char kSPRuleInserterUsed[] = "SP_CNST_7645";
inline constexpr char kSPRuleListUsed[] = "SP_CNST_7031";

}  // namespace Qvpf
