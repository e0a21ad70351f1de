// tests/pf/framework/util/expr_test.cpp - the arithmetic evaluator

#include "qvpf/expr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace expr_test {

// The reader's current character is not primed here; ExprParseSum fetches the first one itself.
double Evaluate(const std::string& text) {
  Qvpf::ExprReader r;
  r.text = text;
  r.next = 0;
  return Qvpf::ExprParseSum(r);
}

struct ExprCase {
  const char* name;
  const char* text;
  double value;
};
// A missing operand counts as 0, which explains the odd rows: "2*-3" is 2 * 0, then minus 3,
// giving -3. In "a+1" the unknown character yields 0 and ends the parse before the plus. Division
// by zero leaves the left side as it was.
const ExprCase kExpr[] = {
    {"GroupTimes", "(1+2)*4", 12},
    {"DivisionByZeroKeepsValue", "10/0", 10},
    {"SecondPointEnds", "1.2.3", 1.2},
    {"UnknownCharacterIsZero", "a+1", 0},
    {"LeadingMinusSubtracts", "-3", -3},
    {"MinusAfterOperatorIsZeroFactor", "2*-3", -3},
    {"Precedence", " 2 + 3 * 4 ", 14},
    {"LeftToRight", "10-4-3", 3},
    {"DivideLeftToRight", "8/2/2", 2},
    {"Fraction", "1.5*2", 3},
    {"MissingCloseAccepted", "(1+2", 3},
    {"TrailingTextIgnored", "(2+3)(4)", 5},
    {"StrayCloseEnds", "2)+5", 2},
    {"NestedGroups", "((1+1)*(2+1))/ 4", 1.5},
    {"TabsAreBlanks", "\t7\t*\t2", 14},
    {"PaperEdges", "2970 - 2100 / 2", 1920},
    {"Empty", "", 0},
};

class ExprTest : public ::testing::TestWithParam<ExprCase> {};
TEST_P(ExprTest, Evaluates) { EXPECT_DOUBLE_EQ(Evaluate(GetParam().text), GetParam().value); }
INSTANTIATE_TEST_SUITE_P(Texts, ExprTest, ::testing::ValuesIn(kExpr),
                         [](const auto& i) { return std::string(i.param.name); });

// Digits, '*', unknown characters and line feed share class 0, so the class alone cannot tell a
// number from a multiplication. Only tab and space are blanks.
TEST(ExprTest, ClassifiesCharacters) {
  const struct {
    char c;
    int cls;
  } cases[] = {{'\0', 7}, {'\t', 3}, {' ', 3}, {'(', 1}, {')', 2}, {'+', 5},
               {'-', 6},  {'.', 4},  {'5', 0}, {'*', 0}, {'x', 0}, {'\n', 0}};
  for (const auto& c : cases) EXPECT_EQ(Qvpf::ExprClassifyChar(c.c), c.cls) << int(c.c);
}

TEST(ExprTest, AdvanceGivesZeroPastTheEnd) {
  Qvpf::ExprReader r;
  r.text = "7";
  EXPECT_EQ(Qvpf::ExprAdvance(r), '7');
  EXPECT_EQ(Qvpf::ExprAdvance(r), '\0');
  EXPECT_EQ(Qvpf::ExprAdvance(r), '\0');
  // The position stops at the text length, so repeated calls at the end never move past it.
  EXPECT_EQ(r.next, 1u);
}

TEST(ExprTest, StopsWithTheUnreadRestAsCurrent) {
  Qvpf::ExprReader r;
  r.text = "4 x";
  EXPECT_DOUBLE_EQ(Qvpf::ExprParseSum(r), 4);
  // The blank after the 4 is skipped too, so a caller can find trailing text by checking whether
  // current is zero.
  EXPECT_EQ(r.current, 'x');
}

}  // namespace expr_test
