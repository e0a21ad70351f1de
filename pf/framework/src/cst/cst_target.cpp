// pf/framework/src/cst/cst_target.cpp - the target factory, the target base and option targets
#include "qvpf/cst_target.h"

#include "cst/cst_text.h"
#include "qvpf/cst_dmm.h"
#include "win/error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace cstdetail {

// Builds targets from constraint text and supplies the behaviour they share. CTarget::Create
// chooses a class by the shape of the text, and Parse then peels off the mode sign, the operator,
// the negation and an enclosing pair of parentheses, in that order. ApplyToList merges the options
// of a target into a caller's list according to its mode, with GetOptions turning a negated target
// into the feature's other options. Option targets expand words such as CURRENT into option names.
// The nesting depth and the macro state are kept per thread and bound how deeply targets may build
// further targets.
int& NestingDepth() {
  thread_local int depth = 0;
  return depth;
}

// Names of the macros being evaluated on this thread, innermost last. ActiveMacro searches it to
// detect a macro leading back to itself.
std::vector<std::string>& ActiveMacros() {
  thread_local std::vector<std::string> macros;
  return macros;
}

// Once set, it makes the enclosing macros fail too, until the outermost one clears it.
bool& MacroAborted() {
  thread_local bool aborted = false;
  return aborted;
}

// Cuts at commas and closing parentheses after the word LIST: "LIST(A4,A3)" gives A4 and A3, and
// "LIST()" gives one empty item. A last item without a delimiter behind it is dropped.
std::vector<std::string> ListItems(const std::string& text) {
  std::vector<std::string> items;
  const size_t list = text.find("LIST");
  if (list == std::string::npos) return items;
  size_t pos = text.find('(', list);
  while (pos != std::string::npos) {
    const size_t next = text.find_first_of(",)", pos + 1);
    if (next == std::string::npos) break;
    items.push_back(text.substr(pos + 1, next - pos - 1));
    pos = next;
  }
  return items;
}

// Reads the number at the start of the text, so "12mm" gives 12. Text without a number gives 0 and
// still succeeds; false means overflow or infinity.
bool DecimalPrefix(const std::string& text, double& value) {
  // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would be
  // mistaken for a new one.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) value = 0;
  // Underflow can report ERANGE as well, but with a tiny value; the size test lets that pass and
  // rejects overflow.
  if (errno == ERANGE && std::fabs(value) > 1.0) return false;
  return std::isfinite(value) || std::isnan(value);
}

}  // namespace cstdetail

namespace cst_target_cpp {

constexpr const char* kOperatorChars = ".#^$:&";

// strchr also finds the terminating null of its set, so the null character has to be excluded
// first.
bool IsOperatorChar(char c) { return c != '\0' && std::strchr(kOperatorChars, c) != nullptr; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

/// Without "?": after the first non-blank character, a "-", "+" or "*" not followed by
/// a digit. With "?" (arithmetic in parentheses): a depth-zero operator before the end.
bool IsLogicText(const std::string& text) {
  if (text.find('?') == std::string::npos) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    // The first non-blank character is exempt because it may be a mode sign. "-A" is therefore no
    // expression, "A-B" is one, and "A-4" stays a plain option name because a digit follows the
    // hyphen.
    for (size_t i = first + 1; i < text.size(); ++i) {
      if (text[i] != '-' && text[i] != '+' && text[i] != '*') continue;
      if (i + 1 >= text.size() || !IsDecimalDigit(text[i + 1])) return true;
    }
    return false;
  }
  std::string copy = text;
  if (!copy.empty() && std::strchr("+-*!", copy[0]) != nullptr) copy.erase(0, 1);
  if (!copy.empty() && copy[0] == '(' && CstDepthZeroFind(copy, ")", 0) == copy.size() - 1) {
    copy = copy.size() >= 2 ? copy.substr(1, copy.size() - 2) : std::string();
  }
  if (copy.size() < 2) return false;
  const size_t last = copy.size() - 1;
  // CstDepthZeroFind answers with the last index when it finds nothing, so only a smaller result
  // proves an operator. In "?+5" the "+" is at 1, below the last index 2; in "#(?+5)" it lies
  // inside the parentheses and does not count.
  return CstDepthZeroFind(copy, "+-", 1) < last || CstDepthZeroFind(copy, "*", 1) < last;
}

}  // namespace cst_target_cpp

// Finds the first character of set outside parentheses. The parenthesis is counted before the
// test, so looking for ")" in "(A)B" finds index 2. When nothing is found the result is the last
// index, or 0 for empty text, so callers must check more than the returned position.
size_t CstDepthZeroFind(const std::string& text, const char* set, size_t start) {
  int opened = 0;
  int closed = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++opened;
    if (c == ')') ++closed;
    if (std::strchr(set, c) != nullptr && c != '\0' && closed >= opened) return i;
  }
  return text.empty() ? 0 : text.size() - 1;
}

// Returns a new target owned by the caller, or null at the nesting limit. Expressions are
// recognised before macros, since "@A+@B" contains "@" but has to be split first.
CTarget* CTarget::Create(const std::string& feature, const std::string& text, CVNFAccess* access,
                         CCstDMM* overlay) {
  using namespace cst_target_cpp;
  if (cstdetail::NestingDepth() >= cstdetail::kMaxNesting) return nullptr;
  CTarget* target = nullptr;
  if (IsLogicText(text)) {
    target = new CTarget_Logic(feature, text, access, overlay);
  } else if (text.find('@') == std::string::npos) {
    // Mode signs and blanks are passed over, so "-#5" is still recognised as a value target by its
    // "#".
    const size_t decides = text.find_first_not_of("-+* ");
    const char c = decides == std::string::npos ? '\0' : text[decides];
    switch (c) {
      case '#': target = new CTarget_Value(feature, text, access, overlay); break;
      case '^': target = new CTarget_PairValue(feature, text, access, overlay); break;
      case '$': target = new CTarget_String(feature, text, access, overlay); break;
      case ':': target = new CTarget_Option(kTargetEvent, feature, text, access, overlay); break;
      case '&': target = new CTarget_PreOption(feature, text, access, overlay); break;
      default: target = new CTarget_Option(kTargetOption, feature, text, access, overlay); break;
    }
  } else {
    target = new CTarget_Macro(feature, text, access, overlay);
  }
  // Parsing waits until the object is complete, because virtual calls made in a base constructor
  // do not reach the derived class.
  target->Parse();
  return target;
}

std::unique_ptr<CTarget> CTarget::Make(const std::string& feature, const std::string& text) const {
  return std::unique_ptr<CTarget>(Create(feature, text, m_access, m_overlay));
}

std::vector<std::string> CTarget::SplitItems(const std::string& text) {
  if (text.find("LIST") == std::string::npos) return {text};
  return cstdetail::ListItems(text);
}

// Starting from A, B, C, a target naming B and C leaves A when it removes and B, C when it
// intersects; one adding D gives A, B, C, D. Options already listed are not added twice, and the
// list is untouched when the target's options cannot be had.
bool CTarget::ApplyToList(std::vector<std::string>& list, UINT_PTR a, DWORD b) {
  std::vector<std::string> options;
  if (!GetOptions(options, a, b)) return false;
  const auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  switch (m_mode) {
    case kModeRemove:
      for (const std::string& o : options) {
        auto it = std::find(list.begin(), list.end(), o);
        if (it != list.end()) list.erase(it);
      }
      break;
    case kModeIntersect:
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const std::string& e) { return !has(options, e); }),
                 list.end());
      break;
    default:
      for (const std::string& o : options)
        if (!has(list, o)) list.push_back(o);
      break;
  }
  return true;
}

bool CTarget::IsTextMatch(const std::u16string&) { return false; }

bool CTarget::GetFirstSwitchSetting(std::string&, std::string&) { return false; }

// A list for OutputPaperSize that contains the present paper size must also cover SameAsPaperSize,
// which amounts to the same size. With PaperSize at A4, a list of A4 and A3 gains SameAsPaperSize.
void CTarget::AdjustForOutputPaperSize(std::vector<std::string>& list) {
  if (m_feature != "OutputPaperSize" || m_overlay == nullptr) return;
  if (std::find(list.begin(), list.end(), "SameAsPaperSize") != list.end()) return;
  std::string paper;
  if (FAILED(m_overlay->GetOptionString("PaperSize", paper))) return;
  if (std::find(list.begin(), list.end(), paper) != list.end()) list.push_back("SameAsPaperSize");
}

// The order of the steps follows the order of the text. "-.!(A)" loses "-" as the mode, "." as the
// operator, "!" as the negation and then the parentheses, leaving "A".
void CTarget::Parse() {
  ParseMode();
  StripOperator();
  ParseNegation();
  // The first parenthesis must be closed by the last character. In "(A)(B)" it closes at index 2,
  // so the text stays whole.
  if (!m_text.empty() && m_text[0] == '(' &&
      CstDepthZeroFind(m_text, ")", 0) == m_text.size() - 1) {
    m_text = m_text.size() >= 2 ? m_text.substr(1, m_text.size() - 2) : std::string();
  }
}

void CTarget::ParseMode() {
  if (m_text.empty()) return;
  switch (m_text[0]) {
    case '*': m_mode = kModeIntersect; break;
    case '-': m_mode = kModeRemove; break;
    case '+': m_mode = kModeAdd; break;
    // Without a sign the target adds, and the first character belongs to the content, so nothing
    // may be cut off.
    default: m_mode = kModeAdd; return;
  }
  m_text.erase(0, 1);
}

void CTarget::StripOperator() {
  if (!m_text.empty() && cst_target_cpp::IsOperatorChar(m_text[0])) m_text.erase(0, 1);
}

void CTarget::ParseNegation() {
  if (!m_text.empty() && m_text[0] == '!') {
    m_negated = true;
    m_text.erase(0, 1);
  }
}

// For a feature with options A, B and C, "!B" yields A and C. Without the feature's option names a
// negation cannot be worked out, and the call fails.
bool CTarget::GetOptions(std::vector<std::string>& list, UINT_PTR a, DWORD b) {
  if (!m_negated) return GetRawOptions(list, a, b);
  std::vector<std::string> all;
  if (m_overlay == nullptr || FAILED(m_overlay->GetOptionNames(m_feature, all, 0))) return false;
  std::vector<std::string> raw;
  GetRawOptions(raw, a, b);
  for (const std::string& r : raw) all.erase(std::remove(all.begin(), all.end(), r), all.end());
  list.insert(list.end(), all.begin(), all.end());
  return true;
}

bool CTarget_Option::GetRawOptions(std::vector<std::string>& list, UINT_PTR, DWORD) {
  for (const std::string& item : SplitItems(m_text))
    if (!item.empty()) ExpandItem(item, list);
  AdjustForOutputPaperSize(list);
  return true;
}

void CTarget_Option::ExpandItem(const std::string& item, std::vector<std::string>& list) {
  // The words below need the overlay to be looked up; without it the item is taken literally.
  if (m_overlay == nullptr) {
    list.push_back(item);
    return;
  }
  // Words that cannot be resolved add nothing to the list, so the target may end up with fewer
  // options than it has items.
  const auto firstDefault = [&](const std::string& feature) {
    std::vector<std::string> values;
    if (SUCCEEDED(m_overlay->GetFeatureKeywordValue(feature, "*FactoryDefault:", values)) &&
        !values.empty())
      list.push_back(values[0]);
  };
  const auto committed = [&](const std::string& feature) {
    std::string value;
    if (SUCCEEDED(m_overlay->GetModelOptionString(feature, value))) list.push_back(value);
  };
  if (item == "DEFAULT") {
    firstDefault(m_feature);
  } else if (item == "CURRENT") {
    committed(m_feature);
  } else if (item == "DEFAULT_PAPERSIZE") {
    firstDefault("PaperSize");
  } else if (item == "CURRENT_PAPERSIZE") {
    committed("PaperSize");
  } else if (item == "CURRENT_OUTPUTPAPERSIZE") {
    committed("OutputPaperSize");
  } else if (item == "USER_PAPERSIZE") {
    m_overlay->GetOptionNames("PaperSize", list, 28);
  } else {
    list.push_back(item);
  }
}

// Works on the raw options so that the negation is applied just once, in the comparison. For "!B",
// option A is not listed and therefore matches.
bool CTarget_Option::IsMatch(const std::string& option) {
  std::vector<std::string> options;
  GetRawOptions(options, 0, 0);
  const bool listed = std::find(options.begin(), options.end(), option) != options.end();
  return listed != m_negated;
}

// The option offered by the caller is ignored; the value set in the model decides. If that cannot
// be read there is no match, even for a negated target.
bool CTarget_PreOption::IsMatch(const std::string&) {
  std::string committed;
  if (m_overlay == nullptr || FAILED(m_overlay->GetModelOptionString(m_feature, committed)))
    return false;
  return CTarget_Option::IsMatch(committed);
}

}  // namespace Qvpf
