// tests/pf/ui/featurecontrols/entry_golden_test.cpp - golden pictures of the entry dialogs
// The e-mail address dialog with an address typed (OK usable), the installable-options
// dialog with its two-column list (option names left, their features' values right) and
// the driver's name in bold, the device-configuration dialog after a failed query and the
// image-settings tab's icon lists, at 96 and 144 dpi; the form and overlay dialogs, the
// fax tab and the application-zoom tab at 96 dpi. After a reviewed change of the looks
// the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "control_bench.h"
#include "bench_picture.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace entry_golden_test {
namespace {

using namespace Qvpf;

// Picks the branch of Open that builds the dialog. The switch there has no default, so a new value
// needs its own case that makes a sheet before the shared last two lines use m_screen.
enum class Screen { Email, Options, Device, Icons, Form, Overlay, Fax, Zoom };

// One picture to compare. The dpi written in the name is only text: for "ui_entry_email_144dpi" it
// is the dpi field, 144, that sets the screen, so the two have to be kept in step by hand.
struct GoldenCase {
  const char* name;
  int dpi;
  Screen screen;
};
// Each row becomes a test of its own through ValuesIn below. A screen drawn at two sizes needs two
// rows with different names, since the name is what the comparison is given.
const GoldenCase kGoldens[] = {
    {"ui_entry_email_96dpi", 96, Screen::Email},
    {"ui_entry_email_144dpi", 144, Screen::Email},
    {"ui_entry_options_96dpi", 96, Screen::Options},
    {"ui_entry_options_144dpi", 144, Screen::Options},
    {"ui_entry_device_96dpi", 96, Screen::Device},
    {"ui_entry_device_144dpi", 144, Screen::Device},
    {"ui_entry_icons_96dpi", 96, Screen::Icons},
    {"ui_entry_icons_144dpi", 144, Screen::Icons},
    {"ui_entry_form_96dpi", 96, Screen::Form},
    {"ui_entry_overlay_96dpi", 96, Screen::Overlay},
    {"ui_entry_fax_96dpi", 96, Screen::Fax},
    {"ui_entry_zoom_96dpi", 96, Screen::Zoom},
};

class EntryGoldenTest : public pftest::ControlBenchTest,
                        public ::testing::WithParamInterface<GoldenCase> {
 protected:
  // The screen dpi is set through a global call and would outlast the test, so a 144 dpi row has
  // to put 96 back for whatever runs next. This also happens when the test returned early on a
  // failed Open.
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
  // Stores the options first, then makes the sheet, then adds the controls, so that the controls
  // start from the values to be drawn. An ASSERT in here leaves only this function, which is why
  // the caller has to look for a fatal failure itself.
  void Open(Screen screen) {
    switch (screen) {
      case Screen::Email:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("EMailAddress", u"")));
        MakeSheet(kSheetKindDocument, true, 1870);
        ASSERT_NE(Add<CEditBox_EmailAddress>("EDT_D027_EMailAddress"), nullptr);
        ASSERT_NE(Add<CButton_EmailAddressOk>("BTN_D027_OK", std::string("DLG_D027_EMailAddress")),
                  nullptr);
        // Called before the typing so that the text arrives at a dialog whose controls are
        // complete. This case returns on its own because the shared ending would call InitDone
        // again.
        m_screen->InitDone();
        Retype(4701, u"office@ravelline.example");
        return;
      case Screen::Options:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("PerfectBinder", "True")));
        MakeSheet(kSheetKindDevice, true, 1872);
        ASSERT_NE(Add<CListBox_OptionList>("LST_D032_InstallableOptionList"), nullptr);
        ASSERT_NE(Add<CComboBox_SettingsToChange>("CMB_D032_SettingsToChange"), nullptr);
        ASSERT_NE(Add<CStaticText_ProductName>("ST_D032_ProductName",
                                               std::string("DLG_D032_InstallableOptions")),
                  nullptr);
        ASSERT_NE(Add<CButton_DefaultOptions>("BTN_D032_OptionsDefault",
                                              std::string("DLG_D032_InstallableOptions")),
                  nullptr);
        break;
      case Screen::Device:
        // "On" clicked without a device to ask: the failed query's text and "Off" again.
        MakeSheet(kSheetKindDevice, true, 2080);
        ASSERT_NE(
            Add<CRadioButtons_BiDirectionalCommunication>("RBN_D038_BiDirectionalCommunication"),
            nullptr);
        ASSERT_NE(Add<CButton_GetprinterInfomation>("BTN_D038_GetPrinterInfomation",
                                                    std::string("DLG_D038_DeviceConfiguration")),
                  nullptr);
        ASSERT_NE(Add<CEdit_ADCResult>("EDT_D038_ADCResult"), nullptr);
        m_screen->InitDone();
        // The click has to follow InitDone, as it is the control's reaction to it that fills the
        // result text shown in the picture.
        ASSERT_TRUE(host::click(m_screen->Item(30096)));
        // Lets the messages left by the click run before Refresh, so that the picture shows the
        // state after the query.
        host::pump();
        m_screen->Refresh();
        return;
      case Screen::Icons:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("ImageType", "Photo")));
        MakeSheet(kSheetKindDocument, true, 2081);
        ASSERT_NE(Add<CListBox_ImageType>("LST_T017_ImageType"), nullptr);
        ASSERT_NE(Add<CListBox_DualColorHue>("LST_T017_DualColorHue"), nullptr);
        break;
      case Screen::Form:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("FormFolder", u"C:\\Forms\\")));
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("FormName", u"Letterhead")));
        MakeSheet(kSheetKindDocument, true, 1993);
        ASSERT_NE(Add<CEditBox_FormName>("EDT_D047_FormName"), nullptr);
        ASSERT_NE(Add<CEditBox_FormFolder>("EDT_D047_Folder"), nullptr);
        ASSERT_NE(Add<CButton_BrowseForm>("BTN_D047_Browse",
                                          std::string("DLG_D047_CreateBackgroundForm")),
                  nullptr);
        break;
      case Screen::Overlay:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("FormFolder", u"C:\\Forms\\")));
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("FormOverlayName", u"Invoice")));
        MakeSheet(kSheetKindDocument, true, 2082);
        ASSERT_NE(Add<CEditBox_FormFolder>("EDT_D053_Folder"), nullptr);
        ASSERT_NE(Add<CEditBox_FormOverlayName>("EDT_D053_FormOverlayName"), nullptr);
        ASSERT_NE(Add<CButton_BrowseForm>("BTN_D053_Browse", std::string("DLG_D053_FormOverlay")),
                  nullptr);
        break;
      case Screen::Fax:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("SenderName", u"Ann Lee")));
        MakeSheet(kSheetKindDocument, true, 1440);
        ASSERT_NE(Add<CEditBox_SenderName>("EDT_T012_SenderName"), nullptr);
        ASSERT_NE(Add<CButton_FaxExeTool>("BTN_T012_FaxExeTool", std::string("TAB_T012_Fax")),
                  nullptr);
        break;
      case Screen::Zoom:
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("ApplyZoomToApplication", "On")));
        ASSERT_TRUE(SUCCEEDED(m_data.SetOptionInt("AppZoomValue", 85)));
        MakeSheet(kSheetKindDocument, true, 2083);
        ASSERT_NE(Add<CCheckBox_AppZoom>("CHK_T020_ApplicationZoom"), nullptr);
        ASSERT_NE(Add<CEditBox_AppZoom>("EDT_T020_SpecifyZoomValue"), nullptr);
        break;
    }
    // Shared ending of the six cases that break: Options, Icons, Form, Overlay, Fax and Zoom.
    // Email and Device have called InitDone already and return before this point.
    m_screen->InitDone();
    m_screen->Refresh();
  }
};

TEST_P(EntryGoldenTest, DialogMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  // Set before Open, since the dialog and its controls are created for the dpi in force at that
  // moment.
  host::setScreenDpi(c.dpi);
  Open(c.screen);
  // Stops here when a control could not be added; otherwise a half-built dialog would be compared
  // and its picture difference would hide the real cause.
  if (HasFatalFailure()) return;
  host::pump();
  // An empty answer means the picture matches; otherwise the text is the reason, printed with the
  // failure.
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, EntryGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace entry_golden_test
