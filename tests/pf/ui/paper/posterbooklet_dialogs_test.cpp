// tests/pf/ui/paper/posterbooklet_dialogs_test.cpp - the trimmer and poster/booklet dialogs
// The trimmer dialog (2035) as a user plays it over the sample: the converted trim value
// and its range, typing a value, trimming on and the long edge its OK keeps, the check
// box's output paper by PDL kind, paper and country; the poster/booklet dialog (2036-2039):
// a poster mode chosen with the poster check's message owned by the combo box, the subset
// confirmation answered Yes and No, the centre-margin text, the trimmed-off text; the
// folding dialog's trim controls, shown only with the trimmer.
#include "qvpf/textutil.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/paper/paperscreens.h"

#include "screen_bench.h"

#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace posterbooklet_dialogs_test {
namespace {

using namespace Qvpf;

// Dialog 2035: trimming, the trim value and its unit, its range, millimetres.
constexpr int kBookletTrim = 6900, kTrimValue = 6902, kTrimUnit = 6904, kTrimRange = 6905,
              kUnitMm = 6907;
// Dialogs 2036-2039: page layout, poster mode, divide, sheets per subset, finishing, the
// centre margin's text, the trim value and the trimmed-off text; creep.
constexpr int kPoster = 6913, kPosterMode = 6915, kCustomSubsets = 6919, kSheets = 6921,
              kFoldAndStaple = 6926, kMarginInfo = 6931, kD061Trim = 6936, kTrimmedOff = 6939,
              kCreepType = 6947;
// The folding dialog (1978): its trim value and trimmed-off text.
constexpr int kFoldingTrim = 6941, kFoldingTrimmedOff = 6944;

class PosterBookletDialogsTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    host::setUserLocale(0x0407);  // metric: the dialogs open in millimetres
    host::clearMessageBoxes();
    // The bench reads no current paper from the core driver: it is kept here.
    m_sd.keptOptions["PaperSize"] = "A4";
    m_sd.keptOptions["BookletOutputPaperSize"] = "A4";
    m_sd.keptOptions["OutputPaperSize"] = "SameAsPaperSize";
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
  /// Opens dialog \p D of \p name, runs \p script, then presses \p end (OK or Cancel).
  template <class D>
  INT_PTR Run(const char* name, const std::function<void(HWND)>& script, int end = IDCANCEL) {
    D dialog(m_info.get(), &m_sd, name, true);
    host::scriptDialog([&](HWND window) {
      host::pump();
      script(window);
      host::pump();
      if (IsWindow(window)) host::click(GetDlgItem(window, end));
    });
    return dialog.Open();
  }
  /// Types \p text over the whole text of the edit \p id a key at a time, then moves the
  /// focus on.
  static void Enter(HWND dialog, int id, std::u16string_view text, int next) {
    HWND edit = GetDlgItem(dialog, id);
    host::focus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (size_t i = 0; i < text.size(); ++i) host::type(edit, text.substr(i, 1));
    EXPECT_EQ(host::itemText(dialog, id), text) << "the box holds what was typed";
    host::focus(GetDlgItem(dialog, next));
    host::pump();
  }
  /// The boxes shown so far, one "caption|text" line each.
  static std::string BoxTexts() {
    std::string out;
    for (const host::MessageBoxRecord& box : host::messageBoxes())
      out += WideToUtf8(box.caption + u"|" + box.text) + "\n";
    return out;
  }
};

// --- The trimmer and square-fold dialog ------------------------------------------------------

TEST_F(PosterBookletDialogsTest, TrimmerShowsTheConvertedValueAndStoresWhatIsTyped) {
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 4200);  // an A3 sheet
  SetInt("TrimWidth", 100);
  std::string open;
  Run<CDlgTrimmerSquareFold>(
      "DLG_D059_TrimmerSquareFold",
      [&](HWND d) {
        open = Setting("IsOpenTrimmerSquareFoldDialog");
        EXPECT_EQ(host::itemText(d, kTrimValue), u"200.0");
        EXPECT_EQ(host::itemText(d, kTrimRange), u"180.0 to 210.0 mm");
        EXPECT_EQ(host::itemText(d, kTrimUnit), u"mm");
        EXPECT_EQ(IsDlgButtonChecked(d, kUnitMm), BST_CHECKED);
        Enter(d, kTrimValue, u"195.0", kUnitMm);
      },
      IDOK);
  EXPECT_EQ(open, "True");
  EXPECT_EQ(Setting("IsOpenTrimmerSquareFoldDialog"), "False");
  EXPECT_EQ(Int("TrimWidth"), 150);
  EXPECT_EQ(Int("TrimWidthLongEdgeSize"), 4200) << "trimming off keeps the long edge";
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(PosterBookletDialogsTest, TrimmingOnConvertsWithTheStandardPaperAndOkKeepsItsEdge) {
  Set("PDLKind", "PLW");
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 0);
  SetInt("TrimWidth", 100);
  Run<CDlgTrimmerSquareFold>(
      "DLG_D059_TrimmerSquareFold",
      [&](HWND d) {
        EXPECT_EQ(host::itemText(d, kTrimValue), u"-10.0") << "no long edge kept yet: -V";
        host::click(GetDlgItem(d, kBookletTrim));
        host::pump();
        // A4's long edge 297 mm: half of it less 10 mm.
        EXPECT_EQ(host::itemText(d, kTrimValue), u"138.5");
        EXPECT_EQ(host::itemText(d, kTrimRange), u"118.5 to 148.5 mm");
      },
      IDOK);
  EXPECT_EQ(Setting("BookletTrim"), "On");
  EXPECT_EQ(Int("TrimWidthLongEdgeSize"), 2970);
  EXPECT_EQ(Setting("BookletOutputPaperSize"), "A4") << "PLW: the output paper stays";
}

TEST_F(PosterBookletDialogsTest, TickingTheTrimBoxPicksTheOutputPaperByKindSizeAndCountry) {
  struct Case {
    const char* pdl;
    const char* paper;
    LCID locale;
    const char* output;
  };
  const Case cases[] = {
      {"PS", "SpecifySize", 0x0407, "A3"},  {"PS", "SpecifySize", 0x0409, "Tabloid"},
      {"PS", "A4", 0x0407, "A4"},           {"PS", "Statement", 0x0409, "A4"},
      {"PLW", "SpecifySize", 0x0409, "A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.paper + " " + std::to_string(c.locale));
    Set("PDLKind", c.pdl);
    Set("BookletTrim", "Off");
    m_sd.keptOptions["PaperSize"] = c.paper;
    m_sd.keptOptions["BookletOutputPaperSize"] = "A4";
    host::setUserLocale(c.locale);
    Run<CDlgTrimmerSquareFold>("DLG_D059_TrimmerSquareFold",
                               [&](HWND d) { host::click(GetDlgItem(d, kBookletTrim)); });
    EXPECT_EQ(Setting("BookletOutputPaperSize"), c.output);
  }
}

// --- The poster and booklet dialog -----------------------------------------------------------

TEST_F(PosterBookletDialogsTest, ChoosingAPosterModeShowsTheCheckOwnedByTheCombo) {
  Set("PDLKind", "PLW");
  Set("PageLayout", "Poster");
  Set("ApplicationZoom", "On");
  SetInt("SpecifyZoomValue", 100);
  Set("PosterMode", "1x2");
  std::string open;
  HWND combo = nullptr;
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet", [&](HWND d) {
    open = Setting("IsOpenPosterBookletDialog");
    combo = GetDlgItem(d, kPosterMode);
    EXPECT_TRUE(host::messageBoxes().empty());
    // Two by two sheets of A4 for an A4 page at 100 %: a row and a column stay blank.
    host::choose(combo, 3);
  });
  EXPECT_EQ(open, "True");
  EXPECT_EQ(Setting("IsOpenPosterBookletDialog"), "False");
  EXPECT_EQ(Setting("PosterMode"), "2x2");
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  const host::MessageBoxRecord box = host::messageBoxes().front();
  EXPECT_EQ(box.owner, combo);
  EXPECT_EQ(box.caption, u"Poster Sheets Left Blank");
  EXPECT_EQ(box.text.find(u"With Poster mode: 2 x 2 sheets the zoomed page"), 0u);
  EXPECT_EQ(box.text.find(u"Page layout"), std::u16string::npos) << "the layout is left out";
}

TEST_F(PosterBookletDialogsTest, ThePageLayoutRadioRunsTheCheckToo) {
  Set("PDLKind", "PLW");
  Set("PageLayout", "None");
  Set("ApplicationZoom", "On");
  SetInt("SpecifyZoomValue", 400);
  Set("PosterMode", "1x2");  // the turned grid: 400 % is larger than two sheets
  HWND dialog = nullptr;
  Run<CDlgPosterBooklet>("DLG_D061_PosterBookletWithTrimmer", [&](HWND d) {
    dialog = d;
    host::click(GetDlgItem(d, kPoster));
  });
  EXPECT_EQ(Setting("PageLayout"), "Poster");
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes().front().owner, dialog)
      << "the buttons have no window of their own";
  EXPECT_EQ(host::messageBoxes().front().caption, u"Settings Changed");
}

TEST_F(PosterBookletDialogsTest, SubsetsOverTheLimitAskAndYesTurnsFinishingAndFoldingOff) {
  Set("PDLKind", "PLW");
  Set("PageLayout", "Booklet");
  Set("Divide", "CustomSubsets");
  Set("BookletFinishing", "FoldAndStaple");
  Set("FoldingType", "BiFoldMutiple");
  SetInt("SheetsPerSubsets", 10);
  host::queueMessageBoxAnswer(IDYES);
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet", [&](HWND d) {
    Enter(d, kSheets, u"20", kCustomSubsets);
    host::pump();
    EXPECT_EQ(IsDlgButtonChecked(d, kFoldAndStaple), BST_UNCHECKED) << "refreshed after Yes";
  });
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  const host::MessageBoxRecord box = host::messageBoxes().front();
  EXPECT_EQ(box.caption, u"Confirm Setting Change");
  EXPECT_EQ(box.style & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(box.style & 0x0Fu, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(Int("SheetsPerSubsets"), 20);
  EXPECT_EQ(Setting("BookletFinishing"), "Off");
  EXPECT_EQ(Setting("FoldingType"), "Off");
}

TEST_F(PosterBookletDialogsTest, SubsetsOverTheLimitAnsweredNoRestoreTheOldValue) {
  Set("PDLKind", "PLW");
  Set("PageLayout", "Booklet");
  Set("Divide", "CustomSubsets");
  Set("BookletFinishing", "FoldAndStaple");
  SetInt("SheetsPerSubsets", 10);
  host::queueMessageBoxAnswer(IDNO);
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet", [&](HWND d) {
    Enter(d, kSheets, u"20", kCustomSubsets);
    EXPECT_EQ(host::itemText(d, kSheets), u"10");
  });
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(Int("SheetsPerSubsets"), 10);
  EXPECT_EQ(Setting("BookletFinishing"), "FoldAndStaple");
  // Within the limit, or with another finishing, nothing is asked.
  host::clearMessageBoxes();
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet",
                         [&](HWND d) { Enter(d, kSheets, u"15", kCustomSubsets); });
  Set("BookletFinishing", "Fold");
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet",
                         [&](HWND d) { Enter(d, kSheets, u"30", kCustomSubsets); });
  EXPECT_TRUE(host::messageBoxes().empty()) << BoxTexts();
  EXPECT_EQ(Int("SheetsPerSubsets"), 30);
}

TEST_F(PosterBookletDialogsTest, TextsOfTheCentreMarginAndTheTrimmedOffSize) {
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 4200);
  SetInt("TrimWidth", 125);
  for (const char* name :
       {"DLG_D061_PosterBookletWithTrimmer", "DLG_D061_PosterBookletWithTrimmer_Creep"}) {
    SCOPED_TRACE(name);
    Run<CDlgPosterBooklet>(name, [&](HWND d) {
      EXPECT_EQ(host::itemText(d, kMarginInfo),
                u"Subsets of up to 15 sheets can be folded and stapled.");
      EXPECT_EQ(host::itemText(d, kD061Trim), u"197.5");
      EXPECT_EQ(host::itemText(d, kTrimmedOff), u"Trimmed off: 12.5 mm from the fore edge");
    });
  }
  // The text is written again at every refresh: an unreadable limit empties it.
  Run<CDlgPosterBooklet>("DLG_D061_PosterBookletWithTrimmer", [&](HWND d) {
    EXPECT_NE(host::itemText(d, kMarginInfo), u"");
    m_sd.answers["MaxBookletNumber"] = "";
    SendMessageW(d, 0x8001, 0, 0);
    EXPECT_EQ(host::itemText(d, kMarginInfo), u"");
  });
  m_sd.answers.erase("MaxBookletNumber");
  // The plain dialog has neither the trim value nor creep; the creep form shows creep.
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet", [&](HWND d) {
    EXPECT_EQ(GetDlgItem(d, kD061Trim), nullptr);
    EXPECT_EQ(GetDlgItem(d, kCreepType), nullptr);
  });
  Run<CDlgPosterBooklet>("DLG_D061_PosterBooklet_Creep",
                         [&](HWND d) { EXPECT_NE(GetDlgItem(d, kCreepType), nullptr); });
}

TEST_F(PosterBookletDialogsTest, ASecondInitKeepsThePosterHandlerAndTheTipsStayOn) {
  MakeSheet(kSheetKindDocument, true, 2036);
  auto* combo = Add<CIconicComboBox_PosterMode>("CMB_D061_PosterMode");
  ASSERT_NE(combo, nullptr);
  const auto* handler = combo->GetConstraintHandler();
  const CDspInfo* info = combo->GetDspInfo();
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(combo->Init(nullptr));
  EXPECT_EQ(combo->GetConstraintHandler(), handler);
  EXPECT_EQ(combo->GetDspInfo(), info);
  // The dialog's tips do not follow the driver's switch.
  m_sd.answers["pfsst_UseToolTip"] = "Off";
  CDlgPosterBooklet dialog(m_info.get(), &m_sd, "DLG_D061_PosterBooklet", true);
  EXPECT_TRUE(dialog.IsToolTipEnabled());
}

TEST_F(PosterBookletDialogsTest, OnlyTheFoldingDialogWithTheTrimmerShowsTheTrimControls) {
  Set("BookletTrim", "Off");
  SetInt("TrimWidthLongEdgeSize", 4200);
  SetInt("TrimWidth", 100);
  Run<CDlgFolding>("DLG_D014_FoldingWithTrimmer", [&](HWND d) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kFoldingTrim)));
    EXPECT_EQ(host::itemText(d, kFoldingTrim), u"200.0");
    EXPECT_EQ(host::itemText(d, kFoldingTrimmedOff), u"Trimmed off: 10.0 mm from the fore edge");
  });
  Run<CDlgFolding>("DLG_D014_Folding", [&](HWND d) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kFoldingTrim)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kFoldingTrimmedOff)));
  });
}

}  // namespace
}  // namespace posterbooklet_dialogs_test
