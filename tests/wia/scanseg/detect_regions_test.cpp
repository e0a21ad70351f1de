// tests/wia/scanseg/detect_regions_test.cpp - the region search over items of the WIA
// service with a scripted Segmentation: the record it gets, the children's names, places
// and deskew values, the whole-item child, and failures of single regions

#include "scanseg/segfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/stream.h"
#include "host/wia.h"
#include "support/bmp_file.h"
#include "win/com.h"

namespace scanseg_detect_test {

using qvtest::Bmp;
using qvtest::patternPage;

// What the scripted Segmentation answers and what it was given.
struct ScriptedSegmentation {
  // A failure code here makes Scripted() return it without regions. S_OK with an empty list is a
  // different case: a successful search that found nothing.
  HRESULT answer = S_OK;
  std::vector<SegmentationRegion> regions;
  int calls = 0;
  SegmentationImage seen{};
  std::vector<uint8_t> firstLine;  ///< of the pixels it was given, padded to 4 bytes
};
// Global because the search takes a plain function pointer, which has no room for a context. SetUp
// resets it so that no test sees the script of another.
ScriptedSegmentation g_script;

// Records the call, then answers from g_script. Both outputs are cleared first, so a failure or an
// empty result leaves a count of 0 and no array.
HRESULT Scripted(SegmentationImage* image, int32_t* count, SegmentationRegion** regions) {
  ++g_script.calls;
  g_script.seen = *image;
  const ImageDescriptor& d = image->source;
  // Bits per line rounded up to whole 32-bit words, in bytes. For 9 pixels, 1 bit each gives (9 +
  // 31) / 32 * 4 = 4, and 3 channels of 8 bits give (216 + 31) / 32 * 4 = 28.
  const size_t stride = (static_cast<size_t>(d.width) * d.channels * d.bits + 31) / 32 * 4;
  const auto* first = static_cast<const uint8_t*>(d.pixels);
  // Copied now because the pixels belong to the caller; the tests look at them only after the
  // search has returned.
  g_script.firstLine.assign(first, first + stride);
  *count = 0;
  *regions = nullptr;
  if (FAILED(g_script.answer) || g_script.regions.empty()) return g_script.answer;
  // The array passes to the caller, so it comes from the COM task allocator rather than from new.
  const size_t bytes = g_script.regions.size() * sizeof(SegmentationRegion);
  *regions = static_cast<SegmentationRegion*>(CoTaskMemAlloc(bytes));
  std::memcpy(*regions, g_script.regions.data(), bytes);
  *count = static_cast<int32_t>(g_script.regions.size());
  return S_OK;
}

// Gives -999 for a property that is not there, a value none of the tests expects. A property of
// another type makes std::get throw.
LONG longOf(const host::WiaProperties& p, PROPID id) {
  auto it = p.find(id);
  return it != p.end() ? std::get<LONG>(it->second) : -999;
}

class DetectRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_script = {};
    service = std::make_unique<host::WiaService>();
    flatbed = service->addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  }
  // Runs the region search over one item and gives back both references, so the tests only deal
  // with the result code.
  HRESULT detect(const std::vector<uint8_t>& preview, const std::u16string& name) {
    IWiaItem2* item = service->item(name);
    IStream* input = host::streamOf(preview);
    const HRESULT hr = scanseg::DetectItemRegions(input, item, &Scripted);
    input->Release();
    if (item != nullptr) item->Release();
    return hr;
  }
  HRESULT detect(const std::vector<uint8_t>& preview) { return detect(preview, flatbed); }
  // Builds the name from a single digit, so it works for children 0 to 9.
  host::WiaProperties child(int i) {
    return service->properties(flatbed + u"\\Sub Region #" + std::u16string(1, u'0' + i));
  }
  std::unique_ptr<host::WiaService> service;
  std::u16string flatbed;
};

TEST_F(DetectRegionsTest, RecordHoldsThePreviewTwiceAndNoResolution) {
  struct Kind {
    uint16_t bits;
    int32_t channels, sampleBits;
  };
  for (const Kind k : {Kind{1, 1, 1}, Kind{8, 1, 8}, Kind{24, 3, 8}}) {
    // Starts each format with a clean script, so the call count has to be 1 every time. No regions
    // are set: only the record matters here.
    g_script = {};
    const Bmp page = patternPage(9, 4, k.bits);
    ASSERT_EQ(detect(page.file()), S_OK);
    ASSERT_EQ(g_script.calls, 1);
    const SegmentationImage& r = g_script.seen;
    // 24 bits per pixel are described as 3 channels of 8 bits, while 1 and 8 bits are a single
    // channel. Both descriptors have to agree.
    for (const ImageDescriptor& d : {r.source, r.destination}) {
      EXPECT_EQ(d.channels, k.channels) << k.bits;
      EXPECT_EQ(d.bits, k.sampleBits) << k.bits;
      EXPECT_EQ(d.width, 9);
      EXPECT_EQ(d.height, 4);
      EXPECT_EQ(d.resolution, 0u);
      ASSERT_NE(d.pixels, nullptr);
    }
    // Both descriptors share one buffer, so writing through the destination would change the
    // source.
    EXPECT_EQ(r.source.pixels, r.destination.pixels);
    // The lines are handed on top-down.
    EXPECT_EQ(g_script.firstLine, std::vector<uint8_t>(page.line(0), page.line(0) + page.stride()))
        << k.bits;
  }
}

TEST_F(DetectRegionsTest, EachRegionBecomesANamedChildWithItsPlace) {
  // The values are x, y, width, height and the deskew pair. Fractions are cut off, not rounded:
  // 300.7 becomes 300 and 80.99 becomes 80.
  g_script.regions = {{10.9, 20.2, 300.7, 200.5, 0, 200.5}, {-3.5, 400, 120, 80.99, 0, 80}};
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  EXPECT_EQ(
      service->children(flatbed),
      (std::vector<std::u16string>{flatbed + u"\\Sub Region #0", flatbed + u"\\Sub Region #1"}));
  const host::WiaProperties a = child(0), b = child(1);
  EXPECT_EQ(longOf(a, WIA_IPS_XPOS), 10);
  EXPECT_EQ(longOf(a, WIA_IPS_YPOS), 20);
  EXPECT_EQ(longOf(a, WIA_IPS_XEXTENT), 300);
  EXPECT_EQ(longOf(a, WIA_IPS_YEXTENT), 200);
  EXPECT_EQ(longOf(b, WIA_IPS_XPOS), -3);  // towards zero
  EXPECT_EQ(longOf(b, WIA_IPS_YEXTENT), 80);
  // The rest is the parent's, copied.
  EXPECT_EQ(longOf(a, WIA_IPS_XRES), 300);
  EXPECT_EQ(longOf(a, WIA_IPA_DEPTH), 24);
  EXPECT_EQ(std::get<std::u16string>(a.at(WIA_IPA_ITEM_NAME)), u"Sub Region #0");
  EXPECT_EQ(service->itemType(flatbed + u"\\Sub Region #1"), 0x86003);
  // Six values per child in order, each a VT_I4 with first name id 2.
  const PROPID order[] = {WIA_IPS_XPOS,    WIA_IPS_YPOS,     WIA_IPS_XEXTENT,
                          WIA_IPS_YEXTENT, WIA_IPS_DESKEW_X, WIA_IPS_DESKEW_Y};
  const auto& writes = service->propertyWrites();
  // Six values for each of two children. The properties copied from the parent do not show up as
  // writes.
  ASSERT_EQ(writes.size(), 12u);
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].item, flatbed + (i < 6 ? u"\\Sub Region #0" : u"\\Sub Region #1"));
    EXPECT_EQ(writes[i].id, order[i % 6]);
    EXPECT_EQ(writes[i].vt, VT_I4);
    EXPECT_EQ(writes[i].nameFirst, 2u);
  }
}

struct DeskewCase {
  const char* name;
  double width, height, deskewX, deskewY;
  LONG dx, dy;
};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The rows fix these rules: each value is cut to a whole number and kept between 0 and the size
// less 1, and if either ends up 0, both are written as 0. In NarrowRegionLimitsX the width of 3
// limits 7 to 2; in OnePixelWideHasNoTilt the limit is 1 - 1 = 0, which also drops the 40.
const DeskewCase kDeskew[] = {
    {"Upright", 300, 200, 0, 200, 0, 0},
    {"OnlyXIsNoTilt", 300, 200, 5, 0, 0, 0},
    {"NarrowRegionLimitsX", 3, 10, 7, 2, 2, 2},
    {"ShortRegionLimitsY", 100, 4, 9, 30, 9, 3},
    {"InsideTheRegion", 300, 200, 12.9, 150.2, 12, 150},
    {"NegativeIsRaisedToZero", 300, 200, -8, 40, 0, 0},
    {"OnePixelWideHasNoTilt", 1, 200, 5, 40, 0, 0},
    {"NaNIsZero", 300, 200, kNaN, 40, 0, 0},
    {"HugeValuesStopAtTheSize", 300, 200, 1e300, 1e300, 299, 199},
};

class DeskewTest : public DetectRegionsTest, public ::testing::WithParamInterface<DeskewCase> {};

TEST_P(DeskewTest, PairIsLimitedByTheRegion) {
  const DeskewCase& c = GetParam();
  g_script.regions = {{0, 0, c.width, c.height, c.deskewX, c.deskewY}};
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  EXPECT_EQ(longOf(child(0), WIA_IPS_DESKEW_X), c.dx);
  EXPECT_EQ(longOf(child(0), WIA_IPS_DESKEW_Y), c.dy);
}

INSTANTIATE_TEST_SUITE_P(Regions, DeskewTest, ::testing::ValuesIn(kDeskew),
                         [](const auto& i) { return std::string(i.param.name); });

// Converting a double that does not fit into a 32-bit integer is undefined in C++, so RegionLong
// has to limit the value before the conversion. NaN has no nearest bound and becomes 0.
TEST(RegionLongTest, ValuesOutsideTheRangeStopAtItsBounds) {
  EXPECT_EQ(scanseg::RegionLong(kNaN), 0);
  EXPECT_EQ(scanseg::RegionLong(std::numeric_limits<double>::infinity()), INT32_MAX);
  EXPECT_EQ(scanseg::RegionLong(-std::numeric_limits<double>::infinity()), INT32_MIN);
  EXPECT_EQ(scanseg::RegionLong(3e9), INT32_MAX);
  EXPECT_EQ(scanseg::RegionLong(-3e9), INT32_MIN);
  // Just inside the range: the fraction is dropped and the value is not pulled up to the maximum.
  EXPECT_EQ(scanseg::RegionLong(2147483646.7), 2147483646);
  EXPECT_EQ(scanseg::RegionLong(-2.9), -2);
}

TEST_F(DetectRegionsTest, ValuesBeyondTheRangeAreWrittenAsItsBounds) {
  // One region with NaN as x, a y far below the range and a width far above it. The child is still
  // made.
  g_script.regions = {{kNaN, -1e12, 5e9, 40, 0, 40}};
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  EXPECT_EQ(longOf(child(0), WIA_IPS_XPOS), 0);
  EXPECT_EQ(longOf(child(0), WIA_IPS_YPOS), INT32_MIN);
  EXPECT_EQ(longOf(child(0), WIA_IPS_XEXTENT), INT32_MAX);
}

TEST_F(DetectRegionsTest, FailedSegmentationGivesOneChildForTheWholeItem) {
  g_script.answer = E_FAIL;
  // A child starts with a copy of the item's properties. With 33 on the item, the zeros below show
  // that the deskew values are written for this child and not inherited.
  service->setProperty(flatbed, WIA_IPS_DESKEW_X, LONG{33});
  // The failed search is not passed on: the whole-item child stands in for the regions and the
  // call succeeds.
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  ASSERT_EQ(service->children(flatbed),
            (std::vector<std::u16string>{flatbed + u"\\Sub Region #0"}));
  const host::WiaProperties c = child(0);
  EXPECT_EQ(longOf(c, WIA_IPS_DESKEW_X), 0);
  EXPECT_EQ(longOf(c, WIA_IPS_DESKEW_Y), 0);
  EXPECT_EQ(longOf(c, WIA_IPS_XEXTENT), 2550);  // the item's own extent
  EXPECT_EQ(longOf(c, WIA_IPS_YEXTENT), 3508);
  EXPECT_EQ(service->itemType(flatbed + u"\\Sub Region #0"), 0x86003);
}

// A file image of \p bits per pixel without palette, the headers then the lines.
std::vector<uint8_t> unpalettedPreview(uint16_t bits) {
  Bmp page(4, 3, 8);
  page.palette.clear();
  page.bits = bits;
  // Done after the bit depth is set, because the stride follows from it: 4 pixels of 32 bits are
  // 16 bytes a line, 48 for the 3 lines; at 16 bits it is 8 and 24.
  page.lines.assign(page.stride() * 3, 0x40);
  return page.file();
}

TEST_F(DetectRegionsTest, PreviewsWithoutAChannelLayoutAreNotSegmented) {
  // This preview can be read but does not fit the descriptors, so the search skips the
  // segmentation and makes the whole-item child, as it does after a failed one.
  ASSERT_EQ(detect(unpalettedPreview(32)), S_OK);
  EXPECT_EQ(g_script.calls, 0);
  ASSERT_EQ(service->children(flatbed),
            (std::vector<std::u16string>{flatbed + u"\\Sub Region #0"}));
  EXPECT_EQ(longOf(child(0), WIA_IPS_DESKEW_X), 0);
  EXPECT_EQ(longOf(child(0), WIA_IPS_DESKEW_Y), 0);
  // 16-bit file images are refused by the reader already.
  EXPECT_EQ(detect(unpalettedPreview(16)), WIA_ERROR_GENERAL_ERROR);
  EXPECT_EQ(g_script.calls, 0);
}

TEST_F(DetectRegionsTest, NoRegionMakesNoChild) {
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  EXPECT_EQ(g_script.calls, 1);
  // An empty result is an answer, not a failure, so there is no whole-item child either.
  EXPECT_TRUE(service->children(flatbed).empty());
}

TEST_F(DetectRegionsTest, FailedRegionDoesNotHideBehindALaterOne) {
  g_script.regions = {{0, 0, 10, 10, 0, 10}, {20, 0, 10, 10, 0, 10}, {40, 0, 10, 10, 0, 10}};
  host::WiaItemFaults faults;
  // Only the middle child fails. The search goes on to the third region, and that success must not
  // replace the error already noted.
  faults.createChild[u"Sub Region #1"] = E_OUTOFMEMORY;
  service->setItemFaults(flatbed, faults);
  EXPECT_EQ(detect(patternPage(5, 5, 8).file()), E_OUTOFMEMORY);
  // Names follow the index of the region, so the failed one leaves a gap and the third child keeps
  // #2 instead of moving up.
  EXPECT_EQ(
      service->children(flatbed),
      (std::vector<std::u16string>{flatbed + u"\\Sub Region #0", flatbed + u"\\Sub Region #2"}));
  EXPECT_EQ(longOf(child(2), WIA_IPS_XPOS), 40);
}

TEST_F(DetectRegionsTest, WholeItemChildThatCannotBeMadeIsTheAnswer) {
  g_script.answer = E_FAIL;
  host::WiaItemFaults faults;
  faults.createChild[u"Sub Region #0"] = E_ACCESSDENIED;
  service->setItemFaults(flatbed, faults);
  // The error from making the child is returned, not the E_FAIL of the segmentation that led to
  // it.
  EXPECT_EQ(detect(patternPage(5, 5, 8).file()), E_ACCESSDENIED);
  EXPECT_TRUE(service->children(flatbed).empty());
}

TEST_F(DetectRegionsTest, ArgumentsAndItemFailures) {
  const std::vector<uint8_t> preview = patternPage(5, 5, 8).file();
  IWiaItem2* item = service->item(flatbed);
  EXPECT_EQ(scanseg::DetectItemRegions(nullptr, item, &Scripted), E_INVALIDARG);
  IStream* input = host::streamOf(preview);
  EXPECT_EQ(scanseg::DetectItemRegions(input, nullptr, &Scripted), E_INVALIDARG);
  input->Release();
  item->Release();

  host::WiaItemFaults faults;
  // An error while asking for the item's type goes back to the caller unchanged.
  faults.itemType = E_ACCESSDENIED;
  service->setItemFaults(flatbed, faults);
  EXPECT_EQ(detect(preview), E_ACCESSDENIED);
  service->setItemFaults(flatbed, {});
  // A root flag on any item is refused; a folder that is no root is looked at.
  service->setItemType(flatbed, WiaItemTypeRoot | WiaItemTypeImage);
  EXPECT_EQ(detect(preview), E_INVALIDARG);
  service->setItemType(flatbed, WiaItemTypeFolder);
  EXPECT_EQ(detect(preview), S_OK);
  // Only the folder got as far as the segmentation; the calls refused before it never reached it.
  EXPECT_EQ(g_script.calls, 1);
}

TEST_F(DetectRegionsTest, ResolutionsAreReadAndMayBeMissing) {
  ASSERT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  // Each resolution is read once, horizontal first. They are optional: without them the second
  // search below succeeds and reaches the segmentation as well.
  EXPECT_EQ(service->propertyReads(), (std::vector<PROPID>{WIA_IPS_XRES, WIA_IPS_YRES}));
  service->removeProperty(flatbed, WIA_IPS_XRES);
  service->removeProperty(flatbed, WIA_IPS_YRES);
  EXPECT_EQ(detect(patternPage(5, 5, 8).file()), S_OK);
  EXPECT_EQ(g_script.calls, 2);
}

TEST_F(DetectRegionsTest, UnreadablePreviewsGiveTheGeneralErrorAndNoChild) {
  std::vector<uint8_t> damaged = patternPage(5, 5, 8).file();
  damaged[0] = 'X';  // no "BM"
  std::vector<uint8_t> cut = patternPage(5, 5, 8).file();
  // One byte short of the last line, so the headers are intact and only the length is wrong. The
  // third preview in the loop is an empty stream.
  cut.resize(cut.size() - 1);
  for (const auto& preview : {damaged, cut, std::vector<uint8_t>{}}) {
    EXPECT_EQ(detect(preview), WIA_ERROR_GENERAL_ERROR);
    // Reading fails before the segmentation is called, and unlike a failed segmentation it does
    // not lead to a whole-item child.
    EXPECT_EQ(g_script.calls, 0);
    EXPECT_TRUE(service->children(flatbed).empty());
  }
}

}  // namespace scanseg_detect_test
