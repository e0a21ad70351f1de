// tests/pf/ui/controls/textformat_test.cpp - texts of the description used as formats
// Only declared inserts are read, each by its kind and in order; "%%" becomes "%"; every
// other "%" sequence stays as written; the result is cut at the limit without splitting a
// surrogate pair.
#include "qvui/controls/textformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textformat_test {
namespace {

using Qvpf::FormatInsert;
using Qvpf::FormatPlaceholders;

struct FormatCase {
  const char* name;
  const char16_t* format;
  std::vector<FormatInsert> inserts;
  size_t limit;
  const char16_t* expected;
};

const FormatCase kFormats[] = {
    {"RangeOfThreeTexts",
     u"%s to %s %s",
     {FormatInsert::Text(u"-50,0"), FormatInsert::Text(u"50,0"), FormatInsert::Text(u"mm")},
     127,
     u"-50,0 to 50,0 mm"},
    {"NumbersSignedAndUnsigned",
     u"%d of %u, %u",
     {FormatInsert::Number(-3), FormatInsert::Number(7), FormatInsert::Number(-1)},
     64,
     u"-3 of 7, 4294967295"},
    {"PercentPairIsOnePercent", u"100%% %s", {FormatInsert::Text(u"zoom")}, 64, u"100% zoom"},
    // More placeholders than inserts: the rest stays, nothing is read past the list.
    {"MissingInsertsStay", u"%s %s %s", {FormatInsert::Text(u"a")}, 64, u"a %s %s"},
    // A number asked for where a text is declared: neither is used, the order holds.
    {"KindMismatchStays", u"%d %s", {FormatInsert::Text(u"x")}, 64, u"%d x"},
    {"OtherSequencesStay",
     u"%n%x%5s%1%-d%p%",
     {FormatInsert::Text(u"t"), FormatInsert::Number(1)},
     64,
     u"%n%x%5s%1%-d%p%"},
    {"InsertIsNeverAFormat", u"[%s]", {FormatInsert::Text(u"%s%d%%")}, 64, u"[%s%d%%]"},
    {"CutAtTheLimit", u"%s!", {FormatInsert::Text(u"abcdefgh")}, 5, u"abcde"},
    // U+1F5A8 (a printer) is a surrogate pair: the cut drops it whole.
    {"CutKeepsSurrogatePairsWhole", u"ab%s", {FormatInsert::Text(u"c\U0001F5A8")}, 4, u"abc"},
    {"EmptyFormat", u"", {FormatInsert::Text(u"a")}, 8, u""},
};

class FormatPlaceholdersTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatPlaceholdersTest, FillsOnlyDeclaredInserts) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatPlaceholders(c.format, c.inserts, c.limit), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Table, FormatPlaceholdersTest, ::testing::ValuesIn(kFormats),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace textformat_test
