// tests/platform/golden_picture_test.cpp - the sample's pictures against the reviewed ones
// Each picture of host::samplePictures() is made afresh and held against its golden in
// tests/fixtures/pictures within a tolerance. On a mismatch the new picture and a
// difference picture (differing pixels red over the golden, faded) are written to the
// build's tests/platform/pictures folder. After a reviewed change of the looks, all the
// goldens are made again with one command:
//   build/dev/tools/qv-dialog --samples tests/fixtures/pictures

#include "host/dialog_picture.h"
#include "host/picture.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace golden_picture_test {

/// A pixel differs when one of its channels differs by more than this.
constexpr int kChannelTolerance = 24;
/// A picture matches while no more pixels than this differ.
constexpr int kDifferingPixelLimit = 40;

bool pixelDiffers(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) > kChannelTolerance ||
         std::abs(GetGValue(a) - GetGValue(b)) > kChannelTolerance ||
         std::abs(GetBValue(a) - GetBValue(b)) > kChannelTolerance;
}

struct GoldenName {
  std::string name;
};
void PrintTo(const GoldenName& n, std::ostream* os) { *os << n.name; }

std::vector<GoldenName> goldenNames() {
  std::vector<GoldenName> out;
  for (const auto& s : host::samplePictures()) out.push_back({s.name});
  return out;
}

class GoldenPictureTest : public ::testing::TestWithParam<GoldenName> {};

TEST_P(GoldenPictureTest, MatchesItsReviewedPicture) {
  const std::string& name = GetParam().name;
  std::optional<host::Picture> fresh;
  std::string error;
  for (const auto& s : host::samplePictures())
    if (s.name == name) fresh = s.make(&error);
  ASSERT_TRUE(fresh) << error;
  const auto goldenFile = host::fixturesDir() / "pictures" / (name + ".png");
  auto golden = host::readPng(goldenFile);
  ASSERT_TRUE(golden) << "no golden " << goldenFile;
  EXPECT_EQ(golden->title, fresh->title);

  int differing = 0;
  host::Picture diff;
  const bool sameSize = golden->width == fresh->width && golden->height == fresh->height;
  if (sameSize) {
    diff = *golden;
    diff.title = fresh->title + u" (difference)";
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
      const COLORREF g = golden->pixels[i];
      if (pixelDiffers(g, fresh->pixels[i])) {
        ++differing;
        diff.pixels[i] = RGB(255, 0, 0);
      } else {
        diff.pixels[i] =
            RGB((GetRValue(g) + 765) / 4, (GetGValue(g) + 765) / 4, (GetBValue(g) + 765) / 4);
      }
    }
  }
  if (sameSize && differing <= kDifferingPixelLimit) return;

  const std::filesystem::path out = QV_PICTURE_OUTPUT_DIR;
  std::filesystem::create_directories(out);
  EXPECT_TRUE(host::writePng(*fresh, out / (name + ".png")));
  if (sameSize) {
    EXPECT_TRUE(host::writePng(diff, out / (name + ".diff.png")));
  }
  ADD_FAILURE() << name << ": " << fresh->width << "x" << fresh->height << " against the golden's "
                << golden->width << "x" << golden->height << ", " << differing
                << " pixels differ; the new picture is in " << out.string();
}

INSTANTIATE_TEST_SUITE_P(Sample, GoldenPictureTest, ::testing::ValuesIn(goldenNames()),
                         [](const auto& i) {
                           std::string n;
                           for (char c : i.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                           return n;
                         });

// A file of each sample picture reads back with libpng at the picture's size.
TEST(SamplePictureFileTest, EachReadsBackAtItsWindowsSize) {
  const std::filesystem::path out = std::filesystem::path(QV_PICTURE_OUTPUT_DIR) / "files";
  std::filesystem::create_directories(out);
  for (const auto& s : host::samplePictures()) {
    std::string error;
    auto p = s.make(&error);
    ASSERT_TRUE(p) << s.name << ": " << error;
    ASSERT_TRUE(host::writePng(*p, out / (s.name + ".png")));
    auto back = host::readPng(out / (s.name + ".png"));
    ASSERT_TRUE(back) << s.name;
    EXPECT_EQ(back->width, p->width) << s.name;
    EXPECT_EQ(back->height, p->height) << s.name;
    EXPECT_EQ(back->pixels, p->pixels) << s.name;
  }
}

}  // namespace golden_picture_test
