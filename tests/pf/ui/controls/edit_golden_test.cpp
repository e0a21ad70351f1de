// tests/pf/ui/controls/edit_golden_test.cpp - golden pictures of the edit-box bench
// The text boxes normal with their labels, the read-only serial number, the summary box in
// window colours and the edit combo box with the feature's text; with the rules of level
// "Mixed" the remark greyed and the user id hidden; at 96 and 144 dpi.
// After a reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "edit_bench.h"
#include "bench_picture.h"
#include "qvui/controls/editbox.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace edit_golden_test {
namespace {

using namespace Qvpf;

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;  // EditBenchLevel
};
const GoldenCase kGoldens[] = {
    {"ui_edit_96dpi", 96, "Normal"},
    {"ui_edit_144dpi", 144, "Normal"},
    {"ui_edit_states_96dpi", 96, "Mixed"},
    {"ui_edit_states_144dpi", 144, "Mixed"},
};

class EditGoldenTest : public pftest::EditBenchTest,
                       public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(EditGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, true, pftest::kEditBench);
  Set("EditBenchLevel", c.level);
  Set("FoldPosition", "Below");
  for (const char* name : {"EDT_D907_Note", "EDT_D907_Serial", "CMB_D907_FavoriteName"})
    ASSERT_NE(Create(name), nullptr) << name;
  ASSERT_NE(Add<CEditBoxSBCS>("EDT_D907_Single"), nullptr);
  ASSERT_NE(Add<CEditBoxMBCS>("EDT_D907_Comment"), nullptr);
  ASSERT_NE(Add<CEditBoxMBCS>("EDT_D907_Remark"), nullptr);
  ASSERT_NE(Add<CEditBoxMBCS_UserID>("EDT_D907_User"), nullptr);
  ASSERT_NE(Add<pftest::BenchSummaryBox>("EDT_D907_Summary"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, EditGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace edit_golden_test
