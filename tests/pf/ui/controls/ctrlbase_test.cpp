// tests/pf/ui/controls/ctrlbase_test.cpp - the control base on the control bench
// Controls of the bench dialog over the sample: their items, availability, label texts,
// show states on normal and read-only sheets, the refresh cycle, tool tips as a user sees
// them, hot keys, refresh requests, the shared title font, help and option actions.
#include "qvui/controls/ctrlbase.h"

#include "control_bench.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/statictext.h"
#include "win/gdi.h"
#include "win/htmlhelp.h"
#include "win/logfont.h"
#include "win/system.h"

#include "host/htmlhelp.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ctrlbase_test {
namespace {

using namespace Qvpf;

// Exercises the control base through real windows of the bench dialog, mostly by reading window
// state back instead of trusting the control's own answers. Controls come from Make, which gives
// the test a control that ends with its scope, or from Add, which puts it among the screen's
// controls and returns null if Init fails. A typical test adds controls, calls InitDone, changes a
// feature, then refreshes and looks at the windows. The live control count and the title font are
// shared by all controls, so tests of those depend on none being left over.
class CtrlBaseTest : public pftest::ControlBenchTest {};

/// Records what it would open.
class OpeningCtrl : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;
  std::vector<std::string> opened;
  // Answers 1, so a caller that passes the result on can be told from one that found no action and
  // gave 0.
  LRESULT OpenDialog(const std::string& name) override {
    opened.push_back(name);
    return 1;
  }
};

/// A display-information object that counts the refresh questions and says yes to each.
class CountingDspInfo : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;
  int states = 0, options = 0;
  // The comma operator counts the call and then yields true, whatever the count is.
  bool RefreshState() override { return ++states, true; }
  bool RefreshOptionStates() override { return ++options, true; }
};

// --- Items and availability -----------------------------------------------------------------

TEST_F(CtrlBaseTest, FindsItsControlAndLabelItems) {
  auto combo = Make<CCtrlBase>("CMB_D900_Duplex", 3);
  EXPECT_EQ(combo->GetControlId(), 1411);
  EXPECT_EQ(combo->GetControlWindow(), m_screen->Item(1411));
  EXPECT_EQ(combo->GetTitleId(), 1410);
  EXPECT_EQ(combo->GetTitleWindow(), m_screen->Item(1410));
  EXPECT_TRUE(combo->IsControlId(1411));
  // Id 0 stands for "no item", as with a control without a title, so it must not match.
  EXPECT_FALSE(combo->IsControlId(0));
  EXPECT_TRUE(combo->IsTitleWindow(m_screen->Item(1410)));
  EXPECT_FALSE(combo->IsControlWindow(nullptr));
  auto text = Make<CCtrlBase>("TXT_D900_Collate", 0);
  EXPECT_EQ(text->GetTitleId(), 0) << "no \"Title\"";
  EXPECT_EQ(text->GetTitleWindow(), nullptr);
  text->SetShowState(kDspHidden, nullptr);  // a missing label is skipped
  EXPECT_FALSE(IsWindowVisible(m_screen->Item(1401)));
}

TEST_F(CtrlBaseTest, ControlOfAFeatureTheModelLacksIsHiddenAndNotKept) {
  // Init fails for this name, so Add returns null, and the dialog item is left both hidden and
  // disabled.
  EXPECT_EQ(Add<CCtrlBase>("TXT_D900_Missing", 0), nullptr);
  EXPECT_FALSE(IsWindowVisible(m_screen->Item(1403)));
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(1403)));
  auto* kept = Add<CCtrlBase>("TXT_D900_Collate", 0);
  ASSERT_NE(kept, nullptr);
  CDspInfo* info = kept->GetDspInfo();
  ASSERT_NE(info, nullptr);
  // An unchanged display-information pointer shows that the second call did not build a new one.
  EXPECT_TRUE(kept->Init(nullptr));
  EXPECT_EQ(kept->GetDspInfo(), info) << "a second Init does nothing";
}

TEST_F(CtrlBaseTest, LiveControlsAreCounted) {
  // The count is static, so the test compares against its value at the start instead of assuming
  // zero.
  const LONG before = CCtrlBase::LiveControlCount();
  {
    auto a = Make<CCtrlBase>("TXT_D900_Collate", 0);
    auto b = Make<CStaticText>("TXT_D900_Units", kBenchTemplate);
    EXPECT_EQ(CCtrlBase::LiveControlCount(), before + 2);
  }
  EXPECT_EQ(CCtrlBase::LiveControlCount(), before);
}

// --- Label text ----------------------------------------------------------------------------

TEST_F(CtrlBaseTest, LabelGetsItsSuffixString) {
  auto* combo = Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_NE(combo, nullptr);
  combo->Update();
  EXPECT_EQ(m_screen->ItemText(1410), u"2-Sided Printing:");
  EXPECT_EQ(combo->GetShownText(), u"2-Sided Printing:");

  // From here the two texts differ: the window loses the colon, while GetShownText still gives the
  // last text that had its suffix.
  combo->SetLabelSuffixId(9);  // no library holds string 9
  combo->SetLabelText();
  EXPECT_EQ(m_screen->ItemText(1410), u"2-Sided Printing");
  EXPECT_EQ(combo->GetShownText(), u"2-Sided Printing:") << "kept";
}

// --- Show states -----------------------------------------------------------------------------

TEST_F(CtrlBaseTest, ShowStatesShowHideAndGreyBothWindows) {
  auto* combo = Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_NE(combo, nullptr);
  struct Case {
    int32_t state;
    bool visible, enabled;
  };
  // The order matters. After 9 has hidden and disabled both windows, 7 has to bring them back, and
  // 0 must then leave them shown and enabled.
  const Case cases[] = {{8, true, false}, {9, false, false}, {7, true, true}, {0, true, true}};
  for (const Case& c : cases) {
    combo->SetShowState(c.state, nullptr);
    // A null window argument means the label, 1410, and the control, 1411, together.
    for (int id : {1410, 1411}) {
      EXPECT_EQ(IsWindowVisible(m_screen->Item(id)) != FALSE, c.visible) << c.state << " " << id;
      EXPECT_EQ(IsWindowEnabled(m_screen->Item(id)) != FALSE, c.enabled) << c.state << " " << id;
    }
  }
  // The loop ended with state 0 and both windows visible, so 1411 still being visible shows that
  // it was left alone.
  combo->SetShowState(9, m_screen->Item(1410));
  EXPECT_FALSE(IsWindowVisible(m_screen->Item(1410)));
  EXPECT_TRUE(IsWindowVisible(m_screen->Item(1411))) << "only the window given";
}

struct ReadOnlyCase {
  const char* name;
  const char* control;
  int32_t kind;
  int32_t state;  // with the feature's own state 0
};
// TXT_D900_Units appears with both sheet kinds: the document sheet greys it and the device sheet
// leaves it normal, so the result depends on the sheet as well as on the data.
const ReadOnlyCase kReadOnly[] = {
    {"DocumentSheetGreys", "TXT_D900_Units", kSheetKindDocument, kDspDisabled},
    {"DeviceSheetKeepsExternal", "TXT_D900_Units", kSheetKindDevice, kDspNormal},
    {"DeviceSheetKeepsDeviceCommunication", "TXT_D900_SnmpCommunity", kSheetKindDevice, kDspNormal},
    {"DeviceSheetGreysOtherPrinterData", "TXT_D900_TrayPaperCheck", kSheetKindDevice, kDspDisabled},
    {"DeviceSheetGreysDevmodeData", "TXT_D900_Collate", kSheetKindDevice, kDspDisabled},
};

class CtrlBaseReadOnlyTest : public CtrlBaseTest,
                             public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(CtrlBaseReadOnlyTest, LimitsTheStateOnAReadOnlySheet) {
  const ReadOnlyCase& c = GetParam();
  // The second argument says whether settings may change; false makes the sheet read-only.
  MakeSheet(c.kind, false);
  auto* control = Add<CCtrlBase>(c.control, 0);
  ASSERT_NE(control, nullptr);
  m_screen->Refresh();
  EXPECT_EQ(control->GetShowState(nullptr), c.state);
  // Limiting must not turn a hidden control into a greyed one, which would make it visible again.
  EXPECT_EQ(control->LimitStateWhenReadOnly(kDspHidden), kDspHidden) << "8 and above stay";
  // The same kind of sheet again, now writable. The control has to be added anew, and the checks
  // below use only that one.
  MakeSheet(c.kind, true);
  auto* free = Add<CCtrlBase>(c.control, 0);
  ASSERT_NE(free, nullptr);
  m_screen->Refresh();
  EXPECT_EQ(free->GetShowState(nullptr), kDspNormal) << "settings may change";
}
INSTANTIATE_TEST_SUITE_P(Sheets, CtrlBaseReadOnlyTest, ::testing::ValuesIn(kReadOnly),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The refresh cycle -----------------------------------------------------------------------

TEST_F(CtrlBaseTest, ChangeFlagsAskAllThreeQuestions) {
  auto* control = Add<CCtrlBase>("TXT_D900_Collate", 0);
  ASSERT_NE(control, nullptr);
  // Replaces the bound object with an unbound one, so the first GetChangeFlags call sees a feature
  // change and the second does not.
  auto* counting = new CountingDspInfo(&m_data, nullptr);
  control->SetDspInfo(counting);  // unbound: the rebinding changes the feature
  EXPECT_EQ(control->GetChangeFlags(), kChangeFeature | kChangeState | kChangeOptionStates);
  // Each question was asked once although the one before had already said yes; stopping at the
  // first yes would leave a count at 0.
  EXPECT_EQ(counting->states, 1);
  EXPECT_EQ(counting->options, 1);
  EXPECT_EQ(control->GetChangeFlags(), kChangeState | kChangeOptionStates);
  EXPECT_EQ(counting->states, 2) << "asked though the feature did not change";
}

TEST_F(CtrlBaseTest, RefreshGreysAControlOfADimmedFeature) {
  auto* gray = Add<CStaticText>("TXT_D900_PrintAsGray", kBenchTemplate);
  ASSERT_NE(gray, nullptr);
  m_screen->InitDone();
  EXPECT_TRUE(IsWindowEnabled(m_screen->Item(1402)));
  // Setting the feature alone is not what the test looks at; the window state is read after the
  // Refresh that follows.
  Set("ColorMode", "Mono");  // the sample dims PrintAsGray in mono
  m_screen->Refresh();
  EXPECT_EQ(gray->GetDisplayState(), kDspDisabled);
  EXPECT_TRUE(IsWindowVisible(m_screen->Item(1402)));
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(1402)));
}

// --- Refresh requests -------------------------------------------------------------------------

TEST_F(CtrlBaseTest, RequestsOfOneMessagePostOneRefresh) {
  CMsgInfo message(WM_COMMAND, 0, 0, m_screen->Dialog());
  message.RequestUpdate();  // two controls of one message ask
  message.RequestUpdate();
  EXPECT_TRUE(message.IsUpdatePosted());
  // Delivers the posted messages. RefreshPasses adds up over the test, so two requests on one
  // message give 1, and the next message brings it to 2.
  host::pump();
  EXPECT_EQ(m_screen->RefreshPasses(), 1);
  CMsgInfo next(WM_COMMAND, 0, 0, m_screen->Dialog());
  next.RequestUpdate();
  host::pump();
  EXPECT_EQ(m_screen->RefreshPasses(), 2) << "the next message asks again";
  // Without a dialog window there is nowhere to post, so the request leaves the posted flag false.
  CMsgInfo nowhere(WM_COMMAND, 0, 0, nullptr);
  nowhere.RequestUpdate();
  EXPECT_FALSE(nowhere.IsUpdatePosted());
}

TEST_F(CtrlBaseTest, TargetWindowOfEachMessage) {
  HWND dialog = m_screen->Dialog(), combo = m_screen->Item(1411);
  // For a tool tip the target is taken from idFrom, which holds a window handle here; hwndFrom is
  // null in both headers.
  NMHDR tip{nullptr, reinterpret_cast<UINT_PTR>(combo), TTN_GETDISPINFOW};
  // Same idFrom as above but another code, so the null target expected for it depends on the code
  // alone.
  NMHDR other{nullptr, reinterpret_cast<UINT_PTR>(combo), static_cast<UINT>(-2)};
  HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 1411, combo, 0, {}};
  RECT r{};
  GetWindowRect(combo, &r);
  // Packs a screen point just inside the combo box the way WM_CONTEXTMENU carries it, y in the
  // high word and x in the low. With left 100 and top 50 this is (52 << 16) | 102. The WORD cast
  // keeps a negative x from spilling into the y half.
  const LPARAM atCombo =
      static_cast<LPARAM>((static_cast<DWORD>(r.top + 2) << 16) | static_cast<WORD>(r.left + 2));
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    HWND target;
  };
  // The two context menu rows reach the combo box differently: from wParam when it names the
  // child, and from the point in lParam when wParam is the dialog itself.
  const Case cases[] = {
      {"ToolTipText", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip), combo},
      {"OtherNotification", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&other), nullptr},
      {"Help", WM_HELP, 0, reinterpret_cast<LPARAM>(&help), combo},
      {"ContextMenuOfAChild", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(combo), 0, combo},
      {"ContextMenuOfTheDialog", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog), atCombo, combo},
      {"Command", WM_COMMAND, 0, reinterpret_cast<LPARAM>(combo), combo},
      {"Other", WM_TIMER, 0, reinterpret_cast<LPARAM>(combo), nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMsgInfo(c.message, c.wParam, c.lParam, dialog).GetTargetWindow(), c.target)
        << c.name;
}

// --- Tool tips and hot keys ----------------------------------------------------------------------

TEST_F(CtrlBaseTest, ToolTipsAsTheUserSeesThem) {
  Add<CStaticText>("TXT_D900_StapleTip", kBenchTemplate);
  Add<CStaticText>("TXT_D900_Collate", kBenchTemplate);
  Add<CCtrlBase>("BTN_D900_Help", 4);
  Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_EQ(m_screen->Controls().size(), 4u);
  m_screen->InitDone();
  m_screen->Refresh();
  EXPECT_EQ(host::showTip(m_screen->Item(1408)), std::u16string(u"Position of 2 Staples"))
      << "a title static shows its label, accelerator group removed";
  // nullopt means that no tip appears, which is not the same as a tip with empty text.
  EXPECT_EQ(host::showTip(m_screen->Item(1401)), std::nullopt) << "another static: none";
  EXPECT_EQ(host::showTip(m_screen->Item(1412)), std::u16string(u"Help"))
      << "the button's bare feature text";
  EXPECT_EQ(host::showTip(m_screen->Item(1411)), std::u16string(u"2-Sided Printing:"));
}

TEST_F(CtrlBaseTest, ToolTipsSwitchedOffRegisterNoTool) {
  // The switch is turned off before the control is added, so the control never sees tool tips
  // enabled.
  Set("pfsst_UseToolTip", "Off");
  auto* combo = Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->IsToolTipEnabled());
  EXPECT_EQ(host::showTip(m_screen->Item(1411)), std::nullopt);
}

TEST_F(CtrlBaseTest, HotKeysComeFromTheLabelOrTheOptions) {
  auto* title = Add<CStaticTextTitle>("TXT_D900_StapleTitle", kBenchTemplate);
  auto* fold = Add<CCtrlBase>("CMB_D900_FoldPosition", 3);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(fold, nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  std::string entry;
  EXPECT_EQ(title->GetHotKeyEntry(entry), "P");
  // "&Above", "&Below", "Centre" (no letter: the walk stops), "&Left".
  EXPECT_EQ(fold->GetHotKeyEntry(entry), "AB");
  SendMessageW(m_screen->Dialog(), WM_APP + 4, 0, 0);
  // After this message the table holds the controls' entries in the order they were added: "P"
  // from the title, then "AB" from the fold position.
  EXPECT_EQ(m_screen->HotKeyTable(), "PAB");
  fold->SetShowState(kDspDisabled, nullptr);
  // The message is sent again before the table is read, so that the new show state can take effect
  // in it.
  SendMessageW(m_screen->Dialog(), WM_APP + 4, 0, 0);
  EXPECT_EQ(m_screen->HotKeyTable(), "P") << "a greyed control has no hot key";
}

// --- The shared title font --------------------------------------------------------------------

LONG WeightOf(HWND window) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW logfont{};
  if (font == nullptr || GetObjectW(font, sizeof logfont, &logfont) == 0) return -1;
  return logfont.lfWeight;
}

TEST_F(CtrlBaseTest, TitlesShareOneBoldFontThatTheLastControlDeletes) {
  // A control still alive from elsewhere would keep the shared font from being deleted, so the
  // test insists on starting at zero.
  ASSERT_EQ(CCtrlBase::LiveControlCount(), 0);
  Add<CStaticTextTitle>("TXT_D900_StapleTitle", kBenchTemplate);
  Add<CStaticText>("TXT_D900_Collate", kBenchTemplate);
  auto* combo = Add<CCtrlBase>("CMB_D900_Duplex", 3);
  m_screen->InitDone();
  combo->Update();
  const HFONT shared = CCtrlBase::SharedTitleFont();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(WeightOf(m_screen->Item(1404)), FW_BOLD);
  EXPECT_EQ(WeightOf(m_screen->Item(1410)), FW_BOLD) << "a combo box's label";
  EXPECT_NE(WeightOf(m_screen->Item(1401)), FW_BOLD) << "a plain static keeps the dialog's";
  // Compares handles, not looks: the title uses the shared font itself and not a second bold font.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(m_screen->Item(1404), WM_GETFONT, 0, 0)), shared);

  // Closing the screen ends its controls, so the combo pointer must not be used after this. A new
  // sheet is needed before controls can be added again.
  m_screen->Close();
  EXPECT_EQ(CCtrlBase::LiveControlCount(), 0);
  EXPECT_EQ(CCtrlBase::SharedTitleFont(), nullptr) << "deleted with the last control";
  MakeSheet(kSheetKindDocument, true);
  Add<CStaticTextTitle>("TXT_D900_StapleTitle", kBenchTemplate);
  m_screen->InitDone();
  EXPECT_NE(CCtrlBase::SharedTitleFont(), nullptr) << "made again on first use";
  EXPECT_EQ(WeightOf(m_screen->Item(1404)), FW_BOLD);
}

// --- Geometry kept as the layouts expect -----------------------------------------------------

TEST_F(CtrlBaseTest, LayoutOffsetUnitsComeFromTheFontWeightAndHeight) {
  auto control = Make<CCtrlBase>("TXT_D900_Collate", 0);
  HWND item = m_screen->Item(1401);
  // Takes the metrics and resolution from the dialog's device context and releases it before the
  // move.
  HDC dc = GetDC(m_screen->Dialog());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(m_screen->Dialog(), dc);
  RECT before{};
  GetWindowRect(item, &before);
  ASSERT_TRUE(control->MoveByLayoutOffset(POINT{-1, 2}, item));
  RECT after{};
  GetWindowRect(item, &after);
  // An x offset of -1 moves the item right by a quarter of the scaled weight. At 96 dpi a weight
  // of 400 gives 100 pixels.
  EXPECT_EQ(after.left - before.left, MulDiv(metrics.tmWeight, dpi, 96) / 4) << "x: tmWeight";
  // A y offset of 2 moves the item up. The division comes before the multiplication and drops the
  // remainder: a scaled height of 20 gives 20 / 8 = 2, then 4 pixels, where 2 * 20 / 8 would give
  // 5.
  EXPECT_EQ(before.top - after.top, 2 * (MulDiv(metrics.tmHeight, dpi, 96) / 8));
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "size kept";
}

TEST_F(CtrlBaseTest, TextFitsWhenNarrowerThanTheClientArea) {
  auto control = Make<CCtrlBase>("TXT_D900_Collate", 0);
  HWND item = m_screen->Item(1401);
  SetWindowTextW(item, u"fits");
  // The item and its size stay the same for both checks; only the text changes.
  EXPECT_TRUE(control->IsTextFitting(item));
  SetWindowTextW(item, u"a text far too long for the label that is meant to show it");
  EXPECT_FALSE(control->IsTextFitting(item));
}

// --- Help -------------------------------------------------------------------------------------

TEST_F(CtrlBaseTest, HelpKeyOnlyResetsAndFocuses) {
  auto* combo = Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_NE(combo, nullptr);
  // With this flag set, the help request is used up by clearing the flag and moving the focus, and
  // no topic opens.
  Set("IsHelpHotKeyDown", "True");
  ASSERT_TRUE(host::help(m_screen->Item(1411)));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False");
  EXPECT_EQ(GetFocus(), m_screen->Item(1411));
  EXPECT_TRUE(host::htmlHelpCalls().empty());
}

TEST_F(CtrlBaseTest, HelpShowsTheTopicOfTheDriversHelpFile) {
  Add<CCtrlBase>("CMB_D900_Duplex", 3);
  Add<CCtrlBase>("TXT_D900_Collate", 0);
  const std::u16string file = SampleHelpFile();
  // The request counts as handled even though this control has no topic to show.
  ASSERT_TRUE(host::help(m_screen->Item(1401)));
  EXPECT_TRUE(host::htmlHelpCalls().empty()) << "no \"*HelpTopic:\"";
  ASSERT_TRUE(host::help(m_screen->Item(1411)));
  const auto calls = host::htmlHelpCalls();
  ASSERT_EQ(calls.size(), 1u);
  // The expected path is the help file, "::" and the topic's page.
  EXPECT_EQ(calls[0].file, file + u"::duplex.htm");
  EXPECT_EQ(calls[0].caller, GetDesktopWindow());
  EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
  EXPECT_NE(calls[0].answer, nullptr);
}

// --- Actions ------------------------------------------------------------------------------------

TEST_F(CtrlBaseTest, OptionActionOpensItsDialog) {
  auto* fold = Add<OpeningCtrl>("CMB_D900_FoldPosition", 3);
  ASSERT_NE(fold, nullptr);
  m_screen->InitDone();
  fold->Update();
  // Options are addressed by zero-based index, so this makes sure that 3 still means "Left" before
  // its action is run.
  ASSERT_EQ(fold->GetDspInfo()->GetOptionName(3), "Left");
  EXPECT_EQ(fold->RunOptionAction(3), 1);
  EXPECT_EQ(fold->RunOptionAction(0), 0) << "no \"*Action:\"";
  // One entry only: the call for option 0 must not have reached OpenDialog.
  EXPECT_EQ(fold->opened, std::vector<std::string>{"DLG_D900_FoldDetails"});
  // An action on an option does not count as an open action of the control itself.
  EXPECT_FALSE(fold->HasOpenAction());
}

TEST_F(CtrlBaseTest, OptionActionOpensTheFactorysDialogOverTheControlsDialog) {
  // A plain control on the stack, not one of the screen's, so the test calls Init itself.
  // OpenDialog is not overridden here, and the call goes through to a real dialog.
  CCtrlBase plain(m_info.get(), &m_data, m_screen->Dialog(), "CMB_D900_FoldPosition", 3);
  ASSERT_TRUE(plain.Init(nullptr));
  plain.Update();
  ASSERT_EQ(plain.GetDspInfo()->GetOptionName(3), "Left");
  Set("SortOrder", "Forward");
  HWND owner = nullptr;
  // The script has to be in place before RunOptionAction, which returns only once the dialog is
  // closed. It runs while the dialog is open, notes the owner, changes a setting and cancels.
  host::scriptDialog([&](HWND dialog) {
    owner = GetWindow(dialog, GW_OWNER);
    Set("SortOrder", "Reverse");
    host::click(GetDlgItem(dialog, IDCANCEL));
  });
  // The dialog's own result is passed back, here IDCANCEL, so the caller can tell how it ended.
  EXPECT_EQ(plain.RunOptionAction(3), IDCANCEL);
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].templateName, u"#1420") << "DLG_D900_FoldDetails";
  EXPECT_EQ(owner, m_screen->Dialog());
  // "Reverse" was set while the dialog was open, so finding "Forward" shows that cancelling
  // restored the value from before.
  EXPECT_EQ(Current("SortOrder"), "Forward") << "the cancelled change is undone";
  EXPECT_EQ(plain.RunOptionAction(0), 0) << "no \"*Action:\"";
  EXPECT_EQ(host::dialogs().size(), 1u);
}

TEST_F(CtrlBaseTest, CustomNameIsTheFeaturesCustomNameText) {
  // Filled beforehand so that a write to the output would show: when there is no custom name the
  // function returns false and leaves the string alone.
  std::u16string name = u"kept";
  EXPECT_FALSE(GetFeatureCustomName(&m_data, "PaperType", name));
  EXPECT_EQ(name, u"kept");
}

}  // namespace
}  // namespace ctrlbase_test
