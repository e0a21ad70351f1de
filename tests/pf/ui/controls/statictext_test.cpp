// tests/pf/ui/controls/statictext_test.cpp - static texts on the control bench
// The unit name, the option description, a label rewritten only on a change, a static
// item that keeps its template text, and the golden pictures of the family: normal,
// greyed, hidden, bold title, on a read-only sheet, at 96 and 144 dpi. After a reviewed
// change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "qvui/controls/statictext.h"

#include "control_bench.h"
#include "bench_picture.h"
#include "qvui/controls/dspinfo.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace statictext_test {
namespace {

using namespace Qvpf;

class StaticTextTest : public pftest::ControlBenchTest {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_F(StaticTextTest, UnitsTextFollowsTheUnitAtTheNextRefresh) {
  Set("Units", "Inches");
  auto* units = Add<CStaticText_Units>("TXT_D900_Units", kBenchTemplate);
  ASSERT_NE(units, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1405), u"in.") << "string 13094";
  Set("Units", "Millimeter");
  EXPECT_EQ(m_screen->ItemText(1405), u"in.") << "not before the refresh";
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1405), u"mm") << "string 13093";
  Set("Units", "Point");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1405), u"pt") << "string 35235";
  Set("Units", "inch");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1405), u"") << "another value";
}

TEST_F(StaticTextTest, DescriptionShowsTheCurrentOptionsDescription) {
  auto* description = Add<CStaticTextDescription>("TXT_D900_FoldDescription", kBenchTemplate);
  ASSERT_NE(description, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1407), u"Folded above the middle of the sheet");
  Set("FoldPosition", "Left");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1407), u"Folded at the left edge");
  Set("FoldPosition", "Centre");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1407), u"") << "no \"*Description:\"";
}

TEST_F(StaticTextTest, LabelIsRewrittenOnlyWhenSomethingChanged) {
  auto* gray = Add<CStaticText>("TXT_D900_PrintAsGray", kBenchTemplate);
  ASSERT_NE(gray, nullptr);
  m_screen->InitDone();
  EXPECT_EQ(m_screen->ItemText(1402), u"Print in Gray");
  SetDlgItemTextW(m_screen->Dialog(), 1402, u"scribbled");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1402), u"scribbled") << "nothing changed";
  Set("ColorMode", "Mono");
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1402), u"Print in Gray") << "the state changed";
  EXPECT_FALSE(IsWindowEnabled(m_screen->Item(1402)));
}

TEST_F(StaticTextTest, StaticControlKeepsItsTemplateTextAndShowsNoMenu) {
  auto* item = Add<CStaticControl>("TXT_D900_Template");
  ASSERT_NE(item, nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  EXPECT_EQ(m_screen->ItemText(1406), u"As the template says");
  EXPECT_EQ(item->GetTextWindow(), nullptr);
  RECT r{};
  GetWindowRect(m_screen->Item(1406), &r);
  EXPECT_TRUE(host::rightClick(m_screen->Item(1406), POINT{r.left + 2, r.top + 2}));
  EXPECT_TRUE(host::shownMenus().empty());
}

// --- Goldens ---------------------------------------------------------------------------------

struct GoldenCase {
  const char* name;
  int dpi;
  bool readOnly;
};
const GoldenCase kGoldens[] = {
    {"ui_statics_96dpi", 96, false},
    {"ui_statics_144dpi", 144, false},
    {"ui_statics_readonly_96dpi", 96, true},
    {"ui_statics_readonly_144dpi", 144, true},
};

class StaticTextGoldenTest : public StaticTextTest,
                             public ::testing::WithParamInterface<GoldenCase> {};

// Normal (Collate), greyed by a rule (PrintAsGray in mono), hidden (a feature the model
// lacks), the bold title, the unit, the template text and a description.
TEST_P(StaticTextGoldenTest, FamilyMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, !c.readOnly);
  Set("ColorMode", "Mono");
  Set("Units", "Millimeter");
  // The generic ones as the screen makes them; the unit text and the combo box's label
  // by their classes.
  Create("TXT_D900_Collate");
  Create("TXT_D900_PrintAsGray");
  Create("TXT_D900_Missing");
  Create("TXT_D900_StapleTitle");
  Create("TXT_D900_StapleTip");
  Add<CStaticText_Units>("TXT_D900_Units", kBenchTemplate);
  Create("TXT_D900_Template");
  Create("TXT_D900_FoldDescription");
  Add<CCtrlBase>("CMB_D900_Duplex", 3);
  ASSERT_EQ(m_screen->Controls().size(), 8u);
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, StaticTextGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace statictext_test
