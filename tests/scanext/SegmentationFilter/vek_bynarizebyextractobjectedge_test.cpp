// tests/scanext/SegmentationFilter/vek_bynarizebyextractobjectedge_test.cpp - border levels,
// gain, weight-pattern expansion and the edge masks of documents drawn on a preview
#include "scanext/vek_bynarizebyextractobjectedge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scanext/vek_calculatedeskewinfo.h"
#include "scanext/vek_expantionbyweightpatternfilter.h"
#include "scanext/vek_extractbackgroundbyedgearea.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_raster.h"
#include "support/vek_test_support.h"
#include "vek/vek_labeling.h"
#include "vek/vek_memory.h"

namespace vek {
namespace vek_bynarizebyextractobjectedge_test {

using BorderEngine = VEK_ExtractBackgroundByEdgeAreaEngine;
using BorderOption = VEK_ExtractBackgroundByEdgeAreaOption;
using EdgeOption = VEK_BynarizeByExtractObjectEdgeOption;

// ---- border measurement --------------------------------------------------------------

TEST(ExtractBackgroundByEdgeAreaTest, StripLevelCountsBinsFromTheDarkEnd) {
  // The level is 255 minus the bin at which the count, summed up from bin 0, reaches the target
  // given as second argument. A target of 0 is met before any bin is added and gives 256.
  BorderEngine::Histogram h{};
  EXPECT_EQ(BorderEngine::strip_level(h, 0), 256u);  // no bin added
  h[0] = 10;
  EXPECT_EQ(BorderEngine::strip_level(h, 5), 255u);
  h = {};
  h[0] = h[1] = h[2] = 1;
  // The count reaches 3 at bin 2, hence 255 - 2 = 253.
  EXPECT_EQ(BorderEngine::strip_level(h, 3), 253u);
  h = {};
  h[200] = 4;
  // Empty bins are walked over until bin 200 brings the count to 4: 255 - 200 = 55.
  EXPECT_EQ(BorderEngine::strip_level(h, 4), 55u);
}

struct CombineCase {
  const char* name;
  // The four strip levels in any order. 256 stands for a strip whose target was 0.
  std::array<uint32_t, 4> levels;
  uint32_t level;
};
// Levels above 60 drop out and the rest are sorted. With four left and the middle two more than 10
// apart, all are averaged. Otherwise the mean of the middle two is the centre, as in (20 + 22) / 2
// = 21, and only levels at most 5 away count: 26 just does, 10 does not. With three left the
// middle one is the centre, so 12 keeps 7 to 17. Averages are cut to whole numbers: 17 / 2 gives
// 8.
constexpr CombineCase kCombine[] = {
    {"FourSpreadLevelsAverageAll", {10, 12, 30, 40}, 23},    // R > Q + 10: 92 / 4
    {"FourCloseLevelsDropTheLowOne", {10, 20, 22, 26}, 22},  // m 21: P out, S in: 68 / 3
    {"AnyOrder", {40, 30, 12, 10}, 23},
    {"AllAboveCeilingGiveTheCeiling", {61, 70, 80, 256}, 60},
    {"OneUsable", {5, 61, 62, 63}, 5},
    {"TwoUsableAverage", {7, 10, 61, 70}, 8},
    {"ThreeCloseUsable", {10, 12, 14, 61}, 12},        // 36 / 3
    {"ThreeUsableWithOutliers", {2, 12, 30, 61}, 12},  // P < 7 and R > 17 left out
    {"CeilingItselfIsUsable", {60, 60, 60, 60}, 60},
};

class BorderCombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(BorderCombineTest, CombinesStripLevels) {
  // The table's numbers rest on this option's ceiling of 60 and spread of 5.
  EXPECT_EQ(BorderEngine::combine(GetParam().levels, BorderOption(75)), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Levels, BorderCombineTest, ::testing::ValuesIn(kCombine),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ExtractBackgroundByEdgeAreaTest, StripWidthScalesWithResolution) {
  // round(max(r, 50) / 75 x 4), halves away from zero.
  for (const auto& [r, strip] : {std::pair{75u, 4u}, std::pair{150u, 8u}, std::pair{40u, 3u},
                                 std::pair{100u, 5u}, std::pair{300u, 16u}}) {
    // 40 is first raised to 50, giving 2.67 and so 3 pixels; 100 gives 5.33 and so 5.
    const BorderOption o(r);
    EXPECT_EQ(o.strip_width, strip) << r;
    // Only the strip width follows the resolution; these three stay the same for each value tried.
    EXPECT_DOUBLE_EQ(o.quantile, 0.05);
    EXPECT_EQ(o.spread, 5);
    EXPECT_EQ(o.ceiling, 60);
  }
}

struct BorderRun {
  // A value no measurement gives, so a level that was never written shows up in a comparison.
  uint32_t level = 0xDEADu;
  uint32_t code = 0;
  // Tells an engine that was refused when built from one that was built and then failed.
  bool built = false;
};

// Reads the pixels from memory through the border engine and returns the level with the final
// status. Without with_level the engine gets no place to write the level, which provokes its
// refusal.
BorderRun measureBorder(uint64_t w, uint64_t h, uint16_t bits, const std::vector<uint8_t>& pixels,
                        bool with_level = true) {
  BorderRun run;
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, w, h, bits, 1, test::kU, VEK_ColorType_gray::instance());
  const BorderOption option(75);
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&header, pixels.data(), pixels.size(), nullptr);
  VEK_Engine* e = VEK_ExtractBackgroundByEdgeArea(&manager).engine(
      reader, with_level ? &run.level : nullptr, &option);
  if (e != nullptr) {
    run.built = true;
    // The engine is driven until execute() returns false and is then ended, all before the manager
    // is terminated.
    while (e->execute()) {
    }
    e->end();
  }
  VEK_Status status(&manager);
  // Termination hands the collected status over, so errors from building and from running both
  // arrive in run.code.
  manager.terminate(status);
  run.code = static_cast<uint32_t>(status.code());
  return run;
}

TEST(ExtractBackgroundByEdgeAreaTest, MeasuresTheFourStripsOfAnImage) {
  // A uniform strip of v has level 255 - v; the corners (32 pixels a strip) stay below each
  // strip's target of 80 (top, bottom) and 60 (left, right) pixels.
  constexpr uint64_t kW = 400, kH = 300;
  std::vector<uint8_t> page(kW * kH, 255);
  // Fills the rectangle from x0, y0 up to but not including x1, y1.
  auto paint = [&](uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1, uint8_t v) {
    for (uint64_t y = y0; y < y1; ++y) std::fill_n(page.begin() + y * kW + x0, x1 - x0, v);
  };
  // The order decides who owns the corners: left and right are painted last and take the 4 x 4
  // corners from top and bottom. These are 2 x 16 = 32 pixels a strip, too few to reach a target,
  // so each strip keeps its own level.
  paint(0, 0, kW, 4, 255 - 10);        // top 10
  paint(0, kH - 4, kW, kH, 255 - 30);  // bottom 30
  paint(0, 0, 4, kH, 255 - 40);        // left 40
  paint(kW - 4, 0, kW, kH, 255 - 12);  // right 12
  const BorderRun r = measureBorder(kW, kH, 8, page);
  EXPECT_EQ(r.code, 0u);
  // Sorted, the levels are 10, 12, 30 and 40. The middle two are 18 apart, so all four are
  // averaged: 92 / 4 = 23.
  EXPECT_EQ(r.level, 23u);
}

TEST(ExtractBackgroundByEdgeAreaTest, TinyImageHasNoUsableStrip) {
  // Every strip target is trunc(4 x 4 x 0.05) = 0: levels 256, so the ceiling.
  const BorderRun r = measureBorder(4, 4, 8, std::vector<uint8_t>(16, 0));
  EXPECT_EQ(r.code, 0u);
  // The pixels are black, which would be level 255, but they are never counted. Having no usable
  // strip is not an error.
  EXPECT_EQ(r.level, 60u);
}

TEST(ExtractBackgroundByEdgeAreaTest, RefusesMissingLevelAndWideSamples) {
  BorderRun r = measureBorder(8, 8, 8, std::vector<uint8_t>(64, 0), false);
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, 0x80800000u);
  // 128 bytes are 64 samples of 16 bits, so the buffer has the right size and only the sample
  // width is refused.
  r = measureBorder(8, 8, 16, std::vector<uint8_t>(128, 0));
  EXPECT_FALSE(r.built);
  EXPECT_EQ(r.code, 0x81000000u);
}

// ---- gain ------------------------------------------------------------------------------

TEST(BynarizeByExtractObjectEdgeTest, GainFollowsTheBorderLevelWithinItsLimits) {
  const EdgeOption o(75);
  struct Row {
    uint32_t level;
    double gain;
  };
  // The gain is 60 / level, held between 1.5 and 6: level 20 gives 3 and level 12 gives 5, while
  // level 5 would give 12 and is cut to 6. Level 0 takes the upper limit, and 256, at about 0.23,
  // the lower one.
  for (const Row row :
       {Row{60, 1.5}, Row{5, 6.0}, Row{0, 6.0}, Row{20, 3.0}, Row{12, 5.0}, Row{256, 1.5}}) {
    EXPECT_DOUBLE_EQ(VEK_BynarizeByExtractObjectEdge::gain(o, row.level), row.gain) << row.level;
  }
  EXPECT_EQ(o.expansion_count, 4);
  EXPECT_EQ(o.edge_threshold, 75);
  EXPECT_EQ(o.target_level, 60u);
  // The resolution is passed on to the border option held inside.
  EXPECT_EQ(EdgeOption(150).border.strip_width, 8u);
}

// ---- weight-pattern expansion ----------------------------------------------------------

/// 5 x 5 pattern of direction \p d: middle line, middle column, main or other diagonal.
void directionPattern(VEK_Kernel<unsigned int>& k, int d) {
  for (uint64_t r = 0; r < 5; ++r) {
    for (uint64_t c = 0; c < 5; ++c) {
      // Each direction sets 5 of the 25 cells, in a line through the centre. With a count of 4 a
      // window may therefore miss one pixel of its line and still be filled. Any d other than 0, 1
      // or 2 gives the other diagonal.
      const bool set = d == 0 ? r == 2 : d == 1 ? c == 2 : d == 2 ? r == c : r + c == 4;
      k.at(r, c) = set ? 1 : 0;
    }
  }
}

/// The image of \p rows ('#' = 255) through the expansion of direction \p d, count 4.
std::vector<std::string> expand(const std::vector<std::string>& rows, int d) {
  test::Image in;
  // The rows must not be empty and must all have the same length, as the width is taken from the
  // first.
  in.width = rows[0].size();
  in.height = rows.size();
  for (const auto& row : rows) {
    for (char c : row) in.data.push_back(c == '#' ? 255 : 0);
  }
  const test::Result r = test::runChain(in, [d](VEK_Manager& m, VEK_Engine* up) {
    // Both kernels get the same pattern, so the cells that are counted are also the cells that are
    // set.
    VEK_Kernel<unsigned int> weight(&m, 5, 5, 2, 2), expansion(&m, 5, 5, 2, 2);
    directionPattern(weight, d);
    directionPattern(expansion, d);
    return VEK_ExpansionByWeightPatternFilter(&m).engine(up, 4, &weight, &expansion, nullptr);
  });
  EXPECT_EQ(r.code, 0u);
  // The question marks remain if the result has the wrong size, and they also stand for a value
  // other than 0 and 255. Either way the comparison fails visibly.
  std::vector<std::string> out(in.height, std::string(in.width, '?'));
  // The size is checked in the loop condition, so a failed run with little or no data is not read
  // past its end.
  for (uint64_t y = 0; y < in.height && r.data.size() == in.width * in.height; ++y) {
    for (uint64_t x = 0; x < in.width; ++x) {
      const uint8_t v = r.data[y * in.width + x];
      out[y][x] = v == 255 ? '#' : v == 0 ? '.' : '?';
    }
  }
  return out;
}

// The window centred on column 4 covers columns 2 to 6 and finds 4 of 5 pixels, enough to set them
// all.
TEST(ExpansionByWeightPatternFilterTest, FillsASegmentWithOneGap) {
  EXPECT_EQ(expand({"..........", "..........", "..##.##...", "..........", ".........."}, 0),
            (std::vector<std::string>{"..........", "..........", "..#####...", "..........",
                                      ".........."}));
}

// The best window, again over columns 2 to 6, finds only 3 pixels and sets nothing.
TEST(ExpansionByWeightPatternFilterTest, LeavesASegmentWithTwoGaps) {
  const std::vector<std::string> two_gaps = {"..........", "..........", "..#.#.#...", "..........",
                                             ".........."};
  EXPECT_EQ(expand(two_gaps, 0), two_gaps);
}

TEST(ExpansionByWeightPatternFilterTest, FillsOnlyAlongItsDirection) {
  const std::vector<std::string> vertical = {".......", "...#...", "...#...", ".......",
                                             "...#...", "...#...", "......."};
  EXPECT_EQ(expand(vertical, 0), vertical);
  EXPECT_EQ(expand(vertical, 1)[3], "...#...");
  const std::vector<std::string> falling = {".......", ".#.....", "..#....", ".......",
                                            "....#..", ".....#.", "......."};
  EXPECT_EQ(expand(falling, 3), falling);
  EXPECT_EQ(expand(falling, 2)[3], "...#...");
}

// Were expansions read back, the window at column 3 would count column 4 as well, reach 4 pixels
// and wrongly set column 5.
TEST(ExpansionByWeightPatternFilterTest, SumsReadTheSourceNotEarlierExpansions) {
  // The window at column 2 sets column 4; the next window still sees three pixels.
  EXPECT_EQ(expand({"..........", "..........", "####......", "..........", ".........."}, 0)[2],
            "#####.....");
}

TEST(ExpansionByWeightPatternFilterTest, TopLinesTakeOnlyWindowsAtOrAboveThem) {
  std::vector<std::string> rows(15, ".....");
  for (int y : {1, 2, 3, 4}) rows[y][2] = '#';      // line 0 would be filled from line 2
  for (int y : {10, 11, 12, 13}) rows[y][2] = '#';  // line 14 is filled from line 12
  std::string column;
  for (const auto& row : expand(rows, 1)) column += row[2];
  EXPECT_EQ(column, ".#####...######");
  std::vector<std::string> second(9, ".....");
  for (int y : {2, 3, 4, 5}) second[y][2] = '#';  // line 1 would be filled from line 3
  column.clear();
  for (const auto& row : expand(second, 1)) column += row[2];
  EXPECT_EQ(column, "..#####..");
}

TEST(ExpansionByWeightPatternFilterTest, RefusesBadPatternsAndInput) {
  struct Row {
    // Selects the fault: 0 passes no expansion pattern, 1 passes one with a different origin, and
    // 2 passes good patterns but samples of 16 bits.
    int what;
    uint16_t bits;
    uint32_t code;
    const char* function;
    const char* file;
    int32_t line;
  };
  const Row rows[] = {
      {0, 8, 0x80800000u, "VEK_ExpansionByWeightPatternFilter::engine()",
       "vek_expantionbyweightpatternfilter", 69},
      {1, 8, 0x80800000u, "VEK_ExpansionByWeightPatternFilter::engine()",
       "vek_expantionbyweightpatternfilter", 75},
      {2, 16, 0x81000000u, "VEK_ExpansionByWeightPatternFilterEngine::initiate()",
       "vek_expantionbyweightpatternfilterengine", 129},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::TestManager manager;
    VEK_Header header(&manager);
    test::setHeader(header, 8, 8, row.bits, 1, test::kU, VEK_ColorType_gray::instance());
    // Sized by the header, so the buffer fits both sample widths and cannot be the cause of a
    // refusal.
    const std::vector<uint8_t> pixels(header.plane_bytes(), 0);
    VEK_Engine* reader =
        VEK_ReadMemory(&manager).engine(&header, pixels.data(), pixels.size(), nullptr);
    // Same size as weight, but with its origin at 1, 2 instead of 2, 2.
    VEK_Kernel<unsigned int> weight(&manager, 5, 5, 2, 2), other(&manager, 5, 5, 1, 2);
    directionPattern(weight, 0);
    directionPattern(other, 0);
    VEK_Engine* e = VEK_ExpansionByWeightPatternFilter(&manager).engine(reader, 4, &weight,
                                                                        row.what == 0   ? nullptr
                                                                        : row.what == 1 ? &other
                                                                                        : &weight,
                                                                        nullptr);
    // All three faults show when the engine is built, so nothing is executed here.
    EXPECT_EQ(e, nullptr);
    test::expectStatus(manager, {row.code, row.function, row.file, row.line});
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}

// ---- the edge mask -----------------------------------------------------------------------

constexpr uint64_t kPreviewWidth = 620, kPreviewHeight = 877;  // 75 dpi, the glass
// Paper is only 24 levels lighter than the platen. Without noise the border level is 255 - 226 =
// 29, which makes the gain 60 / 29, about 2.07.
constexpr uint8_t kPlaten = 226, kPaper = 250;

/// A preview of the glass with \p noise levels of sensor noise either way.
test::Page preview(int noise = 0) {
  return test::platenPreview(kPreviewWidth, kPreviewHeight, noise, kPlaten);
}

// One bit a pixel, with each line filled up to whole bytes: a width of 620 takes 78 bytes. A set
// bit is an edge pixel.
struct EdgeMask {
  uint64_t width = 0, height = 0, line = 0;
  std::vector<uint8_t> bits;
  uint32_t code = 0;
  // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted right by 5.
  // There is no range check, so the caller must keep x and y inside the mask.
  bool set(uint64_t x, uint64_t y) const {
    return (bits[y * line + x / 8] >> (7 - x % 8) & 1) != 0;
  }
};

EdgeMask edgeMask(const test::Page& page) {
  test::Image in;
  in.width = page.width;
  in.height = page.height;
  in.data = page.pixels;
  const test::Result r = test::runChain(in, [](VEK_Manager& m, VEK_Engine* up) {
    const EdgeOption option(75);
    return VEK_BynarizeByExtractObjectEdge(&m).engine(up, &option);
  });
  // The status is passed on unchecked; callers test code before they trust the bits.
  EdgeMask mask{r.width, r.height, (r.width + 7) / 8, r.data, r.code};
  return mask;
}

/// The labels of \p mask (entry 0 stands for no label).
std::vector<VEK_LabelInfo> labels(const EdgeMask& mask) {
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, mask.width, mask.height, 1, 1, test::kU, VEK_ColorType_gray::instance());
  VEK_Vector<VEK_LabelInfo> info(&manager);
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&header, mask.bits.data(), mask.bits.size(), nullptr);
  // The labels are read straight after this call, with no execute() loop: labelling is done by the
  // time engine() returns.
  VEK_LabelingQVRLENWithInfo(&manager).engine(reader, &info);
  // Copied out while the manager is still in use, because the vector was created on it.
  std::vector<VEK_LabelInfo> out(info.begin(), info.end());
  VEK_Status status(&manager);
  manager.terminate(status);
  EXPECT_EQ(status.code(), 0);
  return out;
}

/// True when a 4-connected walk over clear pixels from the image border reaches (x, y).
bool reachableFromBorder(const EdgeMask& mask, uint64_t x, uint64_t y) {
  std::vector<uint8_t> seen(mask.width * mask.height, 0);
  std::deque<std::pair<uint64_t, uint64_t>> todo;
  auto visit = [&](uint64_t px, uint64_t py) {
    // The coordinates are unsigned, so a step left of 0 or above 0 wraps to a huge value and is
    // caught by the range tests. These must stay in front of the two lookups.
    if (px >= mask.width || py >= mask.height || seen[py * mask.width + px] || mask.set(px, py))
      return;
    // Marked when queued and not when taken out, so no pixel enters the queue twice.
    seen[py * mask.width + px] = 1;
    todo.emplace_back(px, py);
  };
  // Starts from all clear border pixels, since the document may cut off none or several of them
  // from each other.
  for (uint64_t i = 0; i < mask.width; ++i) visit(i, 0), visit(i, mask.height - 1);
  for (uint64_t i = 0; i < mask.height; ++i) visit(0, i), visit(mask.width - 1, i);
  while (!todo.empty()) {
    const auto [px, py] = todo.front();
    todo.pop_front();
    visit(px + 1, py), visit(px - 1, py), visit(px, py + 1), visit(px, py - 1);
  }
  // A set pixel is never visited and so counts as not reachable. The point asked about should lie
  // off the outline for the answer to say anything about closure.
  return seen[y * mask.width + x] != 0;
}

/// The region of \p label cut from \p mask as an 8-bit 0 / 255 image.
std::vector<uint8_t> regionMask(const EdgeMask& mask, const VEK_LabelInfo& label) {
  std::vector<uint8_t> out;
  // The label's box includes its last line and column. Everything set inside the box is taken,
  // whichever label it belongs to, which is enough where there is only one.
  for (uint64_t y = label.top; y <= label.bottom; ++y) {
    for (uint64_t x = label.left; x <= label.right; ++x) out.push_back(mask.set(x, y) ? 255 : 0);
  }
  return out;
}

double pairDegrees(const VEK_CalculateDeskewInfo::Result& r) {
  return test::deskewPairDegrees(static_cast<double>(r.deskew_x), static_cast<double>(r.deskew_y));
}

TEST(BynarizeByExtractObjectEdgeTest, FlatNoisyPlatenGivesAnEmptyMask) {
  const EdgeMask mask = edgeMask(preview(1));
  ASSERT_EQ(mask.code, 0u);
  ASSERT_EQ(mask.width, kPreviewWidth);
  ASSERT_EQ(mask.height, kPreviewHeight);
  // Whole bytes are tested, so the unused bits at the end of each line must be clear too.
  EXPECT_EQ(std::count_if(mask.bits.begin(), mask.bits.end(), [](uint8_t b) { return b != 0; }), 0);
}

TEST(BynarizeByExtractObjectEdgeTest, RefusesAMissingOption) {
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, 8, 8, 8, 1, test::kU, VEK_ColorType_gray::instance());
  const std::vector<uint8_t> pixels(64, 0);
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&header, pixels.data(), pixels.size(), nullptr);
  EXPECT_EQ(VEK_BynarizeByExtractObjectEdge(&manager).engine(reader, nullptr), nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_BynarizeByExtractObjectEdge::engine()",
                               "vek_bynarizebyextractobjectedge", 147});
  VEK_Status status(&manager);
  manager.terminate(status);
}

/// Checks that \p document drawn on the preview labels as one closed outline around its
/// box, and gives the deskew measurement of that outline.
VEK_CalculateDeskewInfo::Result outlineOf(const test::Polygon& document, Rank& rank,
                                          VEK_LabelInfo& label) {
  test::Page page = preview(1);
  page.fill(document, kPaper);
  const EdgeMask mask = edgeMask(page);
  EXPECT_EQ(mask.code, 0u);
  const std::vector<VEK_LabelInfo> found = labels(mask);
  EXPECT_EQ(found.size(), 2u) << "one label expected";
  // The check above does not stop the function, so it leaves here before found[1] would be read
  // out of range.
  if (found.size() < 2) return {};
  label = found[1];
  // Collects the box of the corners and their mean. The mean serves as the inner point for the
  // closure test, so a new shape must have it inside the document.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, cx = 0, cy = 0;
  for (const auto& q : document) {
    x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    cx += q.x / static_cast<double>(document.size());
    cy += q.y / static_cast<double>(document.size());
  }
  EXPECT_NEAR(static_cast<double>(label.left), x0, 3);
  EXPECT_NEAR(static_cast<double>(label.right), x1, 3);
  EXPECT_NEAR(static_cast<double>(label.top), y0, 3);
  EXPECT_NEAR(static_cast<double>(label.bottom), y1, 3);
  EXPECT_FALSE(reachableFromBorder(mask, static_cast<uint64_t>(cx), static_cast<uint64_t>(cy)))
      << "outline not closed";

  // Right and bottom belong to the label, hence the + 1.
  const uint64_t w = label.right - label.left + 1, h = label.bottom - label.top + 1;
  const std::vector<uint8_t> region = regionMask(mask, label);
  test::TestManager manager;
  VEK_Header header(&manager);
  test::setHeader(header, w, h, 8, 1, test::kU, VEK_ColorType_gray_reverse::instance());
  const VEK_CalculateDeskewInfoOption option(75);
  // Tells the engine where the cut region sits in the preview, so that the position in the result
  // is in preview pixels and not relative to the cut.
  const VEK_CalculateDeskewInfo::Region box{static_cast<int64_t>(label.left),
                                            static_cast<int64_t>(label.top), w, h};
  VEK_CalculateDeskewInfo::Result result;
  VEK_Engine* reader =
      VEK_ReadMemory(&manager).engine(&header, region.data(), region.size(), nullptr);
  VEK_Engine* e = VEK_CalculateDeskewInfo(&manager).engine(reader, &box, &result, &rank, &option);
  EXPECT_NE(e, nullptr);
  // A refused engine is null. The test then goes on to the status, which names the cause.
  if (e != nullptr) {
    while (e->execute()) {
    }
    e->end();
  }
  VEK_Status status(&manager);
  manager.terminate(status);
  EXPECT_EQ(status.code(), 0);
  return result;
}

// Tilts from -10 to +10 degrees in steps of 2.5, one case each.
class EdgeMaskTiltTest : public ::testing::TestWithParam<int> {};

TEST_P(EdgeMaskTiltTest, TiltedDocumentGivesAClosedOutlineWhosePairFollowsTheTilt) {
  const double degrees = 2.5 * GetParam();
  // Starts as the opposite of what is expected, so the engine has to write the rank itself.
  Rank rank = kRankIrregular;
  VEK_LabelInfo label;
  const auto r = outlineOf(test::tiltedRectangle(310, 420, 300, 200, degrees), rank, label);
  EXPECT_EQ(rank, kRankRegular);
  // The angle of the measured pair may differ from the drawn tilt by less than one degree, with
  // the sign taken into account.
  const double deviation = std::fabs(pairDegrees(r) - degrees);
  EXPECT_LT(deviation, 1.0) << "pair (" << r.deskew_x << ", " << r.deskew_y << ")";
  RecordProperty("deviation_degrees", std::to_string(deviation));
  std::printf("tilt %.1f degrees: pair (%llu, %llu), deviation %.3f degrees\n", degrees,
              static_cast<unsigned long long>(r.deskew_x),
              static_cast<unsigned long long>(r.deskew_y), deviation);
}

// The end of the range is left out, so the cases run from -4 to 4. Test names allow no sign or
// decimal point: -3 is -7.5 degrees and becomes Minus75Tenths, and 0 becomes Plus0Tenths.
INSTANTIATE_TEST_SUITE_P(Tilts, EdgeMaskTiltTest, ::testing::Range(-4, 5), [](const auto& i) {
  return (i.param < 0 ? "Minus" : "Plus") + std::to_string(25 * std::abs(i.param)) + "Tenths";
});

TEST(BynarizeByExtractObjectEdgeTest, LShapedDocumentIsOneIrregularOutline) {
  Rank rank = kRankRegular;
  VEK_LabelInfo label;
  const auto r = outlineOf(test::lShape(150, 200, 320, 400, 140, 180), rank, label);
  EXPECT_EQ(rank, kRankIrregular);
  // The position equals the label's corner in the preview, which shows that the box offset was
  // applied.
  EXPECT_EQ(static_cast<uint64_t>(r.x), label.left);
  EXPECT_EQ(static_cast<uint64_t>(r.y), label.top);
  EXPECT_EQ(r.width, label.right - label.left + 1);
  // An irregular outline gets no tilt: the pair is 0 and the full height, an upright line.
  EXPECT_EQ(r.deskew_x, 0u);
  EXPECT_EQ(r.deskew_y, r.height);
}

}  // namespace vek_bynarizebyextractobjectedge_test
}  // namespace vek
