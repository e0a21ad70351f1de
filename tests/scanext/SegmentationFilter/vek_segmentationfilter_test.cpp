// tests/scanext/SegmentationFilter/vek_segmentationfilter_test.cpp - the option's sizes, the
// filter's checks, the least image, the size filter, the nesting of measured regions and
// clipping, and the filter under failing memory
#include "scanext/vek_segmentationfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "SegmentationFilter/vek_segmentationmerge.h"
#include "core/crop/source/vek_crop.h"
#include "scanext/vek_bynarizebyextractobjectedge.h"
#include "scanext/vek_calculatedeskewinfo.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_raster.h"
#include "support/vek_test_support.h"
#include "vek/vek_labeling.h"
#include "vek/vek_memory.h"
#include "vek/vek_qvrlecodec.h"

namespace vek {
namespace vek_segmentationfilter_test {

using Param = VEK_CropAndRotate::Param;
using Result = VEK_CalculateDeskewInfo::Result;

// ---- the option ---------------------------------------------------------------------------

struct OptionCase {
  const char* name;
  uint32_t resolution;
  // The minimum applies to width and height alike.
  uint32_t minimum, left, top, right, bottom;
  int32_t nesting;
};
// Each size is its value at 75 dpi times max(resolution, 50) / 75, rounded. At 40 the factor is 2
// / 3: 104 gives 69.33, so 69; 4 gives 2.67, so 3; 5 gives 3.33, so 3.
constexpr OptionCase kOptions[] = {
    {"Base75", 75, 104, 3, 4, 3, 3, 5},
    {"Double150", 150, 208, 6, 8, 6, 6, 10},
    {"Below50TakesThe50Values", 40, 69, 2, 3, 2, 2, 3},  // f = 50 / 75
    {"Exactly50", 50, 69, 2, 3, 2, 2, 3},
    {"HalvesAwayFromZero100", 100, 139, 4, 5, 4, 4, 7},  // 138.67, 4, 5.33, 6.67
    {"Preview300", 300, 416, 12, 16, 12, 12, 20},
};

class SegmentationOptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SegmentationOptionTest, ScalesTheSevenSizes) {
  const OptionCase& c = GetParam();
  test::TestManager manager;
  const VEK_SegmentationFilterOption o(&manager, c.resolution);
  EXPECT_EQ(o.resolution, c.resolution);
  EXPECT_EQ(o.minimum_width, c.minimum);
  EXPECT_EQ(o.minimum_height, c.minimum);
  EXPECT_EQ(o.left_margin, c.left);
  EXPECT_EQ(o.top_margin, c.top);
  EXPECT_EQ(o.right_margin, c.right);
  EXPECT_EQ(o.bottom_margin, c.bottom);
  EXPECT_EQ(o.nesting_margin, c.nesting);
  ASSERT_NE(o.binarization, nullptr);
  ASSERT_NE(o.deskew, nullptr);
  // The sub-options receive the resolution as given, without the lower limit of 50: the case 40
  // expects 40 here although its sizes are those of 50.
  EXPECT_EQ(o.binarization->resolution, static_cast<int32_t>(c.resolution));
  EXPECT_EQ(o.deskew->resolution, c.resolution);
  // A constructor has no return value, so a failure inside it would show only in the manager's
  // status.
  EXPECT_EQ(manager.status().code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SegmentationOptionTest, ::testing::ValuesIn(kOptions),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SegmentationOptionMemoryTest, SubOptionThatCannotBeAllocatedIsReportedAndLeftNull) {
  constexpr const char* kText =
      "80010000 VEK_SegmentationFilterOption::VEK_SegmentationFilterOption()";
  // Memory for none of the two sub-options, then for the binarisation option only.
  for (const uint64_t granted : {uint64_t{0}, uint64_t{1}}) {
    SCOPED_TRACE(granted);
    test::RecordingManager manager;
    // The number is how many allocations still succeed. With 0 both sub-options fail and two
    // reports are made; with 1 the binarisation option is built and only the deskew option is
    // reported.
    manager.memory_manager().fail_after(granted);
    const VEK_SegmentationFilterOption o(&manager, 75);
    // Memory must work again before the header, reader and list below are made, or their failures
    // would mix with the one under test.
    manager.memory_manager().never_fail();
    EXPECT_EQ(o.binarization != nullptr, granted == 1);
    EXPECT_EQ(o.deskew, nullptr);
    // A reference, not a copy, so that back() further down sees the report the filter adds later.
    const auto& r = manager.error_handler()->reports;
    EXPECT_EQ(std::count(r.begin(), r.end(), kText), granted == 1 ? 1 : 2);
    // A filter given the broken option refuses it.
    VEK_Header h(&manager);
    test::setHeader(h, 200, 200, 8, 1, test::kU, VEK_ColorType_gray::instance());
    // 200 x 200 is well above the least size of 110 x 111, so the size of the image plays no part
    // in the refusal.
    const std::vector<uint8_t> pixels(200 * 200, 226);
    VEK_Engine* e = VEK_ReadMemory(&manager).engine(&h, pixels.data(), pixels.size(), nullptr);
    VEK_Vector<Param> list(&manager);
    EXPECT_EQ(VEK_SegmentationFilter(&manager).engine(e, &list, &o), nullptr);
    EXPECT_EQ(r.back(), "80800000 VEK_SegmentationFilter::engine()");
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}

// ---- the filter on an image ----------------------------------------------------------------

struct FilterRun {
  // Also true when the filter hands back its upstream; passed_upstream tells the two apart.
  bool built = false;
  bool passed_upstream = false;  ///< the upstream itself came back
  uint64_t allocations = 0;      ///< made by the filter
  std::vector<Param> regions;
  test::Result out;
  uint32_t code = 0;
};

/// The filter at \p resolution on \p in; the returned engine is read to its end into out.
FilterRun runFilter(const test::Image& in, uint32_t resolution = 75,
                    uint64_t fail_after = UINT64_MAX) {
  FilterRun run;
  run.out = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) -> VEK_Engine* {
    // Relies on runChain creating a TestManager, whose memory manager can count and refuse
    // allocations.
    auto& manager = static_cast<test::TestManager&>(m);
    // Built before the limit is set, so the option's own allocations are neither refused nor
    // counted.
    const VEK_SegmentationFilterOption option(&m, resolution);
    VEK_Vector<Param> list(&m);
    // The default UINT64_MAX is never reached and so refuses nothing.
    manager.memory_manager().fail_after(fail_after);
    const uint64_t before = manager.memory_manager().allocations();
    VEK_Engine* e = VEK_SegmentationFilter(&m).engine(up, &list, &option);
    // Only what engine() itself allocates is counted. FailingMemory uses this number to spread its
    // points of failure over the run.
    run.allocations = manager.memory_manager().allocations() - before;
    // Lifted before the returned engine is read, so the refusals stay within the building of the
    // filter.
    manager.memory_manager().never_fail();
    run.built = e != nullptr;
    run.passed_upstream = e == up;
    // The list dies with this lambda, while the engine is read to its end after it. The regions
    // therefore have to be complete when engine() returns, and are copied here.
    run.regions.assign(list.begin(), list.end());
    return e;
  });
  run.code = run.out.code;
  return run;
}

test::Image imageOf(const test::Page& page, uint16_t channels = 1) {
  test::Image im;
  im.width = page.width;
  im.height = page.height;
  im.channels = channels;
  // Each gray value is repeated once per channel, side by side: with three channels 250 becomes
  // 250, 250, 250.
  im.data.resize(page.pixels.size() * channels);
  uint8_t* out = im.data.data();
  for (uint8_t p : page.pixels)
    for (uint16_t c = 0; c < channels; ++c) *out++ = p;
  return im;
}

struct RefusedImage {
  const char* name;
  // Each kind departs in one of bits, channels or type from the 8 bit unsigned images with 1 or 3
  // channels that the filter accepts elsewhere in these tests.
  uint16_t bits, channels;
  const VEK_DataType* type;
};

TEST(SegmentationFilterTest, RefusesMissingArgumentsAndOtherImageKinds) {
  test::TestManager manager;
  const VEK_SegmentationFilterOption option(&manager, 75);
  VEK_Vector<Param> list(&manager);
  EXPECT_EQ(VEK_SegmentationFilter(&manager).engine(nullptr, &list, &option), nullptr);
  test::expectStatus(
      manager, {0x80800000u, "VEK_SegmentationFilter::engine()", "vek_segmentationfilter", 77});
  // Clears the status, so that the next check sees the report of its own call and not this one.
  manager.reset();
  const RefusedImage kinds[] = {{"OneBit", 1, 1, test::kU},
                                {"SixteenBit", 16, 1, test::kU},
                                {"TwoChannels", 8, 2, test::kU},
                                {"Signed", 8, 1, test::kS}};
  for (const RefusedImage& k : kinds) {
    SCOPED_TRACE(k.name);
    VEK_Header h(&manager);
    test::setHeader(h, 200, 200, k.bits, k.channels, k.type, VEK_ColorType_none::instance());
    // The header works out the size, since the bytes needed differ between 1 bit, 16 bit and two
    // channels.
    const std::vector<uint8_t> pixels(h.plane_bytes(), 0);
    VEK_Engine* e = VEK_ReadMemory(&manager).engine(&h, pixels.data(), pixels.size(), nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(VEK_SegmentationFilter(&manager).engine(e, &list, &option), nullptr);
    test::expectStatus(
        manager, {0x81000000u, "VEK_SegmentationFilter::engine()", "vek_segmentationfilter", 82});
    // Done in each turn, because each turn builds a reader of its own on the shared manager.
    VEK_Status status(&manager);
    manager.terminate(status);
  }
  VEK_Header h(&manager);
  test::setHeader(h, 200, 200, 8, 1, test::kU, VEK_ColorType_gray::instance());
  const std::vector<uint8_t> pixels(200 * 200, 0);
  VEK_Engine* e = VEK_ReadMemory(&manager).engine(&h, pixels.data(), pixels.size(), nullptr);
  // The upstream is valid this time, so the missing list alone causes the refusal, with the same
  // status as a missing upstream.
  EXPECT_EQ(VEK_SegmentationFilter(&manager).engine(e, nullptr, &option), nullptr);
  test::expectStatus(
      manager, {0x80800000u, "VEK_SegmentationFilter::engine()", "vek_segmentationfilter", 77});
  VEK_Status status(&manager);
  manager.terminate(status);
}

TEST(SegmentationFilterTest, ImageBelowTheLeastSizeComesBackItself) {
  // 75 dpi: at least 104 + 3 + 3 columns and 104 + 4 + 3 lines.
  for (const auto& [w, h, analysed] : {std::tuple{110u, 111u, true}, std::tuple{109u, 111u, false},
                                       std::tuple{110u, 110u, false}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    test::Page page = test::platenPreview(w, h, 1);
    const FilterRun r = runFilter(imageOf(page));
    ASSERT_TRUE(r.built);
    // A small image is no error: the filter returns the upstream engine itself, with code 0 and an
    // empty list. 110 x 111 just reaches both limits; one column or one line less does not.
    EXPECT_EQ(r.passed_upstream, !analysed);
    EXPECT_TRUE(r.regions.empty());
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.out.data, page.pixels);
  }
  // 150 dpi: 208 + 6 + 6 and 208 + 8 + 6.
  EXPECT_FALSE(runFilter(imageOf(test::platenPreview(220, 222)), 150).passed_upstream);
  // 219 is one column short of 220; the next check is one line short of 222. Both sizes would be
  // analysed at 75 dpi, so the limits do grow with the resolution.
  EXPECT_TRUE(runFilter(imageOf(test::platenPreview(219, 222)), 150).passed_upstream);
  EXPECT_TRUE(runFilter(imageOf(test::platenPreview(220, 221)), 150).passed_upstream);
}

TEST(SegmentationFilterTest, AnalysedImageComesBackUnchangedBesideItsRegions) {
  test::Page page = test::platenPreview(400, 500, 1);
  page.fill(test::tiltedRectangle(200, 250, 240, 300, 4), 250);
  for (uint16_t channels : {uint16_t{1}, uint16_t{3}}) {
    const test::Image in = imageOf(page, channels);
    const FilterRun r = runFilter(in);
    ASSERT_TRUE(r.built);
    EXPECT_FALSE(r.passed_upstream);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.regions.size(), 1u);
    // Cropping and binarisation serve the analysis only. What comes out must be the input byte for
    // byte, margins included.
    EXPECT_EQ(r.out.data, in.data);
  }
}

/// Width and height of the labels of the margin-cropped edge mask of \p page at 75 dpi.
std::vector<std::pair<uint64_t, uint64_t>> labelSizes(const test::Page& page) {
  std::vector<std::pair<uint64_t, uint64_t>> sizes;
  test::runChain(imageOf(page), [&](VEK_Manager& m, VEK_Engine* up) -> VEK_Engine* {
    const VEK_BynarizeByExtractObjectEdgeOption option(75);
    // The margins at 75 dpi: 3 columns left and 4 lines on top are skipped, and 3 + 3 = 6 columns
    // and 4 + 3 = 7 lines are lost in all.
    VEK_Engine* e = VEK_Crop(&m).engine(up, 3, 4, page.width - 6, page.height - 7);
    // Each step is built only if the one before succeeded; a null engine is passed through to the
    // end.
    if (e != nullptr) e = VEK_BynarizeByExtractObjectEdge(&m).engine(e, &option);
    if (e != nullptr) e = VEK_EncodeQVRLE(&m).engine(e);
    VEK_Vector<VEK_LabelInfo> info(&m);
    if (e != nullptr) e = VEK_LabelingQVRLENWithInfo(&m).engine(e, &info);
    // Entry 0 is left out and the regions start at 1. Both ends are inclusive, so columns 10 to
    // 113 count as 104. The list is read here already, before the engine is run by runChain.
    for (uint64_t i = 1; i < info.size(); ++i)
      sizes.emplace_back(info[i].right - info[i].left + 1, info[i].bottom - info[i].top + 1);
    return e;
  });
  return sizes;
}

TEST(SegmentationFilterTest, SizeFilterDropsOutlinesBelow104Pixels) {
  // Documents drawn ever wider (then ever higher) across the least size: a region whose
  // outline is 103 pixels in either direction is dropped, 104 is kept.
  bool dropped = false, kept = false;
  for (int across = 0; across < 2; ++across) {
    // Steps of 0.5 are exact in binary, so 100 itself is reached. Four sides, two shifts and two
    // directions make 16 pages.
    for (double side = 98.5; side <= 100; side += 0.5) {
      // Set off by half a pixel, so that the outline takes odd sizes as well.
      for (double shift : {0.0, 0.5}) {
        test::Page page = test::platenPreview(400, 400, 1);
        // The other direction stays at 200, far above the limit, so only the side under test can
        // cause a drop.
        const double w = across == 0 ? side : 200, h = across == 0 ? 200 : side;
        page.fill(test::tiltedRectangle(200 + shift, 200 + shift, w, h, 0), 250);
        const auto sizes = labelSizes(page);
        ASSERT_EQ(sizes.size(), 1u);
        // The outline is larger than the drawn side, so the expectation follows the measured label
        // and not the size drawn.
        const uint64_t measured = across == 0 ? sizes[0].first : sizes[0].second;
        const FilterRun r = runFilter(imageOf(page));
        SCOPED_TRACE("outline " + std::to_string(measured));
        ASSERT_EQ(r.code, 0u);
        EXPECT_EQ(r.regions.size(), measured >= 104 ? 1u : 0u);
        dropped = dropped || measured == 103;
        kept = kept || measured == 104;
      }
    }
  }
  // Guards the test itself: without both border sizes the loop could pass and prove nothing about
  // the limit.
  EXPECT_TRUE(dropped && kept) << "the sizes 103 and 104 were not both drawn";
}

TEST(SegmentationFilterTest, PhotoInsideADocumentIsSkippedAndEqualOutlinesSkipEachOther) {
  test::Page page = test::platenPreview(500, 600, 1);
  page.fill(test::tiltedRectangle(250, 300, 360, 460, 0), 250);
  page.fill(test::tiltedRectangle(250, 300, 160, 160, 0), 80);
  // Both objects get a label, and 160 pixels are above the limit of 104. The photo must therefore
  // be lost to the nesting and not to the size filter.
  EXPECT_EQ(labelSizes(page).size(), 2u);
  const FilterRun r = runFilter(imageOf(page));
  ASSERT_EQ(r.regions.size(), 1u);
  // The document spans 250 - 180 = 70 to 250 + 180 = 430. The photo would give 170 and 330, so
  // these checks also tell which of the two was kept.
  EXPECT_NEAR(static_cast<double>(r.regions[0].region.left), 70, 3);
  EXPECT_NEAR(static_cast<double>(r.regions[0].region.right), 430, 3);
}

TEST(SegmentationFilterTest, FailingMemoryNeverCrashesAndFailsWithAnError) {
  test::Page page = test::platenPreview(300, 300, 1);
  page.fill(test::tiltedRectangle(150, 150, 160, 200, 3), 250);
  const test::Image in = imageOf(page);
  // The undisturbed run gives the number of allocations and shows that there is one region to
  // find.
  const FilterRun whole = runFilter(in);
  ASSERT_EQ(whole.regions.size(), 1u);
  // Memory refused from 60 points spread over the run on: every run reports it, and none
  // gives more than the whole run found.
  for (uint64_t k = 0; k < 60; ++k) {
    // With 600 allocations this gives 0, 10, 20 and so on up to 590. It stays below the total, so
    // at least one request is refused in each run.
    const uint64_t n = k * whole.allocations / 60;
    const FilterRun r = runFilter(in, 75, n);
    EXPECT_NE(r.code, 0u) << "refused after " << n << " allocations without a report";
    EXPECT_LE(r.regions.size(), 1u);
  }
}

// ---- nesting of measured regions and clipping ----------------------------------------------

constexpr uint64_t kW = 200, kH = 200;

// Leaving out dx and dy gives an upright region. UINT64_MAX stands for "take the height", because
// a default argument cannot refer to h.
Result measured(int64_t x, int64_t y, uint64_t w, uint64_t h, uint64_t dx = 0,
                uint64_t dy = UINT64_MAX) {
  return {x, y, w, h, dx, dy == UINT64_MAX ? h : dy};
}

struct MergeRun {
  // The order of the members matters: regions is built on the manager, and merge keeps to both, so
  // each must be constructed before the next and is destroyed after it.
  test::TestManager manager;
  VEK_Vector<Param> regions{&manager};
  VEK_SegmentationMerge merge{&manager, &regions, kW, kH, 5};

  /// Left, top, right, bottom of record \p i.
  std::vector<uint64_t> sides(uint64_t i) {
    // The sides are inclusive: a region at 30 with a width of 20 ends at 49.
    const auto& r = regions[i].region;
    return {r.left, r.top, r.right, r.bottom};
  }
};

TEST(SegmentationMergeTest, IrregularRegionInsideAKeptOneIsDropped) {
  MergeRun run;
  // Covers 10 to 109 in both directions; grown by 5 it reaches from 5 to 114.
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(10, 10, 100, 100)));
  // Sticks out by 4 on the left and top: inside once the kept one has grown by 5.
  ASSERT_TRUE(run.merge.add(kRankIrregular, measured(6, 6, 50, 50)));
  // A dropped region still makes add() return true: false is for failure. It enters neither the
  // records nor the list of kept regions.
  EXPECT_EQ(run.regions.size(), 1u);
  EXPECT_EQ(run.merge.kept(), 1u);
  // Out by 6: kept.
  ASSERT_TRUE(run.merge.add(kRankIrregular, measured(4, 20, 50, 50)));
  EXPECT_EQ(run.regions.size(), 2u);
  // A regular region inside is never dropped.
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(20, 20, 30, 30)));
  EXPECT_EQ(run.regions.size(), 3u);
}

TEST(SegmentationMergeTest, KeptIrregularRegionInsideANewOneIsRemovedRegularOnesStay) {
  MergeRun run;
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(30, 30, 20, 20)));
  ASSERT_TRUE(run.merge.add(kRankIrregular, measured(60, 60, 20, 20, 0, 20)));
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(150, 150, 30, 30)));
  // Grown by 5 it holds the first two (from 28, 28), not the third.
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(33, 33, 60, 60, 7, 50)));
  ASSERT_EQ(run.regions.size(), 3u);
  // The records left over keep their order, and the new one comes last.
  EXPECT_EQ(run.sides(0), (std::vector<uint64_t>{30, 30, 49, 49}));
  EXPECT_EQ(run.sides(1), (std::vector<uint64_t>{150, 150, 179, 179}));
  EXPECT_EQ(run.sides(2), (std::vector<uint64_t>{33, 33, 92, 92}));
  // The region lies wholly within the 200 x 200 image, so its measured tilt is passed on
  // unchanged.
  EXPECT_EQ(run.regions[2].deskew_x, 7u);
  EXPECT_EQ(run.regions[2].deskew_y, 50u);
  EXPECT_EQ(run.merge.kept(), 3u);
}

struct ClipCase {
  const char* name;
  Result in;
  // False when the region gets no record at all; the sides in the table are then not looked at.
  bool output;
  uint64_t left, top, right, bottom, dx, dy;
  uint8_t invalid;
};
// A region at -5 with width 50 ends at -5 + 50 - 1 = 44 and starts at 0. Cutting makes the
// measured tilt useless, so the pair becomes (0, height after clipping): cut at the top from 40 to
// 32 lines, it is (0, 32). Starting exactly at 200 still gives a record, with left 200 beyond
// right 199 and marked invalid; starting at 201 gives none.
const ClipCase kClips[] = {
    {"Inside", measured(10, 20, 50, 40, 6, 38), true, 10, 20, 59, 59, 6, 38, 0},
    {"LeftOutside", measured(-5, 20, 50, 40, 6, 38), true, 0, 20, 44, 59, 0, 40, 0},
    {"TopOutside", measured(10, -8, 50, 40, 6, 38), true, 10, 0, 59, 31, 0, 32, 0},
    {"RightOutside", measured(170, 20, 50, 40, 6, 38), true, 170, 20, 199, 59, 0, 40, 0},
    {"BottomOutside", measured(10, 180, 50, 40, 6, 38), true, 10, 180, 59, 199, 0, 20, 0},
    {"EndingAtTheEdge", measured(150, 160, 50, 40, 6, 38), true, 150, 160, 199, 199, 6, 38, 0},
    {"StartingAtTheRightEdge", measured(200, 20, 50, 40), true, 200, 20, 199, 59, 0, 40, 1},
    {"BeyondTheRight", measured(201, 20, 50, 40), false, 0, 0, 0, 0, 0, 0, 0},
    {"BeyondTheBottom", measured(10, 201, 50, 40), false, 0, 0, 0, 0, 0, 0, 0},
    {"NoWidth", measured(10, 20, 0, 40), false, 0, 0, 0, 0, 0, 0, 0},
    // Clipped away entirely: marked invalid rather than wrapping round to a huge region.
    {"LeftOfTheImage", measured(-60, 20, 50, 40), true, 0, 20, static_cast<uint64_t>(-11), 59, 0,
     40, 1},
};

class SegmentationClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SegmentationClipTest, ClipsToTheImageAndReportsAClippedRegionUpright) {
  const ClipCase& c = GetParam();
  MergeRun run;
  ASSERT_TRUE(run.merge.add(kRankRegular, c.in));
  // The region is kept for later nesting tests even where no record is written, so this count does
  // not depend on c.output.
  EXPECT_EQ(run.merge.kept(), 1u);
  ASSERT_EQ(run.regions.size(), c.output ? 1u : 0u);
  if (!c.output) return;
  const Param& p = run.regions[0];
  EXPECT_EQ(run.sides(0), (std::vector<uint64_t>{c.left, c.top, c.right, c.bottom}));
  EXPECT_EQ(p.deskew_x, c.dx);
  EXPECT_EQ(p.deskew_y, c.dy);
  EXPECT_EQ(p.region.invalid, c.invalid);
  EXPECT_EQ(p.fill, nullptr);
  EXPECT_EQ(p.rotator, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Regions, SegmentationClipTest, ::testing::ValuesIn(kClips),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SegmentationMergeTest, KeptRegionWithoutARecordIsNeverRemovedInAnotherPlace) {
  MergeRun run;
  // Kept for the nesting tests, but without width: no record.
  ASSERT_TRUE(run.merge.add(kRankIrregular, measured(120, 100, 0, 10)));
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(10, 10, 40, 40)));
  // Grown, the new region holds the first one only; the record of the second stays.
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(110, 90, 20, 30)));
  ASSERT_EQ(run.regions.size(), 2u);
  EXPECT_EQ(run.sides(0), (std::vector<uint64_t>{10, 10, 49, 49}));
  EXPECT_EQ(run.sides(1), (std::vector<uint64_t>{110, 90, 129, 119}));
  // The region without a record stays among the kept ones, so all three count while only two
  // records exist.
  EXPECT_EQ(run.merge.kept(), 3u);
}

TEST(SegmentationMergeTest, ListThatCannotGrowFailsWithTheListsInStep) {
  MergeRun run;
  ASSERT_TRUE(run.merge.add(kRankRegular, measured(10, 10, 40, 40)));
  // From here each allocation is refused, so the second region finds no room.
  run.manager.memory_manager().fail_after(0);
  EXPECT_FALSE(run.merge.add(kRankRegular, measured(100, 100, 40, 40)));
  run.manager.memory_manager().never_fail();
  // After the failure both lists must have the same length: a region entered in one and not in the
  // other would shift the later positions.
  EXPECT_EQ(run.merge.kept(), run.regions.size());
  VEK_Status status(&run.manager);
  run.manager.terminate(status);
}

}  // namespace vek_segmentationfilter_test
}  // namespace vek
