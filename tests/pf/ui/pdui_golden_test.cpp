// tests/pf/ui/pdui_golden_test.cpp - every listed picture of pdui's screens against its
// reviewed picture (the lists and the command that writes them again: pdui_pictures.h)
#include "pdui_pictures.h"
#include "pdui_pictures_accounting.h"
#include "pdui_pictures_envguide.h"
#include "pdui_pictures_jobdlg.h"
#include "pdui_pictures_layout.h"
#include "pdui_pictures_paper.h"
#include "pdui_pictures_poster.h"
#include "pdui_pictures_profile.h"
#include "pdui_pictures_screens.h"
#include "pdui_pictures_specialpages.h"
#include "pdui_pictures_summary.h"
#include "pdui_pictures_watermark.h"

#include "bench_picture.h"
#include "golden_picture.h"

#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdui_golden_test {
namespace {

// Draws each listed picture afresh and compares it with its reviewed picture on disk. The lists of
// the separate screen groups are joined into one, and each entry becomes a test of its own, named
// by GoldenCaseName. A test hands the bench's parts to the entry's make function and passes the
// drawing to the matcher, whose answer is empty when the two agree.
std::vector<pftest::PduiPicture> AllPictures() {
  std::vector<pftest::PduiPicture> all;
  for (auto list : {pftest::ScreenPictures(), pftest::SpecialPagesPictures(),
                    pftest::WatermarkPictures(), pftest::PaperPictures(),
                    pftest::AccountingPictures(), pftest::LayoutPictures(),
                    pftest::JobDialogPictures(), pftest::SummaryPictures(),
                    pftest::ProfilePictures(), pftest::EnvguidePictures(),
                    pftest::PosterPictures()})
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

class PduiGoldenTest : public pftest::ScreenBenchTest,
                       public ::testing::WithParamInterface<pftest::PduiPicture> {};

TEST_P(PduiGoldenTest, MatchesItsReviewedPicture) {
  const pftest::PduiPicture& picture = GetParam();
  auto fresh = picture.make(pftest::ScreenParts{&m_sd, m_info.get(), &m_params});
  // Fatal, because the comparison below dereferences the picture.
  ASSERT_TRUE(fresh) << picture.name << ": nothing was drawn";
  const std::string why = qvtest::matchReviewedPicture(
      *fresh, picture.name, host::fixturesDir() / "pictures" / "pdui", QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

// The lists are built when the tests are registered, before a bench is set up, so building them
// must not depend on the fixture.
INSTANTIATE_TEST_SUITE_P(Pictures, PduiGoldenTest, ::testing::ValuesIn(AllPictures()),
                         pftest::GoldenCaseName{});

}  // namespace
}  // namespace pdui_golden_test
