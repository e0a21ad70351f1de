// tests/scanext/front/qvscanip_segment_test.cpp - qv-scanip segment on a drawn preview: each
// document clipped and deskewed into a file of its own comes out upright
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/vek_test_pnm.h"
#include "support/vek_test_raster.h"

namespace vek::test {
namespace qvscanip_segment_test {

#ifdef QV_SCANIP_TOOL

constexpr uint8_t kPaper = 250, kMark = 60;
constexpr PnmFormat kPgm{"PGM", 8, 1, "P5"};

/// A document of \p w x \p h turned by \p degrees about (\p cx, \p cy), with a dark mark in
/// its top-left part, so that a turned or mirrored result shows.
struct Sheet {
  double cx, cy, w, h, degrees;

  /// The mark in the sheet's own frame: from (0.1, 0.1) to (0.45, 0.35) of its size.
  Polygon mark(double ox, double oy, double deg) const {
    const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double mx = -0.5 * w + 0.275 * w, my = -0.5 * h + 0.225 * h;
    return tiltedRectangle(ox + mx * c - my * s, oy + mx * s + my * c, 0.35 * w, 0.25 * h, deg);
  }
  void draw(Page& page) const {
    page.fill(tiltedRectangle(cx, cy, w, h, degrees), kPaper);
    page.fill(mark(cx, cy, degrees), kMark);
  }
};

class QvScanipSegmentTest : public NetpbmFixture, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(prepare({})); }
  void TearDown() override { cleanup(); }

  /// Runs the tool on \p page; its printed lines and the exit status.
  int segment(const Page& page, std::vector<std::string>& lines) {
    Image im;
    im.width = page.width;
    im.height = page.height;
    im.data = page.pixels;
    writePnm(m_dir / "preview.pgm", kPgm, im);
    std::string command = std::string(QV_SCANIP_TOOL_EMULATOR) + " " + QV_SCANIP_TOOL +
                          " segment " + (m_dir / "preview.pgm").string() + " " +
                          (m_dir / "doc.pgm").string() + " > " + (m_dir / "list.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream list(m_dir / "list.txt");
    for (std::string line; std::getline(list, line);) lines.push_back(line);
    return status;
  }
};

TEST_F(QvScanipSegmentTest, EachDocumentComesOutUprightInAFileOfItsOwn) {
  // In label order (by their first line).
  const std::vector<Sheet> sheets = {
      {170, 150, 240, 170, 0}, {440, 300, 200, 150, 4}, {260, 620, 300, 210, -3}};
  Page page = platenPreview(620, 877, 1);
  for (const Sheet& s : sheets) s.draw(page);
  std::vector<std::string> lines;
  ASSERT_EQ(segment(page, lines), 0);
  ASSERT_EQ(lines.size(), sheets.size() + 1);
  EXPECT_EQ(lines[0], "regions: 3");
  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(lines[i + 1]);
    const Sheet& s = sheets[i];
    Image doc;
    ASSERT_TRUE(readPnm(m_dir / ("doc-" + std::to_string(i) + ".pgm"), kPgm, doc));
    // Upright within two pixels. A tilted sheet is measured on its edge outline, which lies
    // about two pixels outside the paper, and from corners found a few pixels into its
    // edges: within 2 pixels and 3 % of its side.
    const double slack = s.degrees == 0 ? 0 : 0.03;
    EXPECT_NEAR(static_cast<double>(doc.width), s.w, 2 + slack * s.w);
    EXPECT_NEAR(static_cast<double>(doc.height), s.h, 2 + slack * s.h);
    // The upright sheet at the size that came out, against the file, away from the edges.
    Page upright(doc.width, doc.height, 0);
    const Sheet flat{doc.width / 2.0, doc.height / 2.0, static_cast<double>(doc.width),
                     static_cast<double>(doc.height), 0};
    flat.draw(upright);
    uint64_t agree = 0, probed = 0;
    for (uint64_t y = 3; y + 3 < doc.height; ++y) {
      for (uint64_t x = 3; x + 3 < doc.width; ++x, ++probed) {
        const int d = doc.data[y * doc.width + x] - upright.pixels[y * doc.width + x];
        agree += std::abs(d) < 60 ? 1 : 0;
      }
    }
    EXPECT_GT(static_cast<double>(agree), 0.97 * static_cast<double>(probed));
    // The mark lies top left, nowhere else.
    auto at = [&](double fx, double fy) {
      return doc.data[static_cast<uint64_t>(fy * doc.height) * doc.width +
                      static_cast<uint64_t>(fx * doc.width)];
    };
    EXPECT_LT(at(0.27, 0.22), 120);
    EXPECT_GT(at(0.73, 0.22), 200);
    EXPECT_GT(at(0.27, 0.78), 200);
    EXPECT_GT(at(0.73, 0.78), 200);
  }
}

TEST_F(QvScanipSegmentTest, EmptyGlassPrintsNoRegions) {
  std::vector<std::string> lines;
  ASSERT_EQ(segment(platenPreview(620, 877, 1), lines), 0);
  ASSERT_EQ(lines, std::vector<std::string>{"regions: 0"});
  EXPECT_FALSE(std::filesystem::exists(m_dir / "doc-0.pgm"));
}

#endif  // QV_SCANIP_TOOL

}  // namespace qvscanip_segment_test
}  // namespace vek::test
