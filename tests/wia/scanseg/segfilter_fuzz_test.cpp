// tests/wia/scanseg/segfilter_fuzz_test.cpp - random and cut previews through the loaded
// segmentation filter: it answers a result, makes children only when it read a preview, and
// never touches memory outside its blocks (the sanitizer build checks the last)

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/bmp_file.h"
#include "support/wia_filter_module.h"
#include "vek/support/vek_test_raster.h"

namespace scanseg_fuzz_test {

using qvtest::Bmp;

class SegFilterFuzzTest : public qvtest::WiaSegmentationServiceTest {
 protected:
  SegFilterFuzzTest() : WiaSegmentationServiceTest(QV_SCANSEG_LIBRARY) {}

  // One run on a new item; checks the result and the children it left.
  void run(const std::vector<uint8_t>& preview) {
    std::u16string name = u"Flatbed";
    for (char c : std::to_string(next++)) name.push_back(static_cast<char16_t>(c));
    const std::u16string item = service->addItem(name, WIA_CATEGORY_FLATBED);
    const HRESULT hr = service->detectRegions(item, preview);
    const size_t children = service->children(item).size();
    if (hr == WIA_ERROR_GENERAL_ERROR) {
      EXPECT_EQ(children, 0u);
      ++refused;
    } else {
      EXPECT_EQ(hr, S_OK);
      if (children > 0) ++withChildren;
    }
  }
  int next = 0;
  int refused = 0, withChildren = 0;
};

TEST_F(SegFilterFuzzTest, EveryCutOfAPreviewIsRefused) {
  for (uint16_t bits : {1, 8, 24}) {
    const std::vector<uint8_t> file = qvtest::patternPage(21, 6, bits).file();
    for (size_t n = 0; n < file.size(); ++n) {
      const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(n));
      EXPECT_EQ(service->detectRegions(service->addItem(u"Cut", WIA_CATEGORY_FLATBED), cut),
                WIA_ERROR_GENERAL_ERROR)
          << bits << " bits, " << n << " bytes";
      if (HasFailure()) return;
    }
  }
}

TEST_F(SegFilterFuzzTest, FlippedBytesAndRandomDocuments) {
  std::mt19937 rng(20261216);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const uint16_t kinds[] = {1, 8, 24};
  for (int round = 0; round < 60; ++round) {
    // A small glass with a few documents anywhere, some beyond its edges.
    const int w = pick(100, 180), h = pick(100, 180);
    vek::test::Page page =
        vek::test::platenPreview(static_cast<uint64_t>(w), static_cast<uint64_t>(h), pick(0, 4));
    for (int d = pick(0, 3); d > 0; --d)
      page.fill(vek::test::tiltedRectangle(pick(-20, w + 20), pick(-20, h + 20), pick(2, w),
                                           pick(2, h), pick(-30, 30)),
                static_cast<uint8_t>(pick(0, 255)));
    const uint16_t bits = kinds[round % 3];
    Bmp bmp(w, h, bits);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t v = page.pixels[static_cast<size_t>(y * w + x)];
        if (bits == 8) bmp.line(y)[x] = v;
        if (bits == 24)
          for (int c = 0; c < 3; ++c) bmp.line(y)[3 * x + c] = static_cast<uint8_t>(v ^ (c * 7));
        if (bits == 1 && v > 200) bmp.line(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    std::vector<uint8_t> file = bmp.file(round % 2 == 1);
    // Most rounds break a header byte or a pixel byte or two.
    for (int i = round % 5 == 0 ? 0 : pick(1, 3); i > 0; --i) {
      const size_t at = pick(0, 1) == 0
                            ? static_cast<size_t>(pick(0, 53))
                            : static_cast<size_t>(pick(0, static_cast<int>(file.size()) - 1));
      file[at] = static_cast<uint8_t>(pick(0, 255));
    }
    run(file);
    if (HasFailure()) return;
  }
  // The rounds reach both the reader's refusals and the children.
  EXPECT_GT(refused, 0);
  EXPECT_GT(withChildren, 0);
}

}  // namespace scanseg_fuzz_test
