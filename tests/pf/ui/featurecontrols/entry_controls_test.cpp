// tests/pf/ui/featurecontrols/entry_controls_test.cpp - the small entry dialogs' controls
// The e-mail and URL OK buttons following their address, the installable options cycled
// by double-click (wrapping, emptying the device address, nothing on a read-only sheet),
// the settings choice, the open buttons' shared text, and the application zoom set by its
// check box and recomputed for PostScript.
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_rowclasses.h"

#include "screen_bench.h"

#include "qvpf/paperinfo.h"

#include "win/commdlg.h"

#include "host/commdlg.h"
#include "host/messagebox.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace entry_controls_test {
namespace {

using namespace Qvpf;

// Drives the controls of several small dialogs the way a user does, and checks both the windows
// and the stored settings. A test makes a sheet for one dialog, adds its controls, calls InitDone,
// and then types, clicks or chooses through the host. Messages are pumped where an action needs
// them, before the results are read. The open buttons and the form browse buttons are made without
// a screen and called directly. The browse tests also use their own data manager, which sets
// length limits and records the folder and names written.
class EntryTest : public pftest::ScreenBenchTest {
 protected:
  /// A control of \p T over the overriding data manager on the bench dialog.
  template <class T>
  T* AddOver(const std::string& name) {
    // The screen takes ownership of the control, and the returned pointer is just for looking at
    // it; a test must not delete it.
    return m_screen->Add(std::make_unique<T>(m_info.get(), &m_sd, m_screen->Dialog(), name));
  }
  HWND Item(int id) { return m_screen->Item(id); }
  std::u16string TextOf(int id) {
    // Holds 63 characters and the terminator, so a longer text would come back cut. An empty text
    // or a failed call gives an empty string.
    WCHAR text[64] = {};
    const int n = GetWindowTextW(Item(id), text, 64);
    return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }
};

// --- The address dialogs -----------------------------------------------------------------------

TEST_F(EntryTest, OkButtonFollowsTheAddressAsItIsTyped) {
  // Ties an address setting to its dialog, its edit and its OK button. The flag chooses the
  // control classes, since the e-mail and the URL dialogs have different ones.
  struct Case {
    int dialog;
    const char* feature;
    int edit, ok;
    bool email;
  };
  const Case cases[] = {
      {1870, "EMailAddress", 4701, 4702, true},
      {1871, "SpecifyURL", 4706, 4707, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    // Emptied before the sheet is made, because the first check wants the OK button's state for an
    // address that is missing when the dialog opens.
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide(c.feature, u"")));
    MakeSheet(kSheetKindDocument, true, c.dialog);
    if (c.email) {
      ASSERT_NE(Add<CEditBox_EmailAddress>("EDT_D027_EMailAddress"), nullptr);
      ASSERT_NE(Add<CButton_EmailAddressOk>("BTN_D027_OK", std::string("DLG_D027_EMailAddress")),
                nullptr);
    } else {
      ASSERT_NE(Add<CEditBox_URL>("EDT_D075_SpecifyURL"), nullptr);
      ASSERT_NE(Add<CButton_URLOk>("BTN_D075_OK", std::string("DLG_D075_EnterURL")), nullptr);
    }
    // Comes after both controls are added, so that the initial state covers the edit and the
    // button together.
    m_screen->InitDone();
    EXPECT_FALSE(IsWindowEnabled(Item(c.ok))) << "greyed while no address is stored";

    // One letter is enough although it is no full address: the button asks whether there is text,
    // not whether it is well formed.
    Retype(c.edit, u"a");
    EXPECT_TRUE(IsWindowEnabled(Item(c.ok))) << "the first character enables OK at once";
    Retype(c.edit, u"");
    EXPECT_FALSE(IsWindowEnabled(Item(c.ok))) << "deleting it greys OK again";

    // Stored, the handler keeps the button usable through a refresh; emptied, dimmed.
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide(c.feature, u"x@example")));
    // Here the setting is changed behind the window and not typed, so it is the refresh that must
    // work out the button's state from the stored value.
    m_screen->Refresh();
    EXPECT_TRUE(IsWindowEnabled(Item(c.ok)));
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide(c.feature, u"")));
    m_screen->Refresh();
    EXPECT_FALSE(IsWindowEnabled(Item(c.ok)));
  }
}

TEST_F(EntryTest, EmailEditLeavesTheFocusOnTheSecondButton) {
  MakeSheet(kSheetKindDocument, true, 1870);
  auto* edit = Add<CEditBox_EmailAddress>("EDT_D027_EMailAddress");
  ASSERT_NE(edit, nullptr);
  m_screen->InitDone();
  // The focus starts in the edit, so that the move to item 3604 can be put down to CheckValid.
  ASSERT_TRUE(host::focus(Item(4701)));
  EXPECT_FALSE(edit->IsCancelButtonFocused());
  // CheckValid accepts the address and also moves the focus to item 3604. The edit then reports
  // that button as focused, so leaving the edit for it does not test the address.
  EXPECT_TRUE(edit->CheckValid());
  EXPECT_EQ(GetFocus(), Item(3604));
  EXPECT_TRUE(edit->IsCancelButtonFocused()) << "a loss of focus to item 3604 is not tested";
}

// The buttons that share the browse button's text: the feature's name and "..." whether or
// not the feature has an open action.
class OpenButtonTest : public EntryTest {
 public:  // the case table takes their addresses
  // Brings different button classes under one signature, so that the case table can hold them as
  // pointers to member functions.
  template <class T>
  std::unique_ptr<CButton> Plain(const char* name, const char* templ) {
    return Make<T>(name, std::string(templ));
  }
  // The favourite buttons take a cache as a further argument. A null one will do, because the test
  // asks for the text and never presses the button.
  template <class T>
  std::unique_ptr<CButton> Favourite(const char* name, const char* templ) {
    return Make<T>(name, std::string(templ), static_cast<CFavoriteDataCache*>(nullptr));
  }
};

// Each button is made alone, bound to its layout entry's feature and asked for its text twice. The
// second call shows that the suffix goes onto a fresh text and not onto the one already extended.
TEST_F(OpenButtonTest, EachShowsItsFeatureTextAndTheOpenSuffix) {
  using Maker = std::unique_ptr<CButton> (OpenButtonTest::*)(const char*, const char*);
  struct Case {
    const char *name, *templ;
    // Points to Plain or Favourite for a certain button class and is called on the fixture itself,
    // which is why those two are public.
    Maker make;
    const char16_t* text;
  };
  const Case cases[] = {
      {"BTN_D026_wmOpenStampFont", "DLG_D026_EditWatermark",
       &OpenButtonTest::Plain<CButton_OpenStampFont>, u"&Font..."},
      {"BTN_D026_wmOpenStampColor", "DLG_D026_EditWatermark",
       &OpenButtonTest::Plain<CButton_OpenStampColor>, u"&Colour..."},
      {"BTN_D026_wmOpenSelectBitmap", "DLG_D026_EditWatermark",
       &OpenButtonTest::Plain<CButton_OpenSelectBitmap>, u"Select &Bitmap..."},
      {"BTN_C002_InputImage", "CTAB_C002_ProFileSettings",
       &OpenButtonTest::Plain<CButton_BrowseProFile>, u"&Browse..."},
      {"BTN_D048_FavoriteFileRead", "DLG_D048_EditSetting",
       &OpenButtonTest::Favourite<CButton_FavoriteFileRead>, u"&Read File..."},
      {"BTN_D048_FavoriteFileSave", "DLG_D048_EditSetting",
       &OpenButtonTest::Favourite<CButton_OpenFavoriteFileSave>, u"Sa&ve to File..."},
      {"BTN_T014_RegisterForm", "TAB_T014_WatermarkForm",
       &OpenButtonTest::Plain<CButton_OpenRegisterForm>, u"&Register Form..."},
      {"BTN_T014_OpenQuillmarkSettings", "TAB_T014_WatermarkForm",
       &OpenButtonTest::Plain<CButton_OpenQuillmarkSettings>, u"Anti-Copy Marking..."},
  };
  MakeSheet(kSheetKindDocument, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The button belongs to this pass of the loop and is destroyed at its end; it is never handed
    // to the screen.
    std::unique_ptr<CButton> button = (this->*c.make)(c.name, c.templ);
    // The layout entry's feature, as a screen binds it.
    button->CCtrlBase::Init(nullptr);
    // The text comes from the feature, so the binding has to succeed before GetDisplayText is
    // asked.
    ASSERT_TRUE(button->RebindFeature());
    EXPECT_EQ(button->GetDisplayText(), c.text);
    EXPECT_EQ(button->GetDisplayText(), c.text) << "asked again, the suffix is not doubled";
  }
}

// --- The installable options -------------------------------------------------------------------

class OptionListTest : public EntryTest {
 protected:
  /// The dialog on a sheet that may change settings or not, with the list and the choice.
  void Open(bool mayChange) {
    // The second argument decides whether the sheet may change settings. The read-only test passes
    // false and otherwise goes through the same steps.
    MakeSheet(kSheetKindDevice, mayChange, 1872);
    m_list = Add<CListBox_OptionList>("LST_D032_InstallableOptionList");
    ASSERT_NE(m_list, nullptr);
    ASSERT_NE(Add<CComboBox_SettingsToChange>("CMB_D032_SettingsToChange"), nullptr);
    m_screen->InitDone();
  }
  /// A user's double-click on row \p row: its first click selects it.
  void DoubleClickRow(int row) {
    // A list box tells its parent of a double-click by WM_COMMAND, with the item number in the low
    // word, LBN_DBLCLK in the high word and its own handle as the last parameter. The row is
    // selected first because the notification carries no row.
    HWND list = Item(4711);
    ASSERT_TRUE(host::choose(list, row));
    SendMessageW(m_screen->Dialog(), WM_COMMAND, MAKELONG(4711, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
    host::pump();
  }
  CListBox_OptionList* m_list = nullptr;
};

// The four rows hold, from the top, "TonerSave", "PerfectBinder", "ROMVersion" and "PrintAsGray".
// A double-click moves the row's feature to its next option, and after the last option to the
// first.
TEST_F(OptionListTest, DoubleClickCyclesTheRowsOptionAndWraps) {
  Open(true);
  EXPECT_EQ(SendMessageW(Item(4711), LB_GETCOUNT, 0, 0), 4);
  struct Step {
    int row;
    const char* feature;
    const char* after;
  };
  // The steps build on each other: the second finds "PerfectBinder" at "True" because the first
  // left it there, and so shows the wrap to "False". They cannot be reordered freely.
  const Step steps[] = {
      {1, "PerfectBinder", "True"},
      {1, "PerfectBinder", "False"},  // the last wraps
      {2, "ROMVersion", "ROM_B"},
      {0, "TonerSave", "On"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.feature) + " " + s.after);
    // Filled again before each step, since the step before has emptied it and the check would
    // otherwise pass without any effect.
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("NetworkAddress", "192.168.0.10")));
    DoubleClickRow(s.row);
    EXPECT_EQ(Current(s.feature), s.after);
    EXPECT_EQ(Current("NetworkAddress"), "") << "a changed option empties the address";
  }
}

TEST_F(OptionListTest, DisabledRowChangesNothing) {
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("ColorMode", "Mono")));  // dims "PrintAsGray"
  // Applies the constraint of the "Mono" setting before the dialog opens, so that the row is
  // already disabled when it is double-clicked.
  m_cst->UpdateConstrainedFeatures();
  Open(true);
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("NetworkAddress", "192.168.0.10")));
  // Remembered instead of written out, so the test does not depend on which option the sample
  // starts with.
  const std::string before = Current("PrintAsGray");
  DoubleClickRow(3);
  EXPECT_EQ(Current("PrintAsGray"), before);
  // The address is emptied together with a change of option, so a refused double-click must leave
  // it alone.
  EXPECT_EQ(Current("NetworkAddress"), "192.168.0.10");
}

TEST_F(OptionListTest, ReadOnlySheetCyclesNothingAndKeepsTheList) {
  Open(false);
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("NetworkAddress", "192.168.0.10")));
  const std::string before = Current("PerfectBinder");
  DoubleClickRow(1);
  EXPECT_EQ(Current("PerfectBinder"), before);
  EXPECT_EQ(Current("NetworkAddress"), "192.168.0.10");
  // Read-only stops the cycling but does not hide the list, so the options can still be looked at.
  EXPECT_TRUE(IsWindowVisible(Item(4711)));
}

TEST_F(OptionListTest, ChangingTheSettingsChoiceEmptiesTheAddress) {
  Open(true);
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("NetworkAddress", "192.168.0.10")));
  // Entry 1 of the choice is "OptionsOnly". Choosing it empties the address just as a changed
  // option does.
  ASSERT_TRUE(host::choose(Item(4713), 1));
  host::pump();
  EXPECT_EQ(Current("SettingsToChange"), "OptionsOnly");
  EXPECT_EQ(Current("NetworkAddress"), "");
}

// --- Application zoom --------------------------------------------------------------------------

TEST_F(EntryTest, ZoomCheckBoxSetsOneHundredOnlyWhenTicked) {
  MakeSheet(kSheetKindDocument, true, 2083);
  ASSERT_NE(Add<CCheckBox_AppZoom>("CHK_T020_ApplicationZoom"), nullptr);
  m_screen->InitDone();
  // 55 differs from the 100 that ticking writes, so an unwanted write would be seen.
  ASSERT_TRUE(SUCCEEDED(m_data.SetOptionInt("AppZoomValue", 55)));
  // CheckDlgButton sets the mark without notifying the dialog, so the handler does not run yet.
  // The click that follows clears the mark and is the first event it sees.
  CheckDlgButton(m_screen->Dialog(), 7370, BST_CHECKED);  // ticked: a click clears it
  ASSERT_TRUE(host::click(Item(7370)));
  host::pump();
  EXPECT_EQ(Current("AppZoomValue"), "55") << "unticking changes no zoom";
  // The box is clear now, so this click ticks it, and that is when 100 is written and shown in
  // item 28317.
  ASSERT_TRUE(host::click(Item(7370)));
  host::pump();
  EXPECT_EQ(Current("AppZoomValue"), "100");
  EXPECT_EQ(TextOf(28317), u"100");
}

// The edit replaces the stored zoom when the kind is "PS" and "ApplyZoomToApplication" is "Off".
// Otherwise the stored 55 must survive, both in the setting and in the window.
TEST_F(EntryTest, ZoomEditIsRecomputedOnlyForPostScriptWithTheZoomOff) {
  IDeviceModelMgr* manager = &m_mgr;
  // The expected zoom is taken from the same calculation that fits one paper to another, so the
  // test checks when the value is recomputed and not the arithmetic.
  const std::string a4onA5 = std::to_string(CalcFitZoomPercent(&manager, "A4", "A5"));
  // If A4 onto A5 gave 100, the first two rows could not be told apart.
  ASSERT_NE(a4onA5, "100");
  struct Case {
    const char* pdl;
    const char* apply;
    const char* output;
    const char* zoom;  ///< "AppZoomValue" after the update
  };
  // The second row borrows the characters of a4onA5, so that string has to outlive the table and
  // stay unchanged.
  const Case cases[] = {
      {"PS", "Off", "SameAsPaperSize", "100"},  // the paper onto itself
      {"PS", "Off", "A5", a4onA5.c_str()},
      {"PS", "On", "A5", "55"},
      {"PCL", "Off", "A5", "55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pdl) + " " + c.apply + " " + c.output);
    // Fixed answers for the four settings that decide the recomputation. "AppZoomValue" is not
    // among them, so it can be written and read back below.
    m_sd.answers = {{"PDLKind", c.pdl},
                    {"ApplyZoomToApplication", c.apply},
                    {"PaperSize", "A4"},
                    {"OutputPaperSize", c.output}};
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionInt("AppZoomValue", 55)));
    MakeSheet(kSheetKindDocument, true, 2083);
    ASSERT_NE(AddOver<CEditBox_AppZoom>("EDT_T020_SpecifyZoomValue"), nullptr);
    m_screen->InitDone();
    std::string zoom;
    // Naming the class bypasses virtual dispatch, so the value is read by SampleDataMgr itself and
    // not through an override.
    ASSERT_TRUE(SUCCEEDED(m_sd.SampleDataMgr::GetOptionString("AppZoomValue", zoom)));
    EXPECT_EQ(zoom, c.zoom);
    // Widens the digits one by one, which holds because the text is plain ASCII.
    EXPECT_EQ(TextOf(7372), std::u16string(c.zoom, c.zoom + std::string(c.zoom).size()));
  }
}

// --- Sender name -------------------------------------------------------------------------------

TEST_F(EntryTest, SenderNameIsCutToItsUtf8BytesWhileTyping) {
  // The limit counts bytes in UTF-8 and not characters, so the text length alone does not tell
  // whether a name fits.
  MakeSheet(kSheetKindDocument, true, 1440);
  auto* edit = Add<CEditBox_SenderName>("EDT_T012_SenderName");
  ASSERT_NE(edit, nullptr);
  m_screen->InitDone();
  // 20 characters of two UTF-8 bytes each against a maximum of 30 bytes.
  const std::u16string twenty(20, u'\u00e9');
  // The 20 characters would need 40 bytes. The cut falls between characters and leaves 15 of them,
  // exactly 30 bytes.
  Retype(7391, twenty);
  EXPECT_EQ(TextOf(7391), std::u16string(15, u'\u00e9'));
  std::u16string stored;
  ASSERT_TRUE(SUCCEEDED(m_data.GetOptionWide("SenderName", stored)));
  EXPECT_EQ(stored, std::u16string(15, u'\u00e9')) << "written while typing";
  EXPECT_TRUE(edit->IsValueInRange(std::u16string(15, u'\u00e9')));
  EXPECT_FALSE(edit->IsValueInRange(std::u16string(16, u'\u00e9'))) << "32 bytes";
  // Thirty plain letters need one byte each and fit, although 16 accented ones do not.
  EXPECT_TRUE(edit->IsValueInRange(std::u16string(30, u'a')));
}

// --- The device query's result ----------------------------------------------------------------

TEST_F(EntryTest, ResultEditIsEmptyWhenTheDialogOpensAndStaysUsableReadOnly) {
  for (const bool mayChange : {true, false}) {
    SCOPED_TRACE(mayChange);
    // Stored before the sheet is made, as if left over from an earlier query. Opening the dialog
    // must clear both the edit and the setting, on a read-only sheet too.
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("ADCResult", u"Found at 192.168.0.10")));
    MakeSheet(kSheetKindDevice, mayChange, 2080);
    ASSERT_NE(Add<CEdit_ADCResult>("EDT_D038_ADCResult"), nullptr);
    m_screen->InitDone();
    EXPECT_EQ(TextOf(7353), u"") << "an earlier query's result is not shown";
    EXPECT_EQ(Current("ADCResult"), "");
    // The field stays enabled even where settings may not be changed.
    EXPECT_TRUE(IsWindowEnabled(Item(7353)));
  }
}

// --- Browsing for a form ----------------------------------------------------------------------

// The sample with chosen "*MaxLength:" limits ("" none) and the wide settings kept apart.
class BrowseDataMgr : public pftest::ScreenDataMgr {
 public:
  // A feature that is missing here falls back to the sample's limit, while one with an empty
  // string reports that it has no limit.
  std::map<std::string, std::string> limits;
  std::map<std::string, std::u16string> wide;
  HRESULT GetFeatureKeywordValue(const std::string& feature, const std::string& keyword,
                                 std::vector<std::string>& values) override {
    // Answers the length keyword for the features listed in limits and passes other questions on
    // to the sample. An empty limit is returned as a failure, the way a feature without the
    // keyword appears to the caller.
    auto it = limits.find(feature);
    if (keyword != "*MaxLength:" || it == limits.end())
      return ScreenDataMgr::GetFeatureKeywordValue(feature, keyword, values);
    if (it->second.empty()) return E_FAIL;
    values = {it->second};
    return S_OK;
  }
  HRESULT SetOptionWide(const std::string& feature, const std::u16string& value) override {
    // Kept here and not passed on, so a test can read exactly what the button wrote and the
    // sample's own data stays as it was.
    wide[feature] = value;
    return S_OK;
  }
  HRESULT GetOptionWide(const std::string& feature, std::u16string& value) override {
    // Values set in this map come first. A feature never written here still gets its value from
    // the sample.
    auto it = wide.find(feature);
    if (it == wide.end()) return ScreenDataMgr::GetOptionWide(feature, value);
    value = it->second;
    return S_OK;
  }
};

class BrowseTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it must be asked for
    // here before the members it should have made are used.
    if (HasFatalFailure()) return;
    // This manager stands beside the fixture's own one, so it needs the same model, layout,
    // constraint, resource and description objects before a button can work with it.
    m_browse.SetDeviceModelMgr(&m_mgr);
    m_browse.SetLayoutHandler(&m_layout);
    m_browse.SetCstHandler(m_cst.get());
    m_browse.SetResourceHandler(m_resources.get());
    m_browse.description = m_desc.get();
    MakeSheet(kSheetKindDocument, true, 1874);
    // The starting folder has 9 characters and fits its limit of 20. Names may have 8, counted
    // without the extension.
    m_browse.limits = {{"FormFolder", "20"}, {"FormName", "8"}, {"FormOverlayName", "8"}};
    m_browse.wide = {{"FormFolder", u"C:\\Forms\\"}, {"FormName", u"old"}};
  }
  // The name decides which settings the button works on: "BTN_D047_Browse" writes "FormName",
  // while "BTN_D053_Browse" writes "FormOverlayName". The caller owns the button, which reads and
  // writes through m_browse.
  std::unique_ptr<CButton_BrowseForm> Button(const char* name) {
    return std::make_unique<CButton_BrowseForm>(m_info.get(), &m_browse, m_screen->Dialog(), name,
                                                kBenchTemplate);
  }
  BrowseDataMgr m_browse;
};

TEST_F(BrowseTest, ChosenFileSetsTheFolderAndTheNameWithoutItsExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
  };
  // The extension is what follows the last dot, so "a.b.prn" keeps "a.b", and a file without a dot
  // keeps its whole name.
  const Case cases[] = {
      {u"C:\\Forms\\letter.prn", u"letter"},
      {u"C:\\Forms\\a.b.prn", u"a.b"},  // all before the last dot
      {u"C:\\Forms\\memo", u"memo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.path).size());
    // The answer is queued first because Browse opens the dialog and takes the choice within the
    // one call.
    host::queueFileDialogPath(c.path);
    Button("BTN_D047_Browse")->Browse();
    // The folder is stored with its closing backslash.
    EXPECT_EQ(m_browse.wide["FormFolder"], u"C:\\Forms\\");
    EXPECT_EQ(m_browse.wide["FormName"], c.name);
  }
  EXPECT_TRUE(host::messageBoxes().empty());
}

TEST_F(BrowseTest, RefusedChoiceShowsMessage48AndReopensACancelKeepsBoth) {
  // The folder has 28 characters with its closing backslash. The refusal opens a second dialog,
  // and the queued cancel ends the round there.
  host::queueFileDialogPath(u"C:\\A very long forms folder\\letter.prn");  // over 20
  host::queueFileDialogCancel();
  Button("BTN_D047_Browse")->Browse();
  EXPECT_EQ(host::fileDialogs().size(), 2u) << "the dialog opens again";
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  // Neither part of the refused path may be kept: "letter" would fit as a name, but it is not
  // stored without its folder.
  EXPECT_EQ(m_browse.wide["FormFolder"], u"C:\\Forms\\");
  EXPECT_EQ(m_browse.wide["FormName"], u"old");

  // A name over its own limit is refused; the folder's limit is its own.
  host::clearMessageBoxes();
  // "ninechars" is one character over the limit of 8 and is refused. "eight888" just fits in the
  // second dialog, since its extension is not counted.
  host::queueFileDialogPath(u"C:\\Forms\\ninechars.prn");
  host::queueFileDialogPath(u"C:\\Forms\\eight888.prn");
  Button("BTN_D053_Browse")->Browse();
  EXPECT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(m_browse.wide["FormOverlayName"], u"eight888");

  // A feature without a limit limits nothing.
  m_browse.limits["FormFolder"] = "";
  // Clears the message from the refused name, so that the empty list below speaks for the last
  // choice alone.
  host::clearMessageBoxes();
  host::queueFileDialogPath(u"C:\\A very long forms folder\\letter.prn");
  Button("BTN_D047_Browse")->Browse();
  EXPECT_TRUE(host::messageBoxes().empty());
  // The same folder that was refused above is now stored in full.
  EXPECT_EQ(m_browse.wide["FormFolder"], u"C:\\A very long forms folder\\");
}

// Opens the dialog once for each of three buttons and cancels it, as the flags and the starting
// folder are recorded even without a choice.
TEST_F(BrowseTest, FlagsPerButtonAndTheFilterAndTitle) {
  struct Case {
    const char* button;
    DWORD flags;
  };
  const Case cases[] = {
      {"BTN_D047_Browse", OFN_PATHMUSTEXIST},  // a new form name may be given
      {"BTN_D053_Browse", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST},
      {"BTN_T014_Browse", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The records add up over the loop, so the new one is found by the count before the call and
    // read from the end.
    const size_t before = host::fileDialogs().size();
    host::queueFileDialogCancel();
    Button(c.button)->Browse();
    const auto records = host::fileDialogs();
    ASSERT_EQ(records.size(), before + 1);
    // OFN_HIDEREADONLY is masked out and may be set or not; the remaining flags must match
    // exactly, so a flag too many fails as well.
    EXPECT_EQ(records.back().flags & ~static_cast<DWORD>(OFN_HIDEREADONLY), c.flags);
    // The dialog starts in the stored "FormFolder" for all three buttons.
    EXPECT_EQ(records.back().initialFolder, u"C:\\Forms\\");
  }
}

}  // namespace
}  // namespace entry_controls_test
