// pf/framework/src/cst/cst_target_number.cpp - text-length, number and paper-dimension targets
// Bounds that do not fit their number types make a target match nothing, so that no
// conversion overflows.
#include "qvpf/cst_target.h"

#include "cst/cst_text.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/expr.h"
#include "win/error.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Qvpf {
namespace cst_target_number_cpp {

// Matches an option or a text against a comparison written in m_text, such as ">=", "<" or
// "RANGE(...)". Each target first turns the leading characters and keywords into an operator code,
// then reads the bounds and compares in a switch over that code; the codes differ from class to
// class. The operator must be known before the bounds are read, because it decides how many there
// are and whether paper edges may be cut to hundreds. The value and paper targets keep parsed
// bounds in members for later calls, while the text target parses on every call.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

/// The text after the leading ">", "<" and "=" characters.
std::string AfterComparison(const std::string& text) {
  // Text made up of comparison characters alone, such as ">=", gives an empty string, which the
  // number readers take as 0.
  const size_t start = text.find_first_not_of("<>=");
  return start == std::string::npos ? std::string() : text.substr(start);
}

/// The decimal integer at the start of \p text (0 when there is none); false when it does
/// not fit 32 bits.
bool IntegerPrefix(const std::string& text, int32_t& value) {
  // strtoll reports overflow through errno and does not clear it on success, so a stale ERANGE
  // would reject a good number. When this fails, value keeps what it held.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return false;
  value = end == text.c_str() ? 0 : static_cast<int32_t>(v);
  return true;
}

// Integer division drops the last two digits toward zero: 2159 becomes 2100.
int32_t ToHundreds(int32_t v) { return v / 100 * 100; }

/// Paper edges by operator: 4 to 12 compare whole hundreds.
bool TruncatesToHundreds(int32_t op) { return op >= 4 && op <= 12; }

}  // namespace cst_target_number_cpp

// --- CTarget_String -------------------------------------------------------------------

int32_t CTarget_String::GetOperator() {
  using namespace cst_target_number_cpp;
  // The two-character operators are tested first, since ">=" also starts with ">".
  if (StartsWith(m_text, ">=")) return 2;
  if (StartsWith(m_text, ">")) return 1;
  if (StartsWith(m_text, "<=")) return 4;
  if (StartsWith(m_text, "<")) return 3;
  return 5;
}

bool CTarget_String::ParseThreshold() {
  m_threshold = 0;
  // Without a comparison there is no number to read, and IsTextMatch then accepts a text of any
  // length.
  if (m_operator < 1 || m_operator > 4) return true;
  return cst_target_number_cpp::IntegerPrefix(cst_target_number_cpp::AfterComparison(m_text),
                                              m_threshold);
}

bool CTarget_String::IsTextMatch(const std::u16string& value) {
  m_operator = GetOperator();
  if (!ParseThreshold()) return false;
  // The length counts UTF-16 units, so a surrogate pair counts as two. Both sides are 64-bit
  // signed, which keeps a negative threshold from turning into a huge unsigned number.
  const int64_t length = static_cast<int64_t>(value.size());
  const int64_t t = m_threshold;
  switch (m_operator) {
    case 1: return length > t;
    case 2: return length >= t;
    case 3: return length < t;
    case 4: return length <= t;
    default: return true;
  }
}

// --- CTarget_Value --------------------------------------------------------------------

int32_t CTarget_Value::GetOperator() {
  using namespace cst_target_number_cpp;
  if (StartsWith(m_text, ">=")) return 1;
  if (StartsWith(m_text, ">")) return 0;
  if (StartsWith(m_text, "<=")) return 3;
  if (StartsWith(m_text, "<")) return 2;
  return Contains(m_text, "RANGE") ? 4 : 5;
}

void CTarget_Value::ParseBounds() {
  // Code 5 means both "not parsed yet" and "no operator found". Once another code is stored, the
  // bounds are kept and the text is not read again.
  if (m_operator != 5) return;
  m_operator = GetOperator();
  m_bounded = true;
  if (m_operator <= 3) {
    m_bounded = cstdetail::DecimalPrefix(cst_target_number_cpp::AfterComparison(m_text), m_low);
  } else if (m_operator == 4) {
    ParseRange(m_low, m_high);
  }
}

void CTarget_Value::ParseRange(double& low, double& high) {
  // A failed search passes npos on to the next one, so testing close alone covers all three. For
  // "RANGE(10,20)" the positions are 5, 8 and 11, which cut out "10" and "20".
  const size_t open = m_text.find('(');
  const size_t comma = open == std::string::npos ? open : m_text.find(',', open);
  const size_t close = comma == std::string::npos ? comma : m_text.find(')', comma);
  if (close == std::string::npos) {
    m_bounded = false;
    return;
  }
  m_bounded = cstdetail::DecimalPrefix(m_text.substr(open + 1, comma - open - 1), low) &&
              cstdetail::DecimalPrefix(m_text.substr(comma + 1, close - comma - 1), high);
}

bool CTarget_Value::IsMatch(const std::string& option) {
  ParseBounds();
  double x = 0;
  // An unusable bound or an option too large for a double matches nothing, even when the target is
  // negated. An option without a number reads as 0 and is compared as such.
  if (!m_bounded || !cstdetail::DecimalPrefix(option, x)) return false;
  bool r = false;
  switch (m_operator) {
    case 0: r = x > m_low; break;
    case 1: r = x >= m_low; break;
    case 2: r = x < m_low; break;
    case 3: r = x <= m_low; break;
    case 4: r = m_low <= x && x <= m_high; break;
    default: r = false; break;
  }
  // Negation flips the result of a valid comparison only; failures have already returned above.
  return r != m_negated;
}

// --- CTarget_PairValue ----------------------------------------------------------------

int32_t CTarget_PairValue::GetOperator() {
  using namespace cst_target_number_cpp;
  const std::string& t = m_text;
  // A "?" after the keyword switches ValueOf to expressions and Test to whole-number edges. It has
  // to be set here, before ParseBounds asks for any value.
  m_rounding = Contains(t, "RANGE?") || Contains(t, "WIDTH?") || Contains(t, "LENGTH?") ||
               Contains(t, "RATIO?");
  const bool width = Contains(t, "WIDTH");
  const bool length = !width && Contains(t, "LENGTH");
  const bool ratio = !width && !length && Contains(t, "RATIO");
  // One keyword counts, with WIDTH before LENGTH before RATIO. ">=WIDTH(2100)" gives 5, and ">="
  // with none of them gives 1, which compares both edges.
  const auto pick = [&](int32_t plain, int32_t w, int32_t l, int32_t r) {
    return width ? w : length ? l : ratio ? r : plain;
  };
  if (StartsWith(t, ">=")) return pick(1, 5, 9, 14);
  if (StartsWith(t, ">")) return pick(0, 4, 8, 13);
  if (StartsWith(t, "<=")) return pick(3, 7, 11, 16);
  if (StartsWith(t, "<")) return pick(2, 6, 10, 15);
  return Contains(t, "RANGE") ? 12 : 17;
}

void CTarget_PairValue::ParseBounds() {
  // Code 17 marks text without a known operator. While another code is stored the earlier bounds
  // stay in use, including paper edges that were read from the overlay for them.
  if (m_operator != 17) return;
  m_operator = GetOperator();
  if (m_operator <= 3) {
    m_bounded = ParseTwoValues(m_shortBound, m_longBound);
  } else if (m_operator <= 7) {
    m_bounded = ParseOneValue(m_shortBound);
  } else if (m_operator <= 11) {
    m_bounded = ParseOneValue(m_longBound);
  } else if (m_operator == 12) {
    // The text lists both lower bounds first and then both upper ones: short, long, short maximum,
    // long maximum.
    m_bounded = ParseFourValues(m_shortBound, m_longBound, m_shortMax, m_longMax);
  } else if (m_operator <= 16) {
    m_bounded = ParseOneValue(m_ratioBound);
  }
}

bool CTarget_PairValue::ParseOneValue(double& value) {
  const size_t open = m_text.find('(');
  // The last ")" is taken because the value may itself contain parentheses, as in
  // "SHORTEDGE(PaperSize)".
  const size_t close = m_text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return false;
  value = ValueOf(m_text.substr(open + 1, close - open - 1));
  return std::isfinite(value);
}

bool CTarget_PairValue::ParseTwoValues(double& first, double& second) {
  const size_t open = m_text.find('(');
  const size_t close = m_text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return false;
  const size_t comma = m_text.find(',', open);
  if (comma == std::string::npos || comma > close) return false;
  first = ValueOf(m_text.substr(open + 1, comma - open - 1));
  second = ValueOf(m_text.substr(comma + 1, close - comma - 1));
  return std::isfinite(first) && std::isfinite(second);
}

bool CTarget_PairValue::ParseFourValues(double& first, double& second, double& third,
                                        double& fourth) {
  const size_t open = m_text.find('(');
  const size_t close = m_text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return false;
  size_t cut[3];
  size_t from = open;
  // Each search starts just past the previous comma. The three commas must lie before the closing
  // parenthesis, or the range is unusable.
  for (size_t& c : cut) {
    c = m_text.find(',', from + 1);
    if (c == std::string::npos || c > close) return false;
    from = c;
  }
  first = ValueOf(m_text.substr(open + 1, cut[0] - open - 1));
  second = ValueOf(m_text.substr(cut[0] + 1, cut[1] - cut[0] - 1));
  third = ValueOf(m_text.substr(cut[1] + 1, cut[2] - cut[1] - 1));
  fourth = ValueOf(m_text.substr(cut[2] + 1, close - cut[2] - 1));
  return std::isfinite(first) && std::isfinite(second) && std::isfinite(third) &&
         std::isfinite(fourth);
}

bool CTarget_PairValue::CurrentEdges(const std::string& feature, int32_t& shortEdge,
                                     int32_t& longEdge) {
  std::string option;
  std::vector<std::string> dims;
  if (m_overlay == nullptr || FAILED(m_overlay->GetOptionString(feature, option)) ||
      FAILED(m_overlay->GetOptionKeywordValue(feature, option, "PaperDimension", dims)) ||
      dims.size() < 2)
    return false;
  int32_t a = 0, b = 0;
  if (!cst_target_number_cpp::IntegerPrefix(dims[0], a) ||
      !cst_target_number_cpp::IntegerPrefix(dims[1], b))
    return false;
  // Sorting makes the order of the two dimensions irrelevant: 2970 by 2100 still gives a short
  // edge of 2100.
  shortEdge = std::min(a, b);
  longEdge = std::max(a, b);
  return true;
}

double CTarget_PairValue::ValueOf(const std::string& text) {
  double value = 0;
  // NAN stands for a number that does not fit; the callers test with isfinite and so leave the
  // target without bounds.
  if (!m_rounding) return cstdetail::DecimalPrefix(text, value) ? value : NAN;
  std::string expr = text;
  bool readable = true;
  for (const char* keyword : {"LONGEDGE", "SHORTEDGE"}) {
    const size_t keyLength = std::string(keyword).size();
    size_t at = expr.find(keyword);
    while (readable && at != std::string::npos) {
      // Skips blanks and opening parentheses to reach the feature name, which runs up to the next
      // ")".
      const size_t nameStart = expr.find_first_not_of(" (", at + keyLength);
      const size_t close = nameStart == std::string::npos ? nameStart : expr.find(')', nameStart);
      int32_t shortEdge = 0, longEdge = 0;
      if (close == std::string::npos ||
          !CurrentEdges(expr.substr(nameStart, close - nameStart), shortEdge, longEdge)) {
        readable = false;  // the remaining references stay in the text
        break;
      }
      // The keywords are told apart by length: LONGEDGE has 8 characters, SHORTEDGE 9.
      int32_t edge = keyLength == 8 ? longEdge : shortEdge;
      if (cst_target_number_cpp::TruncatesToHundreds(m_operator))
        edge = cst_target_number_cpp::ToHundreds(edge);
      const std::string number = std::to_string(edge);
      // Replaces the whole reference through its ")". With a long edge of 2970 and a WIDTH
      // operator, "LONGEDGE(PaperSize)-100" becomes "2900-100".
      expr.replace(at, close - at + 1, number);
      at = expr.find(keyword, at + number.size());
    }
  }
  ExprReader reader;
  reader.text = expr;
  return ExprParseSum(reader);
}

bool CTarget_PairValue::IsMatch(const std::string& option) {
  const int32_t r = Test(option);
  // Test returns -1 when it cannot decide, and that must not match even under negation; only 0 and
  // 1 are subject to it.
  return r >= 0 && (r == 1) != m_negated;
}

int32_t CTarget_PairValue::Test(const std::string& option) {
  using namespace cst_target_number_cpp;
  // These features carry their own paper dimensions; for the others the option is looked up under
  // PaperSize.
  const bool ownPaper = m_feature == "OutputPaperSize" || m_feature == "FinishingSize" ||
                        m_feature == "BodyPaperSize" || m_feature == "CoverPaperSize";
  const std::string paperFeature = ownPaper ? m_feature : std::string("PaperSize");
  std::vector<std::string> dims;
  if (m_overlay == nullptr ||
      FAILED(m_overlay->GetOptionKeywordValue(paperFeature, option, "PaperDimension", dims)) ||
      dims.size() < 2)
    return -1;
  double a = 0, b = 0;
  if (!cstdetail::DecimalPrefix(dims[0], a) || !cstdetail::DecimalPrefix(dims[1], b)) return -1;
  ParseBounds();
  if (!m_bounded) return -1;
  double s = std::min(a, b);
  double l = std::max(a, b);
  if (m_rounding) {
    // The casts below are defined only for values that fit 32 bits. Writing the test in negated
    // form also turns away NaN, for which every comparison is false.
    if (!(std::fabs(s) <= INT32_MAX && std::fabs(l) <= INT32_MAX)) return -1;
    int32_t si = static_cast<int32_t>(s), li = static_cast<int32_t>(l);
    if (TruncatesToHundreds(m_operator)) {
      si = ToHundreds(si);
      li = ToHundreds(li);
    }
    s = si;
    l = li;
  }
  bool r = false;
  switch (m_operator) {
    case 0: r = s > m_shortBound && l > m_longBound; break;
    case 1: r = s >= m_shortBound && l >= m_longBound; break;
    case 2: r = s < m_shortBound && l < m_longBound; break;
    case 3: r = s <= m_shortBound && l <= m_longBound; break;
    case 4: r = s > m_shortBound; break;
    case 5: r = s >= m_shortBound; break;
    case 6: r = s < m_shortBound; break;
    case 7: r = s <= m_shortBound; break;
    case 8: r = l > m_longBound; break;
    case 9: r = l >= m_longBound; break;
    case 10: r = l < m_longBound; break;
    case 11: r = l <= m_longBound; break;
    case 12: r = m_shortBound <= s && s <= m_shortMax && m_longBound <= l && l <= m_longMax; break;
    // A zero short edge would divide by zero, so it counts as "not met" in the ratio cases. An
    // edge pair of 2100 and 2970 gives about 1.41.
    case 13: r = s != 0 && l / s > m_ratioBound; break;
    case 14: r = s != 0 && l / s >= m_ratioBound; break;
    case 15: r = s != 0 && l / s < m_ratioBound; break;
    case 16: r = s != 0 && l / s <= m_ratioBound; break;
    default: return -1;
  }
  return r ? 1 : 0;
}

bool CTarget_PairValue::GetRawOptions(std::vector<std::string>& list, UINT_PTR, DWORD) {
  std::vector<std::string> names;
  if (m_overlay == nullptr || FAILED(m_overlay->GetOptionNames("PaperSize", names, 0)))
    return false;
  // Unnegated here: GetOptions applies the "!" to the list.
  for (const std::string& name : names)
    if (Test(name) == 1) list.push_back(name);
  // Runs last, as it works on the complete list of matching sizes.
  AdjustForOutputPaperSize(list);
  return true;
}

}  // namespace Qvpf
