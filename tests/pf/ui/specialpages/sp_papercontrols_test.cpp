// tests/pf/ui/specialpages/sp_papercontrols_test.cpp - the special-page paper controls
// The summary boxes on the sample's Add dialogs, the select-paper menus as a user opens
// them (host::shownMenus), the no-change entry, the custom size text and the duplex
// picture, over the real list model of key 0.

#include "qvui/specialpages/sp_dspinfo.h"

#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"

#include "control_bench.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sp_papercontrols_test {
namespace {

using namespace Qvpf;

// These tests set options in the bench's settings, build a sheet for one of the Add dialogs, and
// compare what a control or menu then shows or writes back. Settings outlive the sheet, so a test
// may set them before or after MakeSheet. Multi-edit is different: it lives in the list model of
// key 0, which the fixture fills and must destroy again. The second fixture puts papers in the
// trays on top of this, so that the same menus also list the device's papers.
constexpr int kAddCovers = 1985, kAddInserts = 1986, kAddExceptions = 1987;

// Helpers follow two paths. Summary builds a sheet and reads one box's text, while Track opens a
// menu on the sheet the test has already made and returns what was listed.
class SPPaperControlsTest : public pftest::ControlBenchTest {
 protected:
  // The list model hangs in a map reached through free functions, not in the fixture. Elements
  // left there would put the next test in multi-edit, so the map goes before the bench is torn
  // down.
  void TearDown() override {
    DestroySPDisplayInfoMap();
    ControlBenchTest::TearDown();
  }
  // The ASSERT leaves only this helper. A refused option is recorded as a failure, but the calling
  // test carries on with the old value.
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature << " " << option;
  }
  /// Two selected inserts (or exceptions) opened for an edit: multi-edit.
  void MultiEdit(bool exceptions) {
    // IsMultiEdit depends on this shared model and not on the sheet. Clear makes the two selected
    // elements, on pages 2 and 6, the whole list, and both kinds use the same open-dialog value 4.
    CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
    model->Clear();
    for (int page : {2, 6}) {
      if (exceptions)
        model->Elements().push_back(std::make_unique<CSP_ExceptionElement>(
            "A4", "White", "Plain", "mm", 2970, 2100, kSPSelected, "OneSided", page, page));
      else
        model->Elements().push_back(std::make_unique<CSP_InsertElement>(
            "After", "A4", "White", "Plain", "Off", "mm", 1, page, 2970, 2100, kSPSelected));
    }
    model->SetOpenDialog(4);
    ASSERT_TRUE(model->IsMultiEdit());
  }
  /// "Name: Option" of \p feature as the sample names them, without accelerator marks.
  std::u16string Line(const char* feature) {
    // Only the feature name loses its accelerator marks; the option text is taken as it comes. The
    // closing line break belongs to the result, so expected summaries are plain concatenations of
    // Line calls.
    std::u16string name, option;
    m_data.GetFeatureDisplayName(feature, name);
    m_data.GetOptionDisplayName(feature, Current(feature), option);
    return RemoveAcceleratorMarks(name) + u": " + option + u"\r\n";
  }
  // Each call makes a fresh sheet and box, so the text reflects the settings at the moment of the
  // call. The control's name and its item id must belong together: the box is added by the one and
  // read back by the other.
  std::u16string Summary(int dialog, const char* name, int id) {
    MakeSheet(kSheetKindDocument, true, dialog);
    auto* box = Add<CEditBox_SPPaperSummary>(name);
    EXPECT_NE(box, nullptr) << name;
    if (box == nullptr) return {};
    box->Update();
    return m_screen->ItemText(id);
  }
  // Each UTF-16 unit is cut down to one char. That is enough for the ASCII labels of these menus,
  // and the result serves only as failure text.
  static std::string Join(const host::MenuRecord& r) {
    std::string out;
    for (const std::u16string& item : r.items) out += std::string(item.begin(), item.end()) + "|";
    return out;
  }
  /// The last menu shown, after the factory's menu \p name was tracked with the choice
  /// \p path (none: the menu only looked at).
  host::MenuRecord Track(const char* name, std::vector<std::u16string> path = {}) {
    auto menu = MakeMenu(name);
    EXPECT_NE(menu, nullptr) << name;
    if (menu == nullptr) return {};
    menu->Build();
    // The choice has to be waiting before TrackAt runs, because the menu is answered while it is
    // being tracked. Without a path nothing is chosen and the settings stay as they are.
    if (!path.empty()) host::scriptMenuChoice(std::move(path));
    menu->TrackAt(POINT{10, 10});
    const auto shown = host::shownMenus();
    return shown.empty() ? host::MenuRecord{} : shown.back();
  }
};

// Walks one box after another through its cases. The order matters because settings carry over:
// the inserter step relies on all three no-change flags being "Off" by then, and the step after it
// on the inserter still being "On".
TEST_F(SPPaperControlsTest, SummaryShowsTheLinesTheSettingsCallFor) {
  Set("IsOpenAddExceptionsDialog", "False");
  // Three flags "On": no line, the no-change text.
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"})
    Set(flag, "On");
  EXPECT_EQ(Summary(kAddInserts, "EDT_D036_InsertPaperSummary", 6011), u"No Change");
  Set("SPPaperColorNoChange", "Off");
  // Each flag hides just its own line. With colour "Off" and size and type still "On", the colour
  // line is the whole text.
  EXPECT_EQ(Summary(kAddInserts, "EDT_D036_InsertPaperSummary", 6011), Line("SPPaperColor"));
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperTypeNoChange"}) Set(flag, "Off");
  // A sheet from the tray-8 inserter: only its name, outside Add Exceptions.
  Set("SPTray8Inserter2nd", "On");
  EXPECT_EQ(Summary(kAddCovers, "EDT_D035_BackCoverPaperSummary", 6006),
            u"Tray 8 Inserter (Back Cover)");
  // Same dialog number and same inserter setting as before, so it is this option alone that brings
  // the three paper lines back in place of the inserter's name.
  Set("IsOpenAddExceptionsDialog", "True");
  EXPECT_EQ(Summary(kAddCovers, "EDT_D035_BackCoverPaperSummary", 6006),
            Line("SPPaperSize2nd") + Line("SPPaperColor2nd") + Line("SPPaperType2nd"));
  // The job's paper: the paper size unless the job is fitted to another one.
  Set("FitToNewPage", "Off");
  EXPECT_EQ(Summary(kAddExceptions, "EDT_D037_JobSettingReferenceSummary", 6027),
            Line("PaperSize") + Line("PaperColor") + Line("PaperType"));
  // Only the size line changes its source, from PaperSize to OutputPaperSize. Colour and type are
  // read from the same features in both cases.
  Set("FitToNewPage", "On");
  EXPECT_EQ(Summary(kAddExceptions, "EDT_D037_JobSettingReferenceSummary", 6027),
            Line("OutputPaperSize") + Line("PaperColor") + Line("PaperType"));
}

// The separator takes up a place in the submenu but stands for no option. The submenu runs No
// Change, separator, A4, so an item behind the separator must be mapped one back; otherwise
// choosing A5 would set a different size.
TEST_F(SPPaperControlsTest, MultiEditMenusStartWithNoChangeAndMapBehindTheSeparator) {
  MultiEdit(false);
  MakeSheet(kSheetKindDocument, true, kAddInserts);
  Set("SPPaperSizeNoChange", "On");
  const host::MenuRecord shown = Track("MN_InsertSelectPaper", {u"Paper Size", u"A5"});
  const auto& items = shown.items;
  const auto at = std::find(items.begin(), items.end(), u"Paper Size/No Change");
  ASSERT_NE(at, items.end()) << Join(shown);
  ASSERT_NE(at + 1, items.end());
  // The record writes a submenu item as its parent's label, a slash and its own label, with "-"
  // for a separator.
  EXPECT_EQ(*(at + 1), u"Paper Size/-");
  EXPECT_EQ(*(at + 2), u"Paper Size/A4");
  EXPECT_EQ(Current("SPPaperSize"), "A5") << "the id behind the separator is one lower";
  // The flag was "On" before the menu opened, so choosing a real size must also have lowered it.
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "Off");
  // Outside multi-edit: no no-change entry, no separator.
  DestroySPDisplayInfoMap();
  // The sheet is the same one as before; only the model is gone. The menu must therefore look at
  // the model when it is made or opened, not when the sheet is built.
  const host::MenuRecord plain = Track("MN_InsertSelectPaper");
  EXPECT_EQ(std::count(plain.items.begin(), plain.items.end(), u"Paper Size/No Change"), 0);
  EXPECT_EQ(std::count(plain.items.begin(), plain.items.end(), u"No Change"), 0);
}

// The top-level No Change entry speaks for size, colour and type together. One flag "Off" is
// enough to uncheck it, and choosing it has to raise whichever flag was down.
TEST_F(SPPaperControlsTest, NoChangeEntryIsCheckedOnlyWhileNoFlagIsOff) {
  MultiEdit(false);
  MakeSheet(kSheetKindDocument, true, kAddInserts);
  // A missing label gives 0xFFFF, which has the MFS_CHECKED bit set. An entry that is not there
  // therefore fails the unchecked expectation instead of passing as an unchecked one.
  auto stateOf = [](const host::MenuRecord& r, const std::u16string& label) -> UINT {
    const auto at = std::find(r.items.begin(), r.items.end(), label);
    return at == r.items.end() ? 0xFFFF : r.states[static_cast<size_t>(at - r.items.begin())];
  };
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"})
    Set(flag, "On");
  Set("SPPaperColorNoChange", "Off");
  EXPECT_EQ(stateOf(Track("MN_InsertSelectPaper"), u"No Change") & MFS_CHECKED, 0u);
  // Choosing it raises the flag that was "Off".
  Track("MN_InsertSelectPaper", {u"No Change"});
  EXPECT_EQ(Current("SPPaperColorNoChange"), "On");
  EXPECT_EQ(stateOf(Track("MN_InsertSelectPaper"), u"No Change") & MFS_CHECKED,
            static_cast<UINT>(MFS_CHECKED));
}

// Under "Both" the two covers share one paper, so a type chosen for the back cover carries the
// back's size, colour and advanced setting to the front as well. Under "BothDifferent" the front
// must keep A4, White and Plain.
TEST_F(SPPaperControlsTest, BackCoverPaperUnderBothCopiesToTheFront) {
  MakeSheet(kSheetKindDocument, true, kAddCovers);
  for (const char* cover : {"Both", "BothDifferent"}) {
    SCOPED_TRACE(cover);
    Set("CoverOptions", cover);
    Set("SPPaperType", "Plain");
    Set("SPPaperSize", "A4");
    Set("SPPaperSize2nd", "A5");
    Set("SPPaperColor2nd", "Yellow");
    // This is the front cover's flag, although the menu is the back cover's. Choosing a paper type
    // lowers it under "BothDifferent" too, whereas choosing a tray there leaves it "On", as
    // ChosenTrayBecomesTheItemsPaperOrBothUnderBoth expects.
    Set("SPTray8Inserter", "On");
    Set("OpenSPAdvancedPaperSelection2nd", "On");
    const host::MenuRecord shown = Track("MN_BackCoverSelectPaper", {u"Paper Type", u"Recycled"});
    SCOPED_TRACE(Join(shown));
    EXPECT_EQ(Current("SPPaperType2nd"), "Recycled");
    const bool both = std::string(cover) == "Both";
    EXPECT_EQ(Current("SPPaperType"), both ? "Recycled" : "Plain");
    EXPECT_EQ(Current("SPPaperSize"), both ? "A5" : "A4");
    EXPECT_EQ(Current("SPPaperColor"), both ? "Yellow" : "White");
    EXPECT_EQ(Current("SPTray8Inserter"), "Off") << "a chosen paper is not the inserter's";
    EXPECT_EQ(Current("OpenSPAdvancedPaperSelection"), both ? "On" : "Off");
    // The "Both" pass leaves these two at "On" and "Yellow", and the head of the loop does not set
    // them. Without the reset, the "BothDifferent" pass would find the copied values and fail.
    Set("OpenSPAdvancedPaperSelection", "Off");
    Set("SPPaperColor", "White");
  }
}

// --- The paper in the device -------------------------------------------------------------

// Tray 1 (and the manual tray, tray 3) holds A4 white plain, tray 2 A5 yellow recycled.
const std::u16string kTrayA4 = u"A4, White, Plain";
// Size, colour and type in this order make up the menu label. The tests use the same string to
// find the item and to choose it.
const std::u16string kTrayA5 = u"A5, Yellow, Recycled";

class SPPaperInDeviceTest : public SPPaperControlsTest {
 protected:
  void SetUp() override {
    SPPaperControlsTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // checked before the bench's members are used.
    if (HasFatalFailure()) return;
    m_data.keptOptions["pfsst_FeatureSet"] = "QV";  // the device is asked by "GetTrayInfomation"
    Set("GetTrayInfomation", "On");
    // Only the size of tray 2 is set here. Its colour and type, and the papers of the other trays,
    // stand as the base fixture leaves them.
    Set("PaperSize_Tray2", "A5");
    // A flag that is "On" keeps every tray unchecked, so the tests start with all three down.
    for (const char* flag : kFlags) Set(flag, "Off");
  }
  static constexpr const char* kFlags[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange",
                                           "SPPaperTypeNoChange"};
  // Gives size, colour and type in the order of the expected lists. An empty suffix reads the
  // first paper, "2nd" the back cover's.
  std::vector<std::string> Paper(const char* suffix = "") {
    std::vector<std::string> out;
    for (std::string f : {"SPPaperSize", "SPPaperColor", "SPPaperType"})
      out.push_back(Current((f + suffix).c_str()));
    return out;
  }
  /// The menu \p name as a user opens it, once.
  host::MenuRecord Shown(const char* name) {
    // Unlike Track, this makes no Build call of its own, so the tray items must come from making
    // and opening the menu alone. An item added twice would show up in the count.
    auto menu = MakeMenu(name);
    EXPECT_NE(menu, nullptr) << name;
    if (menu == nullptr) return {};
    menu->TrackAt(POINT{10, 10});
    const auto shown = host::shownMenus();
    return shown.empty() ? host::MenuRecord{} : shown.back();
  }
  // 0xFFFF marks a label that is not in the menu, which the last check of the tray test relies on.
  // A label without a recorded state counts as 0, neither checked nor greyed.
  static UINT StateOf(const host::MenuRecord& r, const std::u16string& label) {
    const auto at = std::find(r.items.begin(), r.items.end(), label);
    if (at == r.items.end()) return 0xFFFF;
    const size_t i = static_cast<size_t>(at - r.items.begin());
    return i < r.states.size() ? r.states[i] : 0;
  }
};

TEST_F(SPPaperInDeviceTest, EachMenuListsTheTraysAndChecksItsPapersTray) {
  Set("SPPaperSize", "A4");
  Set("SPPaperColor", "White");
  Set("SPPaperType", "Plain");
  Set("SPPaperSize2nd", "A5");
  Set("SPPaperColor2nd", "Yellow");
  Set("SPPaperType2nd", "Recycled");
  struct Case {
    int dialog;
    const char* menu;
    std::u16string checked, plain;
  };
  // The two papers differ in all three features, so a menu reading the wrong one would check the
  // other tray. Only the back cover menu goes by the "2nd" features.
  for (const Case& c : {Case{kAddCovers, "MN_CoverSelectPaper", kTrayA4, kTrayA5},
                        Case{kAddCovers, "MN_BackCoverSelectPaper", kTrayA5, kTrayA4},
                        Case{kAddInserts, "MN_InsertSelectPaper", kTrayA4, kTrayA5},
                        Case{kAddExceptions, "MN_ExceptionSelectPaper", kTrayA4, kTrayA5}}) {
    SCOPED_TRACE(c.menu);
    MakeSheet(kSheetKindDocument, true, c.dialog);
    const host::MenuRecord shown = Shown(c.menu);
    SCOPED_TRACE(Join(shown));
    EXPECT_EQ(std::count(shown.items.begin(), shown.items.end(), kTrayA4), 1) << "trays 1, 3 once";
    EXPECT_EQ(StateOf(shown, c.checked) & MFS_CHECKED, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(StateOf(shown, c.plain) & MFS_CHECKED, 0u);
  }
  // A no-change flag "On": no tray is the paper.
  MakeSheet(kSheetKindDocument, true, kAddInserts);
  // The paper still reads A4, White, Plain and would match tray 1. The single colour flag is
  // enough to take the check away.
  Set("SPPaperColorNoChange", "On");
  EXPECT_EQ(StateOf(Shown("MN_InsertSelectPaper"), kTrayA4) & MFS_CHECKED, 0u);
  // The device may not be asked: no tray items.
  Set("GetTrayInfomation", "Off");
  const host::MenuRecord none = Shown("MN_InsertSelectPaper");
  EXPECT_EQ(StateOf(none, kTrayA4), 0xFFFFu) << Join(none);
}

TEST_F(SPPaperInDeviceTest, ChosenTrayBecomesTheItemsPaperOrBothUnderBoth) {
  struct Case {
    const char* covers;
    const char* menu;
    std::vector<std::string> first, second;
    const char *tray8, *tray8Second;
  };
  const std::vector<std::string> kA5 = {"A5", "Yellow", "Recycled"};
  const std::vector<std::string> kJob = {"A4", "White", "Plain"};
  // Columns three and four are the papers expected for front and back, the last two their inserter
  // flags. Under "Both", either menu must write both covers; otherwise the untouched cover keeps
  // the starting paper and its inserter flag stays "On".
  const Case kCases[] = {
      {"FrontOnly", "MN_CoverSelectPaper", kA5, kJob, "Off", "On"},
      {"BothDifferent", "MN_BackCoverSelectPaper", kJob, kA5, "On", "Off"},
      {"Both", "MN_BackCoverSelectPaper", kA5, kA5, "Off", "Off"},
      {"Both", "MN_CoverSelectPaper", kA5, kA5, "Off", "Off"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.covers) + " " + c.menu);
    MakeSheet(kSheetKindDocument, true, kAddCovers);
    Set("CoverOptions", c.covers);
    for (const char* suffix : {"", "2nd"}) {
      Set((std::string("SPPaperSize") + suffix).c_str(), "A4");
      Set((std::string("SPPaperColor") + suffix).c_str(), "White");
      Set((std::string("SPPaperType") + suffix).c_str(), "Plain");
      Set((std::string("SPTray8Inserter") + suffix).c_str(), "On");
    }
    // Raised on purpose, so that finding all three "Off" afterwards shows that the choice of a
    // tray lowered them.
    for (const char* flag : kFlags) Set(flag, "On");
    const host::MenuRecord shown = Track(c.menu, {kTrayA5});
    SCOPED_TRACE(Join(shown));
    EXPECT_EQ(Paper(), c.first);
    EXPECT_EQ(Paper("2nd"), c.second);
    EXPECT_EQ(Current("SPTray8Inserter"), c.tray8);
    EXPECT_EQ(Current("SPTray8Inserter2nd"), c.tray8Second);
    for (const char* flag : kFlags) EXPECT_EQ(Current(flag), "Off") << flag;
  }
}

// The stored sizes are tenths of a millimetre, and the text drops the fraction: 2100 gives 210,
// and 2975 gives 297 where rounding would give 298.
TEST_F(SPPaperControlsTest, CustomSizeTextShowsMillimetres) {
  auto info = std::unique_ptr<CDspInfo_SPPaper>(CDspInfo_SPPaper::Create(&m_data));
  info->SetFeature("SPPaperSize");
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageWidth", 2100), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageLength", 2975), S_OK);
  // Starts at the option count, which is no valid index. If "SpecifySize" is not in the list, the
  // value stays there and the ASSERT below stops the test before it is used.
  uint32_t custom = info->GetOptionCount();
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
    if (info->GetOptionName(i) == "SpecifySize") custom = i;
  ASSERT_LT(custom, info->GetOptionCount());
  EXPECT_EQ(SPOptionDisplayText(&m_data, *info, custom, u"Custom %1 x %2 mm"),
            u"Custom 210 x 297 mm");
  // The %1 in the text shows that placeholders are filled in for the custom size only; with option
  // 0 it has to come back untouched.
  EXPECT_EQ(SPOptionDisplayText(&m_data, *info, 0, u"A4 %1"), u"A4 %1")
      << "other options as they are";
}

// In multi-edit the picture's option list begins with an extra "NoChange" entry. Which picture is
// drawn then follows the flag, not just the duplex option.
TEST_F(SPPaperControlsTest, DuplexPictureShowsTheNoChangePicture) {
  MultiEdit(true);
  MakeSheet(kSheetKindDocument, true, kAddExceptions);
  Set("ExceptionDuplexNoChange", "On");
  auto* picture = Add<CSelectOptionBitmap_NoChange>("BMP_D037_ExceptionDuplex");
  ASSERT_NE(picture, nullptr);
  picture->Update();
  EXPECT_EQ(picture->GetDspInfo()->GetOptionName(0), "NoChange");
  EXPECT_EQ(picture->GetBitmapId(), 54227u);
  Set("ExceptionDuplexNoChange", "Off");
  Set("ExceptionDuplex", "OneSided");
  // The same control is reused, so Update has to read the flag and the option again and replace
  // the picture it chose before.
  picture->Update();
  EXPECT_EQ(picture->GetBitmapId(), 40800u);
}

}  // namespace
}  // namespace sp_papercontrols_test
