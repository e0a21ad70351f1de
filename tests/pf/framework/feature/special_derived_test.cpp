// tests/pf/framework/feature/special_derived_test.cpp - values derived from other
// features (finishing summary, fitted zoom), the pre-configured independent scaling, the
// never-locked margin shift, and the factory that builds the specialised classes
#include "qvpf/feature_special.h"

#include "feature/special_features.h"

#include <gtest/gtest.h>

#include <fstream>
#include <typeinfo>
#include <utility>
#include <vector>

namespace special_derived_test {

using namespace Qvpf;
using Values = std::vector<std::pair<const char*, const char*>>;

// --- FunctionSettings ----------------------------------------------------------------------

struct FinishingCase {
  const char* name;
  Values values;  // current options; features not listed cannot be read
  const char* expected;
};
// The rows also fix the precedence. Offset stacking comes first, joined with punching if holes are
// set; then punching, stapling and folding. In OffsetPunchUnread the staple is therefore not
// reported. "None" and "Off" count as not set, which is why the first row reaches its fold. An
// interposer tray counts only when its cover or separator is switched on.
const FinishingCase kFinishing[] = {
    {"ZFold",
     {{"OffsetStacking", "None"},
      {"PunchHoleInMenu", "None"},
      {"StapleInMenu", "Off"},
      {"FoldingType", "ZTriFoldSingleOutside"}},
     "FS_ZFold"},
    {"PunchOffset", {{"OffsetStacking", "On"}, {"PunchHoleInMenu", "2Holes"}}, "FS_Punch_Offset"},
    {"Offset", {{"OffsetStacking", "On"}, {"PunchHoleInMenu", "None"}}, "FS_Offset"},
    {"OffsetPunchUnread", {{"OffsetStacking", "On"}, {"StapleInMenu", "TopLeft"}}, "FS_Offset"},
    {"PunchBeforeStaple", {{"PunchHoleInMenu", "2Holes"}, {"StapleInMenu", "TopLeft"}}, "FS_Punch"},
    {"StapleBeforeFold",
     {{"StapleInMenu", "TopLeft"}, {"FoldingType", "BiFoldMutiple"}},
     "FS_Staple"},
    {"SaddleStaple", {{"FoldingType", "BiFoldAndStapleMultiple"}}, "FS_SaddleStaple"},
    {"BiFoldInside", {{"FoldingType", "BiFoldSingleInside"}}, "FS_BiFold"},
    {"BiFoldOutside", {{"FoldingType", "BiFoldSingleOutside"}}, "FS_BiFold"},
    {"BiFoldMultiple", {{"FoldingType", "BiFoldMutiple"}}, "FS_BiFold"},
    {"CFoldInside", {{"FoldingType", "CTriFoldSingleInside"}}, "FS_CFold"},
    {"CFoldOutside", {{"FoldingType", "CTriFoldSingleOutside"}}, "FS_CFold"},
    {"ZFoldInside", {{"FoldingType", "ZTriFoldSingleInside"}}, "FS_ZFold"},
    {"FrontCoverInterposer",
     {{"AddFrontCover", "On"}, {"FrontCoverTray", "Interposer"}},
     "FS_Interposer"},
    {"BackCoverInterposer",
     {{"AddBackCover", "On"}, {"BackCoverTray", "Interposer"}},
     "FS_Interposer"},
    {"SeparatorInterposer",
     {{"InsertSeparators", "True"}, {"SeparatorTray", "Interposer"}},
     "FS_Interposer"},
    {"CoverFromTray", {{"AddFrontCover", "On"}, {"FrontCoverTray", "Tray1"}}, "FS_Default"},
    {"InterposerWithoutCover",
     {{"AddFrontCover", "Off"}, {"FrontCoverTray", "Interposer"}},
     "FS_Default"},
    {"Stacker", {{"Stacker", "True"}}, "FS_HCStacker"},
    {"StackerOff", {{"Stacker", "False"}, {"StapleInMenu", "Off"}}, "FS_Default"},
    {"NothingReads", {}, "FS_Default"},
};

class FunctionSettingsTest : public pftest::SpecialFeatureTest,
                             public ::testing::WithParamInterface<FinishingCase> {};

TEST_P(FunctionSettingsTest, SummarisesTheFinishing) {
  // Writes straight into the model's map, past the checks in SetOption, so a row can hold any
  // option text.
  for (const auto& [feature, option] : GetParam().values) m_descModel->values[feature] = option;
  auto summary = Make<CFeature_FunctionSettings>("FunctionSettings");
  EXPECT_EQ(Read(*summary), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Finishing, FunctionSettingsTest, ::testing::ValuesIn(kFinishing),
                         [](const auto& i) { return std::string(i.param.name); });

// --- SpecifyZoomValue ----------------------------------------------------------------------

class SpecifyZoomValueTest : public pftest::SpecialFeatureTest {
 protected:
  // The base class must run first, because it creates the model that is filled here. The stored
  // 250 differs from each zoom the tests compute (141, 71 and 100), so the answer shows whether it
  // was stored or computed.
  void SetUp() override {
    SpecialFeatureTest::SetUp();
    // Sizes are in thousandths of a millimetre: A4 is 210 mm by 297 mm.
    AddPaper("A4", 210000, 297000);
    AddPaper("A3", 297000, 420000);
    m_descModel->values["ApplicationZoom"] = "Off";
    m_descModel->values["PaperSize"] = "A4";
    m_descModel->values["OutputPaperSize"] = "A3";
    m_descModel->values["SpecifyZoomValue"] = "250";
  }
  void AddPaper(const std::string& name, int width, int length) {
    // The key is the pair of paper name and keyword, and the values are text, as the map holds
    // strings. This entry gives the width first.
    m_special.paperKeywords[{name, "PaperDimension"}] = {std::to_string(width),
                                                         std::to_string(length)};
    // The same two sizes with the length first and zeros between: A4 gives 297000, 0, 210000, 0.
    m_special.paperKeywords[{name, "ImageableArea"}] = {std::to_string(length), "0",
                                                        std::to_string(width), "0"};
  }
  // Passes a zeroed DEVMODE that holds no paper or zoom, so a right answer cannot have come from
  // it. The text is copied into the returned string before the structure goes out of scope.
  std::string ReadInDevmode(CFeature& feature) {
    const char* option = nullptr;
    DEVMODEW devmode{};
    if (FAILED(feature.GetOptionInDevmode(&devmode, sizeof devmode, &option))) return "(failed)";
    return option;
  }
};

TEST_F(SpecifyZoomValueTest, FitsThePaperOntoTheOutputPaper) {
  auto zoom = Make<CFeature_SpecifyZoomValue>("SpecifyZoomValue");
  // A4 onto A3 is 297000 / 210000 = 1.414, so 141. The way back is 210000 / 297000 = 0.707, which
  // gives 71 and not 70, so the percentage is rounded rather than cut off.
  const struct {
    const char* paper;
    const char* output;
    const char* expected;
  } cases[] = {{"A4", "A3", "141"}, {"A3", "A4", "71"}, {"A4", "A4", "100"}};
  // One feature object serves all the cases, so a zoom kept from an earlier read would fail the
  // next one.
  for (const auto& c : cases) {
    m_descModel->values["PaperSize"] = c.paper;
    m_descModel->values["OutputPaperSize"] = c.output;
    EXPECT_EQ(Read(*zoom), c.expected) << c.paper << " onto " << c.output;
    EXPECT_EQ(ReadInDevmode(*zoom), c.expected) << "the current settings, not the DEVMODE's";
  }
}

// The papers are still A4 and A3, which would compute to 141, so 250 can only be the stored value.
// The last step shows that the zoom is computed only when the option actually reads "Off".
TEST_F(SpecifyZoomValueTest, ApplicationZoomKeepsTheStoredValue) {
  auto zoom = Make<CFeature_SpecifyZoomValue>("SpecifyZoomValue");
  m_descModel->values["ApplicationZoom"] = "On";
  EXPECT_EQ(Read(*zoom), "250");
  EXPECT_EQ(ReadInDevmode(*zoom), "250");
  m_descModel->values.erase("ApplicationZoom");  // unread: not "Off"
  EXPECT_EQ(Read(*zoom), "250");
}

// The application zoom is still "Off" and 250 is still stored, so this shows that a failed
// computation is reported and not covered by the stored value.
TEST_F(SpecifyZoomValueTest, UnreadPaperFailsTheComputedZoom) {
  auto zoom = Make<CFeature_SpecifyZoomValue>("SpecifyZoomValue");
  m_descModel->values.erase("OutputPaperSize");
  EXPECT_EQ(Read(*zoom), "(failed)");
  EXPECT_EQ(ReadInDevmode(*zoom), "(failed)");
}

// --- IndependentScaling --------------------------------------------------------------------

using SpecialDerivedTest = pftest::SpecialFeatureTest;

TEST_F(SpecialDerivedTest, IndependentScalingIsOffUnlessPreConfiguredShown) {
  auto scaling = Make<CFeature_IndependentScaling>("IndependentScaling");
  // Stays "On" for the whole test, so only the pre-configuration file changes between the two
  // halves.
  m_descModel->values["IndependentScaling"] = "On";
  EXPECT_EQ(Read(*scaling), "Off");
  const char* option = nullptr;
  // A null DEVMODE of size 0 is accepted here, because the answer does not need one.
  ASSERT_EQ(scaling->GetOptionInDevmode(nullptr, 0, &option), S_OK);
  EXPECT_STREQ(option, "Off");

  // The temporary stream is closed when the statement ends, so the new section is in the file
  // before the next read. Appending keeps the lines the file already had.
  std::ofstream(host::hostPath(std::u16string(host::kDriverFolder) + u"\\tq7140.cfg"),
                std::ios::app)
      << "\r\n[Ravelline_TQ7140_PCL]\r\nIndependentScaling.display=show\r\n";
  EXPECT_EQ(Read(*scaling), "On") << "asked on every read";
  ASSERT_EQ(scaling->GetOptionInDevmode(nullptr, 0, &option), S_OK);
  EXPECT_STREQ(option, "On");
}

// --- MarginShiftPosition -------------------------------------------------------------------

TEST_F(SpecialDerivedTest, MarginShiftPositionIgnoresTheAdministratorsLock) {
  // The sample locks the feature to "None" ("NotChange").
  auto plain = PlugIn("MarginShiftPosition");
  // Shows first that the lock works in this setup; without it, the successful set below would
  // prove nothing about the class.
  EXPECT_EQ(plain->SetOption("Left"), kLockRefused) << "a plain feature would be locked";

  auto shift = Make<CFeature_MarginShiftPosition>("MarginShiftPosition");
  // The customisation still reports the feature as not changeable, so the set succeeds in spite of
  // the lock and not because it is absent.
  ASSERT_TRUE(shift->GetCustomizeInfo().m_state.IsNotChangeable());
  ASSERT_EQ(shift->SetOption("Left"), S_OK);
  // Looks into the model first and then reads through the feature, so both the write and the read
  // are shown to pass the lock.
  EXPECT_EQ(m_descModel->values["MarginShiftPosition"], "Left");
  EXPECT_EQ(Read(*shift), "Left");
}

// --- The factory ---------------------------------------------------------------------------

struct FactoryCase {
  const char* name;
  // A reference, because std::type_info cannot be copied; the objects typeid refers to live until
  // the program ends.
  const std::type_info& type;
};
// Two pairs of names share a class: TrueTypeFont with TTOption, and Units with
// PerfectBindingUnits. Duplex stands for a name without a class of its own and must give the plain
// CFeature_PlugIn.
const FactoryCase kFactory[] = {
    {"InputBin", typeid(CFeature_InputBin)},
    {"DefaultSource", typeid(CFeature_DefaultSource)},
    {"AccountingSystem", typeid(CFeature_AccountingSystem)},
    {"FormFolder", typeid(CFeature_FormFolder)},
    {"wmLogfont", typeid(CFeature_LogFont)},
    {"SpecialPagesSummary", typeid(CFeature_SpecialPageSummary)},
    {"WarningDisplaying", typeid(CFeature_WarningDisplaying)},
    {"FunctionSettings", typeid(CFeature_FunctionSettings)},
    {"TrueTypeFont", typeid(CFeature_TrueTypeFont)},
    {"TTOption", typeid(CFeature_TrueTypeFont)},
    {"SpecifyZoomValue", typeid(CFeature_SpecifyZoomValue)},
    {"IndependentScaling", typeid(CFeature_IndependentScaling)},
    {"wmPreviewInColor", typeid(CFeature_PreviewInColor)},
    {"Units", typeid(CFeature_Units)},
    {"PerfectBindingUnits", typeid(CFeature_Units)},
    {"RegionalPaperSetting", typeid(CFeature_RegionalPaperSetting)},
    {"SwitchPaperSize", typeid(CFeature_SwitchPaperSize)},
    {"MarginShiftPosition", typeid(CFeature_MarginShiftPosition)},
    {"Duplex", typeid(CFeature_PlugIn)},
};

class SpecialFactoryTest : public pftest::SpecialFeatureTest,
                           public ::testing::WithParamInterface<FactoryCase> {};

// The row's name has to exist as a "*Feature:" in the sample description, or the test stops at the
// lookup.
TEST_P(SpecialFactoryTest, BuildsTheClassOfTheNameWithoutOptionUpdate) {
  VnfNodeHandle node;
  ASSERT_EQ(m_desc->FindKeywordValue(nullptr, &node, "*Feature:", GetParam().name), S_OK);
  // Owned by a unique_ptr from the start, so the object is freed even when an ASSERT below leaves
  // the test early.
  std::unique_ptr<CFeature> feature(
      CreateDescriptionFeature(&m_special, &m_container, m_desc->GetNodeValue(&node), node));
  ASSERT_NE(feature, nullptr);
  // Through a reference to a polymorphic class typeid gives the type of the real object. The
  // comparison is exact, so a class derived from the expected one would fail too.
  const CFeature& built = *feature;
  EXPECT_EQ(typeid(built), GetParam().type);
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(feature->QueryFeatureAttribute("NeedOptionUpdate", &type, &value, &size), S_OK);
  // Only the first byte of the answer is compared; 0 means no update is needed, for the plain
  // Duplex as well as the specialised classes.
  EXPECT_EQ(*value, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SpecialFactoryTest, ::testing::ValuesIn(kFactory),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace special_derived_test
