// tests/pf/ui/specialpages/sptexts_test.cpp - the texts of special-page elements
// Display names are the keywords and resource strings "S<id>" unless a case sets them.

#include "qvui/specialpages/sptexts.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"
#include "sp_datamgr.h"
#include "support/sample_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace sptexts_test {

using namespace Qvpf;

// Makes failures readable in the test output. A code unit of 0x80 or more becomes '?', so a
// character outside the ASCII range can never match an expected text by accident.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Width and length are in tenths of a millimetre, whatever the units of the text: 2100 prints as
// 210.0 mm, as 2100 / 254 = 8.27 inches, or as 2100 / 254 * 72 = 595 points.
struct SizeCase {
  const char* name;
  int32_t width, length;
  const char* units;
  std::u16string separator;
  const char* expected;
};

const SizeCase kSizes[] = {
    {"MillimetresDot", 2100, 2970, "Millimeter", u".", "210.0 x 297.0 mm"},
    {"MillimetresComma", 2100, 2970, "Millimeter", u",", "210,0 x 297,0 mm"},
    {"Inches", 2100, 2970, "Inches", u".", "8.27 x 11.69 Inches"},
    {"InchesComma", 2100, 2970, "Inches", u",", "8,27 x 11,69 Inches"},
    {"NegativeInches", -2100, 1000, "Inches", u".", "-8.27 x 3.94 Inches"},
    {"PointsWithoutDecimals", 2100, 2970, "Point", u",", "595 x 842 Points"},
    {"EmptyUnits", 2100, 2970, "", u".", ""},
    {"OtherUnits", 2100, 2970, "mm", u".", ""},
};

class TextTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    m_data.SetDeviceModelMgr(&m_mgr);
    // Defaults for the element texts; CustomSize replaces the separator for each case.
    m_data.wide["DecimalComma"] = u".";
    // This number, not the digit in the paper type, appears in tab labels: "Tab2" shows as
    // "Tab2(3)".
    m_data.ints["NumberInSequence"] = 3;
  }
  std::string Position(const CSPElement& e) { return Narrow(e.GetPositionText(&m_data)); }
  std::string Kind(const CSPElement& e) { return Narrow(e.GetKindText(&m_data)); }
  std::string Paper(const CSPElement& e) { return Narrow(e.GetPaperText(&m_data)); }

  pftest::TextDataMgr m_data;
};

class CustomSize : public TextTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CustomSize, Text) {
  const SizeCase& c = GetParam();
  m_data.wide["DecimalComma"] = c.separator;
  EXPECT_EQ(Narrow(FormatCustomSize(c.width, c.length, c.units, &m_data)), c.expected);
}

// The case's name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Units, CustomSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// The element is made by a function because a unique_ptr cannot be copied into the table; each run
// then gets an element of its own.
struct ElementText {
  const char* name;
  std::function<std::unique_ptr<CSPElement>()> make;
  const char* position;
  const char* kind;
  const char* paper;
  // Rows that leave this out get 0, with which the inserter is named normally.
  int32_t inserterState = 0;  // constraint state of "SPTray8Inserter"
};

// The tray argument decides the paper text: "On" names the inserter in place of size, colour and
// type.
std::unique_ptr<CSPElement> Cover(int32_t kind, const char* tray, const char* colour = "White") {
  return std::make_unique<CSP_CoverElement>("Both", "A4", colour, "Plain", "PrintOutside", tray,
                                            "Millimeter", 0, 0, kind);
}
// Page 0 stands for an insert before the first page and takes "Before"; any other page takes
// "After". The constructor receives the length before the width: 2970, 2100 reads as "210.0 x
// 297.0 mm".
std::unique_ptr<CSPElement> Insert(int32_t page, const char* tray, const char* type = "Plain") {
  return std::make_unique<CSP_InsertElement>(page == 0 ? "Before" : "After", "SpecifySize", "White",
                                             type, tray, "Millimeter", 2, page, 2970, 2100);
}
// Custom colour and type names are not known keywords, so their texts carry a prefix, as in
// "S54444CustomBlue". The size is again given length first.
std::unique_ptr<CSPElement> Exception(int32_t first, int32_t last, const char* duplex,
                                      const char* units = "Millimeter") {
  return std::make_unique<CSP_ExceptionElement>("SpecifySize", "CustomBlue", "MyCustomType", units,
                                                2970, 2100, 0, duplex, first, last);
}

// State 10 makes a cover fall back to its size, colour and type even with the tray "On", while
// state 9 still names the inserter. A duplex of "None" adds no prefix. A range whose first page is
// above its last shows the first page only, and empty units leave the size blank, so that text
// begins with ", ".
const ElementText kTexts[] = {
    {"FrontCover", [] { return Cover(kSPFrontCover, "Off"); }, "S54435", "S54437",
     "PrintOutside; A4, White, Plain"},
    {"BackCover", [] { return Cover(kSPBackCover, "Off", "Yellow"); }, "S54436", "S54437",
     "PrintOutside; A4, Yellow, Plain"},
    {"CoverFromTheInserter", [] { return Cover(kSPFrontCover, "On"); }, "S54435", "S54437",
     "PrintOutside; SPTray8Inserter"},
    {"CoverFromTheHiddenInserter", [] { return Cover(kSPFrontCover, "On"); }, "S54435", "S54437",
     "PrintOutside; A4, White, Plain", 10},
    {"CoverFromTheDimmedInserter", [] { return Cover(kSPFrontCover, "On"); }, "S54435", "S54437",
     "PrintOutside; SPTray8Inserter", 9},
    {"InsertBefore", [] { return Insert(0, "Off"); }, "Before", "S54439",
     "S544382; 210.0 x 297.0 mm, White, Plain"},
    {"InsertAfterPageOne", [] { return Insert(1, "Off", "Tab2"); }, "1", "S54439",
     "S544382; 210.0 x 297.0 mm, White, Tab2(3)"},
    {"InsertFromTheInserter", [] { return Insert(4, "On"); }, "4", "S54439",
     "S544382; SPTray8Inserter"},
    {"ExceptionOfOnePage", [] { return Exception(5, 5, "None"); }, "5", "S54440",
     "210.0 x 297.0 mm, S54444CustomBlue, S54445MyCustomType"},
    {"ExceptionRange", [] { return Exception(5, 9, "TwoSided"); }, "5-9", "S54440",
     "TwoSided; 210.0 x 297.0 mm, S54444CustomBlue, S54445MyCustomType"},
    {"ExceptionFirstAboveLast", [] { return Exception(9, 5, "None", ""); }, "9", "S54440",
     ", S54444CustomBlue, S54445MyCustomType"},
};

class Texts : public TextTest, public ::testing::WithParamInterface<ElementText> {};

TEST_P(Texts, PositionKindAndPaper) {
  const ElementText& c = GetParam();
  // Must be set before the paper text is asked for; the other two texts do not depend on it.
  m_data.states["SPTray8Inserter"] = c.inserterState;
  // The parentheses are display names too, so a case with a tab label needs them set to read
  // "Tab2(3)".
  m_data.featureNames["Parentheses_Left"] = u"(";
  m_data.featureNames["Parentheses_Right"] = u")";
  const auto e = c.make();
  EXPECT_EQ(Position(*e), c.position);
  EXPECT_EQ(Kind(*e), c.kind);
  EXPECT_EQ(Paper(*e), c.paper);
}

INSTANTIATE_TEST_SUITE_P(Elements, Texts, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Option names are keyed by feature and option joined with a space. An option without an entry
// falls back to its keyword, which is why "White" and "Plain" stay as they are in the last check.
TEST_F(TextTest, DisplayNamesComeFromTheFeatures) {
  m_data.optionNames["InsertOptions Before"] = u"Before the first page";
  m_data.optionNames["SPPaperSize A4"] = u"A4 (210 x 297 mm)";
  m_data.optionNames["CoverPrintingOptions PrintOutside"] = u"Outside";
  m_data.featureNames["SPTray8Inserter"] = u"Inserter";
  const auto before = Insert(0, "On");
  EXPECT_EQ(Position(*before), "Before the first page");
  EXPECT_EQ(Paper(*before), "S544382; Inserter");
  // A back cover names its options through the front cover's features.
  const auto back = Cover(kSPBackCover, "Off");
  EXPECT_EQ(Paper(*back), "Outside; A4 (210 x 297 mm), White, Plain");
}

TEST_F(TextTest, TabLabelFollowsTheNumberInSequence) {
  // Square brackets show that the marks come from the data manager and are not fixed in the label.
  m_data.featureNames["Parentheses_Left"] = u"[";
  m_data.featureNames["Parentheses_Right"] = u"]";
  for (const char* type : {"Tab1", "Tab2", "Tab3", "Tab4", "Tab1Exception", "Tab2Exception"}) {
    EXPECT_EQ(Narrow(FormatTabPaperLabel(*Insert(1, "Off", type), &m_data)), "[3]") << type;
  }
  // The type is compared whole and by case: an unknown number, a small letter or an extra
  // character after a known name gives no label.
  for (const char* type : {"Plain", "Tab5", "tab1", "Tab1Exception2"}) {
    EXPECT_EQ(Narrow(FormatTabPaperLabel(*Insert(1, "Off", type), &m_data)), "") << type;
  }
  // The same data manager answers with a new number, so the label must be read afresh on each
  // call; two digits are printed in full.
  m_data.ints["NumberInSequence"] = 12;
  EXPECT_EQ(Narrow(FormatTabPaperLabel(*Insert(1, "Off", "Tab1"), &m_data)), "[12]");
}

// Unlike the position text, which cuts 9 to 5 down to "9", this one prints both ends as stored. An
// insert or a null element has no range and gives an empty text. Each temporary element lives
// until its full statement ends, so the raw pointer stays valid during the call.
TEST_F(TextTest, PageRangeText) {
  CSP_ListViewDisplayInfo model;
  EXPECT_EQ(model.GetPageRangeText(Exception(5, 5, "None").get()), "5");
  EXPECT_EQ(model.GetPageRangeText(Exception(5, 9, "None").get()), "5-9");
  EXPECT_EQ(model.GetPageRangeText(Exception(9, 5, "None").get()), "9-5");
  EXPECT_EQ(model.GetPageRangeText(Insert(3, "Off").get()), "");
  EXPECT_EQ(model.GetPageRangeText(nullptr), "");
}

}  // namespace sptexts_test
