// tests/pf/ui/controls/choices_golden_test.cpp - golden pictures of the choice bench
// The radio group (normal; its second option greyed and its third hidden by the rules; on
// a read-only sheet), the unit group, the check boxes, the owner-drawn list with its
// information and warning icons (greyed on the read-only sheet) beside a plain list, the
// slider, the time picker and the tree, at 96 and 144 dpi. After a reviewed change of the
// looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "control_bench.h"
#include "bench_picture.h"
#include "qvpf/userreg.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/system.h"
#include "host/window.h"

#include "win/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace choices_golden_test {
namespace {

using namespace Qvpf;

constexpr int kChoiceBench = 1401;

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;  // BenchLevel: the option rules in force
  bool readOnly;
};
const GoldenCase kGoldens[] = {
    {"ui_choices_96dpi", 96, "Normal", false},
    {"ui_choices_144dpi", 144, "Normal", false},
    {"ui_choices_states_96dpi", 96, "Mixed", false},
    {"ui_choices_states_144dpi", 144, "Mixed", false},
    {"ui_choices_readonly_96dpi", 96, "Normal", true},
    {"ui_choices_readonly_144dpi", 144, "Normal", true},
};

class ChoicesGoldenTest : public pftest::ControlBenchTest,
                          public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_P(ChoicesGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, !c.readOnly, kChoiceBench);
  host::setLocaleInfo(LOCALE_IMEASURE, u"0");
  Set("BenchLevel", c.level);
  Set("EcoPrint", "On");
  Set("MediaWeight", "Heavy");
  Set("BenchDarkness", "30");
  // Warnings not shown (kept in the user's key of the printer): a marked option gets the
  // information icon.
  std::u16string key;
  ASSERT_TRUE(GetUserPrinterRegPath(m_printer, key));
  ASSERT_TRUE(CreateUserPrinterRegKey(m_printer, key));
  Set("WarningDisplaying", "NotShow");
  ASSERT_EQ(Current("WarningDisplaying"), "NotShow");
  for (const char* name :
       {"RBN_D901_BindingSide", "RBN_D901_Units", "CHK_D901_EcoPrint", "CHK_D901_SkipBlankPages",
        "LST_D901_MediaWeight", "LST_D901_PlainWeight", "SLD_D901_Darkness", "TIM_D901_WakeTime",
        "TRE_D901_Settings"})
    ASSERT_NE(Create(name), nullptr) << name;
  ASSERT_EQ(Create("RBN_D901_Missing"), nullptr) << "its buttons hidden";
  ASSERT_EQ(Create("TRE_D901_Empty"), nullptr) << "hidden";
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, ChoicesGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace choices_golden_test
