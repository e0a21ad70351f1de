// tests/twain/image_transfer_test.cpp - the operations around one image and the three
// transfers, on the session and through the source manager

#include "support/twain_caps.h"

#include "host/system.h"
#include "host/twain.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/image_transfer.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/trace.h"
#include "support/bmp_file.h"
#include "win/file.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using twaintest::Bytes;

/// A member of a 2-byte-packed structure by value (gtest would bind a misaligned reference).
template <typename T>
T field(T value) {
  return value;
}

/// The BMP file image of a packed DIB block (the block is freed).
std::vector<uint8_t> dibAsFile(HGLOBAL dib) {
  Bytes block = twaintest::takeBlock(dib);
  std::vector<uint8_t> f;
  // Shorter than the 40-byte header read below, so there is nothing to convert and the result is
  // an empty file.
  if (block.size() < 40) return f;
  const uint32_t bits = qvtest::getLe(&block[14], 2);
  const uint32_t colours = qvtest::getLe(&block[32], 4);
  qvtest::putLe(f, 0x4D42, 2);
  qvtest::putLe(f, 14 + block.size(), 4);
  qvtest::putLe(f, 0, 4);
  // The pixels start after the 14-byte file header, the 40-byte information header and the colour
  // table at 4 bytes an entry. A colour count of 0 at 8 bits or less means the full table: 14 + 40
  // + 4 x 256 = 1078 for 8 bits, and 54 for 24 bits without a table.
  qvtest::putLe(f, 14 + 40 + 4 * (colours != 0 ? colours : bits <= 8 ? 1u << bits : 0u), 4);
  f.insert(f.end(), block.begin(), block.end());
  return f;
}

/// The test page's pixel of a scan at \p dpi from \p left, \p top (pixels) in red, green, blue.
void pagePixel(int dpi, int x, int y, uint8_t rgb[3]) {
  // The page is described in inches, so pixel 150 at 100 dpi asks for the point at 1.5 in.
  host::twainTestPagePixel(static_cast<double>(x) / dpi, static_cast<double>(y) / dpi, rgb);
}

/// An opened session, enabled without its dialog (state 600) when asked.
class TransferTest : public twaintest::CapabilityTest {
 protected:
  void SetUp() override {
    CapabilityTest::SetUp();
    ResetScanDialogs();
    SetScanProgressDialog(&HeadlessProgressDialog());  // records the positions
  }
  void TearDown() override {
    ResetScanDialogs();
    CapabilityTest::TearDown();
  }
  // The scan settings are written straight into the session once it is enabled. They bypass the
  // checks of the layout operation, so a test can use a frame that MSG_SET would refuse, such as
  // one 32 pixels wide at 300 dpi.
  void ready(int mode = 5, double dpi = 100, DsFrame frame = {0, 0, 1, 1}) {
    openAs();
    ASSERT_EQ(enable(), TWRC_SUCCESS);
    ASSERT_EQ(ds().DSState, 600);
    SetColourMode(ds(), mode);
    ds().XResolution = ds().YResolution = dpi;
    ds().XScaling = 1.0;
    ds().Frame = frame;
  }
  TW_UINT16 enable() {
    TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
    return call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  TW_UINT16 call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return DsEntry(&app_, dg, dat, msg, data);
  }
  TW_UINT16 pending(TW_UINT16 msg, TW_UINT16& count) {
    // The count starts at a value no test expects, so a call that leaves it unwritten shows up in
    // the comparison.
    TW_PENDINGXFERS p{0x1234, 0};
    TW_UINT16 rc = call(DG_CONTROL, DAT_PENDINGXFERS, msg, &p);
    count = p.Count;
    return rc;
  }
  TW_UINT16 native(HGLOBAL& dib) {
    dib = nullptr;
    return call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
  }
  TW_UINT16 setFile(const std::u16string& name) {
    TW_SETUPFILEXFER f{};
    std::string narrow = host::toUtf8(name);
    // The structure was zeroed and the last byte is never copied over, so the name stays
    // terminated even when it is cut.
    std::strncpy(f.FileName, narrow.c_str(), sizeof f.FileName - 1);
    f.Format = TWFF_BMP;
    return call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &f);
  }
  TW_SETUPMEMXFER setupMem() {
    TW_SETUPMEMXFER s{};
    // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
    // zeroed structure goes back to the caller.
    EXPECT_EQ(call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &s), TWRC_SUCCESS);
    return s;
  }
  TW_IMAGELAYOUT layout(TW_UINT16 msg, TW_UINT16& rc) {
    TW_IMAGELAYOUT l{};
    rc = call(DG_IMAGE, DAT_IMAGELAYOUT, msg, &l);
    return l;
  }
  TW_UINT16 setLayout(double l, double t, double r, double b) {
    TW_IMAGELAYOUT lay{};
    lay.Frame = {DoubleToFix32(l), DoubleToFix32(t), DoubleToFix32(r), DoubleToFix32(b)};
    return call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &lay);
  }
  /// Memory blocks of \p blockBytes until the transfer ends; the rows go to \p image.
  TW_UINT16 memoryTransfer(TW_UINT32 blockBytes, std::vector<TW_IMAGEMEMXFER>& blocks,
                           std::vector<uint8_t>& image) {
    // One buffer serves every call, so the rows are copied out before the next block overwrites
    // them. Only BytesWritten bytes are taken, since the last block is usually shorter than the
    // buffer.
    std::vector<uint8_t> buffer(blockBytes);
    // Ends the loop with TWRC_FAILURE if the source never reports the end of the image.
    for (int guard = 0; guard < 10000; ++guard) {
      TW_IMAGEMEMXFER x{};
      x.Memory = {TWMF_APPOWNS | TWMF_POINTER, blockBytes, buffer.data()};
      TW_UINT16 rc = call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) return rc;
      blocks.push_back(x);
      image.insert(image.end(), buffer.begin(), buffer.begin() + x.BytesWritten);
      if (rc == TWRC_XFERDONE) return rc;
    }
    return TWRC_FAILURE;
  }
  /// One page by native transfer, then MSG_ENDXFER. \returns its return code (a failed
  /// transfer gives 0xFFFF).
  TW_UINT16 onePage(TW_UINT16& count) {
    HGLOBAL dib = nullptr;
    // Without a finished page MSG_ENDXFER is not sent, and the count keeps whatever the caller had
    // in it.
    if (native(dib) != TWRC_XFERDONE) return 0xFFFF;
    GlobalFree(dib);
    count = 0xAAAA;
    return pending(MSG_ENDXFER, count);
  }
  void feeder(int sheets, TW_INT16 count) {
    // Needs the open session that ready() leaves. The scripted device then takes one sheet for
    // each page, so the number of documents left shows how many were really fed.
    SetCurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED), 1);
    auto& d = host::twainOutside().device;
    d.documentsInFeeder = sheets;
    d.feederConsumesSheets = true;
    d.reservedFlag = 1;
    // A count of -1, which asks for pages until the feeder is empty, travels in the container as
    // 0xFFFF.
    ASSERT_EQ(set(CAP_XFERCOUNT, one(TWTY_INT16, static_cast<uint16_t>(count))), TWRC_SUCCESS);
    // Set last so that the pages are one inch square, whatever the steps above do to the frame.
    ds().Frame = {0, 0, 1, 1};
  }
  host::TwainDeviceScript& device() { return host::twainOutside().device; }
  static std::u16string tempFolder() {
    WCHAR folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return folder;
  }
};

// ---- Image information and buffer sizes ----

TEST_F(TransferTest, ImageInfoOnlyInState600) {
  ready();
  TW_UINT16 count = 0;
  // MSG_RESET drops the pending page and takes the session from 600 back to 500, where no image is
  // waiting to be described.
  ASSERT_EQ(pending(MSG_RESET, count), TWRC_SUCCESS);
  EXPECT_EQ(ds().DSState, 500);
  TW_IMAGEINFO info{};
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_SEQERROR);
}

TEST_F(TransferTest, ImageInfoGivesTheFramesPixelsAtTheResolutionAndScale) {
  ready(5, 300, {0.5, 1.0, 3.5, 2.0});
  ds().XScaling = 0.5;
  TW_IMAGEINFO info{};
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
  EXPECT_EQ(field(info.ImageWidth), 450);  // 3 in x 300 x 0.5
  EXPECT_EQ(field(info.ImageLength), 150);
  EXPECT_EQ(info.PixelType, TWPT_RGB);
  EXPECT_EQ(info.BitsPerPixel, 24);
  EXPECT_EQ(info.SamplesPerPixel, 3);
  EXPECT_EQ(info.BitsPerSample[0], 8);
  EXPECT_EQ(info.BitsPerSample[2], 8);
  EXPECT_EQ(info.BitsPerSample[3], 0);
  EXPECT_EQ(Fix32ToDouble(info.XResolution), 300);
  // Below 100 dpi the scale does not apply; centimetres give dots per centimetre.
  ds().XResolution = ds().YResolution = 50;
  ds().Units = TWUN_CENTIMETERS;
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
  EXPECT_EQ(field(info.ImageWidth), 150);
  EXPECT_NEAR(Fix32ToDouble(info.XResolution), 50 / 2.54, 0.01);  // FIX32 in hundredths
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_SET, &info), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
}

// A row width in pixels at one depth and the bytes a row of it must take.
struct RowCase {
  const char* name;
  uint16_t depth;
  double widthInches;  // at 300 dpi
  uint32_t rowBytes;
};
// Rows are padded to a multiple of 4 bytes. 301 grey pixels take 304, the same in 24-bit colour
// 903 and so 904, and at 48 bits 1806 and so 1808.
const RowCase kRows[] = {
    {"Binary2550", 1, 8.5, 320},  // (2550 + 31) down to 2560, / 8
    {"Binary32", 1, 32.0 / 300, 4},
    {"Grey301", 8, 301.0 / 300, 304},
    {"Colour301", 24, 301.0 / 300, 904},
    {"Colour48bit301", 48, 301.0 / 300, 1808},
};

class SetupMemXferRowTest : public TransferTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SetupMemXferRowTest, MinimumIsOneRowByDepth) {
  // The tiny addition keeps the width times 300 from falling just below the whole pixel count
  // through rounding, which could cost a pixel.
  ready(5, 300, {0, 0, GetParam().widthInches + 1e-6, 11});
  SetCurrentNumber(FindCapability(ds(), ICAP_BITDEPTH), GetParam().depth);
  TW_SETUPMEMXFER s = setupMem();
  EXPECT_EQ(field(s.MinBufSize), GetParam().rowBytes);
  // 1 MiB cut to whole rows, smaller than the 3300-row image.
  const uint32_t row = GetParam().rowBytes;
  const uint32_t whole = row * 3300;
  // For 320-byte rows 1048576 / 320 is 3276 whole rows, or 1048320 bytes, less than the image's
  // 1056000. The narrow 4-byte rows make an image of only 13200 bytes, and there the image size is
  // the answer.
  EXPECT_EQ(field(s.Preferred), std::min(1048576u / row * row, whole));
  EXPECT_EQ(field(s.MaxBufSize), field(s.Preferred));
}
INSTANTIATE_TEST_SUITE_P(Depths, SetupMemXferRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TransferTest, SetupMemXferBaseFollowsAvailableMemory) {
  ready(5, 300, {0, 0, 2, 2});  // 600 x 600, rows of 1800 bytes
  // One byte below 1 GiB of free address space, the base drops from 1 MiB to 64 KiB. 65536 / 1800
  // is 36 whole rows, so 64800 bytes are preferred.
  host::setAvailableVirtualMemory((1ull << 30) - 1);
  EXPECT_EQ(field(setupMem().Preferred), 65536u / 1800 * 1800);
  // A small image is one block.
  ds().Frame = {0, 0, 0.4, 0.4};  // 120 x 120, rows of 360
  EXPECT_EQ(field(setupMem().Preferred), 360u * 120);
  // A row wider than the base is one row.
  ds().Frame = {0, 0, 8.5, 1};
  // 8.5 in at 3000 dpi are 25500 pixels and 76500 bytes a row. That is more than 65536, and
  // rounding down to whole rows would otherwise give 0.
  ds().XResolution = 3000;
  EXPECT_EQ(field(setupMem().Preferred), 76500u);
  TW_SETUPMEMXFER s{};
  EXPECT_EQ(call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_SET, &s), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
  // The state is written by hand, to reach the refusal during a transfer without running one.
  ds().DSState = 700;
  EXPECT_EQ(call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &s), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_SEQERROR);
}

// ---- File set-up ----

TEST_F(TransferTest, SetupFileXferExistingNewAndDeniedFiles) {
  ready();
  const std::u16string existing = tempFolder() + u"old.bmp";
  ASSERT_TRUE(twaintest::writeHostFile(existing, "x"));
  // An existing file is accepted: the call succeeds, the condition code carries the notice, and
  // the contents stay untouched at this point.
  EXPECT_EQ(setFile(existing), TWRC_SUCCESS);
  EXPECT_EQ(condition(), TWCC_FILEEXISTS);
  EXPECT_EQ(twaintest::readHostFile(existing), "x");  // left as it is

  const std::u16string fresh = tempFolder() + u"new.bmp";
  EXPECT_EQ(setFile(fresh), TWRC_SUCCESS);
  EXPECT_EQ(condition(), TWCC_SUCCESS);
  // Setting a new name already creates the file, which is how a folder that cannot be written to
  // is noticed here and not only at the transfer.
  EXPECT_TRUE(std::filesystem::exists(host::hostPath(fresh)));
  TW_SETUPFILEXFER got{};
  // Filled with a non-zero byte, so the terminator and the zero in VRefNum must come from the
  // source.
  std::memset(&got, 0x55, sizeof got);
  ASSERT_EQ(call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETCURRENT, &got), TWRC_SUCCESS);
  EXPECT_EQ(std::string(got.FileName), host::toUtf8(fresh));
  EXPECT_EQ(got.Format, TWFF_BMP);
  EXPECT_EQ(got.VRefNum, 0);

  // A refused name must not replace the accepted one, which the following MSG_GET confirms.
  EXPECT_EQ(setFile(u"C:\\No Such Folder\\x.bmp"), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_DENIED);
  ASSERT_EQ(call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &got), TWRC_SUCCESS);
  EXPECT_EQ(std::string(got.FileName), host::toUtf8(fresh));  // unchanged
  EXPECT_EQ(call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_RESET, &got), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
}

TEST_F(TransferTest, SetupFileXferReadsTheNameWithinItsField) {
  ready();
  TW_SETUPFILEXFER f{};
  std::memset(f.FileName, 'a', sizeof f.FileName);  // no terminator
  // The format follows the name directly and has no zero byte either, so a read that runs past the
  // name field would carry on into it.
  f.Format = 0x4141;
  call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &f);
  EXPECT_LE(std::strlen(ds().XferFileName), 256u);
  ds().DSState = 300;
  EXPECT_EQ(call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &f), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_SEQERROR);
}

// ---- Layout ----

TEST_F(TransferTest, LayoutRefusesNarrowAndOversizedFrames) {
  ready();
  const DsFrame before = ds().Frame;
  struct Bad {
    double l, t, r, b;
  };
  // In order: 0.3 in wide, 0.3 in high, too far right, too far down, and a negative left edge. The
  // 0.5 x 0.5 in frame set further down is accepted.
  for (Bad f : {Bad{1, 1, 1.3, 3}, Bad{1, 1, 3, 1.3}, Bad{1, 0, 8.6, 3}, Bad{0, 0, 3, 11.8},
                Bad{-0.5, 0, 3, 3}}) {
    EXPECT_EQ(setLayout(f.l, f.t, f.r, f.b), TWRC_FAILURE) << f.r;
    EXPECT_EQ(condition(), TWCC_BADVALUE);
  }
  EXPECT_EQ(ds().Frame.right, before.right);
  ASSERT_EQ(setLayout(1, 1, 1.5, 1.5), TWRC_SUCCESS);
  EXPECT_DOUBLE_EQ(ds().Frame.right, 1.5);
  // A frame set by the application no longer matches a named paper size, so that capability falls
  // back to none.
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), TWSS_NONE);
}

TEST_F(TransferTest, LayoutInTheCurrentUnit) {
  ready(5, 200);
  ds().Units = TWUN_MILLIMETERS;
  ASSERT_EQ(setLayout(25.4, 50.8, 127, 254), TWRC_SUCCESS);  // 1, 2, 5, 10 in
  // The frame is kept in inches whatever the unit is. The fixed-point numbers of the interface
  // hold millimetres only approximately, hence the tolerance.
  EXPECT_NEAR(ds().Frame.left, 1, 1e-4);
  EXPECT_NEAR(ds().Frame.bottom, 10, 1e-4);
  TW_UINT16 rc = 0;
  TW_IMAGELAYOUT l = layout(MSG_GET, rc);
  ASSERT_EQ(rc, TWRC_SUCCESS);
  EXPECT_NEAR(Fix32ToDouble(l.Frame.Right), 127, 1e-3);
  EXPECT_EQ(field(l.DocumentNumber), 1u);
  EXPECT_EQ(field(l.PageNumber), 1u);
  EXPECT_EQ(field(l.FrameNumber), 1u);
  ds().Units = TWUN_PIXELS;
  l = layout(MSG_GETCURRENT, rc);
  EXPECT_EQ(Fix32ToDouble(l.Frame.Right), 1000);  // 5 in at 200 dpi
  EXPECT_EQ(Fix32ToDouble(l.Frame.Top), 400);
  ASSERT_EQ(setLayout(100, 100, 300, 500), TWRC_SUCCESS);
  // Pixels are divided by the resolution: 300 / 200 dpi = 1.5 in.
  EXPECT_DOUBLE_EQ(ds().Frame.right, 1.5);
}

TEST_F(TransferTest, LayoutResetGivesTheDefaultPaper) {
  ready();
  ASSERT_EQ(setLayout(1, 1, 3, 3), TWRC_SUCCESS);
  TW_UINT16 rc = 0;
  TW_IMAGELAYOUT def = layout(MSG_GETDEFAULT, rc);
  ASSERT_EQ(rc, TWRC_SUCCESS);
  EXPECT_NEAR(Fix32ToDouble(def.Frame.Right), 210 / 25.4, 0.01);  // A4 on the glass
  EXPECT_DOUBLE_EQ(ds().Frame.right, 3);                          // GETDEFAULT changes nothing
  TW_IMAGELAYOUT reset = layout(MSG_RESET, rc);
  ASSERT_EQ(rc, TWRC_SUCCESS);
  // Reset answers with the frame it has just set, so it must equal the default byte for byte.
  EXPECT_EQ(std::memcmp(&reset.Frame, &def.Frame, sizeof def.Frame), 0);
  // A4 is 297 / 25.4 = 11.693 in high, slightly more than the glass.
  EXPECT_DOUBLE_EQ(ds().Frame.bottom, 11.69);  // A4 cut to the glass's 11.69 in
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), TWSS_A4);
  layout(MSG_QUERYSUPPORT, rc);
  EXPECT_EQ(rc, TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
}

// ---- Pending transfers ----

TEST_F(TransferTest, FlatbedPendsOnePageAndEndsInState600) {
  ready();
  TW_UINT16 count = 0;
  ASSERT_EQ(pending(MSG_GET, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 1);
  HGLOBAL dib = nullptr;
  ASSERT_EQ(native(dib), TWRC_XFERDONE);
  GlobalFree(dib);
  EXPECT_EQ(ds().DSState, 700);
  ASSERT_EQ(pending(MSG_GET, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);  // in state 700
  // Remembered to show that MSG_ENDXFER does not close the scanner a second time.
  const int closes = device().closeCalls;
  ASSERT_EQ(pending(MSG_ENDXFER, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ds().DSState, 600);
  EXPECT_EQ(device().closeCalls, closes);  // the flatbed closed at the transfer's end
  // Bit 0 of deviceFlag is set while the scanner is open.
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  ASSERT_EQ(pending(MSG_RESET, count), TWRC_SUCCESS);
  EXPECT_EQ(ds().DSState, 500);
  EXPECT_EQ(pending(MSG_RESET, count), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_SEQERROR);
  EXPECT_EQ(pending(MSG_SET, count), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
}

TEST_F(TransferTest, FeederStopsAtTheTransferCount) {
  ready();
  feeder(5, 3);
  // What MSG_ENDXFER reports after each page. The limit of three pages ends the job although five
  // sheets were loaded, so two remain in the feeder.
  const TW_UINT16 expected[3] = {2, 1, 0};
  for (int page = 0; page < 3; ++page) {
    TW_UINT16 count = 0;
    ASSERT_EQ(onePage(count), TWRC_SUCCESS) << page;
    EXPECT_EQ(count, expected[page]);
    if (count != 0) {
      EXPECT_EQ(ds().deviceFlag & 1u, 1u);  // open between the pages
    }
    EXPECT_EQ(ds().DSState, 600);
  }
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  // The last page of the job ends the scan with flag 1, where a single flatbed page ends it with
  // 0.
  EXPECT_EQ(device().scan.endScanFlags.back(), 1);
  EXPECT_EQ(device().documentsInFeeder, 2);
}

TEST_F(TransferTest, FeederOfExactlyTheCountEndsWithoutAnError) {
  ready();
  // Sheets and count run out together, which must not be taken for a feeder that emptied too
  // early, the case of the next test.
  feeder(3, 3);
  TW_UINT16 count = 0xAAAA;
  for (int page = 0; page < 3; ++page) ASSERT_EQ(onePage(count), TWRC_SUCCESS) << page;
  EXPECT_EQ(count, 0);
  EXPECT_EQ(condition(), TWCC_SUCCESS);
}

TEST_F(TransferTest, FeederEmptyBeforeTheCountIsAPaperJam) {
  ready();
  feeder(2, 3);
  TW_UINT16 count = 0;
  EXPECT_EQ(onePage(count), TWRC_SUCCESS);
  EXPECT_EQ(count, 2);  // two more asked for, one sheet left
  // The second page itself arrived; onePage passes on the code of MSG_ENDXFER, which finds a third
  // page asked for and no sheet left. The session still returns to state 600.
  EXPECT_EQ(onePage(count), TWRC_FAILURE);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(condition(), TWCC_PAPERJAM);
  EXPECT_EQ(ds().DSState, 600);
}

TEST_F(TransferTest, FeederUntilEmptyAnswersAllPending) {
  ready();
  feeder(4, -1);
  TW_UINT16 count = 0;
  ASSERT_EQ(pending(MSG_GET, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 4);  // the feeder's own count
  // With no limit set, the feeder's own number is handed on as it is, 0xFFFF included. A positive
  // transfer count, set below, takes precedence over it.
  device().documentsInFeeder = 0xFFFF;
  ASSERT_EQ(pending(MSG_GET, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0xFFFF);
  ASSERT_EQ(set(CAP_XFERCOUNT, one(TWTY_INT16, 2)), TWRC_SUCCESS);
  ASSERT_EQ(pending(MSG_GET, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 2);
}

TEST_F(TransferTest, CancelledTransferEndsWithoutAskingTheScanner) {
  ready();
  feeder(5, 3);
  device().openResult = -1;
  HGLOBAL dib = nullptr;
  EXPECT_EQ(native(dib), TWRC_CHECKSTATUS);
  EXPECT_EQ(condition(), TWCC_CHECKDEVICEONLINE);
  EXPECT_EQ(dib, nullptr);
  // Taken after the failed transfer, so any further contact with the scanner during MSG_ENDXFER
  // would raise one of them.
  const int opens = device().openCalls, feederAsks = device().feederCalls;
  TW_UINT16 count = 0xAAAA;
  EXPECT_EQ(pending(MSG_ENDXFER, count), TWRC_SUCCESS);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(device().openCalls, opens);
  EXPECT_EQ(device().feederCalls, feederAsks);
  // MSG_ENDXFER clears the mark of the cancelled transfer, so the next one starts fresh.
  EXPECT_EQ(ds().fCancelTransfer, 0);
}

// ---- The transfers ----

TEST_F(TransferTest, BitDepth48IsRefusedByNativeAndFileTransfers) {
  ready(6);
  HGLOBAL dib = nullptr;
  EXPECT_EQ(native(dib), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
  // The file name can still be set at this depth; the refusal comes with the transfer itself,
  // before any scan is started.
  EXPECT_EQ(setFile(tempFolder() + u"deep.bmp"), TWRC_SUCCESS);
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
  EXPECT_EQ(device().scan.startCalls, 0);
}

TEST_F(TransferTest, NativeTransferGivesTheScannedPageAsDib) {
  // 1.5 x 1 in at 100 dpi gives 150 x 100 pixels, and the frame's corner lies at pixel 100, 50 of
  // the page. That offset is added below when the expected colours are looked up.
  ready(5, 100, {1.0, 0.5, 2.5, 1.5});
  HGLOBAL dib = nullptr;
  ASSERT_EQ(native(dib), TWRC_XFERDONE);
  auto bmp = qvtest::parseBmp(dibAsFile(dib));
  ASSERT_TRUE(bmp.has_value());
  ASSERT_EQ(bmp->width, 150);
  ASSERT_EQ(bmp->height, 100);
  ASSERT_EQ(bmp->bits, 24);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 150; x += 5) {
      uint8_t rgb[3];
      pagePixel(100, 100 + x, 50 + y, rgb);
      // A DIB keeps its samples as blue, green, red, so index 2 is compared with red.
      ASSERT_EQ(bmp->at(x, y, 2), rgb[0]) << x << "," << y;
      ASSERT_EQ(bmp->at(x, y, 1), rgb[1]);
      ASSERT_EQ(bmp->at(x, y, 0), rgb[2]);
    }
  // Points known to differ: the grey patch, the colour patch and white paper.
  EXPECT_EQ(bmp->at(50, 60, 2), 128);
  EXPECT_EQ(ds().Orientation, ds().OrientationTemp);
  EXPECT_EQ(device().scan.endScanFlags, std::vector<int>{0});
  EXPECT_EQ(device().scan.endWaitCalls, 1);
}

TEST_F(TransferTest, FileTransferWritesTheBmpAtTheSetName) {
  ready(4, 100, {0.5, 0.5, 2.5, 2.0});
  const std::u16string name = tempFolder() + u"page.bmp";
  ASSERT_EQ(setFile(name), TWRC_SUCCESS);
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
  EXPECT_EQ(condition(), TWCC_SUCCESS);
  std::string bytes = twaintest::readHostFile(name);
  auto bmp = qvtest::parseBmp(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->width, 200);
  EXPECT_EQ(bmp->height, 150);
  EXPECT_EQ(bmp->bits, 8);
  uint8_t rgb[3];
  // The frame starts at 0.5 in, 50 pixels, so pixel 100 of the image is pixel 150 of the page.
  pagePixel(100, 50 + 100, 50 + 100, rgb);  // inside the grey patch
  // The weights add up to 1000, so a neutral grey keeps its value: 128 x 1000 / 1000 = 128.
  EXPECT_EQ(bmp->at(100, 100), (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
  EXPECT_EQ(bmp->at(10, 10), 255);
  EXPECT_EQ(bmp->palette.size(), 256u);
}

TEST_F(TransferTest, FileTransferToAFileThatCannotBeWrittenFails) {
  ready();
  // Written directly into the session, because the set-up operation would refuse this folder. The
  // failure then comes from the transfer, which has to close the scanner and mark itself as
  // cancelled.
  std::strcpy(ds().XferFileName, "C:\\No Such Folder\\page.bmp");
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_FILEWRITEERROR);
  EXPECT_EQ(ds().fCancelTransfer, 1);
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
}

TEST_F(TransferTest, MemoryTransferDeliversPreferredBlocks) {
  ready(5, 300, {0, 0, 2, 2});  // 600 x 600
  // Less than 1 GiB free gives the 64 KiB base, and so blocks of 36 rows instead of the whole
  // image at once.
  host::setAvailableVirtualMemory(1ull << 29);
  TW_SETUPMEMXFER s = setupMem();
  ASSERT_EQ(field(s.Preferred), 36u * 1800);
  std::vector<TW_IMAGEMEMXFER> blocks;
  std::vector<uint8_t> image;
  ASSERT_EQ(memoryTransfer(s.Preferred, blocks, image), TWRC_XFERDONE);
  ASSERT_EQ(blocks.size(), 17u);  // 16 x 36 rows + 24
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(field(blocks[i].YOffset), 36u * i);
    EXPECT_EQ(field(blocks[i].Columns), 600u);
    EXPECT_EQ(field(blocks[i].BytesPerRow), 1800u);
    EXPECT_EQ(field(blocks[i].Compression), TWCP_NONE);
  }
  EXPECT_EQ(field(blocks.back().Rows), 24u);
  EXPECT_EQ(field(blocks.back().YOffset), 576u);
  ASSERT_EQ(image.size(), 1800u * 600);
  for (int y = 0; y < 600; y += 37)
    for (int x = 0; x < 600; x += 41) {
      uint8_t rgb[3];
      pagePixel(300, x, y, rgb);
      // Memory blocks carry red first, the reverse of the DIB order checked in the native
      // transfer.
      const uint8_t* p = &image[1800 * y + 3 * x];
      ASSERT_EQ(p[0], rgb[0]) << x << "," << y;  // red first
      ASSERT_EQ(p[1], rgb[1]);
      ASSERT_EQ(p[2], rgb[2]);
    }
  // The temporary image is gone, the flatbed closed, the state stays 700 until MSG_ENDXFER.
  EXPECT_TRUE(ds().memXferTmpFileName.empty());
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  EXPECT_EQ(ds().openGuard, nullptr);
  EXPECT_EQ(ds().DSState, 700);
  EXPECT_EQ(ds().memXferLineCount, 0);
  // Seventeen blocks come from a single scan; the later calls read on from the temporary image.
  EXPECT_EQ(device().scan.startCalls, 1);
  EXPECT_EQ(device().scan.endScanFlags, std::vector<int>{0});
  // Progress goes on from the scan's two shares to the end.
  const auto& positions = HeadlessProgressDialog().positions;
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 100);
}

TEST_F(TransferTest, MemoryTransferCancelledMidwayCleansUp) {
  ready(5, 300, {0, 0, 2, 2});
  host::setAvailableVirtualMemory(1ull << 29);
  std::vector<uint8_t> buffer(36 * 1800);
  TW_IMAGEMEMXFER x{};
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_SUCCESS);
  // Copied before the cancel, because the session clears this field when the file is removed and
  // the test needs the path afterwards.
  const std::u16string file = ds().memXferTmpFileName;
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(std::filesystem::exists(host::hostPath(file)));
  ds().fCancelByUser = 1;  // Cancel pressed between two blocks
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_CANCEL);
  EXPECT_EQ(condition(), TWCC_OPERATIONERROR);
  EXPECT_FALSE(std::filesystem::exists(host::hostPath(file)));
  EXPECT_EQ(ds().fCancelTransfer, 1);
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  EXPECT_EQ(device().scan.endScanFlags.back(), 1);
}

TEST_F(TransferTest, MemoryBlockHandleLongerThanItsBlockIsRefused) {
  ready();
  HGLOBAL small = GlobalAlloc(GHND, 100);
  TW_IMAGEMEMXFER x{};
  // The length claims 30000 bytes, the whole 100 x 100 image in 300-byte rows, while the handle
  // owns 100. The call must fail before it writes anything, and the handle still belongs to the
  // application, which frees it.
  x.Memory = {TWMF_APPOWNS | TWMF_HANDLE, 30000, small};
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  EXPECT_EQ(field(x.BytesWritten), 0u);
  GlobalFree(small);
  EXPECT_TRUE(ds().memXferTmpFileName.empty());
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_SET, &x), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADPROTOCOL);
}

TEST_F(TransferTest, QuarterTurnArrivesTurnedByAllThree) {
  ready(5, 100, {0, 0, 1.0, 0.5});
  ds().Orientation = TWOR_ROT90;
  TW_IMAGEINFO info{};
  // The information already describes the turned image, so the 100 x 50 pixel frame is announced
  // as 50 x 100.
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
  EXPECT_EQ(field(info.ImageWidth), 50);
  EXPECT_EQ(field(info.ImageLength), 100);

  HGLOBAL dib = nullptr;
  ASSERT_EQ(native(dib), TWRC_XFERDONE);
  auto fromNative = qvtest::parseBmp(dibAsFile(dib));
  ASSERT_TRUE(fromNative.has_value());
  EXPECT_EQ(fromNative->width, 50);
  EXPECT_EQ(fromNative->height, 100);
  TW_UINT16 count = 0;
  // Each transfer leaves the session in state 700. MSG_ENDXFER takes it back to 600, which the
  // next transfer needs.
  ASSERT_EQ(pending(MSG_ENDXFER, count), TWRC_SUCCESS);

  const std::u16string name = tempFolder() + u"turned.bmp";
  ASSERT_EQ(setFile(name), TWRC_SUCCESS);
  ASSERT_EQ(call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
  std::string bytes = twaintest::readHostFile(name);
  auto fromFile = qvtest::parseBmp(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(fromFile->width, 50);
  EXPECT_EQ(fromFile->height, 100);
  EXPECT_EQ(fromFile->lines, fromNative->lines);
  ASSERT_EQ(pending(MSG_ENDXFER, count), TWRC_SUCCESS);

  std::vector<TW_IMAGEMEMXFER> blocks;
  std::vector<uint8_t> image;
  ASSERT_EQ(memoryTransfer(setupMem().Preferred, blocks, image), TWRC_XFERDONE);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(field(blocks[0].Columns), 50u);
  EXPECT_EQ(field(blocks[0].Rows), 100u);
  // The memory rows are the DIB's rows in red, green, blue order.
  for (int y = 0; y < 100; y += 9)
    for (int x = 0; x < 50; x += 7)
      ASSERT_EQ(image[152 * y + 3 * x], fromNative->at(x, y, 2)) << x << "," << y;
}

TEST_F(TransferTest, ScannerOpenFailureIsCheckStatusWithoutAScan) {
  ready();
  device().openResult = -1;
  HGLOBAL dib = nullptr;
  EXPECT_EQ(native(dib), TWRC_CHECKSTATUS);
  EXPECT_EQ(condition(), TWCC_CHECKDEVICEONLINE);
  std::vector<TW_IMAGEMEMXFER> blocks;
  std::vector<uint8_t> image;
  // A failed open leaves the session able to try again, so the three kinds of transfer can follow
  // each other here without MSG_ENDXFER.
  EXPECT_EQ(memoryTransfer(30000, blocks, image), TWRC_CHECKSTATUS);
  EXPECT_EQ(call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_CHECKSTATUS);
  EXPECT_EQ(device().scan.startCalls, 0);
  EXPECT_EQ(ds().openGuard, nullptr);
}

TEST_F(TransferTest, TransferOperationsAreTraced) {
  ready(5, 300, {0, 0, 8.5, 11});
  SetTraceFlags(3);
  // One bit a pixel gives the 320-byte rows of the first two expected lines. The depth goes back
  // to 24 before the transfer that produces the last one.
  SetCurrentNumber(FindCapability(ds(), ICAP_BITDEPTH), 1);
  setupMem();
  TW_IMAGEINFO info{};
  call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
  // The layout is traced in the current unit: 11 in are 27.94 cm and 8.5 in are 21.59 cm.
  ds().Units = TWUN_CENTIMETERS;
  TW_UINT16 rc = 0;
  layout(MSG_GET, rc);
  SetCurrentNumber(FindCapability(ds(), ICAP_BITDEPTH), 24);
  // At 300 x 300 pixels the image takes 900 x 300 = 270000 bytes, which fits one block, so the
  // trace reports it with offset 0.
  ds().Frame = {0, 0, 1, 1};
  ds().Units = TWUN_INCHES;
  std::vector<TW_IMAGEMEMXFER> blocks;
  std::vector<uint8_t> image;
  memoryTransfer(setupMem().Preferred, blocks, image);
  SetTraceFlags(0);
  const auto lines = twaintest::logLines();
  for (const char* want :
       {" SetupMemXferMsg: min=320 max=1048320 prefe=1048320 [1048320]",
        "  w: 2550, h: 3300, 1bpp, 300dpi, samples: 1 (1:0:0)",
        "  Top = 0.000000, Buttom = 27.940000, Left = 0.000000, Right = 21.590000 [cm]",
        " Columns: 300, BytesPerRow: 900, Rows: 300, YOffset: 0, BytesWritten: 270000"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(want) != std::string::npos; }))
        << want;
}

// ---- Through the source manager ----

class ManagerTransferTest : public twaintest::TwainTest {};

TEST_F(ManagerTransferTest, ApplicationScansByAllThreeTransfers) {
  twaintest::installSource();
  twaintest::Application app;
  ASSERT_EQ(app.openManager(), TWRC_SUCCESS);
  ASSERT_EQ(app.openSource(), TWRC_SUCCESS);
  TW_IMAGELAYOUT lay{};
  lay.Frame = {DoubleToFix32(1), DoubleToFix32(1), DoubleToFix32(2), DoubleToFix32(2.5)};
  // The layout is set while the source is open but not yet enabled, and it must still hold when
  // the image is described after enabling.
  ASSERT_EQ(app.toSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &lay), TWRC_SUCCESS);
  ASSERT_EQ(app.enable(FALSE), TWRC_SUCCESS);
  TW_IMAGEINFO info{};
  ASSERT_EQ(app.toSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
  EXPECT_EQ(field(info.ImageWidth), 300);
  EXPECT_EQ(field(info.ImageLength), 450);

  HGLOBAL dib = nullptr;
  ASSERT_EQ(app.toSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
  auto bmp = qvtest::parseBmp(dibAsFile(dib));
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->width, 300);
  uint8_t rgb[3];
  pagePixel(300, 300 + 150, 300 + 150, rgb);
  EXPECT_EQ(bmp->at(150, 150, 2), rgb[0]);
  TW_PENDINGXFERS p{};
  ASSERT_EQ(app.toSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &p), TWRC_SUCCESS);
  EXPECT_EQ(p.Count, 0);

  // Room for the whole image, 300 x 450 pixels at 3 bytes, so the first call already delivers
  // every row and reports the end.
  std::vector<uint8_t> buffer(300 * 3 * 450);
  TW_IMAGEMEMXFER x{};
  x.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
  ASSERT_EQ(app.toSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_XFERDONE);
  EXPECT_EQ(field(x.Rows), 450u);
  // The same page point as in the native image: row 150 of 900 bytes, pixel 150, red first.
  EXPECT_EQ(buffer[900 * 150 + 3 * 150], rgb[0]);
  ASSERT_EQ(app.toSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &p), TWRC_SUCCESS);
  ASSERT_EQ(app.disable(), TWRC_SUCCESS);
  EXPECT_EQ(app.closeSource(), TWRC_SUCCESS);
}

}  // namespace
