// tests/pf/ui/featurecontrols/fc_papercolor_golden_test.cpp - golden pictures of the benches
// The paper selection with its list dropped (the custom-size entry with its size), the
// density indicator at mixed levels, the print position with its units hidden and shown,
// and the tab margin shift under a template and "Custom"; at 96 and 144 dpi. After a
// reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "bench_picture.h"
#include "control_bench.h"

#include "host/gdi.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fc_papercolor_golden_test {
namespace {

using namespace Qvpf;

enum class Screen { Paper, Density, PrintPosition, TabShift };

struct GoldenCase {
  const char* name;
  int dpi;
  Screen screen;
  const char* setting;  // the screen's own switch: position, shift kind
};

const GoldenCase kGoldens[] = {
    {"ui_fc_papersize_96dpi", 96, Screen::Paper, ""},
    {"ui_fc_papersize_144dpi", 144, Screen::Paper, ""},
    {"ui_fc_density_96dpi", 96, Screen::Density, ""},
    {"ui_fc_density_144dpi", 144, Screen::Density, ""},
    {"ui_fc_printposition_notadjust_96dpi", 96, Screen::PrintPosition, "NotAdjust"},
    {"ui_fc_printposition_notadjust_144dpi", 144, Screen::PrintPosition, "NotAdjust"},
    {"ui_fc_printposition_adjust_96dpi", 96, Screen::PrintPosition, "Adjust"},
    {"ui_fc_printposition_adjust_144dpi", 144, Screen::PrintPosition, "Adjust"},
    {"ui_fc_tabshift_letter_96dpi", 96, Screen::TabShift, "LetterTemplate"},
    {"ui_fc_tabshift_letter_144dpi", 144, Screen::TabShift, "LetterTemplate"},
    {"ui_fc_tabshift_custom_96dpi", 96, Screen::TabShift, "Custom"},
    {"ui_fc_tabshift_custom_144dpi", 144, Screen::TabShift, "Custom"},
};

class PaperColorGoldenTest : public pftest::ControlBenchTest,
                             public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature;
  }
  void SetInt(const char* feature, int32_t value) {
    ASSERT_EQ(m_data.SetOptionInt(feature, value), S_OK) << feature;
  }

  void AddPaper() {
    host::setScreenDpi(GetParam().dpi);
    MakeSheet(kSheetKindDocument, true, 1810);
    // The bench's model reads the paper through the forms store, which it has not.
    m_data.keptOptions = {{"PaperSize", "A4"}, {"OutputPaperSize", "SameAsPaperSize"}};
    Set("FitToNewPage", "Off");
    SetInt("CustomPageWidth", 2105);
    SetInt("CustomPageLength", 2970);
    SetInt("MailboxNumberValue", 0);
    ASSERT_NE(Add<CComboBox_PaperSize>("CMB_D007_PaperSize"), nullptr);
    ASSERT_NE(Add<CStaticText_ZoomInfo_AdvancePaperSelection>("TXT_D007_ZoomInfo",
                                                              "DLG_D007_AdvancedPaperSelection"),
              nullptr);
    ASSERT_NE(Add<CEditBox_MailBoxNumber>("EDT_D007_MailboxNumber"), nullptr);
  }
  void AddDensity() {
    host::setScreenDpi(GetParam().dpi);
    MakeSheet(kSheetKindDocument, true, 1811);
    Set("TargetColor", "Magenta");
    SetInt("LowDensity_Magenta", 3);
    SetInt("MiddleDensity_Magenta", -1);
    SetInt("HighDensity_Magenta", 1);
    ASSERT_NE(Add<CComboBox>("CMB_D023_TargetColor"), nullptr);
    ASSERT_NE(Add<CBitmapCtrl_Indicator>("BMP_D023_INDICATOR"), nullptr);
  }
  void AddPrintPosition() {
    host::setScreenDpi(GetParam().dpi);
    MakeSheet(kSheetKindDocument, true, 1812);
    Set("Units", "Millimeter");
    Set("PrintPosition", GetParam().setting);
    SetInt("LeftRightShift", 25);
    SetInt("UpDownShift", -5);
    const char* screen = "DLG_D024_PrintPosition";
    ASSERT_NE(Add<CComboBox>("CMB_D024_PrintPosition"), nullptr);
    for (const char* spin : {"SPN_D024_LeftRightShift", "SPN_D024_UpDownShift"})
      ASSERT_NE(Add<CSpinEditBox_Decimal>(spin, int16_t{1}, 10, true), nullptr) << spin;
    for (const char* text : {"TXT_D024_LeftRightShift", "TXT_D024_UpDownShift"})
      ASSERT_NE(Add<CStaticText_PrintPositionUnits>(text, screen), nullptr) << text;
    ASSERT_NE(Add<CRadioButtons_PrintPositionUnits>("RBN_D024_Units"), nullptr);
    ASSERT_NE(Add<CButton_PrintPosition_Default>("BTN_D024_Defaults", screen), nullptr);
  }
  void AddTabShift() {
    host::setScreenDpi(GetParam().dpi);
    MakeSheet(kSheetKindDocument, true, 1813);
    // The box and the unit text show the unit "Units" names; the sample's unit group has a
    // feature of its own, so the letter template's inches are given here as well.
    Set("Units", std::string(GetParam().setting) == "LetterTemplate" ? "Inches" : "Millimeter");
    Set("TabMarginShift", GetParam().setting);
    SetInt("TabMarginShiftValue", 45);
    ASSERT_NE(Add<CComboBox_TabMarginShift>("CMB_D046_TabMarginShift"), nullptr);
    ASSERT_NE(Add<CRadioButtons_TabMarginShiftUnits>("RBN_D046_Units"), nullptr);
    ASSERT_NE(
        Add<CSpinEditBox_TabMarginShiftValue>("SPN_D046_TabMarginShiftValue", int16_t{1}, 10, true),
        nullptr);
    ASSERT_NE(Add<CStaticText_TabMarginShiftUnitsText>("TXT_D046_TabMarginShiftUnit",
                                                       "DLG_D046_TabMarginShift"),
              nullptr);
  }
};

TEST_P(PaperColorGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  switch (c.screen) {
    case Screen::Paper: AddPaper(); break;
    case Screen::Density: AddDensity(); break;
    case Screen::PrintPosition: AddPrintPosition(); break;
    case Screen::TabShift: AddTabShift(); break;
  }
  if (HasFatalFailure()) return;
  m_screen->InitDone();
  m_screen->Refresh();
  if (c.screen == Screen::Paper) SendMessageW(m_screen->Item(4201), CB_SHOWDROPDOWN, TRUE, 0);
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PaperColorGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace fc_papercolor_golden_test
