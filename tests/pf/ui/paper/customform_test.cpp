// tests/pf/ui/paper/customform_test.cpp - the custom paper-size dialog as a user meets it
// The sample's dialog (layout "DLG_D052_CustomForm", dialog 1910) opened modally over a
// parent window, scripted like a user: it opens on a saved form, on the custom size or on
// another paper; OK keeps the length at least the width and confirms a size that is not
// saved; Save creates, overwrites or refuses; Delete asks and resets. The rule of the two
// form stores' room is a table over the counts, the access level, add and share.

#include "qvui/paper/customform.h"

#include "qvpf/cst.h"
#include "qvpf/forms.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/paper/paperscreens.h"
#include "screen_bench.h"

#include "host/messagebox.h"
#include "host/picture.h"
#include "host/spooler.h"
#include "host/system.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/printcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace customform_test {
namespace {

using namespace Qvpf;

constexpr char kTemplate[] = "DLG_D052_CustomForm";
// Control ids in the sample's dialog layout. GetDlgItem finds the controls by these numbers, so
// they must change together with the layout.
constexpr int kAddBox = 5110, kSaveButton = 5112, kDeleteButton = 5113;

// Every test works through m_sd, the forms of its device model manager and one hidden parent
// window. Run is modal: a script sees the dialog alive and must copy out window texts and states,
// while the settings and the stored forms can still be read after Run returns.
class CustomFormTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    pftest::ScreenBenchTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone. Without this check the
    // lines below would go on with a bench that is not set up.
    if (HasFatalFailure()) return;
    host::setFormAccess(host::FormAccess::Full);
    // The access level is measured once and then kept in the process state. Resetting it after the
    // access is set makes the next question measure full access and not what an earlier test left
    // behind.
    CForm::ResetProcessState();
    SetDefaultShareValue("On");
    host::setUserLocale(0x0407);  // millimetres
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvFormParent";
    // The result is not looked at: a window class lives as long as the process, so from the second
    // test on the name may already be registered, and CreateWindowExW can use it all the same.
    RegisterClassW(&wc);
    m_parent = CreateWindowExW(0, u"QvFormParent", u"Paper", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    // Tests count the recorded messages from here on, so anything shown during the setup must not
    // be among them.
    host::clearMessageBoxes();
  }
  void TearDown() override {
    // When SetUp returned early, m_parent is still null; IsWindow then answers false and the
    // cleanup goes on.
    if (IsWindow(m_parent)) DestroyWindow(m_parent);
    CForm::ResetProcessState();
    host::setFormAccess(host::FormAccess::Full);
    pftest::ScreenBenchTest::TearDown();
  }

  // The instance is asked for on every call and not kept, so a test may call
  // CForm::ResetProcessState between two uses without holding an old reference.
  CForm& Forms() { return *CForm::GetInstance(m_sd.GetDeviceModelMgr()); }
  /// Stores a form of \p width x \p length micrometres. \returns its stored record.
  FormEntry Store(const std::u16string& name, DWORD width, DWORD length, DWORD list) {
    // Sizes are in micrometres, so 100000 is 100 mm. Right and bottom of the area are set to the
    // full width and length; the fields not named here keep their defaults.
    FormEntry entry;
    entry.width = width;
    entry.length = length;
    entry.areaRight = static_cast<LONG>(width);
    entry.areaBottom = static_cast<LONG>(length);
    entry.listKind = list;
    entry.formName = name;
    EXPECT_TRUE(Forms().AddForm(entry));
    // The form is read back because tests need optionName and displayText, which the entry passed
    // to AddForm does not carry. If a step fails, the test is marked as failed and the record may
    // come back empty.
    FormEntry stored;
    EXPECT_TRUE(Forms().FindByName(name, list, stored));
    return stored;
  }
  /// Adds forms to store \p list until it holds its maximum.
  void Fill(DWORD list) {
    // The bound turns a store that never reports itself full into a failure instead of an endless
    // loop. Count and maximum are read again on each pass, since the store may hold forms before
    // the first one is added.
    for (int i = 0; i < 20; ++i) {
      const DWORD count =
          list == kCommonFormList ? Forms().CountCommonForms() : Forms().CountLocalForms();
      const DWORD maximum = list == kCommonFormList ? Forms().GetMaxCommonForms(&m_sd)
                                                    : Forms().GetMaxLocalForms(&m_sd);
      if (count >= maximum) return;
      FormEntry entry;
      entry.width = 100000;
      entry.length = 150000;
      entry.listKind = list;
      // The letter keeps the names within one store apart, from "Fill A" on, and the last
      // character keeps the shared and the personal store apart: "Fill As" against "Fill Ap".
      entry.formName = u"Fill " + std::u16string(1, static_cast<char16_t>(u'A' + i)) +
                       (list == kCommonFormList ? u"s" : u"p");
      ASSERT_TRUE(Forms().AddForm(entry));
    }
    ADD_FAILURE() << "store " << list << " never filled";
  }
  std::string Str(const char* feature) {
    std::string value;
    // A failed read becomes a visible text, so the comparison in the test fails and its output
    // tells that the option could not be read. Wide does the same.
    return SUCCEEDED(m_sd.GetOptionString(feature, value)) ? value : "(failed)";
  }
  std::u16string Wide(const char* feature) {
    std::u16string value;
    return SUCCEEDED(m_sd.GetOptionWide(feature, value)) ? value : u"(failed)";
  }
  int32_t Int(const char* feature) {
    // The result of the read is not checked; -1 is no size a test expects, so it shows up in a
    // comparison if the call leaves the value alone.
    int32_t value = -1;
    m_sd.GetOptionInt(feature, value);
    return value;
  }
  std::u16string Text(UINT id) {
    // Expected captions are looked up by string id in the same resources the dialog uses, so the
    // tests do not depend on the wording of a message.
    std::u16string text;
    m_sd.LoadString(id, text);
    return text;
  }
  /// Opens the dialog on sheet \p kind and runs \p script in it. \returns Open's answer.
  /// Unless \p cancel is false, Cancel is pressed when the script is done.
  INT_PTR Run(const std::function<void(HWND)>& script, int32_t kind = kSheetKindDocument,
              bool cancel = true) {
    // The sheet has to be replaced before the dialog is built, because the dialog receives the
    // bare pointer from m_info.
    if (kind != m_info->GetSheetKind()) MakeSheet(kind, true);
    CDlgCustomForm dialog(m_info.get(), &m_sd, kTemplate, true);
    dialog.SetParentWindow(m_parent);
    // The script must be registered before Open, which does not return until the dialog has ended.
    host::scriptDialog([&](HWND window) {
      script(window);
      // A script may have closed the dialog itself, hence the IsWindow check. A caller that passes
      // false for cancel has to close the dialog in its script, or the modal loop has nothing to
      // end it.
      if (cancel && IsWindow(window)) host::click(GetDlgItem(window, IDCANCEL));
    });
    return dialog.Open();
  }

  HWND m_parent = nullptr;
};

// --- Opening -------------------------------------------------------------------------------

TEST_F(CustomFormTest, OpeningFillsTheSettingsFromTheSavedFormOrTheJobsPaper) {
  // Both sizes are picked so that cutting and rounding differ: 100099 / 100 gives 1000 tenths when
  // cut but 1001 when rounded, and 150055 / 100 gives 1500 against 1501.
  const FormEntry card = Store(u"Card", 100099, 150055, kLocalFormList);
  struct Case {
    const char* name;
    std::string paper;
    std::u16string formName;
    int32_t width, length;
    const char* share;
    std::string listed;
    const char* add;
  };
  // In the last row the paper is LETTER and the custom page size is 1480 x 2100, yet 2100 x 2970
  // is expected: for another paper the dialog proposes a fixed size and takes over neither of the
  // two.
  const Case cases[] = {
      // Thousandths of a millimetre cut to tenths; a personal form is not shared.
      {"SavedForm", card.optionName, u"Card", 1000, 1500, "Off", card.optionName, "Off"},
      // The custom page size is proposed; Add while the shared store has room.
      {"SpecifySize", "SpecifySize", u"New Size", 1480, 2100, "On", "None", "On"},
      {"OtherPaper", "LETTER", u"New Size", 2100, 2970, "On", "None", "On"},
  };
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageWidth", 1480), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageLength", 2100), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sd.answers["PaperSize"] = c.paper;
    // Set again before each row, so that "Disable" after the saved form proves that opening
    // changed the state, and "Enable" after a new form proves that it did not.
    ASSERT_EQ(m_sd.SetOptionString("SaveCustomForm", "Enable"), S_OK);
    std::u16string shownWidth;
    // The box text is taken inside the script, because the control is gone once Open returns. The
    // settings below outlive the dialog.
    EXPECT_EQ(Run([&](HWND dialog) { shownWidth = host::itemText(dialog, kCustomFormWidthItem); }),
              IDCANCEL);
    EXPECT_EQ(Wide("CustomFormName"), c.formName);
    EXPECT_EQ(Int("CustomFormWidth"), c.width);
    EXPECT_EQ(Int("CustomFormLength"), c.length);
    EXPECT_EQ(Str("ShareCustomForm"), c.share);
    EXPECT_EQ(Str("CustomFormListView"), c.listed);
    EXPECT_EQ(Str("AddCustomForm"), c.add);
    EXPECT_EQ(Str("SaveCustomForm"), c.listed == "None" ? "Enable" : "Disable")
        << "a new form leaves the Save state";
    EXPECT_EQ(Wide("CustomFormSizeInfo"), c.listed == "None" ? u"" : card.displayText);
    EXPECT_EQ(shownWidth, c.width == 1000 ? u"100.0" : c.width == 1480 ? u"148.0" : u"210.0");
  }
}

TEST_F(CustomFormTest, ReadOnlySharedFormsOpenANewFormAsPersonal) {
  // The access is lowered after SetUp has reset the process state and before anything here asks
  // for the level, so the dialog measures read-only access. Sharing then falls back to "Off"
  // despite the default of "On", and Add stays on for the personal store.
  host::setFormAccess(host::FormAccess::ReadOnly);
  m_sd.answers["PaperSize"] = "A4";
  Run([](HWND) {});
  EXPECT_EQ(Str("ShareCustomForm"), "Off");
  EXPECT_EQ(Str("AddCustomForm"), "On");
}

// --- OK ------------------------------------------------------------------------------------

TEST_F(CustomFormTest, OkWithWidthAboveLengthTellsSwapsAndStaysThenConfirmsTheSize) {
  m_sd.answers["PaperSize"] = "SpecifySize";
  // 297.0 mm wide and 210.0 mm long: the width is above the length, which the first OK has to turn
  // round.
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageWidth", 2970), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageLength", 2100), S_OK);
  bool openAfterFirst = false;
  std::u16string widthAfterFirst;
  std::vector<host::MessageBoxRecord> afterFirst;
  // Run is told not to press Cancel, so the answer IDOK can come from nothing but the second click
  // on OK.
  const INT_PTR result = Run(
      [&](HWND dialog) {
        host::click(GetDlgItem(dialog, IDOK));
        // The swapped size reaches the boxes through a refresh, so waiting messages are handled
        // before the text is read.
        host::pump();
        openAfterFirst = IsWindow(dialog) && IsWindowVisible(dialog);
        widthAfterFirst = host::itemText(dialog, kCustomFormWidthItem);
        // A copy of the record as it stands after the first OK; the confirmation of the second OK
        // is added later and must not count here.
        afterFirst = host::messageBoxes();
        // Queued after the first message has been shown, so that this answer goes to the
        // confirmation and not to the notice about the swap.
        host::queueMessageBoxAnswer(IDOK);  // the size is used for this job
        host::click(GetDlgItem(dialog, IDOK));
      },
      kSheetKindDocument, false);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(openAfterFirst);
  ASSERT_EQ(afterFirst.size(), 1u);
  EXPECT_EQ(afterFirst[0].caption, Text(4047));
  EXPECT_EQ(afterFirst[0].owner, m_parent);
  EXPECT_EQ(widthAfterFirst, u"210.0") << "the refresh shows the swapped size";
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, Text(4085));
  EXPECT_EQ(Int("CustomPageWidth"), 2100);
  EXPECT_EQ(Int("CustomPageLength"), 2970);
}

TEST_F(CustomFormTest, OkOnANewSizeWithTheConfirmationCancelledChangesNoJobSetting) {
  m_sd.answers["PaperSize"] = "SpecifySize";
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageWidth", 1000), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("CustomPageLength", 1500), S_OK);
  // A copy of the write counts taken after the two calls above. Writes of the preparation are
  // thereby left out, and just those made while the dialog was open can make a difference below.
  const auto writes = m_sd.directWrites;
  bool stayed = false;
  Run([&](HWND dialog) {
    host::type(GetDlgItem(dialog, kCustomFormWidthItem), u"");  // nothing typed yet
    // Cancelling the confirmation must bring the user back to the open dialog. Run then closes it
    // with its own Cancel, after the script has noted that it stayed.
    host::queueMessageBoxAnswer(IDCANCEL);
    host::click(GetDlgItem(dialog, IDOK));
    stayed = IsWindow(dialog) && IsWindowVisible(dialog);
  });
  EXPECT_TRUE(stayed);
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].caption, Text(4085));
  EXPECT_EQ(Int("CustomPageWidth"), 1000);
  EXPECT_EQ(Int("CustomPageLength"), 1500);
  // The copy is const and may have no entry for a setting that was never written, so it is asked
  // with count first; such a setting counts as zero writes.
  for (const char* job : {"PaperSize", "CustomPageWidth", "CustomPageLength"})
    EXPECT_EQ(m_sd.directWrites[job], writes.count(job) ? writes.at(job) : 0) << job;
}

// --- Save ----------------------------------------------------------------------------------

TEST_F(CustomFormTest, SaveCreatesAPersonalFormAndSelectsIt) {
  // With a standard paper selected the dialog opens on a new form, so Save has no stored form to
  // overwrite.
  m_sd.answers["PaperSize"] = "A4";
  Run([&](HWND dialog) {
    m_sd.SetOptionWide("CustomFormName", u"Label");
    m_sd.SetOptionString("ShareCustomForm", "Off");
    // The settings are in tenths of a millimetre and the stored form in micrometres: 1000 becomes
    // 100000, and 1500 becomes 150000.
    m_sd.SetOptionInt("CustomFormWidth", 1000);
    m_sd.SetOptionInt("CustomFormLength", 1500);
    // Put to "Enable" so that the "Disable" expected after the save shows that the save itself
    // changed it.
    m_sd.SetOptionString("SaveCustomForm", "Enable");
    host::click(GetDlgItem(dialog, kSaveButton));
  });
  FormEntry saved;
  ASSERT_TRUE(Forms().FindByName(u"Label", kLocalFormList, saved));
  EXPECT_EQ(saved.width, 100000u);
  EXPECT_EQ(saved.length, 150000u);
  EXPECT_EQ(Str("CustomFormListView"), saved.optionName);
  EXPECT_EQ(Str("SaveCustomForm"), "Disable");
  EXPECT_EQ(Str("AddCustomForm"), "Off");
  EXPECT_TRUE(host::messageBoxes().empty());
}

// The store and the access level decide together. A personal form may be overwritten at AddDelete
// after a question; a shared one is asked about at Full, but at AddDelete it is refused without a
// question and the focus goes to the name box.
TEST_F(CustomFormTest, SaveOverAFormOfTheSameNameAsksOrRefusesByAccessLevel) {
  struct Case {
    const char* name;
    host::FormAccess access;
    DWORD list;
    int answer;    // to message 97; 0: none asked
    UINT caption;  // of the one message
    DWORD width;   // stored afterwards
    bool nameFocused;
  };
  // The stored width tells the outcome: the form starts at 100000 and the script enters 1200
  // tenths, so 120000 means overwritten and 100000 means left alone.
  const Case cases[] = {
      {"PersonalYes", host::FormAccess::AddDelete, kLocalFormList, IDYES, 4075, 120000, false},
      {"PersonalNo", host::FormAccess::Full, kLocalFormList, IDNO, 4075, 100000, false},
      {"SharedFull", host::FormAccess::Full, kCommonFormList, IDYES, 4075, 120000, false},
      {"SharedLevel2", host::FormAccess::AddDelete, kCommonFormList, 0, 4077, 100000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CForm::ResetProcessState();
    host::setFormAccess(c.access);
    // This call measures the row's level, and CForm keeps it. The order matters: reset first, or
    // the previous row's level would stay; measure next; then raise the host to full access so
    // that Store can create even the shared form.
    Forms().GetAccessLevel();
    host::setFormAccess(host::FormAccess::Full);  // the store's level was measured
    const FormEntry old = Store(u"Card", 100000, 150000, c.list);
    // From here on the host's access agrees with the measured level again, so the dialog works
    // under the conditions of the row.
    host::setFormAccess(c.access);
    host::clearMessageBoxes();
    m_sd.answers["PaperSize"] = old.optionName;
    bool nameFocused = false;
    Run([&](HWND dialog) {
      m_sd.SetOptionInt("CustomFormWidth", 1200);
      // In the refused case no question is expected, so no answer is queued; one left over could
      // be taken by a later message.
      if (c.answer != 0) host::queueMessageBoxAnswer(c.answer);
      host::click(GetDlgItem(dialog, kSaveButton));
      // The focus is read before Run presses Cancel, while the controls still exist.
      nameFocused = GetFocus() == GetDlgItem(dialog, kCustomFormNameItem);
    });
    const auto boxes = host::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Text(c.caption));
    EXPECT_NE(boxes[0].text.find(u"Card"), std::u16string::npos) << "the form's name";
    EXPECT_EQ(nameFocused, c.nameFocused);
    host::setFormAccess(host::FormAccess::Full);
    FormEntry now;
    ASSERT_TRUE(Forms().FindByName(u"Card", c.list, now));
    EXPECT_EQ(now.width, c.width);
    // The next row stores a form of the same name, so this one has to go first. The full access
    // set above lets even the shared form be deleted.
    Forms().DeleteForm(now);
  }
}

TEST_F(CustomFormTest, MarginsThatLeaveNoPrintableAreaRefuseTheSaveOnPclOnly) {
  std::u16string a4;
  ASSERT_TRUE(m_sd.GetOptionDisplayName("PaperSize", "A4", a4));
  // The display name carries the size in brackets at its end. Cutting at the last bracket and
  // dropping the blank before it leaves the bare name: with the bracket at index 3, substr(0, 2)
  // gives "A4". A name without a bracket is used whole.
  const size_t open = a4.rfind(u'(');
  const std::u16string a4Name = open == std::u16string::npos ? a4 : a4.substr(0, open - 1);
  // The margins are entered for the paper A4 and the form is later saved under A4's name. This
  // pairing is what brings the margins to bear on the form.
  ASSERT_EQ(m_sd.SetOptionString("MarginsEntry1_PaperSize", "A4"), S_OK);
  ASSERT_EQ(m_sd.SetOptionString("MarginsEntry2_PaperSize", "NotDefined"), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("MarginsEntry1_Left", 600), S_OK);
  ASSERT_EQ(m_sd.SetOptionInt("MarginsEntry1_Right", 500), S_OK);
  m_sd.answers["PaperSize"] = "A4";
  // HBPL has to come first: its save is refused and stores nothing, so the PS run meets no form of
  // the same name and needs no question about overwriting.
  for (const char* pdl : {"HBPL", "PS"}) {
    SCOPED_TRACE(pdl);
    m_sd.answers["PDLKind"] = pdl;
    host::clearMessageBoxes();
    bool widthFocused = false;
    Run([&](HWND dialog) {
      m_sd.SetOptionWide("CustomFormName", a4Name);
      m_sd.SetOptionString("ShareCustomForm", "Off");
      m_sd.SetOptionInt("CustomFormWidth", 1000);  // 100 mm: 60 + 50 mm do not fit
      m_sd.SetOptionInt("CustomFormLength", 1000);
      host::click(GetDlgItem(dialog, kSaveButton));
      widthFocused = GetFocus() == GetDlgItem(dialog, kCustomFormWidthItem);
    });
    FormEntry saved;
    const bool stored = Forms().FindByName(a4Name, kLocalFormList, saved);
    if (std::string(pdl) == "PS") {
      EXPECT_TRUE(stored);
      EXPECT_TRUE(host::messageBoxes().empty());
    } else {
      EXPECT_FALSE(stored);
      ASSERT_EQ(host::messageBoxes().size(), 1u);
      EXPECT_EQ(host::messageBoxes()[0].caption, Text(4109));
      EXPECT_TRUE(widthFocused);
    }
  }
}

TEST_F(CustomFormTest, RefusedSpoolerWriteLeavesTheListAndTheSaveState) {
  // Measuring first and lowering the access afterwards makes CForm go on with full access while
  // the spooler refuses the write. This gets the save past the checks of the level and into the
  // failing call.
  Forms().GetAccessLevel();  // measured with full access
  host::setFormAccess(host::FormAccess::ReadOnly);
  m_sd.answers["PaperSize"] = "A4";
  Run([&](HWND dialog) {
    m_sd.SetOptionWide("CustomFormName", u"Poster");
    m_sd.SetOptionString("ShareCustomForm", "On");
    m_sd.SetOptionString("SaveCustomForm", "Enable");
    host::click(GetDlgItem(dialog, kSaveButton));
  });
  FormEntry none;
  EXPECT_FALSE(Forms().FindByName(u"Poster", kCommonFormList, none));
  EXPECT_EQ(Str("CustomFormListView"), "None");
  // A failed save must leave no trace: no form is stored, nothing is selected in the list, and the
  // size still counts as unsaved.
  EXPECT_EQ(Str("SaveCustomForm"), "Enable");
}

// --- Delete --------------------------------------------------------------------------------

TEST_F(CustomFormTest, DeleteAsksAndResetsToANewForm) {
  const FormEntry card = Store(u"Card", 100000, 150000, kLocalFormList);
  m_sd.answers["PaperSize"] = card.optionName;
  // "No" has to come first, because the form must survive that pass for "Yes" to have something to
  // delete.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    host::clearMessageBoxes();
    Run([&](HWND dialog) {
      host::queueMessageBoxAnswer(answer);
      host::click(GetDlgItem(dialog, kDeleteButton));
    });
    ASSERT_EQ(host::messageBoxes().size(), 1u);
    EXPECT_EQ(host::messageBoxes()[0].caption, Text(4083));
    FormEntry left;
    EXPECT_EQ(Forms().FindByName(u"Card", kLocalFormList, left), answer == IDNO);
    EXPECT_EQ(Str("CustomFormListView"), answer == IDNO ? card.optionName : "None");
    if (answer == IDYES) {
      // After the deletion the dialog is in the state of a new form: the default name and 210.0 x
      // 297.0 mm, not the 100.0 x 150.0 mm of the deleted form.
      EXPECT_EQ(Wide("CustomFormName"), Text(kNewFormNameString));
      EXPECT_EQ(Int("CustomFormWidth"), 2100);
      EXPECT_EQ(Int("CustomFormLength"), 2970);
    }
  }
}

TEST_F(CustomFormTest, DeleteIsDimmedForSharedFormsTheUserMayNotChange) {
  // Both forms are stored before the loop, while the access is still full; read-only access would
  // not let the shared one be created.
  const FormEntry shared = Store(u"Shared", 100000, 150000, kCommonFormList);
  const FormEntry own = Store(u"Own", 100000, 150000, kLocalFormList);
  struct Case {
    host::FormAccess access;
    const FormEntry* form;
    bool dimmed;
  };
  // At AddDelete a shared form may be deleted, although the save test shows that it may not be
  // overwritten at that level. Personal forms stay open to deletion even when the access is
  // read-only.
  const Case cases[] = {{host::FormAccess::ReadOnly, &shared, true},
                        {host::FormAccess::ReadOnly, &own, false},
                        {host::FormAccess::AddDelete, &shared, false},
                        {host::FormAccess::Full, &shared, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.access));
    // The reset drops the level kept from the previous row, so the handler built below works with
    // the access set next. No dialog is needed, since the selection is read from the setting.
    CForm::ResetProcessState();
    host::setFormAccess(c.access);
    m_sd.SetOptionString("CustomFormListView", c.form->optionName);
    CCstHandler_DeleteCustomForm handler(m_sd.GetCstHandler(), &m_sd, &Forms());
    // The states are compared by rank: a state stronger than kCstDimOut counts as dimmed too.
    EXPECT_EQ(handler.GetFeatureState("DeleteCustomForm") >= kCstDimOut, c.dimmed);
  }
}

// --- Add and share -------------------------------------------------------------------------

TEST_F(CustomFormTest, AddAndShareRuleFollowsTheRoomOfBothStores) {
  struct Case {
    const char* name;
    bool sharedFull, personalFull;
    host::FormAccess access;
    const char* feature;
    const char* option;
    const char* other;  // the current value of the other of the two settings
    int32_t state;
    const char* solution;  // "ShareCustomForm" becomes this; null: none
    const char* message;
  };
  // A full shared store is solved by going over to the personal one, as long as that has room. A
  // full personal store blocks a personal form, whether Add or Share leads to it, and two full
  // stores block any new form. With Add off no room is needed, so full stores do not matter.
  // Read-only access turns sharing off without a message.
  const Case cases[] = {
      {"RoomBoth", false, false, host::FormAccess::Full, "AddCustomForm", "On", "Off", 0, nullptr,
       ""},
      {"PersonalFullAddPersonal", false, true, host::FormAccess::Full, "AddCustomForm", "On", "Off",
       kCstNotAllow, nullptr, "WARNING_100"},
      {"PersonalFullSharePersonal", false, true, host::FormAccess::Full, "ShareCustomForm", "Off",
       "On", kCstNotAllow, nullptr, "WARNING_100"},
      {"PersonalFullAddShared", false, true, host::FormAccess::Full, "AddCustomForm", "On", "On", 0,
       nullptr, ""},
      {"SharedFullAddShared", true, false, host::FormAccess::Full, "AddCustomForm", "On", "On",
       kCstSelection, "Off", "WARNING_99"},
      {"SharedFullAddPersonal", true, false, host::FormAccess::Full, "AddCustomForm", "On", "Off",
       0, nullptr, ""},
      {"BothFullAdd", true, true, host::FormAccess::Full, "AddCustomForm", "On", "Off",
       kCstNotAllow, nullptr, "WARNING_100"},
      {"BothFullNoAdd", true, true, host::FormAccess::Full, "AddCustomForm", "Off", "On", 0,
       nullptr, ""},
      {"ReadOnly", false, false, host::FormAccess::ReadOnly, "ShareCustomForm", "On", "Off",
       kCstSilentChange, "Off", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CForm::ResetProcessState();
    host::setFormAccess(host::FormAccess::Full);
    // Filling needs full access, above all for the shared store, so the level is measured as full
    // first.
    Forms().GetAccessLevel();
    if (c.sharedFull) Fill(kCommonFormList);
    if (c.personalFull) Fill(kLocalFormList);
    // Drops the full level that served for filling; the handler then measures the access of the
    // row. The forms themselves stay in the stores.
    CForm::ResetProcessState();
    host::setFormAccess(c.access);
    const bool add = std::string(c.feature) == "AddCustomForm";
    ASSERT_EQ(m_sd.SetOptionString(add ? "ShareCustomForm" : "AddCustomForm", c.other), S_OK);
    // The setting under test gets a fixed start value, Add "Off" and Share "On". The value being
    // judged is not stored at all but handed to CheckOption as the proposed option.
    ASSERT_EQ(m_sd.SetOptionString(c.feature, add ? "Off" : "On"), S_OK);
    CCstHandler_AddCustomForm handler(m_sd.GetCstHandler(), &m_sd, &Forms());
    CWhyCstInfo why;
    // The return value is true even for the rows that are not allowed; the verdict, the message
    // and the proposed change are in why.
    ASSERT_TRUE(handler.CheckOption(0, 0, c.feature, c.option, why, false));
    EXPECT_EQ(why.GetState(), c.state);
    EXPECT_EQ(why.GetMessageId(), c.message);
    const auto& solutions = why.GetSolutions();
    if (c.solution == nullptr) {
      EXPECT_TRUE(solutions.empty());
    } else {
      ASSERT_EQ(solutions.size(), 1u);
      EXPECT_EQ(solutions[0].feature, "ShareCustomForm");
      EXPECT_EQ(solutions[0].option, c.solution);
    }
    host::setFormAccess(host::FormAccess::Full);
    std::vector<FormEntry> all;
    Forms().GetForms(all, kSelectCommonForms | kSelectLocalForms, false);
    // The next row starts from stores with room, so all forms are removed, under full access
    // because shared ones are among them.
    for (const FormEntry& f : all) Forms().DeleteForm(f);
  }
}

TEST_F(CustomFormTest, TickingAddWhenAStoreIsFullShowsMessages99And100) {
  struct Case {
    const char* name;
    bool personalFull;
    UINT caption;
    const char* share;  // afterwards
    const char* add;
  };
  // With room in the personal store the form is moved there: Share goes to "Off" and Add stays
  // ticked. With no room in either store Share is left as it was and Add is taken back.
  const Case cases[] = {{"SharedFull", false, 4079, "Off", "On"},
                        {"BothFull", true, 4081, "On", "Off"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CForm::ResetProcessState();
    Forms().GetAccessLevel();
    Fill(kCommonFormList);
    if (c.personalFull) Fill(kLocalFormList);
    host::clearMessageBoxes();
    m_sd.answers["PaperSize"] = "A4";
    Run([&](HWND dialog) {
      // Set inside the script because opening the dialog fills the share setting itself and would
      // replace an earlier value. It makes the click below ask for room in the shared store.
      m_sd.SetOptionString("ShareCustomForm", "On");
      host::queueMessageBoxAnswer(IDOK);
      host::click(GetDlgItem(dialog, kAddBox));  // ticks it
    });
    ASSERT_FALSE(host::messageBoxes().empty());
    EXPECT_EQ(host::messageBoxes()[0].caption, Text(c.caption));
    EXPECT_EQ(Str("ShareCustomForm"), c.share);
    EXPECT_EQ(Str("AddCustomForm"), c.add);
    std::vector<FormEntry> all;
    Forms().GetForms(all, kSelectCommonForms | kSelectLocalForms, false);
    for (const FormEntry& f : all) Forms().DeleteForm(f);
  }
}

// --- OK and Cancel in printer properties ---------------------------------------------------

TEST_F(CustomFormTest, PrinterPropertiesHideOkAndNameCancelClose) {
  m_sd.answers["PaperSize"] = "A4";
  // Run builds a new sheet when the kind changes, so the second pass really opens the dialog from
  // printer properties.
  for (int32_t kind : {kSheetKindDocument, kSheetKindDevice}) {
    SCOPED_TRACE(kind);
    bool okShown = false;
    std::u16string cancel;
    Run(
        [&](HWND dialog) {
          // In printer properties the OK button still exists but is hidden, so its visibility is
          // asked for and not its presence.
          okShown = IsWindowVisible(GetDlgItem(dialog, IDOK)) != FALSE;
          cancel = host::itemText(dialog, IDCANCEL);
        },
        kind);
    EXPECT_EQ(okShown, kind == kSheetKindDocument);
    EXPECT_EQ(cancel, kind == kSheetKindDevice ? Text(4008) : u"Cancel");
  }
}

// --- The controls --------------------------------------------------------------------------

constexpr int kRangeText = 5600, kSizeText = 5109;

/// Replaces the text of edit \p id as a user would: focus, select all, type.
void RetypeIn(HWND dialog, int id, std::u16string_view text) {
  HWND edit = GetDlgItem(dialog, id);
  host::focus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // Typing an empty text would send no key and leave the old content standing. A backspace deletes
  // the selection instead and so empties the box.
  host::type(edit, text.empty() ? std::u16string_view(u"\b") : text);
}

std::u16string ListText(HWND list, int row, int column) {
  // The buffer starts as zeros, so a cell that cannot be read gives an empty text. At most 127
  // characters are returned, as the last place is kept for the terminator.
  WCHAR text[128] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

TEST_F(CustomFormTest, ChoosingASavedFormShowsItsNameSizeAndSizeText) {
  Store(u"Shared A", 100000, 150000, kCommonFormList);
  const FormEntry b = Store(u"Shared B", 120000, 180000, kCommonFormList);
  Store(u"Mine", 90000, 130000, kLocalFormList);
  m_sd.answers["PaperSize"] = "A4";
  std::vector<FormEntry> all;
  Forms().GetForms(all, kSelectCommonForms | kSelectLocalForms, false);
  int rows = 0, row = -1;
  std::u16string sizeColumn, name, width, length, sizeText;
  Run([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, kCustomFormListItem);
    rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // The row is searched by its name in column 1, so the test does not rely on the order in which
    // the list shows the forms.
    for (int n = 0; n < rows; ++n)
      if (ListText(list, n, 1) == u"Shared B") row = n;
    // Leaves the script when the name is not in the list; the check of row after Run then reports
    // it, and no row -1 is chosen.
    if (row < 0) return;
    sizeColumn = ListText(list, row, 2);
    host::choose(list, row);
    host::pump();
    name = host::itemText(dialog, kCustomFormNameItem);
    width = host::itemText(dialog, kCustomFormWidthItem);
    length = host::itemText(dialog, kCustomFormLengthItem);
    sizeText = host::itemText(dialog, kSizeText);
  });
  EXPECT_EQ(rows, static_cast<int>(all.size())) << "every stored form, shared first";
  ASSERT_GE(row, 0);
  // Column 2 shows the bare size, while the display text has the name followed by the size in
  // brackets; putting the brackets back must give the stored text.
  EXPECT_EQ(u"Shared B (" + sizeColumn + u")", b.displayText) << "the size without brackets";
  EXPECT_EQ(name, u"Shared B");
  EXPECT_EQ(width, u"120.0");
  EXPECT_EQ(length, u"180.0");
  EXPECT_EQ(sizeText, b.displayText);
  EXPECT_EQ(Str("CustomFormListView"), b.optionName);
}

TEST_F(CustomFormTest, UnitsAndDecimalSeparatorShapeTheBoxesAndTheRangeText) {
  struct Case {
    const char* units;
    const char16_t* comma;
    const char16_t* width;
    const char16_t* range;  // part of the range text
  };
  // The sample's range: 500 to 4500 tenths of a millimetre both ways.
  const Case cases[] = {
      {"mm", u".", u"210.0", u"Width: 50.0 to 450.0 mm"},
      {"mm", u",", u"210,0", u"Width: 50,0 to 450,0 mm"},
      // (500 x 1000 / 254 + 5) / 10 = 197, (4500 x 1000 / 254 + 5) / 10 = 1772
      {"Inches", u".", u"8.27", u"Width: 1.97 to 17.72 in."},
      {"Point", u".", u"595", u" pt"},
  };
  m_sd.answers["PaperSize"] = "A4";
  // The width is 2100 tenths of a millimetre throughout. In inches (2100 x 1000 / 254 + 5) / 10 =
  // 827 hundredths, shown as 8.27; in points 2100 x 72 / 254 is 595.3, shown as 595.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // Given as a fixed answer because opening the dialog puts the real setting back to the default
    // unit, which would undo a value stored beforehand.
    m_sd.answers["Units"] = c.units;
    ASSERT_EQ(m_sd.SetOptionWide("DecimalComma", c.comma), S_OK);
    std::u16string width, range;
    Run([&](HWND dialog) {
      width = host::itemText(dialog, kCustomFormWidthItem);
      range = host::itemText(dialog, kRangeText);
    });
    EXPECT_EQ(width, c.width);
    EXPECT_NE(range.find(c.range), std::u16string::npos) << std::string(range.begin(), range.end());
  }
}

// The sample's own "Units": the dialog opens in the description's default unit (metric
// here), whatever the setting was, and the unit buttons change the boxes and the range.
TEST_F(CustomFormTest, TheDialogOpensInTheDefaultUnitAndTheInchButtonSwitchesIt) {
  constexpr int kMillimetreButton = 5107, kInchButton = 5108;
  m_sd.answers["PaperSize"] = "A4";
  // Stored as inches on purpose: "Millimeter" at opening then proves that the dialog replaced the
  // setting.
  ASSERT_EQ(m_sd.SetOptionString("Units", "Inches"), S_OK);
  std::string atOpening, afterClick;
  std::u16string widthAtOpening, width, range;
  LRESULT mmChecked = -1, inchChecked = -1;
  Run([&](HWND dialog) {
    atOpening = Str("Units");
    widthAtOpening = host::itemText(dialog, kCustomFormWidthItem);
    host::click(GetDlgItem(dialog, kInchButton));
    host::pump();
    afterClick = Str("Units");
    width = host::itemText(dialog, kCustomFormWidthItem);
    range = host::itemText(dialog, kRangeText);
    // Both buttons are read, since the click must also take the mark off the other one.
    mmChecked = SendMessageW(GetDlgItem(dialog, kMillimetreButton), BM_GETCHECK, 0, 0);
    inchChecked = SendMessageW(GetDlgItem(dialog, kInchButton), BM_GETCHECK, 0, 0);
  });
  EXPECT_EQ(atOpening, "Millimeter");
  EXPECT_EQ(widthAtOpening, u"210.0");
  EXPECT_EQ(afterClick, "Inches");
  EXPECT_EQ(width, u"8.27");
  EXPECT_NE(range.find(u"Width: 1.97 to 17.72 in."), std::u16string::npos)
      << std::string(range.begin(), range.end());
  EXPECT_EQ(mmChecked, BST_UNCHECKED);
  EXPECT_EQ(inchChecked, BST_CHECKED);
}

TEST_F(CustomFormTest, OlderPostScriptDescriptionsTakeTheCoresCustomPageSizeRange) {
  // Width 99.95 to 431.899 mm, length 127 to 1200 mm: minimums rounded up to tenths,
  // maximums cut.
  const CUSTOMSIZEPARAM params[] = {{0, 99950, 431899}, {1, 127000, 1200000}};
  // The core hands the attribute over as raw bytes, so the structures are copied into a byte
  // vector. Of the values, 99950 / 100 = 999.5 goes up to 1000 tenths and 431899 / 100 = 4318.99
  // down to 4318, so the offered range never reaches beyond the core's.
  std::vector<BYTE> bytes(sizeof params);
  std::memcpy(bytes.data(), params, sizeof params);
  m_sd.optionAttributes["PageSize/CustomPageSize/ParamCustomPageSize"] = {kADT_CUSTOMSIZEPARAMS,
                                                                          bytes};
  struct Case {
    const char* pdl;
    const char* version;
    const char16_t* range;
    const char16_t* limit;  // taken for a width of 5000 mm
  };
  // The core's range applies when both conditions hold: PostScript and an old enough version.
  // Version 1.1995 is already too new and PCL does not use it at any row's version, so both fall
  // back to the setting's own 500 to 4500 tenths.
  const Case cases[] = {
      {"PS", "1.1", u"Width: 100,0 to 431,8 mm\r\nLength: 127,0 to 1200,0 mm", u"431,8"},
      {"PS", "1.1995", u"Width: 50,0 to 450,0 mm\r\nLength: 50,0 to 450,0 mm", u"450,0"},
      {"PCL", "1.1", u"Width: 50,0 to 450,0 mm\r\nLength: 50,0 to 450,0 mm", u"450,0"},
  };
  m_sd.answers["PaperSize"] = "A4";
  ASSERT_EQ(m_sd.SetOptionWide("DecimalComma", u","), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.version);
    m_sd.answers["PDLKind"] = c.pdl;
    m_sd.keywords["*VNFSpecVersion:"] = c.version;
    host::clearMessageBoxes();
    std::u16string range, width;
    Run([&](HWND dialog) {
      range = host::itemText(dialog, kRangeText);
      RetypeIn(dialog, kCustomFormWidthItem, u"5000");
      // Moving the focus away from the width box is what checks the typed size and puts the limit
      // in its place.
      host::focus(GetDlgItem(dialog, kCustomFormNameItem));
      host::pump();
      width = host::itemText(dialog, kCustomFormWidthItem);
    });
    EXPECT_EQ(range, c.range);
    EXPECT_EQ(width, c.limit);
  }
}

TEST_F(CustomFormTest, ASizeAboveTheMaximumShowsMessage86AndTakesTheLimit) {
  m_sd.answers["PaperSize"] = "A4";
  std::u16string width;
  Run([&](HWND dialog) {
    // Put to "Disable" first, so that "Enable" at the end shows that taking over the limit counts
    // as a change that can be saved.
    m_sd.SetOptionString("SaveCustomForm", "Disable");
    RetypeIn(dialog, kCustomFormWidthItem, u"500");
    host::focus(GetDlgItem(dialog, kCustomFormNameItem));
    host::pump();
    width = host::itemText(dialog, kCustomFormWidthItem);
  });
  const auto boxes = host::messageBoxes();
  // Exactly one message: the limit written into the box must not set off a second check. It is
  // also committed, 450.0 mm being 4500 tenths.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Text(4097));
  EXPECT_NE(boxes[0].text.find(u"500"), std::u16string::npos) << "the typed text";
  EXPECT_NE(boxes[0].text.find(u"450.0"), std::u16string::npos) << "the limit";
  EXPECT_EQ(width, u"450.0");
  EXPECT_EQ(Int("CustomFormWidth"), 4500);
  EXPECT_EQ(Str("SaveCustomForm"), "Enable");
}

TEST_F(CustomFormTest, ASizeThatIsNoNumberBringsTheStoredSizeBack) {
  m_sd.answers["PaperSize"] = "A4";
  std::u16string width;
  Run([&](HWND dialog) {
    // A lone minus sign cannot be read as a number, so there is no nearest limit to take. The
    // message differs from the one for a size that is too large, and the stored 210.0 returns.
    RetypeIn(dialog, kCustomFormWidthItem, u"-");
    host::focus(GetDlgItem(dialog, kCustomFormNameItem));
    host::pump();
    width = host::itemText(dialog, kCustomFormWidthItem);
  });
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Text(4030));
  EXPECT_EQ(width, u"210.0");
  EXPECT_EQ(Int("CustomFormWidth"), 2100);
}

constexpr int kWidthSpin = 5102;

/// The up-down beside the width box pressed \p delta steps (the focus on the box).
void StepWidth(HWND dialog, int delta) {
  host::focus(GetDlgItem(dialog, kCustomFormWidthItem));
  // An up-down control tells its parent of a step with UDN_DELTAPOS, so the same notification is
  // sent to the dialog by hand. This allows steps of any size, which real clicks would not give.
  NMUPDOWN step{};
  step.hdr.hwndFrom = GetDlgItem(dialog, kWidthSpin);
  step.hdr.idFrom = kWidthSpin;
  step.hdr.code = UDN_DELTAPOS;
  step.iDelta = delta;
  SendMessageW(dialog, WM_NOTIFY, kWidthSpin, reinterpret_cast<LPARAM>(&step));
}

TEST_F(CustomFormTest, TheUpDownStepsTheShownSizeWithinTheRangeWithoutCommitting) {
  // Every row starts from 2100 tenths of a millimetre, shown as 210.0, 8.27 or 595. A delta of -3
  // takes 210.0 to 209.7 and 2 takes 595 to 597; the two rows of 9999 steps run past the range and
  // stop at 450.0 and 1.97.
  struct Case {
    const char* units;
    int delta;
    const char16_t* shown;
  };
  // One step is one unit of the last shown digit; the shown range holds it.
  const Case cases[] = {
      {"Millimeter", 1, u"210.1"}, {"Millimeter", -3, u"209.7"},   {"Inches", 1, u"8.28"},
      {"Point", 2, u"597"},        {"Millimeter", 9999, u"450.0"}, {"Inches", -9999, u"1.97"},
  };
  m_sd.answers["PaperSize"] = "A4";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.delta));
    m_sd.answers["Units"] = c.units;
    std::u16string shown;
    int32_t stored = 0;
    Run([&](HWND dialog) {
      StepWidth(dialog, c.delta);
      shown = host::itemText(dialog, kCustomFormWidthItem);
      // Read while the focus is still on the box, because leaving the box would check and commit
      // the shown size.
      stored = Int("CustomFormWidth");
    });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(stored, 2100) << "a step is not committed";
  }
}

TEST_F(CustomFormTest, AltDValidatesTheSizeAndKeepsTheFocusOnARefusedOne) {
  m_sd.answers["PaperSize"] = "A4";
  std::u16string refused;
  bool focusKept = false;
  int32_t afterRefused = 0, afterTaken = 0;
  size_t boxesAfterTaken = 0;
  Run([&](HWND dialog) {
    HWND width = GetDlgItem(dialog, kCustomFormWidthItem);
    RetypeIn(dialog, kCustomFormWidthItem, u"2x");
    // The key goes to the width box itself and the focus does not move, so the check has to be
    // started by Alt+D and not by leaving the box.
    host::altKey(width, 'D');
    host::pump();
    refused = host::itemText(dialog, kCustomFormWidthItem);
    focusKept = GetFocus() == width;
    afterRefused = Int("CustomFormWidth");
    RetypeIn(dialog, kCustomFormWidthItem, u"300");
    host::altKey(width, 'D');
    host::pump();
    afterTaken = Int("CustomFormWidth");
    // Counted right after the second Alt+D. It must still be 1, which shows that the accepted size
    // raised no message of its own; the check after Run asks for at least one.
    boxesAfterTaken = host::messageBoxes().size();
  });
  const auto boxes = host::messageBoxes();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Text(4030)) << "the range message";
  EXPECT_EQ(refused, u"210.0") << "the stored size back";
  EXPECT_TRUE(focusKept);
  EXPECT_EQ(afterRefused, 2100);
  EXPECT_EQ(afterTaken, 3000) << "a taken size is committed";
  EXPECT_EQ(boxesAfterTaken, 1u);
}

TEST_F(CustomFormTest, AStoredSizeOutsideAnOlderPostScriptRangeIsShownUnclamped) {
  // The core's range is 100.0 to 431.8 mm; the setting's own range reaches 450.0.
  const CUSTOMSIZEPARAM params[] = {{0, 99950, 431899}, {1, 127000, 1200000}};
  std::vector<BYTE> bytes(sizeof params);
  std::memcpy(bytes.data(), params, sizeof params);
  m_sd.optionAttributes["PageSize/CustomPageSize/ParamCustomPageSize"] = {kADT_CUSTOMSIZEPARAMS,
                                                                          bytes};
  m_sd.answers["PDLKind"] = "PS";
  m_sd.keywords["*VNFSpecVersion:"] = "1.1";
  m_sd.answers["PaperSize"] = "A4";
  m_sd.answers["Units"] = "Inches";
  std::u16string range, shown;
  Run([&](HWND dialog) {
    range = host::itemText(dialog, kRangeText);
    // Set after opening, since opening fills the width itself. 440.0 mm lies between the core's
    // 431.8 and the setting's 450.0, so the setting accepts it although the shown range does not
    // include it.
    ASSERT_EQ(m_sd.SetOptionInt("CustomFormWidth", 4400), S_OK);
    // Writing the setting does not go through the box; the refresh request makes the dialog show
    // the new value.
    SendMessageW(dialog, kRefreshRequestMessage, 0, 0);
    host::pump();
    shown = host::itemText(dialog, kCustomFormWidthItem);
  });
  // (1000 x 1000 / 254 + 5) / 10 = 394 hundredths, (4318 x 1000 / 254 + 5) / 10 = 1700;
  // 4400 tenths of a millimetre are 17.32 inches.
  EXPECT_NE(range.find(u"Width: 3.94 to 17.00 in."), std::u16string::npos)
      << std::string(range.begin(), range.end());
  EXPECT_EQ(shown, u"17.32");
}

TEST_F(CustomFormTest, TheNameFollowsTypingAndMayNotBeginWithABlankOrABackslash) {
  struct Case {
    const char16_t* typed;
    bool refused;
  };
  // Just the first character matters: the accepted name has both a blank and a backslash further
  // on. The empty name is refused as well.
  const Case cases[] = {{u" Card", true}, {u"\\Card", true}, {u"", true}, {u"My Card\\ 2", false}};
  m_sd.answers["PaperSize"] = "A4";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    host::clearMessageBoxes();
    std::u16string whileTyping, after;
    Run([&](HWND dialog) {
      RetypeIn(dialog, kCustomFormNameItem, c.typed);
      // Read before the focus moves, so that the setting is seen to hold even a name that is going
      // to be refused. The check comes when the box is left.
      whileTyping = Wide("CustomFormName");
      host::focus(GetDlgItem(dialog, kCustomFormWidthItem));
      host::pump();
      after = host::itemText(dialog, kCustomFormNameItem);
    });
    const auto boxes = host::messageBoxes();
    EXPECT_EQ(whileTyping, c.typed) << "the setting follows every keystroke";
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, Text(4095));
      // A refused name is not kept: the box returns to the name the dialog opened with.
      EXPECT_EQ(after, u"New Size");
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(after, c.typed);
    }
  }
}

TEST_F(CustomFormTest, SharedFormAtLevel2DimsTheSizeBoxes) {
  struct Case {
    const char* name;
    DWORD list;
    host::FormAccess access;
    bool enabled;
  };
  // The size boxes are dimmed by the store and the level together: a shared form at AddDelete may
  // not be changed, while the same level leaves a personal form open.
  const Case cases[] = {
      {"SharedLevel2", kCommonFormList, host::FormAccess::AddDelete, false},
      {"SharedFull", kCommonFormList, host::FormAccess::Full, true},
      {"PersonalLevel2", kLocalFormList, host::FormAccess::AddDelete, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CForm::ResetProcessState();
    host::setFormAccess(c.access);
    // Measured under the row's access and kept. The host is then raised to full access for Store
    // alone and lowered again before the dialog opens.
    Forms().GetAccessLevel();
    host::setFormAccess(host::FormAccess::Full);
    // Forms are not deleted between the rows, so the row's name goes into the form's name to keep
    // each one distinct.
    const FormEntry form = Store(u"Card " + std::u16string(c.name, c.name + std::strlen(c.name)),
                                 100000, 150000, c.list);
    host::setFormAccess(c.access);
    m_sd.answers["PaperSize"] = form.optionName;
    bool width = false, length = false;
    Run([&](HWND dialog) {
      width = IsWindowEnabled(GetDlgItem(dialog, kCustomFormWidthItem));
      length = IsWindowEnabled(GetDlgItem(dialog, kCustomFormLengthItem));
    });
    EXPECT_EQ(width, c.enabled);
    EXPECT_EQ(length, c.enabled);
    host::setFormAccess(host::FormAccess::Full);
  }
}

TEST_F(CustomFormTest, AnEmptyListHasNoTabStopAndTheFirstSaveFillsAndSelectsIt) {
  std::vector<FormEntry> all;
  Forms().GetForms(all, kSelectCommonForms | kSelectLocalForms, false);
  // Forms that were there before the test are removed too, since a single row left over would give
  // the list its tab stop. The second reading makes sure that both stores are empty.
  for (const FormEntry& form : all) Forms().DeleteForm(form);
  all.clear();
  Forms().GetForms(all, kSelectCommonForms | kSelectLocalForms, false);
  ASSERT_TRUE(all.empty());
  m_sd.answers["PaperSize"] = "A4";
  bool tabBefore = true, tabAfter = false;
  int rows = 0;
  LRESULT selected = -1;
  Run([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, kCustomFormListItem);
    tabBefore = (GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP) != 0;
    m_sd.SetOptionWide("CustomFormName", u"Label");
    m_sd.SetOptionString("ShareCustomForm", "Off");
    m_sd.SetOptionString("SaveCustomForm", "Enable");
    host::click(GetDlgItem(dialog, kSaveButton));
    host::pump();
    rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    // Starting from -1 makes the search include the first row; the answer is the index of the
    // selected row, or -1 when there is none.
    selected = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    tabAfter = (GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP) != 0;
  });
  EXPECT_FALSE(tabBefore);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(tabAfter);
}

TEST_F(CustomFormTest, ARefreshAfterAnUnrelatedChangeKeepsTheListsRows) {
  // At least one row is needed, because the marker is written into row 0.
  Store(u"Card", 100000, 150000, kLocalFormList);
  m_sd.answers["PaperSize"] = "A4";
  bool kept = false;
  Run([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, kCustomFormListItem);
    // A row's text changed behind the list's back survives a refresh that finds the same
    // forms: the list is not refilled.
    LVITEMW item{};
    item.iSubItem = 1;
    // The structure serves for reading and writing and so has a non-const pointer; setting a text
    // only reads it.
    item.pszText = const_cast<LPWSTR>(u"marker");
    SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    // Ticking or clearing Add changes a setting and causes a refresh, but the stored forms stay
    // the same.
    host::click(GetDlgItem(dialog, kAddBox));
    host::pump();
    kept = ListText(list, 0, 1) == u"marker";
  });
  EXPECT_TRUE(kept);
}

TEST_F(CustomFormTest, ThePreviewDrawsTheFormToScaleAndNothingWithoutAMaximum) {
  struct Case {
    const char* name;
    const char* maximum;  // both ways
    int32_t width, length;
    bool drawn;
  };
  // A square form at the maximum, a small upright one and one without a usable maximum. With a
  // maximum of 0 there is no reference to scale against, so nothing may be drawn.
  const Case cases[] = {
      {"Maximum", "4500", 4500, 4500, true},  // the reference grows until the form is smaller
      {"Small", "4500", 1000, 1500, true},
      {"NoMaximum", "0", 2100, 2970, false},
  };
  m_sd.answers["PaperSize"] = "A4";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sd.featureKeywords[{"CustomFormWidth", "*MaxValue:"}] = {c.maximum};
    m_sd.featureKeywords[{"CustomFormLength", "*MaxValue:"}] = {c.maximum};
    int black = 0, rightmost = -1, lowest = -1, cw = 0, ch = 0;
    Run([&](HWND dialog) {
      m_sd.SetOptionInt("CustomFormWidth", c.width);
      m_sd.SetOptionInt("CustomFormLength", c.length);
      HWND preview = GetDlgItem(dialog, 5601);
      // The size was changed through the settings, so the preview is marked for repainting and the
      // messages are handled before the picture is taken.
      InvalidateRect(preview, nullptr, TRUE);
      host::pump();
      const auto shot = host::renderWindow(preview);
      if (!shot) return;
      cw = shot->width;
      ch = shot->height;
      // Black pixels stand for the drawn form. Their number tells whether anything was drawn, and
      // the furthest one to the right and to the bottom tell how far the drawing reaches.
      for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x)
          if (shot->at(x, y) == RGB(0, 0, 0)) {
            ++black;
            rightmost = std::max(rightmost, x);
            lowest = std::max(lowest, y);
          }
    });
    EXPECT_EQ(black > 0, c.drawn);
    if (!c.drawn) continue;
    EXPECT_LT(rightmost, cw) << "inside the control";
    EXPECT_LT(lowest, ch);
    // One pixel of difference is allowed for a square, since scaling to whole pixels may round the
    // two sides differently.
    if (c.width == c.length)
      EXPECT_LE(std::abs(rightmost - lowest), 1) << "a square form";
    else
      EXPECT_GT(lowest, rightmost) << "taller than wide";
  }
}

}  // namespace
}  // namespace customform_test
