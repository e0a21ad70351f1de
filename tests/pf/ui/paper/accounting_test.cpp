// tests/pf/ui/paper/accounting_test.cpp - the accounting dialog, the Enter User Details
// pop-up and the configuration tab
// The sample's "DLG_D001_Accounting" and "DLG_D030_EnterUserDetails" run modally with the
// factory's controls, and "TAB_T001_Configuration" in the core UI's sheet; a scripted user
// types, chooses and presses OK or Cancel. The sample's accounting system is merged with the
// accounting tool's options (tq7140_acctool.vnfi).
#include "screen_bench.h"

#include "qvpf/cst_handler.h"
#include "qvui/docevent/docevent.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/paper/paperscreens.h"
#include "win/user.h"

#include "host/acctool.h"
#include "host/messagebox.h"
#include "host/system.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace accounting_test {
namespace {

using namespace Qvpf;

// Items of dialog 1920 (D001).
constexpr int kSystem = 5201, kSpecifyCombo = 5203, kName = 5205, kOwnerPassword = 5207,
              kBilling = 5211, kBillingPasswordLabel = 5212, kBillingPassword = 5213,
              kDefaults = 5214;
// Items of dialog 1922 (T001).
constexpr int kShowPreviousAdmin = 5243, kShowPreviousUser = 5244;
// Items of dialog 1921 (D030).
constexpr int kPopupName = 5221, kPopupPassword = 5223, kPopupAccount = 5225, kPopupBilling = 5227,
              kPopupBillingPassword = 5229;

using Script = std::function<void(HWND)>;

// An id the dialog does not have reads as disabled, since IsWindowEnabled answers FALSE for a null
// window.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Replaces the text of edit \p id as a user does (all selected, then typed over a key at a
// time, the dialog's queue handled between two keys).
void RetypeIn(HWND dialog, int id, std::u16string_view text) {
  HWND edit = GetDlgItem(dialog, id);
  ASSERT_TRUE(host::focus(edit));
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Typing nothing would leave the old text selected but in place, so a backspace has to remove
  // it.
  if (text.empty()) {
    ASSERT_TRUE(host::type(edit, u"\b"));
    return;
  }
  // One character a call, so that the dialog reacts to every state in between. A failed assertion
  // in here ends only this helper, and the test that called it goes on.
  for (size_t i = 0; i < text.size(); ++i) ASSERT_TRUE(host::type(edit, text.substr(i, 1)));
}

// Leaves edit \p id for the item \p next.
void Leave(HWND dialog, int next) { ASSERT_TRUE(host::focus(GetDlgItem(dialog, next))); }

// The captions come in the order the boxes were shown, so one comparison checks the messages and
// their number together.
std::vector<std::u16string> Captions() {
  std::vector<std::u16string> out;
  for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
  return out;
}

class AccountingTest : public pftest::ScreenBenchTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_acctool.vnfi"}; }

  // Storing must succeed, or a misspelt feature or option would leave the default in place and the
  // test would check something else. The assertion leaves only this helper.
  void Set(const char* feature, const char* option) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionString(feature, option))) << feature << "=" << option;
  }
  void SetText(const char* feature, const std::u16string& text) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionWide(feature, text))) << feature;
  }
  // A failed read gives a text of its own, so that it cannot pass for an empty setting.
  std::u16string Text(const char* feature) {
    std::u16string text;
    return SUCCEEDED(m_sd.GetOptionWide(feature, text)) ? text : u"(failed)";
  }

  /// Runs dialog \p D of \p name with \p script; the host closes a dialog the script
  /// leaves open. \returns the dialog's answer.
  template <class D>
  INT_PTR Run(const char* name, Script script, bool mayChange = true) {
    D dialog(m_info.get(), &m_sd, name, mayChange);
    // The script is registered before Open, because Open returns only once the dialog has closed.
    // It runs during that call, so capturing the local variables by reference is enough.
    host::scriptDialog([&](HWND d) {
      // Handles the messages still waiting after the opening, so that the script meets the dialog
      // in its settled state.
      host::pump();
      script(d);
    });
    return dialog.Open();
  }
  INT_PTR Accounting(Script script) { return Run<CDlgAccounting>("DLG_D001_Accounting", script); }
  INT_PTR Popup(Script script) {
    return Run<CDlgEnterUserDetails>("DLG_D030_EnterUserDetails", script);
  }
};

// --- The accounting system -------------------------------------------------------------

struct SystemCase {
  const char* name;
  const char* featureSet;  ///< "" : not readable
  bool tool;
  const char* stored;
  const char* after;  ///< "AccountingSystem" once the dialog is open
  bool offersTool;
};
// The tool is offered only when the feature set is QV and the component is installed. If one of
// them fails, a stored "UseTool" falls back to "None". In the last case the set cannot be read:
// the tool is not offered, but the stored "Standard" is left alone.
const SystemCase kSystems[] = {
    {"QVWithTheTool", "QV", true, "UseTool", "UseTool", true},
    {"QVWithoutTheTool", "QV", false, "UseTool", "None", false},
    {"OtherSetWithTheTool", "MN", true, "UseTool", "None", false},
    {"UnreadableSetKeepsStandard", "", true, "Standard", "Standard", false},
};

class AccountingSystemTest : public AccountingTest,
                             public ::testing::WithParamInterface<SystemCase> {};

TEST_P(AccountingSystemTest, OffersTheToolOnlyWithTheComponent) {
  const SystemCase& c = GetParam();
  if (c.tool) {
    // Has to come before the dialog opens, as the list of systems is read as soon as the script
    // runs.
    ASSERT_TRUE(host::installAccountingTool(host::kSamplePrinterName, QV_ACCTOOL_BUILT));
  }
  m_sd.answers["pfsst_FeatureSet"] = c.featureSet;
  Set("AccountingSystem", c.stored);
  std::vector<std::u16string> items;
  std::string seen;
  Accounting([&](HWND d) {
    // Read while the dialog is still open and before anything is clicked, so a changed value comes
    // from the opening alone.
    seen = Setting("AccountingSystem");
    HWND combo = GetDlgItem(d, kSystem);
    const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // Item texts are compared, not indexes, since an item's place may shift when the tool is not
    // offered. CB_GETLBTEXT takes no buffer length, so the 64 characters must hold the longest
    // item.
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
  });
  EXPECT_EQ(seen, c.after);
  const bool offered = std::find(items.begin(), items.end(), u"Accounting Tool") != items.end();
  EXPECT_EQ(offered, c.offersTool);
  // The standard system stays on offer in all cases, whatever happens to the tool.
  EXPECT_NE(std::find(items.begin(), items.end(), u"Standard"), items.end());
}
INSTANTIATE_TEST_SUITE_P(Sets, AccountingSystemTest, ::testing::ValuesIn(kSystems),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The job owner name --------------------------------------------------------------------

TEST_F(AccountingTest, BlankNameIsRefusedOnLeavingAndTheLastNameComesBack) {
  Set("SpecifyJobOwnerName_Admin", "EnterName");
  SetText("JobOwnerName_Admin", u"ann");
  // Queued before the dialog runs, because the message comes up in the middle of the script's own
  // step.
  host::queueMessageBoxAnswer(IDOK);
  std::u16string shown;
  Accounting([&](HWND d) {
    RetypeIn(d, kName, u"   ");
    Leave(d, kOwnerPassword);
    shown = host::itemText(d, kName);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kName));
  });
  EXPECT_EQ(shown, u"ann");
  EXPECT_EQ(Text("JobOwnerName_Admin"), u"ann");
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  // No "*MinMaxUnicode:" ranges on the name: message X24.
  EXPECT_EQ(host::messageBoxes()[0].caption, u"Text Too Long");
}

// An empty text is treated differently from blanks: leaving the box raises nothing, and only OK
// insists on a name.
TEST_F(AccountingTest, EmptyNameIsTakenByTheBoxButRefusedByOk) {
  Set("SpecifyJobOwnerName_Admin", "EnterName");
  SetText("JobOwnerName_Admin", u"ann");
  host::queueMessageBoxAnswer(IDOK);
  bool stayed = false;
  const INT_PTR result = Accounting([&](HWND d) {
    RetypeIn(d, kName, u"");
    Leave(d, kOwnerPassword);
    EXPECT_TRUE(host::messageBoxes().empty());
    host::click(GetDlgItem(d, IDOK));
    // Read right after the click, while the script still runs: a refused OK must leave the dialog
    // open with the focus on the name.
    stayed = IsWindow(d) && GetFocus() == GetDlgItem(d, kName);
  });
  EXPECT_TRUE(stayed);
  // OK did not end the dialog, so the host closed it after the script and the answer is that of a
  // cancel.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"Job Owner"});
}

// The focus is never moved away before the click, so pressing OK must by itself store the name
// just typed.
TEST_F(AccountingTest, OkWithANameEnds) {
  Set("SpecifyJobOwnerName_Admin", "EnterName");
  const INT_PTR result = Accounting([&](HWND d) {
    RetypeIn(d, kName, u"bob");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Text("JobOwnerName_Admin"), u"bob");
  EXPECT_TRUE(host::messageBoxes().empty());
}

// The way the name is given is not set here, so the default applies and the log-on name fills the
// box. The box is read-only in that case, and OK asks for no typed name.
TEST_F(AccountingTest, LogOnNameIsShownReadOnlyAndOkPasses) {
  host::setUserName(u"carol");
  std::u16string shown;
  bool readOnly = false;
  const INT_PTR result = Accounting([&](HWND d) {
    shown = host::itemText(d, kName);
    readOnly = (GetWindowLongPtrW(GetDlgItem(d, kName), GWL_STYLE) & ES_READONLY) != 0;
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(shown, u"carol");
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(result, IDOK);
}

// A failed read of the log-on name puts a fixed text into the box and does not leave it empty.
TEST_F(AccountingTest, UnreadableLogOnNameShowsTheStandIn) {
  host::failUserName(true);
  std::u16string shown;
  Accounting([&](HWND d) { shown = host::itemText(d, kName); });
  EXPECT_EQ(shown, u"Unknown User");
}

// The change of the choice empties the administrator's password only. The user's password is
// filled beforehand to show that it stays, and no message may announce the loss.
TEST_F(AccountingTest, ChoosingHowTheNameIsGivenEmptiesThePasswordSilently) {
  SetText("JobOwnerNamePassword_Admin", u"s3cret");
  SetText("JobOwnerNamePassword_User", u"other1");
  bool editable = false;
  Accounting([&](HWND d) {
    ASSERT_TRUE(host::choose(GetDlgItem(d, kSpecifyCombo), 1));  // EnterName
    // Lets the dialog work through the choice before the style of the name box is read.
    host::pump();
    editable = (GetWindowLongPtrW(GetDlgItem(d, kName), GWL_STYLE) & ES_READONLY) == 0;
  });
  EXPECT_TRUE(editable);
  EXPECT_EQ(Setting("SpecifyJobOwnerName_Admin"), "EnterName");
  EXPECT_EQ(Text("JobOwnerNamePassword_Admin"), u"");
  EXPECT_EQ(Text("JobOwnerNamePassword_User"), u"other1");
  EXPECT_TRUE(host::messageBoxes().empty());
}

// --- The cut of the name --------------------------------------------------------------------

struct CutCase {
  const char* name;
  const char* device;
  const char16_t* kept;
};
// "JobOwnerName_Admin" takes 20: a "Tolvar" device counts UTF-8 bytes (two for "ü"),
// another one bytes of its code page (1252: one).
const CutCase kCuts[] = {
    {"TolvarCountsUtf8Bytes", "Tolvar", u"üüüüüüüüüü"},
    {"OtherDevicesCountTheCodePage", "Standard", u"üüüüüüüüüüüüüüüüüüüü"},
};

class OwnerNameCutTest : public AccountingTest, public ::testing::WithParamInterface<CutCase> {};

// More characters are typed than either limit allows. With two bytes for each, ten fill the 20,
// and with one byte twenty do. The text is read without leaving the box, so the cut must happen at
// the key and not at a later check.
TEST_P(OwnerNameCutTest, CutsWhileTyping) {
  const CutCase& c = GetParam();
  Set("pfsst_DevicePF", c.device);
  Set("SpecifyJobOwnerName_Admin", "EnterName");
  std::u16string shown;
  Accounting([&](HWND d) {
    RetypeIn(d, kName, u"üüüüüüüüüüüüüüüüüüüüüüüü");
    shown = host::itemText(d, kName);
  });
  EXPECT_EQ(shown, c.kept);
}
INSTANTIATE_TEST_SUITE_P(Devices, OwnerNameCutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The job owner password ----------------------------------------------------------------

TEST_F(AccountingTest, OwnerPasswordMayBeEmptyOrOfTheMinimumButNotShorter) {
  Set("AccountMode", "User");
  ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionWide("JobOwnerNamePassword_Popup", u"")));
  // One answer for three attempts: only "ab" may raise a message.
  host::queueMessageBoxAnswer(IDOK);
  std::vector<std::u16string> kept;
  Popup([&](HWND d) {
    // The order matters. "abcd" is of the minimum length and is stored, then "ab" is refused, and
    // the third value read must be the "abcd" from the step before. The empty text comes first and
    // passes although it is shorter than the minimum.
    for (std::u16string_view typed : {u"", u"abcd", u"ab"}) {
      RetypeIn(d, kPopupPassword, typed);
      Leave(d, kPopupAccount);
      kept.push_back(Text("JobOwnerNamePassword_Popup"));
    }
  });
  EXPECT_EQ(kept, (std::vector<std::u16string>{u"", u"abcd", u"abcd"}));
  // Stops the test before the first message is read when there is none.
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  // The message never holds what was typed.
  EXPECT_EQ(host::messageBoxes()[0].text.find(u"ab\n"), std::u16string::npos);
  EXPECT_EQ(host::messageBoxes()[0].text.find(u" ab"), std::u16string::npos);
}

// --- Billing ----------------------------------------------------------------------------------

TEST_F(AccountingTest, EmptyBillingIdDimsItsPasswordAndAFirstCharacterEnablesIt) {
  SetText("BillingID_Admin", u"77");
  std::vector<bool> states;
  Accounting([&](HWND d) {
    RetypeIn(d, kBilling, u"");
    // With "or" the result is false only when the box and its label are both dimmed. The last
    // check uses "and", so there both must be enabled.
    states.push_back(Enabled(d, kBillingPassword) || Enabled(d, kBillingPasswordLabel));
    // Leaving the box refreshes the dialog; the password box stays dimmed.
    Leave(d, kName);
    states.push_back(Enabled(d, kBillingPassword) || Enabled(d, kBillingPasswordLabel));
    RetypeIn(d, kBilling, u"8");
    states.push_back(Enabled(d, kBillingPassword) && Enabled(d, kBillingPasswordLabel));
  });
  EXPECT_EQ(states, (std::vector<bool>{false, false, true}));
}

// minimum is what a read of the device's smallest passcode length gives, and passes tells whether
// OK accepts the stored password of three digits.
struct PasscodeCase {
  const char* name;
  const char* minimum;  ///< "" : not readable
  bool passes;
};
const PasscodeCase kPasscodes[] = {
    {"FourDigitsRefuseThree", "4", false},
    {"ThreeDigitsTakeThree", "3", true},
    {"ZeroTakesAny", "0", true},
    {"UnreadableTakesAny", "", true},
};

class BillingPasswordTest : public AccountingTest,
                            public ::testing::WithParamInterface<PasscodeCase> {};

// The password is stored beforehand and never typed, so the check on leaving the box cannot catch
// it and OK itself must look at the length. Three digits pass a minimum of 3, as the limit is
// included, and fail one of 4. A minimum of 0, or one that cannot be read, switches the check off.
TEST_P(BillingPasswordTest, OkChecksTheStoredLength) {
  const PasscodeCase& c = GetParam();
  Set("SpecifyJobOwnerName_Admin", "EnterName");
  // A name is needed as well, or OK would be refused for the job owner and never show its verdict
  // on the password.
  SetText("JobOwnerName_Admin", u"ann");
  SetText("BillingID_Admin", u"77");
  SetText("BillingIDPassword_Admin", u"123");
  m_sd.answers["MinDigitPasscode"] = c.minimum;
  // Used only by the refused case. In the others no message may come up, and the answer stays in
  // the queue.
  host::queueMessageBoxAnswer(IDOK);
  const INT_PTR result = Accounting([&](HWND d) { host::click(GetDlgItem(d, IDOK)); });
  EXPECT_EQ(result, c.passes ? IDOK : IDCANCEL);
  if (c.passes) {
    EXPECT_TRUE(host::messageBoxes().empty());
  } else {
    ASSERT_EQ(host::messageBoxes().size(), 1u);
    EXPECT_EQ(host::messageBoxes()[0].caption, u"Value Too Large");
    // The message must not repeat the password that it refuses.
    EXPECT_EQ(host::messageBoxes()[0].text.find(u"123"), std::u16string::npos);
  }
}
INSTANTIATE_TEST_SUITE_P(Minimums, BillingPasswordTest, ::testing::ValuesIn(kPasscodes),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Defaults ----------------------------------------------------------------------------------

TEST_F(AccountingTest, DefaultsOfAUserWithoutTheRightResetOnlyTheUsersSettings) {
  MakeSheet(kSheetKindDocument, false);
  // The account mode makes the user's side of the settings the one in force.
  Set("AccountMode", "User");
  Set("AccountPopup_User", "On");
  Set("DisplayPreviousAccountSettings_User", "False");
  Set("HideJobOwnerName_User", "True");
  Set("HideAccountID_User", "True");
  Set("SpecifyJobOwnerName_User", "EnterName");
  for (const char* f : {"JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User",
                        "BillingID_User", "BillingIDPassword_User", "JobOwnerName_Admin"})
    SetText(f, u"1234");
  Set("AccountPopup_Admin", "On");
  bool usable = false;
  Run<CDlgAccounting>(
      "DLG_D001_Accounting",
      [&](HWND d) {
        // Noted before the click. The dialog runs with mayChange false, and the button must be
        // usable even so.
        usable = Enabled(d, kDefaults);
        host::click(GetDlgItem(d, kDefaults));
      },
      false);
  EXPECT_TRUE(usable);
  EXPECT_EQ(Setting("AccountPopup_User"), "Off");
  EXPECT_EQ(Setting("DisplayPreviousAccountSettings_User"), "True");
  EXPECT_EQ(Setting("HideJobOwnerName_User"), "False");
  EXPECT_EQ(Setting("HideAccountID_User"), "False");
  EXPECT_EQ(Setting("SpecifyJobOwnerName_User"), "LoginName");
  for (const char* f : {"JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User",
                        "BillingID_User", "BillingIDPassword_User"})
    EXPECT_EQ(Text(f), u"") << f;
  // Nothing else.
  EXPECT_EQ(Setting("AccountPopup_Admin"), "On");
  EXPECT_EQ(Text("JobOwnerName_Admin"), u"1234");
}

// --- The pop-up ---------------------------------------------------------------------------------

TEST_F(AccountingTest, PopupStartsFromTheDefaultsWhenPreviousSettingsAreNotShown) {
  Set("AccountMode", "User");
  Set("DisplayPreviousAccountSettings_User", "False");
  SetText("JobOwnerName_Popup", u"ann");
  SetText("BillingID_Popup", u"77");
  std::u16string name, billing;
  Popup([&](HWND d) {
    name = host::itemText(d, kPopupName);
    billing = host::itemText(d, kPopupBilling);
  });
  EXPECT_EQ(name, u"");
  EXPECT_EQ(billing, u"");
}

// The opposite of the test before: with the setting on, the stored name is what the box starts
// with.
TEST_F(AccountingTest, PopupKeepsThePreviousSettingsWhenAskedTo) {
  Set("AccountMode", "User");
  Set("DisplayPreviousAccountSettings_User", "True");
  SetText("JobOwnerName_Popup", u"ann");
  std::u16string name;
  Popup([&](HWND d) { name = host::itemText(d, kPopupName); });
  EXPECT_EQ(name, u"ann");
}

struct SpecifyCase {
  const char* name;
  const char* selection;
  const char* select;
  const char* specify;  ///< "AccountSpecify" after the opening
};
// "UserID_AccountID" leads to the job owner and "BillingID" to the billing id. "UseAll" depends on
// the second setting: "None" leaves the stored value as it is, and "AccountID" turns it into the
// billing id.
const SpecifyCase kSpecify[] = {
    {"UserIdMeansJobOwner", "UserID_AccountID", "AccountID", "JobOwner"},
    {"BillingIdMeansBillingId", "BillingID", "None", "BillingID"},
    {"UseAllWithNoneKeeps", "UseAll", "None", "JobOwner"},
    {"UseAllWithAnAccountMeansBillingId", "UseAll", "AccountID", "BillingID"},
};

class AccountSpecifyTest : public AccountingTest,
                           public ::testing::WithParamInterface<SpecifyCase> {};

TEST_P(AccountSpecifyTest, FollowsTheAccountSelection) {
  const SpecifyCase& c = GetParam();
  // A known starting value, so that the two results of "BillingID" are real changes made by the
  // opening.
  Set("AccountSpecify", "JobOwner");
  m_sd.answers["AccountIDSelection"] = c.selection;  // "UseAll" is no option of the sample
  Set("SelectAccountingID", c.select);
  // The script does nothing: opening the pop-up must be enough to set the value.
  Popup([](HWND) {});
  EXPECT_EQ(Setting("AccountSpecify"), c.specify);
}
INSTANTIATE_TEST_SUITE_P(Selections, AccountSpecifyTest, ::testing::ValuesIn(kSpecify),
                         [](const auto& i) { return std::string(i.param.name); });

struct OkCase {
  const char* name;
  const char* specify;  ///< "" : not readable
  const char* select;   ///< "" : not readable
  const char16_t* owner;
  const char16_t* billing;
  bool tolvar;
  bool enabled;
};
// With "JobOwner" a name is needed only if the selection is "List"; an account id, none or an
// unreadable selection let OK through without one. With "BillingID" the id is needed, and a name
// does not replace it. If "AccountSpecify" cannot be read, OK stays enabled, except on a "Tolvar"
// device. There the name is needed, even with a billing id of 77.
const OkCase kOk[] = {
    {"OwnerWithListNeedsAName", "JobOwner", "List", u"", u"", false, false},
    {"OwnerWithListAndAName", "JobOwner", "List", u"ann", u"", false, true},
    {"OwnerWithAccountIdNeedsNoName", "JobOwner", "AccountID", u"", u"", false, true},
    {"OwnerWithNoneNeedsNoName", "JobOwner", "None", u"", u"", false, true},
    {"OwnerWithUnreadableSelectNeedsNoName", "JobOwner", "", u"", u"", false, true},
    {"BillingNeedsAnId", "BillingID", "AccountID", u"ann", u"", false, false},
    {"BillingWithAnId", "BillingID", "AccountID", u"", u"77", false, true},
    {"UnreadableElsewhereLeavesOk", "", "List", u"", u"", false, true},
    {"UnreadableOnTolvarNeedsTheName", "", "AccountID", u"", u"77", true, false},
    {"UnreadableOnTolvarWithAName", "", "List", u"ann", u"", true, true},
};

class PopupOkTest : public AccountingTest, public ::testing::WithParamInterface<OkCase> {};

// The button's state as the dialog shows it after its refresh, and the override's verdict.
TEST_P(PopupOkTest, FollowsTheIdTheJobNeeds) {
  const OkCase& c = GetParam();
  // Keeps the stored name and billing id from being dropped at the opening. Without it the cases
  // that fill them would see empty boxes.
  Set("DisplayPreviousAccountSettings_Admin", "True");
  // Given as answers and not stored, because an empty answer makes the setting unreadable and no
  // option could do that.
  m_sd.answers["AccountSpecify"] = c.specify;
  m_sd.answers["SelectAccountingID"] = c.select;
  if (c.tolvar) Set("pfsst_DevicePF", "Tolvar");
  SetText("JobOwnerName_Popup", c.owner);
  SetText("BillingID_Popup", c.billing);
  bool enabled = false;
  Popup([&](HWND d) { enabled = Enabled(d, IDOK); });
  EXPECT_EQ(enabled, c.enabled);
  // The handler is asked directly, after the dialog has closed, and must reach the same verdict
  // from the settings alone. It reports the refusal as a dimmed "OK".
  CCstHandler_EnterUserDetailsOk handler(m_sd.GetCstHandler(), &m_sd);
  EXPECT_EQ(handler.GetFeatureState("OK") == kCstDimOut, !c.enabled);
}
INSTANTIATE_TEST_SUITE_P(States, PopupOkTest, ::testing::ValuesIn(kOk),
                         [](const auto& i) { return std::string(i.param.name); });

// The states are taken straight after typing, with the focus still in the billing box. OK and the
// billing password have to follow each key: both off without an id, both on with "42" and both off
// again when it is emptied.
TEST_F(AccountingTest, TypingTheRequiredIdEnablesOkAndOkStoresIt) {
  Set("DisplayPreviousAccountSettings_Admin", "True");
  Set("AccountSpecify", "BillingID");
  std::vector<bool> states;
  std::u16string shownBilling;
  const INT_PTR result = Popup([&](HWND d) {
    states.push_back(Enabled(d, IDOK));
    RetypeIn(d, kPopupBilling, u"42");
    states.push_back(Enabled(d, IDOK) && Enabled(d, kPopupBillingPassword));
    RetypeIn(d, kPopupBilling, u"");
    // "Or" here makes one control left enabled enough to fail, while the "and" two lines above
    // needs both enabled.
    states.push_back(Enabled(d, IDOK) || Enabled(d, kPopupBillingPassword));
    RetypeIn(d, kPopupBilling, u"43");
    shownBilling = host::itemText(d, kPopupBilling);
    RetypeIn(d, kPopupBillingPassword, u"9999");
    // Clicked with the focus still in the password box, so OK must also take over the text that
    // was typed last.
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shownBilling, u"43");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Text("BillingID_Popup"), u"43");
  EXPECT_EQ(Text("BillingIDPassword_Popup"), u"9999");
}

// At print time the pop-up runs on a snapshot: Cancel brings the settings back and tells
// the user the job stops (message 76); OK keeps what was typed.
TEST_F(AccountingTest, PrintTimePopupCancelRestoresTheSettingsAndTells) {
  Set("DisplayPreviousAccountSettings_Admin", "True");
  SetText("JobOwnerName_Popup", u"ann");
  // Named by its template, since the function under test opens the dialog itself and the fixture's
  // Run is not involved.
  host::scriptDialog(u"#1921", [&](HWND d) {
    host::pump();
    // Going on to the password box leaves the name box, so the new name has been through the
    // dialog's own handling before Cancel. The restore therefore has changed settings to undo, not
    // just unread boxes.
    RetypeIn(d, kPopupName, u"bob");
    RetypeIn(d, kPopupPassword, u"abcd");
    host::click(GetDlgItem(d, IDCANCEL));
  });
  host::queueMessageBoxAnswer(IDOK);
  // Starts false, so a true afterwards shows that the function reported the pop-up as shown.
  bool shown = false;
  EXPECT_EQ(ShowEnterUserDetailsDialog(&m_sd, nullptr, &shown), IDCANCEL);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Text("JobOwnerName_Popup"), u"ann");
  // Nothing was stored for the password before the pop-up, so empty is its former value.
  EXPECT_EQ(Text("JobOwnerNamePassword_Popup"), u"");
  EXPECT_EQ(Captions(), std::vector<std::u16string>{u"User Details"});
}

TEST_F(AccountingTest, PrintTimePopupOkKeepsWhatWasTyped) {
  Set("DisplayPreviousAccountSettings_Admin", "True");
  host::scriptDialog(u"#1921", [&](HWND d) {
    host::pump();
    RetypeIn(d, kPopupName, u"bob");
    RetypeIn(d, kPopupPassword, u"abcd");
    // Leaving the password box runs its length check before OK is pressed. "abcd" passes, and no
    // message may come up.
    Leave(d, kPopupAccount);
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(ShowEnterUserDetailsDialog(&m_sd, nullptr), IDOK);
  EXPECT_EQ(Text("JobOwnerName_Popup"), u"bob");
  EXPECT_EQ(Text("JobOwnerNamePassword_Popup"), u"abcd");
  EXPECT_TRUE(host::messageBoxes().empty());
}

struct HideCase {
  const char* name;
  const char* mode;
  const char* setting;
  std::vector<int> masked;
};
// Hiding the owner name masks the billing id as well. Hiding the account id adds no mask to these
// two boxes, and a user setting has no effect while the administrator mode is on.
const HideCase kHides[] = {
    {"AdminOwnerName", "Administrator", "HideJobOwnerName_Admin", {kPopupName, kPopupBilling}},
    {"UserOwnerName", "User", "HideJobOwnerName_User", {kPopupName, kPopupBilling}},
    {"AdminAccountId", "Administrator", "HideAccountID_Admin", {}},
    {"UserSettingInAdminMode", "Administrator", "HideJobOwnerName_User", {}},
};

class PopupHideTest : public AccountingTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PopupHideTest, MasksTheBoxesOfTheModesSetting) {
  const HideCase& c = GetParam();
  Set("AccountMode", c.mode);
  Set(c.setting, "True");
  std::vector<int> masked;
  std::vector<int> secret;
  Popup([&](HWND d) {
    // These two boxes are compared with '*' itself, while the boxes in the second loop count as
    // secret with any password character.
    for (int id : {kPopupName, kPopupBilling})
      if (SendMessageW(GetDlgItem(d, id), EM_GETPASSWORDCHAR, 0, 0) == '*') masked.push_back(id);
    for (int id : {kPopupPassword, kPopupAccount, kPopupBillingPassword})
      if (SendMessageW(GetDlgItem(d, id), EM_GETPASSWORDCHAR, 0, 0) != 0) secret.push_back(id);
  });
  EXPECT_EQ(masked, c.masked);
  // The password and account id boxes are always password boxes.
  EXPECT_EQ(secret.size(), 3u);
}
INSTANTIATE_TEST_SUITE_P(Hides, PopupHideTest, ::testing::ValuesIn(kHides),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The configuration tab
// ------------------------------------------------------------------------

TEST_F(AccountingTest, ConfigurationAppliedTwiceAfterAChangeResetsOnce) {
  SetText("JobOwnerName_Popup", u"ann");
  std::vector<std::u16string> names;
  std::string remembered;
  pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                          [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                            tabs.push_back(std::make_unique<CTabConfiguration>(
                                info, &m_sd, "TAB_T001_Configuration", true));
                          });
  sheet.Run([&](HWND s) {
    host::pump();
    // The cast holds because the callback above put a CTabConfiguration into the list, and the
    // list keeps ownership of it.
    auto* tab = static_cast<CTabConfiguration*>(sheet.Tabs()[0].get());
    // Taken before the first click, so it is the value the tab remembered when the sheet opened.
    remembered = tab->GetFirstText();
    HWND page = tab->GetWindow();
    ASSERT_TRUE(host::click(GetDlgItem(page, kShowPreviousAdmin)));
    ASSERT_TRUE(host::clickSheetButton(s, IDC_PSAPPLYNOW));
    names.push_back(Text("JobOwnerName_Popup"));
    // Filled again after the first reset, as a second one could not be seen on an empty name.
    SetText("JobOwnerName_Popup", u"bob");
    // The user side's box ticked and cleared again: a change, but no new value.
    ASSERT_TRUE(host::click(GetDlgItem(page, kShowPreviousUser)));
    ASSERT_TRUE(host::click(GetDlgItem(page, kShowPreviousUser)));
    ASSERT_TRUE(host::clickSheetButton(s, IDC_PSAPPLYNOW));
    names.push_back(Text("JobOwnerName_Popup"));
    // Cancel only closes the sheet. What was applied before it stays, which is why the setting
    // still reads "True" afterwards.
    host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_EQ(remembered, "False");
  EXPECT_EQ(Setting("DisplayPreviousAccountSettings_Admin"), "True");
  EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"bob"}));
}

}  // namespace
}  // namespace accounting_test
