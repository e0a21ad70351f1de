// tests/pf/ui/controls/pictures_golden_test.cpp - golden pictures of the picture bench
// The sheet picture with its see-through window (grown from its small item) and the same
// picture as a click picture, the mixed finishing picture, the details and note
// pictures, the grey image-type preview and the stamp button: normal, under the pointer,
// pressed, greyed, hidden and on a read-only sheet, at 96 and 144 dpi. After a reviewed
// change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "picture_bench.h"
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <string>

namespace pictures_golden_test {
namespace {

using namespace Qvpf;

enum class Pointer { None, Over, Pressed };

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;  // PictureLevel: the stamp button greyed or hidden
  Pointer pointer;
  bool readOnly;
};
const GoldenCase kGoldens[] = {
    {"ui_pictures_96dpi", 96, "Normal", Pointer::None, false},
    {"ui_pictures_144dpi", 144, "Normal", Pointer::None, false},
    {"ui_pictures_hover_96dpi", 96, "Normal", Pointer::Over, false},
    {"ui_pictures_hover_144dpi", 144, "Normal", Pointer::Over, false},
    {"ui_pictures_pressed_96dpi", 96, "Normal", Pointer::Pressed, false},
    {"ui_pictures_pressed_144dpi", 144, "Normal", Pointer::Pressed, false},
    {"ui_pictures_greyed_96dpi", 96, "DimStamp", Pointer::None, false},
    {"ui_pictures_greyed_144dpi", 144, "DimStamp", Pointer::None, false},
    {"ui_pictures_hidden_96dpi", 96, "HideStamp", Pointer::None, false},
    {"ui_pictures_hidden_144dpi", 144, "HideStamp", Pointer::None, false},
    {"ui_pictures_readonly_96dpi", 96, "Normal", Pointer::None, true},
    {"ui_pictures_readonly_144dpi", 144, "Normal", Pointer::None, true},
};

class PicturesGoldenTest : public pftest::PictureBenchTest,
                           public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(PicturesGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  Set("PDLKind", "PS");
  Set("OutputColor", "Gray");
  Set("ImageQuality", "HighQuality");
  Set("PictureLevel", c.level);
  OpenAt(c.dpi, !c.readOnly);
  for (const char* name : {"BMP_D910_Sheet", "BMP_D910_SheetClick", "BMP_D910_Finishing",
                           "BMP_D910_Details", "BMP_D910_Note", "ICO_D910_StampButton"})
    ASSERT_NE(Create(name), nullptr) << name;
  ASSERT_NE(Add<CBitmapCtrl_ImageTypePreview>("BMP_D910_ImageType"), nullptr);
  Show();
  HWND button = m_screen->Item(kStampButton);
  if (c.pointer != Pointer::None) {
    ASSERT_TRUE(host::mouseMove(button, {20, 20}));
  }
  if (c.pointer == Pointer::Pressed) {
    ASSERT_TRUE(host::mousePress(button, {20, 20}));
  }
  const std::string why = MatchReviewed(c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, PicturesGoldenTest, ::testing::ValuesIn(kGoldens),
                         [](const auto& i) { return pftest::TestNameOf(i.param.name); });

}  // namespace
}  // namespace pictures_golden_test
