// tests/pf/ui/controls/buttons_golden_test.cpp - golden pictures of the push-button bench
// The bench's buttons (labels with and without the open suffix, the summary button with
// its icon), with one button dimmed and one hidden by the rules, and on a read-only sheet
// (only OK, Cancel, Help and the open actions enabled), at 96 and 144 dpi. After a
// reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "control_bench.h"
#include "bench_picture.h"
#include "qvui/controls/button.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace buttons_golden_test {
namespace {

using namespace Qvpf;

constexpr int kButtonBench = 1600;
constexpr char kButtonTemplate[] = "DLG_D911_ButtonBench";

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;  // BenchLevel: "Mixed" dims the refresh button and hides the details
  bool readOnly;
};
const GoldenCase kGoldens[] = {
    {"ui_buttons_96dpi", 96, "Normal", false},
    {"ui_buttons_144dpi", 144, "Normal", false},
    {"ui_buttons_states_96dpi", 96, "Mixed", false},
    {"ui_buttons_states_144dpi", 144, "Mixed", false},
    {"ui_buttons_readonly_96dpi", 96, "Normal", true},
    {"ui_buttons_readonly_144dpi", 144, "Normal", true},
};

class ButtonsGoldenTest : public pftest::ControlBenchTest,
                          public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_P(ButtonsGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, !c.readOnly, kButtonBench);
  Set("BenchLevel", c.level);
  m_data.UpdateConstraintState();
  CCtrCreator creator(m_info.get(), &m_data);
  for (const char* name :
       {"CMB_D911_FoldPosition", "BTN_D911_Screen", "BTN_D911_Sheet", "BTN_D911_Menu",
        "BTN_D911_Versions", "BTN_D911_Help", "BTN_D911_Other", "BTN_D911_Defaults",
        "BTN_D911_DefaultAll", "BTN_D911_OK", "BTN_D911_Cancel"}) {
    std::unique_ptr<CCtrlBase> control(
        creator.CreateControl(name, m_screen->Dialog(), kButtonTemplate, nullptr));
    ASSERT_NE(control, nullptr) << name;
    ASSERT_NE(m_screen->Add(std::move(control)), nullptr) << name;
  }
  ASSERT_NE(Add<CButtonSummary>("BTN_D911_Summary", kButtonTemplate, "EDT_D911_Summary"), nullptr);
  ASSERT_NE(Add<CButton_DOT>("BTN_D911_Details", kButtonTemplate), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, ButtonsGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace buttons_golden_test
