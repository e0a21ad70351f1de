// tests/wia/scanfilt/filter_image_test.cpp - ProcessFilterImage over the linked scanip: the
// write-out, depth 1, quarter turns, the record of ImageProcessing, crop and deskew choice,
// colour conversion and the failures

#include "scanfilt/filter_image.h"

#include <gtest/gtest.h>

#include "host/icm.h"
#include "host/stream.h"
#include "host/system.h"
#include "qvwia/dib_stream.h"
#include "support/bmp_file.h"
#include "win/error.h"
#include "win/wia.h"

namespace scanfilt_core_test {

using qvtest::Bmp;
using qvtest::patternPage;
using scanfilt::FilterCrop;
using scanfilt::FilterImageSettings;

// The calls the core makes into scanip, forwarded to the linked exports.
struct ScanipCalls {
  // Calls since the last SetUp; a test that runs the core twice sees the sum.
  int clip = 0, deskew = 0, process = 0;
  std::vector<int32_t> clipArgs;  // left, top, width, height of the last crop call
  // A copy of the last record passed. Its pixel pointers lead into the core's own block, so the
  // tests compare them and do not read through them.
  ImageProcessingParam record{};
  HRESULT clipAnswer = S_OK;   // S_OK: the export's own
  int32_t processAnswer = -1;  // -1: the export's own
};
// Global because the entries are plain function pointers with no context argument to carry it.
ScanipCalls g_calls;

// Copies the record before forwarding it, so the tests see the fields as the core filled them,
// whatever the export does to them later. An answer of 0 or more is returned without running the
// export, which leaves the pixels as they were.
int32_t RecordProcessing(ImageProcessingParam* p) {
  ++g_calls.process;
  g_calls.record = *p;
  if (g_calls.processAnswer >= 0) return g_calls.processAnswer;
  return scanfilt::LinkedScanipEntries().imageProcessing(p);
}
// Shares clipArgs and clipAnswer with RecordClip, so the two counters tell which of the two calls
// was made. Of the arguments only the rectangle is kept, not the deskew offsets.
HRESULT RecordDeskew(const void* src, int32_t w, int32_t h, int32_t bits, int32_t ch, void* dst,
                     int32_t l, int32_t t, int32_t rw, int32_t rh, int32_t dx, int32_t dy,
                     int32_t* ow, int32_t* oh) {
  ++g_calls.deskew;
  g_calls.clipArgs = {l, t, rw, rh};
  if (g_calls.clipAnswer != S_OK) return g_calls.clipAnswer;
  return scanfilt::LinkedScanipEntries().clipDeskewImage(src, w, h, bits, ch, dst, l, t, rw, rh, dx,
                                                         dy, ow, oh);
}
// The plain crop without offsets. A clipAnswer other than S_OK ends it before the export touches
// the destination.
HRESULT RecordClip(const void* src, int32_t w, int32_t h, int32_t bits, int32_t ch, void* dst,
                   int32_t l, int32_t t, int32_t rw, int32_t rh) {
  ++g_calls.clip;
  g_calls.clipArgs = {l, t, rw, rh};
  if (g_calls.clipAnswer != S_OK) return g_calls.clipAnswer;
  return scanfilt::LinkedScanipEntries().imageClip(src, w, h, bits, ch, dst, l, t, rw, rh);
}
// Passed to ProcessFilterImage in place of its default entries; the order is processing, deskew,
// clip.
const scanfilt::ScanipEntries kRecording{&RecordProcessing, &RecordDeskew, &RecordClip};

// Holds the settings, the destination stream and the written count for one test. The settings
// start out matching a 24-bit page with colour conversion off, so a test changes just what it is
// about; tests with 8-bit pages must set the depth themselves or the core refuses the page.
class FilterImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_calls = ScanipCalls{};
    settings.depth = 24;
    settings.xResolution = 300;
    settings.colorConversionOff = 1;
  }
  void TearDown() override {
    // Null when the test has not run the core, so the release is conditional.
    if (destination != nullptr) destination->Release();
  }

  /// Runs the core on \p page into a fresh destination (holding \p before first).
  HRESULT run(const std::vector<uint8_t>& page, const FilterCrop& crop = {},
              std::vector<uint8_t> before = {}) {
    // A test may call run several times. The stream of the run before goes here, so output() shows
    // the last run alone.
    if (destination != nullptr) destination->Release();
    destination = host::streamOf(before);
    IStream* source = host::streamOf(page);
    const HRESULT hr =
        scanfilt::ProcessFilterImage(settings, source, destination, &written, crop, kRecording);
    // The source is done with after the call, while the destination stays open for output() and is
    // released by the next run or by TearDown.
    source->Release();
    return hr;
  }
  // Returns the whole stream, including bytes that stood there before the run.
  std::vector<uint8_t> output() const { return host::streamBytes(destination); }

  FilterImageSettings settings;
  IStream* destination = nullptr;
  // A start value no run here produces, so a 0 after a failure is known to be set by the core.
  ULONG64 written = 99;
};

TEST_F(FilterImageTest, BottomUpColourPageComesOutTopDownWithTheSamePixels) {
  const Bmp page = patternPage(5, 3, 24);
  const std::vector<uint8_t> before = {'a', 'b', 'c'};
  ASSERT_EQ(run(page.file(), {}, before), S_OK);
  std::vector<uint8_t> out = output();
  ASSERT_EQ(out.size(), 3u + 54 + 16 * 3);  // appended at the end, line 5 x 3 bytes -> 16
  EXPECT_TRUE(std::equal(before.begin(), before.end(), out.begin()));
  // The offsets in the headers count from the start of the BMP, not of the stream, so the three
  // older bytes go before parsing.
  out.erase(out.begin(), out.begin() + 3);
  const auto h = qvtest::bmpHeaders(out);
  EXPECT_EQ(h->type, 0x4D42);
  EXPECT_EQ(h->fileSize, 54u + 48);
  EXPECT_EQ(h->offBits, 54u);
  EXPECT_EQ(h->width, 5);
  EXPECT_EQ(h->height, -3);  // top-down
  EXPECT_EQ(h->bits, 24);
  EXPECT_EQ(h->sizeImage, 48u);
  EXPECT_EQ(written, 54u + 48);
  auto back = qvtest::parseBmp(out);
  ASSERT_TRUE(back);
  // The file's line order has changed but the parsed lines are in picture order, so they can be
  // compared directly.
  EXPECT_EQ(back->lines, page.lines);
  EXPECT_EQ(g_calls.clip + g_calls.deskew, 0);
}

TEST_F(FilterImageTest, TopDownPageKeepsItsLineOrder) {
  const Bmp page = patternPage(4, 3, 8);
  settings.depth = 8;
  // The file already has a negative height here; turning its lines over as for a bottom-up page
  // would put the picture upside down.
  ASSERT_EQ(run(page.file(/*topDown=*/true)), S_OK);
  auto back = qvtest::parseBmp(output());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lines, page.lines);
  EXPECT_EQ(back->palette, page.palette);
}

TEST_F(FilterImageTest, GrayAtDepthOneGivesA1BitFileWithABlackAndWhitePalette) {
  Bmp page(16, 4, 8);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) page.line(y)[x] = x < 8 ? 0 : 255;  // dark left, paper right
  settings.depth = 1;
  ASSERT_EQ(run(page.file()), S_OK);
  const std::vector<uint8_t> out = output();
  const auto h = qvtest::bmpHeaders(out);
  // 16 pixels take 2 bytes, filled up to a 4-byte line, so four lines make 16 bytes. They start at
  // 62: 54 bytes of headers and two palette entries of 4. The 8-bit page has 256 entries, so its
  // pixels start at 54 + 1024 = 1078.
  ASSERT_EQ(out.size(), 62u + 4 * 4);
  EXPECT_EQ(h->offBits, 62u);
  EXPECT_EQ(h->fileSize, 78u);
  EXPECT_EQ(h->bits, 1);
  EXPECT_EQ(h->clrUsed, 2u);
  EXPECT_EQ(h->sizeImage, 16u);
  EXPECT_EQ(h->height, -4);
  const uint8_t palette[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
  EXPECT_EQ(0, std::memcmp(out.data() + 54, palette, 8));
  auto back = qvtest::parseBmp(out);
  ASSERT_TRUE(back);
  // The 1-bit pixels are written where a 1-bit file has them, 62 bytes into the block.
  EXPECT_EQ(static_cast<uint8_t*>(g_calls.record.source.pixels) -
                static_cast<uint8_t*>(g_calls.record.destination.pixels),
            1078 - 62);
  for (int32_t y = 0; y < 4; ++y) {
    // The dark half is palette entry 0 (black), the paper entry 1 (white).
    EXPECT_EQ(back->at(2, y), 0) << y;
    EXPECT_EQ(back->at(12, y), 1) << y;
  }
  // The destination of the record describes the 1-bit result, although the source page has 8 bits.
  EXPECT_EQ(g_calls.record.destination.channels, 1);
  EXPECT_EQ(g_calls.record.destination.bits, 1);
}

// rotation is the item's setting, degrees the angle expected in the record for ImageProcessing.
struct TurnCase {
  const char* name;
  LONG rotation;
  int32_t degrees;
};
// The settings 1 and 3 come out as 270 and 90, not the other way round, because the lines are
// passed top-down. A value outside the known turns, such as 7, leaves the page as it is.
constexpr TurnCase kTurns[] = {{"Rotation1Is270", 1, 270},
                               {"Rotation3Is90", 3, 90},
                               {"Rotation2Is180", 2, 180},
                               {"Rotation0None", 0, 0},
                               {"Rotation7None", 7, 0}};

class FilterTurnTest : public FilterImageTest, public ::testing::WithParamInterface<TurnCase> {};

// (x, y) of the source lands at the turned position. ImageProcessing takes its angle for a
// bottom-up picture (unmirrored, its 90 turns the memory lines counter-clockwise); the core
// hands it top-down lines, so the record's 270 turns the page clockwise as it is shown and
// 90 counter-clockwise.
TEST_P(FilterTurnTest, TurnsThePageAndSwapsItsSize) {
  const TurnCase& c = GetParam();
  // Unequal sides make a missing swap of width and height show up.
  const int32_t w = 4, h = 5;
  const Bmp page = patternPage(w, h, 8);
  settings.depth = 8;
  settings.rotation = c.rotation;
  ASSERT_EQ(run(page.file()), S_OK);
  EXPECT_EQ(g_calls.record.rotation, c.degrees);
  // The source keeps the size before the turn; only the result has its sides swapped.
  EXPECT_EQ(g_calls.record.source.width, w);
  EXPECT_EQ(g_calls.record.source.height, h);
  auto out = qvtest::parseBmp(output());
  ASSERT_TRUE(out);
  const bool quarter = c.degrees == 90 || c.degrees == 270;
  ASSERT_EQ(out->width, quarter ? h : w);
  ASSERT_EQ(out->height, quarter ? w : h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t tx = x, ty = y;
      // For the corner (0, 0) of this 4 x 5 page: 270 moves it to (4, 0), the top right, 180 to
      // (3, 4) and 90 to (0, 3), the bottom left.
      if (c.degrees == 270) tx = h - 1 - y, ty = x;
      if (c.degrees == 180) tx = w - 1 - x, ty = h - 1 - y;
      if (c.degrees == 90) tx = y, ty = w - 1 - x;
      ASSERT_EQ(out->at(tx, ty), page.at(x, y)) << x << "," << y;
    }
}
INSTANTIATE_TEST_SUITE_P(Wia, FilterTurnTest, ::testing::ValuesIn(kTurns),
                         [](const auto& i) { return std::string(i.param.name); });

// 4 x 5 grey: 5 lines of 4 bytes (20) turn into 4 lines of 8 bytes (32); the larger block is
// 1078 + 32 bytes against the page's 1098.
TEST_F(FilterImageTest, QuarterTurnFailsWhenTheLargerBlockCannotBeHad) {
  settings.depth = 8;
  settings.rotation = 1;
  // The page's 1098 bytes fit under this limit, the 1110 needed for the turned result do not.
  host::setLargestHeapBlock(1100);
  EXPECT_EQ(run(patternPage(4, 5, 8).file()), WIA_ERROR_GENERAL_ERROR);
  // The larger block is asked for before ImageProcessing, so a refusal leaves nothing half done.
  EXPECT_EQ(g_calls.process, 0);
  EXPECT_TRUE(output().empty());
  EXPECT_EQ(written, 0u);
  // Exactly the needed size is enough, which shows that the core asks for no more than 1110 bytes.
  host::setLargestHeapBlock(1110);
  EXPECT_EQ(run(patternPage(4, 5, 8).file()), S_OK);
}

// A 1-bit result starts 8 bytes further into the block than a colour page's pixels; a narrow
// colour page has as many bytes a line in 1 bit as in 24, so its block must grow.
TEST_F(FilterImageTest, OneBitResultOfANarrowColourPageGetsRoomInTheBlock) {
  for (LONG rotation : {0, 1}) {
    // Unturned, 1 x 6 pixels make 24 bytes in either depth: 54 + 24 = 78 for the page, 62 + 24 =
    // 86 for the result. Turned, 14 x 1 grows from 54 + 44 = 98 to 62 + 14 * 4 = 118.
    const Bmp page = rotation == 0 ? patternPage(1, 6, 24) : patternPage(14, 1, 24);
    settings.depth = 1;
    settings.rotation = rotation;
    ASSERT_EQ(run(page.file()), S_OK) << rotation;
    auto out = qvtest::parseBmp(output());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->bits, 1);
    EXPECT_EQ(out->width, rotation == 0 ? 1 : 1);
    EXPECT_EQ(out->height, rotation == 0 ? 6 : 14);
    // With no block larger than the page itself, the run must fail rather than write past the end.
    host::setLargestHeapBlock(static_cast<SIZE_T>(page.file().size()));
    EXPECT_EQ(run(page.file()), WIA_ERROR_GENERAL_ERROR) << rotation;
    // Zero lifts the limit again; the next pass of the loop needs a block larger than its page.
    host::setLargestHeapBlock(0);
  }
}

// Item values on the left, the levels expected in the record on the right.
struct LevelCase {
  const char* name;
  LONG brightness, contrast;
  int32_t brightnessLevel, contrastLevel;
};
// The division by 200 cuts the fraction on both sides of zero: 999 gives 4, -999 gives -4, and 199
// gives 0. 5000 would give 25 and is held at 5.
constexpr LevelCase kLevels[] = {
    {"Zero", 0, 0, 0, 0},
    {"TruncatesTowardsZero", 999, -999, 4, -4},
    {"Full", 1000, -1000, 5, -5},
    {"Small", 199, -199, 0, 0},
    {"BeyondWiaRangeClamped", 5000, -3000, 5, -5},
};

class FilterLevelTest : public FilterImageTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FilterLevelTest, LevelsAreTheValueOver200) {
  const LevelCase& c = GetParam();
  settings.brightness = c.brightness;
  settings.contrast = c.contrast;
  ASSERT_EQ(run(patternPage(3, 2, 24).file()), S_OK);
  EXPECT_EQ(g_calls.record.brightness, c.brightnessLevel);
  // The brightness level is passed twice, the second time as the threshold.
  EXPECT_EQ(g_calls.record.threshold, c.brightnessLevel);
  EXPECT_EQ(g_calls.record.contrast, c.contrastLevel);
}
INSTANTIATE_TEST_SUITE_P(Wia, FilterLevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FilterImageTest, RecordCarriesTheItemSettings) {
  settings.depth = 8;
  // Dithering is what turns error_diffusion on in the record; the grey data type in the second
  // half turns it off.
  settings.dataType = WIA_DATA_DITHER;
  settings.xResolution = 200;
  settings.appColorMapping = 1;
  settings.edgeErase = 1;
  settings.eraseLeftRight = 4;
  settings.eraseTopBottom = 6;
  settings.eraseCentre = -3;  // counts as 0
  ASSERT_EQ(run(patternPage(6, 2, 8).file()), S_OK);
  // A reference into g_calls, not a copy: the second run below overwrites what it shows.
  const ImageProcessingParam& p = g_calls.record;
  EXPECT_EQ(p.source.channels, 1);
  EXPECT_EQ(p.source.bits, 8);
  EXPECT_EQ(p.source.resolution, 200u);
  EXPECT_EQ(p.source.resolution2, 200);
  EXPECT_EQ(p.source.color_setting, 1);
  // At an unchanged depth the work is done in place; compare the 1-bit case, where the destination
  // starts earlier in the block.
  EXPECT_EQ(p.destination.pixels, p.source.pixels);
  EXPECT_EQ(p.destination.width, 6);
  EXPECT_EQ(p.destination.height, 2);
  EXPECT_EQ(p.destination.resolution, 200u);
  EXPECT_EQ(p.destination.color_setting, 1);
  EXPECT_EQ(p.error_diffusion, 1);
  EXPECT_EQ(p.mirror, 0);
  EXPECT_EQ(p.reserved, 0);
  EXPECT_EQ(p.reverse_source, 1);
  // One setting serves both sides: eraseLeftRight fills left and right, eraseTopBottom fills top
  // and bottom.
  EXPECT_EQ(p.erase_left, 4);
  EXPECT_EQ(p.erase_right, 4);
  EXPECT_EQ(p.erase_top, 6);
  EXPECT_EQ(p.erase_bottom, 6);
  EXPECT_EQ(p.erase_centre, 0);

  // The margins of 4 and 6 stay set, so the zeros below show that edgeErase alone decides whether
  // they count.
  settings.edgeErase = 0;
  settings.dataType = WIA_DATA_GRAYSCALE;
  ASSERT_EQ(run(patternPage(6, 2, 8).file()), S_OK);
  EXPECT_EQ(g_calls.record.error_diffusion, 0);
  EXPECT_EQ(g_calls.record.erase_left + g_calls.record.erase_top + g_calls.record.erase_right +
                g_calls.record.erase_bottom,
            0);
}

// Tells which of the two calls is expected, with what rectangle, and what size comes out. An empty
// args means that neither call is made, and a negative width that the size is not checked.
struct CropCase {
  const char* name;
  FilterCrop crop;
  LONG deskewX, deskewY;
  int clips, deskews;
  std::vector<int32_t> args;  // left, top, width, height passed on
  int32_t width, height;      // of the result
};
const CropCase kCrops[] = {
    {"NoCrop", {0, 0, 0, 0}, 0, 0, 0, 0, {}, 6, 4},
    {"WidthZeroIsWholePage", {1, 1, 0, 2}, 0, 0, 0, 0, {}, 6, 4},
    {"WholeRectangleCallsNoCrop", {0, 0, 6, 4}, 0, 0, 0, 0, {}, 6, 4},
    {"Part", {1, 1, 3, 2}, 0, 0, 1, 0, {1, 1, 3, 2}, 3, 2},
    {"DeskewXAloneClips", {1, 1, 3, 2}, 5, 0, 1, 0, {1, 1, 3, 2}, 3, 2},
    {"ClippedToThePage", {-1, 2, 4, 9}, 0, 0, 1, 0, {0, 2, 3, 2}, 3, 2},
    {"DeskewBoth", {0, 0, 6, 4}, 1, 1, 0, 1, {0, 0, 6, 4}, -1, -1},
};

class FilterCropTest : public FilterImageTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(FilterCropTest, ChoosesTheCropCall) {
  const CropCase& c = GetParam();
  const Bmp page = patternPage(6, 4, 8);
  settings.depth = 8;
  settings.deskewX = c.deskewX;
  settings.deskewY = c.deskewY;
  ASSERT_EQ(run(page.file(), c.crop), S_OK);
  EXPECT_EQ(g_calls.clip, c.clips);
  EXPECT_EQ(g_calls.deskew, c.deskews);
  // Compares the rectangle after it was cut to the page, which is the one the export must receive.
  EXPECT_EQ(g_calls.clipArgs, c.args);
  auto out = qvtest::parseBmp(output());
  ASSERT_TRUE(out);
  if (c.width < 0) return;  // the deskew decides the size
  ASSERT_EQ(out->width, c.width);
  ASSERT_EQ(out->height, c.height);
  // Without a crop call the picture starts at the page's corner; otherwise pixel (0, 0) of the
  // result is the corner of the passed rectangle.
  const int32_t left = c.args.empty() ? 0 : c.args[0], top = c.args.empty() ? 0 : c.args[1];
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x)
      ASSERT_EQ(out->at(x, y), page.at(x + left, y + top)) << x << "," << y;
}
INSTANTIATE_TEST_SUITE_P(Wia, FilterCropTest, ::testing::ValuesIn(kCrops),
                         [](const auto& i) { return std::string(i.param.name); });

// A document standing on its corner comes out taller than the page it was found on: the
// 45-degree offsets turn it upright into one column of more lines than the page has.
struct TallDeskewCase {
  uint16_t bits;
  int32_t side, deskewX, deskewY;
};
// One row for packed 1-bit pixels and one for whole bytes, as line sizes are computed differently
// for them.
constexpr TallDeskewCase kTallDeskews[] = {{1, 5, 3, 5}, {8, 4, 2, 4}};

TEST_F(FilterImageTest, DeskewedDocumentLargerThanThePageGetsABlockOfItsOwn) {
  for (const TallDeskewCase& c : kTallDeskews) {
    SCOPED_TRACE(c.bits);
    const Bmp page = patternPage(c.side, c.side, c.bits);
    settings.depth = c.bits;
    settings.deskewX = c.deskewX;
    settings.deskewY = c.deskewY;
    // The export's own answer, into a destination with room to spare.
    const qvwia::DibSamples kind = qvwia::DibSamplesOf(c.bits);
    // Far more room than the result needs, so this call shows the export's own size and pixels
    // whatever the core does about its block.
    std::vector<uint8_t> ample(4096);
    int32_t w = 0, h = 0;
    ASSERT_EQ(scanfilt::LinkedScanipEntries().clipDeskewImage(
                  page.lines.data(), c.side, c.side, kind.bits, kind.channels, ample.data(), 0, 0,
                  c.side, c.side, c.deskewX, c.deskewY, &w, &h),
              S_OK);
    const size_t stride = qvwia::DibLineBytes(c.bits, w);
    // Makes sure the case is a real one: if the result fitted in the page's own lines, the run
    // below would pass without a separate block.
    ASSERT_GT(stride * h, page.lines.size());

    ASSERT_EQ(run(page.file()), S_OK);
    auto out = qvtest::parseBmp(output());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, w);
    EXPECT_EQ(out->height, h);
    // Only the bytes that hold pixels are compared, (w * bits + 7) / 8 a line, and the fill up to
    // the 4-byte boundary is left out. The step between lines is still the full stride.
    for (int32_t y = 0; y < h; ++y)
      EXPECT_TRUE(
          std::equal(out->line(y), out->line(y) + (w * c.bits + 7) / 8, ample.data() + y * stride))
          << "line " << y;
  }
}

TEST_F(FilterImageTest, CropOfNegativeSizeOrOutsideThePageIsRefused) {
  settings.depth = 8;
  // Two rectangles have a negative side. The third starts at column 6, just past the last column
  // 5, and the fourth covers columns -5 to -3, so cutting either to the page leaves nothing.
  for (const FilterCrop crop : {FilterCrop{0, 0, -2, 2}, FilterCrop{0, 0, 2, -1},
                                FilterCrop{6, 0, 2, 2}, FilterCrop{-5, 0, 3, 2}}) {
    EXPECT_EQ(run(patternPage(6, 4, 8).file(), crop), E_INVALIDARG) << crop.x << "," << crop.width;
    EXPECT_TRUE(output().empty());
  }
  // The counts cover all four runs: a bad rectangle is turned down before scanip is called.
  EXPECT_EQ(g_calls.clip + g_calls.process, 0);
}

TEST_F(FilterImageTest, ColourGoesToTheDestinationProfile) {
  const Bmp page = patternPage(3, 2, 24);
  host::installColorProfile(u"sRGB Color Space Profile.icm");
  // Conversion needs this flag at 0 and appColorMapping nonzero, along with a destination profile
  // that can be opened.
  settings.colorConversionOff = 0;
  settings.appColorMapping = 1;
  settings.deviceProfile = u"TQ7140 Scanner.icm";
  settings.destinationProfile = u"sRGB Color Space Profile.icm";
  ASSERT_EQ(run(page.file()), S_OK);
  auto out = qvtest::parseBmp(output());
  ASSERT_TRUE(out);
  // The stand-in's transform turns every sample s into 255 - s.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(out->line(1)[i], 255 - page.line(1)[i]) << i;
  ASSERT_EQ(host::translatedBitmaps().size(), 1u);
  // Three pixels of 3 bytes make 9, and the line is passed with its fill up to 12.
  EXPECT_EQ(host::translatedBitmaps()[0].inputStride, 12u);
  // Profiles and transforms opened for the page must be closed again by the time the core returns.
  EXPECT_EQ(host::openColorHandles(), 0u);
}

// profileValid applies to the installed sRGB profile, not to the name in destination.
struct ColourOffCase {
  const char* name;
  LONG off, mapping;
  const char16_t* destination;
  bool profileValid;
};
// Each row takes away one condition of the conversion and leaves the others in place, so a row
// that converts points to the check that failed.
const ColourOffCase kColourOff[] = {
    {"ConversionOff", 1, 1, u"sRGB Color Space Profile.icm", true},
    {"NoColourMapping", 0, 0, u"sRGB Color Space Profile.icm", true},
    {"MissingProfile", 0, 1, u"Missing.icm", true},
    {"InvalidProfile", 0, 1, u"sRGB Color Space Profile.icm", false},
};

// Brings the recording fixture together with the rows that must leave the colours alone.
class FilterColourOffTest : public FilterImageTest,
                            public ::testing::WithParamInterface<ColourOffCase> {};

TEST_P(FilterColourOffTest, PageGoesUnconverted) {
  const ColourOffCase& c = GetParam();
  host::installColorProfile(u"sRGB Color Space Profile.icm", c.profileValid);
  const Bmp page = patternPage(3, 2, 24);
  settings.colorConversionOff = c.off;
  settings.appColorMapping = c.mapping;
  settings.deviceProfile = u"TQ7140 Scanner.icm";
  settings.destinationProfile = c.destination;
  // A profile that is missing or invalid is no error for the page: it is delivered with its
  // colours unchanged.
  ASSERT_EQ(run(page.file()), S_OK);
  auto out = qvtest::parseBmp(output());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->lines, page.lines);
  EXPECT_TRUE(host::translatedBitmaps().empty());
  // Also holds for the invalid profile, where the attempt to use it must leave nothing open.
  EXPECT_EQ(host::openColorHandles(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Wia, FilterColourOffTest, ::testing::ValuesIn(kColourOff),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(FilterImageTest, ReaderFailuresEndTheCallBeforeAnythingIsWritten) {
  std::vector<uint8_t> reserved = patternPage(3, 2, 8).file();
  // Byte 6 is the first reserved field of the BMP file header, which must be 0.
  reserved[6] = 1;
  settings.depth = 8;
  EXPECT_EQ(run(reserved), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
  EXPECT_TRUE(output().empty());
  EXPECT_EQ(written, 0u);

  std::vector<uint8_t> cut = patternPage(3, 2, 8).file();
  // One missing pixel byte is enough. The answer is S_FALSE, which the SUCCEEDED macro would
  // accept, so a caller has to compare with S_OK.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(run(cut), S_FALSE);
  EXPECT_TRUE(output().empty());
  EXPECT_EQ(g_calls.process, 0);
}

TEST_F(FilterImageTest, PagesOf16And32BitsAreRefused) {
  for (uint16_t bits : {16, 32}) {
    Bmp page(3, 2, bits);
    std::vector<uint8_t> f = page.file();
    if (bits == 16) f[10] = 0, f[11] = 0;  // bfOffBits 0: the 16-bit header size
    // The depth agrees with the page, so the refusal comes from the bit count of the file and not
    // from a depth mismatch.
    settings.depth = bits;
    EXPECT_EQ(run(f), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT)) << bits;
    EXPECT_TRUE(output().empty());
  }
  EXPECT_EQ(g_calls.process, 0);
}

TEST_F(FilterImageTest, DepthOtherThanThePagesOrOneIsRefused) {
  // A page can keep its depth or go down to 1. Between 8 and 24 there is no way in either
  // direction, a 1-bit page cannot gain depth, and 0 does not stand for the page's own.
  for (auto [bits, depth] : {std::pair<uint16_t, LONG>{24, 8}, {8, 24}, {1, 8}, {8, 0}}) {
    settings.depth = depth;
    EXPECT_EQ(run(patternPage(3, 2, bits).file()), E_INVALIDARG) << bits << " " << depth;
    EXPECT_TRUE(output().empty());
  }
  EXPECT_EQ(g_calls.process, 0);
}

TEST_F(FilterImageTest, ScanipFailuresMapToAbortAndFail) {
  settings.depth = 8;
  g_calls.clipAnswer = E_FAIL;
  EXPECT_EQ(run(patternPage(6, 4, 8).file(), {1, 1, 2, 2}), E_ABORT);
  // With both offsets set, the same rectangle goes through the deskew call, whose failure must
  // give the same E_ABORT.
  settings.deskewX = settings.deskewY = 3;
  EXPECT_EQ(run(patternPage(6, 4, 8).file(), {1, 1, 2, 2}), E_ABORT);
  // The crop answer goes back to normal and the offsets to 0, so the last run gets as far as
  // ImageProcessing, whose 0 means failure.
  g_calls.clipAnswer = S_OK;
  g_calls.processAnswer = 0;
  settings.deskewX = settings.deskewY = 0;
  EXPECT_EQ(run(patternPage(6, 4, 8).file()), E_FAIL);
  EXPECT_TRUE(output().empty());
  EXPECT_EQ(written, 0u);
}

TEST_F(FilterImageTest, WriteFailuresOfTheDestination) {
  const std::vector<uint8_t> page = patternPage(4, 2, 8).file();
  settings.depth = 8;
  // The core is called directly because run() would replace the stream and lose its faults. The
  // stream is kept in the member, so TearDown releases it.
  destination = host::streamOf({});
  IStream* source = host::streamOf(page);
  host::StreamFaults full;
  // 14 + 40 bytes of headers and 256 palette entries of 4 bytes make 1078, so the first pixel byte
  // is the one that fails.
  full.writeLimit = 1078;  // the headers fit, the pixels not
  full.writeError = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
  host::setStreamFaults(destination, full);
  EXPECT_EQ(scanfilt::ProcessFilterImage(settings, source, destination, &written, {}, kRecording),
            WIA_ERROR_GENERAL_ERROR);
  EXPECT_EQ(written, 0u);
  host::StreamFaults broken;
  // Now the write already breaks off inside the file header. This error is handed on as it is,
  // while the full disk above becomes the general WIA error.
  broken.writeLimit = 10;
  broken.writeError = STG_E_MEDIUMFULL;
  host::setStreamFaults(destination, broken);
  // The source is not rewound between the calls, so the core has to find the start of the page
  // itself to get as far as writing again.
  EXPECT_EQ(scanfilt::ProcessFilterImage(settings, source, destination, &written, {}, kRecording),
            STG_E_MEDIUMFULL);
  host::StreamFaults seek;
  // The core seeks in the destination to append at its end; a failing seek ends the call with the
  // stream's own error.
  seek.seekError = E_ACCESSDENIED;
  host::setStreamFaults(destination, seek);
  EXPECT_EQ(scanfilt::ProcessFilterImage(settings, source, destination, &written, {}, kRecording),
            E_ACCESSDENIED);
  // A null destination is answered with E_POINTER and not dereferenced.
  EXPECT_EQ(scanfilt::ProcessFilterImage(settings, source, nullptr, &written, {}, kRecording),
            E_POINTER);
  source->Release();
}

}  // namespace scanfilt_core_test
