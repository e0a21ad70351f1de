// tests/pf/ui/paper/posterchecker_test.cpp - the poster check of a "PLW" device
// The grid's fit as a table of the poster value, zoom and imageable sizes; the check over
// the sample's settings (the poster mode's "*DdmMap:" and the papers' sizes answered by
// the test); the message each result and the opening check show, with the lines of the
// settings that remain.
#include "qvui/paper/posterchecker.h"

#include "qvpf/cst.h"
#include "qvui/featurecontrols/fc_decorators.h"

#include "screen_bench.h"

#include "host/messagebox.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace posterchecker_test {
namespace {

using namespace Qvpf;

// One row of the grid table. The result codes recur in the tests below: 1 is nothing to report, 2
// a value or size that cannot be had, 3 a zoomed page larger than the grid, 4 sheets that stay
// blank.
struct GridCase {
  const char* name;
  // Two sheet counts packed into the low two bytes: 514 is 0x0202, two by two, and 258 is 0x0102,
  // one and two.
  int32_t poster;
  int32_t zoom;
  SIZE page;
  SIZE sheet;
  int32_t result;
};

// Page 2000 x 3000 at 200 percent is 4000 x 6000, just what two by two sheets of the same size
// hold; 201 gives 4020, too wide. At 100 a single sheet takes it all, hence 4. The 258 rows agree
// with two sheets turned to 3000 x 2000 and stacked: 130 gives 2600 x 3900 within 3000 x 4000,
// while 4000 x 1000 is too wide yet leaves the second sheet blank, and the blank result wins.
const GridCase kGrids[] = {
    {"TwoByTwoExactFit", 514, 200, {2000, 3000}, {2000, 3000}, 1},
    {"TwoByTwoTooLarge", 514, 201, {2000, 3000}, {2000, 3000}, 3},
    {"TwoByTwoRowAndColumnBlank", 514, 100, {2000, 3000}, {2000, 3000}, 4},
    {"TwoByTwoOnlyColumnBlank", 514, 150, {1000, 3000}, {2000, 3000}, 1},
    {"TurnedBlankOnYAlone", 258, 50, {2000, 3000}, {2000, 3000}, 4},
    {"TurnedReplacesTooLarge", 258, 100, {4000, 1000}, {2000, 3000}, 4},
    {"TurnedTooLarge", 258, 300, {2000, 3000}, {2000, 3000}, 3},
    {"TurnedFits", 258, 130, {2000, 3000}, {2000, 3000}, 1},
    // 255 x 255 sheets of 300000: 7.6e9 leaves 32 bits; the page still fits.
    {"LargeGridIn64Bits", 0xFFFF, 25500, {300000, 300000}, {300000, 300000}, 1},
};

class PosterGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(PosterGridTest, ComparesThePageWithTheGrid) {
  const GridCase& c = GetParam();
  EXPECT_EQ(CCstPosterChecker::EvaluateGrid(c.poster, c.zoom, c.page, c.sheet), c.result);
}

INSTANTIATE_TEST_SUITE_P(Grids, PosterGridTest, ::testing::ValuesIn(kGrids),
                         [](const auto& i) { return std::string(i.param.name); });

// The parser takes a 0x or 0X prefix (0x202 is 2 x 256 + 2 = 514), skips a leading blank, keeps
// the sign and stops at the first character that is no digit, as at the percent sign. Text without
// a number gives 0 and not an error, so a caller cannot tell it from a real 0.
TEST(PosterIntegerTest, ReadsDecimalAndHexadecimal) {
  EXPECT_EQ(CCstPosterChecker::ParseInteger("0x64"), 100);
  EXPECT_EQ(CCstPosterChecker::ParseInteger("0X202"), 514);
  EXPECT_EQ(CCstPosterChecker::ParseInteger(" -25%"), -25);
  EXPECT_EQ(CCstPosterChecker::ParseInteger("200"), 200);
  EXPECT_EQ(CCstPosterChecker::ParseInteger("zoom"), 0);
  EXPECT_EQ(CCstPosterChecker::ParseInteger(""), 0);
}

/// The sample's facade; a poster mode the test names answers its own "*DdmMap:" values.
class PosterDataMgr : public pftest::ScreenDataMgr {
 public:
  std::map<std::string, std::vector<std::string>> maps;  ///< poster mode to values
  HRESULT GetOptionKeywordValue(const std::string& feature, const std::string& option,
                                const std::string& keyword,
                                std::vector<std::string>& values) override {
    // All three conditions must hold; a mode absent from the map falls through to the sample's own
    // answer. An entry with an empty list still returns S_OK, which is how a map without a value
    // is staged.
    if (const auto found = maps.find(option);
        feature == "PosterMode" && keyword == "*DdmMap:" && found != maps.end()) {
      values = found->second;
      return S_OK;
    }
    return ScreenDataMgr::GetOptionKeywordValue(feature, option, keyword, values);
  }
};

/// A checker whose papers' imageable sizes the test gives.
class SizedChecker : public CCstPosterChecker {
 public:
  using CCstPosterChecker::CCstPosterChecker;
  std::map<std::string, SIZE> sizes;
  bool GetImageableSize(const std::string& paper, SIZE& size) override {
    const auto found = sizes.find(paper);
    // An absent paper fails and leaves size untouched, which stages a paper whose size cannot be
    // had.
    if (found == sizes.end()) return false;
    size = found->second;
    return true;
  }
};

class PosterCheckTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this return the
    // handlers below would be taken from a half-built bench.
    if (HasFatalFailure()) return;
    m_pd.SetDeviceModelMgr(&m_mgr);
    m_pd.SetCstHandler(m_cst.get());
    m_pd.SetLayoutHandler(&m_layout);
    m_pd.SetResourceHandler(m_resources.get());
    m_pd.description = m_desc.get();
    Baseline();
    m_pd.maps = {{"Empty", {}}};  // the sample's modes answer their own grids
    host::clearMessageBoxes();
  }
  // The assignment replaces the whole answer map, so the changes of one table row do not leak into
  // the next. Unchanged, it gives result 4: A4 at 100 percent is 2000 x 3000 and fits on a single
  // A3 sheet of 3000 x 4000.
  void Baseline() {
    m_pd.answers = {{"PDLKind", "PLW"},          {"PaperSize", "A4"},
                    {"OutputPaperSize", "A3"},   {"ApplicationZoom", "On"},
                    {"SpecifyZoomValue", "100"}, {"PageLayout", "Poster"},
                    {"PosterMode", "2x2"}};
  }
  // Runs a fresh checker over the current answers. BeginCheck must come first, since it records
  // the settings that Evaluate compares. "Flat" has a size whose width is 0, unlike "Letter",
  // which has no size at all.
  int32_t Check(const std::string& feature, const std::string& option) {
    SizedChecker checker(&m_pd, nullptr);
    checker.sizes = {{"A4", {2000, 3000}}, {"A3", {3000, 4000}}, {"Flat", {0, 3000}}};
    EXPECT_TRUE(checker.BeginCheck(feature, option));
    return checker.Evaluate();
  }
  PosterDataMgr m_pd;
};

TEST_F(PosterCheckTest, EvaluatesTheRecordedSettings) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;
    int32_t result;
  };
  // With "SameAsPaperSize" the sheets shrink to A4: 201 percent gives 4020 against 4000, and 0xC8,
  // which is 200, just fits. Zoom 900 would be far too large, so the rows that get 1 with it show
  // that no comparison is made for another device kind, another layout or a zoom that is off.
  const Case cases[] = {
      {"SheetsOfTheOutputPaper", {}, 4},
      {"SameAsPaperSizeTakesTheInputPaper",
       {{"OutputPaperSize", "SameAsPaperSize"}, {"SpecifyZoomValue", "201"}},
       3},
      {"HexadecimalZoom",
       {{"OutputPaperSize", "SameAsPaperSize"}, {"SpecifyZoomValue", "0xC8"}},
       1},
      {"OtherKindNeverReports", {{"PDLKind", "PCL"}, {"SpecifyZoomValue", "900"}}, 1},
      {"NotPoster", {{"PageLayout", "Booklet"}, {"SpecifyZoomValue", "900"}}, 1},
      {"ZoomOff", {{"ApplicationZoom", "Off"}, {"SpecifyZoomValue", "900"}}, 1},
      {"NoDdmMap", {{"PosterMode", "Unmapped"}}, 2},
      {"DdmMapWithoutValue", {{"PosterMode", "Empty"}}, 2},
      {"PaperWithoutSize", {{"PaperSize", "Letter"}}, 2},
      {"PageWithoutWidth", {{"PaperSize", "Flat"}}, 2},
      {"OutputWithoutSize", {{"OutputPaperSize", "Letter"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Baseline();
    for (const auto& [feature, option] : c.changes) m_pd.answers[feature] = option;
    // The pair passed here changes none of the settings in the table, so each row is judged by its
    // stored values alone.
    EXPECT_EQ(Check("DocProp", "Other"), c.result);
  }
}

TEST_F(PosterCheckTest, RecordsTheChangeInPlaceOfTheStoredValue) {
  SizedChecker checker(&m_pd, nullptr);
  ASSERT_TRUE(checker.BeginCheck("SpecifyZoomValue", "250"));
  // The store still answers 100; the pending 250 takes its place in the record, while the settings
  // not being changed keep their stored values.
  EXPECT_EQ(checker.GetRecordedOption("SpecifyZoomValue"), "250");
  EXPECT_EQ(checker.GetRecordedOption("PosterMode"), "2x2");
  EXPECT_EQ(checker.GetRecordedOption("PDLKind"), "");
  EXPECT_FALSE(checker.IsOpeningCheck());
  m_pd.answers["OutputPaperSize"] = "";
  EXPECT_FALSE(checker.BeginCheck("SpecifyZoomValue", "250")) << "an unreadable setting";
  // The empty "OutputPaperSize" stays in place: BeginCheck now succeeds because the settings are
  // not read for another device kind, and the records of the first check are gone.
  m_pd.answers["PDLKind"] = "PS";
  EXPECT_TRUE(checker.BeginCheck("DocProp", "OPEN"));
  EXPECT_EQ(checker.GetRecordedOption("PaperSize"), "") << "nothing recorded but for PLW";
}

TEST_F(PosterCheckTest, ShowsTheMessageOfTheResult) {
  // Of the watched settings "PaperSize", "ApplicationZoom", "PageLayout" and "PosterMode"
  // carry titles in the sample: the others give no line, and a changed setting without one
  // no box at all. "PageLayout" is never listed.
  struct Case {
    const char* name;
    const char* feature;
    const char* option;
    const char* zoom;
    UINT captionId;  // 0: no box
    // Compared for the opening rows only, whose box begins with this text.
    UINT firstId;
    size_t lines;  // the first and one per titled remaining setting
  };
  // Zoom decides the result on A3 sheets of 3000 x 4000: 900 gives a width of 18000 against 6000,
  // too large; 100 leaves three sheets blank; 150 gives 3000 x 4500, which needs the second row
  // and so fits. For "PaperSize" the first line plus zoom and poster mode make 3 lines; on opening
  // the paper size is listed too, which makes 4.
  const Case cases[] = {
      {"TooLargeAfterAChange", "PaperSize", "A4", "900", 4129, 4132, 3},
      {"TooLargeOnOpening", "DocProp", "OPEN", "900", 4135, 4136, 4},
      {"BlankAfterAChange", "PaperSize", "A4", "100", 4133, 4134, 3},
      {"BlankOnOpening", "DocProp", "OPEN", "100", 4137, 4138, 4},
      {"PosterModeListsTheOtherFour", "PosterMode", "2x2", "100", 4133, 4134, 3},
      {"PageLayoutListsTheOtherFive", "PageLayout", "Poster", "100", 4133, 4134, 4},
      {"ChangedSettingWithoutTitle", "SpecifyZoomValue", "100", "100", 0, 0, 0},
      {"Fits", "DocProp", "OPEN", "150", 0, 0, 0},
  };
  std::u16string libraries;
  ASSERT_TRUE(m_pd.GetResourceDllNames(u"String", libraries));
  const auto text = [&](UINT id) {
    std::u16string t;
    m_pd.LoadString(libraries, static_cast<int>(id), t);
    return t;
  };
  const std::u16string paperTitle = u"Paper Size", zoomTitle = u"Zoom (%)",
                       modeTitle = u"Poster mode", layoutTitle = u"Page layout";
  const auto count = [](const std::u16string& in, const std::u16string& what) {
    size_t n = 0;
    for (size_t at = in.find(what); at != std::u16string::npos; at = in.find(what, at + 1)) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::clearMessageBoxes();
    m_pd.answers["SpecifyZoomValue"] = c.zoom;
    SizedChecker checker(&m_pd, nullptr);
    checker.sizes = {{"A4", {2000, 3000}}, {"A3", {3000, 4000}}};
    ASSERT_TRUE(checker.BeginCheck(c.feature, c.option));
    // ShowResult evaluates the recorded settings itself, so only BeginCheck has to come before it.
    checker.ShowResult(c.feature, c.option);
    const auto boxes = host::messageBoxes();
    if (c.captionId == 0) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, text(c.captionId));
    EXPECT_EQ(boxes[0].style, 48u);
    EXPECT_EQ(count(boxes[0].text, u"\n"), c.lines) << "each line ends in a line feed";
    EXPECT_EQ(count(boxes[0].text, zoomTitle), 1u) << "a line of its own";
    // The changed setting leads the box and is not listed again; the layout never is.
    EXPECT_EQ(count(boxes[0].text, paperTitle), 1u);
    EXPECT_EQ(count(boxes[0].text, modeTitle), 1u);
    EXPECT_EQ(count(boxes[0].text, layoutTitle), std::string(c.feature) == "PageLayout" ? 1u : 0u);
    if (std::string(c.feature) == "DocProp") {
      EXPECT_EQ(boxes[0].text.find(text(c.firstId)), 0u);
    }
  }
}

/// The poster handler with its check recorded.
class RecordingPosterHandler : public CCstHandler_Poster {
 public:
  using CCstHandler_Poster::CCstHandler_Poster;
  std::vector<std::string> checks;
  bool answer = true;
  bool CheckPoster(const std::string& feature, const std::string& option) override {
    checks.push_back(feature + "=" + option);
    return answer;
  }
};

TEST_F(PosterCheckTest, ActionAppliesTheChoiceThenChecks) {
  RecordingPosterHandler handler(m_cst.get(), &m_pd, nullptr);
  // No constraint involved: the choice is set directly and checked.
  CWhyCstInfo free;
  CConstraintAction_Poster direct(kCstNormal);
  EXPECT_TRUE(direct.Apply("Duplex", "DuplexLongEdge", &m_mgr, free, &handler, nullptr));
  EXPECT_EQ(Setting("Duplex"), "DuplexLongEdge");
  ASSERT_EQ(handler.checks, (std::vector<std::string>{"Duplex=DuplexLongEdge"}));
  handler.answer = false;
  EXPECT_FALSE(direct.Apply("Duplex", "DuplexLongEdge", &m_mgr, free, &handler, nullptr))
      << "an unreadable watched setting fails the action although the choice is set";
  // A constraint involved: the standard action of the record's state runs first.
  handler.answer = true;
  // The refused run above was recorded too; without clearing, the comparison below would see three
  // entries.
  handler.checks.clear();
  CWhyCstInfo constrained;
  constrained.AddCstOption("Duplex", "DuplexLongEdge", kCstNormal);
  CConstraintAction_Poster standard(kCstNormal);
  EXPECT_TRUE(standard.Apply("Duplex", "DuplexLongEdge", &m_mgr, constrained, &handler, nullptr));
  EXPECT_EQ(handler.checks, (std::vector<std::string>{"Duplex=DuplexLongEdge"}));
  // The handler makes the action of the record's state.
  CWhyCstInfo why;
  std::unique_ptr<CConstraintAction> made(
      handler.GetConstraintAction("Duplex", "DuplexLongEdge", why));
  ASSERT_NE(dynamic_cast<CConstraintAction_Poster*>(made.get()), nullptr);
  EXPECT_EQ(static_cast<CConstraintAction_Poster*>(made.get())->GetActionKind(), why.GetState());
}

}  // namespace
}  // namespace posterchecker_test
