// tests/pf/ui/screens/uicommand_test.cpp - the dialog commands over the sample's dialogs
// A scripted user changes settings in the UI tests' dialog (some it shows, some through
// the rules, some it never shows) and leaves with OK or Cancel; nested dialogs, a dialog
// that is not shown, the job-type, custom-size and e-mail rules after Cancel, and the
// modal sheet opened on the page its action names.
#include "qvui/screens/uicommand.h"

#include "qvui/screens/dspcreator.h"
#include "qvui/screens/dspdlg.h"
#include "qvui/screens/dsptab.h"
#include "uicmd_bench.h"

#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace uicommand_test {
namespace {

using namespace Qvpf;

constexpr char kDialog[] = "DLG_D901_Screen";

/// A dialog whose run changes "UICmdFirst" and answers as told.
class AnsweringDialog : public CDspDlg {
 public:
  AnsweringDialog(CSystemUIInfo* info, IDataMgr* data, INT_PTR answer)
      : CDspDlg(info, data, kDialog, true), m_answer(answer) {}
  INT_PTR Open() override {
    // The change goes through the dialog's own data manager. The command must be given the same
    // one, or its restore would not reach this change.
    GetDataMgr()->SetOptionString("UICmdFirst", "B");
    return m_answer;
  }

 private:
  INT_PTR m_answer;
};

class UICommandTest : public pftest::UICmdBenchTest {
 protected:
  // The caller owns the dialog. It works on the same data manager as the commands, so they see
  // what the dialog changes.
  std::unique_ptr<CDspDlg> MakeDialog(const char* name = kDialog) {
    return std::unique_ptr<CDspDlg>(CDspCreator().CreateDialog(m_info.get(), &m_ud, true, name));
  }
  /// The next dialog: \p change, then the button \p id.
  void Script(int id, std::function<void(HWND)> change = {}) {
    // Captured by value: the script runs when a dialog opens, after this function has returned.
    // The change comes before the click, so the command finds it already made when the dialog
    // closes.
    host::scriptDialog([id, change](HWND window) {
      // Calling an empty std::function would throw, and leaving the change out is allowed.
      if (change) change(window);
      host::click(GetDlgItem(window, id));
    });
  }
};

TEST_F(UICommandTest, OkKeepsEveryChangeAndCancelRestoresEveryFeature) {
  struct Case {
    int button;
    const char *first, *second, *duplex, *text;
  };
  for (const Case& c : {Case{IDOK, "A", "B", "DuplexLongEdge", "Final"},
                        Case{IDCANCEL, "B", "A", "None", "Draft"}}) {
    // Both turns start from the same values, so the difference in the results comes from the
    // button alone.
    Put("UICmdBench", "On");
    Put("UICmdFirst", "B");
    Put("UICmdSecond", "A");
    Put("Duplex", "None");
    PutText("UICmdText", u"Draft");
    auto dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    // Capturing by reference is fine here, as the script runs inside Execute, while the locals
    // still exist.
    Script(c.button, [&](HWND window) {
      // Through the rules: choosing UICmdFirst A moves UICmdSecond to B.
      m_ud.SelectOption("UICmdFirst", std::string("A"), m_cst.get(), window);
      m_ud.SetOptionString("Duplex", "DuplexLongEdge");
      m_ud.SetOptionWide("UICmdText", u"Final");
    });
    // Compared as a difference, because the first turn already raised the count.
    const int snapshots = m_ud.snapshots;
    std::vector<std::string>& sets = m_mgr.Description()->sets;
    // Emptied after the settings were put, so that it holds only what happens during Execute.
    sets.clear();
    EXPECT_EQ(CUICmd_OpenDlg(dialog.get(), &m_ud).Execute(), c.button);
    // The dialog never touches the zoom, so the one write after Cancel can only come from the
    // restore, which writes unchanged features too.
    EXPECT_EQ(std::count(sets.begin(), sets.end(), "SpecifyZoomValue=" + Now("SpecifyZoomValue")),
              c.button == IDCANCEL ? 1 : 0)
        << "the zoom is written back unchanged, " << c.button;
    EXPECT_EQ(m_ud.snapshots, snapshots + 1);
    EXPECT_EQ(Now("UICmdFirst"), c.first) << c.button;
    EXPECT_EQ(Now("UICmdSecond"), c.second) << "a rule's solution, " << c.button;
    EXPECT_EQ(Now("Duplex"), c.duplex) << c.button;
    EXPECT_EQ(NowText("UICmdText"), c.text) << "never shown by the dialog, " << c.button;
  }
}

TEST_F(UICommandTest, OnlyCancelRestoresWhateverTheDialogAnswers) {
  struct Case {
    INT_PTR answer;
    const char* first;
  };
  // The restore hangs on IDCANCEL alone: after -1 and 0 the change to "B" stays, just as after OK.
  // The answer itself is handed on as it is.
  for (const Case& c : {Case{IDOK, "B"}, Case{IDCANCEL, "A"}, Case{-1, "B"}, Case{0, "B"}}) {
    Put("UICmdFirst", "A");
    AnsweringDialog dialog(m_info.get(), &m_ud, c.answer);
    EXPECT_EQ(CUICmd_OpenDlg(&dialog, &m_ud).Execute(), c.answer);
    EXPECT_EQ(Now("UICmdFirst"), c.first) << c.answer;
  }
}

TEST_F(UICommandTest, NoDialogIsZeroWithoutSnapshot) {
  // With no dialog each command answers 0 before it takes a snapshot, whatever else it was given.
  EXPECT_EQ(CUICmd_OpenDlg(nullptr, &m_ud).Execute(), 0);
  EXPECT_EQ(CUICmd_OpenDlg_JobType(nullptr, &m_ud, "DLG_D002_SecurePrint").Execute(), 0);
  EXPECT_EQ(CUICmd_OpenDlg_CustomPaperSize(nullptr, &m_ud, nullptr).Execute(), 0);
  EXPECT_EQ(CUICmd_OpenDlg_EmailJobConfirmation(nullptr, &m_ud).Execute(), 0);
  EXPECT_EQ(CUICmd_OpenPropSheet(nullptr, &m_ud, "UICmdSheetOnPage").Execute(), 0);
  EXPECT_EQ(m_ud.snapshots, 0);
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(UICommandTest, ADialogThatIsNotShownRestoresNothing) {
  auto bare = MakeDialog("DLG_D903_NoResource");
  ASSERT_NE(bare, nullptr);
  // The dialog object exists but its window never opens. The -1 is handed on and, not being a
  // Cancel, leads to no restore.
  EXPECT_EQ(CUICmd_OpenDlg(bare.get(), &m_ud).Execute(), -1);
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(UICommandTest, AnInnerCancelRestoresTheInnerOpeningOnly) {
  Put("UICmdFirst", "A");
  Put("UICmdSecond", "A");
  auto outer = MakeDialog();
  auto inner = MakeDialog();
  int64_t innerResult = 0;
  std::string firstAfterInner, secondAfterInner;
  Script(IDOK, [&](HWND) {
    // Made before the inner command starts, so the inner snapshot already holds UICmdFirst at "B"
    // and its Cancel brings back "B", not the "A" of the outer opening.
    m_ud.SetOptionString("UICmdFirst", "B");
    // Registered while the outer dialog is already running, so it applies to the next one, the
    // inner dialog.
    Script(IDCANCEL, [&](HWND) { m_ud.SetOptionString("UICmdSecond", "B"); });
    innerResult = CUICmd_OpenDlg(inner.get(), &m_ud).Execute();
    // Read before the outer dialog closes, so the values show the work of the inner Cancel alone.
    firstAfterInner = Now("UICmdFirst");
    secondAfterInner = Now("UICmdSecond");
  });
  EXPECT_EQ(CUICmd_OpenDlg(outer.get(), &m_ud).Execute(), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_EQ(firstAfterInner, "B") << "the outer dialog's change stays";
  EXPECT_EQ(secondAfterInner, "A");
  EXPECT_EQ(Now("UICmdFirst"), "B");
  EXPECT_EQ(host::dialogs().size(), 2u);
}

TEST_F(UICommandTest, JobTypeCancelFallsBackWithoutTheKeyValue) {
  struct Case {
    // The name picks the key that must be there after Cancel: the user ID for D002 and D003, the
    // form name for D047. Any other name falls back to NormalPrint even with both keys filled.
    const char* dialogName;
    int button;
    const char* jobType;  ///< before the dialog
    const char16_t* userId;
    const char16_t* formName;
    const char* after;
  };
  const Case cases[] = {
      {"DLG_D002_SecurePrint", IDCANCEL, "SecurePrint", u"", u"", "NormalPrint"},
      {"DLG_D002_SecurePrint", IDCANCEL, "SecurePrint", u"4711", u"", "SecurePrint"},
      {"DLG_D003_SamplePrint", IDCANCEL, "SamplePrint", u"4711", u"", "SamplePrint"},
      {"DLG_D003_SamplePrint", IDCANCEL, "SamplePrint", u"", u"Logo", "NormalPrint"},
      {"DLG_D047_CreateBackgroundForm", IDCANCEL, "Form", u"", u"Logo", "Form"},
      {"DLG_D047_CreateBackgroundForm", IDCANCEL, "Form", u"4711", u"", "NormalPrint"},
      {"DLG_D901_Screen", IDCANCEL, "SecurePrint", u"4711", u"Logo", "NormalPrint"},
      {"DLG_D002_SecurePrint", IDOK, "SecurePrint", u"", u"", "PrivateMailBox"},
  };
  for (const Case& c : cases) {
    Put("JobType", c.jobType);
    PutText("SecurePrintUserID", c.userId);
    PutText("FormName", c.formName);
    auto dialog = MakeDialog();
    Script(c.button, [&](HWND) {
      // The user changes the job type and fills both keys. A fallback after Cancel therefore shows
      // that the restored keys are judged, not the typed ones.
      m_ud.SetOptionString("JobType", "PrivateMailBox");
      m_ud.SetOptionWide("SecurePrintUserID", u"0042");
      m_ud.SetOptionWide("FormName", u"Letterhead");
    });
    // The dialog shown is the same in each case. Only the name handed to the command selects the
    // rule.
    EXPECT_EQ(CUICmd_OpenDlg_JobType(dialog.get(), &m_ud, c.dialogName).Execute(), c.button);
    // After OK the new job type stays, although the key was empty when the dialog opened.
    EXPECT_EQ(Now("JobType"), c.after) << c.dialogName << " " << c.jobType << " " << c.button;
  }
}

TEST_F(UICommandTest, CustomSizeCancelChoosesTheRestoredSizesThroughTheRules) {
  // A window of its own, so the test can tell that the refusal is shown over the owner handed to
  // the command.
  HWND owner = host::makeForeignWindow(u"Owner", u"Owner", WS_OVERLAPPED);
  struct Case {
    int button;
    const char* paper;  ///< as read after the restore; "" cannot be read
    const char* ready;
    const char* marked;
    size_t boxes;
  };
  const Case cases[] = {{IDCANCEL, "A5", "False", "Yes", 1},
                        {IDCANCEL, "", "False", "Yes", 0},
                        {IDOK, "A5", "True", "No", 0}};
  for (const Case& c : cases) {
    Put("UICmdBench", "On");
    Put("UICmdMarked", "No");
    Put("IsCustomDlgReadyToClose", "False");
    // Long-edge duplex refuses A5: the size chosen again shows the refusal.
    Put("Duplex", "DuplexLongEdge");
    // Planted answers decide what the command reads for the sizes. When the paper size cannot be
    // read it is not chosen again, so no refusal appears.
    m_ud.answers["PaperSize"] = c.paper;
    m_ud.answers["OutputPaperSize"] = "A4";
    host::clearMessageBoxes();
    auto dialog = MakeDialog();
    Script(c.button, [&](HWND) { m_ud.SetOptionString("IsCustomDlgReadyToClose", "True"); });
    // Queued only where a box is due, so no answer is left over for a later turn.
    if (c.boxes != 0) host::queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(CUICmd_OpenDlg_CustomPaperSize(dialog.get(), &m_ud, owner).Execute(), c.button);
    const std::string label = std::to_string(c.button) + " " + c.paper;
    EXPECT_EQ(Now("IsCustomDlgReadyToClose"), c.ready) << label;
    // After Cancel the ready flag reads "False" again, yet this mark has turned "Yes": "True" was
    // chosen in between, and a plain restore would not have set the mark.
    EXPECT_EQ(Now("UICmdMarked"), c.marked) << "chosen True through the rules, " << label;
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), c.boxes) << label;
    // The other cases have no box, and boxes[0] would be out of range.
    if (c.boxes == 0) continue;
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text,
              u"Paper Size: A5 (148 x 210 mm) cannot be used with the following settings.\n"
              u"    2-Sided Printing: Long Edge\n");
  }
}

TEST_F(UICommandTest, EmailCancelWithoutAddressSwitchesNotificationOff) {
  struct Case {
    int button;
    const char16_t* address;
    const char* notify;
  };
  for (const Case& c : {Case{IDCANCEL, u"", "Off"}, Case{IDCANCEL, u"me@example.org", "On"},
                        Case{IDOK, u"", "True"}}) {
    Put("MailNotify", "On");
    PutText("EMailAddress", c.address);
    auto dialog = MakeDialog();
    Script(c.button, [&](HWND) {
      // The user empties the address and switches the notification to "True". In the case with a
      // stored address, Cancel still ends with "On", so the address is judged after the restore.
      m_ud.SetOptionString("MailNotify", "True");
      m_ud.SetOptionWide("EMailAddress", u"");
    });
    EXPECT_EQ(CUICmd_OpenDlg_EmailJobConfirmation(dialog.get(), &m_ud).Execute(), c.button);
    EXPECT_EQ(Now("MailNotify"), c.notify) << c.button;
    // One expectation serves all cases: Cancel brings the stored address back, and in the OK case
    // the stored and the typed one are both empty.
    EXPECT_EQ(NowText("EMailAddress"), Qvpf::WideToUtf8(c.address)) << c.button;
  }
}

TEST_F(UICommandTest, UrlCancelWithoutStoredAddressSwitchesTheBrowserOff) {
  struct Case {
    int button;
    const char16_t* stored;  ///< before the dialog opens
    const char* browser;
    const char* url;  ///< afterwards
  };
  for (const Case& c : {Case{IDCANCEL, u"", "Off", ""},
                        Case{IDCANCEL, u"https://usage.example/", "On", "https://usage.example/"},
                        Case{IDOK, u"", "On", "https://typed.example/"}}) {
    Put("LaunchWebBrowser", "On");
    PutText("SpecifyURL", c.stored);
    auto dialog = MakeDialog();
    // Only the address is typed and the browser setting is not touched, so an "Off" afterwards
    // comes from the command. With nothing stored, the typed address does not save it on Cancel.
    Script(c.button, [&](HWND) { m_ud.SetOptionWide("SpecifyURL", u"https://typed.example/"); });
    EXPECT_EQ(CUICmd_OpenDlg_SpecifyURL(dialog.get(), &m_ud).Execute(), c.button);
    EXPECT_EQ(Now("LaunchWebBrowser"), c.browser) << c.button;
    EXPECT_EQ(NowText("SpecifyURL"), c.url) << c.button;
  }
  EXPECT_EQ(CUICmd_OpenDlg_SpecifyURL(nullptr, &m_ud).Execute(), 0);
}

TEST_F(UICommandTest, ModalSheetOpensOnThePageItsActionNames) {
  struct Case {
    const char* node;
    int button;
    bool firstShown;
    const char* collate;
  };
  for (const Case& c :
       {Case{"UICmdSheetOnPage", IDCANCEL, false, "On"}, Case{"UICmdSheetPlain", IDOK, true, "Off"},
        Case{"NoSuchNode", IDCANCEL, true, "On"}}) {
    Put("Collate", "On");
    auto dialog = MakeDialog("PS_D902_Sheet");
    // The command needs the sheet type, while the creator hands back the base class. The pointer
    // is only borrowed: the dialog variable still owns the sheet.
    auto* sheet = dynamic_cast<CDspPropSheet*>(dialog.get());
    ASSERT_NE(sheet, nullptr);
    bool firstShown = false;
    host::scriptSheet([&](HWND s) {
      // A property sheet makes a page's window when the page is first shown, so a missing first
      // page means that the sheet opened on another one.
      firstShown = host::sheetPage(s, 0) != nullptr;
      m_ud.SetOptionString("Collate", "Off");
      host::clickSheetButton(s, c.button);
    });
    // A node that does not exist is no error: the sheet opens on its first page, and Cancel
    // restores as usual.
    EXPECT_EQ(CUICmd_OpenPropSheet(sheet, &m_ud, c.node).Execute(), c.button) << c.node;
    EXPECT_EQ(firstShown, c.firstShown) << c.node;
    EXPECT_EQ(Now("Collate"), c.collate) << c.node;
  }
}

}  // namespace
}  // namespace uicommand_test
