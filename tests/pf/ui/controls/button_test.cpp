// tests/pf/ui/controls/button_test.cpp - push buttons on the button bench and the edit bench
// What a click does for each "*Action:" form (scripted dialogs, the modal sheet at its
// named page, the button's menu, help, the defaults of the screen and of all), labels
// and their suffix, the read-only exemptions, the summary button's icon and menu, the
// window subclassing and its undoing, the deferred edit check with the edit box, and a
// control's OpenDialog through the dialog commands.
#include "qvui/controls/button.h"

#include "edit_bench.h"
#include "qvui/controls/editbox.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/propsheet.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace button_test {
namespace {

using namespace Qvpf;

constexpr int kButtonBench = 1600;
constexpr char kButtonTemplate[] = "DLG_D911_ButtonBench";
constexpr int kFoldCombo = 1602, kScreen = 1603, kSheet = 1604, kMenu = 1605, kVersions = 1606,
              kHelp = 1607, kOther = 1608, kDefaults = 1609, kDefaultAll = 1610,
              kSummaryEdit = 1611, kSummary = 1612, kDetails = 1613;

// Opens the button bench on a sheet that may be changed. The screen owns the controls made through
// Made and Add, so the pointers they return are good only until the screen or its control list is
// cleared.
class ButtonTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A fatal failure in the base leaves only the base's SetUp. Without this test the sheet would
    // be made on a bench that is not complete.
    if (HasFatalFailure()) return;
    MakeSheet(kSheetKindDocument, true, kButtonBench);
  }
  void TearDown() override {
    ControlBenchTest::TearDown();
    // The screen DPI is a setting of the host and not of the bench, so it is put back here for the
    // next test.
    host::setScreenDpi(96);
  }

  /// The control the factory makes for \p name on the button bench, kept as a screen keeps it.
  CCtrlBase* Made(const std::string& name) {
    CCtrCreator creator(m_info.get(), &m_data);
    std::unique_ptr<CCtrlBase> control(
        creator.CreateControl(name, m_screen->Dialog(), kButtonTemplate, nullptr));
    // Ownership moves to the screen and the caller gets a plain pointer, or null when the factory
    // made nothing for the name.
    return control != nullptr ? m_screen->Add(std::move(control)) : nullptr;
  }
  /// Every button of the bench, as the factory makes them (the summary and details
  /// buttons as their callers make them), initialised.
  void MakeAll() {
    for (const char* name :
         {"CMB_D911_FoldPosition", "BTN_D911_Screen", "BTN_D911_Sheet", "BTN_D911_Menu",
          "BTN_D911_Versions", "BTN_D911_Help", "BTN_D911_Other", "BTN_D911_Defaults",
          "BTN_D911_DefaultAll", "BTN_D911_OK", "BTN_D911_Cancel"})
      ASSERT_NE(Made(name), nullptr) << name;
    ASSERT_NE(Add<CButtonSummary>("BTN_D911_Summary", kButtonTemplate, "EDT_D911_Summary"),
              nullptr);
    ASSERT_NE(Add<CButton_DOT>("BTN_D911_Details", kButtonTemplate), nullptr);
    // Comes after the last control. It brings the first update, in which the buttons take over
    // their windows, so a test can click as soon as MakeAll returns.
    m_screen->InitDone();
  }
  HWND Item(int id) { return m_screen->Item(id); }
  std::u16string Text(int id) { return m_screen->ItemText(id); }
};

TEST_F(ButtonTest, FactoryMakesAButtonKeepingTheScreensTemplate) {
  auto* made = Made("BTN_D911_Screen");
  auto* button = dynamic_cast<CButton*>(made);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(typeid(*made), typeid(CButton));
  EXPECT_EQ(button->GetTemplateName(), kButtonTemplate);
  // There is no separate label item; the caption and its suffix are written to the button's own
  // window.
  EXPECT_EQ(button->GetTitleId(), kScreen) << "the button is its own label";
  EXPECT_EQ(button->GetButtonWindow(), Item(kScreen));
}

// --- What a click does -----------------------------------------------------------------------

struct ActionCase {
  // One button and everything its click may cause. The zeros count as much as the ones: each click
  // is checked against all the kinds of window, so an action that opens something extra fails too.
  const char* name;
  int id;
  size_t dialogs;     ///< host::dialogs() after the click
  size_t sheets;      ///< host::sheets() after the click
  size_t menus;       ///< popup menus shown
  size_t helpCalls;   ///< host::htmlHelpCalls()
  int refreshes;      ///< refresh passes the click asked
  const char* fold;   ///< FoldPosition after (Below before, Centre inside a dialog)
  const char* order;  ///< SortOrder after (Reverse before)
};
// Both features start away from their defaults. "Default" returns only FoldPosition, the one on
// this screen, to "Above"; "DefaultAll" also returns SortOrder to "Forward". In the dialog and
// sheet rows the script sets "Centre" and cancels, so "Below" afterwards shows that Cancel took
// the change back.
const ActionCase kActions[] = {
    {"OpenDialogRunsAPlainDialog", kScreen, 1, 0, 0, 0, 1, "Below", "Reverse"},
    {"OpenDialogWithAPageRunsTheSheet", kSheet, 0, 1, 0, 0, 1, "Below", "Reverse"},
    {"OpenMenuShowsTheMenu", kMenu, 0, 0, 1, 0, 1, "Below", "Reverse"},
    {"HelpShowsTheScreensTopic", kHelp, 0, 0, 0, 1, 0, "Below", "Reverse"},
    {"UnknownActionOnlyFocuses", kOther, 0, 0, 0, 0, 1, "Below", "Reverse"},
    {"DefaultResetsTheScreensFeatures", kDefaults, 0, 0, 0, 0, 1, "Above", "Reverse"},
    {"DefaultAllResetsEveryFeature", kDefaultAll, 0, 0, 0, 0, 1, "Above", "Forward"},
    {"NoActionDoesNothing", IDOK, 0, 0, 0, 0, 0, "Below", "Reverse"},
};

class ButtonActionTest : public ButtonTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ButtonActionTest, ClickRunsTheActionAndAsksOneRefresh) {
  const ActionCase& c = GetParam();
  MakeAll();
  const std::u16string help = SampleHelpFile();
  Set("FoldPosition", "Below");
  Set("SortOrder", "Reverse");
  // Inside a dialog or the sheet the user changes the fold and cancels.
  bool startedOnSecondPage = false;
  // Both scripts are set for every row, but each runs only when the click really opens its kind of
  // window. They must be in place before the click, which does not return until the modal window
  // is closed.
  host::scriptDialog([&](HWND dialog) {
    Set("FoldPosition", "Centre");
    host::click(GetDlgItem(dialog, IDCANCEL));
  });
  host::scriptSheet([&](HWND sheet) {
    // A property sheet creates the window of a page when the page is first shown. A second page
    // with a window and a first page without one therefore mean that the sheet started on the
    // second.
    startedOnSecondPage =
        host::sheetPage(sheet, 0) == nullptr && host::sheetPage(sheet, 1) != nullptr;
    Set("FoldPosition", "Centre");
    host::clickSheetButton(sheet, IDCANCEL);
  });
  // Read after the settings above, so that only the passes the click asks for are counted.
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::click(Item(c.id)));
  EXPECT_EQ(m_screen->RefreshPasses() - before, c.refreshes);
  // Holds for all the rows, including the button without an action: the click takes the focus
  // whether or not it does anything else.
  EXPECT_EQ(GetFocus(), Item(c.id));
  EXPECT_EQ(Current("FoldPosition"), c.fold);
  EXPECT_EQ(Current("SortOrder"), c.order);
  const auto dialogs = host::dialogs();
  // The sizes are compared with fatal checks because the lines after them read the first entry.
  ASSERT_EQ(dialogs.size(), c.dialogs);
  if (c.dialogs != 0) {
    // The "#" form of a resource name stands for a number, here dialog 1420.
    EXPECT_EQ(dialogs[0].templateName, u"#1420");
    EXPECT_EQ(dialogs[0].result, IDCANCEL);
  }
  ASSERT_EQ(host::sheets().size(), c.sheets);
  if (c.sheets != 0) {
    EXPECT_TRUE(startedOnSecondPage) << "the page the action names";
  }
  const auto menus = host::shownMenus();
  ASSERT_EQ(menus.size(), c.menus);
  if (c.menus != 0) {
    RECT r{};
    GetWindowRect(Item(c.id), &r);
    EXPECT_EQ(menus[0].point.x, r.left) << "under the button";
    EXPECT_EQ(menus[0].point.y, r.bottom);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "Tools...". What follows it is left open, because the widening adds to the end.
    EXPECT_EQ(menus[0].items.front().rfind(u"Tools...", 0), 0u) << "MN_D900_Button, widened";
  }
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), c.helpCalls);
  if (c.helpCalls != 0) {
    EXPECT_EQ(calls[0].file, help + u"::buttons.htm");
  }
}
INSTANTIATE_TEST_SUITE_P(Actions, ButtonActionTest, ::testing::ValuesIn(kActions),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ButtonTest, OkInsideTheOpenedDialogKeepsItsChanges) {
  MakeAll();
  Set("FoldPosition", "Below");
  // The counterpart of the cancelled dialog in the table: the script makes the same change but
  // closes with OK, and "Centre" stays.
  host::scriptDialog([&](HWND dialog) {
    Set("FoldPosition", "Centre");
    host::click(GetDlgItem(dialog, IDOK));
  });
  ASSERT_TRUE(host::click(Item(kScreen)));
  EXPECT_EQ(Current("FoldPosition"), "Centre");
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].result, IDOK);
}

TEST_F(ButtonTest, HelpKeyOnlyResetsTheFlag) {
  MakeAll();
  // While this flag is set, a click on the help button is used up by clearing it: no topic opens,
  // though the button still takes the focus. With the flag clear, the same click shows the topic,
  // as in the table of actions.
  Set("IsHelpHotKeyDown", "True");
  ASSERT_TRUE(host::click(Item(kHelp)));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False");
  EXPECT_TRUE(host::htmlHelpCalls().empty());
  EXPECT_EQ(GetFocus(), Item(kHelp));
}

// --- Labels and states -----------------------------------------------------------------------

TEST_F(ButtonTest, LabelsEndInTheOpenSuffixOnlyForOpenActions) {
  MakeAll();
  EXPECT_EQ(Text(kScreen), u"&Screen...");
  EXPECT_EQ(Text(kSheet), u"Sheet &Pages...");
  EXPECT_EQ(Text(kMenu), u"&Tools Menu...");
  // The suffix depends on the particular action and not on the word "Open" at its start, since
  // this action begins with it as well.
  EXPECT_EQ(Text(kVersions), u"&Version Information") << "OpenVersions takes no suffix";
  EXPECT_EQ(Text(kOther), u"&Refresh");
  EXPECT_EQ(Text(kDefaults), u"&Defaults");
  EXPECT_EQ(Text(kDetails), u"D&etails...") << "the DOT button always";
  EXPECT_EQ(Text(IDOK), u"OK");
}

TEST_F(ButtonTest, ReadOnlySheetKeepsOnlyTheExemptButtonsEnabled) {
  struct Row {
    int id;
    bool enabled;
  };
  // The state expected on a read-only sheet. On a sheet that may be changed every row has to be
  // enabled, which is why the check below joins the column with mayChange.
  const Row rows[] = {{IDOK, true},         {IDCANCEL, true}, {kHelp, true},
                      {kScreen, true},      {kSheet, true},   {kMenu, true},
                      {kVersions, true},    {kSummary, true}, {kDefaults, false},
                      {kDefaultAll, false}, {kOther, false},  {kDetails, false},
                      {kFoldCombo, false}};
  for (bool mayChange : {true, false}) {
    // Each pass makes a new sheet, and the buttons have to be made again for it before their
    // states are read.
    MakeSheet(kSheetKindDocument, mayChange, kButtonBench);
    MakeAll();
    for (const Row& r : rows) {
      // IsWindowEnabled returns a BOOL, where any value but zero means yes. Comparing it with
      // FALSE gives a proper bool to set against the expected one.
      EXPECT_EQ(IsWindowEnabled(Item(r.id)) != FALSE, r.enabled || mayChange)
          << r.id << (mayChange ? " may change" : " read-only");
      // A read-only sheet greys controls but must not hide them.
      EXPECT_TRUE(IsWindowVisible(Item(r.id))) << r.id;
    }
  }
}

// --- The summary button ----------------------------------------------------------------------

TEST_F(ButtonTest, SummaryButtonShowsItsIconAndOpensItsMenuUnderTheSummaryBox) {
  MakeAll();
  EXPECT_NE(SendMessageW(Item(kSummary), BM_GETIMAGE, IMAGE_ICON, 0), 0)
      << "icon group 3045 of the Layout library";
  ASSERT_TRUE(host::click(Item(kSummary)));
  const auto menus = host::shownMenus();
  ASSERT_EQ(menus.size(), 1u);
  RECT r{};
  // The rectangle is that of the summary box and not of the button that was clicked; the menu
  // opens at its lower left corner.
  GetWindowRect(Item(kSummaryEdit), &r);
  EXPECT_EQ(menus[0].point.x, r.left);
  EXPECT_EQ(menus[0].point.y, r.bottom);

  // A summary name without "Resource" opens the menu under the button itself.
  MakeSheet(kSheetKindDocument, true, kButtonBench);
  ASSERT_NE(Add<CButtonSummary>("BTN_D911_Summary", kButtonTemplate, "DLG_D903_NoResource"),
            nullptr);
  m_screen->InitDone();
  ASSERT_TRUE(host::click(Item(kSummary)));
  // The host keeps the menus of the whole test, so the second click adds an entry and its menu is
  // the one at index 1.
  ASSERT_EQ(host::shownMenus().size(), 2u);
  GetWindowRect(Item(kSummary), &r);
  EXPECT_EQ(host::shownMenus()[1].point.x, r.left);
  EXPECT_EQ(host::shownMenus()[1].point.y, r.bottom);
}

// --- Subclassing -----------------------------------------------------------------------------

// A procedure chained over the button's later, as another subclass would be.
WNDPROC g_countingNext = nullptr;
// Kept in globals because a window procedure is a plain function without an object, and the
// window's user data is already taken by the button. The test sets the counter to zero before use.
int g_counted = 0;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Counts the releases only, so that one click adds one, and passes every message on to the
  // procedure it was put over.
  if (message == WM_LBUTTONUP) ++g_counted;
  return CallWindowProcW(g_countingNext, window, message, wParam, lParam);
}

TEST_F(ButtonTest, FirstUpdateSubclassesOnceAndTheDestructorUndoesIt) {
  HWND window = Item(kScreen);
  const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
  auto* button = static_cast<CButton*>(Made("BTN_D911_Screen"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetPreviousProc(), nullptr) << "not before the first update";
  m_screen->InitDone();
  // Two more updates after the one InitDone brings. If one of them took the window over again, the
  // shared procedure would be stored as its own predecessor, and passing a message on would call
  // it without end.
  m_screen->Refresh();
  button->Update();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&CButton::SharedButtonProc));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(button->GetPreviousProc()), own) << "kept once";
  // The user data holds the button's address, which is how one static procedure can serve several
  // buttons.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(button));
  // The screen owns its controls, so emptying the list runs the button's destructor while the
  // window still exists.
  m_screen->Controls().clear();
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
}

TEST_F(ButtonTest, DestructorLeavesAProcedureChainedLaterInPlace) {
  HWND window = Item(kScreen);
  ASSERT_NE(Made("BTN_D911_Screen"), nullptr);
  m_screen->InitDone();
  g_counted = 0;
  g_countingNext = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  // Makes sure the button had taken the window over before the counting procedure was put on top;
  // otherwise the rest would prove nothing about the chain.
  ASSERT_EQ(g_countingNext, &CButton::SharedButtonProc);
  m_screen->Controls().clear();
  // The destructor may restore the earlier procedure only while its own is the current one.
  // Restoring it here would drop CountingProc, which the window still has to call.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&CountingProc))
      << "the later subclass is not cut out";
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0) << "no message reaches the freed button";
  // The chain still reaches the button's own procedure: a click still notifies.
  ASSERT_TRUE(host::click(window));
  EXPECT_EQ(g_counted, 1);
  EXPECT_EQ(GetFocus(), window) << "the button's own procedure ran";
}

// --- The deferred edit check -----------------------------------------------------------------

class DeferredCheckTest : public pftest::EditBenchTest {
 protected:
  void SetUp() override {
    EditBenchTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Single"), nullptr);
    m_cancel = Add<CButton>("BTN_D907_Cancel", "DLG_D907_EditBench");
    ASSERT_NE(m_cancel, nullptr);
    m_screen->InitDone();
    // Typed last, when both controls are initialised, so that each test starts with a refused text
    // in the edit box whose check is still to come.
    Retype(pftest::kEditSingle, u"caf\u00E9");  // not single-byte: refused at the check
  }
  CButton* m_cancel = nullptr;
};

TEST_F(DeferredCheckTest, PressingCancelShowsNoMessage) {
  // The press raises the flag that makes the edit box hand its check to the button instead of
  // showing a message. The release on the button completes the click, so the check is never
  // replayed and its id is simply left in the button.
  ASSERT_TRUE(host::click(Item(IDCANCEL)));
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  EXPECT_EQ(m_cancel->GetPendingCommandId(), pftest::kEditSingle) << "kept from WM_APP+3";
}

TEST_F(DeferredCheckTest, ReleasingOutsideReplaysTheEditsCheck) {
  HWND cancel = Item(IDCANCEL);
  // Press and release are sent apart, so that the state in between can be seen: flag up, check
  // handed over, no message yet.
  ASSERT_TRUE(host::mousePress(cancel, POINT{5, 5}));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
  host::pump();  // the edit's WM_APP+3
  EXPECT_EQ(m_cancel->GetPendingCommandId(), pftest::kEditSingle);
  EXPECT_TRUE(host::messageBoxes().empty());
  // Queued before the release, because the box is modal and needs its answer ready when it
  // appears.
  host::queueMessageBoxAnswer(IDOK);
  // The point lies 20 pixels left of the button, so the press is given up and Cancel is not
  // carried out. The user stays on the screen, and the check that was put off has to run after
  // all.
  ASSERT_TRUE(host::mouseRelease(cancel, POINT{-20, 5}));
  host::pump();
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  EXPECT_EQ(m_cancel->GetPendingCommandId(), 0);
  ASSERT_EQ(host::messageBoxes().size(), 1u) << "the edit's own complaint";
  EXPECT_EQ(host::messageBoxes()[0].caption, u"Invalid Length");
}

TEST_F(DeferredCheckTest, DeferredCheckMessageIsAnsweredAndNotPassedOn) {
  // Sends the message directly, without an edit box. The command id travels in lParam and is kept
  // for a later replay; the answer 1 comes from the button itself.
  EXPECT_EQ(SendMessageW(Item(IDCANCEL), kDeferredCheckButtonMessage, 0, 1536), 1);
  EXPECT_EQ(m_cancel->GetPendingCommandId(), 1536);
}

// --- A control's OpenDialog ------------------------------------------------------------------

TEST_F(ButtonTest, ControlOpensDialogsThroughTheirCommands) {
  struct Case {
    const char* dialog;
    size_t shown;
    const char* jobType;  ///< after Cancel (SecurePrint before, without a user id)
    const char* marked;   ///< UICmdMarked after Cancel (No before)
  };
  // The script sets JobType to "PrivateMailBox" and cancels. The plain command puts "SecurePrint"
  // back, while the job-type command ends at "NormalPrint", since secure printing without a user
  // id cannot stay. For the unknown dialog the script never runs, so the job type is simply the
  // one set before.
  const Case cases[] = {
      {"DLG_D002_SecurePrint", 1, "NormalPrint", "No"},  // the job-type command
      {"DLG_D052_CustomForm", 1, "SecurePrint", "Yes"},  // sizes chosen again with the ready flag
      {"DLG_D901_Screen", 1, "SecurePrint", "No"},       // the plain command
      {"DLG_D999_Unknown", 0, "SecurePrint", "No"},      // nothing opened
  };
  // A plain base control is enough, since OpenDialog is part of CCtrlBase and needs no button or
  // click.
  CCtrlBase control(m_info.get(), &m_data, m_screen->Dialog(), "CMB_D911_FoldPosition", 3);
  ASSERT_TRUE(control.Init(nullptr));
  for (const Case& c : cases) {
    // The host's list of dialogs grows over the whole loop, so each case is measured by the
    // difference.
    const size_t before = host::dialogs().size();
    HWND owner = nullptr;
    Set("UICmdBench", "On");
    Set("UICmdMarked", "No");
    Set("JobType", "SecurePrint");
    // The empty user id is what the job-type case depends on. All the values are set again in each
    // round, because the dialog before may have changed them.
    ASSERT_EQ(m_data.SetOptionWide("SecurePrintUserID", u""), S_OK);
    host::scriptDialog([&](HWND dialog) {
      // Read while the dialog is open, as its window is gone once OpenDialog returns.
      owner = GetWindow(dialog, GW_OWNER);
      Set("JobType", "PrivateMailBox");
      host::click(GetDlgItem(dialog, IDCANCEL));
    });
    // The control passes on the dialog's own result, and 0 says that no dialog was opened.
    EXPECT_EQ(control.OpenDialog(c.dialog), c.shown != 0 ? IDCANCEL : 0) << c.dialog;
    ASSERT_EQ(host::dialogs().size() - before, c.shown) << c.dialog;
    if (c.shown != 0) {
      EXPECT_EQ(owner, m_screen->Dialog()) << "over the control's dialog";
    }
    EXPECT_EQ(Current("JobType"), c.jobType) << c.dialog;
    EXPECT_EQ(Current("UICmdMarked"), c.marked) << c.dialog;
  }
}

}  // namespace
}  // namespace button_test
