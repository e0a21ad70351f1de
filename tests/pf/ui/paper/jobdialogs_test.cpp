// tests/pf/ui/paper/jobdialogs_test.cpp - the job-type check and the job dialogs
// The sample's secure, sample and mailbox dialogs, the CAC password dialog and the body
// finishing page run with the factory's controls; a scripted user types, leaves boxes and
// presses OK or Cancel. The job-type check is one table over its rows: the message shown,
// the dialog it opened and the field that had the focus there.
#include "screen_bench.h"

#include "qvui/paper/jobhelpers.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/maintabs.h"
#include "win/user.h"

#include "host/messagebox.h"
#include "host/text.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace jobdialogs_test {
namespace {

using namespace Qvpf;

// Items of dialogs 1990 (D002, D092), 1991 (D003, D093) and 1994 (D094).
constexpr int kId = 6101, kPasscodeLabel = 6102, kPasscode = 6103, kDocName = 6105;
constexpr int kSampleId = 6111, kSampleDocName = 6113;
constexpr int kCacPassword = 6141;

using Script = std::function<void(HWND)>;

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Replaces the text of edit \p id as a user does, a key at a time.
void RetypeIn(HWND dialog, int id, std::u16string_view text) {
  HWND edit = GetDlgItem(dialog, id);
  ASSERT_TRUE(host::focus(edit));
  // Selects the whole text so that the first key typed replaces it instead of adding to it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // With no text to type there is no key that would replace the selection, so a backspace deletes
  // it.
  if (text.empty()) {
    ASSERT_TRUE(host::type(edit, u"\b"));
    return;
  }
  // The dialog sees each state on the way, so "123" passes through "1" and "12". The step is one
  // UTF-16 unit, which is one character for the texts used here; a surrogate pair would be typed
  // as two halves.
  for (size_t i = 0; i < text.size(); ++i) ASSERT_TRUE(host::type(edit, text.substr(i, 1)));
}

std::vector<std::u16string> Captions() {
  std::vector<std::u16string> out;
  for (const auto& box : host::messageBoxes()) out.push_back(box.caption);
  return out;
}

class JobDialogTest : public pftest::ScreenBenchTest {
 protected:
  void Set(const char* feature, const char* option) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionString(feature, option))) << feature << "=" << option;
  }
  void SetText(const char* feature, const std::u16string& text) {
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionWide(feature, text))) << feature;
  }
  // "(failed)" keeps a failed read apart from an empty text, which some tests expect.
  std::u16string Text(const char* feature) {
    std::u16string text;
    return SUCCEEDED(m_sd.GetOptionWide(feature, text)) ? text : u"(failed)";
  }

  // Opens a dialog of class D over the sample's settings and returns its answer. Open comes back
  // when the dialog has closed, so the script has to be registered before it and has to press the
  // button that closes the dialog. The dialog object is destroyed on return, so a caller sees the
  // settings as the destructor left them.
  template <class D>
  INT_PTR Run(const char* name, Script script) {
    D dialog(m_info.get(), &m_sd, name, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
    });
    return dialog.Open();
  }

  // No box shown so far holds \p secret.
  void ExpectNoBoxHolds(const std::u16string& secret) {
    // Looks for the secret as a part of the text, so "123" would also be found inside "1234". The
    // secret must not be empty, because an empty text is found in every string.
    for (const auto& box : host::messageBoxes()) {
      EXPECT_EQ(box.text.find(secret), std::u16string::npos) << "a box shows the secret";
      EXPECT_EQ(box.caption.find(secret), std::u16string::npos);
    }
  }
};

// --- GetMinDigitPasscode ---------------------------------------------------------------

TEST_F(JobDialogTest, MinimumPasscodeDigitsAreOneToTwelveElseNone) {
  // A value out of range is not cut to the nearest limit: "13" gives 0, as "abc" and an unreadable
  // setting do, and not 12.
  const struct {
    const char* value;  ///< "" : the setting cannot be read
    int32_t digits;
  } cases[] = {{"0", 0}, {"", 0}, {"13", 0}, {"abc", 0}, {"1", 1}, {"4", 4}, {"12", 12}};
  for (const auto& c : cases) {
    m_sd.answers["MinDigitPasscode"] = c.value;
    EXPECT_EQ(GetMinDigitPasscode(&m_sd), c.digits) << c.value;
  }
  for (int32_t n = 1; n <= 12; ++n) {
    m_sd.answers["MinDigitPasscode"] = std::to_string(n);
    EXPECT_EQ(GetMinDigitPasscode(&m_sd), n);
  }
}

// --- The job-type check ----------------------------------------------------------------

struct CheckCase {
  const char* name;
  const char* jobType;
  // Written to the secure print's user ID whatever the job type, since the mailbox and sample
  // prints are checked against the same setting.
  const char16_t* userId;
  const char16_t* passcode;
  const char* minimum;
  // Digits as text. 00000 reads as the number zero, which the check refuses for "SaveToMailBox".
  const char16_t* mailbox;
  const char* docType;
  const char16_t* docName;
  const char16_t* formName;
  bool passes;
  const char16_t* caption;  ///< the message's caption, null for none
  const char16_t* dialog;   ///< the template opened, null for none
  int focused;              ///< the item with the focus in it
};
// The rows also fix what is checked first and what is not checked. SecureWithoutIdAsksTheIdFirst
// has no ID and an empty passcode under a minimum of 4, and the message is the one for the ID.
// PublicWithoutPasscode has the same empty passcode with an ID and passes, so a public mailbox is
// not held to the minimum. NormalPrint passes with mailbox 00000, a "Manual" document without a
// name and a minimum of 12: none of these counts for that job type.
const CheckCase kChecks[] = {
    {"MailboxZero", "SaveToMailBox", u"", u"", "0", u"00000", "Auto", u"", u"", false,
     u"Entry Required", u"#1992", 6121},
    {"ManualWithoutName", "SaveToMailBox", u"", u"", "0", u"00007", "Manual", u"", u"", false,
     u"Entry Required", u"#1992", 6125},
    {"ManualWithName", "SaveToMailBox", u"", u"", "0", u"00007", "Manual", u"Report", u"", true,
     nullptr, nullptr, 0},
    {"SampleWithoutId", "SamplePrint", u"", u"", "0", u"00001", "Auto", u"", u"", false,
     u"Settings Conflict", u"#1991", kSampleId},
    {"PrivateWithoutId", "PrivateMailBox", u"", u"", "0", u"00001", "Auto", u"", u"", false,
     u"Settings Conflict", u"#1990", kId},
    {"PrivateShortPasscode", "PrivateMailBox", u"ann", u"12", "4", u"00001", "Auto", u"", u"",
     false, u"Value Too Large", u"#1990", kPasscode},
    {"PublicWithoutId", "PublicMailBox", u"", u"", "0", u"00001", "Auto", u"", u"", false,
     u"Settings Conflict", u"#1991", kSampleId},
    {"PublicWithoutPasscode", "PublicMailBox", u"ann", u"", "4", u"00001", "Auto", u"", u"", true,
     nullptr, nullptr, 0},
    {"SecureWithoutIdAsksTheIdFirst", "SecurePrint", u"", u"", "4", u"00001", "Auto", u"", u"",
     false, u"Settings Conflict", u"#1990", kId},
    {"SecureShortPasscode", "SecurePrint", u"ann", u"123", "4", u"00001", "Auto", u"", u"", false,
     u"Value Too Large", u"#1990", kPasscode},
    {"SecureComplete", "SecurePrint", u"ann", u"1234", "4", u"00001", "Auto", u"", u"", true,
     nullptr, nullptr, 0},
    {"FormWithoutName", "Form", u"", u"", "0", u"00001", "Auto", u"", u"", false, u"Invalid Length",
     u"#1993", 6131},
    {"NormalPrint", "NormalPrint", u"", u"", "12", u"00000", "Manual", u"", u"", true, nullptr,
     nullptr, 0},
};

class JobTypeCheckTest : public JobDialogTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(JobTypeCheckTest, NamesTheMissingEntryAndOpensItsField) {
  const CheckCase& c = GetParam();
  if (std::string(c.jobType) == "Form") {
    m_sd.answers["JobType"] = "Form";  // not an option of the sample's job type
  } else {
    Set("JobType", c.jobType);
  }
  // These entries are written in each row, empty ones too, so the sample's own values do not
  // decide the result.
  SetText("SecurePrintUserID", c.userId);
  SetText("SecurePrintPasscode", c.passcode);
  Set("MinDigitPasscode", c.minimum);
  SetText("MailboxNumber", c.mailbox);
  Set("RetrieveDocType", c.docType);
  SetText("RetrieveDocName", c.docName);
  SetText("FormName", c.formName);
  int focused = 0;
  host::scriptDialog([&](HWND d) {
    host::pump();
    focused = GetDlgCtrlID(GetFocus());
    // Cancel leaves the missing entry missing, so the check still has to refuse. The focus is read
    // before it, while the dialog is up.
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(CheckJobTypeSettings(&m_sd, m_info.get(), nullptr), c.passes);
  const auto captions = Captions();
  if (c.caption == nullptr) {
    EXPECT_TRUE(captions.empty());
  } else {
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], c.caption);
  }
  const auto dialogs = host::dialogs();
  if (c.dialog == nullptr) {
    EXPECT_TRUE(dialogs.empty());
    return;
  }
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].templateName, c.dialog);
  EXPECT_EQ(focused, c.focused);
  // "123" is the refused passcode of SecureShortPasscode; the message that names the problem must
  // not repeat it.
  ExpectNoBoxHolds(u"123");
}
INSTANTIATE_TEST_SUITE_P(Rows, JobTypeCheckTest, ::testing::ValuesIn(kChecks),
                         [](const auto& i) { return std::string(i.param.name); });

// A facade whose "MailboxNumber" cannot be read as a number.
class UnreadableMailbox : public pftest::ScreenDataMgr {
 public:
  // Fails just the reading as a number, and just for this feature, so the other settings are read
  // as usual and the mailbox number is what stops the check.
  HRESULT GetOptionInt(const std::string& feature, int32_t& value) override {
    if (feature == "MailboxNumber") return E_FAIL;
    return ScreenDataMgr::GetOptionInt(feature, value);
  }
};

TEST_F(JobDialogTest, UnreadableMailboxNumberRefusesSilently) {
  UnreadableMailbox data;
  data.SetDeviceModelMgr(&m_mgr);
  data.SetLayoutHandler(&m_layout);
  data.SetCstHandler(m_cst.get());
  data.SetResourceHandler(m_resources.get());
  data.description = m_desc.get();
  Set("JobType", "SaveToMailBox");
  EXPECT_FALSE(CheckJobTypeSettings(&data, m_info.get(), nullptr));
  // Unlike the mailbox 00000 of the table, a failed read gives neither a message nor a dialog,
  // just the refusal.
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(JobDialogTest, CancelOfAPreconfiguredSecurePrintGivesANormalPrint) {
  pftest::AddPreConfiguration("JobType.default=1\r\n");  // SecurePrint
  Set("PDLKind", "PLW");
  Set("JobType", "SecurePrint");
  SetText("SecurePrintUserID", u"");
  host::scriptDialog([](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(CheckJobTypeSettings(&m_sd, m_info.get(), nullptr));
  // The check refuses and still changes a setting: the job type is no longer the SecurePrint
  // chosen above.
  EXPECT_EQ(Setting("JobType"), "NormalPrint");
}

// --- The secure print and mailbox dialogs -------------------------------------------------

TEST_F(JobDialogTest, EmptyingTheSecureIdClearsAndDimsThePasscode) {
  SetText("SecurePrintUserID", u"ann");
  SetText("SecurePrintPasscode", u"1234");
  // before and labelAfter start with the opposite of the expected value, so a script that never
  // ran would fail the test.
  bool before = false, after = false, labelAfter = true;
  std::u16string passcodeText;
  Run<CDlgSecurePrint>("DLG_D002_SecurePrint", [&](HWND d) {
    before = Enabled(d, kPasscode);
    RetypeIn(d, kId, u"");
    // Read before the focus leaves the ID, so the dimming has to follow the typing and not the
    // commit.
    after = Enabled(d, kPasscode);
    labelAfter = Enabled(d, kPasscodeLabel);
    passcodeText = host::itemText(d, kPasscode);
    host::focus(GetDlgItem(d, kDocName));  // the id committed, the screen refreshed
    host::pump();
    EXPECT_FALSE(Enabled(d, kPasscode)) << "a refresh keeps it dimmed";
    RetypeIn(d, kId, u"bo");
    EXPECT_TRUE(Enabled(d, kPasscode));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_FALSE(labelAfter);
  EXPECT_EQ(passcodeText, u"");
}

TEST_F(JobDialogTest, EmptyingThePrivateMailboxIdOnlyDimsThePasscode) {
  SetText("SecurePrintUserID", u"ann");
  SetText("SecurePrintPasscode", u"1234");
  std::u16string shown, stored;
  bool enabled = true;
  Run<CDlgPrivateMailbox>("DLG_D092_PrivateMailBox", [&](HWND d) {
    RetypeIn(d, kId, u"");
    enabled = Enabled(d, kPasscode);
    shown = host::itemText(d, kPasscode);
    // Read before Cancel, while the box still shows 1234: the stored passcode is already empty, so
    // the box and the setting differ at this point.
    stored = Text("SecurePrintPasscode");
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_FALSE(enabled);
  EXPECT_EQ(shown, u"1234") << "the box keeps its text";
  EXPECT_EQ(stored, u"");
}

TEST_F(JobDialogTest, BlankIdIsRefusedAndEmptyIdRefusedByOkForPLW) {
  Set("PDLKind", "PLW");
  SetText("SecurePrintUserID", u"ann");
  const INT_PTR answer = Run<CDlgSecurePrint>("DLG_D002_SecurePrint", [&](HWND d) {
    RetypeIn(d, kId, u" ");
    // The entry is judged when the focus leaves the box: the blank brings up a message and the old
    // ID comes back.
    host::focus(GetDlgItem(d, kDocName));
    EXPECT_EQ(Captions().size(), 1u) << "one blank is refused";
    EXPECT_EQ(host::itemText(d, kId), u"ann");
    RetypeIn(d, kId, u"");
    host::focus(GetDlgItem(d, kDocName));
    // Leaving the empty ID and pressing OK raise one box between them, which takes the count from
    // one to two. The dialog must survive this OK, since the script types on in it.
    host::click(GetDlgItem(d, IDOK));
    EXPECT_EQ(Captions().size(), 2u);
    EXPECT_EQ(Captions().back(), u"Settings Conflict") << "message 07";
    RetypeIn(d, kId, u"bo");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Text("SecurePrintUserID"), u"bo");
}

TEST_F(JobDialogTest, ShortPasscodeIsRefusedByOkWithMessage55) {
  Set("MinDigitPasscode", "4");
  SetText("SecurePrintUserID", u"ann");
  const INT_PTR answer = Run<CDlgSecurePrint>("DLG_D002_SecurePrint", [&](HWND d) {
    // Three digits against a minimum of four. After the refusal the dialog is still open, and 1234
    // with its four digits is accepted.
    RetypeIn(d, kPasscode, u"123");
    host::click(GetDlgItem(d, IDOK));
    ASSERT_EQ(Captions().size(), 1u);
    EXPECT_EQ(Captions()[0], u"Value Too Large");
    RetypeIn(d, kPasscode, u"1234");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Text("SecurePrintPasscode"), u"1234");
  ExpectNoBoxHolds(u"123");
}

TEST_F(JobDialogTest, DoubleByteIdsCountTwoBytesOnACodePage932Device) {
  host::setAnsiCodePage(932);
  // 8 characters of two bytes fill the 16 bytes of "*MaxLength:"; a 9th is refused.
  const std::u16string eight = u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c";
  SetText("SecurePrintUserID", u"ann");
  Run<CDlgSamplePrint>("DLG_D003_SamplePrint", [&](HWND d) {
    RetypeIn(d, kSampleId, eight);
    host::focus(GetDlgItem(d, kSampleDocName));
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(Text("SecurePrintUserID"), eight);
    // Sets the whole text at once, past the key-by-key typing. Nine characters would take 18
    // bytes, so the box keeps eight.
    SetWindowTextW(GetDlgItem(d, kSampleId), (eight + u"\u8a9e").c_str());
    EXPECT_EQ(host::itemText(d, kSampleId), eight) << "cut to 16 bytes while typed";
    host::click(GetDlgItem(d, IDCANCEL));
  });
  // The code page is set on the host and not on the fixture, so it is put back for the tests that
  // follow. An ASSERT failing inside the script leaves just the script and does not skip this
  // line.
  host::setAnsiCodePage(1252);
}

TEST_F(JobDialogTest, CancelAnnouncesTheNormalPrintUnlessNoIdOrNotPLW) {
  const struct {
    const char* name;
    const char* pdl;
    const char16_t* id;
    size_t boxes;
  } cases[] = {{"PLWWithoutId", "PLW", u"", 1},
               {"PLWWithId", "PLW", u"ann", 0},
               {"OtherPdl", "PCL", u"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row counts its own boxes; the one from PLWWithoutId would otherwise be counted again in
    // the next row.
    host::clearMessageBoxes();
    Set("PDLKind", c.pdl);
    SetText("SecurePrintUserID", c.id);
    host::queueMessageBoxAnswer(IDOK);
    const INT_PTR answer = Run<CDlgSamplePrint>(
        "DLG_D003_SamplePrint", [](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(host::messageBoxes().size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(host::messageBoxes()[0].caption, u"Settings Changed");
      EXPECT_NE(host::messageBoxes()[0].text.find(u"Normal"), std::u16string::npos);
    }
  }
}

// The sample with the job type locked by the administrator.
class LockedJobTypeTest : public JobDialogTest {
 protected:
  // Names the file that locks the job type. As an override in a separate fixture, it gives the
  // lock to this fixture's tests and not to the others.
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_jobtypelock.vnfi"}; }
};

TEST_F(LockedJobTypeTest, CancelAnnouncesNothingWhileTheJobTypeIsLocked) {
  // The same PDLKind and empty ID raise a box in the row PLWWithoutId, so the lock is what keeps
  // the message away here.
  Set("PDLKind", "PLW");
  SetText("SecurePrintUserID", u"");
  const Script cancel = [](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); };
  EXPECT_EQ(Run<CDlgSamplePrint>("DLG_D003_SamplePrint", cancel), IDCANCEL);
  EXPECT_EQ(Run<CDlgSecurePrint>("DLG_D002_SecurePrint", cancel), IDCANCEL);
  EXPECT_TRUE(host::messageBoxes().empty());
}

// --- CAC password -----------------------------------------------------------------------

TEST_F(JobDialogTest, WrongCacPasswordKeepsTheDialogWithK001) {
  SetText("CACPassword", u"open sesame");
  const INT_PTR answer = Run<CDlgCACPassword>("DLG_D094_CACPassword", [&](HWND d) {
    // A prefix of the stored password, so a comparison limited to the length of the entry would
    // wrongly accept it.
    RetypeIn(d, kCacPassword, u"open");
    host::click(GetDlgItem(d, IDOK));
    ASSERT_EQ(Captions().size(), 1u);
    EXPECT_EQ(Captions()[0], u"CAC Password");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kCacPassword));
    RetypeIn(d, kCacPassword, u"open sesame");
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Text("CACPasswordUI"), u"open sesame");
  ExpectNoBoxHolds(u"open");
}

TEST_F(JobDialogTest, EmptyCacEntryPassesOnlyAnEmptyPassword) {
  for (const char16_t* stored : {u"", u"x"}) {
    host::clearMessageBoxes();
    SetText("CACPassword", stored);
    const INT_PTR answer = Run<CDlgCACPassword>("DLG_D094_CACPassword", [](HWND d) {
      host::click(GetDlgItem(d, IDOK));
      // An accepted OK has already closed the dialog; the second press is for the refused one,
      // which would otherwise stay open.
      if (IsWindow(d)) host::click(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(host::messageBoxes().size(), stored[0] == 0 ? 0u : 1u);
    EXPECT_EQ(answer, IDOK) << "Cancel ends with IDOK too";
  }
}

TEST_F(JobDialogTest, TwoCacCancelsInvertTheModeTwice) {
  // Starts from a known value: each Cancel flips the mode, "False" to "True" and then back, and
  // still answers IDOK.
  Set("CACMode", "False");
  const Script cancel = [](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); };
  EXPECT_EQ(Run<CDlgCACPassword>("DLG_D094_CACPassword", cancel), IDOK);
  EXPECT_EQ(Setting("CACMode"), "True");
  EXPECT_EQ(Run<CDlgCACPassword>("DLG_D094_CACPassword", cancel), IDOK);
  EXPECT_EQ(Setting("CACMode"), "False");
}

// --- Advanced tray selection and body finishing -------------------------------------------

TEST_F(JobDialogTest, AdvancedTraySelectionIsOpenWhileTheDialogExists) {
  std::string inside;
  {
    // Built here and not through Run, which would destroy the dialog before returning. The block
    // makes the moment between the end of Open and the destructor visible: the setting is still
    // "True" there and turns "False" when the block ends.
    CDlgAdvancedTraySelection dialog(m_info.get(), &m_sd, "DLG_D066_AdvancedTraySelection", true);
    host::scriptDialog([&](HWND d) {
      inside = Setting("IsOpenAdvancedTraySelection");
      host::click(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(dialog.Open(), IDOK);
    EXPECT_EQ(Setting("IsOpenAdvancedTraySelection"), "True");
  }
  EXPECT_EQ(inside, "True");
  EXPECT_EQ(Setting("IsOpenAdvancedTraySelection"), "False");
}

// A facade that offers the perfect-binding sizes as options and marks the sizes a test
// names (the sample's sizes are free texts, offered by no list).
class SizeFacade : public pftest::ScreenDataMgr {
 public:
  // Holds names of features, not of sizes: the option currently chosen for such a feature gets the
  // mark.
  std::set<std::string> marked;

  HRESULT GetOptionNames(const std::string& feature, std::vector<std::string>& names,
                         DWORD flags) override {
    if (!IsSize(feature)) return ScreenDataMgr::GetOptionNames(feature, names, flags);
    // B9, used by one of the tests, is missing here, which is what makes it an unlisted size.
    names = {"A3", "A4", "B5", "SpecifySize"};
    return S_OK;
  }
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override {
    if (!ScreenDataMgr::GetConstrainedOptions(a, b, feature, info)) return false;
    std::string option;
    if (marked.count(feature) != 0 && SUCCEEDED(GetOptionString(feature, option)))
      info.AddOption(option, 5, "");  // MARKED
    return true;
  }

 private:
  static bool IsSize(const std::string& feature) {
    return feature == "FinishingSize" || feature == "BodyPaperSize" || feature == "CoverPaperSize";
  }
};

class BodyFinishingTest : public JobDialogTest {
 protected:
  void SetUp() override {
    // The base has to run first, because the objects attached below belong to its set-up.
    JobDialogTest::SetUp();
    m_sizes.SetDeviceModelMgr(&m_mgr);
    m_sizes.SetLayoutHandler(&m_layout);
    m_sizes.SetCstHandler(m_cst.get());
    m_sizes.SetResourceHandler(m_resources.get());
    m_sizes.description = m_desc.get();
    m_sizes.answers["FinishingSize"] = "B5";
  }
  std::string SizeSetting(const char* feature) {
    std::string option;
    return SUCCEEDED(m_sizes.GetOptionString(feature, option)) ? option : "(failed)";
  }
  SizeFacade m_sizes;
};

TEST_F(BodyFinishingTest, OpeningResetsThePerfectBindingSettingsForAnUnlistedOrMarkedSize) {
  // B5 is in the offered list, so the first row keeps its sizes, while B9 is not and causes a
  // reset. The last two rows leave the finishing size at B5 and mark one dependent size, which is
  // enough to reset both: MarkedBody also turns the cover from B5 to Tabloid.
  const struct {
    const char* name;
    const char* finishing;  ///< the current finishing size
    const char* marked;     ///< a size the rules mark, or null
    bool reset;
  } cases[] = {{"Listed", "B5", nullptr, false},
               {"UnlistedFinishing", "B9", nullptr, true},
               {"MarkedBody", "B5", "BodyPaperSize", true},
               {"MarkedCover", "B5", "CoverPaperSize", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_sizes.answers["FinishingSize"] = c.finishing;
    m_sizes.marked.clear();
    if (c.marked != nullptr) m_sizes.marked.insert(c.marked);
    // The body and cover sizes sit below "TAB_T018_PerfectBinding" in the sheet's hierarchy.
    ASSERT_EQ(m_sizes.SetOptionString("BodyPaperSize", "B5"), S_OK);
    ASSERT_EQ(m_sizes.SetOptionString("CoverPaperSize", "B5"), S_OK);
    // Put back in each row, because opening the page changes it to "BodyPaperSize" with or without
    // a reset.
    ASSERT_EQ(m_sizes.SetOptionString("CenterPaperSize", "FinishingSize"), S_OK);
    CDlgBodyFinishingSettings page(m_info.get(), &m_sizes, "CTAB_C008_BodyFinishingSettings", true);
    CMsgInfo init(WM_INITDIALOG, 0, 0, nullptr);
    page.OnInitDialog(init);
    EXPECT_EQ(SizeSetting("CenterPaperSize"), "BodyPaperSize");
    // Their defaults on the US host: Letter and Tabloid.
    EXPECT_EQ(SizeSetting("BodyPaperSize"), c.reset ? "Letter" : "B5");
    EXPECT_EQ(SizeSetting("CoverPaperSize"), c.reset ? "Tabloid" : "B5");
  }
}

TEST_F(BodyFinishingTest, MarkedSizeKeepsTheSheetOnThePageWithMessage117) {
  // The length starts below the width, so an Apply that goes through shows itself as a swap.
  ASSERT_EQ(m_sizes.SetOptionInt("FinishingSizeLength", 1500), S_OK);
  ASSERT_EQ(m_sizes.SetOptionInt("FinishingSizeWidth", 2000), S_OK);
  LRESULT marked = 0, clear = 0;
  int32_t length = 0, width = 0;
  bool sheetOpen = false;
  std::vector<std::u16string> captions;
  pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                          [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                            tabs.push_back(std::make_unique<CDlgBodyFinishingSettings>(
                                info, &m_sizes, "CTAB_C008_BodyFinishingSettings", true));
                          });
  sheet.Run([&](HWND s) {
    host::pump();
    HWND page = host::sheetPage(s, 0);
    m_sizes.marked = {"FinishingSize"};
    host::queueMessageBoxAnswer(IDOK);
    host::clickSheetButton(s, IDOK);
    sheetOpen = IsWindow(s) != FALSE;
    captions = Captions();
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = s;
    notify.hdr.code = PSN_APPLY;
    host::queueMessageBoxAnswer(IDOK);
    // Sent by hand so that the page's own answer can be read; the click on OK shows only whether
    // the sheet stayed open.
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    // A dialog procedure hands back the result of a notification in DWLP_MSGRESULT, which is read
    // before the next message can replace it.
    marked = GetWindowLongPtrW(page, DWLP_MSGRESULT);
    m_sizes.marked.clear();
    // Emptied between the two Applies, so the final check on the boxes concerns the accepted one
    // and not the refusals before it.
    host::clearMessageBoxes();
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    clear = GetWindowLongPtrW(page, DWLP_MSGRESULT);
    m_sizes.GetOptionInt("FinishingSizeLength", length);
    m_sizes.GetOptionInt("FinishingSizeWidth", width);
    if (IsWindow(s)) host::clickSheetButton(s, IDCANCEL);
  });
  EXPECT_TRUE(sheetOpen) << "OK refused while a size is marked";
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0], u"Perfect Binding") << "message 117";
  EXPECT_EQ(marked, PSNRET_INVALID_NOCHANGEPAGE);
  EXPECT_EQ(clear, PSNRET_NOERROR);
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(length, 2000) << "swapped only by the unmarked Apply";
  EXPECT_EQ(width, 1500);
}

TEST_F(JobDialogTest, BodyFinishingApplySwapsALengthBelowTheWidth) {
  Set("FinishingSizeLength", "100");
  Set("FinishingSizeWidth", "200");
  CDlgBodyFinishingSettings page(m_info.get(), &m_sd, "CTAB_C008_BodyFinishingSettings", true);
  CMsgInfo apply(WM_NOTIFY, 0, 0, nullptr);
  // Called directly on the page, without a sheet: 100 is below 200, so the two change places, and
  // the answer 0 accepts the Apply.
  EXPECT_EQ(page.OnApply(apply), 0);
  EXPECT_EQ(Setting("FinishingSizeLength"), "200");
  EXPECT_EQ(Setting("FinishingSizeWidth"), "100");
}

}  // namespace
}  // namespace jobdialogs_test
