// tests/twain/transfer_image_test.cpp - the filter record and the transfer images

#include "support/twain_session.h"

#include "host/twain.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/transfer_image.h"
#include "support/bmp_file.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Checks how the session's settings become the filter record, and how a processed image is turned,
// mirrored and packed into memory blocks, DIBs and BMP files. The fixture describes an image in
// the session's scanGeometry and fills it with a computable pattern, so a test can work out which
// source byte belongs at an output position. Both need the session, so open() or attach() comes
// first. Memory transfers continue from memXferLineCount, which a test resets to start an image.
// Expected records and headers are built with put, which stores a value little-endian and does not
// check the vector's size.
void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class TransferImageTest : public twaintest::SessionTest {
 protected:
  /// Fixes a processed image of \p w x \p h at \p bits with the turn and mirrors given.
  void fix(int w, int h, int bits, TW_UINT16 orientation = 0, TW_UINT16 horizontal = 0,
           TW_UINT16 vertical = 0) {
    ScanGeometry& g = ds().scanGeometry;
    // Starts from a fresh geometry, because some tests call this several times in one session.
    g = ScanGeometry{};
    g.width = w, g.height = h, g.bitsPerPixel = bits;
    g.orientation = orientation, g.horizontal = horizontal, g.vertical = vertical;
    // The DIB and BMP tests rely on this value: 300 dots per inch becomes 11811 per metre in their
    // headers.
    g.xResolution = g.yResolution = 300;
    // Source rows have no padding: 100 pixels of 24 bits take 300 bytes. The one-bit size is
    // worked out separately below.
    size_t row = bits == 1 ? 0 : static_cast<size_t>(w) * (bits / 8);
    size_t bytes = row * static_cast<size_t>(h);
    if (bits == 1) {
      // A one-bit image is stored already turned, so its rows have the output width, packed to
      // whole bytes. For 37 x 21 with a quarter turn that is (21 + 7) / 8 = 3 bytes in each of 37
      // rows.
      bool quarter = orientation == 1 || orientation == 3;
      bytes = ((quarter ? h : w) + 7) / 8 * static_cast<size_t>(quarter ? w : h);
    }
    image_.assign(bytes, 0);
    // The i / 251 term shifts the pattern, which would otherwise repeat every 256 bytes and could
    // hide a wrong row.
    for (size_t i = 0; i < bytes; ++i) image_[i] = static_cast<BYTE>(i * 7 + i / 251);
    g.imageBytes = bytes;
  }
  /// Sample \p c of source pixel \p x, \p y (bytes per pixel \p px).
  BYTE src(int x, int y, int px, int c = 0) const {
    // Works for 8, 24 and 48 bits, where a pixel has whole bytes. Colour is stored blue first, so
    // in a 24-bit pixel c = 2 is red; with 48 bits c counts bytes, and red is at 4 and 5.
    return image_[(static_cast<size_t>(y) * ds().scanGeometry.width + x) * px + c];
  }
  // Hides the base's ds(), which is not const, so that src() can be a const method.
  CDataSource& ds() const { return *TheDataSource(); }

  std::vector<BYTE> image_;
};

// ---- The record ----

TEST_F(TransferImageTest, FilledRecordGoldenBytes) {
  open();
  CDataSource& s = ds();
  // Also accepts a call that returns zero as long as mode 3 is in force afterwards.
  ASSERT_TRUE(SetColourMode(s, 3) || ColourMode(s) == 3);
  s.XResolution = s.YResolution = 300;
  s.XScaling = 1.0;
  s.Horizontal = 1, s.Vertical = 0, s.Orientation = 1;
  s.Invert = 1, s.ImageAutoCorrection = 1, s.sRGBConversion = 0;
  // Counted in steps of 200, the 400 becomes 2 and the 600 becomes 3 in the record.
  s.Brightness = 400, s.contrast = 600;  // range steps of 200
  s.Sharpness = 2, s.Threshold = 100, s.Exposure = 1;
  // The order within a level is shadow, middle, highlight, low, high, as the arrays further down
  // show.
  s.Level[0] = {10, 128, 245, 5, 250};
  s.Level[1] = {11, 120, 240, 6, 249};
  s.Level[2] = {12, 121, 241, 7, 248};
  s.Level[3] = {13, 122, 242, 8, 247};
  s.EdgesLeft = 1, s.EdgesLeft_mm = 10;
  s.EdgesTop = 1, s.EdgesTop_mm = 5;
  s.EdgesBinding = 1, s.EdgesBinding_mm = 3;
  s.Frame = {0.5, 1.0, 8.5, 11.0};
  std::strcpy(s.deviceColorProfile, "TQ7140.icm");
  TwainFilterRecord r{};
  FillImageProcessingRecord(r, false, s);

  // Starts as zeros, so a byte that is not put below is expected to be zero in the record too.
  std::vector<uint8_t> g(1772, 0);
  put(g, 8, 3, 4);
  const uint16_t shadow[5] = {10, 11, 12, 13, 10}, highlight[5] = {245, 240, 241, 242, 245},
                 low[5] = {5, 6, 7, 8, 5}, high[5] = {250, 249, 248, 247, 250},
                 mid[5] = {128, 120, 121, 122, 128};
  // The record groups by kind, not by channel: five shadows from offset 32, five highlights from
  // 42 and so on. The fifth entry repeats the first level.
  for (int i = 0; i < 5; ++i) {
    put(g, 32 + 2 * i, shadow[i], 2);
    put(g, 42 + 2 * i, highlight[i], 2);
    put(g, 52 + 2 * i, low[i], 2);
    put(g, 62 + 2 * i, high[i], 2);
    put(g, 72 + 2 * i, mid[i], 2);
  }
  put(g, 82, 156, 2);  // 256 - 100
  put(g, 84, 3, 2);
  put(g, 86, 2, 2);
  put(g, 88, 2, 2);
  put(g, 92, 1, 4);
  // Orientation 1 is stored as 90 degrees.
  put(g, 96, 90, 2);
  put(g, 100, 0, 4);
  put(g, 104, 1, 4);
  put(g, 108, 300, 4);
  put(g, 112, 300, 4);
  put(g, 120, 1, 4);
  put(g, 124, 1, 4);
  put(g, 128, 1, 4);  // the high-quality diffusion sets sRGB
  // 10 mm at 300 dpi is int(10 x 300 / 25.4) = 118 dots, and 5 mm is 59. The pair is expected
  // twice, although the test sets just the left and top edges.
  put(g, 132, 118, 4);
  put(g, 136, 59, 4);
  put(g, 140, 118, 4);
  put(g, 144, 59, 4);
  put(g, 148, 35, 4);
  put(g, 152, 100, 2);
  put(g, 156, 1, 4);
  // The frame is in inches, so at 300 dpi 0.5, 1, 8.5 and 11 become 150, 300, 2550 and 3300.
  put(g, 164, 150, 4);
  put(g, 168, 300, 4);
  put(g, 172, 2550, 4);
  put(g, 176, 3300, 4);
  // Copied without a terminator; the zeros already in the vector end the names.
  std::memcpy(&g[180], "TQ7140.icm", 10);
  // The test sets no such name, so the fill is expected to supply this second profile itself.
  std::memcpy(&g[440], "sRGB Color Space Profile.icm", 28);
  put(g, 704, 1, 4);

  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
#if defined(__i386__)
  // The offsets above are those of a build with 4-byte pointers, so the record can be compared as
  // a whole only there.
  ASSERT_EQ(sizeof r, 1772u);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 1772), g);
#endif
  // The pointer-free stretches, in either build.
  EXPECT_EQ(std::vector<uint8_t>(bytes + offsetof(TwainFilterRecord, imageType),
                                 bytes + offsetof(TwainFilterRecord, imageType) + 704),
            std::vector<uint8_t>(g.begin() + 8, g.begin() + 712));
  // The golden offsets stay those of the 32-bit layout, while offsetof finds the same field in the
  // current build. Bytes 0 to 7, 712 to 715 and 1760 to 1763 are left out of the comparison.
  EXPECT_EQ(std::vector<uint8_t>(bytes + offsetof(TwainFilterRecord, inputFile),
                                 bytes + offsetof(TwainFilterRecord, inputFile) + 1044),
            std::vector<uint8_t>(g.begin() + 716, g.begin() + 1760));
  EXPECT_EQ(std::vector<uint8_t>(bytes + offsetof(TwainFilterRecord, fPushScan),
                                 bytes + offsetof(TwainFilterRecord, fPushScan) + 8),
            std::vector<uint8_t>(g.begin() + 1764, g.end()));
}

TEST_F(TransferImageTest, ScaleAppliesToEdgesAndFrame) {
  open();
  SetColourMode(ds(), 5);
  ds().XResolution = 300, ds().XScaling = 2.0;
  ds().EdgesLeft = 1, ds().EdgesLeft_mm = 10;
  ds().Frame = {1, 1, 2, 2};
  TwainFilterRecord r{};
  FillImageProcessingRecord(r, false, ds());
  EXPECT_EQ(r.scale, 200);
  // The scale counts as extra resolution: 10 mm at 300 x 2 dots per inch is int(236.2) = 236.
  EXPECT_EQ(r.edgeLeft, 236);
  // One inch at 300 dpi and twice the size is 600 dots, and two inches are 1200.
  EXPECT_EQ(r.frame[0], 600);
  EXPECT_EQ(r.frame[3], 1200);
  // Below 100 dpi the scale is 100.
  ds().XResolution = 75;
  // Assigns an empty record first, so that no value of the earlier fill can satisfy the check.
  FillImageProcessingRecord(r = TwainFilterRecord{}, false, ds());
  EXPECT_EQ(r.scale, 100);
}

// The numbers are those expected in the record once the image type has had its say, not the
// settings made.
struct TypeCase {
  int type;
  int exposure, sharpness, sRGB, autoCorrection;
  bool turns;  // mirrors and rotation kept
  int scale;
};

TEST_F(TransferImageTest, ClearsByImageType) {
  open();
  // The loop makes each of these settings non-zero, so a zero here means that the type cleared it.
  // Types 4 to 6 lose the turn and mirrors; type 6 also gets exposure 1 instead of 2 and a scale
  // of 100 in spite of the scaling of 2.0.
  const TypeCase cases[] = {
      {0, 0, 0, 0, 0, true, 200},  {1, 2, 3, 0, 0, true, 200}, {2, 0, 0, 1, 0, true, 200},
      {3, 2, 3, 1, 1, true, 200},  {4, 2, 3, 0, 0, false, 200}, {5, 2, 3, 1, 1, false, 200},
      {6, 1, 0, 1, 0, false, 100},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    SetColourMode(ds(), c.type);
    ASSERT_EQ(ColourMode(ds()), c.type);
    // Set after the mode, so that a mode change cannot alter the values the table is based on.
    ds().XResolution = 300, ds().XScaling = 2.0;
    ds().Exposure = 2, ds().Sharpness = 3, ds().sRGBConversion = 1, ds().ImageAutoCorrection = 1;
    ds().Horizontal = 1, ds().Vertical = 1, ds().Orientation = 2;
    TwainFilterRecord r{};
    FillImageProcessingRecord(r, false, ds());
    EXPECT_EQ(r.imageType, c.type);
    EXPECT_EQ(r.exposure, c.exposure);
    EXPECT_EQ(r.sharpness, c.sharpness);
    EXPECT_EQ(r.sRGB, c.sRGB);
    EXPECT_EQ(r.autoCorrection, c.autoCorrection);
    EXPECT_EQ(r.horizontal, c.turns ? 1 : 0);
    EXPECT_EQ(r.vertical, c.turns ? 1 : 0);
    EXPECT_EQ(r.rotation, c.turns ? 180 : 0);
    EXPECT_EQ(r.scale, c.scale);
  }
}

TEST_F(TransferImageTest, PreviewAndEvaluationVariants) {
  open();
  SetColourMode(ds(), 0);
  ds().XResolution = 600, ds().YResolution = 400;
  ds().Horizontal = 1, ds().Orientation = 1, ds().fPushScan = 1;
  ds().EdgesTop = 1, ds().EdgesTop_mm = 10, ds().Invert = 0;
  TwainFilterRecord r{};
  FillImageProcessingRecord(r, true, ds());
  // The preview replaces both resolutions, 600 and 400, by 50. It also drops the turn, the mirror
  // and the push scan flag set above.
  EXPECT_EQ(r.xResolution, 50);
  EXPECT_EQ(r.yResolution, 50);
  EXPECT_EQ(r.scale, 100);
  EXPECT_EQ(r.rotation, 0);
  EXPECT_EQ(r.horizontal, 0);
  EXPECT_EQ(r.fPushScan, 0);
  EXPECT_EQ(r.edgeTop, 19);  // int(10 x 50 / 25.4)

  ds().fEvaluationMode = 1;
  ds().fEvaluationNegative = 1;
  FillImageProcessingRecord(r = TwainFilterRecord{}, false, ds());
  EXPECT_EQ(r.evaluationMode, 1);
  // Evaluation keeps the real resolution and the push scan flag, unlike the preview, but clears
  // the turn, the mirrors and the edges.
  EXPECT_EQ(r.yResolution, 400);
  EXPECT_EQ(r.rotation, 0);
  EXPECT_EQ(r.horizontal, 0);
  EXPECT_EQ(r.edgeTop, 0);
  EXPECT_EQ(r.edgeBottom, 0);
  // Comes from fEvaluationNegative, as the Invert setting itself is 0 here.
  EXPECT_EQ(r.invert, 1);
  EXPECT_EQ(r.fPushScan, 1);
}

struct BackSideCase {
  const char* name;
  TW_UINT16 flipRotation;
  TW_INT32 backSide;
  bool portrait;
  TW_UINT16 scanCount;
  bool turned;
};

// With a scan count of 1 the image is turned when an odd number of these hold: portrait,
// flipRotation 1, backSide 1. Portrait alone turns; portrait with backSide does not. The last row
// has the settings of the first with a scan count of 2, and is not turned.
const BackSideCase kBackSides[] = {
    {"BookPortrait", 0, 0, true, 1, true},
    {"BookLandscape", 0, 0, false, 1, false},
    {"BookBackSidePortrait", 0, 1, true, 1, false},
    {"BookBackSideLandscape", 0, 1, false, 1, true},
    {"FanfoldPortrait", 1, 0, true, 1, false},
    {"FanfoldLandscape", 1, 0, false, 1, true},
    {"FanfoldBackSidePortrait", 1, 1, true, 1, true},
    {"FrontSide", 0, 0, true, 2, false},
};

class BackSideTest : public TransferImageTest,
                     public ::testing::WithParamInterface<BackSideCase> {};

TEST_P(BackSideTest, TurnsTheBackSide) {
  const BackSideCase& c = GetParam();
  open();
  SetCurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED), 1);
  SetCurrentNumber(FindCapability(ds(), CAP_DUPLEXENABLED), 1);
  ds().FlipRotation = c.flipRotation;
  ds().fBackSide = c.backSide;
  ds().ScanCount = c.scanCount;
  // Portrait is read from the requested rectangle, here 100 wide and 200 high.
  ds().deviceParameters.rcScanReq = c.portrait ? RECT{0, 0, 100, 200} : RECT{0, 0, 200, 100};
  for (TW_UINT16 o : {0, 3}) {
    // Set anew in each pass, because the call below overwrites it with the turned value.
    ds().Orientation = o;
    TwainFilterRecord r{};
    SetImageRotation(r, ds());
    // The orientation the user chose is kept here, while Orientation itself receives the one in
    // effect.
    EXPECT_EQ(ds().OrientationTemp, o);
    // The half turn is added modulo 360: 270 + 180 = 450 gives 90.
    TW_UINT16 degrees = o == 0 ? (c.turned ? 180 : 0) : (c.turned ? 90 : 270);
    EXPECT_EQ(r.rotation, degrees);
    EXPECT_EQ(ds().Orientation, degrees / 90);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackSideTest, ::testing::ValuesIn(kBackSides),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Pixels ----

struct MapCase {
  TW_UINT16 orientation, h, v;
  int column, row;
};

TEST(MapRotatedPixelTest, FollowsTheTable) {
  // a = 5, b = 4, destination x = 0, y = 1.
  const MapCase cases[] = {
      {0, 0, 0, 0, 1}, {0, 1, 0, 4, 1}, {0, 0, 1, 0, 2}, {0, 1, 1, 4, 2},
      {1, 0, 0, 1, 3}, {1, 1, 0, 1, 0}, {1, 0, 1, 3, 3}, {1, 1, 1, 3, 0},
      {2, 0, 0, 4, 2}, {2, 1, 0, 0, 2}, {2, 0, 1, 4, 1}, {2, 1, 1, 0, 1},
      {3, 0, 0, 3, 0}, {3, 1, 0, 3, 3}, {3, 0, 1, 1, 0}, {3, 1, 1, 1, 3},
  };
  for (const MapCase& c : cases) {
    ScanGeometry g;
    g.orientation = c.orientation, g.horizontal = c.h, g.vertical = c.v;
    // Starts at -1, which is no valid position, so an output that was not written shows up.
    int column = -1, row = -1;
    // The mirrors act on the turned image. With orientation 1, x = 0, y = 1 comes from column 1,
    // row 4 - 1 - 0 = 3. A horizontal mirror first makes x 3, which gives row 0; a vertical one
    // makes y 5 - 1 - 1 = 3, which gives column 3.
    MapRotatedPixel(g, 5, 4, 0, 1, false, column, row);
    EXPECT_EQ(column, c.column) << c.orientation << c.h << c.v;
    EXPECT_EQ(row, c.row) << c.orientation << c.h << c.v;
    // invertVertical acts as the other vertical mirror.
    g.vertical = c.v ? 0 : 1;
    MapRotatedPixel(g, 5, 4, 0, 1, true, column, row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
  }
  ScanGeometry other;
  // An orientation outside 0 to 3 leaves both outputs as they were, so a caller has to give them a
  // value beforehand.
  other.orientation = 7;
  int column = 11, row = 12;
  MapRotatedPixel(other, 5, 4, 0, 1, false, column, row);
  EXPECT_EQ(column, 11);
  EXPECT_EQ(row, 12);
}

TEST_F(TransferImageTest, MemoryBlocksTakeWholeRowsOfTheTurnedImage) {
  ASSERT_TRUE(attach());
  // The quarter turn makes 50 columns and 100 rows of the 100 x 50 source.
  fix(100, 50, 24, 1);
  ds().memXferLineCount = 0;
  const TW_UINT32 stride = 152;  // 50 x 3 rounded up to 4
  // Room for two and a half rows. The filler shows whether something was written beyond the whole
  // rows.
  std::vector<BYTE> block(stride * 5 / 2, 0xEE);
  TW_IMAGEMEMXFER x{};
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(block.size()), block.data()};
  ASSERT_EQ(ReadRawBlock(ds(), x, image_.data()), 1);
  // The unary plus passes a copy, because EXPECT_EQ takes references and these cannot bind to a
  // field of a packed structure.
  EXPECT_EQ(+x.Columns, 50u);
  EXPECT_EQ(+x.Rows, 2u);
  EXPECT_EQ(+x.BytesPerRow, stride);
  EXPECT_EQ(+x.BytesWritten, 2 * stride);
  EXPECT_EQ(+x.YOffset, 0u);
  // The next block continues from this count.
  EXPECT_EQ(ds().memXferLineCount, 2);
  // Output pixel c, d is source column d, row 49 - c, in red, green, blue order.
  EXPECT_EQ(block[0], src(0, 49, 3, 2));
  EXPECT_EQ(block[2], src(0, 49, 3, 0));
  // Column 7 of output row 1 is source column 1, row 49 - 7 = 42; the middle sample is green.
  EXPECT_EQ(block[stride + 3 * 7 + 1], src(1, 42, 3, 1));
  EXPECT_EQ(block[2 * stride], 0xEE);  // the half row stays untouched

  // The settings changing between blocks does not change the image being sent.
  ds().Orientation = 0;
  ds().XScaling = 3.0;
  HGLOBAL mem = GlobalAlloc(GHND, 1000 * stride);
  x = TW_IMAGEMEMXFER{};
  // The same transfer with a global handle in place of a pointer, which the reader has to lock
  // itself.
  x.Memory = {TWMF_APPOWNS | TWMF_HANDLE, 1000 * stride, mem};
  ASSERT_EQ(ReadRawBlock(ds(), x, image_.data()), 1);
  // The buffer could take 1000 rows, but 100 - 2 = 98 remain.
  EXPECT_EQ(+x.Rows, 98u);
  EXPECT_EQ(+x.YOffset, 2u);
  EXPECT_EQ(+x.Columns, 50u);
  auto* out = static_cast<BYTE*>(GlobalLock(mem));
  // Row 97 of this block is row 99 of the image, as two rows went out before.
  EXPECT_EQ(out[97 * stride + 3 * 49], src(99, 0, 3, 2));
  GlobalUnlock(mem);
  GlobalFree(mem);
  // Nothing remains.
  std::vector<BYTE> more(stride);
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, stride, more.data()};
  // The end of the image is a successful call with zero rows, not a failure.
  ASSERT_EQ(ReadRawBlock(ds(), x, image_.data()), 1);
  EXPECT_EQ(+x.Rows, 0u);
}

TEST_F(TransferImageTest, MemoryBlocksOfEachDepth) {
  ASSERT_TRUE(attach());
  struct Depth {
    int bits;
    TW_UINT16 horizontal;
    TW_UINT32 stride;
  };
  // Ten pixels take 2, 10 and 60 bytes; rounded up to a multiple of 4 the strides are 4, 12 and
  // 60.
  for (Depth d : {Depth{1, 0, 4}, Depth{8, 1, 12}, Depth{48, 0, 60}}) {
    SCOPED_TRACE(d.bits);
    fix(10, 3, d.bits, 0, d.horizontal);
    ds().memXferLineCount = 0;
    std::vector<BYTE> block(d.stride * 3);
    TW_IMAGEMEMXFER x{};
    x.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(block.size()), block.data()};
    ASSERT_EQ(ReadRawBlock(ds(), x, image_.data()), 1);
    EXPECT_EQ(+x.Rows, 3u);
    EXPECT_EQ(+x.BytesPerRow, d.stride);
    if (d.bits == 1) {
      EXPECT_EQ(block[d.stride + 1], image_[2 + 1]);  // rows of 2 packed bytes
    } else if (d.bits == 8) {
      EXPECT_EQ(block[d.stride + 0], src(9, 1, 1));  // mirrored
    } else {
      EXPECT_EQ(block[d.stride], src(0, 1, 6, 4));  // red sample first
      EXPECT_EQ(block[d.stride + 1], src(0, 1, 6, 5));
      EXPECT_EQ(block[d.stride + 4], src(0, 1, 6, 0));
    }
  }
}

TEST_F(TransferImageTest, MemoryBlockFailures) {
  ASSERT_TRUE(attach());
  TW_IMAGEMEMXFER x{};
  std::vector<BYTE> block(64);
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, 64, block.data()};
  x.BytesWritten = 9;
  EXPECT_EQ(ReadRawBlock(ds(), x, nullptr), 0);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_BUMMER);
  // The 9 set above must be gone, so that an application does not take an old count for data.
  EXPECT_EQ(+x.BytesWritten, 0u);

  fix(4, 4, 8);
  // A 4 x 4 image of 8 bits needs 16 bytes, so the call has to refuse before it reads the image.
  ds().scanGeometry.imageBytes = 15;  // less than the image it claims
  EXPECT_EQ(ReadRawBlock(ds(), x, image_.data()), 0);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_BUMMER);

  fix(4, 4, 8);
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, 64, nullptr};
  EXPECT_EQ(ReadRawBlock(ds(), x, image_.data()), 0);
  // Trouble with the application's memory is reported as low memory, trouble with the image as a
  // bummer.
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_LOWMEMORY);
  HGLOBAL small = GlobalAlloc(GHND, 8);
  // The length says 64 but the block behind the handle has 8 bytes, so the real size has to
  // decide.
  x.Memory = {TWMF_APPOWNS | TWMF_HANDLE, 64, small};
  EXPECT_EQ(ReadRawBlock(ds(), x, image_.data()), 0);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_LOWMEMORY);
  GlobalFree(small);
}

// ---- DIBs and BMP files ----

std::vector<uint8_t> dibBytes(HGLOBAL dib) {
  auto* p = static_cast<const uint8_t*>(GlobalLock(dib));
  // Copies the whole block, so the caller can free the handle before looking at the bytes. The
  // handle must not be null.
  std::vector<uint8_t> v(p, p + GlobalSize(dib));
  GlobalUnlock(dib);
  return v;
}

TEST_F(TransferImageTest, DibOfATurnedImage) {
  ASSERT_TRUE(attach());
  fix(100, 50, 24, 1);
  HGLOBAL dib = RawImageToDib(ds(), image_.data());
  ASSERT_NE(dib, nullptr);
  auto v = dibBytes(dib);
  // The DIB belongs to the caller.
  GlobalFree(dib);
  // A 40-byte header, no palette at 24 bits, then 100 rows of 152 bytes.
  ASSERT_EQ(v.size(), 40u + 152u * 100u);
  EXPECT_EQ(qvtest::getLe(&v[0], 4), 40u);
  EXPECT_EQ(qvtest::getLe(&v[4], 4), 50u);
  // A positive height means that the rows are stored from the bottom up.
  EXPECT_EQ(qvtest::getLe(&v[8], 4), 100u);
  EXPECT_EQ(qvtest::getLe(&v[12], 2), 1u);
  EXPECT_EQ(qvtest::getLe(&v[14], 2), 24u);
  EXPECT_EQ(qvtest::getLe(&v[20], 4), 152u * 100u);
  EXPECT_EQ(qvtest::getLe(&v[24], 4), 11811u);  // int(300 x 10000 / 254)
  EXPECT_EQ(qvtest::getLe(&v[32], 4), 0u);
  // The bottom DIB row is the top output row: pixel c of it is source column 0, row 49 - c.
  EXPECT_EQ(v[40 + 99 * 152 + 0], src(0, 49, 3, 0));
  EXPECT_EQ(v[40 + 99 * 152 + 3 * 5 + 2], src(0, 44, 3, 2));
  // The first stored row is output row 99, so its pixel 49 comes from source column 99, row 49 -
  // 49 = 0.
  EXPECT_EQ(v[40 + 0 * 152 + 3 * 49], src(99, 0, 3, 0));
}

TEST_F(TransferImageTest, NoDibOfFortyEightBits) {
  ASSERT_TRUE(attach());
  fix(4, 4, 48);
  EXPECT_EQ(RawImageToDib(ds(), image_.data()), nullptr);
  std::strcpy(ds().XferFileName, "C:\\scan\\deep.bmp");
  EXPECT_EQ(ScanRawToDIBFile(ds(), image_.data()), 0);
  EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_LOWMEMORY);
  // The refusal must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(host::hostPath(u"C:\\scan\\deep.bmp")));
}

TEST_F(TransferImageTest, BmpFileHeadersGolden) {
  ASSERT_TRUE(attach());
  std::filesystem::create_directories(host::hostPath(u"C:\\scan"));
  struct Golden {
    int bits;
    uint32_t offset, stride, colours;
  };
  // The offset is 14 + 40 bytes of headers plus 4 for each palette entry: 62 with 2 entries, 1078
  // with 256 and 54 with none. Three pixels take 1, 3 or 9 bytes, so the strides are 4, 4 and 12.
  for (Golden c : {Golden{1, 62, 4, 2}, Golden{8, 1078, 4, 256}, Golden{24, 54, 12, 0}}) {
    SCOPED_TRACE(c.bits);
    fix(3, 2, c.bits);
    std::strcpy(ds().XferFileName, "C:\\scan\\page.bmp");
    ASSERT_EQ(ScanRawToDIBFile(ds(), image_.data()), 1);
    EXPECT_EQ(ds().DSStatus.ConditionCode, TWCC_SUCCESS);
    std::string f = twaintest::readHostFile(u"C:\\scan\\page.bmp");
    std::vector<uint8_t> head(54, 0);
    // The letters "BM" as a little-endian word.
    put(head, 0, 0x4D42, 2);
    put(head, 2, c.offset + 2 * c.stride, 4);
    put(head, 10, c.offset, 4);
    put(head, 14, 40, 4);
    put(head, 18, 3, 4);
    put(head, 22, 2, 4);
    put(head, 26, 1, 2);
    put(head, 28, static_cast<uint32_t>(c.bits), 2);
    put(head, 34, 2 * c.stride, 4);
    put(head, 38, 11811, 4);
    put(head, 42, 11811, 4);
    put(head, 46, c.colours, 4);
    put(head, 50, c.colours, 4);
    ASSERT_EQ(f.size(), c.offset + 2 * c.stride);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 54), head);
    if (c.bits == 1) {
      // Entry 0 is black and entry 1 white, so a set bit is a white pixel.
      EXPECT_EQ(std::vector<uint8_t>(f.begin() + 54, f.begin() + 62),
                (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    }
    if (c.bits == 8) {
      // The palette is a grey ramp, in which entry 77 has 77 for blue and for red.
      EXPECT_EQ(static_cast<uint8_t>(f[54 + 4 * 77]), 77);
      EXPECT_EQ(static_cast<uint8_t>(f[54 + 4 * 77 + 2]), 77);
    }
  }
}

// RGB bytes of a picture file read by \p command (which writes them to \p out), or empty.
std::vector<uint8_t> readBack(const std::string& command, const std::filesystem::path& out) {
  // On a failed command nothing is read, so a file left by an earlier reader is not mistaken for
  // its result.
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BmpReadBackTest : public TransferImageTest, public ::testing::WithParamInterface<int> {
 protected:
  /// The expected RGB of output pixel x, y of the fixed image.
  std::array<uint8_t, 3> expected(int x, int y) {
    const ScanGeometry& g = ds().scanGeometry;
    if (g.bitsPerPixel == 1) {
      int row = (g.height + 7) / 8;  // turned: rows of the turned width
      // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of byte 1.
      uint8_t v = ((image_[y * row + x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
      return {v, v, v};
    }
    int column = x, srow = y;
    MapRotatedPixel(g, g.width, g.height, x, y, false, column, srow);
    if (g.bitsPerPixel == 8) {
      uint8_t v = src(column, srow, 1);
      return {v, v, v};
    }
    // Turned round from the stored blue, green, red order into RGB.
    return {src(column, srow, 3, 2), src(column, srow, 3, 1), src(column, srow, 3, 0)};
  }
  void check(const std::vector<uint8_t>& rgb, int w, int h) {
    // Comes first because an empty or short result would otherwise be indexed past its end.
    ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto e = expected(x, y);
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        ASSERT_TRUE(p[0] == e[0] && p[1] == e[1] && p[2] == e[2]) << x << "," << y;
      }
  }
};

TEST_P(BmpReadBackTest, ReadsBackPixelIdentical) {
  if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ImageMagick";
  ASSERT_TRUE(attach());
  const int bits = GetParam();
  // An output width of 21 needs padding at each depth: 3, 21 and 63 bytes become 4, 24 and 64.
  // One-bit images get no mirror, since expected() reads them as stored.
  fix(37, 21, bits, 1, bits == 1 ? 0 : 1);  // a quarter turn and a mirror, odd sizes
  std::filesystem::create_directories(host::hostPath(u"C:\\scan"));
  std::strcpy(ds().XferFileName, "C:\\scan\\read.bmp");
  ASSERT_EQ(ScanRawToDIBFile(ds(), image_.data()), 1);
  auto file = host::hostPath(u"C:\\scan\\read.bmp");
  auto out = file.parent_path() / "read.rgb";

  auto magick = readBack("convert '" + file.string() + "' -depth 8 'rgb:" + out.string() + "'", out);
  // Width and height are swapped by the quarter turn.
  check(magick, 21, 37);

  // Debian's python3-pil lives with the system interpreter.
  std::string python;
  // Takes the first interpreter that can import PIL.
  for (const char* p : {"/usr/bin/python3", "python3"})
    if (python.empty() && std::system((std::string(p) + " -c 'import PIL' > /dev/null 2>&1").c_str()) == 0)
      python = p;
  // Skips just the second reader; a failure found with the first one still counts.
  if (python.empty()) GTEST_SKIP() << "no Pillow";
  auto pillow = readBack(python + " -c \"import sys; from PIL import Image; "
                         "open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).convert('RGB')"
                         ".tobytes())\" '" +
                             file.string() + "' '" + out.string() + "'",
                         out);
  check(pillow, 21, 37);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpReadBackTest, ::testing::Values(1, 8, 24),
                         [](const auto& i) { return std::to_string(i.param) + "Bits"; });

// ---- Preview histogram and sizes ----

TEST_F(TransferImageTest, HistogramCountsAndCaps) {
  open();
  std::vector<BYTE> pixels(10 * 10 * 3);
  for (size_t i = 0; i < 100; ++i) pixels[3 * i] = 10, pixels[3 * i + 1] = 20, pixels[3 * i + 2] = 30;
  // Leaves 99 pixels with first byte 10 and one with 99, a count small enough to stay under the
  // cap.
  pixels[0] = 99;
  SetColourMode(ds(), 5);
  ComputePreviewHistogram(ds(), pixels.data(), 10, 10);
  // Table 0 counts the three samples of a pixel together, so its cap is 2 percent of 300 samples;
  // a single colour has 100 samples and a cap of 2.
  EXPECT_EQ(ds().histogram[0][10], 6);  // int(100 x 3 x 0.02)
  EXPECT_EQ(ds().histogram[0][99], 1);
  EXPECT_EQ(ds().histogram[3][10], 2);  // blue: first byte, int(100 x 0.02)
  EXPECT_EQ(ds().histogram[2][20], 2);
  EXPECT_EQ(ds().histogram[1][30], 2);
  SetColourMode(ds(), 4);
  ComputePreviewHistogram(ds(), pixels.data(), 10, 10);
  // In mode 4 the first byte of a pixel stands for the whole pixel, so 20 is not counted. The
  // colour tables of the run before have to be cleared.
  EXPECT_EQ(ds().histogram[0][10], 2);
  EXPECT_EQ(ds().histogram[0][20], 0);
  EXPECT_EQ(ds().histogram[1][30], 0);
  SetColourMode(ds(), 1);
  ComputePreviewHistogram(ds(), pixels.data(), 10, 10);
  // Mode 1 has no cap: 99 of the 100 pixels are counted.
  EXPECT_EQ(ds().histogram[0][10], 99);
  SetColourMode(ds(), 0);
  ComputePreviewHistogram(ds(), pixels.data(), 10, 10);
  // Mode 0 counts nothing, and the 99 of the run before must be gone.
  EXPECT_EQ(ds().histogram[0][10], 0);
}

TEST_F(TransferImageTest, QuarterTurnAndScaledFrameHeight) {
  ASSERT_TRUE(attach());
  for (TW_UINT16 o = 0; o < 4; ++o) {
    ds().Orientation = o;
    EXPECT_EQ(IsQuarterTurn(ds()), o == 1 || o == 3 ? 1 : 0);
  }
  ds().Frame = {0, 1, 2, 4};
  ds().XResolution = 300, ds().XScaling = 1.5;
  // The frame is 4 - 1 = 3 high, and 3 x 1.5 = 4.5.
  EXPECT_DOUBLE_EQ(ScaledFrameHeight(ds()), 4.5);
  ds().XResolution = 75;
  // Below 100 dpi the scaling is ignored, as in the filter record, and the plain height remains.
  EXPECT_DOUBLE_EQ(ScaledFrameHeight(ds()), 3.0);
}

}  // namespace
