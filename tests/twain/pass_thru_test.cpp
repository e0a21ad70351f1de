// tests/twain/pass_thru_test.cpp - the push-scan event record taken into the settings

#include "support/twain_caps.h"

#include "host/twain.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/image_transfer.h"
#include "qvtwain/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// A short record that changes nothing it can leave: paper 8, contrast 3, colour 4,
/// sharpness 0x80 (brightness 128, threshold 128 and exposure 0 are values of their own).
std::vector<uint8_t> neutralRecord() {
  // Bytes not set below stay 0, among them byte 0, which marks a short record (34 marks a long
  // one), and the edge widths at 17 to 19.
  std::vector<uint8_t> r(32, 0);
  r[3] = 8;
  // Resolutions are stored high byte first: 0x01 x 256 + 0x2C = 300. Tests that change only the
  // low byte therefore get 256 plus that byte.
  r[4] = 0x01, r[5] = 0x2C;  // 300 dpi
  r[6] = 0x01, r[7] = 0x2C;
  r[9] = 3;
  r[10] = 128;
  r[11] = 128;
  r[12] = 4;
  r[15] = 0x80;
  return r;
}

// Fixture for DAT_PASSTHRU: the test scripts the record the device will report, pass() sends the
// application's buffer through DsEntry, and the test then looks at the return code, the buffer,
// the byte count and the settings in ds(). The first byte of the application's buffer, not of the
// scripted one, decides whether the short or the long record is fetched.
class PassThruTest : public twaintest::CapabilityTest {
 protected:
  TW_UINT16 pass(std::vector<uint8_t>& record, TW_INT32 direction = 1, TW_UINT32 bytes = 0) {
    TW_PASSTHRU p{};
    p.Direction = direction;
    p.pData = record.data();
    // A non-zero count overrides the real size, so a test can announce fewer bytes than the buffer
    // holds. Zero cannot be announced this way.
    p.DataBytes = bytes != 0 ? bytes : static_cast<TW_UINT32>(record.size());
    // A value no call would report, so that a returned 0 proves the count was written.
    p.DataBytesXfered = 0xDEAD;
    TW_UINT16 rc = DsEntry(&app_, DG_CONTROL, DAT_PASSTHRU, MSG_GET, &p);
    xfered_ = p.DataBytesXfered;
    return rc;
  }
  /// The device's short event with \p byte at \p at.
  TW_UINT16 event(size_t at, uint8_t byte) {
    auto r = neutralRecord();
    // Only one byte departs from the neutral record, so a changed setting can be traced to that
    // byte.
    r[at] = byte;
    host::twainOutside().device.scannerEvent = r;
    // The buffer is cleared for each event: its first byte must be 0 to ask for the short record.
    record_.assign(32, 0);
    return pass(record_);
  }
  host::TwainDeviceScript& device() { return host::twainOutside().device; }
  std::vector<uint8_t> record_;
  TW_UINT32 xfered_ = 0;
};

struct EventCase {
  const char* name;
  size_t at;
  uint8_t byte;
  // A pointer to member lets one test body check different settings. SetsTheSetting dereferences
  // it, so the rows in kEvents must name a field.
  double CDataSource::*field;  // a double setting, or null
  double expected;
};
// Brightness is (byte - 128) x 200, so 129 gives 200 and 126 gives -400. Contrast is a code: 0 is
// normal, 1 is -600 and 2 is 600. For the resolution the high byte stays 0x01, and 0x90 makes it
// 0x0190 = 400.
const EventCase kEvents[] = {
    {"BrightnessOneStepUp", 10, 129, &CDataSource::Brightness, 200},
    {"BrightnessNormal", 10, 128, &CDataSource::Brightness, 0},
    {"BrightnessDown", 10, 126, &CDataSource::Brightness, -400},
    {"ContrastLow", 9, 1, &CDataSource::contrast, -600},
    {"ContrastHigh", 9, 2, &CDataSource::contrast, 600},
    {"ContrastNormal", 9, 0, &CDataSource::contrast, 0},
    {"ThresholdZeroIsNormal", 11, 0, &CDataSource::Threshold, 128},
    {"Threshold", 11, 77, &CDataSource::Threshold, 77},
    {"XResolution", 5, 0x90, &CDataSource::XResolution, 400},  // 0x0190
};

class PassThruEventTest : public PassThruTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(PassThruEventTest, SetsTheSetting) {
  openAs();
  // The odd starting value also shows that code 0 really writes a 0 instead of leaving the setting
  // as it was.
  ds().contrast = 123;  // kept by the neutral contrast code
  ASSERT_EQ(event(GetParam().at, GetParam().byte), TWRC_SUCCESS);
  EXPECT_DOUBLE_EQ(ds().*(GetParam().field), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Bytes, PassThruEventTest, ::testing::ValuesIn(kEvents),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PassThruTest, ShortRecordIsTakenOver) {
  openAs();
  ds().Sharpness = 1;
  ds().XResolution = ds().YResolution = 150;
  const int closes = device().closeCalls;
  // Byte 15 is 0x80 in the neutral record already, so this sends that record unchanged.
  ASSERT_EQ(event(15, 0x80), TWRC_SUCCESS);
  EXPECT_EQ(ds().XResolution, 300);  // 0x01 0x2C
  EXPECT_EQ(ds().YResolution, 300);
  EXPECT_EQ(ds().Sharpness, 1);  // 0x80 keeps it
  // The scripted record has 0 here, so the 1 was put in by the source while handing the record
  // back.
  EXPECT_EQ(record_[22], 1);
  EXPECT_EQ(xfered_, 32u);
  EXPECT_EQ(ds().fPushScan, 1);
  EXPECT_EQ(ds().deviceFlag & 1u, 1u);  // left open for the transfer
  EXPECT_EQ(device().closeCalls, closes + 1);  // the one ScannerClose before the open
}

TEST_F(PassThruTest, ColourExposureSharpnessAndPaper) {
  openAs();
  // A -1 means that the row does not check that setting.
  struct Row {
    size_t at;
    uint8_t byte;
    int colourMode, exposure, sharpness;
  };
  // The colour byte is a code and not the colour mode itself: 0 gives mode 1 and 3 gives mode 4.
  // Exposure and sharpness are told apart by value, for instance 0x40 is sharper, 0xC0 soft and
  // 0x3F normal.
  const Row rows[] = {{12, 0, 1, -1, -1},    {12, 3, 4, -1, -1},    {12, 5, 5, -1, -1},
                      {14, 0x20, -1, 2, -1}, {14, 0x40, -1, 3, -1}, {14, 0x7F, -1, 1, -1},
                      {15, 0x40, -1, -1, 1}, {15, 0xC0, -1, -1, 2}, {15, 0x3F, -1, -1, 0}};
  for (const Row& r : rows) {
    ASSERT_EQ(event(r.at, r.byte), TWRC_SUCCESS);
    if (r.colourMode >= 0) {
      // The cast prints the byte as a number; a uint8_t would be streamed as a character.
      EXPECT_EQ(ColourMode(ds()), r.colourMode) << int(r.byte);
    }
    if (r.exposure >= 0) {
      EXPECT_EQ(ds().Exposure, r.exposure) << int(r.byte);
    }
    if (r.sharpness >= 0) {
      EXPECT_EQ(ds().Sharpness, r.sharpness) << int(r.byte);
    }
  }
  // An unknown colour code leaves the mode alone. All events here share one session, so the
  // expected value comes from the events before it.
  ASSERT_EQ(event(12, 9), TWRC_SUCCESS);
  EXPECT_EQ(ColourMode(ds()), 5);  // kept
  ASSERT_EQ(event(3, 3), TWRC_SUCCESS);
  // The paper code sets both the supported size and the frame, here Letter with a width of 8.5
  // inches.
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), TWSS_USLETTER);
  EXPECT_DOUBLE_EQ(ds().Frame.right, 8.5);
  ASSERT_EQ(event(3, 6), TWRC_SUCCESS);
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), 0x8000);
  // Sent right after code 6 on purpose: the size is still 0x8000, which shows that 8 keeps the
  // current paper.
  ASSERT_EQ(event(3, 8), TWRC_SUCCESS);
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), 0x8000);  // kept
  ASSERT_EQ(event(3, 5), TWRC_SUCCESS);
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), TWSS_USLEGAL);
}

TEST_F(PassThruTest, EdgeEraseInMillimetresOrTenthsOfAnInch) {
  openAs();
  auto r = neutralRecord();
  // Bytes 17, 18 and 19 are the widths of top, left and binding.
  r[17] = 10, r[18] = 5, r[19] = 3;
  device().scannerEvent = r;
  record_.assign(32, 0);
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  EXPECT_EQ(ds().EdgesTop_mm, 10);
  EXPECT_EQ(ds().EdgesLeft_mm, 5);
  EXPECT_EQ(ds().EdgesBinding_mm, 3);
  // A width other than 0 also switches its edge on, so the three switches add up to 3.
  EXPECT_EQ(ds().EdgesTop + ds().EdgesLeft + ds().EdgesBinding, 3);
  r[16] = 0xC0;  // top and left in tenths
  device().scannerEvent = r;
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  EXPECT_EQ(ds().EdgesTop_mm, 25);  // int(10 x 25.4 / 10)
  // 5 tenths are 12.7 mm, cut to 12. The fraction is dropped, not rounded.
  EXPECT_EQ(ds().EdgesLeft_mm, 12);
  EXPECT_EQ(ds().EdgesBinding_mm, 3);
  r[16] = 0x30;  // the binding in tenths
  device().scannerEvent = r;
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  // With its bits in byte 16 clear the top is read in millimetres again; only the binding is
  // converted, 3 x 2.54 = 7.62 cut to 7.
  EXPECT_EQ(ds().EdgesTop_mm, 10);
  EXPECT_EQ(ds().EdgesBinding_mm, 7);
}

TEST_F(PassThruTest, ResolutionOutsideTheRangeKeepsTheCurrentOne) {
  openAs();
  // Differs from the neutral record's 300 dpi, so a kept value cannot be mistaken for one that was
  // taken over.
  ds().XResolution = ds().YResolution = 200;
  auto r = neutralRecord();
  r[4] = 0x09, r[5] = 0x60;  // 2400 dpi
  r[6] = 0x00, r[7] = 0x00;
  device().scannerEvent = r;
  record_.assign(32, 0);
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  EXPECT_EQ(ds().XResolution, 200);
  EXPECT_EQ(ds().YResolution, 200);
  // Black and white allows 600 dpi where colour stops at 400.
  r[4] = 0x02, r[5] = 0x58;
  // The colour code of the same record decides which range applies. The vertical resolution is
  // still 0 here, yet 600 dpi is taken across: the two directions are judged separately.
  r[12] = 0;
  device().scannerEvent = r;
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  EXPECT_EQ(ds().XResolution, 600);
}

TEST_F(PassThruTest, FeederFollowsTheLoadedFeeder) {
  device().documentsInFeeder = 2;  // CAP_FEEDERLOADED true
  openAs();
  // The feeder is off before the event although it is loaded, so it is the event that switches it
  // on.
  ASSERT_EQ(CurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED)), 0);
  ASSERT_EQ(event(3, 8), TWRC_SUCCESS);
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED)), 1);
}

TEST_F(PassThruTest, LongRecordIsHandedBackAsTheDeviceWroteIt) {
  openAs();
  std::vector<uint8_t> written(96);
  // Neighbouring bytes differ, so a shifted or shortened copy would not compare equal.
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>(i * 3 + 1);
  written[0] = 34;
  device().scannerEventEx = written;
  // Both kinds of record are scripted, so the call counters show which one the source asked for.
  device().scannerEvent = neutralRecord();
  const double before = ds().Brightness;
  record_.assign(96, 0);
  record_[0] = 34;
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  EXPECT_EQ(record_, written);
  EXPECT_EQ(device().eventExCalls, 1);
  EXPECT_EQ(device().eventCalls, 0);
  // A long record is only passed on: it starts no push scan, changes no setting and is reported
  // with a count of 0.
  EXPECT_EQ(ds().fPushScan, 0);
  EXPECT_EQ(ds().Brightness, before);
  EXPECT_EQ(xfered_, 0u);
}

TEST_F(PassThruTest, RecordsShorterThanTheirKindAreRefused) {
  openAs();
  record_.assign(96, 0);
  record_[0] = 34;
  // The buffer really has 96 bytes; only the announced size is one short. The limits are 96 bytes
  // for a long record and 32 for a short one.
  EXPECT_EQ(pass(record_, 1, 95), TWRC_FAILURE);  // a long record in 95 bytes
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  record_[0] = 0;
  EXPECT_EQ(pass(record_, 2, 31), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  // Enough bytes are announced but pData stays null, which is refused with the same condition
  // code.
  TW_PASSTHRU p{};
  p.Direction = 3;
  p.DataBytes = 32;
  EXPECT_EQ(DsEntry(&app_, DG_CONTROL, DAT_PASSTHRU, MSG_GET, &p), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  // The refusals come before the device is asked for an event.
  EXPECT_EQ(device().eventCalls + device().eventExCalls, 0);
}

TEST_F(PassThruTest, OtherDirectionsTouchNothing) {
  openAs();
  device().scannerEvent = neutralRecord();
  const int opens = device().openCalls;
  for (TW_INT32 direction : {0, 4, -1}) {
    // A recognisable filling shows that the buffer is not written. The count does change, from the
    // marker set in pass() to 0.
    record_.assign(32, 0x77);
    EXPECT_EQ(pass(record_, direction), TWRC_SUCCESS);
    EXPECT_EQ(record_, std::vector<uint8_t>(32, 0x77));
    EXPECT_EQ(xfered_, 0u);
  }
  EXPECT_EQ(device().openCalls, opens);
  EXPECT_EQ(ds().fPushScan, 0);
}

TEST_F(PassThruTest, BeforeOpenItIsASequenceError) {
  ASSERT_TRUE(attach());
  // The source is attached but not opened, so the application identity gets its number by hand.
  app_.Id = 1;
  record_.assign(32, 0);
  EXPECT_EQ(pass(record_), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_SEQERROR);
  EXPECT_EQ(device().openCalls, 0);
}

TEST_F(PassThruTest, DeviceErrorsGoThroughTheErrorTable) {
  openAs();
  device().eventResults = {-1};
  record_.assign(32, 0);
  EXPECT_EQ(pass(record_), TWRC_CHECKSTATUS);
  EXPECT_EQ(condition(), TWCC_CHECKDEVICEONLINE);
  // After a failed event the scanner is not left open, unlike after a successful one, where the
  // transfer goes on using it.
  EXPECT_EQ(ds().deviceFlag & 1u, 0u);
  // Now the open itself fails, which is reported in the same way and starts no push scan.
  device().openResult = -2;
  EXPECT_EQ(pass(record_), TWRC_CHECKSTATUS);
  EXPECT_EQ(ds().fPushScan, 0);
}

TEST_F(PassThruTest, PushScanThenTransferScansWithTheEventsSettings) {
  openAs();
  auto r = neutralRecord();
  r[5] = 0x64;  // 0x0164 = 356 dpi
  r[7] = 0x64;
  r[12] = 2;    // grey
  device().scannerEvent = r;
  record_.assign(32, 0);
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  // ShowUI is FALSE, so the transfer runs without the dialog and uses the settings taken from the
  // event.
  TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
  ASSERT_EQ(DsEntry(&app_, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  // Counted after enabling, so that an open made by the transfer itself would show.
  const int opens = device().openCalls;
  ds().Frame = {0, 0, 0.5, 0.5};
  HGLOBAL dib = nullptr;
  ASSERT_EQ(DsEntry(&app_, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
  EXPECT_EQ(device().openCalls, opens);  // the scanner was still open
  EXPECT_EQ(device().scan.lastImageType, 4);
  twaintest::Bytes dibBytes = twaintest::takeBlock(dib);
  // A DIB starts with the 40-byte BITMAPINFOHEADER, whose width is the 32-bit value at offset 4.
  ASSERT_GE(dibBytes.size(), 40u);
  int32_t width = 0;
  std::memcpy(&width, &dibBytes[4], 4);
  EXPECT_EQ(width, 178);  // int(0.5 x 356)
}

TEST_F(PassThruTest, TakenOverSettingsAreTraced) {
  openAs();
  SetTraceFlags(3);
  auto r = neutralRecord();
  r[3] = 3;
  r[9] = 1;
  r[10] = 129;
  // Threshold 0 stands for normal, so the trace below must show 128 and not the raw byte.
  r[11] = 0;
  r[12] = 5;
  r[14] = 0x20;
  r[15] = 0x40;
  r[17] = 4, r[18] = 6, r[19] = 8;
  device().scannerEvent = r;
  record_.assign(32, 0);
  ASSERT_EQ(pass(record_), TWRC_SUCCESS);
  // The flags are switched off before the checks, so that a failing one cannot leave tracing on.
  SetTraceFlags(0);
  const auto lines = twaintest::logLines();
  // Each text may be found anywhere in a line and the lines in any order, so what else the trace
  // writes does not matter.
  for (const char* want :
       {"+++ SWITCH TO PUSH SCAN MODE +++", "    Resolution: 300 x 300", "    Contrast:   -600",
        "    Brightness: 200", "    Threshold:  128", "    Exposure:   2", "    Sharpness:  1",
        "    Erase Edge: [LEFT] 6mm, [TOP] 4mm, [BINDING] 8mm",
        "    Paper:      3 -> (0.00, 0.00)-(8.50, 11.00) inches"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(want) != std::string::npos; }))
        << want;
}

}  // namespace
