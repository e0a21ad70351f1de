// tests/pf/ui/layout/booklet_dialogs_test.cpp - the booklet and finishing dialogs
// The subset limit as the sample's constraint engine applies it through the booklet
// creation dialog (1975) and the folding dialog (1978), the units and the centre margin
// in inches, the separator page list (the syntax as a table, the dialog 1976 as a user
// types), the folding titles' state and every dialog's open setting, each dialog opened
// and played as a user does.
#include "qvpf/cst.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/layout/separators.h"

#include "screen_bench.h"

#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace booklet_dialogs_test {
namespace {

using namespace Qvpf;

// Dialog 1975: subsets, sheets per subset, finishing, centre margin, units.
constexpr int kNoSubsets = 5801, kCustomSubsets = 5803, kSheets = 5805, kFinishingOff = 5807,
              kFoldAndStaple = 5809, kMarginWidth = 5812, kMarginUnit = 5814, kUnitMm = 5816;
// Dialog 1976: the separator pages. Dialog 1978: folding.
constexpr int kSeparatorPages = 5833, kBiFoldAndStaple = 5854, kZTriFoldTitle = 5870;

// Each Run builds a new dialog object over the same m_sd, so a later Run opens with what an
// earlier one stored. Tests prepare settings with Set and SetInt, act inside the dialog through a
// script, and read the settings again afterwards.
class BookletDialogsTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    host::setUserLocale(0x0407);  // metric: the dialogs open in millimetres
    host::clearMessageBoxes();
  }
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(m_sd.SetOptionString(feature, option), S_OK) << feature;
  }
  void SetInt(const char* feature, int32_t value) {
    ASSERT_EQ(m_sd.SetOptionInt(feature, value), S_OK) << feature;
  }
  int32_t Int(const char* feature) {
    int32_t value = -1;
    m_sd.GetOptionInt(feature, value);
    return value;
  }
  /// A booklet in custom subsets of \p sheets, folded and stapled, in \p pdl.
  void Booklet(const char* pdl, int32_t sheets) {
    Set("PDLKind", pdl);
    Set("PageLayout", "Booklet");
    Set("BookletFinishing", "FoldAndStaple");
    // Divide stays at "NoSubsets" here. The tests turn "CustomSubsets" on themselves, by a click
    // or by Set, so a count over the limit can be in place before the limit is asked for.
    Set("Divide", "NoSubsets");
    SetInt("SheetsPerSubsets", sheets);
  }
  /// Opens dialog \p D of \p name and runs \p script in it; then Cancel ends it unless
  /// \p cancel is false.
  template <class D = CDlgBookletCreation>
  INT_PTR Run(const char* name, const std::function<void(HWND)>& script, bool cancel = true) {
    D dialog(m_info.get(), &m_sd, name, true);
    // The script has to be registered before Open, which returns when the dialog has ended. It
    // refers to the locals of Run, and they outlive that call.
    host::scriptDialog([&](HWND window) {
      host::pump();
      script(window);
      host::pump();
      // Cancel does not take back what the script changed: the tests read the new settings after
      // it. With cancel false the script has to close the dialog itself, as the OK tests do, or
      // Open would not return.
      if (cancel) host::click(GetDlgItem(window, IDCANCEL));
    });
    return dialog.Open();
  }
  /// Types \p text into the edit \p id a key at a time, then moves the focus on.
  static void Enter(HWND dialog, int id, std::u16string_view text, int next) {
    HWND edit = GetDlgItem(dialog, id);
    host::focus(edit);
    // Selecting the whole text and deleting it makes the typed text replace the old one. With an
    // empty text the field is left empty.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    host::key(edit, VK_DELETE);
    // One character per call, so the edit handles each key with the part typed so far, as with a
    // keyboard.
    for (size_t i = 0; i < text.size(); ++i) host::type(edit, text.substr(i, 1));
    host::focus(GetDlgItem(dialog, next));
    host::pump();
  }
  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> out;
    for (const host::MessageBoxRecord& box : host::messageBoxes())
      out.push_back(box.caption + u"|" + box.text);
    return out;
  }
};

// --- The subset limit -----------------------------------------------------------------------

TEST_F(BookletDialogsTest, PsCustomSubsetsOverTheLimitLowersTheSheetsSilently) {
  // 20 sheets is over the limit of 15. With "PS" the click is accepted and the count drops to 15
  // without a question; with "PLW" the same click asks first.
  Booklet("PS", 20);
  Run("DLG_D016_BookletCreation", [](HWND d) { host::click(GetDlgItem(d, kCustomSubsets)); });
  EXPECT_EQ(Setting("Divide"), "CustomSubsets");
  EXPECT_EQ(Int("SheetsPerSubsets"), 15);
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(BookletDialogsTest, SheetsAtTheLimitPassEverywhere) {
  for (const char* pdl : {"PS", "PLW"}) {
    Booklet(pdl, 15);
    Run("DLG_D016_BookletCreation", [](HWND d) { host::click(GetDlgItem(d, kCustomSubsets)); });
    EXPECT_EQ(Setting("Divide"), "CustomSubsets") << pdl;
    EXPECT_EQ(Int("SheetsPerSubsets"), 15) << pdl;
    // The finishing is turned off with "CustomSubsets" still set, so the second run reaches the
    // same combination from the other side.
    Set("BookletFinishing", "Off");
    Run("DLG_D016_BookletCreation", [](HWND d) { host::click(GetDlgItem(d, kFoldAndStaple)); });
    EXPECT_EQ(Setting("BookletFinishing"), "FoldAndStaple") << pdl;
    EXPECT_EQ(Int("SheetsPerSubsets"), 15) << pdl;
  }
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(BookletDialogsTest, PlwAsksFirstWithTheFourSettingsAndDecliningKeepsDivide) {
  Booklet("PLW", 20);
  // The decorator is asked directly first, over the engine the dialog uses. CheckOption and
  // GetFinalSolutions describe the choice without making it, so Divide is still "NoSubsets" when
  // the dialog opens.
  CCstHandler_Divide divide(m_sd.GetCstHandler(), &m_sd);
  CWhyCstInfo why;
  ASSERT_TRUE(divide.CheckOption(0, 0, "Divide", "CustomSubsets", why, false));
  EXPECT_EQ(why.GetState(), kCstSelectionChange);
  std::vector<std::string> listed;
  for (const CWhyCstInfo::Setting& s : why.GetConstrainingSettings())
    listed.push_back(s.feature + "=" + s.option + "/" + std::to_string(s.state));
  // The order counts in this comparison. "Divide" is listed with the option being asked for,
  // "CustomSubsets", not with the stored "NoSubsets"; the other three show stored values.
  EXPECT_EQ(listed, (std::vector<std::string>{"SheetsPerSubsets=20/0", "PageLayout=Booklet/0",
                                              "Divide=CustomSubsets/0",
                                              "BookletFinishing=FoldAndStaple/0"}));
  CFinalSolutionsInfo solutions;
  ASSERT_TRUE(divide.GetFinalSolutions(0, 0, "Divide", "CustomSubsets", solutions));
  EXPECT_TRUE(solutions.Contains("SheetsPerSubsets", "15"));

  // The answer has to wait in the queue before the dialog opens, since the box comes up inside the
  // click.
  host::queueMessageBoxAnswer(IDCANCEL);
  Run("DLG_D016_BookletCreation", [](HWND d) { host::click(GetDlgItem(d, kCustomSubsets)); });
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(Setting("Divide"), "NoSubsets");
  EXPECT_EQ(Int("SheetsPerSubsets"), 20);
}

TEST_F(BookletDialogsTest, PlwFoldAndStapleOverTheLimitHasNoRule) {
  Booklet("PLW", 20);
  // Stored directly, without the dialog, so 20 sheets and "CustomSubsets" stand side by side
  // before the finishing is chosen.
  Set("Divide", "CustomSubsets");
  Set("BookletFinishing", "Off");
  CCstHandler_BookletFinishing finishing(m_sd.GetCstHandler(), &m_sd);
  // The plain engine and the decorator are asked the same question; equal states show that the
  // decorator adds no rule for "PLW".
  CWhyCstInfo plain, decorated;
  ASSERT_TRUE(
      m_sd.GetCstHandler()->CheckOption(0, 0, "BookletFinishing", "FoldAndStaple", plain, false));
  ASSERT_TRUE(finishing.CheckOption(0, 0, "BookletFinishing", "FoldAndStaple", decorated, false));
  EXPECT_EQ(decorated.GetState(), plain.GetState());
  Run("DLG_D025_BookletFinishing", [](HWND d) { host::click(GetDlgItem(d, kFoldAndStaple)); });
  EXPECT_EQ(Setting("BookletFinishing"), "FoldAndStaple");
  EXPECT_EQ(Int("SheetsPerSubsets"), 20);
  // With "PS" the same choice is taken and the sheets drop to the limit.
  Set("PDLKind", "PS");
  // The run before left "FoldAndStaple" set. Turned off again, it gives the click something to
  // change, and the count is still 20.
  Set("BookletFinishing", "Off");
  Run("DLG_D025_BookletFinishing", [](HWND d) { host::click(GetDlgItem(d, kFoldAndStaple)); });
  EXPECT_EQ(Setting("BookletFinishing"), "FoldAndStaple");
  EXPECT_EQ(Int("SheetsPerSubsets"), 15);
}

TEST_F(BookletDialogsTest, TypingSheetsOverTheLimitTurnsFinishingAndFoldingOff) {
  Booklet("PS", 10);
  Set("Divide", "CustomSubsets");
  Set("FoldingType", "BiFoldMutiple");
  // Here the count is the newest choice, so it wins: 20 stays and the finishing and the folding
  // give way. In the click tests with "PS" the count gives way instead.
  Run("DLG_D016_BookletCreation", [](HWND d) { Enter(d, kSheets, u"20", kNoSubsets); });
  EXPECT_EQ(Int("SheetsPerSubsets"), 20);
  EXPECT_EQ(Setting("BookletFinishing"), "Off");
  EXPECT_EQ(Setting("FoldingType"), "Off");
  // Fifteen is within the limit: the finishing stays.
  Set("BookletFinishing", "FoldAndStaple");
  Run("DLG_D016_BookletCreation", [](HWND d) { Enter(d, kSheets, u"15", kNoSubsets); });
  EXPECT_EQ(Int("SheetsPerSubsets"), 15);
  EXPECT_EQ(Setting("BookletFinishing"), "FoldAndStaple");
}

// --- Units and the centre margin ------------------------------------------------------------

TEST_F(BookletDialogsTest, UnitsFollowTheLayoutAndTheUnitTextTheMargin) {
  Set("PageLayout", "None");
  Set("CenterMargin", "Off");
  // The unit buttons go by PageLayout and the unit text by CenterMargin; each is greyed by its own
  // setting.
  Run("DLG_D016_BookletCreation", [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kUnitMm)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kMarginUnit)));
  });
  Set("PageLayout", "Booklet");
  Set("CenterMargin", "On");
  Run("DLG_D025_BookletFinishing", [](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kUnitMm)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kMarginUnit)));
  });
}

struct MarginCase {
  const char* name;
  int32_t stored;
  const char16_t* shown;
};

// In inches: 130 and 127 tenths of a millimetre round to 0.5 in; the maximum, 300 (1.18
// in), is truncated to 1.1 rather than rounded to 1.2, and the minimum 0 shows 0.0.
const MarginCase kMargins[] = {
    {"Stored130", 130, u"0.5"},        {"Stored127", 127, u"0.5"}, {"Stored140", 140, u"0.6"},
    {"MaximumTruncated", 300, u"1.1"}, {"Minimum", 0, u"0.0"},
};

class MarginInchesTest : public BookletDialogsTest,
                         public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MarginInchesTest, ShowsTheStoredWidthInTenthsOfAnInch) {
  m_sd.answers["Units"] = "Inches";
  Set("PageLayout", "Booklet");
  Set("CenterMargin", "On");
  SetInt("CenterMarginWidth", GetParam().stored);
  Run("DLG_D016_BookletCreation",
      [](HWND d) { EXPECT_EQ(host::itemText(d, kMarginWidth), GetParam().shown); });
}

INSTANTIATE_TEST_SUITE_P(Widths, MarginInchesTest, ::testing::ValuesIn(kMargins),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BookletDialogsTest, AnInchEntryIsStoredAsWholeMillimetres) {
  m_sd.answers["Units"] = "Inches";
  Set("PageLayout", "Booklet");
  Set("CenterMargin", "On");
  // 0.5 in is 12.7 mm, rounded to 13 whole millimetres and stored as 130. That equals the first
  // row of kMargins, so the value shows as 0.5 again on reopening.
  Run("DLG_D016_BookletCreation", [](HWND d) { Enter(d, kMarginWidth, u"0.5", kNoSubsets); });
  EXPECT_EQ(Int("CenterMarginWidth"), 130);
  // In millimetres the number is whole millimetres of the stored tenths.
  m_sd.answers.erase("Units");
  Run("DLG_D016_BookletCreation", [](HWND d) {
    EXPECT_EQ(host::itemText(d, kMarginWidth), u"13");
    Enter(d, kMarginWidth, u"21", kNoSubsets);
  });
  EXPECT_EQ(Int("CenterMarginWidth"), 210);
}

TEST_F(BookletDialogsTest, PointsShowAndStoreNothing) {
  m_sd.answers["Units"] = "Point";
  Set("PageLayout", "Booklet");
  Set("CenterMargin", "On");
  SetInt("CenterMarginWidth", 130);
  Run("DLG_D016_BookletCreation", [](HWND d) {
    // The stored 130 is not converted for points and shows as 0. Leaving the field then writes the
    // typed 0, so the 130 is lost.
    EXPECT_EQ(host::itemText(d, kMarginWidth), u"0");
    Enter(d, kMarginWidth, u"0", kNoSubsets);
  });
  EXPECT_EQ(Int("CenterMarginWidth"), 0);
}

// --- Separator pages ------------------------------------------------------------------------

struct PagesCase {
  const char* name;
  const char16_t* text;
  // 0 accepts the list. 1 means commas without a page, 2 a character other than a digit or a
  // comma, 3 a number outside 2 to 9999, and 4 more than 20 pages.
  int code;
  std::vector<int32_t> pages;  // in typed order
};

// Duplicates stay and empty items between commas are skipped. An empty text is accepted with no
// pages, yet ",,," is refused. "99999999999" does not fit in 32 bits and has to be refused as out
// of range, not wrapped. In the last row the 21st item is 1: the range error, 3, comes before the
// count error, 4.
const PagesCase kPages[] = {
    {"Empty", u"", 0, {}},
    {"Unsorted", u"5,3,5", 0, {5, 3, 5}},
    {"EmptyItemsSkipped", u",,7,,2,", 0, {7, 2}},
    {"Limits", u"2,9999", 0, {2, 9999}},
    {"PageOne", u"1", 3, {}},
    {"PastTheLastPage", u"10000", 3, {}},
    {"PastThirtyTwoBits", u"99999999999", 3, {}},
    {"Zero", u"0", 3, {}},
    {"Space", u"2, 3", 2, {}},
    {"Letter", u"2,x", 2, {}},
    {"Range", u"2-4", 2, {}},
    {"CommasOnly", u",,,", 1, {}},
    {"TwentyPages",
     u"2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21",
     0,
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
    {"TwentyOnePages", u"2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22", 4, {}},
    {"RangeBeforeCount", u"2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,1", 3, {}},
};

class SeparatorPagesTest : public ::testing::TestWithParam<PagesCase> {};

TEST_P(SeparatorPagesTest, ParsesTheTypedList) {
  std::vector<int32_t> pages;
  EXPECT_EQ(ParseSeparatorPages(GetParam().text, pages), GetParam().code);
  if (GetParam().code == 0) {
    EXPECT_EQ(pages, GetParam().pages);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, SeparatorPagesTest, ::testing::ValuesIn(kPages),
                         [](const auto& i) { return std::string(i.param.name); });

std::vector<int32_t> StoredPages(pftest::ScreenDataMgr& data) {
  std::vector<int32_t> out;
  for (const std::string& feature : SeparatorLocationFeatures()) {
    int32_t page = -1;
    data.GetOptionInt(feature, page);
    out.push_back(page);
  }
  return out;
}

TEST_F(BookletDialogsTest, SeparatorPagesAreStoredSortedAndShownAsTypedUntilReopened) {
  Run<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers", [](HWND d) {
    // The edit keeps the typed order while the settings get the sorted list. The next opening
    // fills the edit from the settings, so it then reads "3,5,5".
    Enter(d, kSeparatorPages, u"5,3,5", 5831);
    EXPECT_EQ(host::itemText(d, kSeparatorPages), u"5,3,5");
  });
  std::vector<int32_t> expected(20, 0);
  expected[0] = 3, expected[1] = 5, expected[2] = 5;
  EXPECT_EQ(StoredPages(m_sd), expected);
  Run<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers", [](HWND d) {
    EXPECT_EQ(host::itemText(d, kSeparatorPages), u"3,5,5");
    Enter(d, kSeparatorPages, u",,7,,2,", 5831);
  });
  // The new list is one page shorter, so the third setting has to return to 0; the old 5 would
  // otherwise show up as a page.
  expected[0] = 2, expected[1] = 7, expected[2] = 0;
  EXPECT_EQ(StoredPages(m_sd), expected);
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(BookletDialogsTest, TypedPagesWaitForTheFieldToBeLeft) {
  Run<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers", [this](HWND d) {
    HWND edit = GetDlgItem(d, kSeparatorPages);
    host::focus(edit);
    host::type(edit, u"8");
    host::pump();
    EXPECT_EQ(Int("SeparatorLocation01"), 0);  // only the shown text holds it yet
    host::focus(GetDlgItem(d, 5831));
    host::pump();
    // Checked with the dialog still open: the loss of focus stores the page, not the closing.
    EXPECT_EQ(Int("SeparatorLocation01"), 8);
  });
}

TEST_F(BookletDialogsTest, TwentyPagesFillEverySetting) {
  Run<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers", [](HWND d) {
    // Typed from 40 down to 21, so the check covers both the sorting and the last of the twenty
    // settings.
    Enter(d, kSeparatorPages, u"40,39,38,37,36,35,34,33,32,31,30,29,28,27,26,25,24,23,22,21", 5831);
  });
  std::vector<int32_t> expected;
  for (int32_t page = 21; page <= 40; ++page) expected.push_back(page);
  EXPECT_EQ(StoredPages(m_sd), expected);
}

TEST_F(BookletDialogsTest, RefusedPagesShowTheirMessageAndTheStoredPagesAgain) {
  SetInt("SeparatorLocation01", 4);
  Run<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers", [](HWND d) {
    Enter(d, kSeparatorPages, u"1", 5831);
    // A refused entry is dropped: the edit goes back to the stored 4 and takes the focus again,
    // although Enter had moved it to the next control.
    EXPECT_EQ(host::itemText(d, kSeparatorPages), u"4");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kSeparatorPages));
    // Each page is in range, but there are 21 of them, one over the limit, so the second message
    // is the one about the count.
    Enter(d, kSeparatorPages, u"2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22", 5831);
    EXPECT_EQ(host::itemText(d, kSeparatorPages), u"4");
  });
  EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{
                            u"Separator Pages|Enter the pages before which separators go, from 2 "
                            u"to 9999, separated by commas.\n",
                            u"Separator Pages|No more than 20 separator pages can be set.\n"}));
  EXPECT_EQ(Int("SeparatorLocation01"), 4);
  EXPECT_EQ(Int("SeparatorLocation02"), 0);
}

TEST_F(BookletDialogsTest, AnEmptyListIsRefusedOnlyByOkWithSeparatorsOn) {
  SetInt("SeparatorLocation01", 4);
  // Off: an emptied list is taken and OK closes.
  EXPECT_EQ(Run<CDlgSeparatorsCovers>(
                "DLG_D008_SeparatorsCovers",
                [](HWND d) {
                  Enter(d, kSeparatorPages, u"", 5831);
                  host::click(GetDlgItem(d, IDOK));
                },
                false),
            IDOK);
  EXPECT_EQ(Int("SeparatorLocation01"), 0);
  EXPECT_TRUE(host::messageBoxes().empty());
  Set("InsertSeparators", "On");
  EXPECT_EQ(Run<CDlgSeparatorsCovers>(
                "DLG_D008_SeparatorsCovers",
                [](HWND d) {
                  // The stored list is empty after the first half, so this OK is refused with a
                  // message and the dialog stays open with the focus in the page field. The second
                  // OK, after a page is typed, ends it.
                  host::click(GetDlgItem(d, IDOK));
                  EXPECT_TRUE(IsWindow(d));
                  EXPECT_EQ(GetFocus(), GetDlgItem(d, kSeparatorPages));
                  Enter(d, kSeparatorPages, u"9", 5831);
                  host::click(GetDlgItem(d, IDOK));
                },
                false),
            IDOK);
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(Int("SeparatorLocation01"), 9);
}

// --- Folding --------------------------------------------------------------------------------

/// The sample's engine with chosen "FoldingType" options dimmed.
class DimmingHandler : public CCstHandler_Override {
 public:
  using CCstHandler_Override::CCstHandler_Override;
  std::vector<std::string> dimmed;
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override {
    // The wrapped engine answers first and its refusal is passed on; the dimmed options are then
    // added to what it found.
    if (!CCstHandler_Override::GetConstrainedOptions(a, b, feature, info)) return false;
    if (std::string(feature) == "FoldingType")
      for (const std::string& option : dimmed) info.AddOption(option, kCstDimOut, "");
    return true;
  }
};

TEST_F(BookletDialogsTest, AFoldingTitleIsDisabledOnlyWhenBothItsChoicesAre) {
  DimmingHandler dimming(m_cst.get());
  // The dialog asks the handler that the data manager holds, so dimming has to be put there as
  // well as behind titles.
  m_sd.SetCstHandler(&dimming);
  CCstHandler_FoldingType titles(&dimming, &m_sd);
  dimming.dimmed = {"ZTriFoldSingleInside", "ZTriFoldSingleOutside"};
  EXPECT_EQ(titles.GetFeatureState("ZTriFoldSingleTitle"), kCstDimOut);
  EXPECT_EQ(titles.GetFeatureState("CTriFoldSingleTitle"), kCstNormal);
  Run<CDlgFolding>("DLG_D014_Folding",
                   [](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kZTriFoldTitle))); });
  // One free choice under the title is enough to keep it enabled.
  dimming.dimmed = {"ZTriFoldSingleInside"};
  EXPECT_EQ(titles.GetFeatureState("ZTriFoldSingleTitle"), kCstNormal);
  Run<CDlgFolding>("DLG_D014_Folding",
                   [](HWND d) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kZTriFoldTitle))); });
  // dimming is a local of this test, so m_sd gets its first engine back before dimming is gone.
  m_sd.SetCstHandler(m_cst.get());
}

TEST_F(BookletDialogsTest, FoldAndStapleMultipleLowersTheSubsetOnlyWithPs) {
  for (const char* pdl : {"PCL", "PLW", "PS"}) {
    Booklet(pdl, 20);
    Set("BookletFinishing", "Off");
    Set("Divide", "CustomSubsets");
    Set("FoldingType", "Off");
    Run<CDlgFolding>("DLG_D014_FoldingWithTrimmer",
                     [](HWND d) { host::click(GetDlgItem(d, kBiFoldAndStaple)); });
    EXPECT_EQ(Setting("FoldingType"), "BiFoldAndStapleMultiple") << pdl;
    EXPECT_EQ(Int("SheetsPerSubsets"), std::string(pdl) == "PS" ? 15 : 20) << pdl;
  }
  EXPECT_TRUE(host::messageBoxes().empty());
}

// --- Open settings --------------------------------------------------------------------------

struct OpenCase {
  const char* name;
  const char* dialog;
  const char* flag;
  // Takes the base fixture because OpenSettingTest is declared further down. The function hides
  // the dialog class, so one table can hold them all.
  std::function<INT_PTR(BookletDialogsTest&, const std::function<void(HWND)>&)> run;
};

class OpenSettingTest : public BookletDialogsTest, public ::testing::WithParamInterface<OpenCase> {
 public:
  template <class D>
  INT_PTR Open(const char* name, const std::function<void(HWND)>& script) {
    return Run<D>(name, script);
  }
};

template <class D>
std::function<INT_PTR(BookletDialogsTest&, const std::function<void(HWND)>&)> Opener(
    const char* name) {
  return [name](BookletDialogsTest& t, const std::function<void(HWND)>& script) {
    // The cast holds because run is called with *this of an OpenSettingTest, in the test below.
    return static_cast<OpenSettingTest&>(t).Open<D>(name, script);
  };
}

// Dialogs of one class share a flag: creation and finishing, the two transparency dialogs and the
// two folding dialogs.
const OpenCase kOpen[] = {
    {"BookletCreation", "DLG_D016_BookletCreation", "IsOpenBookletCreationDialog",
     Opener<CDlgBookletCreation>("DLG_D016_BookletCreation")},
    {"BookletFinishing", "DLG_D025_BookletFinishing", "IsOpenBookletCreationDialog",
     Opener<CDlgBookletCreation>("DLG_D025_BookletFinishing")},
    {"SeparatorsCovers", "DLG_D008_SeparatorsCovers", "IsOpenSeparatorsCoversDialog",
     Opener<CDlgSeparatorsCovers>("DLG_D008_SeparatorsCovers")},
    {"Transparency", "DLG_D009_TransparencySeparators", "IsOpenTransparencySeparatorsDialog",
     Opener<CDlgTransparencySeparators>("DLG_D009_TransparencySeparators")},
    {"TransparencyPreview", "DLG_D060_TransparencySeparators", "IsOpenTransparencySeparatorsDialog",
     Opener<CDlgTransparencySeparators>("DLG_D060_TransparencySeparators")},
    {"Folding", "DLG_D014_Folding", "IsOpenFoldingDialog", Opener<CDlgFolding>("DLG_D014_Folding")},
    {"FoldingWithTrimmer", "DLG_D014_FoldingWithTrimmer", "IsOpenFoldingDialog",
     Opener<CDlgFolding>("DLG_D014_FoldingWithTrimmer")},
};

TEST_P(OpenSettingTest, IsTrueWhileTheDialogIsOpen) {
  const OpenCase& c = GetParam();
  std::string during;
  // The flag is read inside the script, while the dialog is open, and kept in during; Run's Cancel
  // then ends the dialog and gives IDCANCEL.
  const INT_PTR answer = c.run(*this, [&](HWND d) {
    ASSERT_NE(d, nullptr);
    during = Setting(c.flag);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(during, "True");
  EXPECT_EQ(Setting(c.flag), "False");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OpenSettingTest, ::testing::ValuesIn(kOpen),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BookletDialogsTest, TransparencyTipsAreOnWithPlw) {
  Set("pfsst_UseToolTip", "Off");
  // The dialog is built but never opened. PDLKind changes after that, so IsToolTipEnabled has to
  // read it at each call; with "PLW" the tips are on although the user setting is "Off".
  CDlgTransparencySeparators dialog(m_info.get(), &m_sd, "DLG_D009_TransparencySeparators", true);
  Set("PDLKind", "PLW");
  EXPECT_TRUE(dialog.IsToolTipEnabled());
  Set("PDLKind", "PS");
  EXPECT_FALSE(dialog.IsToolTipEnabled());
}

}  // namespace
}  // namespace booklet_dialogs_test

namespace booklet_dialogs_test {
namespace {

// The single-byte box's destruction as the separator box ends it: the edit's own window
// procedure is back, and a late message reaches no freed control.
class SeparatorBoxTest : public pftest::ControlBenchTest {};

TEST_F(SeparatorBoxTest, DestructionGivesTheEditItsProcedureBack) {
  MakeSheet(kSheetKindDocument, true, 1976);
  HWND edit = m_screen->Item(kSeparatorPages);
  // Read before Add, because the control puts its own window procedure on the edit.
  const LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  auto* box = Add<CEditBox_SeparatorLocations>("EDT_D008_SeparatorLocations");
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
  // Destroys the control while the edit window lives on, so a procedure left in place would run on
  // a deleted object at the next message.
  m_screen->Controls().clear();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
  SendMessageW(edit, WM_CHAR, u'7', 0);
}

}  // namespace
}  // namespace booklet_dialogs_test
