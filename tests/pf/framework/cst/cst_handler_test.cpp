// tests/pf/framework/cst/cst_handler_test.cpp - the constraint handler, actions and resolution

#include "qvpf/cst_handler.h"

#include "qvpf/cst_action.h"
#include "qvpf/cst_messages.h"
#include "qvpf/userreg.h"
#include "cst/cst_sample.h"
#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cst_handler_test {

using namespace Qvpf;
using csttest::Names;

/// Messages that record what they are asked and give one answer to every question.
class RecordingMessage : public CCstMessage_08 {
 public:
  // The log is held by reference and the answer by value, so the creator whose log this is must
  // outlive the message, while a later change of the creator's answer does not reach a message
  // already made. The base gets neither a data manager nor an owner window.
  RecordingMessage(Names& log, bool answer)
      : CCstMessage_08(nullptr, u"", nullptr), m_log(log), m_answer(answer) {}
  // Returns 1 whatever answer was set; only the two questions below use m_answer.
  int32_t Show() override {
    m_log.push_back("Show");
    return 1;
  }
  // The settings follow the choice directly, because Join puts a space before each one: "Confirm
  // PaperSize=A5 Duplex=DuplexLongEdge".
  bool ConfirmConstraint(const std::string& f, const std::string& o, const Settings& s) override {
    m_log.push_back("Confirm " + f + "=" + o + Join(s));
    return m_answer;
  }
  // The slash parts the settings that cause the conflict from the changes that would resolve it,
  // so a test can tell which list a setting came in.
  bool ShowMessage(const std::string& f, const std::string& o, const Settings& constraining,
                   const Settings& changes) override {
    m_log.push_back("Ask " + f + "=" + o + Join(constraining) + " /" + Join(changes));
    return m_answer;
  }
  // Each entry brings its own leading space, so an empty list adds nothing at all to the log line.
  static std::string Join(const Settings& settings) {
    std::string text;
    for (const auto& s : settings) text += " " + s.feature + "=" + s.option;
    return text;
  }

 private:
  Names& m_log;
  bool m_answer;
};

// Stands in for the real creator and hands its own log to each message it makes, so creations and
// the calls made on the messages land in one list in the order they happened. That lets a test
// check both which message was chosen and whether it was shown.
class RecordingCreator : public CCstMessageCreator {
 public:
  RecordingCreator() : CCstMessageCreator(nullptr, u"", nullptr) {}
  // The "id" and "kind" prefixes tell which overload was called: the lock warnings are made by id
  // alone, the rule messages by kind and id. The caller takes ownership of the returned message.
  CCstMessage* CreateMessage(const std::string& id) override {
    log.push_back("id " + id);
    return new RecordingMessage(log, answer);
  }
  CCstMessage* CreateMessage(int32_t kind, const std::string& id) override {
    log.push_back("kind " + std::to_string(kind) + " " + id);
    return new RecordingMessage(log, answer);
  }
  Names log;
  // Read when a message is created, so a test sets it before the choice it is meant for.
  bool answer = true;
};

// Runs a real handler over the sample's description and settings. Tests go in by two ways: Final
// evaluates a choice and returns its changes without applying them, while Choose runs the whole
// path through action, message and settings.
class CstHandlerTest : public csttest::CstSampleTest {
 protected:
  // The base must run first, since the handler is built from the description and settings manager
  // that the sample fixture provides. A null handler fails the assertion here, and the test body
  // is then not run.
  void SetUp() override {
    CstSampleTest::SetUp();
    m_handler.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    ASSERT_NE(m_handler, nullptr);
  }
  /// "feature=option" of the final solutions; {"(refused)"} when the choice does not
  /// survive.
  Names Final(const char* feature, const char* option, ICstHandler* handler = nullptr) {
    CFinalSolutionsInfo s;
    if (!(handler ? handler : m_handler.get())->GetFinalSolutions(0, 0, feature, option, s))
      return {"(refused)"};
    // Lists are compared entry by entry, so order counts. The handler's results are expected by
    // feature name, not by when a change was found: choosing Staple gives InputBin=Manual before
    // Staple=DualLeft.
    return Changes(s);
  }
  static Names Changes(CFinalSolutionsInfo& s) {
    Names out;
    for (const auto& c : s.GetList()) out.push_back(c.feature + "=" + c.option);
    return out;
  }
  /// Warnings off, as the user's "don't show" key keeps it.
  void HideWarnings() {
    // The key is created before the option is written, and the value is read back, so a write that
    // had no effect cannot pass for hidden warnings. The assertions leave only this helper when
    // they fail; the calling test goes on with the failure recorded.
    std::u16string path;
    ASSERT_TRUE(GetUserPrinterRegPath(m_printer, path));
    ASSERT_TRUE(CreateUserPrinterRegKey(m_printer, path));
    ASSERT_EQ(m_mgr.SetOptionString("WarningDisplaying", "NotShow"), S_OK);
    ASSERT_EQ(Current("WarningDisplaying"), "NotShow");
  }
  /// Applies a choice as the data manager does: the action of its state.
  bool Choose(const char* feature, const char* option) {
    // The same record goes through both steps: GetConstraintAction fills it with the state and
    // reasons, and Apply reads the settings for its message from it. The result is true when the
    // choice was applied and false when it was refused or declined.
    CWhyCstInfo why;
    std::unique_ptr<CConstraintAction> action(m_handler->GetConstraintAction(feature, option, why));
    return action->Apply(feature, option, &m_mgr, why, m_handler.get(), &m_creator);
  }

  // Works on the base fixture's description and settings through plain pointers. As a member of
  // the derived class it is destroyed before them.
  std::unique_ptr<ICstHandler> m_handler;
  RecordingCreator m_creator;
};

// --- The evaluation pass -----------------------------------------------------------------

TEST_F(CstHandlerTest, SolutionChainsStopAtAValueAlreadyChosenAndFailAtDepthTwenty) {
  // Eco sleep sets inch units, which set Eco sleep again: already chosen, so it stands.
  EXPECT_EQ(Final("SleepMode", "Eco"), (Names{"SleepMode=Eco", "Units=Inches"}));
  // Inch, switch on, metric, switch off, inch, ...: refused at depth 20.
  EXPECT_EQ(Final("RegionalPaperSetting", "Inch"), Names{"(refused)"});
  // A cascade that is given up must also drop the values it tried on the way, or the next
  // evaluation would start from them.
  EXPECT_TRUE(m_handler->GetCstDMM()->GetTentativeMap().empty());
  EXPECT_EQ(Current("RegionalPaperSetting"), "Metric");  // the model never changes
}

// Shows that a refusal met while following solutions counts against the option first chosen. The
// choice of Staple is itself allowed, but the InputBin change it needs is refused once Duplex is
// DuplexShortEdge, so no partial list of changes is returned.
TEST_F(CstHandlerTest, ARefusalDeeperDownRefusesTheWholeChoice) {
  // Dual stapling feeds from the manual bin, which sets simplex.
  EXPECT_EQ(Final("Staple", "DualLeft"), (Names{"InputBin=Manual", "Staple=DualLeft"}));
  // Setting writes the value straight into the sample's settings, so no rule runs and a
  // conflicting state can be set up freely.
  Setting("Duplex") = "DuplexShortEdge";  // short-edge duplex refuses the manual bin
  EXPECT_EQ(Final("Staple", "DualLeft"), Names{"(refused)"});
  // The option the feature already has is still checked in full.
  Setting("InputBin") = "Manual";
  EXPECT_EQ(Final("Duplex", "DuplexShortEdge"), Names{"(refused)"});
}

// JobCopies 2 meets both an ordinary and a forced rule. The test looks at it through the single
// check, the full cascade and the option list, since each of them has to combine the two kinds of
// rule.
TEST_F(CstHandlerTest, ForcedRulesDecideTheActionAndReExamineTheChanges) {
  CWhyCstInfo why;
  ASSERT_TRUE(m_handler->CheckOptionRefreshing(0, 0, "JobCopies", "2", why));
  EXPECT_EQ(why.GetState(), kCstSilentChange);  // the ordinary CHANGE is not asked
  // The check reports just the solution of the rule that decided, whereas the cascade below ends
  // with two changes besides the choice itself.
  EXPECT_EQ(why.GetSolutions().size(), 1u);
  // The ordinary rule still shapes the cascade before the forced pass.
  EXPECT_EQ(Final("JobCopies", "2"),
            (Names{"FormFolder=Local", "JobCopies=2", "wmLogfont=Courier"}));
  CCstOptionsInfo options;
  ASSERT_TRUE(m_handler->GetConstrainedOptions(0, 0, "JobCopies", options));
  const auto two = std::find_if(options.GetList().begin(), options.GetList().end(),
                                [](const auto& e) { return e.option == "2"; });
  // Has to stop the test, because reading the state through the end iterator would be undefined.
  ASSERT_NE(two, options.GetList().end());
  EXPECT_EQ(two->state, kCstSilentChange);  // forced replaces ordinary
}

// DocProp, AllProp and Printing stand for events rather than settings, yet they go through the
// same evaluation: the event is listed as a change and its solutions cascade. Opening DocProp sets
// SleepMode to Eco, which brings Units=Inches just as choosing Eco directly does.
TEST_F(CstHandlerTest, EventPseudoChoicesBringTheirSolutions) {
  EXPECT_EQ(Final("DocProp", "OPEN"), (Names{"DocProp=OPEN", "SleepMode=Eco", "Units=Inches"}));
  EXPECT_EQ(Final("AllProp", "OPEN"), Names{"AllProp=OPEN"});
  EXPECT_EQ(Final("Printing", "START"), Names{"Printing=START"});
  // The event's solutions depend on the current settings: with the value unset START brings
  // nothing else, with HCFTray it brings two changes.
  Setting("pfsst_DeviceConfiguration") = "HCFTray";
  EXPECT_EQ(Final("Printing", "START"),
            (Names{"Duplex=DuplexLongEdge", "PagePerSheet=2", "Printing=START"}));
}

// GetFeatureState answers from stored results and does not evaluate rules, so whoever changes a
// setting must call UpdateConstrainedFeatures before reading states again.
TEST_F(CstHandlerTest, FeatureStatesComeFromTheLastRefresh) {
  EXPECT_EQ(m_handler->GetFeatureState("Staple"), 0);
  // Changes the setting behind the handler's back; the next query still gives the old state, 0.
  Setting("Collate") = "Off";
  EXPECT_EQ(m_handler->GetFeatureState("Staple"), 0);
  m_handler->UpdateConstrainedFeatures();
  EXPECT_EQ(m_handler->GetFeatureState("Staple"), kCstHide);
  EXPECT_EQ(m_handler->GetFeatureState("Duplex"), kCstDimOut);
  EXPECT_EQ(m_handler->GetFeatureState("InputBin"), kCstChecked);
  // A name that no rule result holds gives 0, the same as a feature without constraint, so 0 does
  // not prove that a feature exists.
  EXPECT_EQ(m_handler->GetFeatureState("NeverListed"), 0);
}

// Runs the same check twice, plain and collecting. The state comes out of the rule either way;
// only the second also records the setting the macro's switch looked at, here PaperSize=A5.
TEST_F(CstHandlerTest, OnlyACollectingCheckTracesTheMacrosSwitches) {
  Setting("PaperSize") = "A5";
  CWhyCstInfo plain, traced;
  ASSERT_TRUE(m_handler->CheckOption(0, 0, "Collate", "Off", plain, true));
  EXPECT_EQ(plain.GetState(), kCstChecked);
  EXPECT_TRUE(plain.GetTracedSettings().empty());
  ASSERT_TRUE(m_handler->CheckOptionCollecting(0, 0, "Collate", "Off", traced));
  ASSERT_EQ(traced.GetTracedSettings().size(), 1u);
  EXPECT_EQ(traced.GetTracedSettings()[0].feature + "=" + traced.GetTracedSettings()[0].option,
            "PaperSize=A5");
  // The collector is attached only while the collecting check runs. One left behind would point at
  // a result record that belongs to the caller.
  EXPECT_EQ(m_handler->GetCstDMM()->GetCollector(), nullptr);
  // A check without refresh leaves the tested feature at its previous value.
  CWhyCstInfo kept;
  m_handler->CheckOption(0, 0, "Duplex", "DuplexLongEdge", kept, false);
  // Reading with at() also demands that the entry exists: this check leaves the feature in the
  // tentative map with its old value, while a finished GetFinalSolutions leaves the map empty.
  EXPECT_EQ(m_handler->GetCstDMM()->GetTentativeMap().at("Duplex"), "None");
}

TEST_F(CstHandlerTest, MacrosActionsAndTheOverlay) {
  Names options;
  EXPECT_TRUE(m_handler->EvaluateMacro("@CM_StapleOnOff", "Staple", options));
  EXPECT_EQ(options, (Names{"On", "Off"}));
  // A macro that cannot be evaluated returns false and leaves the output list alone, so the two
  // options of the call before are still there.
  EXPECT_FALSE(m_handler->EvaluateMacro(".A4", "PaperSize", options));
  EXPECT_EQ(options.size(), 2u);
  struct ActionCase {
    const char* feature;
    const char* option;
    int32_t kind;
  };
  // Needed for the PaperSize case below: long-edge duplex is what turns A5 into a refusal, kind 6.
  Setting("Duplex") = "DuplexLongEdge";
  // One choice for each of five outcomes: 1 changes silently, 6 refuses, 4 asks, 0 sets the option
  // directly and 2 changes with a notice. No action is applied, so the cases do not affect each
  // other.
  for (const ActionCase& c :
       {ActionCase{"JobCopies", "2", 1}, ActionCase{"PaperSize", "A5", 6},
        ActionCase{"Watermark", "Draft", 4}, ActionCase{"InputBin", "Tray1", 0},
        ActionCase{"SpecifyZoomValue", "300", 2}}) {
    CWhyCstInfo why;
    std::unique_ptr<CConstraintAction> action(
        m_handler->GetConstraintAction(c.feature, c.option, why));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetKind(), c.kind) << c.feature;
  }
  pftest::SettingsMgr other;
  // Goes through the concrete class because the fixture holds only the interface. The swap is the
  // last step, since from here on the handler would evaluate against the other, local manager
  // instead of the sample's settings.
  static_cast<CCstHandler*>(m_handler.get())->SetDeviceModelMgr(&other);
  EXPECT_EQ(m_handler->GetCstDMM()->GetDeviceModelMgr(), &other);
}

// --- Actions ---------------------------------------------------------------------------

struct KindCase {
  // The number the action is created with. GetKind must return it unchanged even where kinds share
  // a class: 5 is served by the Normal class but still reports 5.
  int32_t kind;
  const char* cls;
};

TEST(CstActions, EachKindGetsItsClass) {
  const KindCase cases[] = {{0, "Normal"},          {1, "SilentChange"}, {2, "Change"},
                            {3, "SelectionChange"}, {4, "Selection"},    {5, "Normal"},
                            {6, "NotAllow"},        {7, "NoSolution"},   {9, "NoSolution"},
                            {10, "NoSolution"}};
  for (const KindCase& c : cases) {
    std::unique_ptr<CConstraintAction> a(CConstraintAction::Create(c.kind));
    // The first cast that succeeds names the class, and an action matching none becomes "?", so a
    // wrong class shows up as readable text in the failure.
    const char* cls = dynamic_cast<CConstraintAction_Normal*>(a.get())         ? "Normal"
                      : dynamic_cast<CConstraintAction_SilentChange*>(a.get()) ? "SilentChange"
                      : dynamic_cast<CConstraintAction_Change*>(a.get())       ? "Change"
                      : dynamic_cast<CConstraintAction_SelectionChange*>(a.get())
                          ? "SelectionChange"
                      : dynamic_cast<CConstraintAction_Selection*>(a.get())  ? "Selection"
                      : dynamic_cast<CConstraintAction_NotAllow*>(a.get())   ? "NotAllow"
                      : dynamic_cast<CConstraintAction_NoSolution*>(a.get()) ? "NoSolution"
                                                                             : "?";
    EXPECT_STREQ(cls, c.cls) << c.kind;
    EXPECT_EQ(a->GetKind(), c.kind);
  }
  // A failed change does not stop the others.
  pftest::SettingsMgr mgr;
  std::unique_ptr<CConstraintAction> a(CConstraintAction::Create(1));
  EXPECT_TRUE(a->ApplySolutions(&mgr, {{"Duplex", "None", 0}, {"Staple", "Off", 0}}));
  EXPECT_EQ(mgr.sets.size(), 2u);
}

TEST_F(CstHandlerTest, ADeclinedSelectionChangesNothingAnAcceptedOneAppliesItsChanges) {
  m_creator.answer = false;
  EXPECT_FALSE(Choose("Watermark", "Draft"));
  // The settings in the question are the pending changes, and the choice itself is among them:
  // Collate=Off and Watermark=Draft.
  EXPECT_EQ(m_creator.log, (Names{"kind 4 CM_WatermarkAsk",
                                  "Confirm Watermark=Draft Collate=Off Watermark=Draft"}));
  // Both are checked because declining has to hold back the whole set, not just the option the
  // user picked.
  EXPECT_EQ(Current("Watermark"), "None");
  EXPECT_EQ(Current("Collate"), "On");
  m_creator.answer = true;
  // Choosing again creates a new message, which picks up the changed answer; the declined attempt
  // left nothing that would stop this one.
  EXPECT_TRUE(Choose("Watermark", "Draft"));
  EXPECT_EQ(Current("Watermark"), "Draft");
  EXPECT_EQ(Current("Collate"), "Off");
}

// A kind 2 message informs and does not ask. The creator's answer is false throughout, yet the
// choice and its change to Collate go through, unlike with the selection kinds.
TEST_F(CstHandlerTest, ADismissedNoticeStillAppliesTheChange) {
  m_creator.answer = false;
  EXPECT_TRUE(Choose("SpecifyZoomValue", "300"));
  EXPECT_EQ(m_creator.log.front(), "kind 2 CM_ZoomNotice");
  EXPECT_EQ(Current("Collate"), "Off");
  EXPECT_EQ(Current("SpecifyZoomValue"), "300");
  // Without warnings shown there is no notice.
  HideWarnings();
  // The first choice already turned Collate off. Putting it back gives the second choice a change
  // to make, so the last check proves that it was applied without a notice.
  Setting("Collate") = "On";
  m_creator.log.clear();
  EXPECT_TRUE(Choose("SpecifyZoomValue", "250"));
  EXPECT_TRUE(m_creator.log.empty());
  EXPECT_EQ(Current("Collate"), "Off");
}

// SpecifyZoomValue 30 conflicts with short-edge duplex, so the question gets two lists: Duplex as
// the cause, and Collate=Off with the new zoom value as the proposed changes. The declined
// question leaves the zoom at 100.
TEST_F(CstHandlerTest, ASelectionChangeAsksWithTheConstrainingSettings) {
  Setting("Duplex") = "DuplexShortEdge";
  m_creator.answer = false;
  EXPECT_FALSE(Choose("SpecifyZoomValue", "30"));
  EXPECT_EQ(m_creator.log, (Names{"kind 3 CM_ZoomAsk",
                                  "Ask SpecifyZoomValue=30 Duplex=DuplexShortEdge"
                                  " / Collate=Off SpecifyZoomValue=30"}));
  EXPECT_EQ(Current("SpecifyZoomValue"), "100");
  HideWarnings();  // applied without asking
  // The answer is still false here, so a question asked by mistake would make this choice fail.
  EXPECT_TRUE(Choose("SpecifyZoomValue", "30"));
  EXPECT_EQ(Current("SpecifyZoomValue"), "30");
}

// The creator would answer yes, but a refusal returns false all the same: its message only
// explains the conflict and cannot let the option through.
TEST_F(CstHandlerTest, RefusalsShowTheirMessageAndDisplayStatesNone) {
  Setting("Duplex") = "DuplexLongEdge";
  EXPECT_FALSE(Choose("PaperSize", "A5"));
  EXPECT_EQ(m_creator.log,
            (Names{"kind 6 CM_DuplexA5", "Confirm PaperSize=A5 Duplex=DuplexLongEdge"}));
  EXPECT_EQ(Current("PaperSize"), "A4");
  m_creator.log.clear();
  std::unique_ptr<CConstraintAction> dim(CConstraintAction::Create(kCstDimOut));
  CWhyCstInfo why;
  // A display state has no message and no change to make. Both ways of applying it return false,
  // and the log stays empty because no message is even created.
  EXPECT_FALSE(dim->Apply("Duplex", "None", &m_mgr, why, m_handler.get(), &m_creator));
  EXPECT_FALSE(dim->ApplySilently("Duplex", "None", &m_mgr, m_handler.get()));
  EXPECT_TRUE(m_creator.log.empty());
  EXPECT_TRUE(Choose("Duplex", "None"));  // NORMAL: set directly
  EXPECT_EQ(Current("Duplex"), "None");
}

// --- Locked settings -------------------------------------------------------------------

TEST_F(CstHandlerTest, WithoutCustomisationTheResolutionIsTheFinalSolutions) {
  CFinalSolutionsInfo s;
  EXPECT_TRUE(RunConstraintResolution(m_handler.get(), 0, 0, "JobCopies", "3", s));
  EXPECT_EQ(Changes(s), (Names{"JobCopies=3", "MarginShiftPosition=Left"}));
  // Serves as the counterpart to the locked fixture below, where the same choice of 3 copies fails
  // because it needs this margin shift.
  EXPECT_FALSE(s.GetWarning());
}

/// A customised driver: toner saving locked to On, the margin shift to None.
class CstLockTest : public CstHandlerTest {
 protected:
  void SetUp() override {
    m_mgr.customized = true;  // before the features are made
    CstHandlerTest::SetUp();
  }
};

// Tests each choice twice, by the resolution alone and by the full action, which must agree. For 3
// copies the rule needs MarginShiftPosition=Left while the lock holds None, so the choice fails
// with WARNING_113. The surviving case comes last because it is the one that changes JobCopies.
TEST_F(CstLockTest, LockedSettingsRefuseOtherOptionsWithAWarning) {
  struct LockCase {
    const char* copies;
    bool survives;
    const char* warning;  ///< null: none
  };
  for (const LockCase& c : {LockCase{"3", false, "WARNING_113"},
                            LockCase{"4", false, "WARNING_115"}, LockCase{"5", true, nullptr}}) {
    // The resolution has no access to the creator, so whatever is in the log after this line comes
    // from Choose.
    m_creator.log.clear();
    CFinalSolutionsInfo s;
    EXPECT_EQ(RunConstraintResolution(m_handler.get(), 0, 0, "JobCopies", c.copies, s), c.survives)
        << c.copies;
    const bool applied = Choose("JobCopies", c.copies);
    EXPECT_EQ(applied, c.survives);
    if (c.warning == nullptr) {
      EXPECT_TRUE(m_creator.log.empty()) << c.copies;
      EXPECT_EQ(Current("JobCopies"), c.copies);
    } else {
      // Lock warnings are created by id and only shown. No question follows, so the user cannot
      // accept the change anyway.
      EXPECT_EQ(m_creator.log, (Names{std::string("id ") + c.warning, "Show"})) << c.copies;
      EXPECT_NE(Current("JobCopies"), c.copies);
    }
  }
  // Orientation with a margin-shift change skips the lock test.
  CFinalSolutionsInfo turn;
  EXPECT_TRUE(RunConstraintResolution(m_handler.get(), 0, 0, "Orientation", "LANDSCAPE", turn));
  // This is the very change that makes 3 copies fail, and it stays in the result in spite of the
  // lock on None.
  EXPECT_TRUE(turn.Contains("MarginShiftPosition", "Left"));
}

// For MultipleUp the resolution succeeds and reports no change of ImageOrder, so the locked order
// stays in force. The second half shows that this leniency depends on the chosen feature handed to
// the recheck.
TEST_F(CstLockTest, SeveralPagesASheetKeepTheLockedImageOrder) {
  CFinalSolutionsInfo s;
  EXPECT_TRUE(RunConstraintResolution(m_handler.get(), 0, 0, "MultipleUp", "2Up", s));
  EXPECT_EQ(Changes(s), (Names{"Collate=Off", "MultipleUp=2Up"}));
  EXPECT_FALSE(s.GetWarning());
  EXPECT_TRUE(m_handler->GetCstDMM()->GetTentativeMap().empty());
  // The same change for another choice is refused.
  CFinalSolutionsInfo other;
  EXPECT_TRUE(m_handler->GetFinalSolutions(0, 0, "MultipleUp", "2Up", other));
  // Leaves ImageOrder as the only change to recheck, so no other entry can be the cause of the
  // refusal.
  other.GetList().clear();
  other.SetSolution("ImageOrder", "Converse_Horz");
  EXPECT_FALSE(RecheckLockedSettings(m_handler.get(), 0, 0, "Collate", other));
  EXPECT_TRUE(other.GetWarning());
}

// A refused paper size can end in two ways. If the current size is still viable nothing is
// proposed; otherwise the result stays false but carries a substitute and sets applyAnyway, so a
// caller has to look at that flag as well as the return value.
TEST_F(CstLockTest, ARefusedPaperSizeProposesASubstituteWhenTheCurrentOneIsNotViable) {
  CFinalSolutionsInfo kept;
  EXPECT_FALSE(RunConstraintResolution(m_handler.get(), 0, 0, "PaperSize", "LETTER", kept));
  EXPECT_TRUE(kept.GetWarning());
  EXPECT_TRUE(kept.GetInstallableOption());
  EXPECT_FALSE(kept.applyAnyway);  // A4 is still viable
  // Long-edge duplex refuses the current A5: the description's default stands in.
  Setting("PaperSize") = "A5";
  Setting("Duplex") = "DuplexLongEdge";
  Names defaults;
  // Reads the expected substitute from the description instead of writing it into the test.
  ASSERT_EQ(m_mgr.GetFeatureKeywordValue("PaperSize", "DefaultOption", defaults), S_OK);
  CFinalSolutionsInfo substitute;
  EXPECT_FALSE(RunConstraintResolution(m_handler.get(), 0, 0, "PaperSize", "LETTER", substitute));
  EXPECT_TRUE(substitute.applyAnyway);
  // The changes of the refused LETTER are gone; the substitute is the only entry left.
  EXPECT_EQ(Changes(substitute), Names{"PaperSize=" + defaults.at(0)});
  std::string option;
  EXPECT_TRUE(FirstViablePaperSize(m_handler.get(), option));
  EXPECT_EQ(option, "A4");
}

// The override keeps a pointer to the wrapped handler and shares its evaluation model, so both see
// the same state. Results differ only where a lock is touched: SleepMode gives equal lists, while
// JobCopies 3 passes the plain handler and is refused by the override.
TEST_F(CstLockTest, TheOverrideAnswersAsItsHandlerButResolvesWithLocks) {
  CCstHandler_Override over(m_handler.get());
  EXPECT_EQ(over.GetWrappedHandler(), m_handler.get());
  EXPECT_EQ(over.GetCstDMM(), m_handler->GetCstDMM());
  EXPECT_EQ(Final("SleepMode", "Eco", &over), Final("SleepMode", "Eco"));
  EXPECT_EQ(Final("JobCopies", "3"), (Names{"JobCopies=3", "MarginShiftPosition=Left"}));
  EXPECT_EQ(Final("JobCopies", "3", &over), Names{"(refused)"});
  CWhyCstInfo why;
  std::unique_ptr<CConstraintAction> action(over.GetConstraintAction("JobCopies", "2", why));
  EXPECT_EQ(action->GetKind(), kCstSilentChange);
}

// --- Output-bin proposal ---------------------------------------------------------------

struct BinCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  // The complete settings of the case; a feature not listed is unset, which can differ from being
  // switched off.
  std::map<std::string, std::string> settings;
  const char* bin;
};

// Some cases differ in a single point to show what decides. A missing Stacker gives HCSTopTray,
// but Stacker=False gives CenterTray. With the AFinisher, A5 is outside the macro's list and goes
// to SideTray, A4 is in it and goes to FinisherTray. In the first case the finisher wins over the
// MailBin10 method that is also set.
const BinCase kBins[] = {
    {"MailBoxWithAFinisher",
     {{"JobType", "SaveToMailBox"}, {"Finisher", "AFinisher"}, {"OutputMethod", "MailBin10"}},
     "FinisherTray"},
    {"MailBoxWithBFinisher",
     {{"JobType", "SaveToMailBox"}, {"Finisher", "BFinisher"}},
     "CenterTrayALT"},
    {"MailBin10", {{"OutputMethod", "MailBin10"}}, "MainBin10"},
    {"FaceDownInner",
     {{"OutputMethod", "FaceDown"}, {"Finisher", "None"}, {"InnerOutputTray", "True"}},
     "CenterTrayUpper"},
    {"DFinisherBooklet",
     {{"Finisher", "DFinisher"}, {"PageLayout", "Booklet"}, {"BookletFinishing", "FoldAndStaple"}},
     "BookletTray"},
    {"DFinisherBookletStapled",
     {{"Finisher", "DFinisher"},
      {"PageLayout", "Booklet"},
      {"BookletFinishing", "FoldAndStaple"},
      {"StapleInMenu", "Staple1"},
      {"EnableMixSizePrint", "True"}},
     "FinisherTray"},
    {"DFinisherPerfectBinding",
     {{"Finisher", "DFinisher"}, {"EnablePerfectBinding", "True"}},
     "PerfectBindingTray"},
    {"NoStackerFeatureCountsAsAStacker", {{"Finisher", "None"}}, "HCSTopTray"},
    {"WithoutStacker", {{"Finisher", "None"}, {"Stacker", "False"}}, "CenterTray"},
    {"AFinisherSizeOutOfList",
     {{"Finisher", "AFinisher"},
      {"PDLKind", "PLW"},
      {"OutputPaperSize", "SameAsPaperSize"},
      {"PaperSize", "A5"}},
     "SideTray"},
    {"AFinisherSizeInList",
     {{"Finisher", "AFinisher"},
      {"PDLKind", "PLW"},
      {"OutputPaperSize", "SameAsPaperSize"},
      {"PaperSize", "A4"}},
     "FinisherTray"},
    {"AFinisherSizeUnreadable", {{"Finisher", "AFinisher"}, {"PDLKind", "PCL"}}, "FinisherTray"},
    {"UnknownFinisher", {{"Finisher", "Other"}}, "CenterTray"},
};

class OutputBinTest : public ::testing::TestWithParam<BinCase> {};

TEST_P(OutputBinTest, ProposesTheBinTheSettingsRequire) {
  // A description with just the one macro the AFinisher cases need: its list holds A4 and LETTER,
  // so any other readable size counts as not allowed.
  auto desc = vnftest::DescriptionOf(
      "*ConstraintMacro: CM_PaperSize_All_CanOutput_OutputBin_AFinisher\n{\n"
      "*Return: LIST(A4,LETTER)\n}\n");
  pftest::SettingsMgr mgr;
  mgr.options = GetParam().settings;
  std::unique_ptr<ICstHandler> handler(CCstHandler::Create(desc.get(), &mgr));
  // The proposal works in two steps: the settings are first read into a status record, and the bin
  // is then chosen from it, with the handler there to evaluate the size macro.
  EXPECT_EQ(ProposeOutputBin(ReadOutputBinStatus(&mgr), &mgr, handler.get()), GetParam().bin);
}
INSTANTIATE_TEST_SUITE_P(Settings, OutputBinTest, ::testing::ValuesIn(kBins),
                         [](const auto& i) { return std::string(i.param.name); });

// This handler works out the bin from the current settings and disregards the feature and option
// it is given, as the placeholder arguments show. An empty list with a true result means that the
// bin can stay as it is.
TEST_F(CstHandlerTest, AnUnchangedBinGivesNoChange) {
  CCstHandler_OutputBin bin(m_handler.get(), &m_mgr);
  CFinalSolutionsInfo none;
  EXPECT_TRUE(bin.GetFinalSolutions(0, 0, "ignored", "ignored", none));
  EXPECT_TRUE(none.GetList().empty());
  Setting("OutputMethod") = "MailBin10";
  CFinalSolutionsInfo mail;
  EXPECT_TRUE(bin.GetFinalSolutions(0, 0, "ignored", "ignored", mail));
  EXPECT_EQ(Changes(mail), Names{"OutputBin=MainBin10"});
  // The AFinisher's size macro of the sample: "PaperSize" A5 cannot go to its tray.
  Setting("OutputMethod") = "None";
  Setting("Finisher") = "AFinisher";
  CFinalSolutionsInfo finisher;
  EXPECT_TRUE(bin.GetFinalSolutions(0, 0, "", "", finisher));
  EXPECT_EQ(Changes(finisher), Names{"OutputBin=FinisherTray"});
}

}  // namespace cst_handler_test
