// tests/pf/ui/featurecontrols/fc_perfectbinding_test.cpp - creep, perfect-binding and
// finishing-size controls
// The creep unit buttons, paper type and margin range; the finishing width and length and
// the switch to the specified size; the cut-method pass with the shift defaults; the two
// picture tables; the summary list's rows, lengths, indents and marks, with the creep and
// summary dialogs' pictures.
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_radios.h"

#include "picture_bench.h"

#include "qvpf/cst.h"
#include "host/messagebox.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace fc_perfectbinding_test {
namespace {

using namespace Qvpf;

constexpr int kCreep = 1833, kBodyFinishing = 1834, kSummary = 1835;
constexpr int kPaperTypeBox = 4333, kMarginEdit = 4335, kUnitMm = 4338, kUnitInch = 4339,
              kWidthEdit = 4344, kCutBox = 4350, kSummaryList = 4360;

// A test stores its settings, calls Open to make the sheet, puts the control classes under test on
// it with Add, then calls InitDone and, where the screen has to follow the settings, Refresh. Some
// controls read settings when they are made, so a value stored after Add need not reach them.
class PerfectBindingTest : public pftest::PictureBenchTest {
 protected:
  void Open(int dialog, int dpi = 96) {
    host::setScreenDpi(dpi);
    MakeSheet(kSheetKindDocument, true, dialog);
  }
  /// Edit \p id gets \p text and loses the focus, as a user leaving it.
  void TypeAndLeave(int id, const std::u16string& text) {
    SetDlgItemTextW(m_screen->Dialog(), id, text.c_str());
    // Nothing here gives the edit the focus first, so taking it away need not bring a
    // notification. EN_KILLFOCUS is therefore sent by hand, packed as a real edit packs it: id in
    // the low word, code in the high word, window handle in LPARAM.
    SetFocus(nullptr);
    SendMessageW(m_screen->Dialog(), WM_COMMAND, MAKELONG(id, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(m_screen->Item(id)));
  }
  int32_t Int(const char* feature) {
    int32_t value = 0;
    EXPECT_EQ(m_data.GetOptionInt(feature, value), S_OK) << feature;
    return value;
  }
  /// Picks the listed item of combo box \p id whose text is \p text.
  void Choose(int id, const std::u16string& text) {
    // Starting at -1 searches the list from its first item. The match is on the whole text, and
    // CB_ERR, which is -1, comes back when no item has it; the assertion below then leaves this
    // helper, not the calling test.
    const LRESULT at = SendMessageW(m_screen->Item(id), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(at, 0);
    ASSERT_TRUE(host::choose(m_screen->Item(id), static_cast<int>(at)));
    host::pump();
  }
};

// --- Pictures ----------------------------------------------------------------------------

struct PictureCase {
  const char* name;
  const char* binding;
  const char* cut;
  uint32_t cutPicture, shiftPicture;
};
// The shift picture is 87 above the cut picture in each row, for example 28483 + 87 = 28570, so
// both tables follow the same layout in these cells. The last row takes a cut value outside the
// table and still expects a picture.
const PictureCase kPictures[] = {
    {"TopFace", "TopBind", "FACE", 28483, 28570},
    {"RightThreeEdges", "RightBind", "CutMinThreeEdges", 28487, 28574},
    {"LeftForeEdge", "LeftBind", "CutMinForeEdge", 28480, 28567},
    {"TopFullBleed", "TopBind", "FULLBLEED", 28484, 28571},
    {"RightOff", "RightBind", "OFF", 28485, 28572},
    {"OutsideTheTable", "TopBind", "NoCut", 28482, 28569},
};

class PictureTableTest : public PerfectBindingTest,
                         public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTableTest, BindingAndCutChooseTheCell) {
  const PictureCase& c = GetParam();
  Set("BindingPosition", c.binding);
  Set("CutMethod", c.cut);
  Open(kBodyFinishing);
  // Two control classes share one bitmap name, so a single pair of settings is checked against the
  // cut table and the shift table.
  auto* cut = Add<CBitmapCtrl_CutMethod>("BMP_C008_CutMethodBitmap");
  auto* shift = Add<CBitmapCtrl_FinishingSizeShift>("BMP_C008_CutMethodBitmap");
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(cut->GetBitmapId(), c.cutPicture);
  EXPECT_EQ(shift->GetBitmapId(), c.shiftPicture);
  EXPECT_TRUE(cut->NeedsRedraw(0, false));
}
INSTANTIATE_TEST_SUITE_P(Table, PictureTableTest, ::testing::ValuesIn(kPictures),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PerfectBindingTest, AutoCutFollowsTheEdgesOfBodyAndFinishing) {
  Set("BindingPosition", "LeftBind");
  Set("BodyPaperSize", "A4");
  Set("CutMethod", "Auto");
  Open(kBodyFinishing);
  auto* cut = Add<CBitmapCtrl_CutMethod>("BMP_C008_CutMethodBitmap");
  ASSERT_NE(cut, nullptr);
  struct Row {
    int32_t width, length;
    uint32_t index;
  };
  // A4 is 210 x 297 mm; with "Auto" the finishing size is the typed width and length.
  for (const Row& r : {Row{2100, 2970, 0}, Row{2000, 2970, 1}, Row{2000, 2800, 2}}) {
    // Sizes are in tenths of a millimetre. 2100 x 2970 equals the body, so nothing is cut: 0. With
    // 2000 the width alone is shorter: 1. With 2000 x 2800 both edges are shorter: 2.
    ASSERT_EQ(m_data.SetOptionInt("FinishingSizeWidth", r.width), S_OK);
    ASSERT_EQ(m_data.SetOptionInt("FinishingSizeLength", r.length), S_OK);
    EXPECT_EQ(cut->GetCutIndex(), r.index) << r.width << " x " << r.length;
  }
  // A longer finishing edge has no bleed mode: index 0.
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeWidth", 2000), S_OK);
  // 310 mm is longer than A4's 297 mm, so the shorter width, which alone would give index 1, no
  // longer counts.
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeLength", 3100), S_OK);
  EXPECT_EQ(cut->GetCutIndex(), 0u);
  EXPECT_EQ(cut->GetTableBitmapId(3, 1), 28469u) << "an index above 2: the first cell";
}

// --- The cut method's pass ---------------------------------------------------------------

TEST_F(PerfectBindingTest, CutMethodChangeSetsTheShiftDefaultsInTheSamePass) {
  Set("CutMethod", "OFF");
  Set("EnableFinishingSizeShift", "On");
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeShift_Fore", 30), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("CoverPositionShift_Horizontal", -12), S_OK);
  Open(kBodyFinishing);
  auto* box = Add<CComboBox_CutMethod>("CMB_C008_CutMethod");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  host::clearMessageBoxes();
  // The count is taken after InitDone, so the passes made while the dialog starts stay out of the
  // comparison; earlier message boxes are cleared for the same reason.
  const int passes = m_screen->RefreshPasses();
  Choose(kCutBox, u"Face Cut");
  EXPECT_EQ(Current("CutMethod"), "FACE");
  EXPECT_EQ(Current("EnableFinishingSizeShift"), "Off");
  EXPECT_EQ(Int("FinishingSizeShift_Fore"), 0);
  EXPECT_EQ(Int("CoverPositionShift_Horizontal"), 0);
  EXPECT_EQ(m_screen->RefreshPasses(), passes + 1);
  EXPECT_TRUE(host::messageBoxes().empty()) << "a silent change";
  // The handler's own answer: all 16 settings, after the choice.
  CCstHandler_CutMethod* handler = box->GetConstraintHandler();
  ASSERT_NE(handler, nullptr);
  CFinalSolutionsInfo solutions;
  // CutMethod now holds "FACE". Asking for "FULLBLEED" is a change, so the answer lists the shift
  // defaults; asking for "FACE" below still succeeds but leaves the vertical shift out.
  ASSERT_TRUE(handler->GetFinalSolutions(0, 0, "CutMethod", "FULLBLEED", solutions));
  EXPECT_TRUE(solutions.Contains("CoverPositionShift_Vertical", "0"));
  EXPECT_TRUE(solutions.Contains("EnableTrimAngleShift_Fore", "Off"));
  CFinalSolutionsInfo same;
  ASSERT_TRUE(handler->GetFinalSolutions(0, 0, "CutMethod", "FACE", same));
  EXPECT_FALSE(same.Contains("CoverPositionShift_Vertical", "0")) << "no change";
  EXPECT_FALSE(handler->IsCutMethodChange("BindingPosition", "TopBind"));
}

// --- Finishing width and length ----------------------------------------------------------

TEST_F(PerfectBindingTest, TypedWidthSwitchesToTheSpecifiedSizeOnlyWhenItDiffers) {
  Set("PerfectBindingUnits", "Millimeter");
  Set("FinishingSize", "A5");
  Set("CenterPaperSize", "BodyPaperSize");
  Open(kBodyFinishing);
  auto* width = Add<CSpinEditBox_FinishingSizeWidth>("SPN_C008_FinishingSizeWidth", 1, 10, true);
  auto* length = Add<CSpinEditBox_FinishingSizeLength>("SPN_C008_FinishingSizeLength", 1, 10, true);
  ASSERT_NE(width, nullptr);
  ASSERT_NE(length, nullptr);
  m_screen->InitDone();
  // The refresh copies the measures of a standard size into the width and length settings: A5
  // gives 1480 and 2100 tenths of a millimetre, and the width is shown as 148.0 in the edit.
  m_screen->Refresh();
  EXPECT_EQ(Int("FinishingSizeWidth"), 1480) << "A5's width";
  EXPECT_EQ(Int("FinishingSizeLength"), 2100);
  EXPECT_EQ(m_screen->ItemText(kWidthEdit), u"148.0");
  // The blanks are dropped and the number is compared as 1480 tenths, so leaving the edit with an
  // equal value must not replace "A5".
  TypeAndLeave(kWidthEdit, u"  148.0 ");
  EXPECT_EQ(Current("FinishingSize"), "A5") << "the same width";
  EXPECT_EQ(Current("CenterPaperSize"), "BodyPaperSize");
  // 150 mm is 1500 tenths and differs from 1480. Leaving the edit then changes three settings at
  // once: the size becomes "SpecifySize", the centre paper follows the finishing size, and the
  // width takes the typed value.
  TypeAndLeave(kWidthEdit, u"150");
  EXPECT_EQ(Current("FinishingSize"), "SpecifySize");
  EXPECT_EQ(Current("CenterPaperSize"), "FinishingSize");
  EXPECT_EQ(Int("FinishingSizeWidth"), 1500);
  m_screen->Refresh();
  EXPECT_EQ(Int("FinishingSizeWidth"), 1500) << "the specified size keeps the typed width";
  Set("PerfectBindingUnits", "Inches");
  EXPECT_EQ(width->GetUnitCode(), 1);
}

// --- Body and finishing size lists ------------------------------------------------------

/// The texts of combo box \p box's rows.

bool HasRow(const std::vector<std::u16string>& rows, const std::u16string& text) {
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

TEST_F(PerfectBindingTest, CustomEntriesShowTheSizeTheyStandFor) {
  constexpr int kBodyBox = 4340, kFinishingBox = 4342;
  struct Case {
    const char* cut;
    const char16_t* finishing;
  };
  // "Auto": the typed width and length in whole millimetres; a three-edge cut trims 60 and
  // 80 tenths of a millimetre off the body's A4 edges.
  for (const Case& c : {Case{"Auto", u"Custom Size (207 x 293 mm)"},
                        Case{"CutMinThreeEdges", u"Custom Size (204 x 289 mm)"}}) {
    SCOPED_TRACE(c.cut);
    Set("BodyPaperSize", "A4");
    Set("FinishingSize", "SpecifySize");
    // With the three-edge cut the typed size is not used: 2100 - 60 = 2040 and 2970 - 80 = 2890
    // tenths are shown as 204 x 289 mm.
    Set("CutMethod", c.cut);
    // These values tell truncation from rounding: 2075 and 2939 tenths give 207 and 293 mm, where
    // rounding would give 208 and 294.
    ASSERT_EQ(m_data.SetOptionInt("FinishingSizeWidth", 2075), S_OK);
    ASSERT_EQ(m_data.SetOptionInt("FinishingSizeLength", 2939), S_OK);
    ASSERT_EQ(m_data.SetOptionInt("CustomPageWidth", 1000), S_OK);
    ASSERT_EQ(m_data.SetOptionInt("CustomPageLength", 1485), S_OK);
    Open(kBodyFinishing);
    ASSERT_NE(Add<CComboBox_PerfectBindingPaperSize>("CMB_C008_BodyPaperSize"), nullptr);
    ASSERT_NE(Add<CComboBox_PerfectBindingPaperSize>("CMB_C008_FinishingSize"), nullptr);
    m_screen->InitDone();
    m_screen->Refresh();
    const std::vector<std::u16string> finishing = host::comboItems(m_screen->Item(kFinishingBox));
    EXPECT_TRUE(HasRow(finishing, c.finishing)) << finishing.size() << " rows";
    EXPECT_TRUE(HasRow(finishing, u"A4 (210 x 297 mm)")) << "a standard size by its name";
    const std::vector<std::u16string> body = host::comboItems(m_screen->Item(kBodyBox));
    EXPECT_TRUE(HasRow(body, u"Custom Size (100 x 148 mm)")) << "the body's is the paper's";
  }
}

// --- Creep -------------------------------------------------------------------------------

TEST_F(PerfectBindingTest, CreepOffGreysTheUnitButtons) {
  Set("Creep", "On");
  Open(kCreep);
  auto* units = Add<CRadioButtons_CreepSettingUnits>("RBN_D078_Units");
  ASSERT_NE(units, nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // Enabled first, so the greyed state below is shown to come from switching the creep off.
  EXPECT_TRUE(IsWindowEnabled(m_screen->Item(kUnitMm)));
  Set("Creep", "Off");
  m_screen->Refresh();
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kUnitMm)));
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(kUnitInch)));
  ASSERT_NE(units->GetConstraintHandler(), nullptr);
  EXPECT_EQ(units->GetConstraintHandler()->GetFeatureState("CreepUnits"), kCstDimOut);
}

TEST_F(PerfectBindingTest, CreepSizeFollowsThePaperType) {
  Set("CreepPaperType", "Normal");
  // 9 is neither of the two sizes the box writes, 2 for normal and 3 for thick paper, so the first
  // check proves that the refresh wrote the setting.
  ASSERT_EQ(m_data.SetOptionInt("CreepSize", 9), S_OK);
  Open(kCreep);
  auto* box = Add<CComboBox_CreepPaperType>("CMB_D078_CreepPaperType");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(Int("CreepSize"), 2) << "the refresh applies the normal size";
  Choose(kPaperTypeBox, u"Thick");
  EXPECT_EQ(Int("CreepSize"), 3);
  // "Coated" has no size of its own, so the 3 written for "Thick" stays.
  Choose(kPaperTypeBox, u"Coated");
  EXPECT_EQ(Int("CreepSize"), 3) << "a third type changes nothing";
  // Sizes are read once, when the box is made.
  ASSERT_EQ(m_data.SetOptionInt("ThickPaperCreepSize", 7), S_OK);
  // Coming from "Coated" this is a new choice, and the box writes the thick size it read when it
  // was made: 3, not the 7 stored since.
  Choose(kPaperTypeBox, u"Thick");
  EXPECT_EQ(Int("CreepSize"), 3);
}

TEST_F(PerfectBindingTest, CreepMarginRangeIsWidenedByHalfTheLastDigit) {
  Set("Units", "Millimeter");
  ASSERT_EQ(m_data.SetOptionInt("CreepMarginSize", 20), S_OK);
  Open(kCreep);
  auto* box = Add<CSpinEditBox_CreepMarginSize>("SPN_D078_CreepMarginSize", 0, 10, true);
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  int32_t maximum = 0, minimum = 0;
  // The limits are in tenths of a millimetre while the edit shows whole millimetres, so half of
  // its last digit is 5. The maximum of 100 becomes 105 and the minimum of 0 stays.
  box->GetDisplayRange(maximum, minimum);
  EXPECT_EQ(maximum, 105);
  EXPECT_EQ(minimum, 0);
  int32_t negative = -40;
  // Widening goes away from zero: -40 - 5 = -45.
  box->WidenLimit(negative);
  EXPECT_EQ(negative, -45);
  host::clearMessageBoxes();
  TypeAndLeave(kMarginEdit, u"10");
  EXPECT_EQ(Int("CreepMarginSize"), 100);
  EXPECT_TRUE(host::messageBoxes().empty());
  // 110 tenths is above 105, so the earlier 100 is kept and one message box appears. The 100 typed
  // before is inside the range.
  TypeAndLeave(kMarginEdit, u"11");
  EXPECT_EQ(Int("CreepMarginSize"), 100);
  EXPECT_EQ(host::messageBoxes().size(), 1u) << "11 mm is refused";
}

// --- The summary -------------------------------------------------------------------------

struct LengthCase {
  const char* name;
  const char* units;
  const char* value;
  const char16_t* text;
};
// Stored values are tenths of a millimetre. Millimetres show one decimal: 2105 is 210.5, and 0x64,
// which is 100, is 10.0. Inches divide by 254 and show two decimals: 2105 / 254 = 8.287, shown as
// 8.29, and 127 / 254 = 0.50.
const LengthCase kLengths[] = {
    {"Millimetres", "Millimeter", "2105", u"210.5 mm"},
    {"Inches", "Inches", "2105", u"8.29 in."},
    {"Negative", "Millimeter", "-15", u"-1.5 mm"},
    {"Hexadecimal", "Millimeter", "0x64", u"10.0 mm"},
    {"RoundsHalfUp", "Inches", "127", u"0.50 in."},
};

class SummaryLengthTest : public PerfectBindingTest,
                          public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SummaryLengthTest, LengthInTheChosenUnit) {
  Set("PerfectBindingUnits", GetParam().units);
  Open(kSummary);
  auto* list = Add<CListBox_PB_Summary>("LST_C010_PerfectBindingSettingSummary");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->FormatLength(GetParam().value, 1), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Lengths, SummaryLengthTest, ::testing::ValuesIn(kLengths),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PerfectBindingTest, SummaryRowsIndentsAndExtent) {
  Set("PerfectBindingUnits", "Millimeter");
  Set("FinishingSize", "SpecifySize");
  Set("CutMethod", "FACE");
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeWidth", 2105), S_OK);
  Open(kSummary);
  auto* list = Add<CListBox_PB_Summary>("LST_C010_PerfectBindingSettingSummary");
  ASSERT_NE(list, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(list->GetRowText(0), u"Finishing Size: Custom Size (210.5 x 293.0 mm)")
      << "the custom size's name filled, not its placeholders";
  EXPECT_EQ(list->GetRowText(1), u"Finishing Width: 210.5 mm");
  EXPECT_EQ(list->GetRowText(3), u"Cut Method: Face Cut");
  EXPECT_EQ(list->GetRowText(8), u"Trim Angle Shift") << "no such setting: the title alone";
  const int icon = GetSystemMetrics(SM_CXSMICON);
  for (auto [option, indent] :
       {std::pair{0u, 1}, std::pair{1u, icon + 2}, std::pair{6u, 2 * icon + 2}}) {
    // GetIndent writes over left, so it starts at 1 for each option. With a small icon 16 pixels
    // wide the three options come out at 1, 18 and 34.
    int32_t left = 1;
    list->GetIndent(option, left);
    EXPECT_EQ(left, indent) << option;
  }
  const auto extent = SendMessageW(m_screen->Item(kSummaryList), LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_EQ(extent, list->GetFirstValue());
  // Text widths are measured without the indent; the indent of a row one level in, icon + 2, is
  // added once at the end.
  int32_t widest = 0;
  for (uint32_t row = 0; row < 9; ++row)
    widest = std::max(widest, list->MeasureText(list->GetRowText(row)));
  EXPECT_EQ(extent, widest + icon + 2) << "the widest row with its icon";
  EXPECT_GT(list->GetSecondValue(), 0) << "the client width at the first refill";
  // A selection notice is built by hand and passed straight to the control. It answers 0 and the
  // setting keeps its value, since the list is there for reading.
  CMsgInfo select(WM_COMMAND, MAKELONG(kSummaryList, LBN_SELCHANGE), 0, m_screen->Dialog());
  EXPECT_EQ(list->OnCommand(select), 0);
  EXPECT_EQ(Current("PerfectBindingSummary"), "FinishingSize") << "rows choose nothing";
}

// --- Pictures ----------------------------------------------------------------------------

TEST_F(PerfectBindingTest, GoldenSummaryWithIndentsAndAMarkedRow) {
  Set("PerfectBindingUnits", "Millimeter");
  Set("FinishingSize", "SpecifySize");
  Set("BindingPosition", "TopBind");
  Set("CutMethod", "FACE");
  Set("FinishingSize", "A5");
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeWidth", 2105), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("FinishingSizeShift_Fore", -15), S_OK);
  Open(kSummary);
  ASSERT_NE(Add<CListBox_PB_Summary>("LST_C010_PerfectBindingSettingSummary"), nullptr);
  Show();
  // An empty answer means the picture matches; otherwise the text says what went wrong and is
  // printed with the failure.
  const std::string why = MatchReviewed("fc_pb_summary");
  EXPECT_TRUE(why.empty()) << why;
}

TEST_F(PerfectBindingTest, GoldenCreepDialog) {
  Set("Creep", "Off");
  Set("CreepPaperType", "Thick");
  Set("Units", "Millimeter");
  Open(kCreep);
  ASSERT_NE(Add<CComboBox>("CMB_D078_Creep"), nullptr);
  ASSERT_NE(Add<CComboBox_CreepPaperType>("CMB_D078_CreepPaperType"), nullptr);
  ASSERT_NE(Add<CSpinEditBox_CreepMarginSize>("SPN_D078_CreepMarginSize", 0, 10, true), nullptr);
  ASSERT_NE(Add<CRadioButtons_CreepSettingUnits>("RBN_D078_Units"), nullptr);
  Show();
  EXPECT_EQ(m_screen->ItemText(kMarginEdit), u"2") << "20 tenths of a millimetre";
  const std::string why = MatchReviewed("fc_creep");
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace fc_perfectbinding_test
