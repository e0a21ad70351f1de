// tests/pf/ui/featurecontrols/bitmapctrl_imagetypepreview_test.cpp - the image-type preview
// The picture of the colour, image-type, quality and colour-matching settings for each
// page-description kind (the table chosen when the control is made), the option values,
// keys outside the table, and the grey picture drawn on the bench.
#include "qvui/featurecontrols/bitmapctrl_imagetypepreview.h"

#include "picture_bench.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace bitmapctrl_imagetypepreview_test {
namespace {

using namespace Qvpf;

// Checks which picture number the image-type preview gives for a set of printer settings, and what
// appears on the bench. A test stores the settings first and then calls Open, because the control
// picks its table from "PDLKind" while it is being made. GetBitmapId then turns the other settings
// into a key for that table and gives 0 where the kind has no table. Table-driven rows cover the
// combinations, one test shows that a made control keeps its table, and the last compares pixels
// in a screenshot.
class ImageTypePreviewTest : public pftest::PictureBenchTest {
 protected:
  CBitmapCtrl_ImageTypePreview* Open() {
    return Add<CBitmapCtrl_ImageTypePreview>("BMP_D910_ImageType");
  }
};

// One row of the picture table: settings stored over the sample's defaults, and the number
// expected from them. A feature that a row leaves out keeps its default, so a changed default in
// the sample can change the expected numbers here.
struct PreviewCase {
  // Becomes part of the test's name, so it must be unique in the table and hold nothing but
  // letters, digits and underscores.
  const char* name;
  const char* kind;  // "PDLKind"
  // A PCL row that is to reach an image-type picture in colour has to set "ImageAdjustmentMode" to
  // "Recommended". The default "CMSAdjustment" would otherwise decide the picture alone, as in
  // PclCmsAnyQuality. In grey the adjustment has no say, so PclGrayIgnoresTheAdjustment can leave
  // it at the default and still get 59030, the same as the PS row.
  std::vector<std::pair<const char*, const char*>> settings;
  // In grey the quality picks among neighbours: 59029 for "Standard", 59030 for "HighResolution"
  // and 59031 for "HighQuality". The XPS row expects 0, since that kind has no table.
  uint32_t bitmap;
};
// The sample's defaults: colour "Color" (grey for the key), "Standard" type and quality,
// "General", "Perceptual", adjustment "CMSAdjustment".
const PreviewCase kPreviews[] = {
    {"PsGrayHighQuality", "PS", {{"OutputColor", "Gray"}, {"ImageQuality", "HighQuality"}}, 59031},
    {"PsGrayHighResolution", "PS", {{"ImageQuality", "HighResolution"}}, 59030},
    {"PsColourPhoto",
     "PS",
     {{"OutputColor", "Auto"}, {"GraphicsMode", "General"}, {"ImageType", "Photo"}},
     59032},
    {"PclColourPhoto",
     "PCL",
     {{"OutputColor", "Auto"}, {"ImageType", "Photo"}, {"ImageAdjustmentMode", "Recommended"}},
     59066},
    {"PsExpertSaturationHighSpeed",
     "PS",
     {{"OutputColor", "Auto"},
      {"GraphicsMode", "Expert"},
      {"RGBColorCorrection", "Saturation"},
      {"ImageQuality", "HighSpeed"}},
     59047},
    {"PsExpertAbsoluteHalfSpeed",
     "PS",
     {{"OutputColor", "Auto"},
      {"GraphicsMode", "Expert"},
      {"RGBColorCorrection", "AbsoluteColorimetric"},
      {"ImageQuality", "HalfSpeed"}},
     59052},
    {"PsExpertPerceptual", "PS", {{"OutputColor", "Auto"}, {"GraphicsMode", "Expert"}}, 59038},
    {"PclCmsAnyQuality",
     "PCL",
     {{"OutputColor", "Auto"},
      {"ImageAdjustmentMode", "CMSAdjustment"},
      {"ImageQuality", "HighQuality"}},
     59053},
    {"PlwIcm", "PLW", {{"OutputColor", "Auto"}, {"ImageAdjustmentMode", "ICMAdjustment"}}, 59054},
    {"HbplComplementary",
     "HBPL",
     {{"OutputColor", "Auto"}, {"ImageAdjustmentMode", "ComplementaryColorConversion"}},
     59055},
    {"HbplPopHalfSpeed",
     "HBPL",
     {{"OutputColor", "Auto"},
      {"ImageType", "POP"},
      {"ImageQuality", "HalfSpeed"},
      {"ImageAdjustmentMode", "Recommended"}},
     59070},
    {"PsPopHalfSpeed",
     "PS",
     {{"OutputColor", "Auto"}, {"ImageType", "POP"}, {"ImageQuality", "HalfSpeed"}},
     59046},
    {"PclGrayIgnoresTheAdjustment", "PCL", {{"ImageQuality", "HighResolution"}}, 59030},
    // "Color" is not "Auto": grey.
    {"PsColorIsGray", "PS", {{"OutputColor", "Color"}, {"ImageType", "Photo"}}, 59029},
    // An image type not in the table is "Standard".
    {"UnknownImageTypeIsStandard", "PS", {{"OutputColor", "Auto"}, {"ImageType", "Off"}}, 59026},
    // An adjustment mode leaves the type and the quality out.
    {"AdjustmentLeavesTheTypeOut",
     "PCL",
     {{"OutputColor", "Auto"},
      {"ImageAdjustmentMode", "ICMAdjustment"},
      {"ImageType", "Presentation"},
      {"ImageQuality", "HighQuality"}},
     59054},
    {"OtherKind", "XPS", {{"OutputColor", "Gray"}, {"ImageQuality", "HighQuality"}}, 0},
};

class PreviewTableTest : public ImageTypePreviewTest,
                         public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTableTest, SettingsGiveTheirPicture) {
  const PreviewCase& c = GetParam();
  // The kind must be stored before Open; set afterwards, it would no longer change the table.
  Set("PDLKind", c.kind);
  for (const auto& [feature, option] : c.settings) Set(feature, option);
  CBitmapCtrl_ImageTypePreview* preview = Open();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetBitmapId(), c.bitmap);
}
INSTANTIATE_TEST_SUITE_P(Table, PreviewTableTest, ::testing::ValuesIn(kPreviews),
                         [](const auto& i) { return std::string(i.param.name); });

// A control is made for PS, the kind is changed under it, and a second control is made for PCL.
// With the same photo settings the first must stay at 59032 while the second gives 59066, which
// shows that the kind is read at construction and not at each lookup.
TEST_F(ImageTypePreviewTest, TableIsTheKindsOfWhenTheControlWasMade) {
  Set("PDLKind", "PS");
  Set("OutputColor", "Auto");
  Set("ImageType", "Photo");
  Set("ImageAdjustmentMode", "Recommended");
  CBitmapCtrl_ImageTypePreview* made = Open();
  ASSERT_NE(made, nullptr);
  // The sizes catch a row lost from or added to the tables, which the sampled settings might not
  // touch.
  EXPECT_EQ(made->GetPictureTable().size(), 58u);
  EXPECT_EQ(made->GetOptionValueTable().size(), 22u);
  EXPECT_EQ(made->GetBitmapId(), 59032u);
  Set("PDLKind", "PCL");
  EXPECT_EQ(made->GetBitmapId(), 59032u) << "the PostScript table stays";
  CBitmapCtrl_ImageTypePreview* later = Open();
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetBitmapId(), 59066u);
  // Keys and names outside the tables count 0.
  EXPECT_EQ(later->PictureOf(129 + 256), 0u);
  EXPECT_EQ(later->PictureOf(176), 0u);
  // "Recommended" and the made-up "Sepia" both give 0, so a caller cannot tell from a 0 whether a
  // name is known.
  EXPECT_EQ(later->ValueOf("Recommended"), 0);
  EXPECT_EQ(later->ValueOf("Sepia"), 0);
  EXPECT_EQ(later->ValueOf("ComplementaryColorConversion"), 768);
  // A redraw is asked for although no setting has changed since the control was made.
  EXPECT_TRUE(later->NeedsRedraw(0, false));
}

// Grey with "HighQuality" is picture 59031, which the bench's library does hold, so its pixels can
// be compared. Switching to colour with the same quality leads to 59028, which the library lacks,
// and the area must then fall back to the background instead of keeping the old picture.
TEST_F(ImageTypePreviewTest, BenchShowsTheGreyPicture) {
  Set("PDLKind", "PS");
  Set("OutputColor", "Gray");
  Set("ImageQuality", "HighQuality");
  ASSERT_NE(Open(), nullptr);
  Show();
  const host::Picture shot = Shot();
  EXPECT_EQ(ItemSize(kImageType).cx, 60) << "grown to bitmap 59031";
  EXPECT_EQ(PixelOf(shot, kImageType, 44, 10), RGB(250, 250, 250)) << "the sun";
  EXPECT_EQ(PixelOf(shot, kImageType, 5, 38), RGB(90, 90, 90)) << "the hill";
  Set("OutputColor", "Auto");
  // The new setting reaches the window through a refresh, and the pending messages must be handled
  // before the second screenshot is taken.
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(PixelOf(Shot(), kImageType, 44, 10), Background(shot)) << "59028: not in the library";
}

}  // namespace
}  // namespace bitmapctrl_imagetypepreview_test
