// pf/ui/src/specialpages/sp_rulechecker.cpp - the special-pages rule checker
// One engine walks the rule table for every element of the list of key 0; the custom-size
// test reads its macro's "*Return:" text, such as "SIZE^(90000,90000,320000,432000)
// ^>=WIDTH(210000)^<LENGTH(297000)-", straight from the description.
#include "qvui/specialpages/sprulechecker.h"

#include "sp_rules.h"

#include "qvpf/datamgr.h"
#include "win/error.h"
#include "qvpf/vnf_desc.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include <algorithm>
#include <limits>

namespace Qvpf {

namespace {

constexpr char kSprTrue[] = "True";
constexpr char kSprFalse[] = "False";
constexpr char kSprCustomSize[] = "SpecifySize";
constexpr char kSprInserterOn[] = "On";

bool SprIsCover(const CSPElement& e) {
  return e.GetKind() == kSPFrontCover || e.GetKind() == kSPBackCover;
}
// Any value but "On" counts as fed, an empty one included.
bool SprFed(const CSPElement& e) { return e.GetTray8Inserter() != kSprInserterOn; }
bool SprBlank(const CSPElement& e) { return e.GetCoverPrintingOption() == "Blank"; }
// An exception does not count, even if its inserter value is "On".
bool SprFromInserter(const CSPElement& e) {
  return (SprIsCover(e) || e.GetKind() == kSPInsert) && e.GetTray8Inserter() == kSprInserterOn;
}

// The groups overlap: a blank cover from the inserter matches Cover and BlankCover but neither
// FedCover nor FedBlankCover. A cover counts as printed when its option is anything but "Blank".
bool SprElementMatches(SPRuleElements which, const CSPElement& e) {
  using E = SPRuleElements;
  switch (which) {
    case E::Any: return true;
    case E::Cover: return SprIsCover(e);
    case E::FedCover: return SprIsCover(e) && SprFed(e);
    case E::BlankCover: return SprIsCover(e) && SprBlank(e);
    case E::FedBlankCover: return SprIsCover(e) && SprBlank(e) && SprFed(e);
    case E::PrintedCover: return SprIsCover(e) && !SprBlank(e);
    case E::PrintedBackCover: return e.GetKind() == kSPBackCover && !SprBlank(e);
    case E::Insert: return e.GetKind() == kSPInsert;
    case E::FedInsert: return e.GetKind() == kSPInsert && SprFed(e);
    case E::Exception: return e.GetKind() == kSPException;
    case E::FromInserter: return SprFromInserter(e);
    case E::PrePrintedCandidate:
      return (SprIsCover(e) && e.GetCoverPrintingOption() == "Both") ||
             (e.GetKind() == kSPException && e.GetExceptionDuplex() != "None");
  }
  return false;
}

// Saturates instead of wrapping: 4294967296 becomes 2147483647.
int64_t SprClamp(int64_t v) {
  return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
}

}  // namespace

CSPRuleChecker::CSPRuleChecker(IDataMgr* data) : m_data(data) {
  // Each macro is evaluated once per checker; Run compares with these lists and does not evaluate
  // again, so they show the settings as they were at construction.
  for (const SPRuleMacro& m : SPRuleMacros()) {
    std::vector<std::string> options;
    if (m_data != nullptr) m_data->EvaluateMacro(m.macro, m.context, options);
    m_macros.insert_or_assign(m.macro, std::move(options));
  }
}

// Not the opposite of IsInMacroList: a macro without an entry makes both false, so it cannot break
// a rule. A macro whose list is empty makes this true for each value.
bool CSPRuleChecker::IsNotInMacroList(std::string_view macro, std::string_view value) const {
  const auto it = m_macros.find(macro);
  if (it == m_macros.end()) return false;
  return std::find(it->second.begin(), it->second.end(), value) == it->second.end();
}

bool CSPRuleChecker::IsInMacroList(std::string_view macro, std::string_view value) const {
  const auto it = m_macros.find(macro);
  if (it == m_macros.end()) return false;
  return std::find(it->second.begin(), it->second.end(), value) != it->second.end();
}

bool CSPRuleChecker::IsInNeitherMacroList(std::string_view first, std::string_view second,
                                          std::string_view value) const {
  if (m_macros.find(first) == m_macros.end() || m_macros.find(second) == m_macros.end())
    return false;
  // With the lists {A4} and {A3}, "Letter" gives true, while "A4" and "A3" give false.
  return IsNotInMacroList(first, value) && IsNotInMacroList(second, value);
}

std::string CSPRuleChecker::ReadRule(const char* rule) const {
  std::string value;
  // A failed read gives an empty text, which is not "False", and Run passes over such a rule.
  if (m_data == nullptr || FAILED(m_data->GetOptionString(rule, value))) value.clear();
  return value;
}

void CSPRuleChecker::SetRule(const char* rule, bool byAction) {
  if (m_data == nullptr) return;
  ICstHandler* handler = byAction ? m_data->GetCstHandler() : nullptr;
  // Without a constraint handler the action cannot run; the rule is still recorded.
  if (handler != nullptr)
    m_data->ApplyConstraintActionSilently(rule, kSprTrue, handler);
  else
    m_data->SetOptionString(rule, kSprTrue);
}

void CSPRuleChecker::ResetRules() {
  if (m_data == nullptr) return;
  // Run tests only rules that read "False", so without this reset a rule broken in an earlier run
  // would stay "True" after the list was corrected.
  for (const SPRule& row : SPRuleTable()) {
    for (const SPRuleVariant& v : row.variants) {
      m_data->SetOptionString(v.feature, kSprFalse);
      if (v.mirror != nullptr) m_data->SetOptionString(v.mirror, kSprFalse);
    }
  }
  m_data->SetOptionString(kSPRuleInserterUsed, kSprFalse);
  m_data->SetOptionString(kSPRuleListUsed, kSprFalse);
}

namespace {

// Tells whether the element breaks the rule. A list test needs v.macro, and the two-list tests
// v.macro2 as well, because the pointers become string views, which cannot be made from null.
bool SprBreaks(const CSPRuleChecker& c, IDataMgr* data, SPRuleTest test, const SPRuleVariant& v,
               const CSPElement& e) {
  using T = SPRuleTest;
  const std::string size = e.GetPaperSize();
  const std::string type = e.GetPaperType();
  switch (test) {
    case T::Always: return true;
    case T::SizeNotIn: return c.IsNotInMacroList(v.macro, size);
    case T::TypeNotIn: return c.IsNotInMacroList(v.macro, type);
    case T::SizeInNeither: return c.IsInNeitherMacroList(v.macro, v.macro2, size);
    case T::TypeNotInEither:
      // Missing from one of the two lists is enough to break this, so a type must be in both.
      // SizeInNeither is milder: one list is enough to pass.
      return c.IsNotInMacroList(v.macro, type) || c.IsNotInMacroList(v.macro2, type);
    case T::SizeIn: return c.IsInMacroList(v.macro, size);
    case T::TypeIn: return c.IsInMacroList(v.macro, type);
    case T::CoverOptionNotBoth: return e.GetCoverOption() != "Both";
    case T::CoverOptionNotNone: return e.GetCoverOption() != "None";
    case T::PrintingPrinted: return e.GetCoverPrintingOption() == "Printed";
    case T::PrintingFrontOrBack:
      return e.GetCoverPrintingOption() == "Front" || e.GetCoverPrintingOption() == "Back";
    case T::TypeThin: return type == "Thin";
    case T::DuplexShortEdge: return e.GetExceptionDuplex() == "DuplexShortEdge";
    // The state that sp_papercontrols.cpp calls kCstStateHidden.
    case T::InserterNotHidden: return data->GetConstraintState("SPTray8Inserter") != 10;
  }
  return false;
}

}  // namespace

void CSPRuleChecker::Run() {
  if (m_data == nullptr) return;
  // Comes before the list is looked up, so without a list all rules end as "False".
  ResetRules();
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  if (model == nullptr) return;
  const CSP_ListViewDisplayInfo::ElementList& list = model->Elements();
  for (const auto& element : list) {
    if (!element) continue;
    const CSPElement& e = *element;
    for (const SPRule& row : SPRuleTable()) {
      // A together row is judged by its first variant alone; the others only receive the result.
      const size_t tested = row.together ? 1 : row.variants.size();
      for (size_t i = 0; i < tested; ++i) {
        const SPRuleVariant& v = row.variants[i];
        // The first element that breaks a rule settles it; later elements neither test it again
        // nor clear it.
        if (ReadRule(v.feature) != kSprFalse || !SprElementMatches(row.elements, e)) continue;
        // A custom size is judged by its measures, and the row's option lists are not consulted
        // for it.
        if (row.customMacro != nullptr && e.GetPaperSize() == kSprCustomSize) {
          CheckCustomSize(e, v.feature, row.customMacro);
          continue;
        }
        if (!SprBreaks(*this, m_data, row.test, v, e)) continue;
        if (!row.together) {
          SetRule(v.feature, row.byAction);
          continue;
        }
        for (const SPRuleVariant& all : row.variants) SetRule(all.feature, row.byAction);
      }
      for (const SPRuleVariant& v : row.variants)
        if (v.mirror != nullptr) m_data->SetOptionString(v.mirror, ReadRule(v.feature));
    }
  }

  m_data->SetOptionString(kSPRuleInserterUsed, kSprFalse);
  for (const auto& element : list) {
    if (!element || element->GetKind() == kSPException) continue;
    if (SprFromInserter(*element)) {
      SetRule(kSPRuleInserterUsed, false);
      // One sheet from the inserter is enough.
      break;
    }
  }
  if (!list.empty()) SetRule(kSPRuleListUsed, false);
}

// --- custom sizes ------------------------------------------------------------------------

bool CSPRuleChecker::CompareWithLimit(std::string_view op, int64_t limit, int64_t value) {
  if (op == ">=") return value >= limit;
  if (op == "<") return value < limit;
  if (op == ">") return value > limit;
  return true;
}

// Skips white space, takes one sign and reads up to the first character that is no digit: " -12,5"
// gives -12, and a text without digits gives 0.
int32_t CSPRuleChecker::ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped after each digit, so the next multiplication stays far inside 64 bits however long
    // the text is.
    if (value > int64_t{1} << 32) value = int64_t{1} << 32;  // saturated below
  }
  return static_cast<int32_t>(SprClamp(negative ? -value : value));
}

int32_t CSPRuleChecker::ReadNumberInParentheses(std::string_view text) {
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return 0;
  // Without a ")" the rest of the text is read; ReadNumber stops at the first other character
  // anyway.
  const size_t close = text.find(')', open + 1);
  return ReadNumber(text.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// Takes one condition without its "^": ">=WIDTH(210000)" sets widthOp to ">=" and widthLimit to
// 210000. Texts that start otherwise are ignored, and a later condition on the same measure
// replaces the earlier one.
void CSPRuleChecker::ParseCustomSizeCondition(std::string_view condition,
                                              CustomSizeLimits& limits) {
  if (condition.empty() || (condition[0] != '>' && condition[0] != '<')) return;
  std::string op(1, condition[0]);
  if (condition.size() > 1 && condition[1] == '=') op += '=';
  if (condition.find("WIDTH") != std::string_view::npos) {
    limits.widthLimit = ReadNumberInParentheses(condition);
    limits.widthOp = op;
  } else if (condition.find("LENGTH") != std::string_view::npos) {
    limits.lengthLimit = ReadNumberInParentheses(condition);
    limits.lengthOp = op;
  }
}

// Whenever a step of the lookup fails, the limits keep the values they came with.
void CSPRuleChecker::ReadCustomSizeLimits(const char* macro, CustomSizeLimits& limits) const {
  if (m_data == nullptr || macro == nullptr || macro[0] == '\0') return;
  IDeviceModelMgr* manager = m_data->GetDeviceModelMgr();
  CDeviceDescription_PlugIn* description =
      manager != nullptr ? manager->GetDeviceDescription() : nullptr;
  if (description == nullptr) return;
  VnfNodeHandle node, result;
  // The entry is looked up without the "@" that starts the macro name.
  if (description->FindKeywordValue(nullptr, &node, "*ConstraintMacro:", macro + 1) != S_OK) return;
  if (description->FindChild(&node, &result, "*Return:", 0) != S_OK) return;
  const char* text = nullptr;
  uint32_t size = 0;
  if (description->GetNodeText(&result, &text, &size) != S_OK || text == nullptr) return;

  // Keeps what lies between the first "^" and the last "-", so the text in the heading starts with
  // "(90000," and ends with "LENGTH(297000)".
  std::string_view part(text);
  const size_t caret = part.find('^');
  if (caret != std::string_view::npos) part.remove_prefix(caret + 1);
  const size_t dash = part.rfind('-');
  if (dash != std::string_view::npos) part = part.substr(0, dash);

  const size_t open = part.find('(');
  if (open != std::string_view::npos) {
    std::string_view numbers = part.substr(open + 1);
    // The order in the text: "(90000,90000,320000,432000)" means 90000 to 320000 wide and 90000 to
    // 432000 long. If numbers are missing, the remaining fields stay as they were.
    int32_t* fields[] = {&limits.minWidth, &limits.minLength, &limits.maxWidth, &limits.maxLength};
    for (size_t i = 0; i < 4; ++i) {
      *fields[i] = ReadNumber(numbers);
      const size_t end = numbers.find(i < 3 ? ',' : ')');
      if (end == std::string_view::npos) break;
      numbers.remove_prefix(end + 1);
    }
  }

  // Each "^" starts a condition that runs to its ")"; one without ")" ends the reading.
  for (size_t next = part.find('^'); next != std::string_view::npos; next = part.find('^')) {
    const size_t close = part.find(')', next + 1);
    if (close == std::string_view::npos) break;
    // The length close - next takes in the ")" that ReadNumberInParentheses looks for.
    ParseCustomSizeCondition(part.substr(next + 1, close - next), limits);
    part.remove_prefix(close + 1);
  }
}

void CSPRuleChecker::CheckCustomSize(const CSPElement& element, const char* rule,
                                     const char* macro) {
  CustomSizeLimits limits;
  ReadCustomSizeLimits(macro, limits);
  // Element sizes may come from settings as well as from the 16-bit records.
  const int64_t length = int64_t{element.GetCustomLength()} * 100;
  // Scales to the macro's numbers: 2200 becomes 220000.
  const int64_t width = int64_t{element.GetCustomWidth()} * 100;
  // Both ends of each range are allowed.
  if (length < limits.minLength || length > limits.maxLength || width < limits.minWidth ||
      width > limits.maxWidth) {
    SetRule(rule, true);
    return;
  }
  const auto holds = [](const std::string& op, int32_t limit, int64_t value) {
    // A limit of zero or less never holds, so the test below needs both a width and a length
    // condition.
    if (limit <= 0) return false;
    if (op == "<=") return value <= limit;
    return CompareWithLimit(op, limit, value);
  };
  // The conditions describe a barred area inside the range. With ">=" 210000 wide and "<" 297000
  // long, 220000 by 280000 breaks the rule; 210000 by 297000 does not, as its length is not below
  // the limit.
  if (holds(limits.lengthOp, limits.lengthLimit, length) &&
      holds(limits.widthOp, limits.widthLimit, width)) {
    SetRule(rule, true);
    return;
  }
  if (m_data != nullptr) m_data->SetOptionString(rule, kSprFalse);
}

}  // namespace Qvpf
