// tests/vek/qvextension/labeling/vek_labeling_magick_test.cpp - labels against ImageMagick
// ImageMagick's `-connected-components 8` numbers every object of either colour in raster
// order of its first pixel; its black objects (set pixels of the PBM), in id order, are the
// components in the order of their labels. Their boxes and areas must equal the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_labels.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_labeling.h"

namespace vek {
namespace labeling_magick_test {

struct Component {
  uint64_t id, left, top, width, height, area;
};

// The black objects of ImageMagick's verbose object list, in id order.
std::vector<Component> parseObjects(const std::string& text) {
  std::vector<Component> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    Component c{};
    char colour[64] = {};
    double cx, cy;
    unsigned long long id, w, h, x, y, area;
    if (std::sscanf(line.c_str(), " %llu: %llux%llu+%llu+%llu %lf,%lf %llu %63s", &id, &w, &h, &x,
                    &y, &cx, &cy, &area, colour) != 9)
      continue;
    if (std::string(colour) != "gray(0)") continue;
    c = {id, x, y, w, h, area};
    out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

class LabelingMagickTest : public ::testing::TestWithParam<int>, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"convert"})) GTEST_SKIP() << "ImageMagick is not installed";
  }
  void TearDown() override { cleanup(); }
};

test::Image caseImage(int which) {
  if (which < 4) {
    // Random pixels of densities 0.2 to 0.5: many components, holes and diagonal contacts.
    test::Image im = test::randomImage(93, 71, 1, 1, 40 + which);
    std::mt19937 random(which);
    for (auto& b : im.data) {
      for (int k = 0; k < which; ++k) b = static_cast<uint8_t>(b & random());
    }
    for (uint64_t y = 0; y < im.height; ++y) im.data[y * 12 + 11] &= 0xF8;
    return im;
  }
  // Rings, combs and diagonals: components joined only far below their first runs.
  std::vector<std::string> rows(60, std::string(90, '.'));
  for (int y = 2; y < 40; ++y) {
    rows[y][3] = rows[y][20] = '#';
    if (y % 4 == 0) rows[y][25] = rows[y][27] = '#';
  }
  for (int x = 3; x <= 20; ++x) rows[2][x] = rows[39][x] = '#';
  for (int k = 0; k < 40; ++k) rows[10 + k / 2][30 + k] = '#';
  for (int t = 0; t < 8; ++t) {
    for (int y = 45; y < 58; ++y) rows[y][40 + t * 5] = '#';
  }
  for (int x = 40; x <= 75; ++x) rows[58][x] = '#';
  rows[59][89] = rows[0][0] = rows[0][89] = '#';
  test::Image im;
  im.width = 90;
  im.height = 60;
  im.bits = 1;
  im.data = test::packPicture(rows);
  return im;
}

TEST_P(LabelingMagickTest, ComponentsEqualImageMagick) {
  const test::Image im = caseImage(GetParam());
  test::writePnm(m_dir / "in.pbm", {"Pbm", 1, 1, "P4"}, im);
  const std::string command = "convert " + (m_dir / "in.pbm").string() +
                              " -define connected-components:verbose=true "
                              "-connected-components 8 null: > " +
                              (m_dir / "objects.txt").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(m_dir / "objects.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<Component> want = parseObjects(text);
  ASSERT_FALSE(want.empty());

  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, im.width, im.height, 1, 1);
  VEK_Vector<VEK_LabelInfo> info(&manager);
  int count = -1;
  VEK_Engine* src = test::Lines(&manager).engine(h, im.data);
  VEK_Engine* counted = VEK_LabelingQVRLEN(&manager).engine(src, &count);
  ASSERT_NE(counted, nullptr);
  VEK_Engine* e =
      VEK_LabelingQVRLENWithInfo(&manager).engine(test::Lines(&manager).engine(h, im.data), &info);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(count, static_cast<int>(want.size()));
  ASSERT_EQ(info.size(), want.size() + 1);
  for (uint64_t l = 1; l < info.size(); ++l) {
    const Component& c = want[l - 1];
    EXPECT_EQ(info[l],
              (VEK_LabelInfo{0, c.left, c.left + c.width - 1, c.top, c.top + c.height - 1, c.area}))
        << "label " << l;
  }
  // Every labelled run lies on set pixels, and every set pixel is in a run.
  const test::LabelLines lines = test::parseLabelled(test::drain(e));
  ASSERT_EQ(lines.size(), im.height);
  const uint64_t line_bytes = (im.width + 7) / 8;
  for (uint64_t y = 0; y < im.height; ++y) {
    std::vector<bool> covered(im.width, false);
    for (const auto& r : lines[y]) {
      for (uint64_t x = r.start; x <= r.end; ++x) covered[x] = true;
    }
    for (uint64_t x = 0; x < im.width; ++x) {
      EXPECT_EQ(covered[x], test::pixelAt(im.data, line_bytes, x, y)) << x << "," << y;
    }
  }
  VEK_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status)) << status.function();
}
INSTANTIATE_TEST_SUITE_P(Images, LabelingMagickTest, ::testing::Range(0, 5), [](const auto& i) {
  return i.param < 4 ? "Random" + std::to_string(i.param) : std::string("Structured");
});

}  // namespace labeling_magick_test
}  // namespace vek
