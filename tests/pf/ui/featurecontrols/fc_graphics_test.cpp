// tests/pf/ui/featurecontrols/fc_graphics_test.cpp - colour and image-quality controls
// On the graphics bench (dialog 1814): the print-position summary in both units, the
// slider's five items following it, the zoom box tested only on the graphics tab, the
// toner-save title, the colour corrections under the two graphics modes and the range
// message of a two-line name. On the density dialog (1811): the indicator's cells by pixel.
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_sliders.h"

#include "picture_bench.h"
#include "qvui/controls/dspinfo.h"

#include "host/messagebox.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc_graphics_test {
namespace {

using namespace Qvpf;

// Builds a sheet over a bench dialog, sets features in the model, adds controls under their
// template names and then reads window text, window states or pixels. Controls react through the
// model, so most tests run in one order: features, Add, InitDone, Refresh, then the checks;
// pictures need a message pump as well. GraphicsTest makes the graphics sheet and IndicatorTest
// replaces it with the density sheet. Tests that need a clean start midway call MakeSheet again.
constexpr int kGraphicsBench = 1814, kDensityDialog = 1811;
// A label's id can't be computed from its control's id: the slider, list and combo labels come one
// before their control (4280 for 4281), while the toner-save title comes one after (4287 for
// 4286).
constexpr int kSlider = 4281, kSliderLabel = 4280, kZoomEdit = 4283, kSummary = 4284,
              kTonerSave = 4286, kTonerSaveTitle = 4287, kCorrectionList = 4289,
              kCorrectionListLabel = 4288, kCorrectionCombo = 4291, kCorrectionComboLabel = 4290,
              kLightness = 4293, kIndicator = 4210;

class GraphicsTest : public pftest::PictureBenchTest {
 protected:
  // A fatal failure in the base SetUp returns from that function alone, so it is asked for here
  // before a sheet is built on a half-made bench.
  void SetUp() override {
    PictureBenchTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kGraphicsBench);
  }
  // A failed ASSERT leaves this helper but not the calling test, which runs on; the streamed
  // feature name tells which setting was refused.
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature;
  }
  void SetInt(const char* feature, int32_t value) {
    ASSERT_EQ(m_data.SetOptionInt(feature, value), S_OK) << feature;
  }
  // The buffer starts zeroed, so a call that writes nothing yields an empty string. Text beyond
  // 511 characters would be cut.
  std::u16string WindowText(int id) {
    WCHAR text[512] = {};
    GetWindowTextW(m_screen->Item(id), text, 512);
    return text;
  }
  bool Shown(int id) { return IsWindowVisible(m_screen->Item(id)) != FALSE; }
  bool Enabled(int id) { return IsWindowEnabled(m_screen->Item(id)) != FALSE; }
};

// --- The print-position summary
// --------------------------------------------------------------------

struct SummaryCase {
  const char* name;
  // Goes into the "DefaultOption" keyword of "Units" and so decides the unit expected in the text.
  const char* defaultUnit;
  const char* position;
  // Tenths of a millimetre in both units; the inch texts are converted from them.
  int32_t leftRight, upDown;
  std::u16string text;
};

// In "WholeInch", 254 tenths are 25.4 mm, exactly 1.00 inch, and -1270 are -5.00 inches, so these
// values convert without rounding. "NotAdjusted" keeps the line break after the position but has
// no shift line, although both shifts are set.
const SummaryCase kSummaries[] = {
    {"Millimetres", "Millimeter", "Adjust", 25, -5,
     u"Print Position: Centre\r\nShift: X:2.5mm, Y:-0.5mm"},
    // 25 tenths of a millimetre are 9.84 hundredths of an inch, -5 are -1.97.
    {"Inches", "Inches", "Adjust", 25, -5, u"Print Position: Centre\r\nShift: X:0.10\", Y:-0.02\""},
    {"WholeInch", "Inches", "Adjust", 254, -1270,
     u"Print Position: Centre\r\nShift: X:1.00\", Y:-5.00\""},
    {"NotAdjusted", "Inches", "NotAdjust", 25, -5, u"Print Position: Centre\r\n"},
};

class ImageShiftSummaryTest : public GraphicsTest,
                              public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(ImageShiftSummaryTest, ShowsThePositionAndItsShifts) {
  const SummaryCase& c = GetParam();
  // The keyword and the current option disagree in the "Inches" and "WholeInch" cases: a box that
  // read the current option would show 2.5mm there and fail.
  m_data.featureKeywords[{"Units", "DefaultOption"}] = {c.defaultUnit};
  Set("Units", "Millimeter");  // the user's choice does not count
  Set("PrintPosition", c.position);
  SetInt("LeftRightShift", c.leftRight);
  SetInt("UpDownShift", c.upDown);
  auto* box = Add<CEditBox_ImageShiftSummary>("EDT_T005_ImageShiftSummary");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetMenuName().empty());
  m_screen->InitDone();
  m_screen->Refresh();
  EXPECT_EQ(WindowText(kSummary), c.text);
}

INSTANTIATE_TEST_SUITE_P(Units, ImageShiftSummaryTest, ::testing::ValuesIn(kSummaries),
                         [](const auto& i) { return std::string(i.param.name); });

// Calls the formatter directly with values already in the display unit, so nothing is converted:
// 25 is tenths of a millimetre and gives 2.5, 10 is hundredths of an inch and gives 0.10. The
// values -5 and -2 matter most, because their whole part is 0 and an integer division alone would
// lose the minus sign.
TEST_F(GraphicsTest, ShiftValuesKeepTheirSignAndPlaces) {
  auto box = Make<CEditBox_ImageShiftSummary>("EDT_T005_ImageShiftSummary");
  struct Case {
    int32_t value;
    bool inches;
    std::u16string text;
  };
  const Case cases[] = {{25, false, u"2.5"}, {-5, false, u"-0.5"}, {0, false, u"0.0"},
                        {10, true, u"0.10"}, {-2, true, u"-0.02"}, {-1234, true, u"-12.34"}};
  for (const Case& c : cases)
    EXPECT_EQ(box->FormatShiftValue(c.value, c.inches), c.text) << c.value << " " << c.inches;
}

// --- Application zoom
// -----------------------------------------------------------------------------

TEST_F(GraphicsTest, HiddenSliderHidesItsFiveItems) {
  ASSERT_NE(Add<CSliderCtrl_AppZoomValue>("SLD_T005_AppZoomValue"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // 10534 and 10536 are not looked at here; the last loop of the test covers all five items once
  // the slider is shown again.
  for (int id : {kSlider, kSliderLabel, 10533, 10535, 10537}) EXPECT_TRUE(Shown(id)) << id;
  Set("GraphicsBenchLevel", "Hidden");
  m_screen->Refresh();
  for (int id : {kSlider, kSliderLabel, 10533, 10534, 10535, 10536, 10537})
    EXPECT_FALSE(Shown(id)) << id;
  // Going back to "Normal" proves that hiding can be undone by a refresh, for the items as well as
  // for the slider.
  Set("GraphicsBenchLevel", "Normal");
  m_screen->Refresh();
  for (int id : {10533, 10534, 10535, 10536, 10537}) EXPECT_TRUE(Shown(id)) << id;
}

TEST_F(GraphicsTest, ZoomBoxIsOnlyTestedOnTheGraphicsTab) {
  SetInt("SpecifyZoomValue", 100);
  ASSERT_NE(Add<CEditBox_AppZoomValue>("EDT_T005_AppZoomValue"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // 999 is outside the box's range and stays in the window through both checks, so the differing
  // results come from "CurrentDisplay" alone.
  Retype(kZoomEdit, u"999");
  Set("CurrentDisplay", "TAB_T013_Basic");
  // No refresh comes between the change of tab and this call, so the current tab must be read when
  // the controls are tested.
  EXPECT_TRUE(m_screen->AreControlsValid()) << "another screen is current";
  EXPECT_TRUE(host::messageBoxes().empty());
  Set("CurrentDisplay", "TAB_T005_Graphics_Page");
  // The answer is queued first because the message box comes up inside AreControlsValid.
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_screen->AreControlsValid());
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "the range message";
  int32_t zoom = 0;
  // The refused 999 must not reach the model, which still holds the 100 set at the start.
  m_data.GetOptionInt("SpecifyZoomValue", zoom);
  EXPECT_EQ(zoom, 100);
}

// --- Toner save and colour correction
// -------------------------------------------------------------

TEST_F(GraphicsTest, TonerSaveTitleFollowsTheControlOfItsFeature) {
  MakeSheet(kSheetKindDocument, false, kGraphicsBench);  // read-only: the check box greyed
  ASSERT_NE(Add<CCheckBox_TonerSave>("CHK_T005_TonerSave"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  EXPECT_FALSE(Enabled(kTonerSave));
  EXPECT_FALSE(Enabled(kTonerSaveTitle)) << "bound to TonerSaveTitle";

  // A new sheet keeps the title greyed by the check box from carrying over into the combo box's
  // half of the test.
  MakeSheet(kSheetKindDocument, false, kGraphicsBench);
  // The combo box's title is "TonerSaveTitleComboBox"; this title is left alone.
  ASSERT_NE(Add<CComboBox_TonerSave>("CMB_D022_CMYKColorCorrection"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // Shows that read-only did grey the combo box, so the enabled title below is not just the result
  // of nothing having been greyed.
  EXPECT_FALSE(Enabled(kCorrectionCombo));
  EXPECT_TRUE(Enabled(kTonerSaveTitle));
}

TEST_F(GraphicsTest, GeneralModeHidesTheListsAndGreysTheCombos) {
  for (const char* mode : {"General", "Expert"}) {
    SCOPED_TRACE(mode);
    // The expert pass is the counter-check: the same controls must then be shown and enabled, so a
    // control that stayed hidden or greyed for another reason would fail.
    const bool expert = std::string(mode) == "Expert";
    MakeSheet(kSheetKindDocument, true, kGraphicsBench);
    Set("GraphicsMode", mode);
    ASSERT_NE(Add<CListBox_GraphicsMode>("LST_T009_RGBColorCorrection"), nullptr);
    ASSERT_NE(Add<CComboBox_RGBColorCorrection>("CMB_D022_CMYKColorCorrection"), nullptr);
    m_screen->InitDone();
    m_screen->Refresh();
    // In general mode the list and its label are both hidden and disabled, whereas the combo box
    // and its label below stay visible and are merely disabled.
    for (int id : {kCorrectionList, kCorrectionListLabel}) {
      EXPECT_EQ(Shown(id), expert) << id;
      EXPECT_EQ(Enabled(id), expert) << id;
    }
    for (int id : {kCorrectionCombo, kCorrectionComboLabel}) {
      EXPECT_TRUE(Shown(id)) << id;
      EXPECT_EQ(Enabled(id), expert) << id;
    }
  }
}

// --- The density spins' message
// -------------------------------------------------------------------

TEST_F(GraphicsTest, RangeMessageNamesTheFirstLineOfTheName) {
  ASSERT_NE(Add<CSpinEditBox_Density>("SPN_D049_Lightness"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  Retype(kLightness, u"50");
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_screen->AreControlsValid());
  const auto boxes = host::messageBoxes();
  // Fatal because boxes[0] is read next. The text is a reference into the local boxes, which lives
  // to the end of the test.
  ASSERT_EQ(boxes.size(), 1u);
  const std::u16string& text = boxes[0].text;
  EXPECT_NE(text.find(u"Lightness"), std::u16string::npos);
  EXPECT_EQ(text.find(u"&Lightness"), std::u16string::npos) << "no accelerator mark";
  EXPECT_EQ(text.find(u"(-10 to 10)"), std::u16string::npos) << "not its second line";
  EXPECT_NE(text.find(u"-10"), std::u16string::npos) << "the range's ends";
  EXPECT_NE(text.find(u"10"), std::u16string::npos);
}

// --- The density indicator
// ------------------------------------------------------------------------

class IndicatorTest : public GraphicsTest {
 protected:
  // The base SetUp has already made the graphics sheet; this second MakeSheet puts the density
  // dialog in its place before a control is added.
  void SetUp() override {
    GraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kDensityDialog);
  }
  /// The centre of cell \p index of the indicator in \p picture.
  COLORREF CellColour(const host::Picture& picture, CBitmapCtrl_Indicator& indicator,
                      size_t index) {
    // The cell's rectangle is in the indicator's own coordinates, and its middle keeps the sample
    // clear of the black border.
    const RECT& r = indicator.GetCell(index);
    return PixelOf(picture, kIndicator, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Features must be set before this call, or be followed by another Refresh and pump. The pump
  // lets the painting happen before a picture is taken. A failed Add gives null, which callers
  // must test.
  CBitmapCtrl_Indicator* Prepare() {
    auto* indicator = Add<CBitmapCtrl_Indicator>("BMP_D023_INDICATOR");
    if (indicator == nullptr) return nullptr;
    m_screen->InitDone();
    m_screen->Refresh();
    host::pump();
    return indicator;
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST_F(IndicatorTest, RowsFillUpToTheirLevelInTheTargetColour) {
  struct Case {
    const char* target;
    COLORREF fills[3];
  };
  // The three fills belong to the Low, Middle and High rows in that order, so each row of an
  // indicator has its own shade of the target colour.
  const Case cases[] = {
      {"Cyan", {RGB(164, 249, 249), RGB(0, 255, 255), RGB(48, 205, 205)}},
      {"Magenta", {RGB(249, 164, 249), RGB(255, 0, 255), RGB(205, 30, 205)}},
      {"Yellow", {RGB(249, 249, 164), RGB(255, 255, 0), RGB(205, 205, 48)}},
      {"Black", {RGB(120, 120, 120), RGB(70, 70, 70), RGB(0, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    MakeSheet(kSheetKindDocument, true, kDensityDialog);
    Set("TargetColor", c.target);
    const std::string colour = c.target;
    // A row fills level + 4 cells from the left: 3 gives 7, -3 gives 1 and 0 gives 4, the numbers
    // in "filled" below.
    SetInt(("LowDensity_" + colour).c_str(), 3);      // every cell
    SetInt(("MiddleDensity_" + colour).c_str(), -3);  // M3 only
    SetInt(("HighDensity_" + colour).c_str(), 0);     // M3 to Standard
    CBitmapCtrl_Indicator* indicator = Prepare();
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(indicator->IsPrepared());
    const host::Picture shot = Shot();
    const int filled[3] = {7, 1, 4};
    // Cells are numbered row by row, seven to a row. Cell 7 is the first of the Middle row and is
    // coloured; cells 8 to 13 are white, as that row has one filled cell.
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 7; ++column)
        EXPECT_EQ(CellColour(shot, *indicator, static_cast<size_t>(row * 7 + column)),
                  column < filled[row] ? c.fills[row] : kWhite)
            << "row " << row << " column " << column;
    const RECT& first = indicator->GetCell(0);
    EXPECT_EQ(PixelOf(shot, kIndicator, first.left, (first.top + first.bottom) / 2), kBlack)
        << "its border";
    EXPECT_EQ(PixelOf(shot, kIndicator, 0, 0), kBlack) << "the indicator's own border";
  }
}

TEST_F(IndicatorTest, CellsLieWhereTheirMarkersLie) {
  CBitmapCtrl_Indicator* indicator = Prepare();
  ASSERT_NE(indicator, nullptr);
  // The markers' ids run from 4220 to 4240 in cell order. Their corners arrive in screen
  // coordinates and are turned into the indicator's, in which GetCell answers.
  for (size_t i = 0; i < 21; ++i) {
    RECT marker{};
    GetWindowRect(m_screen->Item(4220 + static_cast<int>(i)), &marker);
    POINT corner{marker.left, marker.top};
    ScreenToClient(m_screen->Item(kIndicator), &corner);
    EXPECT_EQ(indicator->GetCell(i).left, corner.x) << i;
    EXPECT_EQ(indicator->GetCell(i).top, corner.y) << i;
  }
  // The loop would still pass if markers changed places in the dialog, since the cells follow
  // them; these two checks pin the reading order itself.
  EXPECT_LT(indicator->GetCell(0).left, indicator->GetCell(1).left) << "M3 before M2";
  EXPECT_LT(indicator->GetCell(0).top, indicator->GetCell(7).top) << "Low above Middle";
}

TEST_F(IndicatorTest, TolvarShowsLevelsOnlyWhileTheBalanceIsAdjusted) {
  Set("pfsst_DevicePF", "Tolvar");
  Set("AdjustColorBalance", "Off");
  Set("TargetColor", "Cyan");
  // Level 3 in all three rows would colour all 21 cells, so any cell that ignored the balance
  // switch would show up as not white.
  SetInt("LowDensity_Cyan", 3);
  SetInt("MiddleDensity_Cyan", 3);
  SetInt("HighDensity_Cyan", 3);
  CBitmapCtrl_Indicator* indicator = Prepare();
  ASSERT_NE(indicator, nullptr);
  host::Picture shot = Shot();
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(CellColour(shot, *indicator, i), kWhite) << i;
  Set("AdjustColorBalance", "On");
  // The same control is refreshed and painted again, and a new picture is taken, as the earlier
  // one holds the white cells.
  m_screen->Refresh();
  host::pump();
  shot = Shot();
  // Cell 20 is row 2, column 6, the last of the High row, and so has cyan's third fill.
  EXPECT_EQ(CellColour(shot, *indicator, 20), RGB(48, 205, 205));
}

}  // namespace
}  // namespace fc_graphics_test
