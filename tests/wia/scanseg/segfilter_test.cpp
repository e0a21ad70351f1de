// tests/wia/scanseg/segfilter_test.cpp - the segmentation filter as the WIA service drives it:
// scanseg loaded through DllGetClassObject, drawn 75 dpi previews segmented by scanip and
// their documents made child items of the flatbed item

#include "scanseg/segfilter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/stream.h"
#include "host/wia.h"
#include "support/bmp_file.h"
#include "support/wia_filter_module.h"
#include "vek/support/vek_test_raster.h"
#include "win/com.h"

namespace scanseg_filter_test {

using qvtest::Bmp;
using vek::test::Page;
using vek::test::tiltedRectangle;

// 620 / 75 is 8.27 inches and 877 / 75 is 11.69 inches, an A4 page.
constexpr int32_t kGlassWidth = 620, kGlassHeight = 877;  // the glass at 75 dpi
constexpr uint8_t kPaper = 250;

/// \p page as a BMP of \p bits per pixel: 8-bit gray, 24-bit with equal channels, or 1 bit
/// (white where the page is lighter than the middle).
Bmp bmpOf(const Page& page, uint16_t bits) {
  // Light pixels only set bits and dark ones write nothing, so the 1-bit case relies on the new
  // bitmap's rows being zero. The leftmost pixel is the highest bit: x = 10 goes to byte 1 with
  // mask 0x80 >> 2 = 0x20.
  Bmp b(static_cast<int32_t>(page.width), static_cast<int32_t>(page.height), bits);
  for (int32_t y = 0; y < b.height; ++y) {
    for (int32_t x = 0; x < b.width; ++x) {
      const uint8_t v = page.pixels[static_cast<uint64_t>(y) * page.width + x];
      if (bits == 8) b.line(y)[x] = v;
      if (bits == 24)
        for (int c = 0; c < 3; ++c) b.line(y)[3 * x + c] = v;
      if (bits == 1 && v >= 128) b.line(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return b;
}

/// The glass with two upright documents, the second one below and right of the first.
Page twoDocuments(double firstDegrees = 0) {
  // The rectangles are given by centre and size. The first spans 170 - 110 = 60 and 160 - 80 = 80
  // at its top left, the second 400 - 130 = 270 and 560 - 150 = 410; the tests expect these
  // corners. A change here has to be carried over to them. Only the first document can be tilted.
  Page page = vek::test::platenPreview(kGlassWidth, kGlassHeight, 1);
  page.fill(tiltedRectangle(170, 160, 220, 160, firstDegrees), kPaper);
  page.fill(tiltedRectangle(400, 560, 260, 300, 0), kPaper);
  return page;
}

// A missing property gives -999, which none of the expected values equals, so the comparison fails
// with a readable number. A property of another type makes std::get throw.
LONG longOf(const host::WiaProperties& p, PROPID id) {
  auto it = p.find(id);
  return it != p.end() ? std::get<LONG>(it->second) : -999;
}

class SegFilterTest : public qvtest::WiaSegmentationServiceTest {
 protected:
  SegFilterTest() : WiaSegmentationServiceTest(QV_SCANSEG_LIBRARY) {}
  // Adds a single digit, so it holds for indexes 0 to 9, and names children of the fixture's
  // flatbed item only.
  std::u16string childName(int i) const {
    return flatbed + u"\\Sub Region #" + std::u16string(1, static_cast<char16_t>(u'0' + i));
  }
  /// The regions scanip itself finds on \p bmp.
  static std::vector<SegmentationRegion> regionsOf(Bmp& bmp) {
    // Calls scanip directly, without the filter or the service, to get reference values for the
    // same pixels. Source and destination describe one shared buffer, which is why the bitmap is
    // taken as non-const.
    SegmentationImage image{};
    image.source = {bmp.lines.data(), bmp.bits == 24 ? 3 : 1, 8, bmp.width, bmp.height, 0, 0, 0};
    image.destination = image.source;
    int32_t count = 0;
    SegmentationRegion* regions = nullptr;
    EXPECT_EQ(scanseg::LinkedSegmentation()(&image, &count, &regions), S_OK);
    // The regions come in a COM task allocation that the caller owns, so they are copied out
    // before it is freed. If the call fails and leaves count and pointer alone, the result is an
    // empty vector.
    std::vector<SegmentationRegion> out(regions, regions + count);
    CoTaskMemFree(regions);
    return out;
  }
};

TEST_F(SegFilterTest, TwoDocumentsBecomeTwoChildrenWithTheirPlaces) {
  for (uint16_t bits : {8, 24}) {
    SCOPED_TRACE(bits);
    // Each depth gets its own item, Flatbed8 and Flatbed4 (24 % 10), so the children of one pass
    // cannot be counted in the other.
    const std::u16string item =
        service->addItem(u"Flatbed" + std::u16string(1, u'0' + bits % 10), WIA_CATEGORY_FLATBED);
    const Bmp preview = bmpOf(twoDocuments(), bits);
    ASSERT_EQ(service->detectRegions(item, preview.file()), S_OK);
    ASSERT_EQ(service->children(item),
              (std::vector<std::u16string>{item + u"\\Sub Region #0", item + u"\\Sub Region #1"}));
    // The drawn boxes: (60, 80) 220 x 160 and (270, 410) 260 x 300.
    const LONG expected[2][4] = {{60, 80, 220, 160}, {270, 410, 260, 300}};
    for (int i = 0; i < 2; ++i) {
      const host::WiaProperties p =
          service->properties(item + u"\\Sub Region #" + std::u16string(1, u'0' + i));
      // Edges are found from the pixels, so a box may be up to 3 pixels away from the drawn one.
      EXPECT_NEAR(longOf(p, WIA_IPS_XPOS), expected[i][0], 3) << i;
      EXPECT_NEAR(longOf(p, WIA_IPS_YPOS), expected[i][1], 3) << i;
      EXPECT_NEAR(longOf(p, WIA_IPS_XEXTENT), expected[i][2], 3) << i;
      EXPECT_NEAR(longOf(p, WIA_IPS_YEXTENT), expected[i][3], 3) << i;
      // Upright: scanip's pair (0, height) is no tilt.
      EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_X), 0) << i;
      EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_Y), 0) << i;
      EXPECT_EQ(longOf(p, WIA_IPS_XRES), 300) << i;  // copied from the flatbed item
    }
  }
}

TEST_F(SegFilterTest, ChildrenCarryScanipsRegionsTruncated) {
  // The tilt gives the first document a deskew pair to compare; the second stays upright.
  Bmp preview = bmpOf(twoDocuments(-4), 8);
  ASSERT_EQ(service->detectRegions(flatbed, preview.file()), S_OK);
  // Both paths see the same pixels, so the values are compared exactly, and region i has to be
  // child i. An ASSERT on both sizes guards the indexing below.
  const std::vector<SegmentationRegion> regions = regionsOf(preview);
  ASSERT_EQ(regions.size(), 2u);
  ASSERT_EQ(service->children(flatbed).size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const SegmentationRegion& r = regions[static_cast<size_t>(i)];
    const host::WiaProperties p = service->properties(childName(i));
    // The fraction is dropped, not rounded: 60.9 would become 60.
    EXPECT_EQ(longOf(p, WIA_IPS_XPOS), static_cast<LONG>(std::trunc(r.left)));
    EXPECT_EQ(longOf(p, WIA_IPS_YPOS), static_cast<LONG>(std::trunc(r.top)));
    EXPECT_EQ(longOf(p, WIA_IPS_XEXTENT), static_cast<LONG>(std::trunc(r.width)));
    EXPECT_EQ(longOf(p, WIA_IPS_YEXTENT), static_cast<LONG>(std::trunc(r.height)));
  }
  // The tilted one keeps its pair, which lies inside its region.
  const SegmentationRegion& tilted = regions[0];
  // Keeps the comparison below meaningful: with a pair of zero, a child that had lost its tilt
  // would pass as well.
  ASSERT_GT(tilted.deskew_x, 1);
  ASSERT_LT(tilted.deskew_x, tilted.width - 1);
  ASSERT_LT(tilted.deskew_y, tilted.height - 1);
  const host::WiaProperties p = service->properties(childName(0));
  EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_X), static_cast<LONG>(tilted.deskew_x));
  EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_Y), static_cast<LONG>(tilted.deskew_y));
}

TEST_F(SegFilterTest, OneBitPreviewGetsTheWholeItemChild) {
  const Bmp preview = bmpOf(twoDocuments(), 1);
  // Non-zero values on the parent show that the child's zeros are set for it and not copied from
  // the item.
  service->setProperty(flatbed, WIA_IPS_DESKEW_X, LONG{12});
  service->setProperty(flatbed, WIA_IPS_DESKEW_Y, LONG{40});
  ASSERT_EQ(service->detectRegions(flatbed, preview.file()), S_OK);
  ASSERT_EQ(service->children(flatbed), (std::vector<std::u16string>{childName(0)}));
  const host::WiaProperties p = service->properties(childName(0));
  EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_X), 0);
  EXPECT_EQ(longOf(p, WIA_IPS_DESKEW_Y), 0);
  // The preview is only 620 pixels wide, so this extent cannot be a region found in it.
  EXPECT_EQ(longOf(p, WIA_IPS_XEXTENT), 2550);
}

TEST_F(SegFilterTest, EmptyGlassGivesNoChild) {
  // The same background as in the other tests but without documents. The answer is success with no
  // children, unlike the 1-bit preview, which gets one child for the whole item.
  const Bmp preview = bmpOf(vek::test::platenPreview(kGlassWidth, kGlassHeight, 1), 8);
  EXPECT_EQ(service->detectRegions(flatbed, preview.file()), S_OK);
  EXPECT_TRUE(service->children(flatbed).empty());
}

TEST_F(SegFilterTest, RootItemIsRefusedBeforeItsStreamIsRead) {
  const std::vector<uint8_t> file = bmpOf(twoDocuments(), 8).file();
  IStream* input = host::streamOf(file);
  LARGE_INTEGER none{};
  ULARGE_INTEGER at{};
  LARGE_INTEGER end{};
  end.QuadPart = 100;
  // The stream is parked at 100, a place where neither a read nor a rewind would leave it.
  ASSERT_EQ(input->Seek(end, STREAM_SEEK_SET, nullptr), S_OK);
  // Clears the record so that only reads made during the call below are counted.
  service->clearPropertyReads();
  EXPECT_EQ(service->detectRegions(service->rootName(), {}, input), E_INVALIDARG);
  // Moving by zero from the current place changes nothing and reports the position.
  ASSERT_EQ(input->Seek(none, STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 100u);  // not moved
  EXPECT_TRUE(service->propertyReads().empty());
  EXPECT_EQ(service->children(service->rootName()).size(), 1u);  // the flatbed only
  input->Release();
  EXPECT_EQ(service->detectRegions(u"no such item", file), E_INVALIDARG);
}

TEST_F(SegFilterTest, DamagedFileHeaderGivesTheGeneralErrorAndNoChild) {
  std::vector<uint8_t> file = bmpOf(twoDocuments(), 8).file();
  // Byte 10 is the low byte of the little-endian pixel offset in the BMP file header, so the rest
  // of the header stays intact and the offset moves by 255 at most.
  file[10] = 0xFF;  // the pixel offset beyond the file
  EXPECT_EQ(service->detectRegions(flatbed, file), WIA_ERROR_GENERAL_ERROR);
  EXPECT_TRUE(service->children(flatbed).empty());
}

TEST_F(SegFilterTest, NullStreamIsRefused) {
  IWiaItem2* item = service->item(flatbed);
  // Calls the filter directly. The item is a real one, so the null stream is the only reason to
  // refuse; the reference to the item is released by the test.
  EXPECT_EQ(service->segmentationFilter()->DetectRegions(0, nullptr, item), E_INVALIDARG);
  item->Release();
}

}  // namespace scanseg_filter_test
