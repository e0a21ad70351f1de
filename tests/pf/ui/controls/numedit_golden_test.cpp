// tests/pf/ui/controls/numedit_golden_test.cpp - golden pictures of the number-box bench
// The whole-number box, the whole-number spin box and the two decimal spin boxes with
// their range labels in millimetres, inches and points (a comma as separator); with the
// rules of level "Mixed" the shift greyed and the margin hidden; on a read-only sheet;
// at 96 and 144 dpi.
// After a reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "bench_picture.h"
#include "numedit_bench.h"
#include "qvui/controls/numeditbox.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace numedit_golden_test {
namespace {

using namespace Qvpf;

struct GoldenCase {
  const char* name;
  int dpi;
  const char* units;
  const char* level;  // NumEditBenchLevel
  bool mayChange;
};
const GoldenCase kGoldens[] = {
    {"ui_numedit_mm_96dpi", 96, "Millimeter", "Normal", true},
    {"ui_numedit_mm_144dpi", 144, "Millimeter", "Normal", true},
    {"ui_numedit_inch_96dpi", 96, "Inches", "Normal", true},
    {"ui_numedit_inch_144dpi", 144, "Inches", "Normal", true},
    {"ui_numedit_point_96dpi", 96, "Point", "Normal", true},
    {"ui_numedit_point_144dpi", 144, "Point", "Normal", true},
    {"ui_numedit_states_96dpi", 96, "Millimeter", "Mixed", true},
    {"ui_numedit_states_144dpi", 144, "Millimeter", "Mixed", true},
    {"ui_numedit_readonly_96dpi", 96, "Millimeter", "Normal", false},
    {"ui_numedit_readonly_144dpi", 144, "Millimeter", "Normal", false},
};

class NumEditGoldenTest : public pftest::NumEditBenchTest,
                          public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(NumEditGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, c.mayChange, pftest::kNumBench);
  Set("Units", c.units);
  Set("NumEditBenchLevel", c.level);
  ASSERT_NE(Create("EDT_D908_Copies"), nullptr);
  ASSERT_NE(Create("SPN_D908_Sheets"), nullptr);
  ASSERT_NE(AddShift(), nullptr);
  ASSERT_NE(AddMargin(), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, NumEditGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace numedit_golden_test
