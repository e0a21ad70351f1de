// tests/pf/ui/layout/bookletlimit_test.cpp - the booklet subset limit
// The limit read from "MaxBookletNumber" and the over-limit tests of the booklet and
// folding screens, as tables over the sample's settings.
#include "qvui/layout/bookletlimit.h"

#include "screen_bench.h"

#include <gtest/gtest.h>

#include <string>

namespace bookletlimit_test {
namespace {

using namespace Qvpf;

struct NumberCase {
  const char* name;
  const char* option;  // "" : the feature cannot be read
  int limit;
};

// Only the text after the last underscore is parsed, so "Max_Booklet_Num_7" gives 7. Parsing stops
// at the first character that is not a digit: "12Sheets" gives 12, "x15" gives 0. A number too
// large for an int is held at 2147483647 instead of wrapping.
const NumberCase kNumbers[] = {
    {"Sample", "MaxBookletNum_15", 15},
    {"LastUnderscoreCounts", "Max_Booklet_Num_7", 7},
    {"NoUnderscoreReadWhole", "20", 20},
    {"LeadingDigitsOnly", "MaxBookletNum_12Sheets", 12},
    {"NoDigits", "MaxBookletNum_", 0},
    {"LettersFirst", "MaxBookletNum_x15", 0},
    {"Unreadable", "", 0},
    {"HugeStaysLargest", "MaxBookletNum_99999999999", 2147483647},
};

class MaxBookletNumberTest : public pftest::ScreenBenchTest,
                             public ::testing::WithParamInterface<NumberCase> {};

TEST_P(MaxBookletNumberTest, ReadsTheDigitsAfterTheLastUnderscore) {
  m_sd.answers["MaxBookletNumber"] = GetParam().option;
  EXPECT_EQ(GetMaxBookletNumber(&m_sd), GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Options, MaxBookletNumberTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& i) { return std::string(i.param.name); });

struct LimitCase {
  const char* name;
  const char* layout;
  const char* divide;
  const char* finishing;
  const char* sheets;  // "" : unreadable
  bool over;
  bool foldingOver;  // the folding form, which leaves "BookletFinishing" out
};

// The test answers a limit of 15 for every row, so 15 sheets pass and 16 are the first over it.
// "FoldOnly" is the one row where the two results differ: the general rule wants a stapled booklet
// finishing, while the folding form does not look at that setting.
const LimitCase kLimits[] = {
    {"Over", "Booklet", "CustomSubsets", "FoldAndStaple", "20", true, true},
    {"EqualPasses", "Booklet", "CustomSubsets", "FoldAndStaple", "15", false, false},
    {"OneOver", "Booklet", "CustomSubsets", "FoldAndStaple", "16", true, true},
    {"NoBooklet", "Poster", "CustomSubsets", "FoldAndStaple", "20", false, false},
    {"AutoSubsets", "Booklet", "AutoSubsets", "FoldAndStaple", "20", false, false},
    {"FoldOnly", "Booklet", "CustomSubsets", "Fold", "20", false, true},
    {"LayoutUnreadable", "", "CustomSubsets", "FoldAndStaple", "20", false, false},
    {"SheetsUnreadableCountZero", "Booklet", "CustomSubsets", "FoldAndStaple", "", false, false},
};

class SheetsOverLimitTest : public pftest::ScreenBenchTest,
                            public ::testing::WithParamInterface<LimitCase> {};

/// The sample's facade with "SheetsPerSubsets" answered as an integer.
class SheetsDataMgr : public pftest::ScreenDataMgr {
 public:
  std::string sheets;
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    if (feature != "SheetsPerSubsets") return ScreenDataMgr::GetOptionInt(feature, value);
    // An empty text must be turned away before std::stoi, which throws on it; E_FAIL stands for a
    // setting that cannot be read.
    if (sheets.empty()) return E_FAIL;
    value = std::stoi(sheets);
    return S_OK;
  }
};

TEST_P(SheetsOverLimitTest, HoldsOnlyStrictlyAboveTheLimit) {
  const LimitCase& c = GetParam();
  // The rows need the integer answer of SheetsDataMgr, so the bench's own facade is not used. This
  // one is wired to the bench's model manager and constraint handler before it is asked anything.
  SheetsDataMgr data;
  data.SetDeviceModelMgr(&m_mgr);
  data.SetCstHandler(m_cst.get());
  data.answers = {{"MaxBookletNumber", "MaxBookletNum_15"},
                  {"PageLayout", c.layout},
                  {"Divide", c.divide},
                  {"BookletFinishing", c.finishing}};
  data.sheets = c.sheets;
  EXPECT_EQ(IsSheetsPerSubsetsOverLimit(&data), c.over);
  // The folding form of the rule asks the same settings but folding's own choice, only
  // with "PS".
  data.answers["PDLKind"] = "PS";
  EXPECT_EQ(IsFoldingSubsetOverLimit(&data, "FoldingType", "BiFoldAndStapleMultiple"),
            c.foldingOver);
  // From here each call changes one condition of the call above: the folding option, then the
  // feature name, then the PDL kind. Rows with foldingOver true carry the weight, since there the
  // unchanged call holds and the one change alone must turn it false.
  EXPECT_FALSE(IsFoldingSubsetOverLimit(&data, "FoldingType", "BiFoldMutiple"));
  EXPECT_FALSE(IsFoldingSubsetOverLimit(&data, "BookletFinishing", "BiFoldAndStapleMultiple"));
  data.answers["PDLKind"] = "PCL";
  EXPECT_FALSE(IsFoldingSubsetOverLimit(&data, "FoldingType", "BiFoldAndStapleMultiple"));
}

INSTANTIATE_TEST_SUITE_P(Settings, SheetsOverLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bookletlimit_test
