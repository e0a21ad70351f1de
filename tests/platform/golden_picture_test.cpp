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
#include "golden_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>

namespace golden_picture_test {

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

  const std::string why = qvtest::checkAgainstGolden(*golden, *fresh, name, QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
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

namespace golden_picture_test {

// The shared comparison: a channel past the tolerance differs, more differing pixels than
// the limit or another size fail, and the difference picture marks exactly those pixels.
TEST(GoldenComparisonTest, MarksPixelsPastTheToleranceAndFailsPastTheLimit) {
  host::Picture golden;
  golden.width = 10;
  golden.height = 10;
  golden.pixels.assign(100, RGB(100, 100, 100));
  const struct {
    int changed;
    COLORREF to;
    bool matches;
    int differing;
  } cases[] = {
      {100, RGB(124, 76, 124), true, 0},   // every channel at the tolerance
      {40, RGB(100, 125, 100), true, 40},  // one channel past it, as many as the limit
      {41, RGB(100, 100, 75), false, 41},  // one pixel more
  };
  for (const auto& c : cases) {
    host::Picture fresh = golden;
    for (int i = 0; i < c.changed; ++i) fresh.pixels[static_cast<size_t>(i)] = c.to;
    const auto r = qvtest::compareToGolden(golden, fresh);
    EXPECT_EQ(r.matches, c.matches) << c.changed;
    EXPECT_EQ(r.differing, c.differing) << c.changed;
    if (c.differing > 0) {
      EXPECT_EQ(r.difference.pixels[0], RGB(255, 0, 0));
      EXPECT_EQ(r.difference.pixels[static_cast<size_t>(c.changed)], RGB(216, 216, 216));
    }
  }
  host::Picture wider = golden;
  wider.width = 20;
  wider.height = 5;
  const auto r = qvtest::compareToGolden(golden, wider);
  EXPECT_FALSE(r.matches);
  EXPECT_FALSE(r.sameSize);
}

}  // namespace golden_picture_test
