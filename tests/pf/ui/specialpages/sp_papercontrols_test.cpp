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

constexpr int kAddCovers = 1985, kAddInserts = 1986, kAddExceptions = 1987;

class SPPaperControlsTest : public pftest::ControlBenchTest {
 protected:
  void TearDown() override {
    DestroySPDisplayInfoMap();
    ControlBenchTest::TearDown();
  }
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_data.SetOptionString(feature, option), S_OK) << feature << " " << option;
  }
  /// Two selected inserts (or exceptions) opened for an edit: multi-edit.
  void MultiEdit(bool exceptions) {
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
    std::u16string name, option;
    m_data.GetFeatureDisplayName(feature, name);
    m_data.GetOptionDisplayName(feature, Current(feature), option);
    return RemoveAcceleratorMarks(name) + u": " + option + u"\r\n";
  }
  std::u16string Summary(int dialog, const char* name, int id) {
    MakeSheet(kSheetKindDocument, true, dialog);
    auto* box = Add<CEditBox_SPPaperSummary>(name);
    EXPECT_NE(box, nullptr) << name;
    if (box == nullptr) return {};
    box->Update();
    return m_screen->ItemText(id);
  }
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
    if (!path.empty()) host::scriptMenuChoice(std::move(path));
    menu->TrackAt(POINT{10, 10});
    const auto shown = host::shownMenus();
    return shown.empty() ? host::MenuRecord{} : shown.back();
  }
};

TEST_F(SPPaperControlsTest, SummaryShowsTheLinesTheSettingsCallFor) {
  Set("IsOpenAddExceptionsDialog", "False");
  // Three flags "On": no line, the no-change text.
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"})
    Set(flag, "On");
  EXPECT_EQ(Summary(kAddInserts, "EDT_D036_InsertPaperSummary", 6011), u"No Change");
  Set("SPPaperColorNoChange", "Off");
  EXPECT_EQ(Summary(kAddInserts, "EDT_D036_InsertPaperSummary", 6011), Line("SPPaperColor"));
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperTypeNoChange"}) Set(flag, "Off");
  // A sheet from the tray-8 inserter: only its name, outside Add Exceptions.
  Set("SPTray8Inserter2nd", "On");
  EXPECT_EQ(Summary(kAddCovers, "EDT_D035_BackCoverPaperSummary", 6006),
            u"Tray 8 Inserter (Back Cover)");
  Set("IsOpenAddExceptionsDialog", "True");
  EXPECT_EQ(Summary(kAddCovers, "EDT_D035_BackCoverPaperSummary", 6006),
            Line("SPPaperSize2nd") + Line("SPPaperColor2nd") + Line("SPPaperType2nd"));
  // The job's paper: the paper size unless the job is fitted to another one.
  Set("FitToNewPage", "Off");
  EXPECT_EQ(Summary(kAddExceptions, "EDT_D037_JobSettingReferenceSummary", 6027),
            Line("PaperSize") + Line("PaperColor") + Line("PaperType"));
  Set("FitToNewPage", "On");
  EXPECT_EQ(Summary(kAddExceptions, "EDT_D037_JobSettingReferenceSummary", 6027),
            Line("OutputPaperSize") + Line("PaperColor") + Line("PaperType"));
}

TEST_F(SPPaperControlsTest, MultiEditMenusStartWithNoChangeAndMapBehindTheSeparator) {
  MultiEdit(false);
  MakeSheet(kSheetKindDocument, true, kAddInserts);
  Set("SPPaperSizeNoChange", "On");
  const host::MenuRecord shown = Track("MN_InsertSelectPaper", {u"Paper Size", u"A5"});
  const auto& items = shown.items;
  const auto at = std::find(items.begin(), items.end(), u"Paper Size/No Change");
  ASSERT_NE(at, items.end()) << Join(shown);
  ASSERT_NE(at + 1, items.end());
  EXPECT_EQ(*(at + 1), u"Paper Size/-");
  EXPECT_EQ(*(at + 2), u"Paper Size/A4");
  EXPECT_EQ(Current("SPPaperSize"), "A5") << "the id behind the separator is one lower";
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "Off");
  // Outside multi-edit: no no-change entry, no separator.
  DestroySPDisplayInfoMap();
  const host::MenuRecord plain = Track("MN_InsertSelectPaper");
  EXPECT_EQ(std::count(plain.items.begin(), plain.items.end(), u"Paper Size/No Change"), 0);
  EXPECT_EQ(std::count(plain.items.begin(), plain.items.end(), u"No Change"), 0);
}

TEST_F(SPPaperControlsTest, NoChangeEntryIsCheckedOnlyWhileNoFlagIsOff) {
  MultiEdit(false);
  MakeSheet(kSheetKindDocument, true, kAddInserts);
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

TEST_F(SPPaperControlsTest, BackCoverPaperUnderBothCopiesToTheFront) {
  MakeSheet(kSheetKindDocument, true, kAddCovers);
  for (const char* cover : {"Both", "BothDifferent"}) {
    SCOPED_TRACE(cover);
    Set("CoverOptions", cover);
    Set("SPPaperType", "Plain");
    Set("SPPaperSize", "A4");
    Set("SPPaperSize2nd", "A5");
    Set("SPPaperColor2nd", "Yellow");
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
    Set("OpenSPAdvancedPaperSelection", "Off");
    Set("SPPaperColor", "White");
  }
}

TEST_F(SPPaperControlsTest, CustomSizeTextShowsMillimetres) {
  auto info = std::unique_ptr<CDspInfo_SPPaper>(CDspInfo_SPPaper::Create(&m_data));
  info->SetFeature("SPPaperSize");
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageWidth", 2100), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageLength", 2975), S_OK);
  uint32_t custom = info->GetOptionCount();
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i)
    if (info->GetOptionName(i) == "SpecifySize") custom = i;
  ASSERT_LT(custom, info->GetOptionCount());
  EXPECT_EQ(SPOptionDisplayText(&m_data, *info, custom, u"Custom %1 x %2 mm"),
            u"Custom 210 x 297 mm");
  EXPECT_EQ(SPOptionDisplayText(&m_data, *info, 0, u"A4 %1"), u"A4 %1")
      << "other options as they are";
}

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
  picture->Update();
  EXPECT_EQ(picture->GetBitmapId(), 40800u);
}

}  // namespace
}  // namespace sp_papercontrols_test
