// tests/pf/ui/specialpages/sptab_picture_test.cpp - the special-pages tab's reviewed picture
// The tab in the core UI's sheet in the sample's layout, as a scripted user opens it. After
// a change of the looks the golden is written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*SPTabPicture*'
#include "qvui/specialpages/spscreens.h"

#include "screen_bench.h"

#include "golden_picture.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sptab_picture_test {

using namespace Qvpf;

class SPTabPictureTest : public pftest::ScreenBenchTest {
 protected:
  void TearDown() override {
    DestroySPDisplayInfoMap();
    pftest::ScreenBenchTest::TearDown();
  }
};

TEST_F(SPTabPictureTest, MatchesItsReviewedPicture) {
  std::optional<host::Picture> shot;
  pftest::CoreSheet sheet(kSheetKindDocument, &m_params,
                          [&](CSystemUIInfo* info, std::vector<std::unique_ptr<CDspTab>>& tabs) {
                            tabs.push_back(std::make_unique<CTabSepcialPage>(
                                info, &m_sd, "TAB_T010_SpecialPages", true));
                          });
  sheet.Run([&](HWND s) {
    host::pump();
    shot = host::renderWindow(s);
    host::clickSheetButton(s, IDCANCEL);
  });
  ASSERT_TRUE(shot);
  const std::string why = qvtest::matchReviewedPicture(
      *shot, "specialpages_tab", host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace sptab_picture_test
