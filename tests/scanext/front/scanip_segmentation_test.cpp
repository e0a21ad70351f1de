// tests/scanext/front/scanip_segmentation_test.cpp - Segmentation through the loaded library:
// its results and arguments, and the documents found on drawn 75 dpi previews
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/com.h"
#include "support/scanip_test_library.h"
#include "support/vek_test_pnm.h"
#include "support/vek_test_raster.h"
#include "win/com.h"

namespace vek::test {
namespace scanip_segmentation_test {

constexpr int32_t kGlassWidth = 620, kGlassHeight = 877;  // the glass at 75 dpi
constexpr uint8_t kPaper = 250;

struct Segmented {
  HRESULT hr = E_UNEXPECTED;
  int32_t count = -1;
  bool null_array = false;
  std::vector<SegmentationRegion> regions;
};

class SegmentationTest : public ScanipTest {
 protected:
  /// Segmentation of \p dib, the array copied out and freed as the WIA filter frees it.
  Segmented segment(Dib& dib) {
    SegmentationImage image{};
    image.source = {dib.pixels.data(), dib.channels, dib.bits, dib.width, dib.height, 0, 0, 0};
    image.destination = image.source;
    Segmented s;
    SegmentationRegion* regions = reinterpret_cast<SegmentationRegion*>(this);  // overwritten
    s.hr = segmentation(&image, &s.count, &regions);
    s.null_array = regions == nullptr;
    if (regions != nullptr) {
      s.regions.assign(regions, regions + std::max(s.count, 0));
      CoTaskMemFree(regions);
    }
    return s;
  }

  /// \p page as a DIB of one channel, or of three (every channel the same) when \p colour.
  static Dib dibOf(const Page& page, bool colour = false) {
    const int32_t c = colour ? 3 : 1;
    Dib d(c, 8, static_cast<int32_t>(page.width), static_cast<int32_t>(page.height));
    for (int32_t y = 0; y < d.height; ++y) {
      for (int32_t x = 0; x < d.width; ++x) {
        for (int32_t k = 0; k < c; ++k) {
          d.line(y)[x * c + k] = page.pixels[static_cast<uint64_t>(y) * page.width + x];
        }
      }
    }
    return d;
  }
};

// ---- results and arguments -----------------------------------------------------------

TEST_F(SegmentationTest, NullCountOrArrayPointerIsRefused) {
  Dib dib(1, 8, 200, 200, 226);
  SegmentationImage image{};
  image.source = {dib.pixels.data(), 1, 8, 200, 200, 0, 0, 0};
  int32_t count = 7;
  SegmentationRegion* regions = nullptr;
  EXPECT_EQ(segmentation(&image, nullptr, &regions), E_POINTER);
  EXPECT_EQ(segmentation(&image, &count, nullptr), E_POINTER);
  regions = reinterpret_cast<SegmentationRegion*>(&count);
  EXPECT_EQ(segmentation(nullptr, &count, &regions), E_POINTER);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(regions, nullptr);
}

TEST_F(SegmentationTest, EmptyGlassGivesSuccessWithoutRegions) {
  Dib dib = dibOf(platenPreview(kGlassWidth, kGlassHeight, 1));
  const Segmented s = segment(dib);
  EXPECT_EQ(s.hr, S_OK);
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(s.null_array);
}

struct RefusedCase {
  const char* name;
  int32_t channels, bits, width, height;
};
// Segmentation takes 8-bit samples only; the other DIB kinds and broken records fail.
constexpr RefusedCase kRefused[] = {
    {"OneBit", 1, 1, 200, 200},
    {"SixteenBitGray", 1, 16, 200, 200},
    {"SixteenBitColour", 3, 16, 200, 200},
    {"TwoChannels", 2, 8, 200, 200},
    {"ZeroWidth", 1, 8, 0, 200},
    {"NegativeHeight", 1, 8, 200, -5},
};

class SegmentationRefusedTest : public SegmentationTest,
                                public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SegmentationRefusedTest, FailsWithoutRegions) {
  const RefusedCase& c = GetParam();
  Dib dib(std::max(c.channels, 1), c.bits, std::max(c.width, 1), std::max(c.height, 1), 0x55);
  dib.channels = c.channels;
  dib.width = c.width;
  dib.height = c.height;
  const Segmented s = segment(dib);
  EXPECT_EQ(s.hr, E_FAIL);
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(s.null_array);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SegmentationRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SegmentationTest, NullPixelsFail) {
  SegmentationImage image{};
  image.source = {nullptr, 1, 8, 300, 300, 0, 0, 0};
  int32_t count = 3;
  SegmentationRegion* regions = nullptr;
  EXPECT_EQ(segmentation(&image, &count, &regions), E_FAIL);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(regions, nullptr);
}

TEST_F(SegmentationTest, ImageBelowTheLeastSizeGivesNoRegions) {
  // At 75 dpi the least image is 104 + 3 + 3 = 110 columns and 104 + 4 + 3 = 111 lines; a
  // document covering these sizes is still not looked for.
  for (const auto& [w, h] : {std::pair{109, 111}, std::pair{110, 110}}) {
    Page page = platenPreview(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
    page.fill(tiltedRectangle(w / 2.0, h / 2.0, w - 2.0, h - 2.0, 0), kPaper);
    Dib dib = dibOf(page);
    const Segmented s = segment(dib);
    EXPECT_EQ(s.hr, S_OK) << w << " x " << h;
    EXPECT_EQ(s.count, 0) << w << " x " << h;
    EXPECT_TRUE(s.null_array);
  }
}

TEST_F(SegmentationTest, RegionArrayThatCannotBeAllocatedFails) {
  Page page = platenPreview(kGlassWidth, kGlassHeight, 1);
  page.fill(tiltedRectangle(300, 400, 300, 200, 0), kPaper);
  Dib dib = dibOf(page);
  host::setTaskMemoryLimit(47);  // less than one region
  const Segmented s = segment(dib);
  EXPECT_EQ(s.hr, E_OUTOFMEMORY);
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(s.null_array);
  host::setTaskMemoryLimit(SIZE_MAX);
  EXPECT_EQ(segment(dib).count, 1);
}

// ---- documents on drawn previews ----------------------------------------------------------

/// One document drawn on the glass: its middle, size and tilt (degrees, clockwise).
struct Document {
  double cx, cy, w, h, degrees;
};

struct Box {
  double left, top, right, bottom;  // pixel edges of the drawn polygon
};

Box boxOf(const Polygon& p) {
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const Point& q : p) {
    b.left = std::min(b.left, q.x), b.top = std::min(b.top, q.y);
    b.right = std::max(b.right, q.x), b.bottom = std::max(b.bottom, q.y);
  }
  return b;
}

struct Scene {
  const char* name;
  std::vector<Document> documents;
};

/// The boxes of \p scene's documents in label order: by first line (tops lie apart).
std::vector<std::pair<Box, double>> labelOrder(const Scene& scene) {
  std::vector<std::pair<Box, double>> boxes;
  for (const Document& d : scene.documents)
    boxes.emplace_back(boxOf(tiltedRectangle(d.cx, d.cy, d.w, d.h, d.degrees)), d.degrees);
  std::sort(boxes.begin(), boxes.end(),
            [](const auto& a, const auto& b) { return a.first.top < b.first.top; });
  return boxes;
}

const std::vector<Scene>& scenes() {
  static const std::vector<Scene> s = {
      {"None", {}},
      {"OneUpright", {{260, 330, 300, 200, 0}}},
      {"OneTilted", {{310, 420, 300, 200, 6}}},
      {"TwoMixed", {{170, 160, 220, 160, -4}, {400, 560, 260, 300, 0}}},
      {"ThreeAcross", {{150, 120, 200, 140, 3}, {450, 200, 220, 180, 0}, {300, 650, 360, 240, -7}}},
      {"EightInRows",
       {{160, 110, 220, 150, 0},
        {460, 112, 210, 150, 2},
        {160, 320, 200, 160, -3},
        {455, 322, 220, 150, 0},
        {160, 540, 220, 160, 4},
        {460, 538, 200, 150, 0},
        {160, 760, 220, 150, 0},
        {460, 755, 220, 160, -2}}},
  };
  return s;
}

class SegmentationSceneTest : public SegmentationTest,
                              public ::testing::WithParamInterface<size_t> {
 protected:
  /// Checks each region against its drawn document: the box within 3 pixels (a tilted one,
  /// whose edges the fits place a pixel or two off, within 2 % more), the pair upright
  /// (0, height) or following the tilt within a degree.
  void expectScene(const Scene& scene, const Segmented& s) {
    ASSERT_EQ(s.hr, S_OK);
    ASSERT_EQ(s.count, static_cast<int32_t>(scene.documents.size()));
    EXPECT_EQ(s.null_array, scene.documents.empty());
    const auto boxes = labelOrder(scene);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& [b, degrees] = boxes[i];
      const SegmentationRegion& r = s.regions[i];
      SCOPED_TRACE("document " + std::to_string(i));
      const double across = degrees == 0 ? 3 : 3 + 0.02 * (b.right - b.left);
      const double down = degrees == 0 ? 3 : 3 + 0.02 * (b.bottom - b.top);
      EXPECT_NEAR(r.left, b.left, across);
      EXPECT_NEAR(r.top, b.top, down);
      EXPECT_NEAR(r.left + r.width, b.right, across);
      EXPECT_NEAR(r.top + r.height, b.bottom, down);
      if (degrees == 0) {
        EXPECT_EQ(r.deskew_x, 0);
        EXPECT_EQ(r.deskew_y, r.height);
      } else {
        EXPECT_NEAR(deskewPairDegrees(r.deskew_x, r.deskew_y), degrees, 1.0)
            << "pair (" << r.deskew_x << ", " << r.deskew_y << ")";
      }
    }
  }

  static Page draw(const Scene& scene) {
    Page page = platenPreview(kGlassWidth, kGlassHeight, 1);
    for (const Document& d : scene.documents)
      page.fill(tiltedRectangle(d.cx, d.cy, d.w, d.h, d.degrees), kPaper);
    return page;
  }
};

TEST_P(SegmentationSceneTest, GrayPreviewGivesEachDocument) {
  const Scene& scene = scenes()[GetParam()];
  Dib dib = dibOf(draw(scene));
  expectScene(scene, segment(dib));
}

TEST_P(SegmentationSceneTest, ColourPreviewGivesTheSameRegions) {
  const Scene& scene = scenes()[GetParam()];
  Dib gray = dibOf(draw(scene)), colour = dibOf(draw(scene), true);
  const Segmented a = segment(gray), b = segment(colour);
  ASSERT_EQ(b.hr, S_OK);
  ASSERT_EQ(a.count, b.count);
  for (size_t i = 0; i < a.regions.size(); ++i) {
    EXPECT_EQ(a.regions[i].left, b.regions[i].left);
    EXPECT_EQ(a.regions[i].top, b.regions[i].top);
    EXPECT_EQ(a.regions[i].width, b.regions[i].width);
    EXPECT_EQ(a.regions[i].height, b.regions[i].height);
    EXPECT_EQ(a.regions[i].deskew_x, b.regions[i].deskew_x);
    EXPECT_EQ(a.regions[i].deskew_y, b.regions[i].deskew_y);
  }
}

INSTANTIATE_TEST_SUITE_P(Glass, SegmentationSceneTest, ::testing::Range(size_t{0}, scenes().size()),
                         [](const auto& i) { return std::string(scenes()[i.param].name); });

struct Placed {
  std::string name;
  Box box{1e9, 1e9, -1e9, -1e9};
};

/// The sample device's preview \p page (scan folder) as a gray DIB and the upright boxes of
/// the documents its corner file \p corners lists, in the order of their top corners.
std::vector<Placed> samplePreview(const char* page, const char* corners_file, Dib& dib) {
  const std::filesystem::path folder =
      std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "scan";
  Image preview;
  if (!readPnm(folder / page, {"PGM", 8, 1, "P5"}, preview)) return {};
  std::vector<Placed> placed;
  std::ifstream corners(folder / corners_file);
  for (std::string line; std::getline(corners, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Placed p;
    in >> p.name;
    for (double x, y; in >> x >> y;) {
      p.box.left = std::min(p.box.left, x), p.box.top = std::min(p.box.top, y);
      p.box.right = std::max(p.box.right, x), p.box.bottom = std::max(p.box.bottom, y);
    }
    placed.push_back(p);
  }
  // Label order: the higher top corner first.
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.box.top < b.box.top; });
  dib = Dib(1, 8, static_cast<int32_t>(preview.width), static_cast<int32_t>(preview.height));
  for (int32_t y = 0; y < dib.height; ++y)
    std::copy_n(preview.data.data() + static_cast<uint64_t>(y) * preview.width, preview.width,
                dib.line(y));
  return placed;
}

// The sample device's preview of a photograph turned by +7 degrees beside a receipt turned
// by -4 degrees: two regions, each box within two pixels of its document's corners (a corner
// taken at the wrong end of its border run cut the boxes 4 to 11 pixels short).
TEST_F(SegmentationTest, TiltedPhotographAndReceiptOnTheSamplePreview) {
  Dib dib;
  const std::vector<Placed> placed = samplePreview("glass75.pgm", "glass75.txt", dib);
  ASSERT_EQ(placed.size(), 2u);
  const Segmented s = segment(dib);
  ASSERT_EQ(s.hr, S_OK);
  ASSERT_EQ(s.count, 2);
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(placed[i].name);
    const Box& b = placed[i].box;
    const SegmentationRegion& r = s.regions[i];
    EXPECT_NEAR(r.left, b.left, 2);
    EXPECT_NEAR(r.top, b.top, 2);
    EXPECT_NEAR(r.left + r.width, b.right, 2);
    EXPECT_NEAR(r.top + r.height, b.bottom, 2);
    EXPECT_NEAR(deskewPairDegrees(r.deskew_x, r.deskew_y), placed[i].name == "photograph" ? 7 : -4,
                1.0)
        << "pair (" << r.deskew_x << ", " << r.deskew_y << ")";
  }
}

TEST_F(SegmentationTest, PhotoLyingOnADocumentIsPartOfIt) {
  Page page = platenPreview(kGlassWidth, kGlassHeight, 1);
  page.fill(tiltedRectangle(300, 400, 420, 560, 0), kPaper);
  page.fill(tiltedRectangle(300, 400, 200, 160, 0), 90);  // a dark photo printed on it
  Dib dib = dibOf(page);
  const Segmented s = segment(dib);
  ASSERT_EQ(s.hr, S_OK);
  ASSERT_EQ(s.count, 1);
  EXPECT_NEAR(s.regions[0].left, 90, 3);
  EXPECT_NEAR(s.regions[0].top, 120, 3);
  EXPECT_NEAR(s.regions[0].width, 420, 4);
  EXPECT_NEAR(s.regions[0].height, 560, 4);
}

TEST_F(SegmentationTest, DocumentTouchingTheGlassCornerIsClippedToTheImage) {
  Page page = platenPreview(kGlassWidth, kGlassHeight, 1);
  page.fill(tiltedRectangle(150, 100, 300, 200, 0), kPaper);  // from (0, 0)
  Dib dib = dibOf(page);
  const Segmented s = segment(dib);
  ASSERT_EQ(s.hr, S_OK);
  ASSERT_EQ(s.count, 1);
  const SegmentationRegion& r = s.regions[0];
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_NEAR(r.left + r.width, 300, 4);
  EXPECT_NEAR(r.top + r.height, 200, 4);
  EXPECT_EQ(r.deskew_x, 0);
  EXPECT_EQ(r.deskew_y, r.height);
}

}  // namespace scanip_segmentation_test
}  // namespace vek::test
