// tests/pf/framework/papersize/derived_output_test.cpp - "OutputPaperSize": its list, its
// default, the form check value and local forms under the settings interface

#include "qvpf/attrquery.h"
#include "qvpf/papersize_derived.h"

#include "papersize/derived_paper_mgr.h"

#include <gtest/gtest.h>

namespace derived_output_test {

using pftest::kCommon;
using pftest::kLocal;
using pftest::kStandard;
using pftest::kUnfiltered;
using Qvpf::CFeature_OutputPaperSize;

/// Exposes the cached list, which keeps its first entry when the list fails.
class OutputPaperSize : public CFeature_OutputPaperSize {
 public:
  using CFeature_OutputPaperSize::CFeature_OutputPaperSize;
  using CFeature_OutputPaperSize::m_optionList;
};

// Holds one routed "OutputPaperSize" feature. Tests compare what it answers with what it leaves
// behind in m_paper.settings, where the check value and the local form's size are kept.
class OutputPaperSizeTest : public pftest::DerivedPaperTest {
 protected:
  void SetUp() override {
    DerivedPaperTest::SetUp();
    m_feature = Make<OutputPaperSize>("OutputPaperSize");
  }
  /// The check value of a form name: the bytes of its UTF-16 units (little-endian).
  static int32_t CrcOf(const std::u16string& name) {
    // Unlike the margin entries' form number, this covers the whole form name, adds no zero unit
    // and is not shifted.
    std::vector<BYTE> bytes;
    for (char16_t c : name) bytes.insert(bytes.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
    return Qvpf::CalcCrc16(bytes.data(), bytes.size());
  }
  /// The cached list as it stands.
  Names Listed() const {
    // Copies the list without calling GetOptionArray, so looking at it does not rebuild it and the
    // state after a failure stays visible.
    return Names(m_feature->m_optionList.begin(), m_feature->m_optionList.end());
  }
  std::string Setting(const std::string& name) {
    // Reads the map directly, so a setting nobody wrote shows as "(unset)" and no entry is created
    // by looking.
    auto it = m_paper.settings.find(name);
    return it == m_paper.settings.end() ? "(unset)" : it->second;
  }

  std::unique_ptr<OutputPaperSize> m_feature;
};

TEST_F(OutputPaperSizeTest, ListsSameAsPaperSizeThenOutputableSizesThenFormsWithinLimits) {
  m_paper.settings["pfsst_DeviceConfiguration"] = "EFinisher";  // A3 cannot be output
  m_paper.hiddenByPaperSizeMacro = {"LETTER"};                  // asked unfiltered: LETTER stays
  // QVC_2 is left out for its length of 900000 against a limit of 450000. QVC_1 stays because its
  // length of 148000 equals the lower limit.
  EXPECT_EQ(Options(*m_feature), (Names{"SameAsPaperSize", "A4", "LETTER", "QVC_1", "QVL_1"}));
  // Forms are fetched in one request for common and local ones together, so QVL_1 is offered here
  // although the margin entries do not list it.
  EXPECT_EQ(m_paper.askedFlags, (std::vector<DWORD>{kStandard | kUnfiltered, kCommon | kLocal}));
}

TEST_F(OutputPaperSizeTest, OwnMacroFiltersSameAsAndStandardSizesButNotForms) {
  m_paper.settings["pfsst_DeviceConfiguration"] = "AFinisher";  // the macro yields LETTER
  EXPECT_EQ(Options(*m_feature), (Names{"LETTER", "QVC_1", "QVL_1"}));
  // The same feature object is asked again: the list must be rebuilt from the current
  // configuration, not kept from the first request.
  m_paper.settings["pfsst_DeviceConfiguration"] = "BFinisher";  // ... SameAsPaperSize, A3
  EXPECT_EQ(Options(*m_feature), (Names{"SameAsPaperSize", "A3", "QVC_1", "QVL_1"}));
}

TEST_F(OutputPaperSizeTest, ListFailsWithoutPaperSizeListOrLimitsKeepingSameAsPaperSize) {
  m_paper.listFails = true;
  EXPECT_EQ(Options(*m_feature), Names{"(failed)"});
  // The first entry is placed before "PaperSize" is asked, so it survives the failure.
  EXPECT_EQ(Listed(), Names{"SameAsPaperSize"});
  m_paper.listFails = false;
  m_paper.featureKeywords[{"CustomPageLength", "*MinValue:"}] = {};
  EXPECT_EQ(Options(*m_feature), Names{"(failed)"});
  // Checks just the first entry, because the standard sizes were available this time and the
  // failure came from the missing limit.
  EXPECT_EQ(Listed().front(), "SameAsPaperSize");
}

TEST_F(OutputPaperSizeTest, ListedNamesOutliveTheNextPaperSizeRequest) {
  const char* const* names = nullptr;
  DWORD count = 0;
  ASSERT_EQ(m_feature->GetOptionArray(&names, &count, 0), S_OK);
  const char* const* paperNames = nullptr;
  DWORD paperCount = 0;
  ASSERT_EQ(m_paper.GetOptionArray("PaperSize", &paperNames, &paperCount, kLocal), S_OK);
  EXPECT_EQ(Names(names, names + count),
            (Names{"SameAsPaperSize", "A4", "LETTER", "A3", "QVC_1", "QVL_1"}));
}

struct DefaultCase {
  const char* name;
  const char16_t* country;
  const char* configuration;  ///< null: the macro yields nothing
  const char* expected;
};

class OutputPaperSizeDefaultTest : public OutputPaperSizeTest,
                                   public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(OutputPaperSizeDefaultTest, DefaultsToSameAsPaperSizeWhenTheMacroYieldsIt) {
  // The feature already exists, made in SetUp under country 49, so the US and Mexico cases pass
  // only if the country is read when the default is asked for.
  host::setLocaleInfo(LOCALE_ICOUNTRY, GetParam().country);
  if (GetParam().configuration != nullptr)
    m_paper.settings["pfsst_DeviceConfiguration"] = GetParam().configuration;
  EXPECT_EQ(DefaultOption(*m_feature), GetParam().expected);
}

// The macro decides just whether "SameAsPaperSize" is the default. Otherwise the country does: in
// "NotYieldedUs" the macro yields A4, yet the default is "Letter".
const DefaultCase kDefaults[] = {
    {"Yielded", u"49", "FFinisher", "SameAsPaperSize"},  // A4, SameAsPaperSize
    {"NotYieldedUs", u"1", "GFinisher", "Letter"},       // A4
    {"NoMacroGermany", u"49", nullptr, "A4"},
    {"NoMacroMexico", u"52", nullptr, "Letter"},
};
INSTANTIATE_TEST_SUITE_P(Cases, OutputPaperSizeDefaultTest, ::testing::ValuesIn(kDefaults),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(OutputPaperSizeTest, SameAsPaperSizeAnswersItsOwnNamesAndThePaperSizeGeometry) {
  EXPECT_EQ(WideAttribute(*m_feature, "SameAsPaperSize", "DisplayName"), u"Same as Paper Size");
  EXPECT_EQ(WideAttribute(*m_feature, "SameAsPaperSize", "FormName"), u"\\");
  // Moves the current paper size away from the fixture's A4, so the answers below must follow the
  // setting: A3 gives 297000 x 420000.
  m_paper.settings["PaperSize"] = "A3";
  EXPECT_EQ(Dimension(*m_feature, "SameAsPaperSize"), (Qvpf::PaperExtent{297000, 420000}));
  // "DisplayNameBase" resolves to the current paper's name, while "DisplayName" above keeps the
  // option's own text.
  EXPECT_EQ(WideAttribute(*m_feature, "SameAsPaperSize", "DisplayNameBase"), u"A3");
}

TEST_F(OutputPaperSizeTest, OtherOptionsAskPaperSizeWithTheBaseDisplayName) {
  m_paper.Find("A4")->displayName = u"A4 (210 x 297 mm)";
  EXPECT_EQ(WideAttribute(*m_feature, "A4", "DisplayName"), u"A4 (210 x 297 mm)");
  // Must come before the Dimension call, which would add "PaperDimension" to the record.
  EXPECT_EQ(m_paper.askedAttributes, (std::vector<std::string>{"DisplayNameBase"}));
  EXPECT_EQ(Dimension(*m_feature, "QVL_1"), (Qvpf::PaperExtent{120000, 235000}));
}

TEST_F(OutputPaperSizeTest, ChoosingSameAsPaperSizeStoresTheCheckValueOfBackslash) {
  ASSERT_EQ(m_feature->SetOption("SameAsPaperSize"), S_OK);
  const BYTE backslash[] = {0x5C, 0x00};
  EXPECT_EQ(Setting("SelectedOutputFormCRC"), std::to_string(Qvpf::CalcCrc16(backslash, 2)));
  // The size settings belong to local forms, so this choice leaves them untouched.
  EXPECT_EQ(Setting("SelectedLocalFormWidth"), "(unset)");
  EXPECT_EQ(Current(*m_feature), "SameAsPaperSize");
}

TEST_F(OutputPaperSizeTest, ChoosingALocalFormStoresItsSizeBeside) {
  // QVL_1 is of kind 2, a local form. Besides the check value of its name, its size is stored in
  // micrometres, which lets the size be known where the form is not.
  ASSERT_EQ(m_feature->SetOption("QVL_1"), S_OK);
  EXPECT_EQ(Setting("SelectedOutputFormCRC"), std::to_string(CrcOf(u"Own Envelope")));
  EXPECT_EQ(Setting("SelectedLocalFormWidth"), "120000");
  EXPECT_EQ(Setting("SelectedLocalFormLength"), "235000");
}

TEST_F(OutputPaperSizeTest, WritingIntoADevmodeRecordsTheChoiceInTheCurrentSettings) {
  const PRINT_FEATURE_OPTION pair{"OutputPaperSize", "QVC_1"};
  DWORD written = 0, result = 0;
  // The option name goes to the description model, but the check value lands in the manager's
  // settings. QVC_1 is a common form, so no size is stored with it.
  ASSERT_EQ(m_feature->SetOptionsInDevmode(nullptr, 0, TRUE, &pair, 1, &written, &result), S_OK);
  EXPECT_EQ(m_descModel->values["OutputPaperSize"], "QVC_1");
  EXPECT_EQ(Setting("SelectedOutputFormCRC"), std::to_string(CrcOf(u"TQ Postcard")));
  EXPECT_EQ(Setting("SelectedLocalFormWidth"), "(unset)");
}

TEST_F(OutputPaperSizeTest, DeletedFormFallsBackToTheFactoryDefault) {
  m_paper.featureKeywords[{"OutputPaperSize", "*FactoryDefault:"}] = {"A4"};
  ASSERT_EQ(m_feature->SetOption("QVC_1"), S_OK);
  EXPECT_EQ(Current(*m_feature), "QVC_1");
  // With the form gone, no name is left to match the stored check value, and the next read settles
  // on the factory default.
  m_paper.Remove("QVC_1");  // deleted from the forms store
  EXPECT_EQ(Current(*m_feature), "A4");
  // Reading has a side effect here: the fallback also replaces the check value with that of A4, so
  // later reads match again.
  EXPECT_EQ(Setting("SelectedOutputFormCRC"), std::to_string(CrcOf(u"A4")));
}

TEST_F(OutputPaperSizeTest, MismatchWithoutFactoryDefaultKeepsTheValue) {
  ASSERT_EQ(m_feature->SetOption("QVC_1"), S_OK);
  // The option name still exists but its form name gives another check value. With no factory
  // default to fall back to, the read returns the stored option.
  m_paper.Find("QVC_1")->formName = u"TQ Postcard 2";  // another form of that option name
  EXPECT_EQ(Current(*m_feature), "QVC_1");
  // Has to be cleared before the factory default is scripted and read: with the old check value
  // still in place, the mismatch would now lead to A4.
  m_paper.settings["SelectedOutputFormCRC"] = "0";  // no check value: nothing to compare
  m_paper.featureKeywords[{"OutputPaperSize", "*FactoryDefault:"}] = {"A4"};
  EXPECT_EQ(Current(*m_feature), "QVC_1");
}

TEST_F(OutputPaperSizeTest, SettingsInterfaceSeesALocalFormAsSpecifySizeOfTheStoredSize) {
  ASSERT_EQ(m_feature->SetOption("QVL_1"), S_OK);
  // Outside UI mode the choice is reported as the custom size, although "QVL_1" is what was
  // stored.
  m_paper.uiMode = false;
  EXPECT_EQ(Current(*m_feature), "SpecifySize");
  // Sizes other than the form's own 120000 x 235000 show that the answer comes from the settings
  // and not from the form.
  m_paper.settings["SelectedLocalFormWidth"] = "110000";
  m_paper.settings["SelectedLocalFormLength"] = "220000";
  EXPECT_EQ(Dimension(*m_feature, "SpecifySize"), (Qvpf::PaperExtent{110000, 220000}));
  m_paper.uiMode = true;  // the UI plug-in knows the form
  EXPECT_EQ(Current(*m_feature), "QVL_1");
  // In UI mode "SpecifySize" takes its size from "PaperSize" again, and the stored 110000 x 220000
  // is ignored.
  m_paper.Find("SpecifySize")->extent = {150000, 200000};
  EXPECT_EQ(Dimension(*m_feature, "SpecifySize"), (Qvpf::PaperExtent{150000, 200000}));
}

TEST_F(OutputPaperSizeTest, TakesOverTheValueOfTheFeatureItInheritsFrom) {
  m_paper.featureKeywords[{"OutputPaperSize", "*InheritFrom:"}] = {"BookletOutputPaperSize"};
  m_paper.settings["BookletOutputPaperSize"] = "A3";
  // The read moves the value: A3 is taken over and the source is set to "INITIAL". Without that
  // mark the next read would take A3 again and override the later choice of LETTER.
  EXPECT_EQ(Current(*m_feature), "A3");
  EXPECT_EQ(Setting("BookletOutputPaperSize"), "INITIAL");
  ASSERT_EQ(m_feature->SetOption("LETTER"), S_OK);
  EXPECT_EQ(Current(*m_feature), "LETTER");  // "INITIAL" is not taken over
}

}  // namespace derived_output_test
