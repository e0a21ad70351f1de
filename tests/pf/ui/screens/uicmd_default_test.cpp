// tests/pf/ui/screens/uicmd_default_test.cpp - the default commands over the sample
// The defaults bench (a dialog of document, printer, text, external, header/footer and
// menu settings, tq7140_uicmd.vnfi) and the perfect-binding tab with its sizes dialog:
// which features a reset touches by property kind and data kind, the header/footer rule,
// the two passes, the screens a tab brings, another printer's tabs, and the all-defaults
// order seen through rules that only its steps can apply.
#include "qvui/screens/uicmd_default.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "uicmd_bench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace uicmd_default_test {
namespace {

using namespace Qvpf;

constexpr char kBench[] = "DLG_D940_UICmdDefaults";
constexpr char kBindingTab[] = "TAB_T018_PerfectBinding";

/// Whether \p choices ("feature=option") hold a choice of \p feature.
bool Chose(const std::vector<std::string>& choices, const std::string& feature) {
  // A match at position 0 makes this a prefix test, and the "=" ends the name: "BodyPaperSize"
  // finds "BodyPaperSize=A4" but not a longer name that merely begins the same way.
  return std::any_of(choices.begin(), choices.end(),
                     [&](const std::string& c) { return c.rfind(feature + "=", 0) == 0; });
}

// Adds to the commands bench a fresh special-pages map for each test and one step that moves the
// settings away from their defaults.
class UICmdDefaultTest : public pftest::UICmdBenchTest {
 protected:
  void SetUp() override {
    UICmdBenchTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // The map is reached through a free function and belongs to no test object, so a model left by
    // an earlier test would otherwise be found again.
    DestroySPDisplayInfoMap();
  }
  void TearDown() override {
    // Set-up in reverse: the map goes while the bench still stands.
    DestroySPDisplayInfoMap();
    UICmdBenchTest::TearDown();
  }

  /// Every bench setting off its default.
  void MoveBench() {
    // For most of these "A" is what a reset gives back, so a "B" read afterwards means that the
    // command left the feature alone.
    for (const char* feature : {"UICmdFirst", "UICmdSecond", "UICmdThird", "UICmdPrinter",
                                "UICmdNoData", "UICmdExternal", "UICmdWatch", "UICmdInvoked"})
      Put(feature, "B");
    Put("PrintPositionBitmap", "Shifted");
    Put("HFUserNameToPrint", "On");
    PutText("HFFont", u"Courier");
    PutText("UICmdText", u"Final");
    PutText("UICmdNote", u"Memo");
  }
};

// --- Per-feature questions -----------------------------------------------------------------

TEST_F(UICmdDefaultTest, FeatureKindsComeFromTheDescriptionKeywords) {
  struct Case {
    const char* feature;
    bool persistent, data, text, binary, invocation;
  };
  const Case cases[] = {
      {"Duplex", true, true, false, false, false},              // OEMDM_MUST, "CHAR"
      {"UICmdFirst", false, true, false, false, false},         // TEMPORARY
      {"UICmdNoData", true, false, false, false, false},        // NODATA
      {"UICmdExternal", true, true, false, false, false},       // EXTERNAL
      {"UICmdText", false, true, true, false, false},           // "STR(16)"
      {"SpecialPagesSummary", true, true, false, true, false},  // "BYTE(8283)"
      {"UICmdInvoked", false, true, false, false, true},        // "*InvocationFeature:"
      {"NoSuchFeature", false, false, false, false, false},     // nothing reads
  };
  // The command is never executed here. It is built only to be asked about names, and a name the
  // description does not hold answers false to each question.
  CUICmd_Default command(&m_ud, 1, 0, kBench);
  for (const Case& c : cases) {
    EXPECT_EQ(command.IsPersistentFeature(c.feature), c.persistent) << c.feature;
    EXPECT_EQ(command.HasFeatureData(c.feature), c.data) << c.feature;
    EXPECT_EQ(command.IsTextFeature(c.feature), c.text) << c.feature;
    EXPECT_EQ(command.IsBinaryFeature(c.feature), c.binary) << c.feature;
    EXPECT_EQ(command.IsInvocationFeature(c.feature), c.invocation) << c.feature;
  }
  FeatureList features;
  for (const Case& c : cases) features.push_back(c.feature);
  // Drops the features whose persistent column is false: UICmdFirst, UICmdText, UICmdInvoked and
  // the unknown name.
  command.RemoveTransientFeatures(features);
  EXPECT_EQ(features,
            (FeatureList{"Duplex", "UICmdNoData", "UICmdExternal", "SpecialPagesSummary"}))
      << "the order of what remains kept";
  // Both filters go on with the same list in place: the first takes out UICmdNoData, the second
  // UICmdExternal.
  command.RemoveFeaturesWithoutData(features);
  command.RemoveExternalFeatures(features);
  EXPECT_EQ(features, (FeatureList{"Duplex", "SpecialPagesSummary"}));
}

// --- One screen ----------------------------------------------------------------------------

TEST_F(UICmdDefaultTest, AScreenResetTouchesTheFeaturesOfItsPropertyKindWithData) {
  struct Case {
    // Kind 1 resets the document features and those without a kind mark, kind 2 the printer
    // features, so the two rows are opposites.
    int32_t kind;
    const char *first, *second, *third, *printer, *text;
  };
  for (const Case& c :
       {Case{1, "A", "A", "A", "B", "Draft"}, Case{2, "B", "B", "B", "A", "Final"}}) {
    // Moved again for each kind: after the first turn the document features are back at "A", and
    // the second turn could not show that it leaves them alone.
    MoveBench();
    EXPECT_EQ(CUICmd_Default(&m_ud, c.kind, 0, kBench).Execute(), 1);
    EXPECT_EQ(Now("UICmdFirst"), c.first) << "marked DOC_PROPERTY, kind " << c.kind;
    EXPECT_EQ(Now("UICmdSecond"), c.second) << "no kind, kind " << c.kind;
    EXPECT_EQ(Now("UICmdThird"), c.third) << "on the menu, kind " << c.kind;
    EXPECT_EQ(Now("UICmdPrinter"), c.printer) << "PRINTER_PROPERTY, kind " << c.kind;
    EXPECT_EQ(NowText("UICmdText"), c.text) << "a text, kind " << c.kind;
    EXPECT_EQ(Now("UICmdNoData"), "B") << "NODATA, kind " << c.kind;
    EXPECT_EQ(Now("UICmdWatch"), "B") << "not on the screen";
  }
}

TEST_F(UICmdDefaultTest, VariantsLeaveExternalOrPrintPositionFeatures) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing. Each case gets
    // a new command, made after the settings were moved.
    std::unique_ptr<CUICommand> (*make)(IDataMgr*);
    const char *external, *position;
  };
  const Case cases[] = {
      {"plain",
       [](IDataMgr* d) -> std::unique_ptr<CUICommand> {
         return std::make_unique<CUICmd_Default>(d, 1, 0, kBench);
       },
       "A", "Center"},
      {"FuncID1646",
       [](IDataMgr* d) -> std::unique_ptr<CUICommand> {
         return std::make_unique<CUICmd_Default_FuncID1646>(d, 1, 0, kBench);
       },
       "B", "Center"},
      {"PrintPosition",
       [](IDataMgr* d) -> std::unique_ptr<CUICommand> {
         return std::make_unique<CUICmd_Default_PrintPosition>(d, 1, 0, kBench);
       },
       "A", "Shifted"},
  };
  for (const Case& c : cases) {
    MoveBench();
    // The command is a temporary that lives until the end of this statement, long enough for
    // Execute.
    EXPECT_EQ(c.make(&m_ud)->Execute(), 1);
    EXPECT_EQ(Now("UICmdExternal"), c.external) << c.label;
    EXPECT_EQ(Now("PrintPositionBitmap"), c.position) << c.label;
    // The control: an ordinary feature is reset by each variant, so a feature left alone was
    // spared on purpose and not by a command that did nothing.
    EXPECT_EQ(Now("UICmdFirst"), "A") << c.label;
  }
}

TEST_F(UICmdDefaultTest, HeaderFooterFeaturesResetOnlyWhenTheyMayChange) {
  struct Case {
    // Only a "False" that was really read holds the header and footer features back. An answer
    // that cannot be read counts as permission, for both commands.
    const char* changeable;  ///< "" cannot be read
    bool all;
    const char *userName, *font;
  };
  const Case cases[] = {
      {"True", false, "Off", "Arial"},  {"False", false, "On", "Courier"},
      {"", false, "Off", "Arial"},      {"True", true, "Off", "Arial"},
      {"False", true, "On", "Courier"}, {"", true, "Off", "Arial"},
  };
  for (const Case& c : cases) {
    MoveBench();
    // The answer is planted in the data manager and replaced in each turn, because moving the
    // bench does not touch it.
    m_ud.answers["IsEnableChangeHF"] = c.changeable;
    if (c.all)
      CUICmd_DefaultAll(&m_ud, 1, 1, nullptr).Execute();
    else
      CUICmd_Default(&m_ud, 1, 0, kBench).Execute();
    const std::string label = std::string(c.all ? "all " : "screen ") + c.changeable;
    EXPECT_EQ(Now("HFUserNameToPrint"), c.userName) << label;
    EXPECT_EQ(NowText("HFFont"), c.font) << label;
  }
}

TEST_F(UICmdDefaultTest, TheSecondPassCorrectsWhatTheFirstMovedButNoThirdRuns) {
  // Choosing UICmdFirst A moves UICmdSecond to B; choosing UICmdSecond A moves UICmdThird.
  Put("UICmdBench", "On");
  Put("UICmdFirst", "B");
  m_ud.silentChoices.clear();
  // Pass one finds only UICmdFirst off its default and chooses A, and the rule moves UICmdSecond
  // to B. Pass two finds that and chooses A, which moves UICmdThird to B. No pass is left to put
  // UICmdThird back.
  EXPECT_EQ(CUICmd_Default(&m_ud, 1, 0, kBench).Execute(), 1);
  EXPECT_EQ(Now("UICmdFirst"), "A");
  EXPECT_EQ(Now("UICmdSecond"), "A") << "corrected in the second pass";
  EXPECT_EQ(Now("UICmdThird"), "B") << "moved by the second pass, left by the missing third";
  EXPECT_EQ(Now("UICmdWatch"), "B") << "the rules ran with the first reset";
  // Each pass writes the zoom last, so the log can be cut in two: UICmdFirst belongs to the first
  // pass and UICmdSecond to the second.
  EXPECT_EQ(m_ud.silentChoices,
            (std::vector<std::string>{"UICmdFirst=A", "SpecifyZoomValue=100", "UICmdSecond=A",
                                      "SpecifyZoomValue=100"}));
}

TEST_F(UICmdDefaultTest, OnlyChangedFeaturesAndTheZoomAreWritten) {
  // Nothing was moved beforehand, so each feature is already at its default and only the
  // unconditional zoom remains.
  EXPECT_EQ(CUICmd_Default(&m_ud, 1, 0, kBench).Execute(), 1);
  EXPECT_EQ(m_ud.silentChoices,
            (std::vector<std::string>{"SpecifyZoomValue=100", "SpecifyZoomValue=100"}))
      << "the zoom at its default is written in each pass";
  // A screen reset works through choices. Direct writes belong to the command that resets all
  // features.
  EXPECT_TRUE(m_ud.directWrites.empty());
}

TEST_F(UICmdDefaultTest, AScreenTheLayoutDoesNotKnowResetsNothing) {
  // Moved first, so that a reset made by mistake would show.
  MoveBench();
  // An unknown name and a null one both answer 1: finding nothing to reset is not a failure.
  EXPECT_EQ(CUICmd_Default(&m_ud, 1, 0, "DLG_D999_Unknown").Execute(), 1);
  EXPECT_EQ(CUICmd_Default(&m_ud, 1, 0, nullptr).Execute(), 1);
  // Not even the zoom is written, although a known screen writes it in each pass with nothing else
  // to do.
  EXPECT_TRUE(m_ud.silentChoices.empty());
  EXPECT_EQ(Now("UICmdFirst"), "B");
}

// --- The screens of a command ----------------------------------------------------------------

TEST_F(UICmdDefaultTest, CollectedScreensFollowTabsPdlKindAndTheSpecialPagesDialogs) {
  using Screens = std::list<std::string>;
  struct Case {
    // The screen asked for is collected too. The binding tab comes before its child dialog, while
    // the advanced paper selection comes before the dialog that uses it. PLW leaves out these
    // extra dialogs, except that the T014 variant still takes the child of the binding tab.
    const char* screen;
    const char* pdl;
    bool t014;
    Screens screens;
  };
  const Case cases[] = {
      {kBindingTab, "HBPL", false, {kBindingTab, "PerfectBindingSizes"}},
      {kBindingTab, "PLW", false, {kBindingTab}},
      {kBindingTab, "PLW", true, {kBindingTab, "PerfectBindingSizes"}},
      {"Finishing", "PCL", false, {"Finishing", "StapleDialog"}},
      {"PS_D902_Sheet", "HBPL", false, {"PS_D902_Sheet"}},
      {"DLG_D036_AddInserts",
       "HBPL",
       false,
       {"DLG_D039_SPAdvancedPaperSelection", "DLG_D036_AddInserts"}},
      {"DLG_D037_AddExceptions",
       "PCL",
       false,
       {"DLG_D039_SPAdvancedPaperSelection", "DLG_D037_AddExceptions"}},
      {"DLG_D037_AddExceptions", "PLW", false, {"DLG_D037_AddExceptions"}},
  };
  for (const Case& c : cases) {
    // The collector goes by the current PDLKind, so it has to be put before the call.
    Put("PDLKind", c.pdl);
    Screens screens;
    if (c.t014)
      CUICmd_Default_T014(&m_ud, 1, 0, c.screen).CollectScreens(c.screen, screens);
    else
      CUICmd_Default(&m_ud, 1, 0, c.screen).CollectScreens(c.screen, screens);
    // List equality compares the order as well as the names.
    EXPECT_EQ(screens, c.screens) << c.screen << " " << c.pdl << (c.t014 ? " T014" : "");
  }
}

TEST_F(UICmdDefaultTest, ATabResetTakesItsChildrenUnlessPlw) {
  struct Case {
    const char* pdl;
    bool bodySizeReset;
  };
  for (const Case& c : {Case{"HBPL", true}, Case{"PLW", false}}) {
    Put("PDLKind", c.pdl);
    Put("EnablePerfectBinding", "True");
    // Off its default on purpose: only changed features are chosen, so at its default it would be
    // missing from the log in both cases.
    Put("BodyPaperSize", "A3");
    // Without this the choice logged in the HBPL turn would still be found in the PLW turn.
    m_ud.silentChoices.clear();
    CUICmd_Default(&m_ud, 1, 0, kBindingTab).Execute();
    EXPECT_EQ(Now("EnablePerfectBinding"), "False") << c.pdl;
    // The log is asked instead of the value, so the test need not know which size is the default.
    EXPECT_EQ(Chose(m_ud.silentChoices, "BodyPaperSize"), c.bodySizeReset)
        << "on the sizes dialog, " << c.pdl;
  }
}

TEST_F(UICmdDefaultTest, EachPrinterResetsThroughItsOwnTabs) {
  // The first printer's document sheet has only its basics tab; the second is the sample.
  pftest::UICmdDataMgr first;
  Wire(first);
  // The binding tab is not in this list, so for this printer the command must not bring in the
  // sizes dialog.
  first.tabs["DOCPROP"] = {"TAB_T920_Basics"};
  Put("BodyPaperSize", "A3");
  CUICmd_Default(&first, 1, 0, kBindingTab).Execute();
  // Each data manager keeps its own log, which tells apart what the two commands chose.
  EXPECT_FALSE(Chose(first.silentChoices, "BodyPaperSize")) << "no tab of the first printer";
  CUICmd_Default(&m_ud, 1, 0, kBindingTab).Execute();
  EXPECT_TRUE(Chose(m_ud.silentChoices, "BodyPaperSize"))
      << "a tab of the second printer, with its children";
}

// --- Every feature ---------------------------------------------------------------------------

TEST_F(UICmdDefaultTest, AllDefaultsResetsDirectlyAndLeavesTheRulesToTheOpeningPass) {
  struct Case {
    int32_t kind;
    const char *first, *printer, *opened;
  };
  for (const Case& c : {Case{1, "A", "B", "Yes"}, Case{2, "B", "A", "No"}}) {
    MoveBench();
    // Put back to "A" after the move, because the rules would turn these two to "B". UICmdInvoked
    // must turn, as the first resets go through the rules, and UICmdWatch must not, as the later
    // ones are direct.
    Put("UICmdWatch", "A");
    Put("UICmdInvoked", "A");
    Put("UICmdBench", "On");
    // Kind 1 ends with "Yes" here, while under kind 2 the "No" put now is still there afterwards.
    Put("UICmdOpened", "No");
    Put("PaperTraySelectionMethod", "Application");
    PutText("DecimalComma", u",");
    // The map counts writes by feature, so the count of 1 checked below must start from nothing.
    m_ud.directWrites.clear();
    EXPECT_EQ(CUICmd_DefaultAll(&m_ud, c.kind, 1, nullptr).Execute(), 1);
    const std::string kind = "kind " + std::to_string(c.kind);
    EXPECT_EQ(Now("PaperTraySelectionMethod"), "Driver") << kind;
    EXPECT_EQ(Now("UICmdInvoked"), "B") << "the first, silent resets run the rules, " << kind;
    EXPECT_EQ(Now("UICmdFirst"), c.first) << kind;
    EXPECT_EQ(Now("UICmdWatch"), "A") << "the direct resets run no rule, " << kind;
    EXPECT_EQ(Now("UICmdPrinter"), c.printer) << kind;
    EXPECT_EQ(Now("UICmdOpened"), c.opened) << "set by the opening pass after the resets, " << kind;
    // Unlike the plain reset of one screen, which does reset it, this command leaves the external
    // feature alone for both kinds.
    EXPECT_EQ(Now("UICmdExternal"), "B") << kind;
    EXPECT_EQ(Now("UICmdNoData"), "B") << kind;
    EXPECT_EQ(NowText("DecimalComma"), ",") << kind;
    if (c.kind == 1) {
      EXPECT_EQ(NowText("UICmdText"), "Draft");
      EXPECT_EQ(NowText("UICmdNote"), "") << "a text without a default is emptied";
      EXPECT_EQ(m_ud.directWrites["UICmdFirst"], 1) << "set directly";
    }
  }
}

TEST_F(UICmdDefaultTest, AllDefaultsEmptiesTheSpecialPagesList) {
  // One front cover (type 1, 14 bytes) after the 4-byte count, then the end.
  std::vector<BYTE> stored(kSPSummarySize, 0);
  // The count and the one element make 4 + 14 = 18 bytes. Copied to the front of the zeroed
  // buffer, they leave only zeros behind them.
  const BYTE cover[] = {1, 0, 0, 0, 1, 14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  std::copy(std::begin(cover), std::end(cover), stored.begin());
  ASSERT_EQ(m_ud.SetBinaryValue("SpecialPagesSummary", stored.data(), kSPSummarySize), S_OK);
  // Storing the list above must not count as a write of the command.
  m_ud.binaryWrites.clear();
  CUICmd_DefaultAll(&m_ud, 1, 1, nullptr).Execute();
  // Filled with a value that is not zero, so the zeros expected below must come from the read.
  std::vector<BYTE> value(kSPSummarySize, 0xee);
  // Goes in as the room in the buffer and comes back as the number of bytes read.
  DWORD size = kSPSummarySize;
  ASSERT_EQ(m_ud.GetBinaryValue("SpecialPagesSummary", value.data(), &size), S_OK);
  EXPECT_EQ(size, kSPSummarySize);
  EXPECT_EQ(value, std::vector<BYTE>(kSPSummarySize, 0)) << "no element: count 0, the end";
  // The reset works on the list's model and not only on the stored bytes, so the removal can be
  // undone.
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  EXPECT_EQ(model->GetLastOperation(), 6);
  EXPECT_EQ(model->UndoElements().size(), 1u) << "the deleted cover can come back";
  EXPECT_EQ(m_ud.binaryWrites, std::vector<std::string>{"SpecialPagesSummary"});

  // The list is empty now: nothing is written.
  m_ud.binaryWrites.clear();
  CUICmd_DefaultAll(&m_ud, 1, 1, nullptr).Execute();
  EXPECT_TRUE(m_ud.binaryWrites.empty());
}

}  // namespace
}  // namespace uicmd_default_test
