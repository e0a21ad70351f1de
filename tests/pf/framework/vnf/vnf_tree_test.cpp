// tests/pf/framework/vnf/vnf_tree_test.cpp - tokenizer, macros and merge rule
#include "qvpf/vnf_tree.h"

#include "vnf_test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vnf_tree_test {

using Qvpf::CVnfTree;
using vnftest::Dump;

struct ParseCase {
  const char* name;
  const char* text;
  const char* tree;  // Dump() of the parsed tree
};

std::string Parse(const char* text) {
  CVnfTree tree;
  tree.AddText(text);
  return Dump(tree);
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, GivesTree) { EXPECT_EQ(Parse(GetParam().text), GetParam().tree); }

std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; }

// Tokens of one logical line: keyword, first and second value.
const ParseCase kTokenCases[] = {
    {"OnlyFirstWordOfValue", "*A: one two\r\n", "*A:=one"},
    {"QuotedValueKeepsBlank", "*A: \"one two\"\r\n", "*A:=one two"},
    {"KeywordAloneHasEmptyValue", "*A:\r\n", "*A:="},
    {"EmptyQuotedValue", "*A: \"\" x\r\n", "*A:="},
    {"KeywordAgainstValueIsIgnored", "*A:value\r\n*B: b\r\n", "*B:=b"},
    {"KeywordAgainstQuoteIsAnEntry", "*A:\"x y\"\r\n", "*A:=x y"},
    {"TabIsBlank", "*A:\tv\r\n", "*A:=v"},
    {"QuotedValueSpansLines", "*A: \"l1\r\nl2\"\r\n*B: b\r\n", "*A:=l1\r\nl2;*B:=b"},
    {"PercentEscapesQuoteAndPercent", "*A: \"a%\"b%%c\"\r\n", "*A:=a\"b%c"},
    {"PercentOutsideQuotesIsPlain", "*A: 50%\r\n", "*A:=50%"},
    {"ListDropsBlanks", "*A: LIST( a , b ,c )\r\n", "*A:=LIST(a,b,c)"},
    {"NestedListEndsAtMatchingParen", "*A: ((a) (b)) x\r\n", "*A:=((a)(b))"},
    {"ListIsCutAtLineEnd", "*A: (a,\r\nb)\r\n*B: b\r\n", "*A:=(a,;*B:=b"},
    {"QuoteInsideListIsKept", "*A: (\"a b\")\r\n", "*A:=(\"ab\")"},
    {"LastLineWithoutLineEnd", "*A: v", "*A:=v"},
    {"LineWithoutColonIsIgnored", "Hello world\r\n*A: v\r\n", "*A:=v"},
    {"LfLineEnds", "*A: a\n*B: b\n", "*A:=a;*B:=b"},
    {"EmptyText", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Tokens, ParseTest, ::testing::ValuesIn(kTokenCases), CaseName);

// Comments and braces, with the quirks the format has always had.
const ParseCase kCommentCases[] = {
    {"StarPercentEndsLine", "*A: v *% note\r\n*B: w\r\n", "*A:=v;*B:=w"},
    {"SlashSlashEndsLine", "*A: v // note\r\n*B: w\r\n", "*A:=v;*B:=w"},
    {"CommentLine", "*% whole line\r\n*A: v\r\n", "*A:=v"},
    {"CommentMarksInsideQuotesAreText", "*A: \"x *%% y // z\"\r\n", "*A:=x *% y // z"},
    {"LoneStarAndSlashAreText", "*A: a*b/c\r\n", "*A:=a*b/c"},
    // Unquoted "//" always starts a comment, also inside an address.
    {"SlashSlashInWordIsComment", "*A: http://host\r\n", "*A:=http:"},
    // The character after the mark is skipped unseen: an empty comment at the line end
    // skips the carriage return and runs on to the end of the next line, which is lost.
    {"EmptyCommentAtLineEndSwallowsNextLine", "*A: v *%\r\n*B: w\r\n*C: x\r\n", "*A:=v;*C:=x"},
    // With bare line feeds the comment consumes its line end, so the next line joins the
    // comment's line (here as the unused second value).
    {"CommentWithLfEndsJoinsNextLine", "*A: v *% c\n*B: w\n*C: x\n", "*A:=v;*C:=x"},
    // The end of the input is no character of the value.
    {"CommentAtEndWithoutLineEnd", "*A: *% note", "*A:="},
    {"BraceEndsKeywordLine", "*F: A {\r\n*O: B\r\n}\r\n", "*F:=A{*O:=B}"},
    {"BraceLineRestIsNextLine", "*F: A\r\n{ *O: B\r\n}\r\n", "*F:=A{*O:=B}"},
    {"CloseBraceAfterValue", "*F: A\r\n{\r\n*O: B}\r\n", "*F:=A{*O:=B}"},
    {"EmptyBlock", "*F: A\r\n{\r\n}\r\n", "*F:=A{}"},
    // After two values the line is full: a brace there is dropped with the rest.
    {"BraceAfterTwoValuesIsDropped", "*F: A B {\r\n*O: C\r\n", "*F:=A;*O:=C"},
};
INSTANTIATE_TEST_SUITE_P(Comments, ParseTest, ::testing::ValuesIn(kCommentCases), CaseName);

const ParseCase kMacroCases[] = {
    {"FirstDefinitionStays", "#DEFINE M first\r\n#DEFINE M second\r\n*A: M\r\n", "*A:=first"},
    {"WholeSegmentOnly", "#DEFINE M x\r\n*A: M.y\r\n*B: My\r\n*C: y.M\r\n",
     "*A:=x.y;*B:=My;*C:=y.x"},
    {"EmptySegmentsKept", "#DEFINE M x\r\n*A: a..M.\r\n", "*A:=a..x."},
    {"ReplacementNotExpandedAgain", "#DEFINE N z\r\n#DEFINE M N.w\r\n*A: M\r\n", "*A:=N.w"},
    {"KeywordsNotExpanded", "#DEFINE *A: *B:\r\n*A: v\r\n", "*A:=v"},
    {"QuotedReplacement", "#DEFINE M \"a b\"\r\n*A: M\r\n", "*A:=a b"},
    {"ExpandedInBlocks", "#DEFINE M x\r\n*F: A\r\n{\r\n*O: M\r\n}\r\n", "*F:=A{*O:=x}"},
};
INSTANTIATE_TEST_SUITE_P(Macros, ParseTest, ::testing::ValuesIn(kMacroCases), CaseName);

const ParseCase kMergeCases[] = {
    {"FeatureBlocksMerge",
     "*Feature: F\r\n{\r\n*DefaultOption: A\r\n*Option: A\r\n}\r\n"
     "*Feature: F\r\n{\r\n*DefaultOption: B\r\n*Option: B\r\n}\r\n",
     "*Feature:=F{*DefaultOption:=B;*Option:=A;*Option:=B}"},
    {"OptionBlocksMergeInsideFeature",
     "*Feature: F\r\n{\r\n*Option: A\r\n{\r\n*Name: a\r\n}\r\n}\r\n"
     "*Feature: F\r\n{\r\n*Option: A\r\n{\r\n*Code: 1\r\n}\r\n}\r\n",
     "*Feature:=F{*Option:=A{*Name:=a;*Code:=1}}"},
    {"KeyedDistinctValuesAreSeparate", "*Option: A\r\n*Option: B\r\n", "*Option:=A;*Option:=B"},
    {"TabBlockReplaced", "*Tab: T\r\n{\r\n*Item: a\r\n}\r\n*Tab: T\r\n{\r\n*Other: b\r\n}\r\n",
     "*Tab:=T{*Other:=b}"},
    {"ListKeywordDistinctValues", "*Tab: T\r\n*Tab: U\r\n", "*Tab:=T;*Tab:=U"},
    {"SingleAttributeOverridden", "*DefaultOption: A\r\n*DefaultOption: B\r\n",
     "*DefaultOption:=B"},
    {"OverrideKeepsPlace", "*A: 1\r\n*B: 2\r\n*A: 3\r\n", "*A:=3;*B:=2"},
    {"IdenticalConstraintsOneNode", "*Constraint: LIST(a,b)\r\n*Constraint: LIST( a, b )\r\n",
     "*Constraint:=LIST(a,b)"},
    {"DifferentConstraintsTwoNodes", "*Constraint: X\r\n*Constraint: Y\r\n",
     "*Constraint:=X;*Constraint:=Y"},
    {"OtherBlockWithSameValueReplaced",
     "*Group: A\r\n{\r\n*X: 1\r\n}\r\n*Group: A\r\n{\r\n*Y: 2\r\n}\r\n", "*Group:=A{*Y:=2}"},
    {"OtherBlockWithNewValueAppended",
     "*Group: A\r\n{\r\n*X: 1\r\n}\r\n*Group: B\r\n{\r\n*Y: 2\r\n}\r\n",
     "*Group:=A{*X:=1};*Group:=B{*Y:=2}"},
    // A repeated block entry without a block loses its block and, having none, takes the
    // next value of that keyword as a single attribute.
    {"RepeatWithoutBlockDropsBlock", "*Group: A\r\n{\r\n*X: 1\r\n}\r\n*Group: A\r\n*Group: C\r\n",
     "*Group:=C"},
    {"SameLevelOnly", "*A: 1\r\n*F: X\r\n{\r\n*A: 2\r\n}\r\n", "*A:=1;*F:=X{*A:=2}"},
};
INSTANTIATE_TEST_SUITE_P(Merge, ParseTest, ::testing::ValuesIn(kMergeCases), CaseName);

struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;
};

class ParseErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, ThrowsInvalidArgument) {
  CVnfTree tree;
  try {
    tree.AddText(GetParam().text);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

const ErrorCase kErrorCases[] = {
    {"CloseAtTopLevel", "*A: v\r\n}\r\n", "too many close braces"},
    {"CloseTooMany", "*F: A\r\n{\r\n}\r\n}\r\n", "too many close braces"},
    {"Unclosed", "*F: A\r\n{\r\n*O: B\r\n", "lack of close brace"},
    // A brace written against the end of the file is lost with its look-ahead.
    {"CloseBraceAtEndAgainstValue", "*F: A\r\n{\r\n*O: B}", "lack of close brace"},
};
INSTANTIATE_TEST_SUITE_P(Errors, ParseErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(VnfTreeTest, LaterFileMergesAndMacrosStartAgain) {
  CVnfTree tree;
  tree.AddText(
      "#DEFINE M one\r\n*Version: 1\r\n*Feature: F\r\n{\r\n*Option: M\r\n}\r\n"
      "*Tab: T\r\n{\r\n*Item: a\r\n}\r\n");
  tree.AddText("*Version: 2\r\n*Feature: F\r\n{\r\n*Option: M\r\n}\r\n*Tab: T\r\n{\r\n}\r\n");
  EXPECT_EQ(Dump(tree), "*Version:=2;*Feature:=F{*Option:=one;*Option:=M};*Tab:=T{}");
}

TEST(VnfTreeTest, SplitAndSegments) {
  EXPECT_EQ(CVnfTree::SplitAtDots(""), std::vector<std::string>{""});
  EXPECT_EQ(CVnfTree::SplitAtDots("a..b."), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_TRUE(CVnfTree::IsWholeSegment("ab.cd", 3, 2));
  EXPECT_TRUE(CVnfTree::IsWholeSegment("ab.cd", 0, 2));
  EXPECT_FALSE(CVnfTree::IsWholeSegment("ab.cd", 0, 1));
  EXPECT_FALSE(CVnfTree::IsWholeSegment("ab.cd", 4, 5));
}

TEST(VnfTreeTest, FolderOf) {
  EXPECT_EQ(CVnfTree::GetFolderOf(u"C:\\drv\\main.vnf"), u"C:\\drv\\");
  EXPECT_EQ(CVnfTree::GetFolderOf(u"main.vnf"), u"");
}

TEST(VnfTreeTest, DeepAndLongTreesAreFreed) {
  // Deleting a tree must not recurse per node.
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "*F: A\r\n{\r\n";
  for (int i = 0; i < 100000; ++i) text += "}\r\n";
  for (int i = 0; i < 5000; ++i) text += "*K" + std::to_string(i) + ": v\r\n";
  auto tree = std::make_unique<CVnfTree>();
  tree->AddText(text);
  EXPECT_EQ(tree->GetDepth(), 0);
  tree.reset();
}

}  // namespace vnf_tree_test
