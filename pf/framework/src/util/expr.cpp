// pf/framework/src/util/expr.cpp - the small arithmetic evaluator

#include "qvpf/expr.h"

#include "util/hexdigit.h"

#include <cstdlib>

namespace Qvpf {
namespace {

// Evaluates sums, products and parentheses by recursive descent: sum calls product, product calls
// factor, and factor calls number or group, which starts again with sum. The shared ExprReader
// holds the character being looked at and the position of the next. ExprParseFactor advances
// before it looks, so it is entered with current still on the operator or bracket before it.
constexpr int kClassBlank = 3;

void SkipBlanks(ExprReader& r) {
  while (ExprClassifyChar(r.current) == kClassBlank) ExprAdvance(r);
}

}  // namespace

int ExprClassifyChar(char c) {
  switch (c) {
    case '\0': return 7;
    case '\t':
    case ' ': return kClassBlank;
    case '(': return 1;
    case ')': return 2;
    case '+': return 5;
    case '-': return 6;
    case '.': return 4;
    default: return 0;
  }
}

char ExprAdvance(ExprReader& r) {
  if (r.next < r.text.size()) {
    r.current = r.text[r.next++];
  } else {
    // Past the end current stays zero, which stops the loops.
    r.current = '\0';
  }
  return r.current;
}

double ExprParseSum(ExprReader& r) {
  double value = ExprParseProduct(r);
  while (r.current == '+' || r.current == '-') {
    const char op = r.current;
    const double term = ExprParseProduct(r);
    // Works from left to right: 8-3-2 gives 3.
    value = op == '+' ? value + term : value - term;
  }
  return value;
}

double ExprParseProduct(ExprReader& r) {
  double value = ExprParseFactor(r);
  while (r.current == '*' || r.current == '/') {
    const char op = r.current;
    const double factor = ExprParseFactor(r);
    if (op == '*') {
      value *= factor;
    } else if (factor != 0) {
      // A zero divisor is skipped: 6/0 gives 6.
      value /= factor;
    }
  }
  return value;
}

double ExprParseFactor(ExprReader& r) {
  do {
    ExprAdvance(r);
  } while (ExprClassifyChar(r.current) == kClassBlank);
  if (IsDigit(r.current)) return ExprParseNumber(r);
  if (r.current == '(') return ExprParseGroup(r);
  // No operand counts as 0, so a leading minus works: "-3" is 0 - 3.
  return 0;
}

double ExprParseNumber(ExprReader& r) {
  std::string digits;
  while (IsDigit(r.current)) {
    digits += r.current;
    ExprAdvance(r);
    if (r.current == '.') {
      digits += r.current;
      while (IsDigit(ExprAdvance(r))) digits += r.current;
    }
  }
  SkipBlanks(r);
  return std::atof(digits.c_str());
}

double ExprParseGroup(ExprReader& r) {
  const double value = ExprParseSum(r);
  // A missing closing bracket is accepted: "(1+2" gives 3.
  if (r.current == ')') {
    ExprAdvance(r);
    SkipBlanks(r);
  }
  return value;
}

}  // namespace Qvpf
