// tests/pf/ui/controls/combo_golden_test.cpp - golden pictures of the combo-box bench
// The plain, owner-drawn, iconic and narrow combo boxes normal; with the rules' states
// (the current stock with the information icon, the current stamp refused with the warning
// icon beside its picture, the tab colours greyed); on a read-only sheet; and with the
// owner-drawn and the iconic lists dropped over the states (information and warning icons,
// a greyed and a hidden option); the box of a missing feature hidden; at 96 and 144 dpi.
// After a reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "control_bench.h"
#include "bench_picture.h"
#include "qvpf/userreg.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace combo_golden_test {
namespace {

using namespace Qvpf;

constexpr int kComboBench = 1470;

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;  // ComboBenchLevel: the option rules in force
  bool readOnly;
  int dropped;  // the item whose list is dropped, or 0
};
const GoldenCase kGoldens[] = {
    {"ui_combo_96dpi", 96, "Normal", false, 0},
    {"ui_combo_144dpi", 144, "Normal", false, 0},
    {"ui_combo_states_96dpi", 96, "Mixed", false, 0},
    {"ui_combo_states_144dpi", 144, "Mixed", false, 0},
    {"ui_combo_readonly_96dpi", 96, "Normal", true, 0},
    {"ui_combo_readonly_144dpi", 144, "Normal", true, 0},
    {"ui_combo_dropped_96dpi", 96, "Mixed", false, 1474},
    {"ui_combo_dropped_144dpi", 144, "Mixed", false, 1474},
    {"ui_combo_iconic_dropped_96dpi", 96, "Mixed", false, 1476},
    {"ui_combo_iconic_dropped_144dpi", 144, "Mixed", false, 1476},
};

class ComboGoldenTest : public pftest::ControlBenchTest,
                        public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_P(ComboGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, !c.readOnly, kComboBench);
  Set("ComboBenchLevel", c.level);
  Set("CoverStock", "Linen");
  Set("StampStyle", "Diamond");
  // Warnings shown (kept in the user's key of the printer): a marked option gets the
  // warning icon.
  std::u16string key;
  ASSERT_TRUE(GetUserPrinterRegPath(m_printer, key));
  ASSERT_TRUE(CreateUserPrinterRegKey(m_printer, key));
  Set("WarningDisplaying", "Show");
  for (const char* name : {"CMB_D906_PlainStock", "CMB_D906_NarrowStock", "CMB_D906_CoverStock",
                           "CMB_D906_StampStyle", "CMB_D906_TabColour"})
    ASSERT_NE(Create(name), nullptr) << name;
  ASSERT_EQ(Create("CMB_D906_Missing"), nullptr) << "hidden";
  m_screen->InitDone();
  m_screen->Refresh();
  if (c.dropped != 0) SendMessageW(m_screen->Item(c.dropped), CB_SHOWDROPDOWN, TRUE, 0);
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, ComboGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace combo_golden_test
