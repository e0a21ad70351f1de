// tests/wia/scanfilt/filter_fuzz_test.cpp - random and cut pages and random item settings:
// the core and the filter answer a result, write a whole BMP or nothing, and never touch
// memory outside their blocks (the sanitizer build checks the last)

#include <gtest/gtest.h>

#include <random>

#include "host/module.h"
#include "host/wia.h"
#include "scanfilt/filter_image.h"
#include "support/bmp_file.h"

namespace scanfilt_fuzz_test {

using qvtest::patternPage;

// Feeds damaged pages and out-of-range settings to the scan filter and checks that its answer
// agrees with what it left behind. Two tests call the core through runCore, which compares the
// result code, the written count and the destination stream. The third loads the filter library
// into a host service, sets random item properties and sends one good page through transfer and
// preview. Random values come from fixed seeds, so a failing round can be run again. The tests
// share only the fixture's host reset.
class FilterFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  // One run of the core; checks what it leaves in the destination.
  void runCore(const std::vector<uint8_t>& page, const scanfilt::FilterImageSettings& s,
               const scanfilt::FilterCrop& crop) {
    IStream* source = host::streamOf(page);
    IStream* destination = host::streamOf({});
    // Starts at 1 so that the zero expected after a failure must come from the core.
    ULONG64 written = 1;
    const HRESULT hr = scanfilt::ProcessFilterImage(s, source, destination, &written, crop);
    const std::vector<uint8_t> out = host::streamBytes(destination);
    // S_OK alone counts as success. Other codes, S_FALSE among them, must leave the stream empty
    // and the count at 0.
    if (hr == S_OK) {
      // A fatal assertion leaves runCore only, which is why the callers look at HasFatalFailure
      // after it.
      ASSERT_TRUE(qvtest::parseBmp(out)) << "an S_OK result is a whole BMP";
      EXPECT_EQ(written, out.size());
    } else {
      EXPECT_EQ(written, 0u);
      EXPECT_TRUE(out.empty()) << std::hex << hr;
    }
    source->Release();
    destination->Release();
  }
};

TEST_F(FilterFuzzTest, EveryCutOfAPageIsRefused) {
  scanfilt::FilterImageSettings s;
  s.depth = 8;
  const std::vector<uint8_t> page = patternPage(7, 3, 8).file();
  // Starts with an empty stream and ends one byte short of the page, so the cuts fall in the
  // headers, the palette and the pixels.
  for (size_t n = 0; n < page.size(); ++n) {
    runCore(std::vector<uint8_t>(page.begin(), page.begin() + static_cast<ptrdiff_t>(n)), s, {});
    if (HasFatalFailure()) return;
  }
}

TEST_F(FilterFuzzTest, FlippedBytesAndRandomSettings) {
  std::mt19937 rng(20261216);
  // Both ends are included, so pick(0, 4) can index all five depths below.
  auto pick = [&](LONG lo, LONG hi) { return std::uniform_int_distribution<LONG>(lo, hi)(rng); };
  const uint16_t kinds[] = {1, 8, 24};
  for (int round = 0; round < 400; ++round) {
    const uint16_t bits = kinds[round % 3];
    std::vector<uint8_t> page = patternPage(pick(1, 19), pick(1, 13), bits).file();
    // One round in four keeps its page intact, so that random settings also meet a valid file and
    // get past the reader.
    const int flips = round % 4 == 0 ? 0 : pick(1, 4);
    for (int i = 0; i < flips; ++i)
      page[static_cast<size_t>(pick(0, static_cast<LONG>(page.size()) - 1))] ^=
          static_cast<uint8_t>(1u << pick(0, 7));
    scanfilt::FilterImageSettings s;
    // The page's own depth stands here twice, since it is also one of 1, 8 and 24. That raises the
    // share of accepted rounds: for a 24-bit page, three of the five entries are 24 or 1.
    const LONG depths[] = {bits, 1, 8, 24, 0};
    s.depth = depths[pick(0, 4)];
    // The ranges from here on reach past the valid values on purpose, for example rotation -1 and
    // 4 or negative erase widths.
    s.brightness = pick(-3000, 3000);
    s.contrast = pick(-3000, 3000);
    s.rotation = pick(-1, 4);
    s.dataType = pick(0, 3);
    s.xResolution = pick(0, 1200);
    s.edgeErase = pick(0, 1);
    s.eraseTopBottom = pick(-10, 400);
    s.eraseLeftRight = pick(-10, 400);
    s.eraseCentre = pick(-10, 400);
    if (round % 5 == 0) s.deskewX = pick(-40, 40), s.deskewY = pick(-40, 40);
    scanfilt::FilterCrop crop;
    // The rectangle may start off the page, have a negative size or reach past the edges; the
    // other rounds keep the default crop, the whole page.
    if (round % 3 == 0) crop = {pick(-5, 20), pick(-5, 20), pick(-3, 25), pick(-3, 25)};
    runCore(page, s, crop);
    if (HasFatalFailure()) return;
  }
}

inline constexpr char16_t kPath[] = u"C:\\Windows\\System32\\scanfilt.dll";
inline constexpr CLSID kFilterClass = {
    0x4171EC10, 0xED95, 0x4EA6, {0xB9, 0xBA, 0xA1, 0xA7, 0x3A, 0x05, 0x7A, 0x5D}};

TEST_F(FilterFuzzTest, RandomItemPropertiesThroughTheFilter) {
  ASSERT_TRUE(host::installLibrary(QV_SCANFILT_LIBRARY, kPath));
  host::WiaService service;
  // The library must be installed under this path first, and the item is added and initialized
  // before properties are set on it.
  ASSERT_EQ(service.loadFilter(kPath, kFilterClass), S_OK);
  const std::u16string item = service.addItem(u"Flatbed", WIA_CATEGORY_FLATBED);
  ASSERT_EQ(service.initialize(item), S_OK);
  std::mt19937 rng(77);
  const PROPID longs[] = {6154, 6155, 6157,  6162,  6163,  6151,  6152,  4104, 4103,
                          6147, 4121, 71703, 71692, 71693, 71694, 71695, 6149, 6150};
  const std::vector<uint8_t> page = patternPage(9, 6, 24).file();
  for (int round = 0; round < 150; ++round) {
    for (int i = 0; i < 3; ++i) {
      const PROPID id = longs[rng() % std::size(longs)];
      // Three values in four fall between -1000 and 999, near plausible settings; the rest draw on
      // the full 32 bits.
      const LONG v = static_cast<LONG>(rng() % 4 == 0 ? rng() : rng() % 2000) - 1000;
      if (rng() % 10 == 0)
        service.setProperty(item, id, std::u16string(u"text"));  // a value of the wrong kind
      else
        service.setProperty(item, id, v);
    }
    if (round % 10 == 9) service.initialize(item);  // clears the error flag
    const host::WiaPageResult r = service.transferPage(item, page);
    const auto& pages = service.application().pages;
    // A page is expected only if the application handed out a stream and its last message was
    // answered with S_OK; other rounds may end without one.
    if (r.getNextStream == S_OK && !r.messageAnswers.empty() && r.messageAnswers.back() == S_OK) {
      ASSERT_TRUE(qvtest::parseBmp(pages.back()));
    }
    const RECT extents{0, 0, 9, 6};
    // The answer is not checked; the call is made for its memory accesses. The extents match the 9
    // x 6 page.
    service.preview(item, extents, page);
  }
  service.unloadFilter();
}

}  // namespace scanfilt_fuzz_test
