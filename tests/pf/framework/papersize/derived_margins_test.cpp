// tests/pf/framework/papersize/derived_margins_test.cpp - the margin entries' paper sizes:
// their list, the paper numbers they store and read back, their defaults

#include "qvpf/attrquery.h"
#include "qvpf/papersize_derived.h"

#include "papersize/derived_paper_mgr.h"

#include <gtest/gtest.h>

namespace derived_margins_test {

using pftest::kCommon;
using pftest::kStandard;
using pftest::kUnfiltered;
using Qvpf::CFeature_MarginsPaperSize;

/// The form number of a display name whose last "(" is at \p open: the check value of the
/// units before it and one zero unit, as little-endian bytes, moved to 20000 or above.
std::string FormNumber(const std::u16string& displayName, size_t open) {
  // The trailing space before the bracket is part of the input: "TQ Postcard (100 x 148 mm)" with
  // open = 12 gives twelve units, so 24 bytes, then the two zero bytes.
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < open; ++i) {
    bytes.insert(bytes.end(), {BYTE(displayName[i] & 0xFF), BYTE(displayName[i] >> 8)});
  }
  bytes.insert(bytes.end(), {0, 0});
  uint32_t crc = Qvpf::CalcCrc16(bytes.data(), bytes.size());
  // Check values below 20000 are shifted, which keeps form numbers apart from the small "*DdmMap:"
  // numbers of standard sizes such as 9 for A4. A value of 5 becomes 20005.
  if (crc < 20000) crc += 20000;
  return std::to_string(crc);
}

// Works on the third entry, whose default is "NotDefined" in every country tested below. Reads
// through m_paper reach m_feature because Make routes the feature's name to it.
class MarginsPaperSizeTest : public pftest::DerivedPaperTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first: it connects m_paper to the description and scripts the
    // papers and limits that the feature asks for.
    DerivedPaperTest::SetUp();
    m_feature = Make<CFeature_MarginsPaperSize>("MarginsEntry3_PaperSize");
  }
  // Reads the raw number from the description model, past the feature, whereas Current returns the
  // option name the feature translates it to.
  std::string Stored() { return m_descModel->values["MarginsEntry3_PaperSize"]; }

  std::unique_ptr<CFeature_MarginsPaperSize> m_feature;
};

TEST_F(MarginsPaperSizeTest, ListsFilteredStandardSizesThenCommonFormsWithinLimitsThenNotDefined) {
  m_paper.hiddenByPaperSizeMacro = {"A3"};                      // asked unfiltered: A3 stays
  // LETTER drops out because the macro does not yield it. The macro has no say over forms: QVC_1
  // is listed without being yielded, and QVC_2 is missing although yielded, since its length of
  // 900000 exceeds the limit of 450000.
  m_paper.settings["pfsst_DeviceConfiguration"] = "DFinisher";  // the macro yields A4, A3, QVC_2
  EXPECT_EQ(Options(*m_feature), (Names{"A4", "A3", "QVC_1", "NotDefined"}));
  // Two separate requests, standard sizes before common forms. Local forms and the custom size are
  // not asked for, so QVL_1 and "SpecifySize" cannot appear.
  EXPECT_EQ(m_paper.askedFlags, (std::vector<DWORD>{kStandard | kUnfiltered, kCommon}));
}

TEST_F(MarginsPaperSizeTest, ListFailsWithoutPaperSizeListOrLimits) {
  // An empty scripted list makes the manager return E_FAIL for this keyword, so one unreadable
  // limit is enough to fail the whole list.
  m_paper.featureKeywords[{"CustomPageWidth", "*MaxValue:"}] = {};
  EXPECT_EQ(Options(*m_feature), Names{"(failed)"});
  m_paper.listFails = true;
  EXPECT_EQ(Options(*m_feature), Names{"(failed)"});
}

struct RoundTrip {
  const char* option;
  std::string stored;
  std::u16string formName;  // empty: none recorded
};

class MarginsRoundTripTest : public MarginsPaperSizeTest,
                             public ::testing::WithParamInterface<RoundTrip> {};

// Checks both directions through one feature: SetOption turns the name into a number, and
// GetOption finds the name again from that number alone.
TEST_P(MarginsRoundTripTest, StoresThePaperNumberAndReadsTheOptionBack) {
  ASSERT_EQ(m_feature->SetOption(GetParam().option), S_OK);
  EXPECT_EQ(Stored(), GetParam().stored);
  EXPECT_EQ(Current(*m_feature), GetParam().option);
  // Looked up with find because operator[] would insert an empty name and hide the difference
  // between "none recorded" and "recorded as empty".
  const auto recorded = m_paper.wideSettings.find("MarginsEntry3_SelectedFormName");
  if (GetParam().formName.empty()) {
    EXPECT_EQ(recorded, m_paper.wideSettings.end());
  } else {
    ASSERT_NE(recorded, m_paper.wideSettings.end());
    EXPECT_EQ(recorded->second, GetParam().formName);
  }
}

// The recorded name is the form name, not the option name: LETTER records "Letter". For QVC_1 the
// number comes from the display name up to the bracket, the recorded name from the form itself.
const RoundTrip kRoundTrips[] = {
    {"NotDefined", "0", u""},
    {"A4", "9", u"A4"},  // the "*DdmMap:" values
    {"LETTER", "1", u"Letter"},
    {"QVC_1", FormNumber(u"TQ Postcard (100 x 148 mm)", 12), u"TQ Postcard"},
};
INSTANTIATE_TEST_SUITE_P(Options, MarginsRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& i) { return std::string(i.param.option); });

struct StoredCase {
  const char* name;
  const char* stored;
  const char* expected;
};

class MarginsStoredTest : public MarginsPaperSizeTest,
                          public ::testing::WithParamInterface<StoredCase> {};

TEST_P(MarginsStoredTest, ReadsTheOptionTheStoredNumberNames) {
  // Writes the number straight into the model, bypassing SetOption, so texts that the feature
  // would not store itself can be tried.
  m_descModel->values["MarginsEntry3_PaperSize"] = GetParam().stored;
  EXPECT_EQ(Current(*m_feature), GetParam().expected);
}

// Only plain decimal text counts: "09" is read as 9 and finds A4, while "0x9" and "-9" are not
// taken for 9. A number that matches no paper reads as "NotDefined" instead of failing.
const StoredCase kStored[] = {
    {"Empty", "", "NotDefined"},
    {"Zero", "0", "NotDefined"},
    {"NotANumber", "abc", "NotDefined"},
    {"Negative", "-9", "NotDefined"},
    {"Hexadecimal", "0x9", "NotDefined"},
    {"LeadingZero", "09", "A4"},
    {"A3", "8", "A3"},
    {"NoSuchStandardNumber", "12345", "NotDefined"},
    {"NoSuchFormNumber", "20000", "NotDefined"},
};
INSTANTIATE_TEST_SUITE_P(Texts, MarginsStoredTest, ::testing::ValuesIn(kStored),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(MarginsPaperSizeTest, FormWithBracketFirstStoresZeroAndCannotBeReadBack) {
  // The size is within the limits, so the display name alone decides the result: with the bracket
  // at position 0 there is no text to build a number from. The stored "0" is also the number of
  // "NotDefined".
  m_paper.papers.push_back({"QVC_3", 1, {100000, 150000}, u"Plain", u"(100 x 150 mm)", "", ""});
  ASSERT_EQ(m_feature->SetOption("QVC_3"), S_OK);
  EXPECT_EQ(Stored(), "0");
  EXPECT_EQ(Current(*m_feature), "NotDefined");
}

TEST_F(MarginsPaperSizeTest, OptionWithoutPaperNumberIsRefusedAndNothingStored) {
  // This display name has no bracket, so no form number can be derived from it. A3 loses its
  // "*DdmMap:" value below, which leaves a standard size without a number too.
  m_paper.papers.push_back({"QVC_4", 1, {100000, 150000}, u"Plain", u"Plain 100 x 150", "", ""});
  m_paper.Find("A3")->ddmMap.clear();
  // Stores 9 first, so the last check can tell that the two refused choices left the earlier value
  // alone.
  ASSERT_EQ(m_feature->SetOption("A4"), S_OK);
  EXPECT_EQ(m_feature->SetOption("QVC_4"), E_FAIL);
  EXPECT_EQ(m_feature->SetOption("A3"), E_FAIL);
  EXPECT_EQ(Stored(), "9");
}

TEST_F(MarginsPaperSizeTest, DevmodeWriteHandsTheNumberToTheDescriptionModel) {
  // The second pair belongs to another feature. The model must receive the number in place of
  // "QVC_1", and the form name is recorded as it is with SetOption.
  const PRINT_FEATURE_OPTION pairs[] = {{"MarginsEntry3_PaperSize", "QVC_1"}, {"Staple", "None"}};
  DWORD written = 0, result = 0;
  ASSERT_EQ(m_feature->SetOptionsInDevmode(nullptr, 0, TRUE, pairs, 2, &written, &result), S_OK);
  EXPECT_EQ(Stored(), FormNumber(u"TQ Postcard (100 x 148 mm)", 12));
  EXPECT_EQ(m_paper.wideSettings["MarginsEntry3_SelectedFormName"], u"TQ Postcard");
}

TEST_F(MarginsPaperSizeTest, NotDefinedHasItsOwnDisplayNameOthersAskPaperSize) {
  EXPECT_EQ(WideAttribute(*m_feature, "NotDefined", "DisplayName"), u"Not Defined");
  EXPECT_EQ(WideAttribute(*m_feature, "QVC_1", "DisplayName"), u"TQ Postcard (100 x 148 mm)");
  EXPECT_EQ(m_paper.askedAttributes, (std::vector<std::string>{"DisplayNameBase"}));
}

struct MarginsDefault {
  const char* feature;
  const char16_t* country;
  const char* expected;
};

// Built on the base fixture because each case makes its own entry, after the country is set.
class MarginsDefaultTest : public pftest::DerivedPaperTest,
                           public ::testing::WithParamInterface<MarginsDefault> {};

TEST_P(MarginsDefaultTest, FirstEntryDefaultsByCountryTheOthersToNotDefined) {
  // Replaces the country 49 that the base SetUp put in place.
  host::setLocaleInfo(LOCALE_ICOUNTRY, GetParam().country);
  auto entry = Make<CFeature_MarginsPaperSize>(GetParam().feature);
  EXPECT_EQ(DefaultOption(*entry), GetParam().expected);
}

const MarginsDefault kMarginsDefaults[] = {
    {"MarginsEntry1_PaperSize", u"1", "Letter"},
    {"MarginsEntry1_PaperSize", u"49", "A4"},
    {"MarginsEntry2_PaperSize", u"1", "NotDefined"},
    {"MarginsEntry3_PaperSize", u"49", "NotDefined"},
};
INSTANTIATE_TEST_SUITE_P(Entries, MarginsDefaultTest, ::testing::ValuesIn(kMarginsDefaults),
                         [](const auto& i) {
                           // "MarginsEntry" has twelve characters, so position 12 is the entry's
                           // digit: the names are "1Us", "1Germany", "2Us" and "3Germany". Testing
                           // the first digit of the country is enough for the codes 1 and 49 only.
                           return std::string(i.param.feature).substr(12, 1) +
                                  (i.param.country[0] == u'1' ? "Us" : "Germany");
                         });

}  // namespace derived_margins_test
