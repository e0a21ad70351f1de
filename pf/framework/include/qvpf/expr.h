// pf/framework/include/qvpf/expr.h - the small arithmetic evaluator
// Evaluates the paper-size expressions of the constraint rules once the edge values
// stand in the text: numbers with an optional fraction, "+ - * /", parentheses, blanks.
// A "-" is only ever the subtraction operator ("-3" is 0 - 3), a division by 0 leaves
// the value unchanged, an unknown character counts as 0, and whatever follows the point
// where the sum stops is ignored.
#pragma once

#include <cstdint>
#include <string>

namespace Qvpf {

/// State of one evaluation. Fill in \p text, set \p next to 0 and call ExprParseSum;
/// \p current needs no start value, every factor begins by reading the next character.
struct ExprReader {
  uint64_t next = 0;  ///< index of the next character to read
  char current = 0;   ///< the character last read; 0 once the text is exhausted
  std::string text;   ///< the expression
};

/// Character classes: 7 end of text (0), 3 tab or space, 1 "(", 2 ")", 5 "+", 6 "-",
/// 4 ".", 0 anything else (digits included).
int ExprClassifyChar(char c);

/// Reads the next character into \p r.current (0 past the end) and returns it.
char ExprAdvance(ExprReader& r);

/// A product, then while the current character is "+" or "-" another product added or
/// subtracted.
double ExprParseSum(ExprReader& r);

/// A factor, then while the current character is "*" or "/" another factor multiplied
/// or divided; a divisor of 0 leaves the value as it is.
double ExprParseProduct(ExprReader& r);

/// Reads past the blanks and the operator or "(" before it: a digit starts a number, "("
/// a group, anything else gives 0 and stays the current character.
double ExprParseFactor(ExprReader& r);

/// Digits, each optionally followed by "." and more digits, converted with atof; the
/// blanks after it are skipped.
double ExprParseNumber(ExprReader& r);

/// A sum and the ")" that closes it, with the blanks after it; a missing ")" is accepted.
double ExprParseGroup(ExprReader& r);

}  // namespace Qvpf
