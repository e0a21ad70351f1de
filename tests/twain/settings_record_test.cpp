// tests/twain/settings_record_test.cpp - the 300-byte settings record: its bytes, its
// checks as outside data, "PrevSetting.cfg" and the favourite files with their names,
// DAT_CUSTOMDSDATA in both protocols, and random or cut records

#include "support/twain_caps.h"

#include "qvtwain/colour_mode.h"
#include "qvtwain/settings_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using twaintest::Bytes;
using twaintest::operator+;
using twaintest::CapabilityTest;

// The PrevSetting round trip compares this path with GetSettingsFolder. The other file tests write
// here directly, so if the folder moves, those tests place their files where the source does not
// look.
constexpr char16_t kRecordSettingsFolder[] =
    u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner";

// The record's fields at the offsets of its layout, written independently of the source.
class Golden {
 public:
  // All 300 bytes start at zero, so a gap or a field a test leaves out is expected to be zero in
  // the source's record as well.
  Golden() : bytes_(300, 0) {}
  Golden& u16(size_t at, uint16_t v) { return put(at, &v, 2); }
  Golden& u32(size_t at, uint32_t v) { return put(at, &v, 4); }
  Golden& f64(size_t at, double v) { return put(at, &v, 8); }
  Golden& frame(size_t at, double l, double t, double r, double b) {
    return f64(at, l).f64(at + 8, t).f64(at + 16, r).f64(at + 24, b);
  }
  // The terminator is not copied. The zeros from the constructor end the string and fill the rest
  // of its field.
  Golden& text(size_t at, const char* s) { return put(at, s, std::strlen(s)); }
  const Bytes& bytes() const { return bytes_; }

 private:
  // Fields lie on 2-byte boundaries, with a u32 at 2 and a double at 226, so they are copied
  // bytewise instead of through a cast pointer. The value goes in with the host's byte order, and
  // nothing checks that at + n stays within 300.
  Golden& put(size_t at, const void* v, size_t n) {
    std::memcpy(bytes_.data() + at, v, n);
    return *this;
  }
  Bytes bytes_;
};

// A member of a 2-byte packed structure, by value.
template <typename T>
T packed(T v) {
  // The gtest macros take their arguments by reference, and a reference must not bind to a member
  // that packing may have left misaligned. The copy returned here has normal alignment.
  return v;
}

// The tests compare whole sessions through their encoded record: they take filled() before an
// operation, change the session, and take it again. A difference in a field the record does not
// carry goes unseen that way, so such values are checked one by one.
class SettingsRecordTest : public CapabilityTest {
 protected:
  // Sends the open session through FillSettingsRecord and EncodeSettingsRecord. The buffer is not
  // cleared first, so the encoder has to write all 300 bytes, gaps included, for two calls to
  // compare equal.
  Bytes filled() {
    DsUiSettingsRecord r;
    FillSettingsRecord(ds(), r);
    BYTE b[kSettingsRecordSize];
    EncodeSettingsRecord(r, b);
    return Bytes(b, b + sizeof b);
  }
  // Joins a file name to the settings folder as a host-independent wide path; readHostFile and
  // writeHostFile take it in this form.
  std::u16string file(const std::u16string& name) {
    return std::u16string(kRecordSettingsFolder) + u"\\" + name;
  }
  // The string is built from iterators, so zero bytes inside the record survive. ASSERT_TRUE
  // returns from this helper only: after a failed write the calling test is marked as failed but
  // still runs on.
  void writeRecord(const std::u16string& path, const Bytes& bytes) {
    ASSERT_TRUE(twaintest::writeHostFile(path, std::string(bytes.begin(), bytes.end())));
  }
  // A distinct value in every field of the record.
  void fillSession() {
    CDataSource& s = ds();
    SetColourMode(s, 4);
    s.FlipRotation = TWFR_FANFOLD;
    s.AdfDuplexPaperSize = TWSS_A5;
    // Frames are given as left, top, right, bottom, the order of the four doubles in the record.
    // The four frames differ from one another, so exchanged frames show in the bytes.
    s.adfDuplexFrame = {1.0, 0.0, 6.5, 8.25};
    s.Frame_Custom_ScanSize = {0.5, 0.75, 4.0, 6.0};
    s.flatBedPaperSize = TWSS_USLETTER;
    s.AdfPaperSize = TWSS_JISB5;
    s.flatbedFrame = {0.0, 0.0, 8.5, 11.0};
    s.adfFrame = {0.125, 0.0, 7.25, 10.0};
    s.XResolution = 200;
    s.XScaling = 1.5;
    s.Exposure = 2;
    // These three differ from 50, 125 and 250, the values a failed load puts back, so
    // MissingFileResetsOnlyTheUserValues can see the reset.
    s.Resolution_Custom[0] = 75;
    s.Resolution_Custom[1] = 180;
    s.Resolution_Custom[2] = 240;
    s.Scaling_Custom = 120;
    s.Scaling_Custom_Selected = 1;
    s.Threshold = 99;
    s.ImageAutoCorrection = 1;
    s.sRGBConversion = 1;
    // Each channel gets values derived from its index: channel 2 becomes {2, 102, 253, 3, 254}. A
    // swap of channels, or of two members within one channel, therefore changes the record.
    for (uint16_t c = 0; c < 4; ++c)
      s.Level[c] = DsLevel{c, uint16_t(100 + c), uint16_t(255 - c), uint16_t(c + 1), 254};
    s.Sharpness = 2;
    s.Orientation = TWOR_ROT270;
    // The on/off values alternate 1, 0, 1 here and again for the three edge switches, so an
    // exchange of neighbouring fields cannot pass unnoticed.
    s.Vertical = 1;
    s.Horizontal = 0;
    s.Invert = 1;
    s.EdgesTop_mm = 2;
    s.EdgesLeft_mm = 3;
    s.EdgesBinding_mm = 4;
    s.EdgesTop = 1;
    s.EdgesLeft = 0;
    s.EdgesBinding = 1;
  }
  // Sends the triplet through the source's entry point and returns just the result code. The
  // reason for a failure is read afterwards with condition().
  TW_UINT16 customData(TW_UINT16 msg, TW_CUSTOMDSDATA& data) {
    return DsEntry(&app_, DG_CONTROL, DAT_CUSTOMDSDATA, msg, &data);
  }
  // The declared length and the size of the block are independent, so a test can declare 300 bytes
  // over a shorter block or 299 over a full one. The block is freed as soon as the call returns,
  // so the settings must have been taken from it by then.
  TW_UINT16 setCustom(const Bytes& bytes, TW_UINT32 length = 300) {
    HGLOBAL h = twaintest::globalBlock(bytes);
    TW_CUSTOMDSDATA data{length, h};
    TW_UINT16 rc = customData(MSG_SET, data);
    GlobalFree(h);
    return rc;
  }
};

TEST_F(SettingsRecordTest, FilledSessionGivesTheRecordBytes) {
  openAs();
  fillSession();
  Golden g;
  // 12918 is 0x3276, stored low byte first as 76 32, and the length 300 becomes 2C 01 00 00. The
  // product name fills 29 of the 34 bytes from offset 6, leaving five zeros before the feeder
  // field at 40.
  g.u16(0, 12918)
      .u32(2, 300)
      .text(6, "TV M318t for Ravelline TQ7140")
      .u16(40, 0)  // feeder off
      .u16(42, 0)  // one side
      .u16(44, 1)  // FlipRotation fanfold
      .u16(46, TWSS_A5)
      .frame(48, 1.0, 0.0, 6.5, 8.25)
      .frame(80, 0.5, 0.75, 4.0, 6.0)
      .u32(112, 4)  // 8-bit grey
      .u16(116, TWSS_USLETTER)
      .u16(118, TWSS_JISB5)
      .frame(120, 0.0, 0.0, 8.5, 11.0)
      .frame(152, 0.125, 0.0, 7.25, 10.0)
      .f64(184, 200)
      .f64(192, 200)  // XResolution outside evaluation mode
      .f64(200, 1.5)
      .u16(208, 2)
      .u32(210, 75)
      .u32(214, 180)
      .u32(218, 240)
      .u16(222, 120)
      .u16(224, 1)
      .f64(226, 99)
      .u16(234, 1)
      .u16(236, 1);
  // Four channels of five 16-bit values, ten bytes each: channel 3 starts at 268 and ends at 277,
  // directly before the sharpness at 278.
  for (uint16_t c = 0; c < 4; ++c) {
    size_t at = 238 + 10 * c;
    g.u16(at, c).u16(at + 2, 100 + c).u16(at + 4, 255 - c).u16(at + 6, c + 1).u16(at + 8, 254);
  }
  // Eleven 16-bit values close the record; the last, at 298, ends on byte 299.
  g.u16(278, 2).u16(280, TWOR_ROT270).u16(282, 1).u16(284, 0).u16(286, 1);
  g.u16(288, 2).u16(290, 3).u16(292, 4).u16(294, 1).u16(296, 0).u16(298, 1);
  Bytes got = filled();
  EXPECT_EQ(got, g.bytes());
  // The head of the record is also checked against literal bytes, because Golden writes numbers in
  // the host's order and could not reveal a wrong byte order by itself.
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 8), (Bytes{0x76, 0x32, 0x2C, 0x01, 0, 0, 'T', 'V'}));
}

TEST_F(SettingsRecordTest, LowResolutionsKeepScalingOneAndDecodeMatchesEncode) {
  openAs();
  fillSession();
  // The session still has XScaling 1.5, which the record carries at 200 dpi. At 75 dpi the record
  // must hold 1.0 at offset 200 instead.
  ds().XResolution = 75;
  Bytes got = filled();
  double scaling;
  std::memcpy(&scaling, got.data() + 200, 8);
  EXPECT_EQ(scaling, 1.0);
  // Encoding the decoded record again shows up any field that DecodeSettingsRecord drops or reads
  // from the wrong offset, since the bytes would then differ from the first encoding.
  DsUiSettingsRecord r;
  DecodeSettingsRecord(got.data(), r);
  BYTE again[kSettingsRecordSize];
  EncodeSettingsRecord(r, again);
  EXPECT_EQ(Bytes(again, again + 300), got);
}

TEST_F(SettingsRecordTest, EvaluationModeWritesItsTagAndTheVerticalResolution) {
  // The definition file is put in place before openAs, so the session is opened with the
  // evaluation setting already there.
  ASSERT_TRUE(twaintest::writeHostFile(
      std::u16string(twaintest::kSourceFolder) + u"TV M318t for Ravelline TQ7140.def",
      "[PREFERENCE]\r\nEVALUATION=1\r\n"));
  openAs();
  Bytes got = filled();
  // 65 32 is 12901 stored low byte first, where an ordinary session writes 76 32.
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 2), (Bytes{0x65, 0x32}));
  double x, y;
  std::memcpy(&x, got.data() + 184, 8);
  std::memcpy(&y, got.data() + 192, 8);
  EXPECT_EQ(x, 600.0);
  // In this mode the second resolution slot holds a value of its own. Outside it both slots repeat
  // XResolution, as the 200 and 200 of the filled session show.
  EXPECT_EQ(y, 400.0);
}

TEST_F(SettingsRecordTest, PrevSettingRoundTripsAllValuesOrOnlyTheBasicOnes) {
  openAs();
  fillSession();
  std::u16string folder = GetSettingsFolder(ds());
  EXPECT_EQ(folder, kRecordSettingsFolder);
  SaveCurrentUI(folder, kPrevSettingFile, ds());
  Bytes saved = filled();
  std::string onDisk = twaintest::readHostFile(file(kPrevSettingFile));
  // The file is the bare encoded record, with no header or trailer around its 300 bytes.
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.end()), saved);

  // Back to the defaults of an open, then the file with applyAll.
  ResetScanSettings(ds());
  // The resets move the session away from the saved values, so the equality after the load can
  // only come from the file.
  ResetOptionSettings(ds());
  ResetQualitySettings(ds());
  SetColourMode(ds(), 5);
  ds().XResolution = 300;
  // The loader returns 1 when it applied the file and 0 when it refused or did not find it.
  ASSERT_EQ(LoadCurrentUIFromReg(folder, kPrevSettingFile, ds(), true), 1);
  EXPECT_EQ(filled(), saved);
  // The supported size and frame follow the glass.
  EXPECT_EQ(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)), TWSS_USLETTER);
  // The frame now in force is the flatbed frame from the file, 8.5 inches wide, and not the feeder
  // frame with its right edge at 7.25.
  EXPECT_EQ(ds().Frame.right, 8.5);

  // Without applyAll the quality and option values and the scaling stay.
  ds().Threshold = 128;
  // Each value set here differs from the file: threshold 128 against 99, scaling 1.0 against 1.5,
  // sharpness 0 against 2, resolution 300 against 200. The checks after the load thus show for
  // each one whether the file or the session won.
  ds().XScaling = 1.0;
  ds().Sharpness = 0;
  ds().XResolution = 300;
  ASSERT_EQ(LoadCurrentUIFromReg(folder, kPrevSettingFile, ds(), false), 1);
  EXPECT_EQ(ds().XResolution, 200.0);
  EXPECT_EQ(ds().Threshold, 128.0);
  EXPECT_EQ(ds().XScaling, 1.0);
  EXPECT_EQ(ds().Sharpness, 0);
}

TEST_F(SettingsRecordTest, MissingFileResetsOnlyTheUserValues) {
  openAs();
  fillSession();
  // A missing file gives 0, yet the call is not without effect: the custom scaling goes from 120
  // to 100 and the custom resolutions from 75, 180 and 240 to their defaults.
  EXPECT_EQ(LoadCurrentUIFromReg(kRecordSettingsFolder, u"none.cfg", ds(), true), 0);
  EXPECT_EQ(ds().Scaling_Custom, 100);
  EXPECT_EQ(ds().Resolution_Custom[0], 50);
  EXPECT_EQ(ds().Resolution_Custom[1], 125);
  EXPECT_EQ(ds().Resolution_Custom[2], 250);
  // The default size of the sample scanner is A4 on the glass, cut to its 11.69 inches.
  EXPECT_DOUBLE_EQ(ds().Frame_Custom_ScanSize.right, 210 / 25.4);
  // A4 is 297 mm long, about 11.693 inches, which is just over the glass and so is cut. Its width
  // of 210 mm, about 8.27 inches, fits into 8.5 and stays exact.
  EXPECT_DOUBLE_EQ(ds().Frame_Custom_ScanSize.bottom, 11.69);
  // The scan resolution is not one of the user values and keeps what fillSession gave it.
  EXPECT_EQ(ds().XResolution, 200.0);
  // The log line is matched letter for letter, spelling included, so a change to the message has
  // to be made here too.
  EXPECT_NE(twaintest::readLog().find(
                "Function Name = LoadCurrentUIFromReg : Registory read error: data miss match!"),
            std::string::npos);
}

TEST_F(SettingsRecordTest, EvaluationFileIsRefusedOutsideThatMode) {
  openAs();
  Bytes record = filled();
  record[0] = 0x65;  // 12901
  writeRecord(file(kPrevSettingFile), record);
  // Set after the record was taken, so that a load which applied the file in spite of the tag
  // would overwrite it.
  ds().XResolution = 250;
  EXPECT_EQ(LoadCurrentUIFromReg(kRecordSettingsFolder, kPrevSettingFile, ds(), true), 0);
  EXPECT_EQ(ds().XResolution, 250.0);
  // The tag is checked on both ways in: the same bytes are refused as custom data, there with a
  // condition code.
  EXPECT_EQ(setCustom(record), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
}

TEST_F(SettingsRecordTest, OtherProductFileIsRefusedButItsCustomDataAccepted) {
  openAs();
  fillSession();
  Bytes record = filled();
  // The whole 34-byte field is cleared first; otherwise the end of the longer original name would
  // remain behind the 13 new characters.
  std::memset(record.data() + 6, 0, 34);
  std::memcpy(record.data() + 6, "Other Scanner", 13);
  writeRecord(file(kPrevSettingFile), record);
  ResetScanSettings(ds());
  ds().XResolution = 300;
  // The file route compares the product name and refuses this record, so the 300 stays. The
  // custom-data route takes the same bytes and brings the resolution back to 200.
  EXPECT_EQ(LoadCurrentUIFromReg(kRecordSettingsFolder, kPrevSettingFile, ds(), true), 0);
  EXPECT_EQ(ds().XResolution, 300.0);
  EXPECT_EQ(setCustom(record), TWRC_SUCCESS);
  EXPECT_EQ(ds().XResolution, 200.0);
  // The product name is compared without regard to case.
  std::memset(record.data() + 6, 0, 34);
  std::memcpy(record.data() + 6, "tv m318t FOR RAVELLINE tq7140", 29);
  writeRecord(file(kPrevSettingFile), record);
  EXPECT_EQ(LoadCurrentUIFromReg(kRecordSettingsFolder, kPrevSettingFile, ds(), true), 1);
}

TEST_F(SettingsRecordTest, CutFileIsRefused) {
  openAs();
  Bytes record = filled();
  // One byte short is enough for refusal, although the fields that remain are unchanged.
  record.resize(299);
  writeRecord(file(kPrevSettingFile), record);
  EXPECT_EQ(LoadCurrentUIFromReg(kRecordSettingsFolder, kPrevSettingFile, ds(), true), 0);
}

// One change to an otherwise valid record. The value is a double for all kinds, since a double
// holds each 32-bit integer exactly and can also carry NaN and infinity. The kind must fit the
// width of the field at the offset, or the write also changes its neighbour or leaves half the old
// value.
struct FieldCase {
  const char* name;
  size_t offset;
  int kind;  // 0 u16, 1 u32, 2 f64
  double value;
  bool accepted;
};

// NaN makes every ordered comparison false, so a test of the form "below the minimum or above the
// maximum" does not catch it. The cases that use it require a refusal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Changes to the record of a freshly opened session (24-bit colour, A4 on the glass, a
// scanner 8.5 x 11.69 inches).
constexpr FieldCase kFields[] = {
    {"Unchanged", 0, 0, 12918, true},
    {"WrongLength", 2, 1, 301, false},
    {"XResolutionNaN", 184, 2, kNaN, false},
    {"XResolution500InColour", 184, 2, 500, false},
    {"XResolution400", 184, 2, 400, true},
    {"YResolution100", 192, 2, 100, false},
    {"YResolutionInfinite", 192, 2, kInf, false},
    {"XScaling5", 200, 2, 5.0, false},
    {"XScalingHalf", 200, 2, 0.5, true},
    {"ThresholdZero", 226, 2, 0, false},
    {"LevelAbove255", 238 + 10 * 2 + 4, 0, 256, false},
    {"Level255", 238 + 10 * 2 + 4, 0, 255, true},
    {"FrameBeyondTheGlass", 120 + 16, 2, 9.0, false},  // flatbed right
    {"FrameLeftOfTheGlass", 152, 2, -1.0, false},      // feeder left
    {"FrameNaN", 80 + 24, 2, kNaN, false},             // custom bottom
    {"FrameUpsideDown", 48, 2, 8.45, false},           // duplex left beyond its right
    {"UnknownPaperSize", 116, 0, 8, false},
    {"PrivatePaperSize", 118, 0, 0x8010, true},
    {"ColourMode7", 112, 1, 7, false},
    {"ColourModeMinus1", 112, 1, 4294967295.0, false},
    {"FeederTwo", 40, 0, 2, false},
    {"OrientationFour", 280, 0, 4, false},
    {"Exposure3", 208, 0, 3, true},
    {"Exposure4", 208, 0, 4, false},
    {"Sharpness2", 278, 0, 2, true},
    {"Sharpness3", 278, 0, 3, false},
    {"EdgeTop20mm", 288, 0, 20, true},
    {"EdgeTop21mm", 288, 0, 21, false},
    {"EdgeBindingHuge", 292, 0, 65535, false},
    {"EdgeLeftOnTwo", 296, 0, 2, false},
    {"CustomResolution400", 210, 1, 400, true},
    {"CustomResolutionUnset", 214, 1, 0, true},
    {"CustomResolution50BelowTheRange", 214, 1, 50, true},
    {"CustomResolution601", 214, 1, 601, false},
    {"CustomResolutionOnlyVertical", 214, 1, 400 << 16, false},
    {"CustomResolutionVertical700", 214, 1, 400 + (700 << 16), false},
    {"CustomResolutionAboveAnyRange", 218, 1, 5000, false},
    {"CustomResolutionNegative", 218, 1, 4294967295.0, false},
    {"CustomScaling400", 222, 0, 400, true},
    {"CustomScaling10", 222, 0, 10, false},
    {"CustomScaling5000", 222, 0, 5000, false},
    {"CustomScalingSelectedTwo", 224, 0, 2, false},
};

class RecordFieldTest : public SettingsRecordTest,
                        public ::testing::WithParamInterface<FieldCase> {};

// A record is refused for a single bad field wherever it lies. The left-edge switch at 296 is
// nearly the last field, and a 2 there must still keep the resolution at 184 from being applied.
TEST_P(RecordFieldTest, IsAppliedWholeOrNotAtAll) {
  openAs();
  const FieldCase& c = GetParam();
  Bytes record = filled();
  // Set after the record was encoded, so the record still holds the resolution of the opened
  // session and applying it replaces the 150.
  ds().XResolution = 150;  // marks whether anything was applied
  if (c.kind == 0) {
    auto u16 = static_cast<uint16_t>(c.value);
    std::memcpy(record.data() + c.offset, &u16, 2);
  } else if (c.kind == 1) {
    // Minus one is written as 4294967295, all bits set. A custom resolution has two 16-bit halves
    // with the vertical one on top: 400 + (700 << 16) is 45875600, which reads as 400 by 700.
    auto u32 = static_cast<uint32_t>(c.value);
    std::memcpy(record.data() + c.offset, &u32, 4);
  } else {
    std::memcpy(record.data() + c.offset, &c.value, 8);
  }
  // Taken after the 150 was set; a snapshot from before that would differ even when the refused
  // record changed nothing.
  Bytes before = filled();
  EXPECT_EQ(setCustom(record), c.accepted ? TWRC_SUCCESS : TWRC_FAILURE);
  if (c.accepted) {
    EXPECT_NE(ds().XResolution, 150.0);
  } else {
    EXPECT_EQ(condition(), TWCC_BADVALUE);
    EXPECT_EQ(filled(), before);
  }
}

// The case name becomes part of the test name, so gtest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, RecordFieldTest, ::testing::ValuesIn(kFields),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SettingsRecordTest, GreyRecordMayHoldGreyResolutions) {
  openAs();
  SetColourMode(ds(), 4);
  // 500 is refused in a colour record, as the case XResolution500InColour shows, but is valid in a
  // grey one.
  ds().XResolution = 500;
  Bytes record = filled();
  // The session is back in colour when the record arrives. The 500 must be judged by the mode
  // inside the record, not by the mode the session has at that moment.
  SetColourMode(ds(), 5);
  ds().XResolution = 300;
  ASSERT_EQ(setCustom(record), TWRC_SUCCESS);
  EXPECT_EQ(ColourMode(ds()), 4);
  EXPECT_EQ(ds().XResolution, 500.0);
}

// A name as the user typed it and the file name it is stored under. Escapes are a per cent sign
// and two lower-case hex digits. For a device name the first letter alone is escaped: "Aux.txt"
// becomes "%41ux.txt", 41 being the code of A, which is enough to stop it naming the device.
struct NameCase {
  const char* name;
  const char16_t* plain;
  const char16_t* escaped;
};

constexpr NameCase kNames[] = {
    {"SlashColonPercent", u"a/b:c%", u"a%2fb%3ac%25"},
    {"AllReserved", u"\\/:*?\"<>|", u"%5c%2f%3a%2a%3f%22%3c%3e%7c"},
    {"PercentFirst", u"%2f", u"%252f"},
    {"Plain", u"Office A4 300dpi", u"Office A4 300dpi"},
    {"Console", u"CON", u"%43ON"},
    {"LowerCasePrinter", u"prn", u"%70rn"},
    {"AuxWithExtension", u"Aux.txt", u"%41ux.txt"},
    {"NulWithSpace", u"nul .x", u"%6eul .x"},
    {"Com9", u"COM9", u"%43OM9"},
    {"Lpt1", u"lpt1", u"%6cpt1"},
    {"Com0IsNoDevice", u"COM0", u"COM0"},
    {"ConsoleIsNoDevice", u"CONSOLE", u"CONSOLE"},
    {"LeadingDot", u".hidden", u"%2ehidden"},
    {"TrailingDot", u"name.", u"name%2e"},
    {"Dots", u"..", u"%2e%2e"},
    {"OuterSpaces", u" x ", u"%20x%20"},
    {"InnerDotAndSpace", u"a. b", u"a. b"},
};

class FavoriteNameTest : public ::testing::TestWithParam<NameCase> {};

// Both directions are checked against the table and not against each other, so an error that
// escaping and unescaping share does not cancel out.
TEST_P(FavoriteNameTest, EscapesAndReadsBack) {
  const NameCase& c = GetParam();
  EXPECT_EQ(EscapeFavoriteName(c.plain), c.escaped);
  EXPECT_EQ(UnescapeFavoriteName(c.escaped), c.plain);
}

INSTANTIATE_TEST_SUITE_P(Names, FavoriteNameTest, ::testing::ValuesIn(kNames),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FavoriteNameTest, NamesOfTheReservedCharactersAloneReadAsBefore) {
  // File names made with the reserved-character escapes only.
  EXPECT_EQ(UnescapeFavoriteName(u"a%2fb%3ac%25"), u"a/b:c%");
  // The escape is decoded once from left to right, so %25 gives a per cent sign that is not read
  // as the start of another escape.
  EXPECT_EQ(UnescapeFavoriteName(u"100%25"), u"100%");
  EXPECT_EQ(UnescapeFavoriteName(u"x%5c%7c"), u"x\\|");
  // A per cent sign that starts no escape stays.
  EXPECT_EQ(UnescapeFavoriteName(u"a%zz%"), u"a%zz%");
}

TEST_F(SettingsRecordTest, FavoriteIsStoredUnderItsEscapedName) {
  openAs();
  fillSession();
  std::u16string favorites = std::u16string(kRecordSettingsFolder) + u"\\" + kFavoritesFolder;
  for (const char16_t* name : {u"a/b:c%", u"CON", u"..", u"lpt3.scan"}) {
    // SaveCurrentUI gets the escaped name here, and LoadCurrentUIFromReg below likewise: the
    // caller does the escaping.
    std::u16string escaped = EscapeFavoriteName(name);
    SaveCurrentUI(favorites, escaped, ds());
    // Unescaped, "CON" would name a device and ".." the parent folder; a regular file under the
    // favourites folder shows that neither happened.
    EXPECT_TRUE(std::filesystem::is_regular_file(host::hostPath(favorites + u"\\" + escaped)))
        << host::toUtf8(name);
  }
  // The same file under a literal name, so that the stored name does not depend on what
  // EscapeFavoriteName returns.
  EXPECT_TRUE(std::filesystem::is_regular_file(host::hostPath(favorites + u"\\a%2fb%3ac%25")));
  Bytes saved = filled();
  ResetQualitySettings(ds());
  ds().XResolution = 300;
  ASSERT_EQ(LoadCurrentUIFromReg(favorites, EscapeFavoriteName(u"a/b:c%"), ds(), true), 1);
  EXPECT_EQ(filled(), saved);
}

TEST_F(SettingsRecordTest, EnableWithInterfaceLoadsTheBasicValuesOfPrevSetting) {
  openAs();
  fillSession();
  SaveCurrentUI(kRecordSettingsFolder, kPrevSettingFile, ds());
  // The file holds resolution 200 and threshold 99. The two values set here differ from both,
  // which shows which of them the enable takes over.
  ds().XResolution = 300;
  ds().Threshold = 128;
  // The first member asks for the user interface; the next test passes 0 there.
  TW_USERINTERFACE ui{1, 0, nullptr};
  EnableDS(ds(), ui, false);
  // The same split as a load without applyAll: the resolution comes from the file while the
  // threshold of the session stays.
  EXPECT_EQ(ds().XResolution, 200.0);
  EXPECT_EQ(ds().Threshold, 128.0);
  EXPECT_EQ(ColourMode(ds()), 4);
}

TEST_F(SettingsRecordTest, EnableWithoutInterfaceLeavesTheSettings) {
  openAs();
  fillSession();
  SaveCurrentUI(kRecordSettingsFolder, kPrevSettingFile, ds());
  ds().XResolution = 300;
  TW_USERINTERFACE ui{0, 0, nullptr};
  ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
  // The saved file with 200 is present, so the 300 shows that it was not loaded.
  EXPECT_EQ(ds().XResolution, 300.0);
}

TEST_F(SettingsRecordTest, CustomDataOnlyInState400) {
  openAs();
  for (TW_INT32 state : {500, 600, 700}) {
    // The state is set directly, without the triplets that lead to it; 500, 600 and 700 stand for
    // TWAIN states 5, 6 and 7.
    ds().DSState = state;
    TW_CUSTOMDSDATA data{0, nullptr};
    EXPECT_EQ(customData(MSG_GET, data), TWRC_FAILURE) << state;
    EXPECT_EQ(condition(), TWCC_SEQERROR);
    // A refused request must leave the handle null, or the application would take it for a block
    // it has to free.
    EXPECT_EQ(packed(data.hData), nullptr);
  }
  // Back in state 4, so the null pointer below is refused for itself and not for the sequence.
  ds().DSState = 400;
  EXPECT_EQ(DsEntry(&app_, DG_CONTROL, DAT_CUSTOMDSDATA, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  TW_CUSTOMDSDATA data{0, nullptr};
  EXPECT_EQ(customData(MSG_RESET, data), TWRC_SUCCESS);  // no effect
}

TEST_F(SettingsRecordTest, NewApplicationsGetAGlobalBlockAndSetFromOne) {
  openAs(2, 0);
  fillSession();
  Bytes expected = filled();
  TW_CUSTOMDSDATA data{0, nullptr};
  ASSERT_EQ(customData(MSG_GET, data), TWRC_SUCCESS);
  // The length is filled in by the source; the application passed 0.
  EXPECT_EQ(packed(data.InfoLength), 300u);
  ASSERT_NE(packed(data.hData), nullptr);
  Bytes got = twaintest::takeBlock(data.hData);
  EXPECT_EQ(got, expected);

  ResetScanSettings(ds());
  ds().XResolution = 300;
  EXPECT_EQ(setCustom(got), TWRC_SUCCESS);
  EXPECT_EQ(filled(), expected);

  // The block is complete here, but the declared length is wrong. The check after it is the
  // reverse: 300 declared over a block of 200. Neither the length nor the block may be taken on
  // the word of the other.
  EXPECT_EQ(setCustom(got, 299), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  EXPECT_EQ(setCustom(Bytes(got.begin(), got.begin() + 200)), TWRC_FAILURE);  // block too small
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  TW_CUSTOMDSDATA none{300, nullptr};
  EXPECT_EQ(customData(MSG_SET, none), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  // A value that came from no allocation; it has to be recognised as no global block before it is
  // read.
  TW_CUSTOMDSDATA stranger{300, reinterpret_cast<HANDLE>(0x4321)};
  EXPECT_EQ(customData(MSG_SET, stranger), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);

  // Makes the allocation for the reply fail, so MSG_GET has to report low memory and leave the
  // handle null.
  host::failGlobalAllocs(1);
  TW_CUSTOMDSDATA starved{0, nullptr};
  EXPECT_EQ(customData(MSG_GET, starved), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_LOWMEMORY);
  EXPECT_EQ(packed(starved.hData), nullptr);
}

TEST_F(SettingsRecordTest, OldApplicationsPassPlainPointers) {
  openAs(1, 7);
  fillSession();
  Bytes expected = filled();
  // No pointer: the source's own buffer.
  for (uintptr_t none : {uintptr_t{0}, uintptr_t{0xFFFF}, uintptr_t{0xFFFFFFFF}}) {
    // The old protocol treats the handle as a plain address. 0, 0xFFFF and 0xFFFFFFFF all count as
    // no address given, and the source puts in the address of its own buffer, which the test reads
    // but does not free.
    TW_CUSTOMDSDATA data{0, reinterpret_cast<HANDLE>(none)};
    ASSERT_EQ(customData(MSG_GET, data), TWRC_SUCCESS);
    ASSERT_NE(reinterpret_cast<uintptr_t>(packed(data.hData)), none);
    EXPECT_EQ(
        Bytes(static_cast<BYTE*>(packed(data.hData)), static_cast<BYTE*>(packed(data.hData)) + 300),
        expected);
    EXPECT_EQ(packed(data.InfoLength), 300u);
  }
  // A fixed block of the application: written in place, and read back by MSG_SET.
  HGLOBAL fixed = GlobalAlloc(GPTR, 300);
  // GPTR memory is fixed, so its handle is also its address, and the same value serves as the
  // pointer this protocol expects.
  TW_CUSTOMDSDATA data{0, fixed};
  ASSERT_EQ(customData(MSG_GET, data), TWRC_SUCCESS);
  // The application's address is kept; the source writes through it and does not replace it.
  EXPECT_EQ(packed(data.hData), fixed);
  EXPECT_EQ(Bytes(static_cast<BYTE*>(fixed), static_cast<BYTE*>(fixed) + 300), expected);
  ResetScanSettings(ds());
  ds().XResolution = 300;
  data.InfoLength = 300;
  ASSERT_EQ(customData(MSG_SET, data), TWRC_SUCCESS);
  EXPECT_EQ(filled(), expected);
  GlobalFree(fixed);
  // Memory of which 300 bytes are not known to be there is not touched.
  BYTE small[300] = {};
  // The array does hold 300 bytes, but it lies on the stack and is no global block whose size can
  // be asked for, so the source refuses it.
  TW_CUSTOMDSDATA stack{0, small};
  EXPECT_EQ(customData(MSG_GET, stack), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  HGLOBAL tiny = GlobalAlloc(GPTR, 100);
  // Here the block is a real one, but its 100 bytes do not cover the 300 declared.
  TW_CUSTOMDSDATA cut{300, tiny};
  EXPECT_EQ(customData(MSG_SET, cut), TWRC_FAILURE);
  EXPECT_EQ(condition(), TWCC_BADVALUE);
  GlobalFree(tiny);
}

// Random and cut custom-data blocks and record files: a refused one changes nothing.
TEST_F(SettingsRecordTest, RandomAndCutRecordsAreAppliedWholeOrNotAtAll) {
  openAs();
  fillSession();
  const Bytes valid = filled();
  // A fixed seed repeats the same sequence on each run of a build, so the index printed by a
  // failing check leads back to the same block.
  std::mt19937 rng(0x7143);
  auto mutate = [&](Bytes b) {
    // Overwrites one to six bytes at random places, and in about one case in four resizes the
    // block to between 0 and 319 bytes, padding any growth with one repeated value.
    int flips = 1 + rng() % 6;
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<uint8_t>(rng());
    if (rng() % 4 == 0) b.resize(rng() % 320, static_cast<uint8_t>(rng()));
    return b;
  };
  int applied = 0;
  for (int i = 0; i < 1500; ++i) {
    // About one block in eight does not start from a valid record at all: it is 0 to 319 copies of
    // one byte.
    Bytes block = rng() % 8 == 0 ? Bytes(rng() % 320, static_cast<uint8_t>(rng())) : mutate(valid);
    // Taken anew in each round, because a record accepted earlier has already changed the session.
    Bytes before = filled();
    // The declared length stays 300 whatever the size of the block, so a cut block has to be found
    // by its real size.
    TW_UINT16 rc = setCustom(block);
    if (rc == TWRC_SUCCESS) {
      ++applied;
    } else {
      ASSERT_EQ(filled(), before) << i;
    }
  }
  EXPECT_GT(applied, 0);  // some mutations hit no checked value
  // The file route gets the same mutations with applyAll chosen at random. Just the result is
  // checked here, since a failed load may reset the user values.
  for (int i = 0; i < 300; ++i) {
    writeRecord(file(kPrevSettingFile), mutate(valid));
    int result =
        LoadCurrentUIFromReg(kRecordSettingsFolder, kPrevSettingFile, ds(), rng() % 2 != 0);
    ASSERT_TRUE(result == 0 || result == 1);
  }
}

}  // namespace
