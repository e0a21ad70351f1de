// tests/pf/ui/featurecontrols/entry_golden_test.cpp - golden pictures of the entry dialogs
// The e-mail address dialog with an address typed (OK usable) and the installable-options
// dialog with its two-column list (option names left, their features' values right) and
// the driver's name in bold, at 96
// and 144 dpi. After a reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "control_bench.h"
#include "bench_picture.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_combos.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/featurecontrols/fc_statics.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace entry_golden_test {
namespace {

using namespace Qvpf;

struct GoldenCase {
  const char* name;
  int dpi;
  bool email;  ///< the e-mail dialog, else the installable options
};
const GoldenCase kGoldens[] = {
    {"ui_entry_email_96dpi", 96, true},
    {"ui_entry_email_144dpi", 144, true},
    {"ui_entry_options_96dpi", 96, false},
    {"ui_entry_options_144dpi", 144, false},
};

class EntryGoldenTest : public pftest::ControlBenchTest,
                        public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_P(EntryGoldenTest, DialogMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  if (c.email) {
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionWide("EMailAddress", u"")));
    MakeSheet(kSheetKindDocument, true, 1870);
    ASSERT_NE(Add<CEditBox_EmailAddress>("EDT_D027_EMailAddress"), nullptr);
    ASSERT_NE(Add<CButton_EmailAddressOk>("BTN_D027_OK", std::string("DLG_D027_EMailAddress")),
              nullptr);
    m_screen->InitDone();
    Retype(4701, u"office@ravelline.example");
  } else {
    ASSERT_TRUE(SUCCEEDED(m_data.SetOptionString("PerfectBinder", "True")));
    MakeSheet(kSheetKindDevice, true, 1872);
    ASSERT_NE(Add<CListBox_OptionList>("LST_D032_InstallableOptionList"), nullptr);
    ASSERT_NE(Add<CComboBox_SettingsToChange>("CMB_D032_SettingsToChange"), nullptr);
    ASSERT_NE(Add<CStaticText_ProductName>("ST_D032_ProductName",
                                           std::string("DLG_D032_InstallableOptions")),
              nullptr);
    m_screen->InitDone();
    m_screen->Refresh();
  }
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, EntryGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace entry_golden_test
